/*
 * Keeps the open effect files and loaded emitters behind number handles. A file carries a path of
 * folder levels, and searches and name lookups work on the last of them. Adopt takes ownership of
 * an emitter and gives its inner emitters handles of their own, which Unload withdraws together
 * with it. Particles are read by locking one type of one emitter, calling NextParticle until it
 * returns null, and unlocking.
 */
#include "Library.h"

#include <cstring>

#include "EffectReader.h"

namespace ParticleFx
{

CLibrary& CLibrary::Instance()
{
    static CLibrary library;
    return library;
}

// Files and emitters draw from one sequence, so a file handle is never mistaken for an emitter.
uint32_t CLibrary::NewHandle()
{
    // Zero is passed over because it stands for no emitter elsewhere, and the lookups matter once
    // the counter has wrapped around to handles still in use.
    do
        ++mLastHandle;
    while (mLastHandle == 0 || mFiles.count(mLastHandle) != 0 || mEmitters.count(mLastHandle) != 0);
    return mLastHandle;
}

bool CLibrary::OpenFile(const void* iData, size_t iSize, HM_FILE& oFile)
{
    auto file = std::make_unique<SFile>();
    std::string error;
    if (!CEffectReader::Read(iData, iSize, file->root, error))
        return false;
    // The path points into the file object itself. That object stays in place on the heap when its
    // owner moves into the map, so the pointer remains valid.
    file->path.push_back({&file->root});
    oFile = NewHandle();
    mFiles.emplace(oFile, std::move(file));
    return true;
}

void CLibrary::CloseFile(HM_FILE iFile)
{
    // Emitter descriptions handed out earlier are shared and outlive the file, but names returned
    // by a search do not. An unknown handle is ignored.
    mFiles.erase(iFile);
}

bool CLibrary::SetCurrentFolder(HM_FILE iFile, const char* iName)
{
    auto found = mFiles.find(iFile);
    if (found == mFiles.end() || !iName)
        return false;
    std::vector<SLevel>& path = found->second->path;
    if (iName[0] == '\0')
    {
        path.resize(1);
        return true;
    }
    if (std::strcmp(iName, "..") == 0)
    {
        // Going up from the root stays there and still succeeds.
        if (path.size() > 1)
            path.pop_back();
        return true;
    }
    for (const CFolderDesc& folder : path.back().folder->folders)
        if (folder.name == iName)
        {
            // The level left behind keeps its own cursor and mode, so a search can go into a
            // folder, come back up and continue.
            path.push_back({&folder});
            return true;
        }
    return false;
}

const char* CLibrary::Found(SLevel& ioLevel, MAGIC_FIND_DATA* ioData)
{
    const CFolderDesc& folder = *ioLevel.folder;
    const size_t folders = folder.folders.size();
    // One cursor covers sub-folders first, then emitters. With 2 folders and 3 emitters, position
    // 3 is emitter 1. It advances before the filter, so passed-over entries are not looked at
    // again.
    while (ioLevel.cursor < folders + folder.emitters.size())
    {
        const uint32_t at = ioLevel.cursor++;
        const bool isEmitter = at >= folders;
        if (!(ioLevel.mode & (isEmitter ? MAGIC_FIND_EMITTERS : MAGIC_FIND_FOLDERS)))
            continue;
        const std::string& name = isEmitter ? folder.emitters[at - folders]->name : folder.folders[at].name;
        ioData->kind = isEmitter ? 2 : 1;
        ioData->mode = uint32_t(ioLevel.mode);
        ioData->isEmitter = isEmitter ? 1 : 0;
        ioData->index = at;
        // Points into the open file's own data, so it holds only until the file is closed.
        ioData->name = name.c_str();
        return ioData->name;
    }
    return nullptr;
}

const char* CLibrary::FindFirst(HM_FILE iFile, MAGIC_FIND_DATA* ioData, int iMode)
{
    auto found = mFiles.find(iFile);
    if (found == mFiles.end() || !ioData)
        return nullptr;
    SLevel& level = found->second->path.back();
    level.cursor = 0;
    // Remembered for FindNext, which takes no mode of its own.
    level.mode = iMode;
    return Found(level, ioData);
}

const char* CLibrary::FindNext(HM_FILE iFile, MAGIC_FIND_DATA* ioData)
{
    auto found = mFiles.find(iFile);
    if (found == mFiles.end() || !ioData)
        return nullptr;
    return Found(found->second->path.back(), ioData);
}

std::shared_ptr<const CEmitterDesc> CLibrary::FindEmitter(HM_FILE iFile, const char* iName) const
{
    auto found = mFiles.find(iFile);
    if (found == mFiles.end() || !iName)
        return nullptr;
    // Looks in the current folder only, not in its sub-folders; the first match wins.
    for (const auto& emitter : found->second->path.back().folder->emitters)
        if (emitter->name == iName)
            return emitter;
    return nullptr;
}

HM_EMITTER CLibrary::Adopt(std::unique_ptr<CEmitter> iEmitter)
{
    const HM_EMITTER handle = NewHandle();
    SEntry& entry = mEmitters[handle];
    // Taken before the move, which leaves iEmitter empty.
    entry.emitter = iEmitter.get();
    entry.owned = std::move(iEmitter);
    for (size_t i = 0; i < entry.emitter->InnerCount(); ++i)
    {
        const HM_EMITTER inner = NewHandle();
        // Elements of an unordered_map keep their addresses when it grows, so entry stays valid.
        mEmitters[inner].emitter = &entry.emitter->Inner(i);
        entry.inner.push_back(inner);
    }
    return handle;
}

void CLibrary::Unload(HM_EMITTER iEmitter)
{
    auto found = mEmitters.find(iEmitter);
    // Does nothing for an inner emitter's handle; those go only with their container.
    if (found == mEmitters.end() || !found->second.owned)
        return;
    CEmitter* emitter = found->second.emitter;
    bool lockedHere = mLocked == emitter;
    for (HM_EMITTER inner : found->second.inner)
    {
        // Has to be asked before the erase, as Emitter finds nothing for a withdrawn handle.
        lockedHere = lockedHere || mLocked == Emitter(inner);
        mEmitters.erase(inner);
    }
    // A type left locked must not point into the freed emitter.
    if (lockedHere)
        UnlockType();
    mEmitters.erase(iEmitter);
}

CEmitter* CLibrary::Emitter(HM_EMITTER iEmitter) const
{
    auto found = mEmitters.find(iEmitter);
    return found == mEmitters.end() ? nullptr : found->second.emitter;
}

int CLibrary::InnerCount(HM_EMITTER iEmitter) const
{
    auto found = mEmitters.find(iEmitter);
    if (found == mEmitters.end())
        return 0;
    // A simple emitter stands for itself, so that drawing by inner emitters draws it too.
    return found->second.emitter->IsContainer() ? int(found->second.inner.size()) : 1;
}

HM_EMITTER CLibrary::Inner(HM_EMITTER iEmitter, int iIndex) const
{
    auto found = mEmitters.find(iEmitter);
    if (found == mEmitters.end() || iIndex < 0)
        return 0;
    // Matches InnerCount: a simple emitter returns its own handle at index 0 and nothing beyond.
    if (!found->second.emitter->IsContainer())
        return iIndex == 0 ? iEmitter : 0;
    return size_t(iIndex) < found->second.inner.size() ? found->second.inner[size_t(iIndex)] : 0;
}

bool CLibrary::LockType(HM_EMITTER iEmitter, int iType)
{
    CEmitter* emitter = Emitter(iEmitter);
    // There is a single lock for the whole library, so a second one fails until UnlockType, even
    // for another emitter.
    if (mLocked || !emitter || iType < 0 || size_t(iType) >= emitter->TypeCount())
        return false;
    mLocked = emitter;
    mLockedType = size_t(iType);
    mNextParticle = 0;
    return true;
}

void CLibrary::UnlockType()
{
    mLocked = nullptr;
    mLockedType = 0;
    mNextParticle = 0;
}

const MAGIC_PARTICLE* CLibrary::NextParticle()
{
    // The count is read anew on each call, so the index stays in range if particles die while the
    // type is locked. Reaching the end does not unlock.
    if (!mLocked || mNextParticle >= mLocked->ParticleCount(mLockedType))
        return nullptr;
    // The result lives in one shared member and is overwritten by the next successful call.
    mParticle = mLocked->Particle(mLockedType, mNextParticle++);
    return &mParticle;
}

} // namespace ParticleFx
