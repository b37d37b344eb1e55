#pragma once
// Everything audible: a registered object that names a sound-data resource and knows its own position by
// the sound clock (the active time, which stands still while the window is inactive), never by asking
// the audio device. The sound manager lends it a voice while it plays.

#include <cstdint>
#include <string>

#include "core/PropertyEventHandler.h"
#include "core/PropertySet.h"
#include "core/RegistryObject.h"
#include "core/SimpleProperty.h"
#include "resources/ResourceListener.h"
#include "resources/SharedPtr.h"

namespace Engine
{

class CResource;
class CSoundData;
class CSoundSample;
class ISoundListener;

class CSound : public IPropertyEventHandler, public CRegistryObject, public IResourceListener
{
public:
    CSound();
    ~CSound() override;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    void Play(int32_t iChannel);
    void Stop();
    // The position by the clock; false once a sound that does not loop has reached its end.
    bool Update();
    void SetData(const CSharedPtr<CResource>& iData);
    // The resource named by "data" again (the locale's variant first).
    void ReloadData();

    void OnResourceLoaded(CResource* iResource) override;
    void OnResourceUnloaded(CResource* iResource) override;

    // The ID, the properties, start time and progress, duration and channel.
    bool Serialize(CStream& iStream) override;
    // The same, then the data looked up again by name.
    bool Deserialize(CStream& iStream) override;
    std::string GetRegistryName() const override { return mName; }

    // The seconds the sound clock shows.
    static float GetClock();

    bool IsPlaying() const { return mPlaying.GetValue(); }
    float GetProgress() const { return mProgress.GetValue(); }
    float GetVolume() const { return mVolume.GetValue(); }
    bool IsLooping() const { return mLoop.GetValue(); }
    const std::string& GetDataName() const { return mData.GetValue(); }
    float GetDuration() const { return mDuration; }
    float GetStartTime() const { return mStartTime; }
    float GetStartProgress() const { return mStartProgress; }
    int32_t GetChannel() const { return mChannel; }
    CSoundData* GetSoundData() const;
    CSoundSample* GetSample() const { return mSample; }
    void SetSample(CSoundSample* iSample) { mSample = iSample; }
    ISoundListener* GetListener() const { return mListener; }
    void SetListener(ISoundListener* iListener) { mListener = iListener; }
    CPropertySet& GetProperties() { return mProperties; }

    CSimpleProperty<bool> mPlaying;
    CSimpleProperty<float> mProgress;
    CSimpleProperty<float> mVolume;
    CSimpleProperty<bool> mLoop;
    CSimpleProperty<std::string> mData;

private:
    void SetPlayingValue(CSimpleProperty<bool>& iProperty, const bool& iValue);
    void SetProgressValue(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetVolumeValue(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetLoopValue(CSimpleProperty<bool>& iProperty, const bool& iValue);
    void SetDataValue(CSimpleProperty<std::string>& iProperty, const std::string& iValue);
    void ClampProgress();
    void LoadData();

    std::string mName;
    CPropertySet mProperties;
    float mDuration = 0.0f;
    float mStartTime = 0.0f;
    float mStartProgress = 0.0f;
    int32_t mChannel = 0;
    CSharedPtr<CResource> mDataResource;
    CSoundSample* mSample = nullptr;
    ISoundListener* mListener = nullptr;
};

} // namespace Engine
