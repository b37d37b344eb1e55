#pragma once
// Starts a sound from silence on a channel and raises its volume to where it was over the fade.

#include "sound/SoundFader.h"

namespace Engine
{

class CSoundAscendFader : public CSoundFader
{
public:
    CSoundAscendFader(CSound* iSound, float iDuration, float iVolume, int32_t iChannel)
        : CSoundFader(KindAscend, iSound, iDuration, iVolume), mChannel(iChannel)
    {
    }

    bool Update() override;
    void Start() override;
    void Finish() override;
    // The shared record, then the channel.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    int32_t GetChannel() const { return mChannel; }

private:
    int32_t mChannel;
};

} // namespace Engine
