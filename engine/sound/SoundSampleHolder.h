#pragma once
// Whoever borrowed a sample from the pool: told when the pool hands that sample to a more urgent sound,
// so it never again drives a voice that now plays something else.

namespace Engine
{

class CSoundSample;

class ISoundSampleHolder
{
public:
    // iSample is already stopped and lent to someone else: forget it, do not stop, seek or release it.
    virtual void OnSampleLost(CSoundSample* iSample) = 0;

protected:
    ~ISoundSampleHolder() = default;
};

} // namespace Engine
