/*
 * Builds the output in the order its parts depend on each other, samples, pool, then thread, and
 * takes it down in reverse. The device owns the samples and the pool gets plain pointers to them,
 * so the pool must not outlive them. When the OpenAL device does not start, a null device is tried
 * in its place.
 */
#include "sound/SoundDevice.h"

#include "core/Panic.h"
#include "platform/openal/OpenALSoundDevice.h"
#include "sound/NullSoundDevice.h"
#include "sound/SoundSample.h"
#include "sound/SoundSamplePool.h"
#include "sound/SoundThread.h"

namespace Engine
{

CSoundDevice::CSoundDevice() = default;

CSoundDevice::~CSoundDevice()
{
    if (!mReleased)
        CSoundDevice::Release();
}

bool CSoundDevice::Init()
{
    // A second call changes nothing while samples exist.
    if (!mSamples.empty())
        return true;
    // A sample that cannot be made is left out, so there may be fewer than mSampleCount.
    for (int32_t i = 0; i < mSampleCount; ++i)
        if (std::unique_ptr<CSoundSample> sample = CreateSample())
            mSamples.push_back(std::move(sample));
    std::vector<CSoundSample*> samples;
    for (const std::unique_ptr<CSoundSample>& sample : mSamples)
        samples.push_back(sample.get());
    mPool = std::make_unique<CSoundSamplePool>(std::move(samples));
    mThread = std::make_unique<CSoundThread>();
    mThread->Start();
    mReleased = false;
    return !mSamples.empty();
}

void CSoundDevice::Shutdown()
{
    // The thread's list is emptied first, so it does not stream samples the pool has taken back.
    if (mThread)
        mThread->Clear();
    if (mPool)
        mPool->ReleaseAll();
}

void CSoundDevice::Release()
{
    // The thread goes first: it must not service a sample that is being destroyed.
    mThread.reset();
    mPool.reset();
    mSamples.clear();
    mReleased = true;
}

std::unique_ptr<CSoundDevice> CreateSoundDevice(const std::string& iDeviceName)
{
    std::unique_ptr<CSoundDevice> device = std::make_unique<COpenALSoundDevice>(iDeviceName);
    if (device->Init())
        return device;
    device = std::make_unique<CNullSoundDevice>();
    if (device->Init())
        return device;
    device.reset();
    Panic("Cannot init sound device", "SoundDevice", __LINE__);
    return nullptr;
}

} // namespace Engine
