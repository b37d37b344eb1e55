#pragma once
// The object kinds (type name, kind code, class bit) and the factory that makes an object from an
// element's tag or a saved record's kind code.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class CGameObject;

struct CObjectKind
{
    using Creator = std::unique_ptr<CGameObject> (*)(const std::string& iName);

    // -1 for a class that is only a base and has no code.
    int32_t kind;
    const char* typeName;
    uint32_t classBit;
    bool creatableByTag;
    bool creatableByCode;
    // Null while the class is not part of the engine yet.
    Creator create;
};

// Every kind in the order of their codes, the code-less base classes included.
const std::vector<CObjectKind>& GetObjectKinds();
// The entry with that code or type name, creatable or not; null when there is none.
const CObjectKind* FindObjectKind(int32_t iKind);
const CObjectKind* FindObjectKind(std::string_view iTypeName);

// A new object of the kind an element tag names, with its collision shape and OnLoaded run; null for a
// name that is not creatable from an element.
std::unique_ptr<CGameObject> CreateObjectByName(std::string_view iTypeName, const std::string& iObjectName);
// The same by kind code (what saved states and copies record).
std::unique_ptr<CGameObject> CreateObjectByKind(int32_t iKind, const std::string& iObjectName);

} // namespace Engine
