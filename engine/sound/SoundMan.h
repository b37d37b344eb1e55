#pragma once
// Owns every sound by ID, lends a playing sound one of the device's voices, applies the system, sound and
// music volumes, runs fades and scheduled fade-outs on the sound clock, falls silent while the window is
// inactive, destroys fire-and-forget sounds once they end, and saves and restores all of it.

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "core/Registry.h"
#include "core/RegistryListener.h"
#include "core/Singleton.h"
#include "sound/SoundDevice.h"
#include "sound/SoundListener.h"
#include "sound/SoundSampleHolder.h"
#include "sound/SoundScheduler.h"

namespace Engine
{

class CSound;
class CSoundFader;
class CSoundSample;

class CSoundMan : public CSingletonOf<CSoundMan>,
                  public ISoundListener,
                  public IRegistryListener,
                  public ISerializable,
                  public ISoundSampleHolder
{
public:
    static constexpr int32_t kChannelCount = 5;

    // Without a device the standard one is made by Init; tests hand in their own.
    explicit CSoundMan(std::unique_ptr<CSoundDevice> iDevice = nullptr);
    ~CSoundMan() override;
    CSoundMan(const CSoundMan&) = delete;
    CSoundMan& operator=(const CSoundMan&) = delete;

    // The device (the null one when no output opens) and the player's volumes; false without any device.
    bool Init() override;

    CSound* CreateSound();
    bool AddTemporarySound(CSound* iSound);
    bool AddLoadedSound(CSound* iSound);
    bool IsLoadedSound(CSound* iSound) const { return mLoadedSounds.count(iSound) != 0; }
    bool IsTemporarySound(CSound* iSound) const { return mTemporarySounds.count(iSound) != 0; }
    void UnloadLoadedSound(CSound* iSound);
    void UnloadLoadedSounds();
    CSound* FindById(int32_t iId) const;

    void Play(CSound* iSound, int32_t iChannel);
    void Stop(CSound* iSound);
    void PlayWithFadeIn(CSound* iSound, int32_t iChannel, float iFade);
    void FadeOut(CSound* iSound, float iFade);
    void CancelFader(CSound* iSound);
    bool ScheduleFadeOut(CSound* iSound, float iDelay, float iFade);
    void CancelScheduledFadeOut(CSound* iSound);
    void StopAll();

    void SetSystemVolume(float iVolume);
    void SetSoundVolume(float iVolume);
    void SetMusicVolume(float iVolume);
    float GetSystemVolume() const { return mSystemVolume; }
    float GetSoundVolume() const { return mSoundVolume; }
    float GetMusicVolume() const { return mMusicVolume; }
    // The sound started last on the channel, or null.
    CSound* GetPlayingSound(int32_t iChannel) const;
    void SetSuspended(bool iSuspended);
    bool IsSuspended() const { return mSuspended; }

    // Once per frame, paused or not: scheduled fade-outs, fades, ended sounds, then the temporary sounds
    // that stopped are destroyed.
    void Update();
    // Blocks while the system volume falls to silence over the duration.
    void FadeOutSystemVolume(float iDuration);
    // How long restoring a saved state fades the overall volume out first (tests and rollbacks use 0).
    void SetStateFadeDuration(float iSeconds) { mStateFadeDuration = iSeconds; }
    float GetStateFadeDuration() const { return mStateFadeDuration; }
    // Nothing plays, nothing is owned, nothing is registered.
    void ReleaseAll();

    void OnDestroyed(CSound* iSound) override;
    void OnPlay(CSound* iSound, int32_t iChannel) override;
    void OnStop(CSound* iSound) override;
    void OnProgressChanged(CSound* iSound) override;
    void OnLoopChanged(CSound* iSound) override;
    void OnVolumeChanged(CSound* iSound) override;
    void OnDataChanged(CSound* iSound) override;

    void OnObjectAdded(CRegistry& iRegistry, CRegistryObject& iObject) override;
    void OnObjectRemoved(CRegistry& iRegistry, CRegistryObject& iObject) override;

    // A more urgent sound took the voice: its old holder forgets it.
    void OnSampleLost(CSoundSample* iSample) override;

    bool Serialize(CStream& iStream) override;
    // Reads everything before the running sounds are replaced; a failed read leaves them as they were.
    bool Deserialize(CStream& iStream) override;

    CRegistry& GetRegistry() { return mRegistry; }
    CSoundDevice* GetDevice() const { return mDevice.get(); }
    const std::vector<CSound*>& GetPlaying() const { return mPlaying; }
    bool IsInPlaying(const CSound* iSound) const;
    CSoundFader* GetFader(const CSound* iSound) const;
    CSoundScheduler& GetScheduler() { return mScheduler; }

private:
    void Forget(CSound* iSound);
    float CategoryVolume(int32_t iChannel) const { return iChannel == 0 ? mMusicVolume : mSoundVolume; }
    void ConfigureSample(CSound* iSound, CSoundSample* iSample);
    // Stops the sample, takes it off the sound thread and gives it back to the pool.
    void ReturnSample(CSound* iSound);
    void StopSample(CSoundSample* iSample);
    void RemoveFromPlaying(CSound* iSound);
    void AddFader(std::unique_ptr<CSoundFader> iFader);
    static bool SerializeSounds(CStream& iStream, const std::set<CSound*>& iSounds);

    CRegistry mRegistry;
    // In start order; a handful at a time, searched in place.
    std::vector<CSound*> mPlaying;
    std::array<CSound*, kChannelCount> mChannels{};
    std::vector<std::unique_ptr<CSoundFader>> mFaders;
    CSoundScheduler mScheduler;
    // Owned: made by scripts' playSound/playMusic (destroyed after they stop) and load (until unload).
    std::set<CSound*> mTemporarySounds;
    std::set<CSound*> mLoadedSounds;
    std::vector<CSound*> mStoppedSounds;
    bool mSuspended = false;
    float mSystemVolume = 0.0f;
    float mStateFadeDuration = 1.0f;
    float mSoundVolume = 0.0f;
    float mMusicVolume = 0.0f;
    std::unique_ptr<CSoundDevice> mDevice;
};

} // namespace Engine
