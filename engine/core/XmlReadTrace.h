#pragma once
// Notes, while it lives, which attributes and child elements the engine's description readers ask each
// element for: a name no reader asks for is one the engine does not know, not merely one left out.

#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine
{

class CXmlReadTrace
{
public:
    // Becomes the trace of this thread until it is destroyed (the one before it comes back then).
    CXmlReadTrace();
    ~CXmlReadTrace();
    CXmlReadTrace(const CXmlReadTrace&) = delete;
    CXmlReadTrace& operator=(const CXmlReadTrace&) = delete;

    // True when a reader asked the element for anything or looked it up by name.
    bool WasRead(const pugi::xml_node& iElement) const;
    // The attribute names readers asked iElement for, each once, in the order they were first asked.
    const std::vector<std::string>& GetAttributeNames(const pugi::xml_node& iElement) const;
    // The child element names readers looked up below iElement.
    const std::vector<std::string>& GetChildNames(const pugi::xml_node& iElement) const;

    // Readers call these (through FindAttribute and FindChild); nothing happens without a trace.
    static void NoteAttribute(const pugi::xml_node& iElement, const char* iName);
    static void NoteChild(const pugi::xml_node& iElement, const char* iName, const pugi::xml_node& iChild);
    static void NoteElement(const pugi::xml_node& iElement);

private:
    struct CEntry
    {
        std::vector<std::string> attributes;
        std::vector<std::string> children;
    };
    CEntry& Entry(const pugi::xml_node& iElement);

    std::unordered_map<const void*, CEntry> mEntries;
    CXmlReadTrace* mPrevious;
};

} // namespace Engine
