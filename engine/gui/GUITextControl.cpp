/*
 * Turns the text, font and box properties into a laid-out text and draws it over the control. The
 * text and text_id setters clear each other, so at most one supplies the shown text, and
 * RefreshShownText passes it to mText. The font setter goes through ResolveFont, while the
 * remaining properties only call RefreshLayout. Update and Draw refresh the layout as well, which
 * picks up changes of size, pivot or enabled state. OnLoaded repeats the setters' work for loaded
 * values.
 */
#include "gui/GUITextControl.h"

#include <algorithm>
#include <cmath>

#include "render/Renderer.h"
#include "resources/ResourceMan.h"
#include "text/Font.h"
#include "text/TextMan.h"

namespace Engine
{

namespace
{

// Boxes come from descriptions and saved states: far beyond any screen they would only overflow the
// layout's integer box.
constexpr float kLargestCoordinate = 1.0e7f;

// Infinities and NaN become 0 and must be caught first, since std::clamp would let a NaN through.
// A value such as 2.5e9 becomes 1.0e7.
float Bounded(float iValue)
{
    return std::isfinite(iValue) ? std::clamp(iValue, -kLargestCoordinate, kLargestCoordinate) : 0.0f;
}

} // namespace

CGUITextControl::CGUITextControl(const std::string& iName)
    : CGUIControl(iName), mTextProperty("text", u"", u""), mTextId("text_id", "", ""),
      mFontName("font", "", ""), mTextColor("text_color", CRGBA(0, 0, 0, 255), CRGBA(0, 0, 0, 255)),
      mTextColorDisabled("text_color_disabled", CRGBA(128, 128, 128, 255), CRGBA(128, 128, 128, 255)),
      mAlignment("aligment", CText::AlignMiddleLeft, CText::AlignMiddleLeft), mWrap("wrap", true, true),
      mTextPadding("text_padding", CRect(), CRect())
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    mTextProperty.SetSetter(this, &CGUITextControl::SetTextValue);
    mTextId.SetSetter(this, &CGUITextControl::SetTextIdValue);
    mFontName.SetSetter(this, &CGUITextControl::SetFontName);
    for (CProperty* property : std::initializer_list<CProperty*>{&mTextColor, &mTextColorDisabled,
                                                                 &mAlignment, &mWrap, &mTextPadding})
        property->SetOnChanged(this, &CGUITextControl::OnLayoutChanged);
    for (CProperty* property :
         std::initializer_list<CProperty*>{&mTextProperty, &mTextId, &mFontName, &mTextColor,
                                           &mTextColorDisabled, &mAlignment, &mWrap, &mTextPadding})
        GetProperties().Add(property);
}

CGUITextControl::~CGUITextControl() = default;

void CGUITextControl::SetTextValue(CSimpleProperty<std::u16string>& iProperty, const std::u16string& iValue)
{
    iProperty.StoreValue(iValue);
    // Stored without its setter, which would clear the text just set. Setting even an empty text
    // drops the ID.
    mTextId.StoreValue(std::string());
    RefreshShownText();
}

void CGUITextControl::SetTextIdValue(CSimpleProperty<std::string>& iProperty, const std::string& iValue)
{
    iProperty.StoreValue(iValue);
    mTextProperty.StoreValue(std::u16string());
    RefreshShownText();
}

void CGUITextControl::SetFontName(CSimpleProperty<std::string>& iProperty, const std::string& iValue)
{
    iProperty.StoreValue(iValue);
    ResolveFont();
}

void CGUITextControl::RefreshShownText()
{
    // A non-empty ID decides alone: without a text manager the shown text is empty, not the
    // literal.
    if (mTextId.GetValue().empty())
        mText.SetText(mTextProperty.GetValue());
    else
    {
        CTextMan* texts = CTextMan::Instance();
        mText.SetText(texts ? texts->GetText(mTextId.GetValue()) : std::u16string());
    }
    // Called on every refresh, even when the new text equals the old one, so overrides must not
    // take it as proof of a difference.
    OnShownTextChanged();
}

void CGUITextControl::ResolveFont()
{
    // Stays null when there is no resource manager or no font name; mText then loses its font and
    // Draw leaves the text out.
    CSharedPtr<CFont> font;
    CResourceMan* resources = CResourceMan::Instance();
    if (resources && !mFontName.GetValue().empty())
        font = resources->GetFont(mFontName.GetValue()).DynamicCast<CFont>();
    // Setting the same font again would lay the text out for nothing.
    if (font.Get() != mText.GetFont().Get())
        mText.SetFont(font);
}

// A 100 x 40 box centred on the origin with padding left 5, top 3, right 10 and bottom 2 gives
// -45, -18, 40, 17.
CRectF CGUITextControl::GetTextRect() const
{
    const CVector2& size = GetSize();
    const CVector2& pivot = GetPivot();
    const CRect& padding = mTextPadding.GetValue();
    float x0 = Bounded(-pivot.x + GetQuadOffset().x - size.x / 2.0f);
    float y0 = Bounded(-pivot.y + GetQuadOffset().y - size.y / 2.0f);
    float x1 = Bounded(x0 + size.x);
    float y1 = Bounded(y0 + size.y);
    // Each padding member moves the edge it names inwards (y up: the top edge is y1).
    CRectF rect(x0 + float(padding.left), y0 + float(padding.bottom), x1 - float(padding.right),
                y1 - float(padding.top));
    // Padding wider than the box leaves an empty rectangle, not an inverted one: left 80 and right
    // 40 on a box from -50 to 50 give 30 and 10, and the right edge is moved up to 30.
    rect.x2 = std::max(rect.x1, Bounded(rect.x2));
    rect.y2 = std::max(rect.y1, Bounded(rect.y2));
    rect.x1 = Bounded(rect.x1);
    rect.y1 = Bounded(rect.y1);
    return rect;
}

CRGBA CGUITextControl::GetStateTextColor() const
{
    // The disabled colour needs both a disabled control and ShowsStateLook; otherwise the normal
    // one stays.
    return IsEnabled() || !ShowsStateLook() ? mTextColor.GetValue() : mTextColorDisabled.GetValue();
}

void CGUITextControl::RefreshLayout()
{
    // The four settings are handed over as one update. The colour comes from a virtual call, so a
    // derived control's own choice is used here.
    mText.BeginUpdate();
    mText.SetRect(GetTextRect());
    mText.SetAlignment(mAlignment.GetValue());
    mText.SetWrap(mWrap.GetValue());
    mText.SetColor(GetStateTextColor());
    mText.EndUpdate();
}

void CGUITextControl::Update()
{
    CGUIControl::Update();
    RefreshLayout();
}

void CGUITextControl::Draw()
{
    CGUIControl::Draw();
    // Controls that are not in the GUI's update list (inner parts of other controls) still draw current.
    RefreshLayout();
    if (!mText.GetFont())
        return;
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer)
        return;
    // The text rectangle is in local units, so the control's own matrix has to be set before
    // drawing.
    renderer->SetModelViewMatrix(GetWorldMatrix());
    mText.Draw();
}

void CGUITextControl::PreloadResources(bool iDeferred)
{
    CGUIControl::PreloadResources(iDeferred);
    // Loads only the font ResolveFont has already given to mText; with none set there is nothing
    // to load.
    if (const CSharedPtr<CFont>& font = mText.GetFont())
        font->Load(iDeferred);
}

void CGUITextControl::OnLocaleChanged()
{
    CGUIControl::OnLocaleChanged();
    // Looks the text ID up again in the new language; a literal text is just set again.
    RefreshShownText();
}

void CGUITextControl::OnLoaded()
{
    CGUIControl::OnLoaded();
    // Loading stores the properties without their setters: a stored text ID wins over a stored text.
    if (!mTextId.GetValue().empty())
        mTextProperty.StoreValue(std::u16string());
    // The font and the shown text are derived from the stored names here, before the layout that
    // uses them.
    ResolveFont();
    RefreshShownText();
    RefreshLayout();
}

} // namespace Engine
