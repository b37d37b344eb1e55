/*
 * Hands out silent samples created with the device's own buffer size.
 */
#include "sound/NullSoundDevice.h"

#include "sound/NullSoundSample.h"

namespace Engine
{

std::unique_ptr<CSoundSample> CNullSoundDevice::CreateSample()
{
    return std::make_unique<CNullSoundSample>(mBufferSize);
}

} // namespace Engine
