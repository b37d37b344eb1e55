#include "particles/MagicEffectData.h"

#include <string>

#include "particles/ParticleCall.h"

namespace Engine
{

namespace
{

// Folders nest no deeper than this, whatever a damaged file claims.
constexpr int kMaxFolderDepth = 64;

} // namespace

CMagicEffectData::CMagicEffectData() = default;

CMagicEffectData::~CMagicEffectData()
{
    Clear();
}

std::vector<std::string> CMagicEffectData::GetEmitterNames() const
{
    std::vector<std::string> names;
    CParticleCallGuard guard(ParticleLock());
    for (const auto& emitter : mEmitters)
        if (const char* name = Magic_GetEmitterName(emitter->GetHandle()))
            names.emplace_back(name);
    return names;
}

void CMagicEffectData::Clear()
{
    // Groups first: their frames point into the emitters' pictures.
    mGroups.clear();
    mEmitters.clear();
}

bool CMagicEffectData::Load(const uint8_t* iData, size_t iSize)
{
    Clear();
    {
        CParticleCallGuard guard(ParticleLock());
        HM_FILE file = 0;
        if (!iData || Magic_OpenFileInMemory(iData, iSize, &file) != MAGIC_SUCCESS || !file)
            return false;
        WalkFolder(file, "", 0);
        ExtractTextures();
        Magic_CloseFile(file);
    }
    // Decoding takes long: the main thread keeps drawing meanwhile. The pictures stay with the emitters.
    for (const auto& group : mGroups)
        group->Pack();
    return true;
}

void CMagicEffectData::WalkFolder(HM_FILE iFile, const char* iName, int iDepth)
{
    if (Magic_SetCurrentFolder(iFile, iName) != MAGIC_SUCCESS)
        return;
    // Names are copied before the next call can reuse the record.
    std::vector<std::string> folders;
    MAGIC_FIND_DATA found{};
    for (const char* name = Magic_FindFirst(iFile, &found, MAGIC_FIND_ALL); name;
         name = Magic_FindNext(iFile, &found))
    {
        if (!found.isEmitter)
        {
            folders.emplace_back(name);
            continue;
        }
        HM_EMITTER emitter = 0;
        if (Magic_LoadEmitter(iFile, name, &emitter) == MAGIC_SUCCESS && emitter)
            mEmitters.push_back(std::make_unique<CMagicEmitter>(emitter, true, true));
    }
    // After the folder's own entries: entering another folder would lose the place in this one.
    if (iDepth < kMaxFolderDepth)
        for (const std::string& folder : folders)
            WalkFolder(iFile, folder.c_str(), iDepth + 1);
    Magic_SetCurrentFolder(iFile, "..");
}

void CMagicEffectData::ExtractTextures()
{
    mGroups.clear();
    for (const auto& emitter : mEmitters)
    {
        ExtractTextures(*emitter);
        for (const auto& inner : emitter->GetInner())
            // A simple emitter lists itself as its one inner emitter: its types are extracted once.
            if (inner->GetHandle() != emitter->GetHandle())
                ExtractTextures(*inner);
    }
}

void CMagicEffectData::ExtractTextures(const CMagicEmitter& iEmitter)
{
    const int types = Magic_GetParticlesTypeCount(iEmitter.GetHandle());
    for (int i = 0; i < types; ++i)
    {
        const bool locked = Magic_LockParticlesType(iEmitter.GetHandle(), i) == MAGIC_SUCCESS;
        auto group = std::make_unique<CParticleTextureGroup>();
        if (locked)
        {
            Magic_SetTextureID(uint32_t(mGroups.size()));
            const int pictures = Magic_GetTextureCount();
            for (int k = 0; k < pictures; ++k)
                group->AddFrame(Magic_GetTexture(k));
            Magic_UnlockParticlesType();
        }
        mGroups.push_back(std::move(group));
    }
}

void CMagicEffectData::PrepareTextures()
{
    for (const auto& group : mGroups)
        group->PrepareTexture();
}

uint64_t CMagicEffectData::GetMemorySize() const
{
    uint64_t size = 0;
    for (const auto& group : mGroups)
        size += group->GetMemorySize();
    return size;
}

} // namespace Engine
