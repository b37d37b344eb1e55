#pragma once
// The sound device over OpenAL: one output device with one context; every OpenAL call of the device and
// of its samples is made while holding the device lock.

#include <string>

#include "platform/CountedLock.h"
#include "sound/SoundDevice.h"

namespace Engine
{

class COpenALSoundDevice : public CSoundDevice
{
public:
    // iDeviceName names the output to open; empty or "Generic Software" opens the default one.
    explicit COpenALSoundDevice(std::string iDeviceName = {});
    ~COpenALSoundDevice() override;

    bool Init() override;
    void SetListenerGain(float iGain) override;
    void Release() override;
    std::unique_ptr<CSoundSample> CreateSample() override;

    CCountedLock& GetDeviceLock() { return mDeviceLock; }

private:
    std::string mDeviceName;
    // ALCdevice* and ALCcontext*: kept opaque so that no OpenAL header reaches the engine above this folder.
    void* mAlDevice = nullptr;
    void* mAlContext = nullptr;
    CCountedLock mDeviceLock;
};

} // namespace Engine
