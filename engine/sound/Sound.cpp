/*
 * Keeps a sound's position by arithmetic on the clock: Play records the clock and the current
 * progress, and Update derives the position from both. Outside writes to the properties pass
 * through the setters, which limit the value and tell the listener; the code here writes with
 * StoreValue, which stays clear of those setters. SetData is the one place where the resource, the
 * duration and the data name change together, and both the data setter and Deserialize reach it
 * through ReloadData.
 */
#include "sound/Sound.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "app/TimeMan.h"
#include "core/Format.h"
#include "core/Panic.h"
#include "resources/ResourceMan.h"
#include "sound/SoundData.h"
#include "sound/SoundDataSource.h"
#include "sound/SoundListener.h"

namespace Engine
{

namespace
{
// Atomic, so sounds constructed on different threads still draw different numbers; the number in
// hex becomes the name, so 26 gives "1a".
std::atomic<uint32_t> sNextName{0};
} // namespace

CSound::CSound()
    : mPlaying("playing", false, false), mProgress("progress", 0.0f, 0.0f), mVolume("volume", 1.0f, 1.0f),
      mLoop("loop", false, false), mData("data", "", ""), mName(Format("%x", sNextName.fetch_add(1)))
{
    mPlaying.SetSetter(this, &CSound::SetPlayingValue);
    mProgress.SetSetter(this, &CSound::SetProgressValue);
    mVolume.SetSetter(this, &CSound::SetVolumeValue);
    mLoop.SetSetter(this, &CSound::SetLoopValue);
    mData.SetSetter(this, &CSound::SetDataValue);
    for (CProperty* property :
         std::initializer_list<CProperty*>{&mPlaying, &mProgress, &mVolume, &mLoop, &mData})
        mProperties.Add(property);
}

CSound::~CSound()
{
    // The listener hears first, while the data resource is still held and can be asked for.
    if (mListener)
        mListener->OnDestroyed(this);
    if (mDataResource)
        mDataResource->RemoveListener(this);
    mDataResource = CSharedPtr<CResource>();
}

float CSound::GetClock()
{
    CTimeMan* time = CTimeMan::Instance();
    return time ? static_cast<float>(time->GetActiveTime()) : 0.0f;
}

CSoundData* CSound::GetSoundData() const
{
    return dynamic_cast<CSoundData*>(mDataResource.Get());
}

void CSound::LoadData()
{
    if (mDataResource)
        mDataResource->Load(false);
}

void CSound::Play(int32_t iChannel)
{
    if (IsPlaying())
        return;
    LoadData();
    mPlaying.StoreValue(true);
    mChannel = iChannel;
    mStartTime = GetClock();
    // Play resumes from the current progress instead of rewinding, so a sound set to 2 s starts
    // there.
    mStartProgress = GetProgress();
    if (mListener)
        mListener->OnPlay(this, iChannel);
}

void CSound::Stop()
{
    if (!IsPlaying())
        return;
    mPlaying.StoreValue(false);
    if (mListener)
        mListener->OnStop(this);
    // Reset after OnStop, so the listener can still read which channel the sound was on.
    mChannel = -1;
}

bool CSound::Update()
{
    if (!IsPlaying())
        return true;
    // Keeps the data in memory and fresh for the memory budget.
    LoadData();
    // Without a duration there is no end to measure against and fmod would divide by zero, so even
    // a looping sound reports its end here.
    if (mDuration <= 0.0f)
    {
        mProgress.StoreValue(0.0f);
        return false;
    }
    // Started at clock 10 with progress 2, at clock 15 the position is 7. With a duration of 4, a
    // looping sound shows 3, while any other stores 4 and returns false.
    float position = mStartProgress + (GetClock() - mStartTime);
    if (IsLooping())
    {
        float wrapped = std::fmod(position, mDuration);
        mProgress.StoreValue(wrapped > 0.0f ? wrapped : 0.0f);
        return true;
    }
    if (position < mDuration)
    {
        mProgress.StoreValue(position > 0.0f ? position : 0.0f);
        return true;
    }
    mProgress.StoreValue(mDuration);
    return false;
}

void CSound::SetData(const CSharedPtr<CResource>& iData)
{
    if (mDataResource)
        mDataResource->RemoveListener(this);
    mDataResource = iData;
    mDuration = 0.0f;
    if (mDataResource)
    {
        mDataResource->Load(false);
        CSoundData* data = GetSoundData();
        CSoundDataSource* source = data ? data->GetSource() : nullptr;
        // Stays 0 when the resource has no source at this moment; ClampProgress below then puts
        // the progress to 0 as well.
        mDuration = source ? source->Duration(source->GetDecodedSize()) : 0.0f;
        mData.StoreValue(mDataResource->GetId());
    }
    else
    {
        mData.StoreValue(std::string());
    }
    ClampProgress();
    if (mListener)
        mListener->OnProgressChanged(this);
    // Joined only after the load request, so a load that finishes inside it does not also arrive
    // through OnResourceLoaded.
    if (mDataResource)
        mDataResource->AddListener(this);
    if (mListener)
        mListener->OnDataChanged(this);
}

void CSound::ReloadData()
{
    CResourceMan* resources = CResourceMan::Instance();
    // An empty name, or no resource manager, detaches the current data; SetData then stores an
    // empty name too.
    SetData(resources && !GetDataName().empty() ? resources->GetSoundData(GetDataName())
                                                : CSharedPtr<CResource>());
}

void CSound::OnResourceLoaded(CResource*)
{
    if (mListener)
        mListener->OnDataChanged(this);
}

void CSound::OnResourceUnloaded(CResource*)
{
    if (mListener)
        mListener->OnDataChanged(this);
}

void CSound::ClampProgress()
{
    float progress = GetProgress();
    mProgress.StoreValue(progress > 0.0f ? std::min(progress, mDuration) : 0.0f);
}

void CSound::SetPlayingValue(CSimpleProperty<bool>&, const bool&)
{
    // Play and Stop are the ways to change it.
    Panic("Playing property is read-only", "Sound", 211);
}

void CSound::SetProgressValue(CSimpleProperty<float>& iProperty, const float& iValue)
{
    // The upper limit is the duration, so while that is 0 every position becomes 0. NaN fails the
    // comparison and also gives 0.
    iProperty.StoreValue(iValue > 0.0f ? std::min(iValue, mDuration) : 0.0f);
    if (mListener)
        mListener->OnProgressChanged(this);
}

void CSound::SetVolumeValue(CSimpleProperty<float>& iProperty, const float& iValue)
{
    float volume = iValue > 0.0f ? std::min(iValue, 1.0f) : 0.0f;
    // Compared after limiting: writing 1.5 to a sound already at 1 changes nothing and tells
    // nobody.
    if (volume == iProperty.GetValue())
        return;
    iProperty.StoreValue(volume);
    if (mListener)
        mListener->OnVolumeChanged(this);
}

void CSound::SetLoopValue(CSimpleProperty<bool>& iProperty, const bool& iValue)
{
    if (iValue == iProperty.GetValue())
        return;
    iProperty.StoreValue(iValue);
    if (mListener)
        mListener->OnLoopChanged(this);
}

void CSound::SetDataValue(CSimpleProperty<std::string>& iProperty, const std::string& iValue)
{
    // Stored before the reload, because ReloadData looks the resource up by this property.
    iProperty.StoreValue(iValue);
    ReloadData();
}

bool CSound::Serialize(CStream& iStream)
{
    // The order is the record's format and must match the reads in Deserialize.
    return CRegistryObject::Serialize(iStream) && mProperties.Serialize(iStream) &&
           iStream.WriteValue(mStartTime) && iStream.WriteValue(mStartProgress) &&
           iStream.WriteValue(mDuration) && iStream.WriteValue(mChannel);
}

bool CSound::Deserialize(CStream& iStream)
{
    if (!CRegistryObject::Deserialize(iStream) || !mProperties.Deserialize(iStream) ||
        !iStream.ReadValue(mStartTime) || !iStream.ReadValue(mStartProgress) ||
        !iStream.ReadValue(mDuration) || !iStream.ReadValue(mChannel))
        return false;
    // Stored bare: numbers from the record are brought back into range before anything uses them.
    if (!std::isfinite(mStartTime))
        mStartTime = 0.0f;
    if (!std::isfinite(mStartProgress))
        mStartProgress = 0.0f;
    float volume = mVolume.GetValue();
    mVolume.StoreValue(volume > 0.0f ? std::min(volume, 1.0f) : 0.0f);
    // Replaces the duration just read with that of the data found now, and limits the restored
    // progress to it.
    ReloadData();
    return true;
}

} // namespace Engine
