#pragma once
// Reading typed values from XML attributes, with the default wherever an attribute is absent or unreadable.

#include <pugixml.hpp>
#include <string>

#include "core/RGBA.h"
#include "core/Rect.h"
#include "core/RectF.h"
#include "core/Vector2.h"

namespace Engine
{

// The attribute or child element a reader asks for by name; a running read trace notes the question.
pugi::xml_attribute FindAttribute(const pugi::xml_node& iElement, const char* iName);
pugi::xml_node FindChild(const pugi::xml_node& iElement, const char* iName);

std::string ReadStringAttribute(const pugi::xml_node& iElement, const char* iName,
                                const std::string& iDefault);
std::u16string ReadWStringAttribute(const pugi::xml_node& iElement, const char* iName,
                                    const std::u16string& iDefault);
CVector2 ReadVector2Attribute(const pugi::xml_node& iElement, const char* iName, const CVector2& iDefault);
CRectF ReadRectFAttribute(const pugi::xml_node& iElement, const char* iName, const CRectF& iDefault);
CRect ReadRectAttribute(const pugi::xml_node& iElement, const char* iName, const CRect& iDefault);
CRGBA ReadColorAttribute(const pugi::xml_node& iElement, const char* iName, const CRGBA& iDefault);

// Integer attribute read like "%d": leading blanks and a sign allowed, trailing text ignored.
bool ReadIntText(const char* iText, int32_t& oValue);
// Floating-point attribute read as a double.
bool ReadDoubleText(const char* iText, double& oValue);

// Parses a whole description held in memory. Attribute values keep their line breaks, so handler
// texts stay as written.
bool ParseXml(pugi::xml_document& oDocument, const void* iData, size_t iSize);
// The same, saying where and why a description does not parse: the line (from 1) of the first fault and
// the parser's words for it.
bool ParseXml(pugi::xml_document& oDocument, const void* iData, size_t iSize, int32_t& oLine,
              std::string& oMessage);

} // namespace Engine
