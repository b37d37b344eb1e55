#pragma once
// A control that shows one text over its sprite: the literal "text" or the localised text of "text_id",
// laid out in the control's box (less "text_padding") in the font named by "font".

#include <memory>
#include <string>

#include "core/RGBA.h"
#include "core/Rect.h"
#include "gui/GUIControl.h"
#include "text/TextDX.h"

namespace Engine
{

class CGUITextControl : public CGUIControl
{
public:
    static constexpr int32_t kKind = 13;
    static constexpr uint32_t kClassBit = 0x4000;

    explicit CGUITextControl(const std::string& iName = std::string());
    ~CGUITextControl() override;

    const char* GetTypeName() const override { return "TEXTCONTROL"; }
    void Update() override;
    void Draw() override;
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void OnLoaded() override;

    // What the layout shows: the literal text, or the localised text of the text ID.
    const std::u16string& GetCurrentText() const { return mText.GetText(); }
    CTextDX& GetTextLayout() { return mText; }
    // The box the text is laid out in, in local units (y up), padding applied.
    CRectF GetTextRect() const;

    CSimpleProperty<std::u16string> mTextProperty;
    CSimpleProperty<std::string> mTextId;
    CSimpleProperty<std::string> mFontName;
    CSimpleProperty<CRGBA> mTextColor;
    CSimpleProperty<CRGBA> mTextColorDisabled;
    CSimpleProperty<int32_t> mAlignment;
    CSimpleProperty<bool> mWrap;
    CSimpleProperty<CRect> mTextPadding;

    // The colour the text is drawn in now; state controls choose among their own.
    virtual CRGBA GetStateTextColor() const;

protected:
    // Brings the layout up to date with the box, the properties and the state colour; the text object
    // lays out again only for what changed.
    void RefreshLayout();
    // After the shown text changed, whoever changed it.
    virtual void OnShownTextChanged() {}

private:
    void SetTextValue(CSimpleProperty<std::u16string>& iProperty, const std::u16string& iValue);
    void SetTextIdValue(CSimpleProperty<std::string>& iProperty, const std::string& iValue);
    void SetFontName(CSimpleProperty<std::string>& iProperty, const std::string& iValue);
    void OnLayoutChanged(CProperty&) { RefreshLayout(); }
    void RefreshShownText();
    void ResolveFont();

    CTextDX mText;
};

} // namespace Engine
