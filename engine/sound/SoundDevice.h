#pragma once
// The audio output: a fixed set of samples (voices), the pool that lends them and the thread that streams
// them. A null device with the same interface stands in when no real output opens.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class CSoundSample;
class CSoundSamplePool;
class CSoundThread;

class CSoundDevice
{
public:
    CSoundDevice();
    virtual ~CSoundDevice();
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Makes the samples, the pool and the sound thread; false when no sample could be made.
    virtual bool Init();
    // Nothing lent, nothing streamed: the sound thread's list is emptied and every sample taken back.
    virtual void Shutdown();
    virtual void SetListenerGain(float iGain) = 0;
    // Stops the sound thread, then destroys the pool and the samples.
    virtual void Release();
    virtual std::unique_ptr<CSoundSample> CreateSample() = 0;

    // Null before Init and after Release.
    CSoundSamplePool* GetPool() const { return mPool.get(); }
    CSoundThread* GetThread() const { return mThread.get(); }
    const std::vector<std::unique_ptr<CSoundSample>>& GetSamples() const { return mSamples; }
    int32_t GetSampleCount() const { return mSampleCount; }
    int32_t GetBufferSize() const { return mBufferSize; }

protected:
    bool mReleased = false;
    int32_t mSampleCount = 16;
    int32_t mBufferSize = 0x18000;
    std::vector<std::unique_ptr<CSoundSample>> mSamples;
    std::unique_ptr<CSoundSamplePool> mPool;
    std::unique_ptr<CSoundThread> mThread;
};

// The name under which settings ask for the system's standard output.
inline constexpr const char* kDefaultSoundDeviceName = "Generic Software";

// The OpenAL output named iDeviceName (empty or "Generic Software": the default output), else the null
// device; null, with the panic "Cannot init sound device", when neither starts.
std::unique_ptr<CSoundDevice> CreateSoundDevice(const std::string& iDeviceName = kDefaultSoundDeviceName);

} // namespace Engine
