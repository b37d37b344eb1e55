#pragma once
// The silent device: used when no audio output opens. Its samples play nothing, so sounds still run by
// the clock and end on time.

#include "sound/SoundDevice.h"

namespace Engine
{

class CNullSoundDevice : public CSoundDevice
{
public:
    CNullSoundDevice() = default;
    ~CNullSoundDevice() override = default;

    void SetListenerGain(float) override {}
    std::unique_ptr<CSoundSample> CreateSample() override;
};

} // namespace Engine
