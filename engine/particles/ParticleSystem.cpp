/*
 * Plays a private copy of an effect's emitter as a scene object. Property setters store a value,
 * push it to the library and read the result back, so the properties show what the library really
 * holds. Playback is left to one of two strategies, which report back through the listener calls,
 * while mPlaying remembers the wish to play across unloading and strategy changes. Setup goes in a
 * fixed order: resource, emitter copy, strategy, then start. Update advances the run, and Draw
 * places the emitter and turns its particles into textured quads.
 */
#include "particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "particles/DefaultParticleSystemUpdateStrategy.h"
#include "particles/DelayParticleSystemUpdateStrategy.h"
#include "particles/MagicEmitter.h"
#include "particles/MagicParticleSystem.h"
#include "particles/ParticleCall.h"
#include "render/Renderer.h"
#include "render/Vertex.h"
#include "resources/ResourceMan.h"
#include "storage/Stream.h"

namespace Engine
{

namespace
{

constexpr float kPi = 3.14159265358979f;

// Red sits in the lowest byte: red 255, green 128, blue 0 gives 0x0080FF. Alpha is not passed on.
uint32_t TintToLibrary(const CRGBA& iTint)
{
    return uint32_t(iTint.b) << 16 | uint32_t(iTint.g) << 8 | uint32_t(iTint.r);
}

// The reverse of TintToLibrary; alpha comes back as 255 whatever was set, since the library's
// value carries none.
CRGBA TintFromLibrary(uint32_t iTint)
{
    return CRGBA(uint8_t(iTint & 0xFF), uint8_t(iTint >> 8 & 0xFF), uint8_t(iTint >> 16 & 0xFF), 255);
}

// Splits a path at "/"; empty names are kept, as they never match an object.
std::vector<std::string> SplitPath(const std::string& iPath)
{
    // The result has at least one entry: "a/b" gives "a" and "b", "a/" gives "a" and an empty
    // name, and an empty path gives one empty name.
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t slash = iPath.find('/'); slash != std::string::npos; slash = iPath.find('/', start))
    {
        names.push_back(iPath.substr(start, slash - start));
        start = slash + 1;
    }
    names.push_back(iPath.substr(start));
    return names;
}

} // namespace

CParticleSystem::CParticleSystem(const std::string& iName)
    : CGameObject(iName), mParticleSystem("particle_system", "", ""), mEmitter("emitter", "", ""),
      mSpacePath("space_path", "", ""), mStartPlaying("start_playing", false, false),
      mUseRandomDelay("use_random_delay", false, false), mRandomDelayMin("random_delay_min", 0.0f, 0.0f),
      mRandomDelayMax("random_delay_max", 1.0f, 0.0f), mEmitterScale("emitter_scale", 1.0f, 1.0f),
      mMoveParticlesTogether("move_particles_together", false, false),
      mRotateParticlesTogether("rotate_particles_together", false, false), mProgress("progress", 0.0f, 0.0f),
      mInterval1("interval1", 0.0f, 0.0f), mInterval2("interval2", 0.0f, 0.0f),
      mRandom("random", false, false), mLoop("loop", 0, 0), mColorMode("color_mode", 0, 0),
      mTint("tint", CRGBA::White(), CRGBA::White()), mTintStrength("tint_strength", 0.0f, 0.0f),
      mOnStart("on_start", "", ""), mOnStop("on_stop", "", ""),
      mDefaultStrategy(std::make_unique<CDefaultParticleSystemUpdateStrategy>(*this)),
      mDelayStrategy(std::make_unique<CDelayParticleSystemUpdateStrategy>(*this))
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    // Properties with a setter act on the emitter or the strategy when they change. start_playing,
    // on_start and on_stop get none, as they are merely read when needed.
    for (auto* property : {&mParticleSystem, &mEmitter, &mSpacePath})
        property->SetSetter(this, &CParticleSystem::SetStringValue);
    for (auto* property : {&mUseRandomDelay, &mMoveParticlesTogether, &mRotateParticlesTogether, &mRandom})
        property->SetSetter(this, &CParticleSystem::SetBoolValue);
    for (auto* property : {&mRandomDelayMin, &mRandomDelayMax, &mEmitterScale, &mProgress, &mInterval1,
                           &mInterval2, &mTintStrength})
        property->SetSetter(this, &CParticleSystem::SetFloatValue);
    for (auto* property : {&mLoop, &mColorMode})
        property->SetSetter(this, &CParticleSystem::SetIntValue);
    mTint.SetSetter(this, &CParticleSystem::SetTintValue);
    CPropertySet& properties = GetProperties();
    properties.Add(&mParticleSystem);
    properties.Add(&mEmitter);
    properties.Add(&mSpacePath);
    properties.Add(&mStartPlaying);
    properties.Add(&mUseRandomDelay);
    properties.Add(&mRandomDelayMin);
    properties.Add(&mRandomDelayMax);
    properties.Add(&mEmitterScale);
    properties.Add(&mMoveParticlesTogether);
    properties.Add(&mRotateParticlesTogether);
    properties.Add(&mProgress);
    properties.Add(&mInterval1);
    properties.Add(&mInterval2);
    properties.Add(&mRandom);
    properties.Add(&mLoop);
    properties.Add(&mColorMode);
    properties.Add(&mTint);
    properties.Add(&mTintStrength);
    properties.Add(&mOnStart);
    properties.Add(&mOnStop);
    mStrategy = mDefaultStrategy.get();
    mStrategy->SetListener(this);
}

CParticleSystem::~CParticleSystem()
{
    // The resource and the space object hold this object as a listener, so both are let go first;
    // otherwise they could call into a destroyed object.
    SetResource(CSharedPtr<CResource>());
    SetSpacePath(nullptr);
    mStrategy = nullptr;
    mDefaultStrategy.reset();
    mDelayStrategy.reset();
    mEmitterInstance.reset();
}

CMagicParticleSystem* CParticleSystem::GetResource() const
{
    return dynamic_cast<CMagicParticleSystem*>(mResource.Get());
}

void CParticleSystem::SetStringValue(CSimpleProperty<std::string>& iProperty, const std::string& iValue)
{
    // The raw path is not stored here: SetSpacePath writes the path of the object it accepted, or
    // an empty one.
    if (&iProperty == &mSpacePath)
    {
        ResolveSpacePath(iValue);
        return;
    }
    iProperty.StoreValue(iValue);
    if (&iProperty == &mParticleSystem)
        OnParticleSystemChanged();
    else if (&iProperty == &mEmitter)
        CreateEmitter();
}

void CParticleSystem::SetBoolValue(CSimpleProperty<bool>& iProperty, const bool& iValue)
{
    iProperty.StoreValue(iValue);
    // The delay switch means nothing to the library; it only changes which strategy runs.
    if (&iProperty == &mUseRandomDelay)
        SelectStrategy();
    else if (PushProperty(iProperty))
        SyncEmitter(false);
}

void CParticleSystem::SetFloatValue(CSimpleProperty<float>& iProperty, const float& iValue)
{
    if (&iProperty == &mRandomDelayMin || &iProperty == &mRandomDelayMax)
    {
        // Not a number counts as no delay.
        const float value = iValue > 0.0f ? iValue : 0.0f;
        iProperty.StoreValue(value);
        // Keeps the minimum at or below the maximum by moving the other end: with a range of 1 to
        // 2, a minimum of 3 makes it 3 to 3. The other end is stored directly, without going
        // through this setter again.
        if (&iProperty == &mRandomDelayMin && mRandomDelayMax.GetValue() < value)
            mRandomDelayMax.StoreValue(value);
        if (&iProperty == &mRandomDelayMax && mRandomDelayMin.GetValue() > value)
            mRandomDelayMin.StoreValue(value);
        return;
    }
    iProperty.StoreValue(iValue);
    // Reads everything back after a successful push, because the library may hold another value
    // than the one it was given.
    if (PushProperty(iProperty))
        SyncEmitter(false);
}

void CParticleSystem::SetIntValue(CSimpleProperty<int32_t>& iProperty, const int32_t& iValue)
{
    iProperty.StoreValue(iValue);
    if (PushProperty(iProperty))
        SyncEmitter(false);
}

void CParticleSystem::SetTintValue(CSimpleProperty<CRGBA>& iProperty, const CRGBA& iValue)
{
    iProperty.StoreValue(iValue);
    if (PushProperty(iProperty))
        SyncEmitter(false);
}

// Passes one property to the library and returns whether it was one the library takes. Without an
// emitter the value just stays stored until CreateEmitter pushes it. Times go from seconds to
// milliseconds, so an interval of 1.5 is sent as 1500.
bool CParticleSystem::PushProperty(const CProperty& iProperty)
{
    if (!mEmitterInstance)
        return false;
    const HM_EMITTER handle = mEmitterInstance->GetHandle();
    CParticleCallGuard guard(ParticleLock());
    if (&iProperty == &mEmitterScale)
        Magic_SetScale(handle, mEmitterScale.GetValue());
    else if (&iProperty == &mMoveParticlesTogether)
        Magic_SetEmitterPositionMode(handle, mMoveParticlesTogether.GetValue());
    else if (&iProperty == &mRotateParticlesTogether)
        Magic_SetEmitterDirectionMode(handle, mRotateParticlesTogether.GetValue());
    else if (&iProperty == &mProgress)
        Magic_SetPosition(handle, double(mProgress.GetValue()) * 1000.0);
    else if (&iProperty == &mInterval1)
        Magic_SetInterval1(handle, double(mInterval1.GetValue()) * 1000.0);
    else if (&iProperty == &mInterval2)
        Magic_SetInterval2(handle, double(mInterval2.GetValue()) * 1000.0);
    else if (&iProperty == &mRandom)
        Magic_SetRandomMode(handle, mRandom.GetValue());
    else if (&iProperty == &mLoop)
        Magic_SetLoopMode(handle, mLoop.GetValue());
    else if (&iProperty == &mColorMode)
        Magic_SetColorMode(handle, mColorMode.GetValue());
    else if (&iProperty == &mTint)
        Magic_SetTint(handle, TintToLibrary(mTint.GetValue()));
    else if (&iProperty == &mTintStrength)
        Magic_SetTintStrength(handle, mTintStrength.GetValue());
    else
        return false;
    return true;
}

void CParticleSystem::SyncEmitter(bool iPush)
{
    if (!mEmitterInstance)
        return;
    // All values are pushed before any is read: reading first would replace this object's settings
    // with those of the fresh copy.
    if (iPush)
        for (const CProperty* property : std::initializer_list<const CProperty*>{
                 &mEmitterScale, &mMoveParticlesTogether, &mRotateParticlesTogether, &mProgress, &mInterval1,
                 &mInterval2, &mRandom, &mLoop, &mColorMode, &mTint, &mTintStrength})
            PushProperty(*property);
    const HM_EMITTER handle = mEmitterInstance->GetHandle();
    CParticleCallGuard guard(ParticleLock());
    // StoreValue skips the setters, which would push each value again and come back here.
    mEmitterScale.StoreValue(Magic_GetScale(handle));
    mMoveParticlesTogether.StoreValue(Magic_GetEmitterPositionMode(handle) != 0);
    mRotateParticlesTogether.StoreValue(Magic_GetEmitterDirectionMode(handle) != 0);
    mProgress.StoreValue(float(Magic_GetPosition(handle) * 0.001));
    mInterval1.StoreValue(float(Magic_GetInterval1(handle) * 0.001));
    mInterval2.StoreValue(float(Magic_GetInterval2(handle) * 0.001));
    mRandom.StoreValue(Magic_IsRandomMode(handle) != 0);
    mLoop.StoreValue(Magic_GetLoopMode(handle));
    mColorMode.StoreValue(Magic_GetColorMode(handle));
    mTint.StoreValue(TintFromLibrary(Magic_GetTint(handle)));
    mTintStrength.StoreValue(Magic_GetTintStrength(handle));
}

void CParticleSystem::OnParticleSystemChanged()
{
    CResourceMan* resources = CResourceMan::Instance();
    SetResource(resources && !mParticleSystem.GetValue().empty()
                    ? resources->GetParticleSystem(mParticleSystem.GetValue())
                    : CSharedPtr<CResource>());
    CMagicParticleSystem* resource = GetResource();
    // The playing copy goes when the new resource has no emitter of the wanted name, which is also
    // the case while that resource is unloaded.
    if (!resource || !resource->FindEmitter(mEmitter.GetValue()))
        mEmitterInstance.reset();
}

void CParticleSystem::SetResource(CSharedPtr<CResource> iResource)
{
    // Setting the same resource again leaves the one listener entry as it is.
    if (iResource.Get() == mResource.Get())
        return;
    // The listener is removed while the old resource is still held, since the assignment below may
    // release the last reference to it.
    if (mResource)
        mResource->RemoveListener(this);
    mResource = std::move(iResource);
    if (mResource)
        mResource->AddListener(this);
}

void CParticleSystem::CreateEmitter()
{
    // The old copy is dropped first, so an unknown name or a resource that is not loaded leaves
    // the object without an emitter, and SyncEmitter then does nothing.
    mEmitterInstance.reset();
    CMagicParticleSystem* resource = GetResource();
    const CMagicEmitter* emitter = resource ? resource->FindEmitter(mEmitter.GetValue()) : nullptr;
    if (emitter)
        mEmitterInstance = emitter->Duplicate();
    SyncEmitter(true);
}

void CParticleSystem::SelectStrategy()
{
    CParticleSystemUpdateStrategy* wanted =
        mUseRandomDelay.GetValue() ? static_cast<CParticleSystemUpdateStrategy*>(mDelayStrategy.get())
                                   : mDefaultStrategy.get();
    if (wanted == mStrategy)
        return;
    // A switch during play stops the old strategy and starts the new one without notices, so the
    // script handlers do not see it.
    if (mPlaying)
        mStrategy->Stop(false);
    mStrategy->SetListener(nullptr);
    mStrategy = wanted;
    mStrategy->SetListener(this);
    if (mPlaying)
        mStrategy->Start(false);
}

void CParticleSystem::Start()
{
    mStrategy->Start(true);
    // Set even when there is no emitter yet: OnResourceLoaded then starts the run once the effect
    // arrives.
    mPlaying = true;
}

void CParticleSystem::Stop()
{
    mStrategy->Stop(true);
    mPlaying = false;
}

void CParticleSystem::SetInterrupt(bool iInterrupt)
{
    // mPlaying stays as it is; the run ends in Update, when the strategy reports that nothing is
    // left to play.
    mStrategy->SetInterrupt(iInterrupt, true);
}

bool CParticleSystem::IsInterrupted() const
{
    if (!mEmitterInstance)
        return false;
    CParticleCallGuard guard(ParticleLock());
    return Magic_IsInterrupt(mEmitterInstance->GetHandle()) != 0;
}

int CParticleSystem::GetLiveParticleCount() const
{
    // -1 tells "no emitter" apart from 0, an emitter with no live particle.
    if (!mEmitterInstance)
        return -1;
    int count = 0;
    CParticleCallGuard guard(ParticleLock());
    for (const auto& inner : mEmitterInstance->GetInner())
        for (int type = 0; type < Magic_GetParticlesTypeCount(inner->GetHandle()); ++type)
        {
            if (Magic_LockParticlesType(inner->GetHandle(), type) != MAGIC_SUCCESS)
                continue;
            // The library walks the particles of the locked type itself, so each type must be
            // unlocked before the next one is locked.
            while (Magic_GetNextParticle())
                ++count;
            Magic_UnlockParticlesType();
        }
    return count;
}

void CParticleSystem::OnStarted(CParticleSystemUpdateStrategy&, bool iNotify)
{
    if (iNotify && !mOnStart.GetValue().empty())
        CallHandler(mOnStart.GetValue());
}

void CParticleSystem::OnStopped(CParticleSystemUpdateStrategy&, bool iNotify)
{
    if (iNotify && !mOnStop.GetValue().empty())
        CallHandler(mOnStop.GetValue());
}

void CParticleSystem::OnGameObjectDestroyed(CGameObject* iObject)
{
    // Forgets the object and empties the stored path, so that drawing does not use a dead pointer.
    if (iObject == mSpacePathObject)
        SetSpacePath(nullptr);
}

void CParticleSystem::OnResourceLoaded(CResource*)
{
    // The stop has to reach the old emitter, so it comes before CreateEmitter replaces it. Neither
    // call notifies: for the scripts the run simply goes on.
    if (mPlaying)
        mStrategy->Stop(false);
    CreateEmitter();
    if (mPlaying)
        mStrategy->Start(false);
}

void CParticleSystem::OnResourceUnloaded(CResource*)
{
    // mPlaying is kept, so a later load takes the run up again.
    mEmitterInstance.reset();
}

void CParticleSystem::ResolveSpacePath(const std::string& iPath)
{
    CGameObject* root = this;
    while (root->GetParent())
        root = root->GetParent();
    CGameObject* target = nullptr;
    // An object without a parent has no ancestor that could serve as a space, so the target stays
    // null.
    if (GetParent() && !iPath.empty())
    {
        std::vector<std::string> names = SplitPath(iPath);
        // The first name is the root's own and is not compared.
        names.erase(names.begin());
        // "scene/layer" looks for "layer" below the root, while "scene" alone means the root
        // itself.
        target = names.empty() ? root : FindByPath(root, names);
    }
    SetSpacePath(target);
}

void CParticleSystem::SetSpacePath(CGameObject* iObject)
{
    // Removed before the new one is added, so that setting the same object twice does not leave
    // two listener entries.
    if (mSpacePathObject)
        mSpacePathObject->RemoveListener(this);
    // Only a strict ancestor gives the particles a space.
    CGameObject* kept = nullptr;
    // The walk begins at the parent, so the object itself, a sibling or a null pointer ends with
    // no space.
    for (CGameObject* ancestor = GetParent(); ancestor && iObject; ancestor = ancestor->GetParent())
        if (ancestor == iObject)
        {
            kept = iObject;
            break;
        }
    mSpacePathObject = kept;
    mSpacePath.StoreValue(kept ? kept->GetPath() : std::string());
    if (kept)
        kept->AddListener(this);
}

void CParticleSystem::UpdateEmitterTransform()
{
    if (!mEmitterInstance)
        return;
    CMatrix3 transform = GetWorldMatrix();
    // Turns the world transform into one relative to the space object; Draw multiplies that
    // object's matrix back in. A matrix that cannot be inverted leaves the world transform
    // unchanged.
    if (mSpacePathObject)
    {
        CMatrix3 inverse = mSpacePathObject->GetWorldMatrix();
        if (inverse.Invert())
            transform.PostMultiply(inverse);
    }
    const HM_EMITTER handle = mEmitterInstance->GetHandle();
    CParticleCallGuard guard(ParticleLock());
    // The vertical axis is flipped for the library: a position of (100, 50) is sent as (100, -50).
    Magic_SetEmitterPosition(handle, transform.m[2][0], -transform.m[2][1]);
    // The length of the transformed x axis, used to take the scale out of the direction: an axis
    // of (0, 2) has length 2 and gives 90 degrees.
    const float length =
        std::sqrt(transform.m[0][0] * transform.m[0][0] + transform.m[0][1] * transform.m[0][1]);
    // A transform scaled to nothing has no direction: the emitter keeps the one it had.
    if (length > 0.0f && std::isfinite(length))
        Magic_SetEmitterDirection(handle, std::atan2(transform.m[0][1] / length, transform.m[0][0] / length) *
                                              180.0f / kPi);
}

void CParticleSystem::Update()
{
    CGameObject::Update();
    // The on_start call that ReadXml put off is made once, before the emitter is advanced.
    if (mStartNoticePending)
    {
        mStartNoticePending = false;
        OnStarted(*mStrategy, true);
    }
    // Asked for on each update, even when nothing plays, and before the check below, so that an
    // emitter created by the load can run at once.
    if (mResource)
        mResource->Load(false);
    // Without an emitter the strategy is not asked, so waiting for the resource is not taken for
    // the end of the run.
    if (mPlaying && mEmitterInstance && !mStrategy->Update(true))
    {
        mStrategy->Stop(true);
        mPlaying = false;
    }
}

void CParticleSystem::Draw()
{
    CGameObject::Draw();
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer || !mResource)
        return;
    mResource->Load(false);
    CMagicParticleSystem* resource = GetResource();
    if (!resource || !resource->GetEffect() || !mPlaying || !mEmitterInstance)
        return;
    UpdateEmitterTransform();
    // The library's y axis points down.
    CMatrix3 view = CMatrix3::Scale(1.0f, -1.0f);
    // The flip comes first and the space's matrix second, so particles placed relative to that
    // object follow it as it moves.
    if (mSpacePathObject)
        view.PostMultiply(mSpacePathObject->GetWorldMatrix());
    renderer->SetModelViewMatrix(view);
    const auto& inner = mEmitterInstance->GetInner();
    // Drawn from last to first, which puts the first inner emitter on top.
    for (auto emitter = inner.rbegin(); emitter != inner.rend(); ++emitter)
        RenderEmitter(**emitter);
    // The particle types may leave the intense mode on, and what is drawn next must not inherit
    // it.
    if (renderer->GetIntense())
        renderer->SetIntense(false);
}

void CParticleSystem::RenderEmitter(const CMagicEmitter& iEmitter)
{
    CRenderer* renderer = CRenderer::Instance();
    // Draw has already checked the resource and its effect, so both are present here.
    const CMagicEffectData* effect = GetResource()->GetEffect();
    const auto& groups = effect->GetGroups();
    renderer->SetAlphaBlend(true);
    // One quad, set up once and refilled for every particle.
    mQuad.SetOperationType(OperationTriangleList);
    mQuad.SetIndexElementType(Index16);
    mQuad.SetIndexed(true);
    mQuad.SetVertexFormat(renderer->GetVertexFormat(3));
    static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    // Held for the whole loop, because the locked type and the place in its particle list are
    // state inside the library.
    CParticleCallGuard guard(ParticleLock());
    const HM_EMITTER handle = iEmitter.GetHandle();
    for (int type = Magic_GetParticlesTypeCount(handle) - 1; type >= 0; --type)
    {
        if (Magic_LockParticlesType(handle, type) != MAGIC_SUCCESS)
            continue;
        // The ID is the index of the type's atlas group, given to it when the effect's textures
        // were extracted.
        const uint32_t id = Magic_GetTextureID();
        if (id < groups.size())
        {
            const CParticleTextureGroup& group = *groups[id];
            const auto& frames = group.GetFrames();
            renderer->SetIntense(Magic_IsIntensive() != 0);
            renderer->SetTexture(0, group.GetTexture());
            for (const MAGIC_PARTICLE* particle = Magic_GetNextParticle(); particle;
                 particle = Magic_GetNextParticle())
            {
                // A particle whose frame has no packed picture is skipped, and the rest of the
                // type is still drawn.
                if (particle->frame >= frames.size() || !frames[particle->frame])
                    continue;
                const CParticleFrame& frame = *frames[particle->frame];
                const MAGIC_PARTICLE_VERTEXES* corners = Magic_GetParticleRectangle(particle, frame.picture);
                if (!corners)
                    continue;
                // The library's colour has alpha in the top byte, then red, green and blue:
                // 0x80FF0000 is red 255 with alpha 128.
                const uint32_t c = particle->color;
                const CRGBA color(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24));
                // The corners run left top, right top, right bottom, left bottom, which is the
                // order the two triangles in kIndices rely on.
                const CVertexPCT vertices[4] = {
                    {corners->x1, corners->y1, color, frame.texLeft, frame.texTop},
                    {corners->x2, corners->y2, color, frame.texRight, frame.texTop},
                    {corners->x3, corners->y3, color, frame.texRight, frame.texBottom},
                    {corners->x4, corners->y4, color, frame.texLeft, frame.texBottom},
                };
                mQuad.Clear();
                if (mQuad.AddVertices(vertices, 4) && mQuad.AddIndices(kIndices, 6))
                    renderer->RenderBatched(mQuad);
            }
            // Sends this type's quads out before the next type sets its own texture and intensity.
            renderer->FlushBatch();
        }
        Magic_UnlockParticlesType();
    }
}

bool CParticleSystem::ReadXml(const pugi::xml_node& iElement)
{
    if (!CGameObject::ReadXml(iElement))
        return false;
    // The order matters: the emitter is looked up in the resource, and the strategy must be chosen
    // before it is started.
    OnParticleSystemChanged();
    CreateEmitter();
    SelectStrategy();
    if (mStartPlaying.GetValue())
    {
        // The object has no ID yet: its on_start runs in its first update, once it is registered.
        mStrategy->Start(false);
        mPlaying = true;
        mStartNoticePending = mEmitterInstance != nullptr;
    }
    return true;
}

void CParticleSystem::OnTreeLoaded()
{
    CGameObject::OnTreeLoaded();
    // Resolved only now because the path is searched from the root and checked against the
    // ancestors, which needs the tree in place.
    ResolveSpacePath(mSpacePath.GetValue());
}

void CParticleSystem::PreloadResources(bool iDeferred)
{
    CGameObject::PreloadResources(iDeferred);
    if (mResource)
        mResource->Load(iDeferred);
}

void CParticleSystem::OnLocaleChanged()
{
    CGameObject::OnLocaleChanged();
    // The resource is looked up by name again, and the emitter is copied anew from whatever that
    // lookup gives.
    OnParticleSystemChanged();
    CreateEmitter();
}

void CParticleSystem::CopyFrom(CGameObject& iOther)
{
    CGameObject::CopyFrom(iOther);
    auto* other = dynamic_cast<CParticleSystem*>(&iOther);
    if (!other || other == this)
        return;
    // The copy finds its own resource, emitter and space, so that it plays like the original.
    OnParticleSystemChanged();
    CreateEmitter();
    SelectStrategy();
    // The original's space object is kept only if it is an ancestor of the copy too; otherwise its
    // path is looked up in the copy's own tree.
    SetSpacePath(other->mSpacePathObject);
    if (!mSpacePathObject)
        ResolveSpacePath(other->mSpacePath.GetValue());
    mPlaying = other->mPlaying;
    // A copy of a playing object starts without running on_start.
    if (mPlaying)
        mStrategy->Start(false);
}

bool CParticleSystem::Serialize(CStream& iStream)
{
    // The playing flag follows the base data, and Deserialize must read it in the same place.
    return CGameObject::Serialize(iStream) && WriteBool(iStream, mPlaying);
}

bool CParticleSystem::Deserialize(CStream& iStream)
{
    return CGameObject::Deserialize(iStream) && ReadBool(iStream, mPlaying);
}

void CParticleSystem::OnDeserialized()
{
    CGameObject::OnDeserialized();
    // The emitter and the strategy's state are not saved, so they are rebuilt from the restored
    // properties and a playing object is started again without on_start.
    OnParticleSystemChanged();
    CreateEmitter();
    SelectStrategy();
    if (mPlaying)
        mStrategy->Start(false);
}

} // namespace Engine
