#pragma once
// Something that changes properties of one game object (its target) over game time: the shared
// properties (name, progress, duration, loop, start_playing, on_start, on_stop), the time base, the
// start/stop life cycle and the binary record every animation kind extends.

#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "core/PropertyEventHandler.h"
#include "core/PropertySet.h"
#include "core/RegistryObject.h"
#include "core/SimpleProperty.h"

namespace Engine
{

class CAnimationVisitor;
class CCompositeAnimation;
class CGameObject;
class IAnimationListener;

class CAnimation : public IPropertyEventHandler, public CRegistryObject
{
public:
    // Kind codes, stored in saved states, and the class bits every kind ORs in along its base chain.
    enum Kind
    {
        KindAnimation = 0,
        KindSimple = 1,
        KindComposite = 2,
        KindProperty = 3,
        KindFloat = 4,
        KindVector2 = 5,
        KindColor = 6,
        KindRectF = 7,
        KindMove = 8,
        KindFrameSequence = 9,
        KindBezierPath = 10
    };
    enum ClassBit : uint32_t
    {
        ClassAnimation = 0x2,
        ClassSimple = 0x4,
        ClassComposite = 0x8,
        ClassProperty = 0x10,
        ClassFloat = 0x20,
        ClassVector2 = 0x40,
        ClassColor = 0x80,
        ClassRectF = 0x100,
        ClassMove = 0x200,
        ClassFrameSequence = 0x400,
        ClassBezierPath = 0x800
    };

    CAnimation(const std::string& iName, CGameObject* iTarget);
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;
    // Leaves its target's running set and the manager; runs no handler.
    ~CAnimation() override;

    // Tells the manager the animation goes away.
    virtual void Release();
    // Notes the start time and progress, then runs on_start.
    virtual void Start();
    // Runs on_stop.
    virtual void Stop();
    // Attached to the target: from now on the animation writes its values.
    virtual void Activate();
    virtual void Deactivate();
    // Whether a running iOther has to give way when this one is attached to the same target.
    virtual bool ConflictsWith(CAnimation* iOther);
    virtual bool ReadXml(const pugi::xml_node& iElement);
    virtual void PreloadResources(bool) {}
    virtual void OnLocaleChanged() {}
    virtual void Accept(CAnimationVisitor& iVisitor);
    // After the target has been read back from a saved state.
    virtual void OnOwnerDeserialized() {}
    virtual void CopyFrom(CAnimation& iOther);
    // Applies the animation at the current progress.
    virtual void OnProgressChanged() {}
    virtual void OnDurationChanged() {}
    // Shows the animation as it ends: what an animation without duration shows when it finishes at once.
    virtual void ApplyEnd();

    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;
    std::string GetRegistryName() const override { return mUid; }

    // One frame: progress follows game time; the end (unless looping) stops the animation.
    void Advance();
    // Script control. Play restarts from 0 and resume continues from the current progress (both attach
    // the animation, replacing a conflicting one); halt stops it where it is and leaves it attached.
    void Play();
    void Resume();
    void Halt();
    // Attaches, replacing a conflicting animation, and starts unless already started (start_playing).
    void StartPlaying();
    // Clears started, then runs on_stop; nothing when not started.
    void Finish();

    int32_t GetKind() const { return mKind; }
    uint32_t GetClassFlags() const { return mClassFlags; }
    bool IsOfClass(uint32_t iMask) const { return (mClassFlags & iMask) != 0; }
    const std::string& GetUid() const { return mUid; }
    CGameObject* GetTarget() const { return mTarget; }
    CCompositeAnimation* GetParentComposite() const { return mParentComposite; }
    void SetParentComposite(CCompositeAnimation* iComposite) { mParentComposite = iComposite; }
    bool IsStarted() const { return mStarted; }
    void SetStarted(bool iStarted) { mStarted = iStarted; }
    bool IsActive() const { return mActive; }
    bool IsPlaying() const { return mStarted && mActive; }
    float GetStartTime() const { return mStartTime; }
    float GetStartProgress() const { return mStartProgress; }
    IAnimationListener* GetManager() const { return mManager; }
    void SetManager(IAnimationListener* iManager) { mManager = iManager; }
    CPropertySet& GetProperties() { return mProperties; }

    const std::string& GetName() const { return mName.GetValue(); }
    float GetProgress() const { return mProgress.GetValue(); }
    float GetDuration() const { return mDuration.GetValue(); }
    bool IsLooping() const { return mLoop.GetValue(); }
    bool IsStartPlaying() const { return mStartPlaying.GetValue(); }

    // The game time animations run on: seconds that stand still while the game is paused.
    static float GetTime();

    CSimpleProperty<std::string> mName;
    CSimpleProperty<float> mProgress;
    CSimpleProperty<float> mDuration;
    CSimpleProperty<bool> mLoop;
    CSimpleProperty<bool> mStartPlaying;
    CSimpleProperty<std::string> mOnStart;
    CSimpleProperty<std::string> mOnStop;

protected:
    // Kinds set their code and OR in their class bit in their constructors.
    int32_t mKind = KindAnimation;
    uint32_t mClassFlags = ClassAnimation;
    // Kinds add their own properties after the shared ones.
    void AddProperty(CProperty* iProperty) { mProperties.Add(iProperty); }
    // The handler text with "{0}" as the animation's ID.
    void CallHandler(const std::string& iCode);

    CGameObject* mTarget;
    bool mActive = false;
    bool mStarted = false;
    float mStartTime = 0.0f;
    float mStartProgress = 0.0f;

private:
    void SetProgressValue(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetDurationValue(CSimpleProperty<float>& iProperty, const float& iValue);
    void OnProgressProperty(CProperty&) { OnProgressChanged(); }
    void OnDurationProperty(CProperty&) { OnDurationChanged(); }
    void StoreClampedProgress(float iValue);
    void BringIntoRange();
    void Attach();
    void DetachFromTarget();

    std::string mUid;
    CPropertySet mProperties;
    CCompositeAnimation* mParentComposite = nullptr;
    IAnimationListener* mManager = nullptr;
};

} // namespace Engine
