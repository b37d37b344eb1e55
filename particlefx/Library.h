// The library's state behind the C interface: open files with their folder cursors, emitters by handle
// (inner emitters registered beside their owners) and the one particle type locked for reading.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Emitter.h"
#include "FolderDesc.h"
#include "Magic.h"

namespace ParticleFx
{

class CLibrary
{
public:
    static CLibrary& Instance();

    bool OpenFile(const void* iData, size_t iSize, HM_FILE& oFile);
    void CloseFile(HM_FILE iFile);
    bool SetCurrentFolder(HM_FILE iFile, const char* iName);
    const char* FindFirst(HM_FILE iFile, MAGIC_FIND_DATA* ioData, int iMode);
    const char* FindNext(HM_FILE iFile, MAGIC_FIND_DATA* ioData);
    // The emitter of that name in the file's current folder.
    std::shared_ptr<const CEmitterDesc> FindEmitter(HM_FILE iFile, const char* iName) const;

    // Takes an emitter, registering it and its inner emitters; the returned handle owns them all.
    HM_EMITTER Adopt(std::unique_ptr<CEmitter> iEmitter);
    // Only owning handles are unloaded.
    void Unload(HM_EMITTER iEmitter);
    CEmitter* Emitter(HM_EMITTER iEmitter) const;
    int InnerCount(HM_EMITTER iEmitter) const;
    HM_EMITTER Inner(HM_EMITTER iEmitter, int iIndex) const;

    bool LockType(HM_EMITTER iEmitter, int iType);
    void UnlockType();
    // The locked emitter (null when nothing is locked) and its locked type.
    CEmitter* LockedEmitter() const { return mLocked; }
    size_t LockedType() const { return mLockedType; }
    const MAGIC_PARTICLE* NextParticle();
    MAGIC_PARTICLE_VERTEXES& Corners() { return mCorners; }

private:
    // Each folder on the path keeps its own search, so that a walk may enter a sub-folder between two
    // Magic_FindNext calls and carry on where it was once back.
    struct SLevel
    {
        const CFolderDesc* folder = nullptr;
        uint32_t cursor = 0; // next entry: folders first, then emitters
        int mode = 0;
    };
    struct SFile
    {
        CFolderDesc root;
        std::vector<SLevel> path; // root first
    };
    struct SEntry
    {
        std::unique_ptr<CEmitter> owned; // null for an inner emitter
        CEmitter* emitter = nullptr;
        std::vector<HM_EMITTER> inner;
    };

    uint32_t NewHandle();
    static const char* Found(SLevel& ioLevel, MAGIC_FIND_DATA* ioData);

    std::unordered_map<HM_FILE, std::unique_ptr<SFile>> mFiles;
    std::unordered_map<HM_EMITTER, SEntry> mEmitters;
    uint32_t mLastHandle = 0;

    CEmitter* mLocked = nullptr;
    size_t mLockedType = 0;
    size_t mNextParticle = 0;
    MAGIC_PARTICLE mParticle{};
    MAGIC_PARTICLE_VERTEXES mCorners{};
};

} // namespace ParticleFx
