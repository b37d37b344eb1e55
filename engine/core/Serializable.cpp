/*
 * Wraps the two serialization calls with failure reporting and follow-up hooks, and defines the
 * binary layout of strings, flags, colours and vectors. The helpers return false as soon as a
 * stream call fails, and whatever was read or written before that stays consumed or written.
 * Strings and vectors are read into a local first, so the caller's value changes only on success.
 */
#include "core/Serializable.h"

#include <cmath>

#include "core/Panic.h"

namespace Engine
{

bool SerializeObject(ISerializable& iObject, CStream& iStream)
{
    if (!iObject.Serialize(iStream))
    {
        Panic("Serialization error", "Serializable", __LINE__);
        return false;
    }
    // The hook runs only after a complete write, so an override can rely on the state having been
    // saved.
    iObject.OnSerialized();
    return true;
}

bool DeserializeObject(ISerializable& iObject, CStream& iStream)
{
    if (!iObject.Deserialize(iStream))
    {
        Panic("Deserialization error", "Serializable", __LINE__);
        return false;
    }
    // Runs once all fields have been read, the place for work that needs the whole restored state.
    iObject.OnDeserialized();
    return true;
}

bool WriteString(CStream& iStream, const std::string& iText)
{
    if (iText.size() > UINT32_MAX)
        return false;
    uint32_t length = static_cast<uint32_t>(iText.size());
    return iStream.WriteValue(length) && iStream.Write(iText.data(), length);
}

bool ReadString(CStream& iStream, std::string& oText)
{
    uint32_t length;
    if (!iStream.ReadValue(length) || length > iStream.Remaining())
        return false;
    std::string text(length, '\0');
    if (!iStream.Read(text.data(), length))
        return false;
    oText = std::move(text);
    return true;
}

bool WriteWString(CStream& iStream, const std::u16string& iText)
{
    // The limit keeps the byte count below within 32 bits: 2147483647 units make 4294967294 bytes.
    if (iText.size() > UINT32_MAX / 2)
        return false;
    uint32_t count = static_cast<uint32_t>(iText.size());
    return iStream.WriteValue(count) && iStream.Write(iText.data(), count * 2);
}

bool ReadWString(CStream& iStream, std::u16string& oText)
{
    uint32_t count;
    // Compares units with half the bytes left, so a damaged count fails before it can cause a huge
    // allocation.
    if (!iStream.ReadValue(count) || count > iStream.Remaining() / 2)
        return false;
    std::u16string text(count, u'\0');
    if (!iStream.Read(text.data(), count * 2))
        return false;
    oText = std::move(text);
    return true;
}

bool WriteBool(CStream& iStream, bool iValue)
{
    uint8_t byte = iValue ? 1 : 0;
    return iStream.WriteValue(byte);
}

bool ReadBool(CStream& iStream, bool& oValue)
{
    uint8_t byte;
    if (!iStream.ReadValue(byte))
        return false;
    oValue = byte != 0;
    return true;
}

bool WriteColor(CStream& iStream, const CRGBA& iColor)
{
    return iStream.WriteValue(iColor.r) && iStream.WriteValue(iColor.g) && iStream.WriteValue(iColor.b) &&
           iStream.WriteValue(iColor.a);
}

bool ReadColor(CStream& iStream, CRGBA& oColor)
{
    // Components go straight into oColor, so a failure part way leaves the earlier ones replaced.
    return iStream.ReadValue(oColor.r) && iStream.ReadValue(oColor.g) && iStream.ReadValue(oColor.b) &&
           iStream.ReadValue(oColor.a);
}

bool WriteVector(CStream& iStream, const CVector2& iVector)
{
    return iStream.WriteValue(iVector.x) && iStream.WriteValue(iVector.y);
}

bool ReadVector(CStream& iStream, CVector2& oVector)
{
    // Both coordinates must arrive and be finite before oVector is touched.
    CVector2 vector;
    if (!iStream.ReadValue(vector.x) || !iStream.ReadValue(vector.y) || !std::isfinite(vector.x) ||
        !std::isfinite(vector.y))
        return false;
    oVector = vector;
    return true;
}

} // namespace Engine
