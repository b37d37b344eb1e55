/*
 * Opens one OpenAL output with one context on it, makes that context current and hands out samples
 * that share the device lock. Init opens whatever is not open yet and then runs the base class's
 * Init outside the lock. Release runs the base class's part first, then closes the context and the
 * device, nulling each handle so that Init can open it afresh. Samples keep a reference to the
 * lock, so the device must outlive them.
 */
#include "platform/openal/OpenALSoundDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <mutex>

#include "platform/openal/OpenALSoundSample.h"

namespace Engine
{

COpenALSoundDevice::COpenALSoundDevice(std::string iDeviceName) : mDeviceName(std::move(iDeviceName)) {}

COpenALSoundDevice::~COpenALSoundDevice()
{
    if (!mReleased || mAlContext || mAlDevice)
        Release();
}

bool COpenALSoundDevice::Init()
{
    {
        std::lock_guard<CCountedLock> lock(mDeviceLock);
        if (!mAlDevice)
        {
            alGetError();
            alcGetError(nullptr);
            // Settings written by the first build name its platform's software renderer; here that is
            // whatever the system's OpenAL opens by default.
            bool standard = mDeviceName.empty() || mDeviceName == kDefaultSoundDeviceName;
            ALCdevice* device = alcOpenDevice(standard ? nullptr : mDeviceName.c_str());
            if (!device)
                return false;
            mAlDevice = device;
        }
        if (!mAlContext)
        {
            ALCcontext* context = alcCreateContext(static_cast<ALCdevice*>(mAlDevice), nullptr);
            // The device stays open after this failure, so a later Init tries the context alone;
            // Release closes it otherwise.
            if (!context)
                return false;
            mAlContext = context;
        }
        alcMakeContextCurrent(static_cast<ALCcontext*>(mAlContext));
        alDistanceModel(AL_NONE);
    }
    return CSoundDevice::Init();
}

void COpenALSoundDevice::SetListenerGain(float iGain)
{
    std::lock_guard<CCountedLock> lock(mDeviceLock);
    if (mAlContext)
        alListenerf(AL_GAIN, iGain);
}

void COpenALSoundDevice::Release()
{
    CSoundDevice::Release();
    std::lock_guard<CCountedLock> lock(mDeviceLock);
    if (mAlContext)
    {
        // A context must not be current when it is destroyed, and a device closes only once its
        // contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(mAlContext));
        mAlContext = nullptr;
    }
    if (mAlDevice)
    {
        alcCloseDevice(static_cast<ALCdevice*>(mAlDevice));
        mAlDevice = nullptr;
    }
}

std::unique_ptr<CSoundSample> COpenALSoundDevice::CreateSample()
{
    return std::make_unique<COpenALSoundSample>(mBufferSize, mDeviceLock);
}

} // namespace Engine
