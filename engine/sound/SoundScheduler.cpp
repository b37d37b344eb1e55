/*
 * Keeps the planned fades in a list, for order, and a map from sound to list position, for direct
 * lookup; both must change together. The map can store iterators because erasing one list element
 * leaves the others valid. Update walks the list against the sound clock and hands due sounds to
 * the manager, while Deserialize rebuilds both containers through Add.
 */
#include "sound/SoundScheduler.h"

#include <cmath>

#include "sound/Sound.h"
#include "sound/SoundMan.h"

namespace Engine
{

bool CSoundScheduler::Add(CSound* iSound, float iTime, float iFade)
{
    if (!iSound || mBySound.count(iSound))
        return false;
    mEntries.push_back({iSound, iTime, iFade});
    mBySound.emplace(iSound, std::prev(mEntries.end()));
    return true;
}

bool CSoundScheduler::Remove(CSound* iSound)
{
    auto found = mBySound.find(iSound);
    if (found == mBySound.end())
        return false;
    // The list goes first, since the position to erase is read from the map entry.
    mEntries.erase(found->second);
    mBySound.erase(found);
    return true;
}

void CSoundScheduler::Clear()
{
    mEntries.clear();
    mBySound.clear();
}

void CSoundScheduler::Update()
{
    const float now = CSound::GetClock();
    for (auto it = mEntries.begin(); it != mEntries.end();)
    {
        CSound* sound = it->sound;
        // Checked before the time, so a sound that is paused out of playing or set to loop loses
        // its entry even if the fade was far off.
        if (!sound->IsPlaying() || sound->IsLooping())
        {
            mBySound.erase(sound);
            it = mEntries.erase(it);
            continue;
        }
        if (now < it->time)
        {
            ++it;
            continue;
        }
        // Copied out because the erase below destroys the entry.
        float fade = it->fade;
        mBySound.erase(sound);
        it = mEntries.erase(it);
        // The fade or stop may reach back into this scheduler (Forget): the entry is gone already.
        if (fade > 0.0001f)
            mManager.FadeOut(sound, fade);
        else
            mManager.Stop(sound);
    }
}

bool CSoundScheduler::Serialize(CStream& iStream)
{
    uint32_t count = static_cast<uint32_t>(mEntries.size());
    if (!iStream.WriteValue(count))
        return false;
    for (const CEntry& entry : mEntries)
    {
        int32_t id = entry.sound->GetId();
        if (!iStream.WriteValue(id) || !iStream.WriteValue(entry.time) || !iStream.WriteValue(entry.fade))
            return false;
    }
    return true;
}

bool CSoundScheduler::Deserialize(CStream& iStream)
{
    Clear();
    uint32_t count;
    if (!iStream.ReadValue(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t id;
        CEntry entry{};
        if (!iStream.ReadValue(id) || !iStream.ReadValue(entry.time) || !iStream.ReadValue(entry.fade))
            return false;
        entry.sound = mManager.FindById(id);
        // An unknown ID ends the load; entries read before it stay in the scheduler.
        if (!entry.sound)
            return false;
        // Update's comparison with NaN is false, making the entry due at once, and with positive
        // infinity it would stay true forever. Zero gives such entries one defined time.
        if (!std::isfinite(entry.time))
            entry.time = 0.0f;
        // A sound ID that occurs twice keeps its first entry, as Add refuses the second.
        Add(entry.sound, entry.time, entry.fade);
    }
    return true;
}

} // namespace Engine
