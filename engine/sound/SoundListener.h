#pragma once
// Told about what happens to a sound: the sound manager gives it a voice, moves that voice and lets go
// of it as the sound plays, stops and changes.

#include <cstdint>

namespace Engine
{

class CSound;

class ISoundListener
{
public:
    virtual void OnDestroyed(CSound* iSound) = 0;
    virtual void OnPlay(CSound* iSound, int32_t iChannel) = 0;
    virtual void OnStop(CSound* iSound) = 0;
    virtual void OnProgressChanged(CSound* iSound) = 0;
    virtual void OnLoopChanged(CSound* iSound) = 0;
    virtual void OnVolumeChanged(CSound* iSound) = 0;
    virtual void OnDataChanged(CSound* iSound) = 0;

protected:
    ~ISoundListener() = default;
};

} // namespace Engine
