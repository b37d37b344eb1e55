/*
 * Holds a GUI pack's root properties and keeps mHintFont in step with the hint font's id. The font
 * is looked up again when the id is set, after loading and on a locale change; preloading then
 * loads whichever font was found.
 */
#include "gui/GUIDesktop.h"

#include "resources/ResourceMan.h"

namespace Engine
{

CGUIDesktop::CGUIDesktop(const std::string& iName)
    : CGUIControl(iName), mOnInit("on_init", "", ""), mOnLoad("on_load", "", ""),
      mOnEnter("on_enter", "", ""), mOnEscape("on_escape", "", ""),
      mHintTextColor("hint_text_color", CRGBA(0, 0, 0, 255), CRGBA(0, 0, 0, 255)),
      mHintBackColor("hint_back_color", CRGBA(0, 0, 0, 0), CRGBA(0, 0, 0, 0)),
      mHintFontId("hint_font_id", "", ""), mMouseTransparent("mouse_transparent", false, false),
      mLoadResources("load_resources", true, true),
      mDeferredResourceLoading("deferred_resource_loading", false, false)
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    // Assigning the id through the property now looks the font up at once.
    mHintFontId.SetSetter(this, &CGUIDesktop::SetHintFontId);
    for (CProperty* property : std::initializer_list<CProperty*>{
             &mOnInit, &mOnLoad, &mOnEnter, &mOnEscape, &mHintTextColor, &mHintBackColor, &mHintFontId,
             &mMouseTransparent, &mLoadResources, &mDeferredResourceLoading})
        GetProperties().Add(property);
}

void CGUIDesktop::PreloadResources(bool iDeferred)
{
    CGUIControl::PreloadResources(iDeferred);
    if (mHintFont)
        mHintFont->Load(iDeferred);
}

void CGUIDesktop::OnLocaleChanged()
{
    CGUIControl::OnLocaleChanged();
    ResolveHintFont();
}

void CGUIDesktop::OnLoaded()
{
    CGUIControl::OnLoaded();
    // Loading can store the id without running its setter, so the lookup is repeated here.
    ResolveHintFont();
}

void CGUIDesktop::SetHintFontId(CSimpleProperty<std::string>& iProperty, const std::string& iValue)
{
    iProperty.StoreValue(iValue);
    ResolveHintFont();
}

void CGUIDesktop::ResolveHintFont()
{
    CSharedPtr<CResource> font;
    CResourceMan* resources = CResourceMan::Instance();
    if (resources && !mHintFontId.GetValue().empty())
        font = resources->GetFont(mHintFontId.GetValue());
    // Assigned even when null: an empty id, or no resource manager, drops the font held before.
    mHintFont = font;
}

} // namespace Engine
