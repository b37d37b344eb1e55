#pragma once
// A horizontal scroll bar: a track with a step button at each end and a slider that shows a page of
// large_change within min..max and can be dragged. The three buttons are the bar's own, not its
// children: it lays them out, draws, hit-tests, reads and saves them, and hears their mouse events.

#include <memory>
#include <vector>

#include "gui/GUIControl.h"
#include "scene/GameObjectEventListener.h"

namespace Engine
{

class CGUIButton;

class CGUIScrollBar : public CGUIControl, public IGameObjectEventListener
{
public:
    static constexpr int32_t kKind = 19;
    static constexpr uint32_t kClassBit = 0x100000;

    explicit CGUIScrollBar(const std::string& iName = std::string());
    ~CGUIScrollBar() override;

    const char* GetTypeName() const override { return "SCROLLBAR"; }
    void UpdateWorldTransform() override;
    void UpdateBounds() override;
    void Draw() override;
    CGameObject* HitTest(const CVector2& iPoint) override;
    void CollectHits(const CVector2& iPoint, std::vector<CGameObject*>& ioHits) override;
    bool CollectsHitsOutsideBounds() const override { return true; }
    void CollectInnerObjects(std::vector<CGameObject*>& oInner) const override;
    // The buttons from "INTERNAL" ("btnleft", "btnright", "btnslider"), then the bar itself.
    bool ReadXml(const pugi::xml_node& iElement) override;
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void OnLoaded() override;
    void CopyFrom(CGameObject& iOther) override;
    // The bar's record, then the three buttons'.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    // Clicks on the step buttons and drags of the slider move the value; every event of a button is
    // then the bar's own.
    void OnGameObjectEvent(CGameObject* iObject, int iEvent) override;

    CGUIButton& GetLeftButton() { return *mBtnLeft; }
    CGUIButton& GetRightButton() { return *mBtnRight; }
    CGUIButton& GetSlider() { return *mBtnSlider; }
    // The width the slider may move in: the bar less its two buttons.
    float GetTrack() const;
    float GetSliderWidth() const;

    CSimpleProperty<float> mMin;
    CSimpleProperty<float> mMax;
    CSimpleProperty<float> mValue;
    CSimpleProperty<float> mLargeChange;
    CSimpleProperty<float> mSmallChange;
    CSimpleProperty<float> mBtnSize;
    CSimpleProperty<std::string> mOnValueChanged;

private:
    void SetMin(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetMax(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetValue(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetLargeChange(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetBtnSize(CSimpleProperty<float>& iProperty, const float& iValue);
    void FixUp();
    void Layout();
    void LayoutButtons();
    // The mouse in the bar's own space.
    CVector2 LocalMouse() const;

    std::unique_ptr<CGUIButton> mBtnLeft;
    std::unique_ptr<CGUIButton> mBtnRight;
    std::unique_ptr<CGUIButton> mBtnSlider;
    bool mDragging = false;
    CVector2 mDragStart;
    float mDragStartValue = 0.0f;
};

} // namespace Engine
