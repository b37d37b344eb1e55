#pragma once
// Fade-outs planned for a time on the sound clock, at most one per sound, in the order they were made.

#include <list>
#include <unordered_map>

#include "core/Serializable.h"

namespace Engine
{

class CRegistry;
class CSound;
class CSoundMan;

class CSoundScheduler : public ISerializable
{
public:
    struct CEntry
    {
        CSound* sound;
        float time;
        float fade;
    };

    explicit CSoundScheduler(CSoundMan& iManager) : mManager(iManager) {}

    // False when the sound already has an entry.
    bool Add(CSound* iSound, float iTime, float iFade);
    bool Remove(CSound* iSound);
    void Clear();
    // Drops the entries of sounds that stopped or loop; fades out (or stops) those whose time has come.
    void Update();

    // The count, then per entry the sound's ID, the time and the fade.
    bool Serialize(CStream& iStream) override;
    // Fails on a sound ID the manager does not know.
    bool Deserialize(CStream& iStream) override;

    const std::list<CEntry>& GetEntries() const { return mEntries; }

private:
    CSoundMan& mManager;
    std::list<CEntry> mEntries;
    std::unordered_map<const CSound*, std::list<CEntry>::iterator> mBySound;
};

} // namespace Engine
