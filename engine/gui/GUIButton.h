#pragma once
// A text control with a look per state: disabled, pressed and hovered each have a material ("disabled_",
// "pressed_", "hover_" attributes) and a text colour, chosen in that order of precedence over the base.

#include "gui/GUITextControl.h"

namespace Engine
{

class CGUIButton : public CGUITextControl
{
public:
    static constexpr int32_t kKind = 14;
    static constexpr uint32_t kClassBit = 0x8000;

    // The material indices that scripts use.
    enum MaterialIndex : int32_t
    {
        MaterialBase = 0,
        MaterialDisabled = 1,
        MaterialHover = 2,
        MaterialPressed = 3
    };

    explicit CGUIButton(const std::string& iName = std::string());
    ~CGUIButton() override;

    const char* GetTypeName() const override { return "BUTTON"; }
    // The state materials' properties first, then the sprite's.
    CProperty* FindProperty(const std::string& iName) override;
    void Update() override;
    void Draw() override;
    bool ReadXml(const pugi::xml_node& iElement) override;
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void CopyFrom(CGameObject& iOther) override;
    // The sprite's record, then the disabled, hover and pressed materials.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;
    CMaterial* GetMaterial(int32_t iIndex) override;

    bool OnMouseDown(uint32_t iButton) override;
    bool OnMouseUp(uint32_t iButton) override;
    bool OnMouseLeave() override;

    bool IsPressed() const { return mPressed; }
    // The material and text colour of the current state.
    CMaterial& GetStateMaterial();
    CRGBA GetStateTextColor() const override;

    CSimpleProperty<CRGBA> mTextColorPressed;
    CSimpleProperty<CRGBA> mTextColorHover;

protected:
    void SetPressed(bool iPressed) { mPressed = iPressed; }
    // Puts the state's material on the sprite and its colour on the text.
    void ApplyState();

private:
    enum class EState
    {
        Normal,
        Disabled,
        Pressed,
        Hover
    };
    EState GetState() const;

    CMaterial mDisabledMaterial;
    CMaterial mHoverMaterial;
    CMaterial mPressedMaterial;
    bool mPressed = false;
};

} // namespace Engine
