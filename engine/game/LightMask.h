#pragma once
// The darkness laid over the level: the whole design area in one colour, cleared where a light sprite is
// drawn into it, with an optional copy of an object (the lamp) drawn on top at the light's position.

#include <cstdint>
#include <memory>
#include <string>

#include "core/RGBA.h"
#include "core/Serializable.h"
#include "core/Vector2.h"
#include "render/RenderOperation.h"
#include "resources/SharedPtr.h"
#include "resources/Texture.h"

namespace Engine
{

class CGameObject;
class CRenderTarget;
class CSprite;

class CLightMask : public ISerializable
{
public:
    // The mask is drawn at this size and stretched over the design area.
    static constexpr int32_t kTargetSize = 512;

    CLightMask();
    ~CLightMask() override;
    CLightMask(const CLightMask&) = delete;
    CLightMask& operator=(const CLightMask&) = delete;

    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool iEnabled) { mEnabled = iEnabled; }
    const CRGBA& GetClearColor() const { return mClearColor; }
    void SetClearColor(const CRGBA& iColor) { mClearColor = iColor; }
    const CVector2& GetMaskPosition() const { return mMaskPosition; }
    // Moves the light and the carried object with it.
    void SetMaskPosition(const CVector2& iPosition);
    // The light texture's ID, empty when there is none.
    std::string GetMaskTexture() const;
    // An unknown ID leaves the light without a texture.
    void SetMaskTexture(const std::string& iId);
    // Takes the light's shape (angle, scale, size, texture) from a sprite of a location or the GUI.
    void SetMaskProperties(CSprite& iSprite);
    // A copy of the object is drawn above the mask at the light's position; null drops the copy.
    void SetCarriedObject(CGameObject* iObject);
    void ResetCarriedObject();
    CGameObject* GetCarriedObject() const { return mCarried.get(); }
    CSprite& GetMaskSprite() const { return *mMaskSprite; }

    // Moves the clear colour from where it is to iColor over iDuration seconds of real time from iNow.
    void AnimateClearColor(const CRGBA& iColor, float iDuration, float iNow);
    // Leaves the clear colour where the animation had taken it.
    void StopClearColorAnimation();
    bool IsAnimatingClearColor() const { return mAnimation.duration >= kMinDuration; }

    // Once per frame, at real time iNow (seconds): the light, the carried object, the colour animation.
    void Update(float iNow);
    // Over whatever was drawn so far; nothing while disabled.
    void Draw();

    // Enabled flag, light sprite, carried object, clear colour, position, texture ID, colour animation.
    bool Serialize(CStream& iStream) override;
    // False at the first field that cannot be read, or when the carried object's kind cannot be made.
    bool Deserialize(CStream& iStream) override;

private:
    static constexpr float kMinDuration = 0.0001f;

    struct CColorAnimation
    {
        float startTime = 0.0f;
        float duration = 0.0f;
        CRGBA fromColor;
        CRGBA toColor;
    };

    void GiveTextureToSprite();

    bool mEnabled = false;
    std::unique_ptr<CSprite> mMaskSprite;
    std::unique_ptr<CGameObject> mCarried;
    CRGBA mClearColor{0, 0, 0, 255};
    CVector2 mMaskPosition;
    CSharedPtr<CTexture> mMaskTexture;
    CColorAnimation mAnimation;
    // Made at the first draw: the mask may exist before the render device does.
    std::unique_ptr<CRenderTarget> mTarget;
    CRenderOperation mQuad;
};

} // namespace Engine
