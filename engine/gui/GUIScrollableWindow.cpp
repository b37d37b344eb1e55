/*
 * Keeps the window's size, the view left beside the bars, the bars' ranges and the content's place
 * in step. Changes of size, bar thickness or bar visibility end in RelayoutBars, which works out
 * mViewSize, sets up both bars and calls PlaceContent. Scrolling runs two ways: setting
 * scroll_position pushes values into the bars, while a bar's mouse event pulls them back into
 * scroll_position, and both paths then move the content. Since the content and the bars are not
 * children, matrices, drawing, hits, locale changes and saving are forwarded by hand. OnLoaded
 * derives the inner state again from the loaded properties.
 */
#include "gui/GUIScrollableWindow.h"
#include "core/XmlAttribute.h"

#include <algorithm>
#include <cstring>
#include <numbers>

#include "gui/GUIScrollBar.h"
#include "render/Renderer.h"
#include "scene/DestroyQueue.h"

namespace Engine
{

namespace
{

constexpr float kMinScrollWidth = 10.0f;
constexpr float kMinBtnSize = 10.0f;
// Half of this is kMinScrollWidth (20 / 2 = 10), so once SetWindowSize has run, the upper limit in
// SetScrollWidth cannot fall below the lower one.
constexpr float kMinWindowSide = 20.0f;

std::unique_ptr<CGUIScrollBar> MakeBar(CGUIScrollableWindow& iOwner)
{
    auto bar = std::make_unique<CGUIScrollBar>();
    bar->SetEventListener(&iOwner);
    return bar;
}

} // namespace

CGUIScrollableWindow::CGUIScrollableWindow(const std::string& iName)
    : CGUIWindow(iName), mContentSize("content_size", CVector2(0.0f, 0.0f), CVector2(0.0f, 0.0f)),
      mScrollPosition("scroll_position", CVector2(0.0f, 0.0f), CVector2(0.0f, 0.0f)),
      mScrollWidth("scroll_width", 10.0f, 0.0f), mScrollBtnSize("scroll_btn_size", 10.0f, 0.0f),
      mContent(std::make_unique<CGUIWindow>()), mHScroll(MakeBar(*this)), mVScroll(MakeBar(*this))
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    mContentSize.SetSetter(this, &CGUIScrollableWindow::SetContentSize);
    mScrollPosition.SetSetter(this, &CGUIScrollableWindow::SetScrollPosition);
    mScrollWidth.SetSetter(this, &CGUIScrollableWindow::SetScrollWidth);
    mScrollBtnSize.SetSetter(this, &CGUIScrollableWindow::SetScrollBtnSize);
    mSize.SetSetter(this, &CGUIScrollableWindow::SetWindowSize);
    mEnabled.SetSetter(this, &CGUIScrollableWindow::SetEnabled);
    for (CProperty* property :
         std::initializer_list<CProperty*>{&mContentSize, &mScrollPosition, &mScrollWidth, &mScrollBtnSize})
        GetProperties().Add(property);
    // Needs the content and both bars, which the initialiser list has made by now; it also gives
    // mViewSize its first value.
    ApplyContentSize();
}

// Defined here, where CGUIScrollBar is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
CGUIScrollableWindow::~CGUIScrollableWindow() = default;

// The box is centred on minus the pivot. Size 100 x 40 with pivot (-50, 20) gives 0, -40, 100, 0,
// which puts the local origin at the top-left corner.
CRectF CGUIScrollableWindow::LocalBox() const
{
    const CVector2& size = GetSize();
    const CVector2& pivot = GetPivot();
    return CRectF(-size.x / 2.0f - pivot.x, -size.y / 2.0f - pivot.y, size.x / 2.0f - pivot.x,
                  size.y / 2.0f - pivot.y);
}

void CGUIScrollableWindow::SetContentSize(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue)
{
    iProperty.StoreValue(iValue);
    ApplyContentSize();
}

void CGUIScrollableWindow::ApplyContentSize()
{
    const CVector2& size = mContentSize.GetValue();
    // This pivot puts the content's origin at its top-left corner, which PlaceContent counts on
    // when it sets the position.
    mContent->mPivot.SetValue({-size.x / 2.0f, size.y / 2.0f});
    mContent->mSize.SetValue(size);
    // Each bar's range ends at the content's full extent; RelayoutBars then makes the page as long
    // as the view.
    mHScroll->mMax.SetValue(size.x);
    mVScroll->mMax.SetValue(size.y);
    RelayoutBars();
}

void CGUIScrollableWindow::SetScrollPosition(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue)
{
    iProperty.StoreValue(iValue);
    mHScroll->mValue.SetValue(iValue.x);
    mVScroll->mValue.SetValue(iValue.y);
    PlaceContent();
}

void CGUIScrollableWindow::SetScrollWidth(CSimpleProperty<float>& iProperty, const float& iValue)
{
    const CVector2& size = GetSize();
    // Kept between 10 and half the shorter side. In a 200 x 60 window a request for 50 is stored
    // as 30, and one for 5 as 10.
    iProperty.StoreValue(iValue < kMinScrollWidth ? kMinScrollWidth
                                                  : std::min(iValue, std::min(size.x, size.y) / 2.0f));
    RelayoutBars();
}

void CGUIScrollableWindow::SetScrollBtnSize(CSimpleProperty<float>& iProperty, const float& iValue)
{
    // The vertical bar decides unless the horizontal one is no longer than the bars are thick.
    const bool horizontal = mHScroll->GetSize().x <= mVScroll->GetSize().y;
    CGUIScrollBar& first = horizontal ? *mHScroll : *mVScroll;
    CGUIScrollBar& second = horizontal ? *mVScroll : *mHScroll;
    first.mBtnSize.SetValue(std::max(iValue, kMinBtnSize));
    // Read back rather than taken from iValue, so the property and the second bar get what the
    // first bar's own setter left there.
    iProperty.StoreValue(first.mBtnSize.GetValue());
    second.mBtnSize.SetValue(iProperty.GetValue());
}

void CGUIScrollableWindow::SetWindowSize(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue)
{
    iProperty.StoreValue({std::max(iValue.x, kMinWindowSide), std::max(iValue.y, kMinWindowSide)});
    // Goes through the scroll_width setter to fit the thickness to the new size and lay out the
    // bars. The fitted value replaces the old one: a thickness of 30 becomes 20 when the shorter
    // side shrinks to 40, and stays 20 if the window grows again.
    mScrollWidth.SetValue(mScrollWidth.GetValue());
}

void CGUIScrollableWindow::SetEnabled(CSimpleProperty<bool>& iProperty, const bool& iValue)
{
    iProperty.StoreValue(iValue);
    // The bars have enabled flags of their own, so the window's is passed on.
    mHScroll->mEnabled.SetValue(iValue);
    mVScroll->mEnabled.SetValue(iValue);
}

bool CGUIScrollableWindow::IsScrollShown(bool iVertical) const
{
    return (iVertical ? mVScroll : mHScroll)->IsVisible();
}

void CGUIScrollableWindow::ShowScroll(bool iVertical, bool iShow)
{
    (iVertical ? mVScroll : mHScroll)->mVisible.SetValue(iShow);
    // The flag must be set first, because the layout reads it to decide how much room the view
    // gets.
    RelayoutBars();
}

// A 200 x 100 window with bars 10 thick has a 190 x 90 view; with the vertical bar hidden the view
// is 200 x 90. Hidden bars are laid out too, but take no room.
void CGUIScrollableWindow::RelayoutBars()
{
    const CRectF box = LocalBox();
    const float width = mScrollWidth.GetValue();
    mViewSize = GetSize();
    if (mHScroll->IsVisible())
        mViewSize.y -= width;
    if (mVScroll->IsVisible())
        mViewSize.x -= width;
    mHScroll->mLargeChange.SetValue(mViewSize.x);
    // Puts the bar's origin at its bottom-left corner, so its position is simply the window's
    // bottom-left corner.
    mHScroll->mPivot.SetValue({-mViewSize.x / 2.0f, -width / 2.0f});
    mHScroll->mSize.SetValue({mViewSize.x, width});
    mHScroll->mPosition.SetValue({box.x1, box.y1});
    mVScroll->mLargeChange.SetValue(mViewSize.y);
    mVScroll->mPivot.SetValue({-mViewSize.y / 2.0f, -width / 2.0f});
    mVScroll->mSize.SetValue({mViewSize.y, width});
    // Turned to run downwards.
    mVScroll->mAngle.SetValue(-std::numbers::pi_v<float> / 2.0f);
    // After the quarter turn the bar's length runs down from its origin and its thickness runs
    // right, so the origin belongs at the top-left corner of the strip on the right.
    mVScroll->mPosition.SetValue({box.x2 - width, box.y2});
    PlaceContent();
}

void CGUIScrollableWindow::PlaceContent()
{
    const CRectF box = LocalBox();
    const CVector2& scroll = mScrollPosition.GetValue();
    // With the box's top-left corner at (-100, 50) and a scroll of (30, 40), the content's origin
    // goes to (-130, 90). Scrolling down raises the content because y points up.
    mContent->mPosition.SetValue({box.x1 - scroll.x, box.y2 + scroll.y});
}

void CGUIScrollableWindow::UpdateWorldTransform()
{
    CGUIWindow::UpdateWorldTransform();
    for (CGameObject* inner :
         std::initializer_list<CGameObject*>{mContent.get(), mHScroll.get(), mVScroll.get()})
        if (inner)
            inner->SetParentWorldMatrix(GetWorldMatrix());
}

void CGUIScrollableWindow::UpdateBounds()
{
    CGUIWindow::UpdateBounds();
    // mVScroll is the last of the three inner objects to be made, so if it exists the others do
    // too.
    if (mVScroll)
        RelayoutBars();
}

bool CGUIScrollableWindow::IsInsideView(const CVector2& iPoint) const
{
    if (!ContainsPointInBox(iPoint))
        return false;
    CVector2 local;
    if (!WorldToLocal(iPoint, local))
        return false;
    const CRectF box = LocalBox();
    // Only the right and bottom limits are tested: the view shares its left and top edges with the
    // window, whose box was checked above. With a 100 x 100 window centred on the origin and both
    // bars 10 thick, x may reach 40 and y may go down to -40.
    return local.x <= box.x1 + mViewSize.x && local.y >= box.y2 - mViewSize.y;
}

void CGUIScrollableWindow::Draw()
{
    CGUIWindow::Draw();
    // The content shows through the view only: what lies under the bars or beyond is not drawn.
    CRenderer* renderer = CRenderer::Instance();
    if (renderer)
    {
        const CRectF box = LocalBox();
        // The quad offset is added as in CGUIWindow::Render, so the view's clip lines up with the
        // window's own.
        const float x0 = box.x1 + GetQuadOffset().x, y1 = box.y2 + GetQuadOffset().y;
        const CVector2 view[4] = {
            {x0, y1 - mViewSize.y}, {x0 + mViewSize.x, y1 - mViewSize.y}, {x0 + mViewSize.x, y1}, {x0, y1}};
        renderer->SetModelViewMatrix(GetWorldMatrix());
        renderer->PushClip(view);
    }
    mContent->Render();
    if (renderer)
    {
        // Rendering the content has set another matrix; the clip must come off with the one it was
        // put on with.
        renderer->SetModelViewMatrix(GetWorldMatrix());
        renderer->PopClip();
    }
    mHScroll->Render();
    mVScroll->Render();
}

// Asks in the reverse of the drawing order, so what is drawn on top is hit first: bars, content,
// then the window itself.
CGameObject* CGUIScrollableWindow::HitTest(const CVector2& iPoint)
{
    if (!IsVisible())
        return nullptr;
    for (CGUIScrollBar* bar : {mHScroll.get(), mVScroll.get()})
        if (CGameObject* hit = bar->HitTest(iPoint))
            return hit;
    // The content is reached only where it is shown.
    if (IsInsideView(iPoint))
        if (CGameObject* hit = mContent->HitTest(iPoint))
            return hit;
    return CGUIWindow::HitTest(iPoint);
}

// Adds hits in drawing order, from the window at the bottom to the bars on top.
void CGUIScrollableWindow::CollectHits(const CVector2& iPoint, std::vector<CGameObject*>& ioHits)
{
    if (!IsVisible())
        return;
    CGUIWindow::CollectHits(iPoint, ioHits);
    if (IsInsideView(iPoint))
        mContent->CollectHits(iPoint, ioHits);
    mHScroll->CollectHits(iPoint, ioHits);
    mVScroll->CollectHits(iPoint, ioHits);
}

void CGUIScrollableWindow::CollectInnerObjects(std::vector<CGameObject*>& oInner) const
{
    oInner.insert(oInner.end(), {mContent.get(), mHScroll.get(), mVScroll.get()});
}

bool CGUIScrollableWindow::AttachKeepingWorld(CGameObject* iChild)
{
    return mContent->AttachKeepingWorld(iChild);
}

void CGUIScrollableWindow::OnGameObjectEvent(CGameObject* iObject, int iEvent)
{
    // Other objects and other events are ignored; only these three events of a bar are taken as
    // scrolling.
    if (iObject != mHScroll.get() && iObject != mVScroll.get())
        return;
    if (iEvent != EventMouseMove && iEvent != EventMouseUp && iEvent != EventClick)
        return;
    // The bars already hold the new values: they are taken as they are, without setting them again.
    mScrollPosition.StoreValue({mHScroll->mValue.GetValue(), mVScroll->mValue.GetValue()});
    PlaceContent();
}

bool CGUIScrollableWindow::ReadXml(const pugi::xml_node& iElement)
{
    // A copy of the list, so the loop holds even if destroying a child changes the content's own
    // list. The old children go first, so reading a second description does not add to them.
    std::vector<CGameObject*> children = mContent->GetChildren().GetObjects();
    for (CGameObject* child : children)
        CDestroyQueue::Destroy(child);
    for (pugi::xml_node child : FindChild(iElement, "INTERNAL").children())
    {
        const char* name = FindAttribute(child, "name").value();
        CGameObject* inner = std::strcmp(name, "hscroll") == 0   ? static_cast<CGameObject*>(mHScroll.get())
                             : std::strcmp(name, "vscroll") == 0 ? static_cast<CGameObject*>(mVScroll.get())
                             : std::strcmp(name, "content") == 0 ? static_cast<CGameObject*>(mContent.get())
                                                                 : nullptr;
        // Elements with an unknown name are skipped, while a failed inner read ends the whole read
        // before the window's own part.
        if (inner && !inner->ReadXml(child))
            return false;
    }
    // The inner objects' names are the window's business, not the description's.
    for (CGameObject* inner :
         std::initializer_list<CGameObject*>{mContent.get(), mHScroll.get(), mVScroll.get()})
        inner->mName.StoreValue(std::string());
    return CGUIWindow::ReadXml(iElement);
}

void CGUIScrollableWindow::PreloadResources(bool iDeferred)
{
    CGUIWindow::PreloadResources(iDeferred);
    for (CGameObject* inner :
         std::initializer_list<CGameObject*>{mContent.get(), mHScroll.get(), mVScroll.get()})
        inner->PreloadResources(iDeferred);
}

void CGUIScrollableWindow::OnLocaleChanged()
{
    CGUIWindow::OnLocaleChanged();
    for (CGameObject* inner :
         std::initializer_list<CGameObject*>{mContent.get(), mHScroll.get(), mVScroll.get()})
        inner->OnLocaleChanged();
}

void CGUIScrollableWindow::OnLoaded()
{
    CGUIWindow::OnLoaded();
    const CVector2& size = mContentSize.GetValue();
    mContent->mPivot.SetValue({-size.x / 2.0f, size.y / 2.0f});
    mContent->mSize.SetValue(size);
    const CVector2& scroll = mScrollPosition.GetValue();
    mHScroll->mMax.SetValue(size.x);
    // Stored without the bar's setter, so the loaded scroll position reaches the bar unchanged,
    // after its range has been set.
    mHScroll->mValue.StoreValue(scroll.x);
    mVScroll->mMax.SetValue(size.y);
    mVScroll->mValue.StoreValue(scroll.y);
    mScrollBtnSize.SetValue(mScrollBtnSize.GetValue());
    RelayoutBars();
    for (CGameObject* inner :
         std::initializer_list<CGameObject*>{mContent.get(), mHScroll.get(), mVScroll.get()})
        inner->SetParentWorldMatrix(GetWorldMatrix());
}

void CGUIScrollableWindow::CopyFrom(CGameObject& iOther)
{
    CGUIWindow::CopyFrom(iOther);
    auto* other = dynamic_cast<CGUIScrollableWindow*>(&iOther);
    // A source of another class, or the window itself, gets no further than the base copy.
    if (!other || other == this)
        return;
    mHScroll->CopyFrom(*other->mHScroll);
    mVScroll->CopyFrom(*other->mVScroll);
    mContent->CopyFrom(*other->mContent);
    mContent->OnLoaded();
}

bool CGUIScrollableWindow::Serialize(CStream& iStream)
{
    return CGUIWindow::Serialize(iStream) && SerializeObject(*mHScroll, iStream) &&
           SerializeObject(*mVScroll, iStream) && SerializeObject(*mContent, iStream);
}

bool CGUIScrollableWindow::Deserialize(CStream& iStream)
{
    // The order must match Serialize. Reading stops at the first failure, and whatever was read
    // before it stays in place.
    return CGUIWindow::Deserialize(iStream) && DeserializeObject(*mHScroll, iStream) &&
           DeserializeObject(*mVScroll, iStream) && DeserializeObject(*mContent, iStream);
}

} // namespace Engine
