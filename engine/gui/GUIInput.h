#pragma once
// A text entry: one line or several, typed into while it has the keyboard focus, with a blinking caret
// where the next character goes. Typed characters and replaced texts pass the same filter and length
// limit; a surrogate pair is typed, measured, moved over and erased as one character.

#include "core/RectF.h"
#include "gui/GUILabel.h"

namespace Engine
{

class CGUIInput : public CGUILabel
{
public:
    static constexpr int32_t kKind = 17;
    static constexpr uint32_t kClassBit = 0x40000;
    static constexpr double kBlinkPeriod = 0.25;
    static constexpr float kCaretWidth = 8.0f;

    explicit CGUIInput(const std::string& iName = std::string());

    const char* GetTypeName() const override { return "INPUT"; }
    void Update() override;
    void Draw() override;

    // Always consumed; edits only while enabled.
    bool OnKeyDown(int32_t iKey) override;
    // True when a character went in. The high half of a pair waits for its low half.
    bool OnChar(char16_t iCharacter) override;

    // Replaces the whole text as typing it would: refused characters are left out, and what does not fit
    // the length limit is cut, never inside a pair.
    void ReplaceText(const std::u16string& iText);
    // Whether typing may insert this code unit (surrogate halves may: pairs are checked as pairs).
    static bool IsAccepted(char16_t iCharacter);

    void SetFocused(bool iFocused);
    bool IsFocused() const { return mFocused; }
    size_t GetCaretIndex() const { return mCaretIndex; }
    // In local units; as high as the line, kCaretWidth wide.
    const CRectF& GetCaretRect() const { return mCaretRect; }
    bool IsCaretVisible() const { return mCaretVisible; }
    const CRGBA& GetCaretColor() const { return mCaretColor; }

    CSimpleProperty<bool> mMultiline;
    CSimpleProperty<int32_t> mMaxLength;

protected:
    void OnShownTextChanged() override;

private:
    void SetMaxLength(CSimpleProperty<int32_t>& iProperty, const int32_t& iValue);
    // Every edit goes through the text property, flagged so the caret stays where the edit puts it.
    void Edit(const std::u16string& iText, size_t iCaret);
    bool Insert(std::u16string_view iUnits);
    void RefreshCaret();
    size_t Limit() const { return size_t(mMaxLength.GetValue()); }

    size_t mCaretIndex = 0;
    CRectF mCaretRect;
    CRGBA mCaretColor;
    double mLastBlink = 0.0;
    bool mCaretVisible = false;
    bool mEditing = false;
    bool mFocused = false;
    char16_t mPendingHigh = 0;
};

} // namespace Engine
