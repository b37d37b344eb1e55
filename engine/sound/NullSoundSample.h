#pragma once
// A voice that makes no sound: it keeps a reader and its playing flag so that everything above it runs
// as with a real device.

#include "sound/SoundSample.h"

namespace Engine
{

class CNullSoundSample : public CSoundSample
{
public:
    explicit CNullSoundSample(int32_t iBufferSize);
    ~CNullSoundSample() override = default;

    void Play() override;
    void Stop() override;
    void Pause() override {}
    void Rewind() override {}
    void Seek(float) override {}
    void SetGain(float) override {}
    void SetLooping(bool) override {}
    // Nothing is ever streamed: a playing sample stops at the sound thread's next pass.
    bool Update() override;

protected:
    void OnDetach(CSoundDataSource*) override {}
    void OnAttach(CSoundDataSource*) override {}
};

} // namespace Engine
