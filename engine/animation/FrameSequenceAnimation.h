#pragma once
// Steps a sprite through a list of textures over its duration, optionally cross-fading neighbouring
// frames through the sprite's smooth material.

#include <string>
#include <vector>

#include "animation/SimpleAnimation.h"
#include "render/MaterialImpListener.h"
#include "resources/SharedPtr.h"
#include "resources/Texture.h"

namespace Engine
{

class CSmoothMaterialImp;

class CFrameSequenceAnimation : public CSimpleAnimation, public IMaterialImpListener
{
public:
    struct CFrame
    {
        std::string textureId;
        CSharedPtr<CTexture> texture;
    };

    CFrameSequenceAnimation(const std::string& iName, CGameObject* iTarget);
    ~CFrameSequenceAnimation() override;

    virtual const char* GetTypeName() const { return "FRAMESEQUENCE"; }

    // Switches the target sprite's material to the smooth kind, then shows the current frame.
    void Activate() override;
    bool ConflictsWith(CAnimation* iOther) override;
    // The shared properties, then one frame per child of "FRAMES" whose "texture" is a known texture.
    bool ReadXml(const pugi::xml_node& iElement) override;
    void PreloadResources(bool iDeferred) override;
    void OnOwnerDeserialized() override;
    void CopyFrom(CAnimation& iOther) override;
    void OnProgressChanged() override;
    void OnDurationChanged() override { OnProgressChanged(); }
    // The last frame, shown whole.
    void ApplyEnd() override;
    // The shared record, then the frames' texture IDs.
    bool Serialize(CStream& iStream) override;
    // The textures are looked up again by ID; unknown ones are dropped.
    bool Deserialize(CStream& iStream) override;

    void OnMaterialImpDestroyed(CMaterialImp* iImp) override;
    void OnMaterialImpChanged(CMaterialImp*) override {}

    // Appends a frame when the texture ID is known.
    bool AddFrame(const std::string& iTextureId);
    const std::vector<CFrame>& GetFrames() const { return mFrames; }
    CSmoothMaterialImp* GetMaterial() const { return mMaterial; }

    CSimpleProperty<bool> mSmooth;
    CSimpleProperty<float> mSmoothFactor;
    CSimpleProperty<bool> mAlphaBlend;

private:
    void SetSmoothFactorValue(CSimpleProperty<float>& iProperty, const float& iValue);
    // Takes the target sprite's material over as a smooth one.
    void BindMaterial();
    void SetMaterial(CSmoothMaterialImp* iMaterial);
    // Shows frame iFirst blended towards iSecond by iBlend.
    void Show(size_t iFirst, size_t iSecond, float iBlend);

    std::vector<CFrame> mFrames;
    CSmoothMaterialImp* mMaterial = nullptr;
};

} // namespace Engine
