/*
 * Decodes an effect on the loading thread and keeps either the result or a damage mark, which the
 * resource reads when it applies the task.
 */
#include "particles/MagicParticleSystemLoadBackgroundTask.h"

#include "storage/MemoryStream.h"

namespace Engine
{

CMagicParticleSystemLoadBackgroundTask::CMagicParticleSystemLoadBackgroundTask(std::u16string iPath)
    : CResourceLoadTask(std::move(iPath))
{
}

CMagicParticleSystemLoadBackgroundTask::~CMagicParticleSystemLoadBackgroundTask() = default;

bool CMagicParticleSystemLoadBackgroundTask::Decode(CMemoryStream& iStream)
{
    mDamaged = false;
    auto effect = std::make_unique<CMagicEffectData>();
    if (!effect->Load(iStream.GetData(), iStream.GetSize()))
    {
        mDamaged = true;
        return false;
    }
    // Stored only after a full load, so TakeEffect never hands out a half-loaded effect.
    mEffect = std::move(effect);
    return true;
}

// The damage mark stays: it is the result of a failed read.
void CMagicParticleSystemLoadBackgroundTask::DropResult()
{
    mEffect.reset();
}

} // namespace Engine
