/*
 * Gives generic property code one static interface per value type, chosen at compile time. The
 * scalars and the two string types have their own specializations, while the geometry and colour
 * structs inherit theirs from CPlainPropertyTraits. Nothing here holds state: values go in by
 * argument, and Read and FromText report failure through their result. The type codes match
 * CProperty::Type.
 */
#pragma once
// What each property value type means: its type code, text form, binary form and zero value.

#include <cstring>
#include <string>

#include "core/RGBA.h"
#include "core/Rect.h"
#include "core/RectF.h"
#include "core/Serializable.h"
#include "core/TextScanner.h"
#include "core/Vector2.h"
#include "core/XmlAttribute.h"
#include "platform/TextConversion.h"

namespace Engine
{

// Declared without a body, so a value type that has no specialization fails to compile.
template <class T> struct CPropertyTraits;

// Value types written as their raw little-endian bytes and compared byte for byte.
template <class T, int Code> struct CPlainPropertyTraits
{
    // Each value type needs a code of its own, because CPropertySet::CopyFrom takes equal codes as
    // leave to assign.
    static constexpr int kType = Code;
    static T Zero() { return T{}; }
    // T must have no padding, whose bytes could differ between equal values. In float members 0.0
    // and -0.0 count as different.
    static bool Equal(const T& iA, const T& iB) { return std::memcmp(&iA, &iB, sizeof(T)) == 0; }
    // The memory layout of T is the stored format, so adding or reordering its members makes
    // earlier saved data unreadable.
    static bool Write(CStream& iStream, const T& iValue) { return iStream.WriteValue(iValue); }
    static bool Read(CStream& iStream, T& oValue) { return iStream.ReadValue(oValue); }
    static std::string ToText(const T& iValue) { return iValue.ToText(); }
    // T brings its own text form: a ToText member and a static FromText that returns false for
    // text it cannot read.
    static bool FromText(const char* iText, T& oValue) { return T::FromText(iText, oValue); }
};

template <> struct CPropertyTraits<bool>
{
    static constexpr int kType = 1;
    static bool Zero() { return false; }
    static bool Equal(bool iA, bool iB) { return iA == iB; }
    static bool Write(CStream& iStream, bool iValue) { return WriteBool(iStream, iValue); }
    static bool Read(CStream& iStream, bool& oValue) { return ReadBool(iStream, oValue); }
    static std::string ToText(bool iValue) { return iValue ? "1" : "0"; }
    // Any number but 0 means true, so "2" reads as true and is written back as "1". When no
    // integer can be read, oValue keeps its value.
    static bool FromText(const char* iText, bool& oValue)
    {
        int32_t value;
        if (!ReadIntText(iText, value))
            return false;
        oValue = value != 0;
        return true;
    }
};

template <> struct CPropertyTraits<int32_t>
{
    static constexpr int kType = 2;
    static int32_t Zero() { return 0; }
    static bool Equal(int32_t iA, int32_t iB) { return iA == iB; }
    static bool Write(CStream& iStream, int32_t iValue) { return iStream.WriteValue(iValue); }
    static bool Read(CStream& iStream, int32_t& oValue) { return iStream.ReadValue(oValue); }
    static std::string ToText(int32_t iValue) { return std::to_string(iValue); }
    static bool FromText(const char* iText, int32_t& oValue) { return ReadIntText(iText, oValue); }
};

// Equal joins two tests: the bytes let a NaN match the same NaN, so such a default still counts as
// unchanged, and == lets 0.0 match -0.0, unlike in CPlainPropertyTraits.
template <> struct CPropertyTraits<float>
{
    static constexpr int kType = 3;
    static float Zero() { return 0.0f; }
    // Exact comparison, as the default marks "unchanged".
    static bool Equal(float iA, float iB) { return std::memcmp(&iA, &iB, sizeof(float)) == 0 || iA == iB; }
    static bool Write(CStream& iStream, float iValue) { return iStream.WriteValue(iValue); }
    static bool Read(CStream& iStream, float& oValue) { return iStream.ReadValue(oValue); }
    static std::string ToText(float iValue) { return CTextScanner::FormatShortest(iValue); }
    static bool FromText(const char* iText, float& oValue)
    {
        // Parsed as a double and narrowed only after success, so a failure leaves oValue alone.
        double value;
        if (!ReadDoubleText(iText, value))
            return false;
        oValue = static_cast<float>(value);
        return true;
    }
};

template <> struct CPropertyTraits<std::string>
{
    static constexpr int kType = 4;
    static std::string Zero() { return std::string(); }
    static bool Equal(const std::string& iA, const std::string& iB) { return iA == iB; }
    static bool Write(CStream& iStream, const std::string& iValue) { return WriteString(iStream, iValue); }
    static bool Read(CStream& iStream, std::string& oValue) { return ReadString(iStream, oValue); }
    static std::string ToText(const std::string& iValue) { return iValue; }
    static bool FromText(const char* iText, std::string& oValue)
    {
        // Any text is a valid string, even an empty one, so this cannot report failure. iText must
        // not be null, as std::string copies up to the terminating zero.
        oValue = iText;
        return true;
    }
};

// The value stays wide in memory and in the binary stream; only the text form for XML is converted
// to narrow and back.
template <> struct CPropertyTraits<std::u16string>
{
    static constexpr int kType = 5;
    static std::u16string Zero() { return std::u16string(); }
    static bool Equal(const std::u16string& iA, const std::u16string& iB) { return iA == iB; }
    static bool Write(CStream& iStream, const std::u16string& iValue) { return WriteWString(iStream, iValue); }
    static bool Read(CStream& iStream, std::u16string& oValue) { return ReadWString(iStream, oValue); }
    static std::string ToText(const std::u16string& iValue) { return ToNarrow(iValue); }
    static bool FromText(const char* iText, std::u16string& oValue)
    {
        // The converted text is taken as it comes, so the result is true for every input.
        oValue = ToWide(iText);
        return true;
    }
};

// The base supplies all members, so the body stays empty here and in the three below. Their codes
// 6 to 9 are TypeVector2, TypeRectF, TypeRect and TypeColor.
template <> struct CPropertyTraits<CVector2> : CPlainPropertyTraits<CVector2, 6>
{
};
template <> struct CPropertyTraits<CRectF> : CPlainPropertyTraits<CRectF, 7>
{
};
template <> struct CPropertyTraits<CRect> : CPlainPropertyTraits<CRect, 8>
{
};
template <> struct CPropertyTraits<CRGBA> : CPlainPropertyTraits<CRGBA, 9>
{
};

} // namespace Engine
