#pragma once
// Base of every object that a registry can hold: it carries its registry ID and names itself.

#include <cstdint>
#include <string>

#include "core/Serializable.h"

namespace Engine
{

class CRegistryObject : public ISerializable
{
public:
    static constexpr int32_t kNoId = -1;

    int32_t GetId() const { return mId; }
    void SetId(int32_t iId) { mId = iId; }

    // The name the object is registered under.
    virtual std::string GetRegistryName() const = 0;

    // The ID alone, so a saved object keeps its handle.
    bool Serialize(CStream& iStream) override { return iStream.WriteValue(mId); }
    bool Deserialize(CStream& iStream) override { return iStream.ReadValue(mId); }
    // What the object is, for a class that tells its own members apart without asking the run-time
    // type information (which every script call's lookup would otherwise do).
    uint8_t GetRegistryKind() const { return mRegistryKind; }

protected:
    void SetRegistryKind(uint8_t iKind) { mRegistryKind = iKind; }

private:
    int32_t mId = kNoId;
    uint8_t mRegistryKind = 0;
};

} // namespace Engine
