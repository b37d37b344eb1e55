/*
 * Links each registered sound to a borrowed device voice. Registering a sound makes the manager
 * its listener; playing it then arrives at OnPlay, which acquires and configures a voice and lists
 * the sound in mPlaying and its channel slot, while OnStop undoes that and queues it in
 * mStoppedSounds. Update advances fades and sounds and deletes queued temporary ones. Removing a
 * sound from the registry runs Forget, which clears it from every list, so loops that stop or
 * delete sounds work on copies or swapped-out containers. Deserialize rebuilds this state in the
 * order Serialize wrote it.
 */
#include "sound/SoundMan.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/ConfigMan.h"
#include "app/TimeMan.h"
#include "sound/Sound.h"
#include "sound/SoundAscendFader.h"
#include "sound/SoundData.h"
#include "sound/SoundDataSource.h"
#include "sound/SoundDescendFader.h"
#include "sound/SoundDevice.h"
#include "sound/SoundSample.h"
#include "sound/SoundSamplePool.h"
#include "sound/SoundThread.h"

namespace Engine
{

namespace
{
// NaN fails the comparison and becomes 0, as negatives do; 1.7 becomes 1.
float Clamp01(float iValue)
{
    return iValue > 0.0f ? std::min(iValue, 1.0f) : 0.0f;
}
} // namespace

CSoundMan::CSoundMan(std::unique_ptr<CSoundDevice> iDevice) : mScheduler(*this), mDevice(std::move(iDevice))
{
    // Must be set before the first sound is registered, since OnObjectAdded is what makes the
    // manager its listener.
    mRegistry.SetListener(this);
}

CSoundMan::~CSoundMan()
{
    // Runs first, while the device can still shut down and the registry callbacks still reach
    // Forget for the sounds being deleted.
    ReleaseAll();
    mRegistry.SetListener(nullptr);
    mDevice.reset();
}

bool CSoundMan::Init()
{
    if (!mDevice)
        mDevice = CreateSoundDevice();
    if (!mDevice)
        return false;
    // The member starts at 0, so without this the game would stay silent after Init.
    SetSystemVolume(1.0f);
    CConfigMan* config = CConfigMan::Instance();
    CSettings settings = config ? config->GetCurrentSettings() : CSettings();
    SetSoundVolume(settings.soundVolume.GetValue());
    SetMusicVolume(settings.musicVolume.GetValue());
    return true;
}

// Registering does not take ownership: the caller must delete the sound or hand it over with
// AddTemporarySound or AddLoadedSound.
CSound* CSoundMan::CreateSound()
{
    auto sound = std::make_unique<CSound>();
    sound->SetId(mRegistry.Add(sound.get()));
    return sound.release();
}

CSound* CSoundMan::FindById(int32_t iId) const
{
    return static_cast<CSound*>(mRegistry.FindById(iId));
}

bool CSoundMan::IsInPlaying(const CSound* iSound) const
{
    return std::find(mPlaying.begin(), mPlaying.end(), iSound) != mPlaying.end();
}

bool CSoundMan::AddTemporarySound(CSound* iSound)
{
    // Only registered sounds are taken, because it is the registry's removal callback that erases
    // a destroyed sound from the owning sets.
    if (!iSound || !mRegistry.FindByObject(iSound))
        return false;
    mTemporarySounds.insert(iSound);
    return true;
}

bool CSoundMan::AddLoadedSound(CSound* iSound)
{
    if (!iSound || !mRegistry.FindByObject(iSound))
        return false;
    mLoadedSounds.insert(iSound);
    return true;
}

void CSoundMan::UnloadLoadedSound(CSound* iSound)
{
    // Deletes only what this set owned, so a repeated call or a sound with another owner does
    // nothing.
    if (mLoadedSounds.erase(iSound))
        delete iSound;
}

void CSoundMan::UnloadLoadedSounds()
{
    std::set<CSound*> sounds;
    // Swapped out first: each delete leads through OnDestroyed to Forget, which erases from
    // mLoadedSounds and would upset a loop over it.
    sounds.swap(mLoadedSounds);
    for (CSound* sound : sounds)
        delete sound;
}

void CSoundMan::Play(CSound* iSound, int32_t iChannel)
{
    if (iSound && mRegistry.FindByObject(iSound))
        iSound->Play(iChannel);
}

void CSoundMan::Stop(CSound* iSound)
{
    if (iSound && mRegistry.FindByObject(iSound))
        iSound->Stop();
}

void CSoundMan::AddFader(std::unique_ptr<CSoundFader> iFader)
{
    CSoundFader* fader = iFader.get();
    mFaders.push_back(std::move(iFader));
    if (!fader->IsActive())
    {
        fader->Start();
        fader->SetActive(true);
    }
}

void CSoundMan::PlayWithFadeIn(CSound* iSound, int32_t iChannel, float iFade)
{
    // The negated test also rejects a NaN fade, which a plain "less than" would let through.
    if (!iSound || !mRegistry.FindByObject(iSound) || !(iFade >= 0.0001f))
        return;
    // Keeps one fader per sound, which GetFader and CancelFader rely on when they stop at the
    // first match.
    CancelFader(iSound);
    AddFader(std::make_unique<CSoundAscendFader>(iSound, iFade, iSound->GetVolume(), iChannel));
}

void CSoundMan::FadeOut(CSound* iSound, float iFade)
{
    if (!iSound)
        return;
    CancelFader(iSound);
    // A fade of 0 is accepted here, unlike in PlayWithFadeIn: the base fader raises it to 0.0002
    // s.
    AddFader(std::make_unique<CSoundDescendFader>(iSound, iFade, iSound->GetVolume()));
}

CSoundFader* CSoundMan::GetFader(const CSound* iSound) const
{
    for (const std::unique_ptr<CSoundFader>& fader : mFaders)
        if (fader->GetSound() == iSound)
            return fader.get();
    return nullptr;
}

void CSoundMan::CancelFader(CSound* iSound)
{
    auto found = std::find_if(mFaders.begin(), mFaders.end(),
                              [iSound](const std::unique_ptr<CSoundFader>& iFader)
                              { return iFader->GetSound() == iSound; });
    if (found == mFaders.end())
        return;
    // Out of the list first: Finish stops the sound, and nothing it reaches may find the fader again.
    std::unique_ptr<CSoundFader> fader = std::move(*found);
    mFaders.erase(found);
    // A fader that ran to its end was finished and made inactive by Advance; only one cut short
    // still needs Finish.
    if (fader->IsActive())
    {
        fader->Finish();
        fader->SetActive(false);
    }
}

bool CSoundMan::ScheduleFadeOut(CSound* iSound, float iDelay, float iFade)
{
    if (!iSound || !mRegistry.FindByObject(iSound))
        return false;
    // The scheduler gets an absolute time: with the clock at 12, a delay of 3 is due at 15.
    return mScheduler.Add(iSound, CSound::GetClock() + iDelay, iFade);
}

void CSoundMan::CancelScheduledFadeOut(CSound* iSound)
{
    mScheduler.Remove(iSound);
}

void CSoundMan::StopAll()
{
    // A copy, because each Stop comes back through OnStop and removes the sound from mPlaying.
    std::vector<CSound*> playing = mPlaying;
    for (CSound* sound : playing)
        sound->Stop();
}

void CSoundMan::SetSystemVolume(float iVolume)
{
    mSystemVolume = Clamp01(iVolume);
    if (mDevice)
        mDevice->SetListenerGain(mSystemVolume);
}

// Changes only the voices' gain, never the sounds' own volumes: a sound at 0.5 under a sound
// volume of 0.8 plays at 0.4. Channel 0 is music and is left to SetMusicVolume.
void CSoundMan::SetSoundVolume(float iVolume)
{
    mSoundVolume = Clamp01(iVolume);
    for (CSound* sound : mPlaying)
        if (sound->GetChannel() >= 1 && sound->GetSample())
            sound->GetSample()->SetGain(sound->GetVolume() * mSoundVolume);
}

void CSoundMan::SetMusicVolume(float iVolume)
{
    mMusicVolume = Clamp01(iVolume);
    for (CSound* sound : mPlaying)
        if (sound->GetChannel() == 0 && sound->GetSample())
            sound->GetSample()->SetGain(sound->GetVolume() * mMusicVolume);
}

CSound* CSoundMan::GetPlayingSound(int32_t iChannel) const
{
    return iChannel >= 0 && iChannel < kChannelCount ? mChannels[iChannel] : nullptr;
}

void CSoundMan::StopSample(CSoundSample* iSample)
{
    iSample->Stop();
    if (CSoundThread* thread = mDevice ? mDevice->GetThread() : nullptr)
        thread->Remove(iSample);
}

void CSoundMan::SetSuspended(bool iSuspended)
{
    // Without this, a repeated false would seek and restart voices that are already playing.
    if (iSuspended == mSuspended)
        return;
    mSuspended = iSuspended;
    for (CSound* sound : mPlaying)
    {
        CSoundSample* sample = sound->GetSample();
        if (!sample)
            continue;
        if (iSuspended)
        {
            // The sound keeps its voice while suspended, so resuming only has to seek and start
            // it.
            StopSample(sample);
            continue;
        }
        // The clock stood still meanwhile: the sound goes on where it was.
        sample->Seek(sound->GetProgress());
        sample->Play();
        if (CSoundThread* thread = mDevice ? mDevice->GetThread() : nullptr)
            thread->Add(sample);
    }
}

void CSoundMan::Update()
{
    mScheduler.Update();

    // Collected first because CancelFader erases from mFaders. For a fader that reached its end
    // the call just removes it; for one whose sound stopped early, mActive is still set and Finish
    // runs too.
    std::vector<CSound*> ended;
    for (const std::unique_ptr<CSoundFader>& fader : mFaders)
        if (!fader->Update())
            ended.push_back(fader->GetSound());
    for (CSound* sound : ended)
        CancelFader(sound);

    // Stopping is put off until the loop is over, since OnStop erases from mPlaying. The second
    // check passes over sounds that no longer play by then.
    ended.clear();
    for (CSound* sound : mPlaying)
        if (!sound->Update())
            ended.push_back(sound);
    for (CSound* sound : ended)
        if (sound->IsPlaying())
            sound->Stop();

    std::vector<CSound*> stopped;
    // Swapped out because deleting a sound reaches Forget, which edits mStoppedSounds.
    stopped.swap(mStoppedSounds);
    // The erase succeeds once per sound, so one queued twice is still deleted once. Sounds that
    // are not temporary merely leave the queue.
    for (CSound* sound : stopped)
        if (mTemporarySounds.erase(sound))
            delete sound;
}

void CSoundMan::FadeOutSystemVolume(float iDuration)
{
    // Zero, a tiny duration or NaN silences at once without blocking, and keeps the division below
    // from getting a zero divisor.
    if (!(iDuration >= 0.0001f))
    {
        mSystemVolume = 0.0f;
        if (mDevice)
            mDevice->SetListenerGain(0.0f);
        return;
    }
    CTimeMan time;
    time.Reset();
    time.Tick();
    const double end = time.GetRealTime() + iDuration;
    for (time.Tick(); time.GetRealTime() < end; time.Tick())
    {
        // The share of time left is the volume: 0.5 s before the end of a 2 s fade gives 0.25.
        float volume = Clamp01(static_cast<float>((end - time.GetRealTime()) / iDuration));
        mSystemVolume = volume;
        if (mDevice)
            mDevice->SetListenerGain(volume);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The last step in the loop usually leaves a little volume, so silence is set explicitly.
    SetSystemVolume(0.0f);
}

void CSoundMan::ReleaseAll()
{
    if (mDevice)
        mDevice->Shutdown();
    // The device took every voice back: no sound may drive one any more.
    for (CSound* sound : mPlaying)
        sound->SetSample(nullptr);
    std::set<CSound*> owned;
    owned.swap(mTemporarySounds);
    // A sound in both sets must be deleted once: merge leaves the duplicate behind in
    // mLoadedSounds, and the clear drops it.
    owned.merge(mLoadedSounds);
    mLoadedSounds.clear();
    for (CSound* sound : owned)
        delete sound;
    // What is left belongs to other owners, as deleted sounds left mPlaying through Forget. These
    // are stopped but not deleted.
    std::vector<CSound*> playing = mPlaying;
    for (CSound* sound : playing)
        sound->Stop();
    mPlaying.clear();
    mChannels.fill(nullptr);
    // Cleared after the stops above, because OnStop queues each of those sounds here.
    mStoppedSounds.clear();
    mRegistry.Clear();
    mFaders.clear();
    mScheduler.Clear();
}

void CSoundMan::RemoveFromPlaying(CSound* iSound)
{
    mPlaying.erase(std::remove(mPlaying.begin(), mPlaying.end(), iSound), mPlaying.end());
}

// The sound lets go of the voice before it is stopped and released, so it cannot drive a voice the
// pool may lend to another. The source is cleared so that an idle voice keeps no link to the
// sound's data.
void CSoundMan::ReturnSample(CSound* iSound)
{
    CSoundSample* sample = iSound->GetSample();
    if (!sample)
        return;
    iSound->SetSample(nullptr);
    StopSample(sample);
    sample->SetSource(nullptr);
    if (CSoundSamplePool* pool = mDevice ? mDevice->GetPool() : nullptr)
        pool->Release(sample, this);
}

// Does by hand what OnStop would do, but without queuing the sound in mStoppedSounds, as it may be
// in the middle of its destruction.
void CSoundMan::Forget(CSound* iSound)
{
    if (IsInPlaying(iSound))
    {
        int32_t channel = iSound->GetChannel();
        // Only its own slot: a later sound on the channel keeps its place.
        if (channel >= 0 && channel < kChannelCount && mChannels[channel] == iSound)
            mChannels[channel] = nullptr;
        ReturnSample(iSound);
        RemoveFromPlaying(iSound);
    }
    mTemporarySounds.erase(iSound);
    mLoadedSounds.erase(iSound);
    mStoppedSounds.erase(std::remove(mStoppedSounds.begin(), mStoppedSounds.end(), iSound),
                         mStoppedSounds.end());
    // An active fader's Finish may stop the sound; OnObjectRemoved has already cleared the
    // listener, so that stop does not come back here.
    CancelFader(iSound);
    mScheduler.Remove(iSound);
}

// Gives a borrowed voice the sound's whole current state, so changes made while the sound had no
// voice take effect now. The sound's channel must already be set, as it picks the category volume.
void CSoundMan::ConfigureSample(CSound* iSound, CSoundSample* iSample)
{
    StopSample(iSample);
    CSoundData* data = iSound->GetSoundData();
    // Loaded at once rather than deferred, because the source is taken from the data right
    // afterwards.
    if (data)
        data->Load(false);
    iSample->SetSource(data ? data->GetSource() : nullptr);
    iSample->SetGain(iSound->GetVolume() * CategoryVolume(iSound->GetChannel()));
    iSample->SetLooping(iSound->IsLooping());
    iSample->Seek(iSound->GetProgress());
}

void CSoundMan::OnDestroyed(CSound* iSound)
{
    // The removal triggers OnObjectRemoved, which does the actual cleaning up through Forget.
    mRegistry.Remove(iSound);
}

void CSoundMan::OnPlay(CSound* iSound, int32_t iChannel)
{
    // Keeps a sound from being listed twice or taking a second voice.
    if (IsInPlaying(iSound))
        return;
    CSoundSamplePool* pool = mDevice ? mDevice->GetPool() : nullptr;
    // While suspended a sound counts as playing but gets its voice when the window comes back.
    CSoundSample* sample = pool ? pool->Acquire(iChannel, this) : nullptr;
    if (sample)
    {
        iSound->SetSample(sample);
        ConfigureSample(iSound, sample);
        if (!mSuspended)
        {
            sample->Play();
            if (CSoundThread* thread = mDevice->GetThread())
                thread->Add(sample);
        }
    }
    // Listed even when no voice was available: the sound still counts as playing and Update still
    // ends it.
    mPlaying.push_back(iSound);
    if (iChannel >= 0 && iChannel < kChannelCount)
        mChannels[iChannel] = iSound;
}

void CSoundMan::OnStop(CSound* iSound)
{
    if (!IsInPlaying(iSound))
        return;
    ReturnSample(iSound);
    RemoveFromPlaying(iSound);
    int32_t channel = iSound->GetChannel();
    if (channel >= 0 && channel < kChannelCount && mChannels[channel] == iSound)
        mChannels[channel] = nullptr;
    // Queued, not deleted: the sound's own Stop is still running when this is called. Update
    // destroys it later if it is temporary.
    mStoppedSounds.push_back(iSound);
}

// Without a voice there is nothing to pass on, here or in the next two callbacks: ConfigureSample
// reads the current values when one is acquired.
void CSoundMan::OnProgressChanged(CSound* iSound)
{
    if (CSoundSample* sample = iSound->GetSample())
        sample->Seek(iSound->GetProgress());
}

void CSoundMan::OnLoopChanged(CSound* iSound)
{
    if (CSoundSample* sample = iSound->GetSample())
        sample->SetLooping(iSound->IsLooping());
}

void CSoundMan::OnVolumeChanged(CSound* iSound)
{
    if (CSoundSample* sample = iSound->GetSample())
        sample->SetGain(iSound->GetVolume() * CategoryVolume(iSound->GetChannel()));
}

void CSoundMan::OnDataChanged(CSound* iSound)
{
    iSound->Stop();
    // For a sound in mPlaying, the stop has already returned the voice through OnStop, so the rest
    // applies only if one is still attached.
    CSoundSample* sample = iSound->GetSample();
    if (!sample)
        return;
    StopSample(sample);
    CSoundData* data = iSound->GetSoundData();
    if (data)
        data->Load(false);
    sample->SetSource(data ? data->GetSource() : nullptr);
}

// The sound stays in mPlaying and goes on without a voice. Dropping the pointer keeps its later
// volume or seek changes off a voice that now serves another sound.
void CSoundMan::OnSampleLost(CSoundSample* iSample)
{
    for (CSound* sound : mPlaying)
        if (sound->GetSample() == iSample)
            sound->SetSample(nullptr);
}

void CSoundMan::OnObjectAdded(CRegistry&, CRegistryObject& iObject)
{
    static_cast<CSound&>(iObject).SetListener(this);
}

void CSoundMan::OnObjectRemoved(CRegistry&, CRegistryObject& iObject)
{
    auto& sound = static_cast<CSound&>(iObject);
    // Cleared before Forget so that nothing done there is reported back to the manager.
    sound.SetListener(nullptr);
    Forget(&sound);
}

} // namespace Engine

namespace Engine
{

// The set is ordered by address, so the order of records can differ between runs; later parts of
// the record therefore refer to sounds by ID.
bool CSoundMan::SerializeSounds(CStream& iStream, const std::set<CSound*>& iSounds)
{
    uint32_t count = static_cast<uint32_t>(iSounds.size());
    if (!iStream.WriteValue(count))
        return false;
    for (CSound* sound : iSounds)
        if (!SerializeObject(*sound, iStream))
            return false;
    return true;
}

// Deserialize reads the same sequence: loaded sounds, temporary sounds, stopped IDs, playing IDs,
// faders, scheduler, then the three volumes. A change to one must be made in the other.
bool CSoundMan::Serialize(CStream& iStream)
{
    if (!SerializeSounds(iStream, mLoadedSounds) || !SerializeSounds(iStream, mTemporarySounds))
        return false;
    std::vector<int32_t> stopped;
    // Only temporary sounds have anything pending after a stop, namely their deletion.
    for (CSound* sound : mStoppedSounds)
        if (mTemporarySounds.count(sound))
            stopped.push_back(sound->GetId());
    auto writeIds = [&iStream](const std::vector<int32_t>& iIds)
    {
        uint32_t count = static_cast<uint32_t>(iIds.size());
        if (!iStream.WriteValue(count))
            return false;
        for (int32_t id : iIds)
            if (!iStream.WriteValue(id))
                return false;
        return true;
    };
    std::vector<int32_t> playing;
    for (CSound* sound : mPlaying)
        playing.push_back(sound->GetId());
    if (!writeIds(stopped) || !writeIds(playing))
        return false;
    uint32_t faders = static_cast<uint32_t>(mFaders.size());
    if (!iStream.WriteValue(faders))
        return false;
    for (const std::unique_ptr<CSoundFader>& fader : mFaders)
    {
        // Kind and sound ID come ahead of the fader's own record, because the reader needs both to
        // construct the right fader before it can read into it.
        uint32_t kind = fader->GetKind();
        int32_t id = fader->GetSound()->GetId();
        if (!iStream.WriteValue(kind) || !iStream.WriteValue(id) || !SerializeObject(*fader, iStream))
            return false;
    }
    return SerializeObject(mScheduler, iStream) && iStream.WriteValue(mSystemVolume) &&
           iStream.WriteValue(mSoundVolume) && iStream.WriteValue(mMusicVolume);
}

namespace
{
// Sounds read back but not yet handed to the manager; deleted unless taken.
struct CReadSounds
{
    std::vector<std::unique_ptr<CSound>> sounds;

    // The sounds are neither registered nor listened to yet, so reading them does not disturb the
    // manager.
    bool Read(CStream& iStream)
    {
        uint32_t count;
        if (!iStream.ReadValue(count))
            return false;
        // One at a time: a count larger than the record ends in a failed read, not an allocation.
        for (uint32_t i = 0; i < count; ++i)
        {
            auto sound = std::make_unique<CSound>();
            if (!DeserializeObject(*sound, iStream))
                return false;
            sounds.push_back(std::move(sound));
        }
        return true;
    }
};
} // namespace

bool CSoundMan::Deserialize(CStream& iStream)
{
    // Both lists are read before anything running is touched; a failure here leaves the current
    // sounds playing.
    CReadSounds loaded;
    CReadSounds temporary;
    if (!loaded.Read(iStream) || !temporary.Read(iStream))
        return false;

    // Remembered because the fade below leaves mSystemVolume at 0.
    const float systemVolume = mSystemVolume;
    FadeOutSystemVolume(mStateFadeDuration);
    // Sounds of sound objects belong to their objects, which the level restored already: they stay
    // registered under their IDs and go on playing.
    struct CKept
    {
        CSound* sound;
        int32_t id;
        bool playing;
        int32_t channel;
    };
    // Gathered before ReleaseAll, which stops these sounds and empties the registry, so their ID,
    // playing state and channel would be lost.
    std::vector<CKept> kept;
    for (CRegistryObject* object : mRegistry.GetObjects())
    {
        auto* sound = static_cast<CSound*>(object);
        if (!mTemporarySounds.count(sound) && !mLoadedSounds.count(sound))
            kept.push_back({sound, sound->GetId(), sound->IsPlaying(), sound->GetChannel()});
    }
    ReleaseAll();
    for (const CKept& entry : kept)
    {
        // Kept sounds register ahead of the ones read, so they have first claim on their old IDs;
        // if one is taken, the sound gets a new ID.
        entry.sound->SetId(entry.id);
        if (!mRegistry.AddWithId(entry.sound))
            entry.sound->SetId(mRegistry.Add(entry.sound));
        // Only after registering, when the manager is the listener again and OnPlay can give the
        // sound a voice.
        if (entry.playing)
            entry.sound->Play(entry.channel);
    }
    // Whatever fails from here on, the player hears the game again.
    struct CVolumeGuard
    {
        CSoundMan& manager;
        float volume;
        bool restored = false;
        ~CVolumeGuard()
        {
            if (!restored)
                manager.SetSystemVolume(volume);
        }
    } guard{*this, systemVolume};

    auto adopt = [this](CReadSounds& iRead, std::set<CSound*>& oOwned)
    {
        for (std::unique_ptr<CSound>& sound : iRead.sounds)
        {
            // Released to the set only once registered. On a clash the sound is still held by its
            // unique_ptr and is deleted with the rest not yet adopted.
            if (!mRegistry.AddWithId(sound.get()))
                return false;
            oOwned.insert(sound.release());
        }
        return true;
    };
    if (!adopt(loaded, mLoadedSounds) || !adopt(temporary, mTemporarySounds))
        return false;

    uint32_t count;
    if (!iStream.ReadValue(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t id;
        if (!iStream.ReadValue(id))
            return false;
        CSound* sound = FindById(id);
        // Queued again so the next Update deletes it; unknown IDs and sounds that are not
        // temporary are skipped.
        if (sound && mTemporarySounds.count(sound))
            mStoppedSounds.push_back(sound);
    }
    if (!iStream.ReadValue(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t id;
        if (!iStream.ReadValue(id))
            return false;
        CSound* sound = FindById(id);
        // OnPlay is called directly because the sound's record already marks it as playing. The
        // saved start order also puts the latest sound of a channel back in its slot.
        if (sound && sound->IsPlaying())
            OnPlay(sound, sound->GetChannel());
    }
    if (!iStream.ReadValue(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t kind;
        int32_t id;
        if (!iStream.ReadValue(kind) || !iStream.ReadValue(id))
            return false;
        CSound* sound = FindById(id);
        std::unique_ptr<CSoundFader> fader;
        if (sound && kind == CSoundFader::KindAscend)
            fader = std::make_unique<CSoundAscendFader>(sound, 1.0f, 1.0f, 1);
        else if (sound && kind == CSoundFader::KindDescend)
            fader = std::make_unique<CSoundDescendFader>(sound, 1.0f, 1.0f);
        // An unknown kind or ID ends the load, as there is no fader to read the record into. The
        // 1.0 duration and volume given above are overwritten here.
        if (!fader || !DeserializeObject(*fader, iStream))
            return false;
        // One fader per sound: a second one for the same sound replaces the first.
        auto same = std::find_if(mFaders.begin(), mFaders.end(),
                                 [sound](const std::unique_ptr<CSoundFader>& iFader)
                                 { return iFader->GetSound() == sound; });
        if (same != mFaders.end())
            mFaders.erase(same);
        // Added directly, since AddFader would call Start on a fader saved as inactive.
        mFaders.push_back(std::move(fader));
    }
    // All three are read into locals first, so a short record applies none of them.
    float system, sound, music;
    if (!DeserializeObject(mScheduler, iStream) || !iStream.ReadValue(system) || !iStream.ReadValue(sound) ||
        !iStream.ReadValue(music))
        return false;
    // Set before the saved volume is applied; otherwise the guard would put the earlier system
    // volume back on return.
    guard.restored = true;
    SetSystemVolume(system);
    // Voices started above were configured with the earlier category volumes; these two calls
    // bring their gain up to date.
    SetSoundVolume(sound);
    SetMusicVolume(music);
    return true;
}

} // namespace Engine
