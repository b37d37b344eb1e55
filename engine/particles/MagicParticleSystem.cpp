/*
 * Holds a loaded effect and an index of its emitters by the checksum of their names. Data arrives
 * either straight from a stream or from a background task, and both ways end in FreeData followed
 * by TakeOver. The new effect is complete before the old one is dropped, so a failed load leaves
 * the present data in place.
 */
#include "particles/MagicParticleSystem.h"

#include "core/Crc32.h"
#include "core/Format.h"
#include "core/Panic.h"
#include "particles/MagicParticleSystemLoadBackgroundTask.h"
#include "particles/ParticleCall.h"
#include "platform/TextConversion.h"
#include "storage/MemoryStream.h"

namespace Engine
{

CMagicParticleSystem::CMagicParticleSystem()
    : CResource(KindParticleSystem, FlagResource | FlagParticleSystem)
{
}

CMagicParticleSystem::~CMagicParticleSystem()
{
    Destroy();
}

uint64_t CMagicParticleSystem::GetMemorySize() const
{
    return mEffect ? mEffect->GetMemorySize() : 0;
}

void CMagicParticleSystem::FreeData()
{
    // The index points into the effect's emitters, so it is emptied before they are destroyed.
    mEmittersByName.clear();
    mEffect.reset();
}

void CMagicParticleSystem::ReportDamage() const
{
    Panic(Format("Damaged particle effect %s", ToNarrow(GetPath()).c_str()), "MagicParticleSystem", __LINE__);
}

bool CMagicParticleSystem::LoadFromStream(CMemoryStream& iStream)
{
    auto effect = std::make_unique<CMagicEffectData>();
    if (!effect->Load(iStream.GetData(), iStream.GetSize()))
    {
        ReportDamage();
        return false;
    }
    FreeData();
    TakeOver(std::move(effect));
    return true;
}

std::unique_ptr<CBackgroundTask> CMagicParticleSystem::CreateLoadTask()
{
    return std::make_unique<CMagicParticleSystemLoadBackgroundTask>(GetPath());
}

bool CMagicParticleSystem::ApplyLoadTask(CBackgroundTask& iTask)
{
    auto* task = dynamic_cast<CMagicParticleSystemLoadBackgroundTask*>(&iTask);
    if (!task)
        return false;
    std::unique_ptr<CMagicEffectData> effect = task->TakeEffect();
    if (!effect)
    {
        // An effect that is absent without the damage mark fails quietly here; only data the
        // library refused is reported.
        if (task->IsDamaged())
            ReportDamage();
        return false;
    }
    FreeData();
    TakeOver(std::move(effect));
    return true;
}

void CMagicParticleSystem::TakeOver(std::unique_ptr<CMagicEffectData> iEffect)
{
    mEffect = std::move(iEffect);
    // Device textures are made here, on the main thread, because the loading thread only packs the
    // pictures.
    mEffect->PrepareTextures();
    CParticleCallGuard guard(ParticleLock());
    // Emitters without a name cannot be found later, and of two with the same name the later one
    // wins.
    for (const auto& emitter : mEffect->GetEmitters())
        if (const char* name = Magic_GetEmitterName(emitter->GetHandle()))
            mEmittersByName[Crc32(std::string_view(name))] = emitter.get();
}

const CMagicEmitter* CMagicParticleSystem::FindEmitter(const std::string& iName) const
{
    auto found = mEmittersByName.find(Crc32(iName));
    return found == mEmittersByName.end() ? nullptr : found->second;
}

} // namespace Engine
