/*
 * Turns clicks and drags on three privately owned buttons into a value within a range, and places
 * those buttons to match. Each setter corrects its number against the others and ends in Layout,
 * which derives the slider's width from the page and its offset from the value. Mouse events
 * arrive through OnGameObjectEvent, which changes the value first and then raises the same event
 * on the bar, so that its listener finds the new value. As the buttons are not children,
 * transforms, drawing, hit tests, loading and saving are passed on to them by hand.
 */
#include "gui/GUIScrollBar.h"
#include "core/XmlAttribute.h"

#include <algorithm>
#include <cstring>

#include "gui/GUIButton.h"
#include "scene/Camera.h"

namespace Engine
{

namespace
{

// Ranges and tracks shorter than this count as none: nothing is divided by them.
constexpr float kTiny = 0.0001f;

// Capture is on so that a drag can go on when the pointer leaves the narrow slider. The bar
// listens to the button and also owns it, so the listener pointer stays valid for the button's
// life.
std::unique_ptr<CGUIButton> MakeButton(CGUIScrollBar& iOwner)
{
    auto button = std::make_unique<CGUIButton>();
    button->mMouseCapture.StoreValue(true);
    button->SetEventListener(&iOwner);
    return button;
}

} // namespace

CGUIScrollBar::CGUIScrollBar(const std::string& iName)
    : CGUIControl(iName), mMin("min", 0.0f, 0.0f), mMax("max", 100.0f, 0.0f), mValue("value", 0.0f, 0.0f),
      mLargeChange("large_change", 10.0f, 0.0f), mSmallChange("small_change", 1.0f, 0.0f),
      mBtnSize("btn_size", 10.0f, 0.0f), mOnValueChanged("on_value_changed", "", ""),
      mBtnLeft(MakeButton(*this)), mBtnRight(MakeButton(*this)), mBtnSlider(MakeButton(*this))
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    mMin.SetSetter(this, &CGUIScrollBar::SetMin);
    mMax.SetSetter(this, &CGUIScrollBar::SetMax);
    mValue.SetSetter(this, &CGUIScrollBar::SetValue);
    mLargeChange.SetSetter(this, &CGUIScrollBar::SetLargeChange);
    mBtnSize.SetSetter(this, &CGUIScrollBar::SetBtnSize);
    for (CProperty* property : std::initializer_list<CProperty*>{&mMin, &mMax, &mValue, &mLargeChange,
                                                                 &mSmallChange, &mBtnSize, &mOnValueChanged})
        GetProperties().Add(property);
    Layout();
}

CGUIScrollBar::~CGUIScrollBar() = default;

// Restores the rules after a bound has changed: the page is no longer than the range and the value
// lies within it. If 0..100 shrinks to 0..5, a page of 10 and a value of 50 both become 5.
// StoreValue bypasses SetValue, so this correction does not run the on_value_changed text.
void CGUIScrollBar::FixUp()
{
    mLargeChange.StoreValue(std::min(mLargeChange.GetValue(), mMax.GetValue() - mMin.GetValue()));
    mValue.StoreValue(
        std::clamp(mValue.GetValue(), mMin.GetValue(), std::max(mMin.GetValue(), mMax.GetValue())));
    Layout();
}

void CGUIScrollBar::SetMin(CSimpleProperty<float>& iProperty, const float& iValue)
{
    iProperty.StoreValue(iValue);
    // The bound just set wins and drags the other one along, so the range can become empty but not
    // reversed here.
    if (iValue > mMax.GetValue())
        mMax.StoreValue(iValue);
    FixUp();
}

void CGUIScrollBar::SetMax(CSimpleProperty<float>& iProperty, const float& iValue)
{
    iProperty.StoreValue(iValue);
    if (iValue < mMin.GetValue())
        mMin.StoreValue(iValue);
    FixUp();
}

void CGUIScrollBar::SetValue(CSimpleProperty<float>& iProperty, const float& iValue)
{
    // Bounds read from a description may be the wrong way round: the value stays at the lower one.
    const float low = mMin.GetValue(), high = std::max(mMin.GetValue(), mMax.GetValue());
    // Written as a comparison rather than std::clamp so that a NaN, which fails it, ends at the
    // lower bound.
    iProperty.StoreValue(iValue >= low ? std::min(iValue, high) : low);
    Layout();
    // Runs after the value is stored and the slider placed, so the handler sees the finished
    // state.
    if (AreLuaHandlersEnabled() && !mOnValueChanged.GetValue().empty())
        CallHandler(mOnValueChanged.GetValue());
}

// A page below 1 becomes 1, a longer one is cut to the range: 250 in 0..100 is stored as 100.
void CGUIScrollBar::SetLargeChange(CSimpleProperty<float>& iProperty, const float& iValue)
{
    iProperty.StoreValue(iValue < 1.0f ? 1.0f : std::min(iValue, mMax.GetValue() - mMin.GetValue()));
    mValue.StoreValue(
        std::clamp(mValue.GetValue(), mMin.GetValue(), std::max(mMin.GetValue(), mMax.GetValue())));
    Layout();
}

// Leaves 5 units of track between the step buttons: on a bar 100 wide, a request for 60 is cut to
// 47.5.
void CGUIScrollBar::SetBtnSize(CSimpleProperty<float>& iProperty, const float& iValue)
{
    iProperty.StoreValue(std::min(iValue, (GetSize().x - 5.0f) / 2.0f));
    Layout();
}

float CGUIScrollBar::GetTrack() const
{
    return GetSize().x - 2.0f * mBtnSize.GetValue();
}

// The slider takes the share of the track that the page takes of the range: a track of 80 with a
// page of 10 in 0..100 gives 8. Without a range there is nothing to scroll and it fills the track.
float CGUIScrollBar::GetSliderWidth() const
{
    const float track = GetTrack(), range = mMax.GetValue() - mMin.GetValue();
    const float width = range > kTiny ? track * mLargeChange.GetValue() / range : track;
    // A bar narrower than its two buttons has no slider.
    return std::max(std::min(width, track), 0.0f);
}

// A box spans from -size/2 - pivot to size/2 - pivot, so these pivots put the left button's left
// edge and the right button's right edge on their positions. On a bar 100 wide with no pivot and
// buttons of 10, they cover -50..-40 and 40..50.
void CGUIScrollBar::LayoutButtons()
{
    const CVector2& size = GetSize();
    const CVector2& pivot = GetPivot();
    const float left = -size.x / 2.0f - pivot.x, right = size.x / 2.0f - pivot.x;
    const float bottom = -size.y / 2.0f - pivot.y, button = mBtnSize.GetValue();
    mBtnLeft->mPivot.SetValue({-button / 2.0f, -size.y / 2.0f});
    mBtnLeft->mSize.SetValue({button, size.y});
    mBtnLeft->mPosition.SetValue({left, bottom});
    mBtnRight->mPivot.SetValue({button / 2.0f, -size.y / 2.0f});
    mBtnRight->mSize.SetValue({button, size.y});
    mBtnRight->mPosition.SetValue({right, bottom});
}

void CGUIScrollBar::Layout()
{
    LayoutButtons();
    const CVector2& size = GetSize();
    const CVector2& pivot = GetPivot();
    const float left = -size.x / 2.0f - pivot.x, bottom = -size.y / 2.0f - pivot.y;
    const float track = GetTrack(), range = mMax.GetValue() - mMin.GetValue();
    const float width = GetSliderWidth();
    // With a range of 0..100, a page of 10 and a track of 80, value 90 gives an offset of 72; the
    // slider, 8 wide, then ends exactly where the track does.
    const float offset = range > kTiny ? (mValue.GetValue() - mMin.GetValue()) * track / range : 0.0f;
    mBtnSlider->mPivot.SetValue({-width / 2.0f, -size.y / 2.0f});
    mBtnSlider->mSize.SetValue({width, size.y});
    mBtnSlider->mPosition.SetValue({left + mBtnSize.GetValue() + offset, bottom});
}

void CGUIScrollBar::UpdateWorldTransform()
{
    CGUIControl::UpdateWorldTransform();
    for (CGUIButton* button : {mBtnLeft.get(), mBtnRight.get(), mBtnSlider.get()})
        button->SetParentWorldMatrix(GetWorldMatrix());
}

void CGUIScrollBar::UpdateBounds()
{
    CGUIControl::UpdateBounds();
    // Bounds may be updated before the buttons exist. The slider is the last of the three to be
    // built, so testing it covers them all.
    if (mBtnSlider)
        Layout();
}

void CGUIScrollBar::Draw()
{
    CGUIControl::Draw();
    // The step buttons are drawn after the slider and cover it where they overlap.
    for (CGUIButton* button : {mBtnSlider.get(), mBtnLeft.get(), mBtnRight.get()})
        button->Render();
}

CGameObject* CGUIScrollBar::HitTest(const CVector2& iPoint)
{
    if (!IsVisible())
        return nullptr;
    // Buttons are asked before the bar, which would otherwise take the points lying on them. An
    // invisible bar hides its buttons as well.
    for (CGUIButton* button : {mBtnSlider.get(), mBtnRight.get(), mBtnLeft.get()})
        if (CGameObject* hit = button->HitTest(iPoint))
            return hit;
    return CGUIControl::HitTest(iPoint);
}

void CGUIScrollBar::CollectHits(const CVector2& iPoint, std::vector<CGameObject*>& ioHits)
{
    if (!IsVisible())
        return;
    CGUIControl::CollectHits(iPoint, ioHits);
    for (CGUIButton* button : {mBtnLeft.get(), mBtnRight.get(), mBtnSlider.get()})
        button->CollectHits(iPoint, ioHits);
}

void CGUIScrollBar::CollectInnerObjects(std::vector<CGameObject*>& oInner) const
{
    oInner.insert(oInner.end(), {mBtnLeft.get(), mBtnRight.get(), mBtnSlider.get()});
}

// Measuring in the bar's own space lets a turned bar be dragged along its length, as the vertical
// bar of a scrollable window is. A matrix without an inverse gives a default point.
CVector2 CGUIScrollBar::LocalMouse() const
{
    CMatrix3 inverse = GetWorldMatrix();
    if (!inverse.Invert())
        return CVector2();
    return inverse.Transform(CCamera::MouseInWorld());
}

void CGUIScrollBar::OnGameObjectEvent(CGameObject* iObject, int iEvent)
{
    // The last page starts at max less the page length: 90 for a page of 10 in 0..100. Steps
    // forwards and drags stop there, while a direct SetValue may go up to max.
    const float value = mValue.GetValue(), page = mMax.GetValue() - mLargeChange.GetValue();
    if (iObject == mBtnLeft.get() && iEvent == EventClick)
        mValue.SetValue(value - mSmallChange.GetValue());
    else if (iObject == mBtnRight.get() && iEvent == EventClick)
        // A value already past the last page is never moved back by a step forwards.
        mValue.SetValue(std::max(value, std::min(value + mSmallChange.GetValue(), page)));
    else if (iObject == mBtnSlider.get())
    {
        if (iEvent == EventMouseDown)
        {
            mDragging = true;
            mDragStart = LocalMouse();
            mDragStartValue = value;
        }
        else if (iEvent == EventMouseUp)
            mDragging = false;
        else if (iEvent == EventMouseMove && mDragging)
        {
            // A bar too short for a track has nothing to drag along.
            const float track = GetTrack();
            if (track > kTiny)
            {
                // The distance is taken from where the drag began, not from the last move, so
                // rounding does not add up. On a track of 80 with a range of 100, moving 8 units
                // adds 10. SetValue catches results below the minimum.
                const float moved = LocalMouse().x - mDragStart.x;
                mValue.SetValue(
                    std::min(mDragStartValue + moved * (mMax.GetValue() - mMin.GetValue()) / track, page));
            }
        }
    }
    // This comes after the value change on purpose: the scrollable window reads the bar's value
    // when it hears the bar's event.
    switch (iEvent)
    {
    case EventClick:
        OnClick(2);
        break;
    case EventMouseDown:
        OnMouseDown(2);
        break;
    case EventMouseUp:
        OnMouseUp(2);
        break;
    case EventMouseMove:
        OnMouseMove();
        break;
    default:
        break;
    }
}

bool CGUIScrollBar::ReadXml(const pugi::xml_node& iElement)
{
    // Without an "INTERNAL" element the loop does nothing, and children with other names are
    // skipped. A button that cannot be read ends the whole read before the bar's own attributes
    // are reached.
    for (pugi::xml_node child : FindChild(iElement, "INTERNAL").children())
    {
        const char* name = FindAttribute(child, "name").value();
        CGUIButton* button = std::strcmp(name, "btnleft") == 0     ? mBtnLeft.get()
                             : std::strcmp(name, "btnright") == 0  ? mBtnRight.get()
                             : std::strcmp(name, "btnslider") == 0 ? mBtnSlider.get()
                                                                   : nullptr;
        if (button && !button->ReadXml(child))
            return false;
    }
    // The buttons' names are the bar's business, not the description's.
    for (CGUIButton* button : {mBtnLeft.get(), mBtnRight.get(), mBtnSlider.get()})
    {
        button->mName.StoreValue(std::string());
        button->mMouseCapture.StoreValue(true);
    }
    return CGUIControl::ReadXml(iElement);
}

void CGUIScrollBar::PreloadResources(bool iDeferred)
{
    CGUIControl::PreloadResources(iDeferred);
    for (CGUIButton* button : {mBtnLeft.get(), mBtnRight.get(), mBtnSlider.get()})
        button->PreloadResources(iDeferred);
}

void CGUIScrollBar::OnLocaleChanged()
{
    CGUIControl::OnLocaleChanged();
    for (CGUIButton* button : {mBtnLeft.get(), mBtnRight.get(), mBtnSlider.get()})
        button->OnLocaleChanged();
}

void CGUIScrollBar::OnLoaded()
{
    CGUIControl::OnLoaded();
    // A description may give a value or page outside the range: they are held to it as the setters do.
    FixUp();
    // The buttons take their enabled state and parent matrix from the bar here, as no parent-child
    // link supplies them.
    for (CGUIButton* button : {mBtnLeft.get(), mBtnRight.get(), mBtnSlider.get()})
    {
        button->mEnabled.SetValue(IsEnabled());
        button->SetParentWorldMatrix(GetWorldMatrix());
    }
}

void CGUIScrollBar::CopyFrom(CGameObject& iOther)
{
    CGUIControl::CopyFrom(iOther);
    auto* other = dynamic_cast<CGUIScrollBar*>(&iOther);
    if (!other || other == this)
        return;
    mBtnLeft->CopyFrom(*other->mBtnLeft);
    mBtnRight->CopyFrom(*other->mBtnRight);
    mBtnSlider->CopyFrom(*other->mBtnSlider);
    // The copied buttons carry places computed for the other bar, so they are laid out again and
    // given this bar's matrix.
    Layout();
    UpdateWorldTransform();
}

bool CGUIScrollBar::Serialize(CStream& iStream)
{
    return CGUIControl::Serialize(iStream) && SerializeObject(*mBtnLeft, iStream) &&
           SerializeObject(*mBtnRight, iStream) && SerializeObject(*mBtnSlider, iStream);
}

bool CGUIScrollBar::Deserialize(CStream& iStream)
{
    // Must read in the order Serialize writes; the chain stops at the first record that fails.
    return CGUIControl::Deserialize(iStream) && DeserializeObject(*mBtnLeft, iStream) &&
           DeserializeObject(*mBtnRight, iStream) && DeserializeObject(*mBtnSlider, iStream);
}

} // namespace Engine
