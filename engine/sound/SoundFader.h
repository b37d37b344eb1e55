#pragma once
// A running volume ramp of one sound on the sound clock; the ascending kind starts the sound from silence,
// the descending kind fades it out and stops it.

#include <cstdint>

#include "core/Serializable.h"

namespace Engine
{

class CSound;

class CSoundFader : public ISerializable
{
public:
    enum Kind : uint32_t
    {
        KindAscend = 1,
        KindDescend = 2
    };

    // The duration is kept above 0.0001 s.
    CSoundFader(uint32_t iKind, CSound* iSound, float iDuration, float iVolume);

    // False once the fade has ended (or its sound no longer plays).
    virtual bool Update() = 0;
    virtual void Start() = 0;
    virtual void Finish() = 0;

    // Kind, duration, volume, start time and the active flag.
    bool Serialize(CStream& iStream) override;
    // Fails when the stored kind is another one.
    bool Deserialize(CStream& iStream) override;

    uint32_t GetKind() const { return mKind; }
    CSound* GetSound() const { return mSound; }
    float GetDuration() const { return mDuration; }
    float GetVolume() const { return mVolume; }
    float GetElapsed() const { return mElapsed; }
    bool IsActive() const { return mActive; }
    void SetActive(bool iActive) { mActive = iActive; }

protected:
    // The shared step of Update: the time elapsed, and Finish once it is up.
    bool Advance();
    // Through the sound's volume setter: clamped, and the voice told when it changed.
    void SetSoundVolume(float iVolume);

    uint32_t mKind;
    CSound* mSound;
    float mDuration;
    float mVolume;
    float mStartTime = 0.0f;
    float mElapsed = 0.0f;
    bool mActive = false;
};

} // namespace Engine
