#pragma once
// The texture side of a material, type "SMOOTHMATERIAL": two textures cross-faded by a factor, rendered
// into a power-of-two render texture before the material is drawn, which is then drawn whole.

#include <memory>

#include "render/MaterialImp.h"
#include "render/RenderOperation.h"

namespace Engine
{

class CRenderTarget;

class CSmoothMaterialImp : public CMaterialImp
{
public:
    static constexpr int32_t kTypeId = 1;

    explicit CSmoothMaterialImp(const std::string& iPrefix);
    ~CSmoothMaterialImp() override;

    const char* GetTypeName() const override { return "SMOOTHMATERIAL"; }
    CRectF MapTexRect(const CRectF& iRect) const override { return iRect; }
    CRenderTexture* GetRenderTexture() const override;
    bool HasAlpha() const override;
    // Renders the cross-fade into the render target.
    void Prepare() override;
    bool DrawsTextureAsIs() const override { return false; }
    void CopyFrom(CMaterialImp& iOther) override;
    void Reset() override;
    void ReadXml(const pugi::xml_node& iElement) override;
    void Load(bool iDeferred) override;
    void OnLocaleChanged() override;
    void OnPropertyChanged(CProperty& iProperty) override;
    void SetTexture(const CSharedPtr<CTexture>& iTexture) override;

    void OnResourceLoaded(CResource* iResource) override;
    // The base record, then the second texture looked up as well.
    bool Deserialize(CStream& iStream) override;

    void UpdateTextureAlt();
    void SetTextureAlt(const CSharedPtr<CTexture>& iTexture);
    CTexture* GetTextureAlt() const { return mTextureAlt.Get(); }
    CRenderTarget* GetTarget() const { return mTarget.get(); }
    const CRenderOperation& GetQuad() const { return mQuad; }

    CSimpleProperty<std::string> mTextureAltId;
    CSimpleProperty<float> mSmoothFactor;
    CSimpleProperty<bool> mAlphaBlend;

private:
    // Sizes the target after the main texture and rebuilds the quad, then tells the listeners.
    void Rebuild();

    CSharedPtr<CTexture> mTextureAlt;
    std::unique_ptr<CRenderTarget> mTarget;
    CRenderOperation mQuad;
};

} // namespace Engine
