/*
 * Keeps a style's font ID and its font reference in step. Writes to "font" arrive at SetFontId,
 * and both it and ReadXml go through ResolveFont, which sets the two together.
 */
#include "text/TextStyle.h"

#include "core/Panic.h"
#include "resources/ResourceMan.h"
#include "text/Font.h"

namespace Engine
{

CTextStyle::CTextStyle()
    : mName("name", "", ""), mFontId("font", "", ""), mColor("color", CRGBA::Black(), CRGBA::Black())
{
    mProperties.Add(&mName);
    mProperties.Add(&mFontId);
    mProperties.Add(&mColor);
    mName.SetSetter(this, &CTextStyle::SetName);
    mFontId.SetSetter(this, &CTextStyle::SetFontId);
}

CTextStyle::~CTextStyle() = default;

void CTextStyle::ReadXml(const pugi::xml_node& iElement)
{
    mProperties.ReadXml(iElement);
    ResolveFont(mFontId.GetValue());
    // Set last, so that SetName accepts a name while the element is being read and refuses one
    // afterwards.
    mRead = true;
}

void CTextStyle::ApplyTo(CPropertySet& iControlProperties) const
{
    // A property that is absent or of another type casts to null and is skipped.
    if (auto* font = dynamic_cast<CSimpleProperty<std::string>*>(iControlProperties.Find("font")))
        font->SetValue(GetFontId());
    if (auto* color = dynamic_cast<CSimpleProperty<CRGBA>*>(iControlProperties.Find("text_color")))
        color->SetValue(GetColor());
}

void CTextStyle::ResolveFont(const std::string& iId)
{
    mFontRef = CSharedPtr<CFont>();
    if (CResourceMan* resources = CResourceMan::Instance())
        mFontRef = resources->GetFont(iId).DynamicCast<CFont>();
    // StoreValue writes past the setter; going through SetFontId here would recurse. A font that
    // isn't found leaves the ID empty too.
    mFontId.StoreValue(mFontRef ? mFontRef->GetId() : std::string());
}

void CTextStyle::SetName(CSimpleProperty<std::string>& iProperty, const std::string& iValue)
{
    if (mRead)
    {
        Panic("Name is read-only", "TextStyle", __LINE__);
        return;
    }
    iProperty.StoreValue(iValue);
}

void CTextStyle::SetFontId(CSimpleProperty<std::string>&, const std::string& iValue)
{
    ResolveFont(iValue);
}

} // namespace Engine
