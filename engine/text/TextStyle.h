#pragma once
// A named pair of a font and a colour that scripts and the credits apply to text controls. Its font is
// resolved through the resource manager when it is read and whenever "font" changes.

#include <pugixml.hpp>
#include <string>

#include "core/PropertyEventHandler.h"
#include "core/PropertySet.h"
#include "core/RGBA.h"
#include "core/SimpleProperty.h"
#include "resources/SharedPtr.h"

namespace Engine
{

class CFont;

class CTextStyle : public IPropertyEventHandler
{
public:
    CTextStyle();
    ~CTextStyle() override;
    CTextStyle(const CTextStyle&) = delete;
    CTextStyle& operator=(const CTextStyle&) = delete;

    // Every property from the element, then the font: "font" becomes the found font's ID, or empty.
    void ReadXml(const pugi::xml_node& iElement);
    // Gives a text control the style: its "font" becomes the style's font ID and its "text_color" the
    // style's colour, each through the property's setter so the control lays its text out again. Scripts
    // and the credits apply styles this way; a set without such properties is left as it is.
    void ApplyTo(CPropertySet& iControlProperties) const;

    const std::string& GetName() const { return mName.GetValue(); }
    const std::string& GetFontId() const { return mFontId.GetValue(); }
    const CRGBA& GetColor() const { return mColor.GetValue(); }
    const CSharedPtr<CFont>& GetFont() const { return mFontRef; }
    CPropertySet& GetProperties() { return mProperties; }

    CSimpleProperty<std::string> mName;
    CSimpleProperty<std::string> mFontId;
    CSimpleProperty<CRGBA> mColor;

private:
    void SetName(CSimpleProperty<std::string>& iProperty, const std::string& iValue);
    void SetFontId(CSimpleProperty<std::string>& iProperty, const std::string& iValue);
    void ResolveFont(const std::string& iId);

    CPropertySet mProperties;
    CSharedPtr<CFont> mFontRef;
    bool mRead = false;
};

} // namespace Engine
