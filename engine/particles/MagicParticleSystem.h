#pragma once
// A particle effect resource (particles.xml): one effect file of the particle library, its emitters by
// name and one atlas texture per particle type. Scene objects play private copies of its emitters.

#include <cstdint>
#include <map>
#include <memory>

#include "particles/MagicEffectData.h"
#include "resources/Resource.h"

namespace Engine
{

class CMagicParticleSystem : public CResource
{
public:
    CMagicParticleSystem();
    ~CMagicParticleSystem() override;

    uint64_t GetMemorySize() const override;
    bool LoadFromStream(CMemoryStream& iStream) override;
    void FreeData() override;
    std::unique_ptr<CBackgroundTask> CreateLoadTask() override;
    bool ApplyLoadTask(CBackgroundTask& iTask) override;

    // The top-level emitter of that name (by the CRC-32 of the name), or none.
    const CMagicEmitter* FindEmitter(const std::string& iName) const;
    // None while unloaded.
    const CMagicEffectData* GetEffect() const { return mEffect.get(); }

private:
    // Makes the textures and indexes the emitters of a freshly loaded effect.
    void TakeOver(std::unique_ptr<CMagicEffectData> iEffect);
    void ReportDamage() const;

    std::unique_ptr<CMagicEffectData> mEffect;
    std::map<uint32_t, const CMagicEmitter*> mEmittersByName;
};

} // namespace Engine
