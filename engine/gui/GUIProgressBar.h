#pragma once
// A bar that shows how far something has come: its own sprite as the background, and over it a fill
// drawn from a second material ("progressmat_" attributes) that covers the part from min to progress.

#include "gui/GUIControl.h"
#include "render/RenderOperation.h"

namespace Engine
{

class CGUIProgressBar : public CGUIControl
{
public:
    static constexpr int32_t kKind = 20;
    static constexpr uint32_t kClassBit = 0x400000;

    explicit CGUIProgressBar(const std::string& iName = std::string());
    ~CGUIProgressBar() override;

    const char* GetTypeName() const override { return "PROGRESSBAR"; }
    // The progress material's properties first, then the sprite's.
    CProperty* FindProperty(const std::string& iName) override;
    void UpdateWorldTransform() override;
    void UpdateBounds() override;
    void Draw() override;
    bool ReadXml(const pugi::xml_node& iElement) override;
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void CopyFrom(CGameObject& iOther) override;
    void OnMaterialChanged(CMaterial* iMaterial) override;
    // The sprite's record, then the progress material's.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    // The filled share of the bar, 0..1.
    float GetFraction() const;
    CMaterial& GetProgressMaterial() { return mProgressMaterial; }

    CSimpleProperty<float> mMin;
    CSimpleProperty<float> mMax;
    CSimpleProperty<float> mProgress;
    CSimpleProperty<bool> mVertical;
    CSimpleProperty<bool> mStretch;

private:
    void SetMin(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetMax(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetProgress(CSimpleProperty<float>& iProperty, const float& iValue);
    void OnFillChanged(CProperty&) { mFillStale = true; }
    void RebuildFill();

    CMaterial mProgressMaterial;
    CRenderOperation mFill;
    bool mFillStale = true;
};

} // namespace Engine
