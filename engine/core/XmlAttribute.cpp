/*
 * Turns attributes of pugixml elements into typed values and parses whole documents from memory.
 * The attribute readers go through FindAttribute, which tells the running CXmlReadTrace, if there
 * is one, what was asked before the value is looked up. Vectors, rectangles and colours share one
 * template, so they treat absent and unreadable text alike. The number readers and ParseXml work
 * on plain text or bytes, keep no state and report failure through their result.
 */
#include "core/XmlAttribute.h"

#include <algorithm>
#include <limits>

#include "core/TextScanner.h"
#include "core/XmlReadTrace.h"
#include "platform/TextConversion.h"

namespace Engine
{

pugi::xml_attribute FindAttribute(const pugi::xml_node& iElement, const char* iName)
{
    // Noted before the lookup, so a name counts as asked for even when the element does not have
    // it.
    CXmlReadTrace::NoteAttribute(iElement, iName);
    return iElement.attribute(iName);
}

pugi::xml_node FindChild(const pugi::xml_node& iElement, const char* iName)
{
    // Looked up first because the trace also records the child that was found, not just its name.
    pugi::xml_node child = iElement.child(iName);
    CXmlReadTrace::NoteChild(iElement, iName, child);
    return child;
}

std::string ReadStringAttribute(const pugi::xml_node& iElement, const char* iName,
                                const std::string& iDefault)
{
    pugi::xml_attribute attribute = FindAttribute(iElement, iName);
    return attribute ? std::string(attribute.value()) : iDefault;
}

std::u16string ReadWStringAttribute(const pugi::xml_node& iElement, const char* iName,
                                    const std::u16string& iDefault)
{
    pugi::xml_attribute attribute = FindAttribute(iElement, iName);
    return attribute ? ToWide(attribute.value()) : iDefault;
}

// T needs a default constructor and a static FromText. The text is read into a local value, so a
// half-read text never reaches the caller: for a vector, "5" lacks its second field and gives
// iDefault whole.
template <class T>
static T ReadTextAttribute(const pugi::xml_node& iElement, const char* iName, const T& iDefault)
{
    pugi::xml_attribute attribute = FindAttribute(iElement, iName);
    T value;
    if (attribute && T::FromText(attribute.value(), value))
        return value;
    return iDefault;
}

CVector2 ReadVector2Attribute(const pugi::xml_node& iElement, const char* iName, const CVector2& iDefault)
{
    return ReadTextAttribute(iElement, iName, iDefault);
}

CRectF ReadRectFAttribute(const pugi::xml_node& iElement, const char* iName, const CRectF& iDefault)
{
    return ReadTextAttribute(iElement, iName, iDefault);
}

CRect ReadRectAttribute(const pugi::xml_node& iElement, const char* iName, const CRect& iDefault)
{
    return ReadTextAttribute(iElement, iName, iDefault);
}

CRGBA ReadColorAttribute(const pugi::xml_node& iElement, const char* iName, const CRGBA& iDefault)
{
    return ReadTextAttribute(iElement, iName, iDefault);
}

// Reads into 64 bits first so that the range can be checked before narrowing: "3000000000" gives
// 2147483647. When no number can be read, oValue keeps what it had.
bool ReadIntText(const char* iText, int32_t& oValue)
{
    CTextScanner scanner(iText);
    int64_t value;
    if (!scanner.ReadDecimal(value))
        return false;
    // Out of range saturates like the C library's conversion.
    if (value > std::numeric_limits<int32_t>::max())
        value = std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        value = std::numeric_limits<int32_t>::min();
    oValue = static_cast<int32_t>(value);
    return true;
}

bool ReadDoubleText(const char* iText, double& oValue)
{
    CTextScanner scanner(iText);
    return scanner.ReadDouble(oValue);
}

bool ParseXml(pugi::xml_document& oDocument, const void* iData, size_t iSize)
{
    int32_t line;
    std::string message;
    return ParseXml(oDocument, iData, iSize, line, message);
}

bool ParseXml(pugi::xml_document& oDocument, const void* iData, size_t iSize, int32_t& oLine,
              std::string& oMessage)
{
    unsigned options = pugi::parse_default & ~(pugi::parse_wconv_attribute | pugi::parse_eol);
    options |= pugi::parse_eol; // CR LF still becomes LF, but attribute line breaks are kept
    pugi::xml_parse_result result = oDocument.load_buffer(iData, iSize, options, pugi::encoding_utf8);
    oLine = 0;
    oMessage.clear();
    if (result && oDocument.document_element())
        return true;
    // The parser gives a byte offset: count the lines up to it in the bytes as they were given. A text
    // without a root element is reported at its first line.
    size_t offset = result ? 0 : std::min(static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)), iSize);
    const char* bytes = static_cast<const char*>(iData);
    oLine = 1 + static_cast<int32_t>(std::count(bytes, bytes + offset, '\n'));
    oMessage = result ? "no root element" : result.description();
    return false;
}

} // namespace Engine
