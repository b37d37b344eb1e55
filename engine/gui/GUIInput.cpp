/*
 * Turns key and character events into edits of a text property and draws a blinking caret. Typed
 * characters and Enter go through Insert, erasing goes straight to Edit, and Edit alone places the
 * caret itself; a text change from elsewhere sends it to the end. Indices and the length limit
 * count UTF-16 units, so a surrogate pair counts as two although it is handled as one character.
 */
#include "gui/GUIInput.h"

#include <algorithm>

#include "app/TimeMan.h"
#include "input/Input.h"
#include "render/RenderOperation.h"
#include "render/Renderer.h"

namespace Engine
{

namespace
{

bool IsHigh(char16_t iUnit)
{
    return iUnit >= 0xD800 && iUnit <= 0xDBFF;
}

bool IsLow(char16_t iUnit)
{
    return iUnit >= 0xDC00 && iUnit <= 0xDFFF;
}

// The length of the character that ends at iIndex (exclusive), or starts at it.
size_t LengthBefore(const std::u16string& iText, size_t iIndex)
{
    // The test for two units guards both reads; an unpaired half counts as a character of length
    // 1.
    return iIndex >= 2 && IsLow(iText[iIndex - 1]) && IsHigh(iText[iIndex - 2]) ? 2 : 1;
}

size_t LengthAt(const std::u16string& iText, size_t iIndex)
{
    return iIndex + 1 < iText.size() && IsHigh(iText[iIndex]) && IsLow(iText[iIndex + 1]) ? 2 : 1;
}

} // namespace

CGUIInput::CGUIInput(const std::string& iName)
    : CGUILabel(iName), mMultiline("multiline", false, false), mMaxLength("maxlength", 50, 50)
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    mMaxLength.SetSetter(this, &CGUIInput::SetMaxLength);
    GetProperties().Add(&mMultiline);
    GetProperties().Add(&mMaxLength);
}

void CGUIInput::SetMaxLength(CSimpleProperty<int32_t>& iProperty, const int32_t& iValue)
{
    // A negative limit would become a huge size_t in Limit, so it is stored as 0, which admits
    // nothing.
    iProperty.StoreValue(std::max(iValue, 0));
}

bool CGUIInput::IsAccepted(char16_t iCharacter)
{
    // Refuses control characters, the space and most ASCII punctuation: '7', 'a' and '_' pass, '-'
    // and '@' do not. The line break from Enter skips this filter.
    if (iCharacter < 0x21)
        return false;
    if (iCharacter <= 0x2F || (iCharacter >= 0x3A && iCharacter <= 0x40) ||
        (iCharacter >= 0x5B && iCharacter <= 0x5E))
        return false;
    return true;
}

void CGUIInput::Edit(const std::u16string& iText, size_t iCaret)
{
    mEditing = true;
    mTextProperty.SetValue(iText);
    mEditing = false;
    // Clamped to the text as it stands after the change, which need not be as long as the one
    // passed in.
    mCaretIndex = std::min(iCaret, GetCurrentText().size());
    RefreshCaret();
}

void CGUIInput::OnShownTextChanged()
{
    CGUILabel::OnShownTextChanged();
    if (!mEditing)
        mCaretIndex = GetCurrentText().size();
    RefreshCaret();
}

void CGUIInput::RefreshCaret()
{
    CRectF line = GetTextLayout().GetCaretRect(mCaretIndex);
    // The layout supplies position and height only; a line at x 10 gives a caret from 10 to 18.
    mCaretRect = CRectF(line.x1, line.y1, line.x1 + kCaretWidth, line.y2);
}

bool CGUIInput::OnKeyDown(int32_t iKey)
{
    if (!IsEnabled())
        return true;
    const std::u16string text = GetCurrentText();
    size_t caret = std::min(mCaretIndex, text.size());
    switch (iKey)
    {
    case CInput::KeyBackspace:
        if (caret > 0)
        {
            // With two letters and a pair before the caret at 4, length is 2: units 2 and 3 go and
            // the caret lands on 2.
            size_t length = LengthBefore(text, caret);
            Edit(std::u16string(text).erase(caret - length, length), caret - length);
        }
        break;
    case CInput::KeyDelete:
        if (caret < text.size())
            Edit(std::u16string(text).erase(caret, LengthAt(text, caret)), caret);
        break;
    case CInput::KeyLeft:
        mCaretIndex = caret > 0 ? caret - LengthBefore(text, caret) : 0;
        RefreshCaret();
        break;
    case CInput::KeyRight:
        mCaretIndex = caret < text.size() ? caret + LengthAt(text, caret) : text.size();
        RefreshCaret();
        break;
    case CInput::KeyEnter:
        if (mMultiline.GetValue() && text.size() < Limit())
            Insert(u"\n");
        break;
    default:
        break;
    }
    return true;
}

bool CGUIInput::Insert(std::u16string_view iUnits)
{
    const std::u16string& text = GetCurrentText();
    // All or nothing: at 49 units of 50, a letter fits but a pair would make 51 and is refused
    // whole.
    if (text.size() + iUnits.size() > Limit())
        return false;
    size_t caret = std::min(mCaretIndex, text.size());
    Edit(std::u16string(text).insert(caret, iUnits), caret + iUnits.size());
    return true;
}

bool CGUIInput::OnChar(char16_t iCharacter)
{
    if (!IsEnabled() || !GetTextLayout().GetFont() || GetCurrentText().size() >= Limit())
    {
        // Forgets a waiting high half, so it cannot join a low half that arrives once typing is
        // possible again.
        mPendingHigh = 0;
        return false;
    }
    if (IsHigh(iCharacter))
    {
        mPendingHigh = iCharacter;
        return false;
    }
    // Taken and cleared before the character is judged, so a high half pairs only with the unit
    // right after it; anything else discards it.
    char16_t high = mPendingHigh;
    mPendingHigh = 0;
    if (IsLow(iCharacter))
    {
        // A low half alone is no character.
        if (!high)
            return false;
        const char16_t pair[] = {high, iCharacter};
        return Insert(std::u16string_view(pair, 2));
    }
    if (!IsAccepted(iCharacter))
        return false;
    return Insert(std::u16string_view(&iCharacter, 1));
}

void CGUIInput::ReplaceText(const std::u16string& iText)
{
    std::u16string kept;
    for (size_t i = 0; i < iText.size();)
    {
        size_t length = LengthAt(iText, i);
        char16_t unit = iText[i];
        // A whole pair passes unfiltered, while a lone half is left out.
        bool accepted = length == 2 || (!IsHigh(unit) && !IsLow(unit) && IsAccepted(unit));
        // Stops at the first character that does not fit, even if a later one would: with limit 3,
        // two letters, a pair and a letter keep just the two letters.
        if (accepted && kept.size() + length > Limit())
            break;
        if (accepted)
            kept.append(iText, i, length);
        i += length;
    }
    mPendingHigh = 0;
    // From outside: the caret goes to the end.
    mTextProperty.SetValue(kept);
}

void CGUIInput::SetFocused(bool iFocused)
{
    // Repeating the same focus must not restart the blink or lose a waiting high half.
    if (mFocused == iFocused)
        return;
    mFocused = iFocused;
    mPendingHigh = 0;
    // A newly focused caret shows at once and then blinks.
    mCaretVisible = iFocused;
    if (CTimeMan* time = CTimeMan::Instance())
        mLastBlink = time->GetRealTime();
}

void CGUIInput::Update()
{
    CGUILabel::Update();
    // Done even without focus, so the rectangle follows the current layout.
    RefreshCaret();
    if (!mFocused)
        return;
    mCaretColor = GetStateTextColor();
    CTimeMan* time = CTimeMan::Instance();
    double now = time ? time->GetRealTime() : 0.0;
    if (now - mLastBlink > kBlinkPeriod)
    {
        // Restarts from now, so a long frame flips the caret once instead of catching up. After a
        // flip at 1.0, an update at 1.3 flips it, and the next flip comes after 1.55.
        mLastBlink = now;
        mCaretVisible = !mCaretVisible;
    }
}

void CGUIInput::Draw()
{
    CGUILabel::Draw();
    // A rectangle without height leaves nothing to draw.
    if (!mFocused || !mCaretVisible || mCaretRect.y2 <= mCaretRect.y1)
        return;
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer)
        return;
    renderer->SetModelViewMatrix(GetWorldMatrix());
    CRenderOperation caret;
    caret.AddRect(mCaretRect.x1, mCaretRect.y1, mCaretRect.x2, mCaretRect.y2, mCaretColor);
    // The caret is a flat colour, so no texture may stay bound from the text; blending is needed
    // only when the colour is not opaque.
    renderer->SetTexture(0, nullptr);
    renderer->SetAlphaBlend(mCaretColor.a < 255);
    renderer->Render(caret);
}

} // namespace Engine
