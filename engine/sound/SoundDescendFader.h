#pragma once
// Lowers a sound's volume to silence over the fade, then stops it and gives it its volume back for the
// next time it plays.

#include "sound/SoundFader.h"

namespace Engine
{

class CSoundDescendFader : public CSoundFader
{
public:
    CSoundDescendFader(CSound* iSound, float iDuration, float iVolume)
        : CSoundFader(KindDescend, iSound, iDuration, iVolume)
    {
    }

    bool Update() override;
    void Start() override;
    void Finish() override;
};

} // namespace Engine
