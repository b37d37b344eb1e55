#pragma once
// A voice on an OpenAL source: a sound that fits one buffer is decoded whole when attached and looped by
// OpenAL; a longer one streams through two buffers that the sound thread refills.

#include <cstdint>
#include <memory>

#include "sound/SoundSample.h"

namespace Engine
{

class CSoundStreamBuffers;

class COpenALSoundSample : public CSoundSample
{
public:
    // Made with iDeviceLock held by nobody else's OpenAL calls; the device's context must be current.
    COpenALSoundSample(int32_t iBufferSize, CCountedLock& iDeviceLock);
    ~COpenALSoundSample() override;

    void Play() override;
    void Stop() override;
    void Pause() override;
    void Rewind() override;
    // A playing sample stops, moves and plays on from the new place, streamed or not.
    void Seek(float iSeconds) override;
    void SetGain(float iGain) override;
    void SetLooping(bool iLooping) override;
    bool Update() override;

    void SetStreaming(bool iStreaming);
    bool IsStreaming() const;
    // The stream's buffers, for the checks that exercise them directly.
    CSoundStreamBuffers& GetStream() { return *mStream; }

protected:
    void OnDetach(CSoundDataSource* iOldSource) override;
    void OnAttach(CSoundDataSource* iNewSource) override;

private:
    friend class CSoundStreamBuffers;

    CCountedLock& mDeviceLock;
    uint32_t mAlSource = 0;
    std::unique_ptr<CSoundStreamBuffers> mStream;
    bool mStreaming = false;
    bool mLoop = false;
    float mGain = 0.0f;
    int32_t mFormat = 0;
    int32_t mFrequency = 0;
    // A whole-buffer sound: how much of the first buffer holds the attached sound (0: nothing to play), and
    // the byte where the next Play starts, so that a seek counts there as it does for a stream.
    uint32_t mBufferedBytes = 0;
    uint32_t mStartOffset = 0;
};

} // namespace Engine
