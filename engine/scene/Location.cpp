/*
 * Registers a location's properties, checks that its element holds only layers, and keeps the hint
 * font in step with its ID. ResolveHintFont is the one place that sets the font; it runs when the
 * ID is assigned, after loading and on a locale change, and PreloadResources then loads whatever
 * font it found.
 */
#include "scene/Location.h"

#include <cstring>

#include "resources/ResourceMan.h"

namespace Engine
{

CLocation::CLocation(const std::string& iName)
    : CGameObject(iName), mOnInit("on_init", "", ""), mOnLoad("on_load", "", ""),
      mOnSetCurrent("on_setcurrent", "", ""), mOnEnter("on_enter", "", ""), mOnEscape("on_escape", "", ""),
      mHintTextColor("hint_text_color", CRGBA(0, 0, 0, 255), CRGBA(0, 0, 0, 255)),
      mHintBackColor("hint_back_color", CRGBA(0, 0, 0, 0), CRGBA(0, 0, 0, 0)),
      mHintFontId("hint_font_id", "", ""), mLoadResources("load_resources", true, true),
      mDeferredResourceLoading("deferred_resource_loading", false, false)
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    // Assignments to the ID go to SetHintFontId, which must store the value itself.
    mHintFontId.SetSetter(this, &CLocation::SetHintFontId);
    for (CProperty* property : std::initializer_list<CProperty*>{
             &mOnInit, &mOnLoad, &mOnSetCurrent, &mOnEnter, &mOnEscape, &mHintTextColor, &mHintBackColor,
             &mHintFontId, &mLoadResources, &mDeferredResourceLoading})
        GetProperties().Add(property);
}

CLocation::~CLocation() = default;

bool CLocation::ReadXml(const pugi::xml_node& iElement)
{
    // Checked before the base reads anything, so a refused element changes nothing here. Text and
    // XML comments between the layers are passed over.
    for (pugi::xml_node child = iElement.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && std::strcmp(child.name(), "LAYER") != 0)
            return false;
    return CGameObject::ReadXml(iElement);
}

void CLocation::PreloadResources(bool iDeferred)
{
    CGameObject::PreloadResources(iDeferred);
    if (mHintFont)
        mHintFont->Load(iDeferred);
}

void CLocation::OnLocaleChanged()
{
    CGameObject::OnLocaleChanged();
    ResolveHintFont();
}

void CLocation::OnLoaded()
{
    CGameObject::OnLoaded();
    ResolveHintFont();
}

void CLocation::SetHintFontId(CSimpleProperty<std::string>& iProperty, const std::string& iValue)
{
    // Stored first, because ResolveHintFont reads the ID back from the property.
    iProperty.StoreValue(iValue);
    ResolveHintFont();
}

void CLocation::ResolveHintFont()
{
    // Starts null, so an empty ID or a missing resource manager drops the former font.
    CSharedPtr<CResource> font;
    CResourceMan* resources = CResourceMan::Instance();
    if (resources && !mHintFontId.GetValue().empty())
        font = resources->GetFont(mHintFontId.GetValue());
    mHintFont = font;
}

} // namespace Engine
