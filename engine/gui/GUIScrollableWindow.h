#pragma once
// A window showing a part of a larger content window, with a horizontal and a vertical scroll bar to move
// over it. The content and the bars are the window's own, not its children: it lays them out, draws,
// hit-tests, reads and saves them, and hears the bars' mouse events. Objects attached to the window go
// into its content.

#include <memory>
#include <vector>

#include "gui/GUIWindow.h"
#include "scene/GameObjectEventListener.h"

namespace Engine
{

class CGUIScrollBar;

class CGUIScrollableWindow : public CGUIWindow, public IGameObjectEventListener
{
public:
    static constexpr int32_t kKind = 22;
    static constexpr uint32_t kClassBit = 0x800000;

    explicit CGUIScrollableWindow(const std::string& iName = std::string());
    ~CGUIScrollableWindow() override;

    const char* GetTypeName() const override { return "SCROLLABLEWINDOW"; }
    void UpdateWorldTransform() override;
    void UpdateBounds() override;
    void Draw() override;
    CGameObject* HitTest(const CVector2& iPoint) override;
    void CollectHits(const CVector2& iPoint, std::vector<CGameObject*>& ioHits) override;
    bool CollectsHitsOutsideBounds() const override { return true; }
    void CollectInnerObjects(std::vector<CGameObject*>& oInner) const override;
    // Goes into the content.
    bool AttachKeepingWorld(CGameObject* iChild) override;
    // The inner objects from "INTERNAL" ("hscroll", "vscroll", "content"), then the window itself.
    bool ReadXml(const pugi::xml_node& iElement) override;
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void OnLoaded() override;
    void CopyFrom(CGameObject& iOther) override;
    // The window's record, then the two bars' and the content's.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    // A bar that is dragged, stepped or released scrolls the content to its value.
    void OnGameObjectEvent(CGameObject* iObject, int iEvent) override;

    CGUIWindow& GetContent() { return *mContent; }
    const CGUIWindow& GetContent() const { return *mContent; }
    CGUIScrollBar& GetHScroll() { return *mHScroll; }
    CGUIScrollBar& GetVScroll() { return *mVScroll; }
    // The part of the window the content shows through: the window less the visible bars.
    const CVector2& GetViewSize() const { return mViewSize; }

    // Which bar is visible: false the horizontal one, true the vertical one. Showing or hiding a bar
    // changes the view.
    bool IsScrollShown(bool iVertical) const;
    void ShowScroll(bool iVertical, bool iShow);

    // Sizes the view and the bars to the window, then places the content.
    void RelayoutBars();
    // Moves the content so that the point scroll_position of it is at the window's top-left corner.
    void PlaceContent();

    CSimpleProperty<CVector2> mContentSize;
    CSimpleProperty<CVector2> mScrollPosition;
    CSimpleProperty<float> mScrollWidth;
    CSimpleProperty<float> mScrollBtnSize;

protected:
    // The window's local box: left, bottom, right, top.
    CRectF LocalBox() const;

private:
    void SetContentSize(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue);
    void SetScrollPosition(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue);
    void SetScrollWidth(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetScrollBtnSize(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetWindowSize(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue);
    void SetEnabled(CSimpleProperty<bool>& iProperty, const bool& iValue);
    void ApplyContentSize();
    bool IsInsideView(const CVector2& iPoint) const;

    std::unique_ptr<CGUIWindow> mContent;
    std::unique_ptr<CGUIScrollBar> mHScroll;
    std::unique_ptr<CGUIScrollBar> mVScroll;
    CVector2 mViewSize;
};

} // namespace Engine
