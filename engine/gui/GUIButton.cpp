/*
 * Shows a text control with the material and text colour of its current state. GetState works that
 * state out afresh on each call, and both state getters switch on its answer, so a changed flag
 * needs no notification. The mouse handlers just set or clear mPressed; the next Update or Draw
 * puts the matching material on the sprite. The three state materials go along with the base one
 * through reading, preloading, locale changes, copying and saving.
 */
#include "gui/GUIButton.h"

namespace Engine
{

CGUIButton::CGUIButton(const std::string& iName)
    : CGUITextControl(iName),
      mTextColorPressed("text_color_pressed", CRGBA(0, 0, 0, 255), CRGBA(0, 0, 0, 255)),
      mTextColorHover("text_color_hover", CRGBA(0, 0, 0, 255), CRGBA(0, 0, 0, 255)),
      mDisabledMaterial("disabled_"), mHoverMaterial("hover_"), mPressedMaterial("pressed_")
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    mAlignment.StoreValue(CText::AlignMiddleCentre);
    GetProperties().Add(&mTextColorPressed);
    GetProperties().Add(&mTextColorHover);
}

CGUIButton::~CGUIButton()
{
    // The state materials go before the sprite does: it must not keep drawing or listening to one.
    SetCurrentMaterial(&mMaterial);
}

CProperty* CGUIButton::FindProperty(const std::string& iName)
{
    // The first match wins, so a name that a state material knows never reaches the base class.
    for (CMaterial* material : {&mDisabledMaterial, &mHoverMaterial, &mPressedMaterial})
        if (CProperty* property = material->FindProperty(iName))
            return property;
    return CGUITextControl::FindProperty(iName);
}

CMaterial* CGUIButton::GetMaterial(int32_t iIndex)
{
    switch (iIndex)
    {
    case MaterialDisabled:
        return &mDisabledMaterial;
    case MaterialHover:
        return &mHoverMaterial;
    case MaterialPressed:
        return &mPressedMaterial;
    // An index outside 1 to 3, negative ones included, gives the base material rather than null.
    default:
        return &mMaterial;
    }
}

CGUIButton::EState CGUIButton::GetState() const
{
    // The order of these tests is the precedence: a button that is disabled while held and hovered
    // shows Disabled, and one that is held and hovered shows Pressed.
    if (!ShowsStateLook())
        return EState::Normal;
    if (!IsEnabled())
        return EState::Disabled;
    if (mPressed)
        return EState::Pressed;
    if (IsHovered())
        return EState::Hover;
    return EState::Normal;
}

CMaterial& CGUIButton::GetStateMaterial()
{
    switch (GetState())
    {
    case EState::Disabled:
        return mDisabledMaterial;
    case EState::Pressed:
        return mPressedMaterial;
    case EState::Hover:
        return mHoverMaterial;
    default:
        return mMaterial;
    }
}

CRGBA CGUIButton::GetStateTextColor() const
{
    switch (GetState())
    {
    case EState::Disabled:
        return mTextColorDisabled.GetValue();
    case EState::Pressed:
        return mTextColorPressed.GetValue();
    case EState::Hover:
        return mTextColorHover.GetValue();
    default:
        return mTextColor.GetValue();
    }
}

void CGUIButton::ApplyState()
{
    SetCurrentMaterial(&GetStateMaterial());
}

void CGUIButton::Update()
{
    // Applied before the base class runs, so it works with this state's material. Draw applies it
    // again because the state may have changed since the last update.
    ApplyState();
    CGUITextControl::Update();
}

void CGUIButton::Draw()
{
    ApplyState();
    CGUITextControl::Draw();
}

bool CGUIButton::OnMouseDown(uint32_t iButton)
{
    // A disabled button takes nothing, not even the pressed look it would show once enabled again.
    if (iButton == 2 && IsEnabled())
        mPressed = true;
    return CGUITextControl::OnMouseDown(iButton);
}

bool CGUIButton::OnMouseUp(uint32_t iButton)
{
    // Not tied to IsEnabled, unlike the press: a button disabled while held still drops its
    // pressed look on release.
    if (iButton == 2)
        mPressed = false;
    return CGUITextControl::OnMouseUp(iButton);
}

bool CGUIButton::OnMouseLeave()
{
    bool handled = CGUITextControl::OnMouseLeave();
    // Leaving ends the press, so coming back with the button still held shows the hover look, not
    // the pressed one.
    mPressed = false;
    return handled;
}

bool CGUIButton::ReadXml(const pugi::xml_node& iElement)
{
    for (CMaterial* material : {&mDisabledMaterial, &mHoverMaterial, &mPressedMaterial})
    {
        // Reset first, so that attributes missing from this element do not keep values from an
        // earlier read.
        material->Reset();
        material->ReadXml(iElement);
    }
    return CGUITextControl::ReadXml(iElement);
}

void CGUIButton::PreloadResources(bool iDeferred)
{
    CGUITextControl::PreloadResources(iDeferred);
    for (CMaterial* material : {&mDisabledMaterial, &mHoverMaterial, &mPressedMaterial})
        material->Load(iDeferred);
}

void CGUIButton::OnLocaleChanged()
{
    CGUITextControl::OnLocaleChanged();
    for (CMaterial* material : {&mDisabledMaterial, &mHoverMaterial, &mPressedMaterial})
        material->OnLocaleChanged();
}

void CGUIButton::CopyFrom(CGameObject& iOther)
{
    CGUITextControl::CopyFrom(iOther);
    // The base part is copied from any object, but the cast below needs a button. The class bit
    // proves that, and derived kinds carry it too. The pressed flag is not copied.
    if (&iOther == this || !iOther.IsOfClass(kClassBit))
        return;
    auto& other = static_cast<CGUIButton&>(iOther);
    mDisabledMaterial.CopyFrom(other.mDisabledMaterial);
    mHoverMaterial.CopyFrom(other.mHoverMaterial);
    mPressedMaterial.CopyFrom(other.mPressedMaterial);
}

bool CGUIButton::Serialize(CStream& iStream)
{
    // The order is the file format: Deserialize must read the same sequence. The && chain stops at
    // the first failure, leaving the later materials unwritten.
    return CGUITextControl::Serialize(iStream) && mDisabledMaterial.Serialize(iStream) &&
           mHoverMaterial.Serialize(iStream) && mPressedMaterial.Serialize(iStream);
}

bool CGUIButton::Deserialize(CStream& iStream)
{
    bool loaded = CGUITextControl::Deserialize(iStream) && mDisabledMaterial.Deserialize(iStream) &&
                  mHoverMaterial.Deserialize(iStream) && mPressedMaterial.Deserialize(iStream);
    // Set even when reading failed, since part of the state may already have been replaced.
    mGeometryStale = true;
    return loaded;
}

} // namespace Engine
