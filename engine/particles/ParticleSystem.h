#pragma once
// A scene object that plays a private copy of one emitter of a particle effect resource where the object
// is, advanced every frame by its update strategy (plain, or with random pauses between runs), its
// particles drawn as textured quads through the renderer's batch.

#include <memory>
#include <string>

#include "core/RGBA.h"
#include "core/SimpleProperty.h"
#include "particles/ParticleSystemUpdateStrategyListener.h"
#include "render/RenderOperation.h"
#include "resources/ResourceListener.h"
#include "resources/SharedPtr.h"
#include "scene/GameObject.h"
#include "scene/GameObjectListener.h"

namespace Engine
{

class CDefaultParticleSystemUpdateStrategy;
class CDelayParticleSystemUpdateStrategy;
class CMagicEmitter;
class CMagicParticleSystem;
class CParticleSystemUpdateStrategy;

class CParticleSystem : public CGameObject,
                        public IGameObjectListener,
                        public IResourceListener,
                        public IParticleSystemUpdateStrategyListener
{
public:
    static constexpr int32_t kKind = 10;
    static constexpr uint32_t kClassBit = 0x800;

    explicit CParticleSystem(const std::string& iName = std::string());
    ~CParticleSystem() override;

    const char* GetTypeName() const override { return "PARTICLE_SYSTEM"; }
    void Update() override;
    void Draw() override;
    bool ReadXml(const pugi::xml_node& iElement) override;
    void OnTreeLoaded() override;
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void CopyFrom(CGameObject& iOther) override;
    // Only its box, when box_boundary is set, is ever hit.
    bool IsPointInside(const CVector2&) override { return false; }

    // The object's record, then whether it plays.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;
    void OnDeserialized() override;

    // The script's start, stop and interrupt.
    void Start();
    void Stop();
    void SetInterrupt(bool iInterrupt);
    bool IsInterrupted() const;
    bool IsPlaying() const { return mPlaying; }
    // Particles alive in the emitter, over its particle types; -1 without an emitter.
    int GetLiveParticleCount() const;

    // The particles live in that object's space when it is a strict ancestor, in the world otherwise.
    void SetSpacePath(CGameObject* iObject);
    // Places the emitter where the object is, in the space of the space-path object when there is one.
    void UpdateEmitterTransform();

    void OnGameObjectDestroyed(CGameObject* iObject) override;
    void OnResourceLoaded(CResource* iResource) override;
    void OnResourceUnloaded(CResource* iResource) override;
    void OnStarted(CParticleSystemUpdateStrategy& iStrategy, bool iNotify) override;
    void OnStopped(CParticleSystemUpdateStrategy& iStrategy, bool iNotify) override;

    CMagicEmitter* GetEmitterInstance() const { return mEmitterInstance.get(); }
    CMagicParticleSystem* GetResource() const;
    CGameObject* GetSpacePathObject() const { return mSpacePathObject; }
    CParticleSystemUpdateStrategy* GetStrategy() const { return mStrategy; }
    float GetRandomDelayMin() const { return mRandomDelayMin.GetValue(); }
    float GetRandomDelayMax() const { return mRandomDelayMax.GetValue(); }
    int32_t GetLoop() const { return mLoop.GetValue(); }
    // Stored straight from the emitter's clock by the strategies.
    void StoreProgress(float iSeconds) { mProgress.StoreValue(iSeconds); }

    CSimpleProperty<std::string> mParticleSystem;
    CSimpleProperty<std::string> mEmitter;
    CSimpleProperty<std::string> mSpacePath;
    CSimpleProperty<bool> mStartPlaying;
    CSimpleProperty<bool> mUseRandomDelay;
    CSimpleProperty<float> mRandomDelayMin;
    CSimpleProperty<float> mRandomDelayMax;
    CSimpleProperty<float> mEmitterScale;
    CSimpleProperty<bool> mMoveParticlesTogether;
    CSimpleProperty<bool> mRotateParticlesTogether;
    CSimpleProperty<float> mProgress;
    CSimpleProperty<float> mInterval1;
    CSimpleProperty<float> mInterval2;
    CSimpleProperty<bool> mRandom;
    CSimpleProperty<int32_t> mLoop;
    CSimpleProperty<int32_t> mColorMode;
    CSimpleProperty<CRGBA> mTint;
    CSimpleProperty<float> mTintStrength;
    CSimpleProperty<std::string> mOnStart;
    CSimpleProperty<std::string> mOnStop;

private:
    void SetStringValue(CSimpleProperty<std::string>& iProperty, const std::string& iValue);
    void SetBoolValue(CSimpleProperty<bool>& iProperty, const bool& iValue);
    void SetFloatValue(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetIntValue(CSimpleProperty<int32_t>& iProperty, const int32_t& iValue);
    void SetTintValue(CSimpleProperty<CRGBA>& iProperty, const CRGBA& iValue);

    void OnParticleSystemChanged();
    void SetResource(CSharedPtr<CResource> iResource);
    void CreateEmitter();
    // Hands every emitter-bound property to the emitter (with iPush), then reads them all back.
    void SyncEmitter(bool iPush);
    // Hands one emitter-bound property to the emitter; false when it is not one.
    bool PushProperty(const CProperty& iProperty);
    void SelectStrategy();
    void ResolveSpacePath(const std::string& iPath);
    void RenderEmitter(const CMagicEmitter& iEmitter);

    CSharedPtr<CResource> mResource;
    std::unique_ptr<CMagicEmitter> mEmitterInstance;
    CGameObject* mSpacePathObject = nullptr;
    bool mPlaying = false;
    // Started while being read: on_start is owed for the first update.
    bool mStartNoticePending = false;
    CRenderOperation mQuad;
    std::unique_ptr<CDefaultParticleSystemUpdateStrategy> mDefaultStrategy;
    std::unique_ptr<CDelayParticleSystemUpdateStrategy> mDelayStrategy;
    CParticleSystemUpdateStrategy* mStrategy = nullptr;
};

} // namespace Engine
