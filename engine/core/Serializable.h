#pragma once
// Everything that writes its state to a binary stream and reads it back, with the shared string helpers.

#include <string>

#include "core/RGBA.h"
#include "core/Vector2.h"
#include "storage/Stream.h"

namespace Engine
{

class ISerializable
{
public:
    virtual ~ISerializable() = default;
    virtual bool Serialize(CStream& iStream) = 0;
    virtual bool Deserialize(CStream& iStream) = 0;
    virtual void OnSerialized() {}
    virtual void OnDeserialized() {}
};

// Serialize then OnSerialized; a failure is reported as "Serialization error".
bool SerializeObject(ISerializable& iObject, CStream& iStream);
// Deserialize then OnDeserialized; a failure is reported as "Deserialization error".
bool DeserializeObject(ISerializable& iObject, CStream& iStream);

// A u32 byte count then the bytes.
bool WriteString(CStream& iStream, const std::string& iText);
// Fails before allocating when the count is more than the stream still holds.
bool ReadString(CStream& iStream, std::string& oText);
// A u32 count of UTF-16 units then the units.
bool WriteWString(CStream& iStream, const std::u16string& iText);
bool ReadWString(CStream& iStream, std::u16string& oText);
// One byte; any value other than 0 reads as true.
bool WriteBool(CStream& iStream, bool iValue);
bool ReadBool(CStream& iStream, bool& oValue);
// Four bytes: red, green, blue, alpha.
bool WriteColor(CStream& iStream, const CRGBA& iColor);
bool ReadColor(CStream& iStream, CRGBA& oColor);
// Two f32: x, y. Reading fails on a value that is not finite, which would spread into every later frame.
bool WriteVector(CStream& iStream, const CVector2& iVector);
bool ReadVector(CStream& iStream, CVector2& oVector);

} // namespace Engine
