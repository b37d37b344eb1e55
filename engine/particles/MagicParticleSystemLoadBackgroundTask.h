#pragma once
// The load task of a particle effect: reads the effect file, loads its emitters and packs their pictures
// on the loading thread; the resource makes the device textures on the main thread.

#include <memory>

#include "particles/MagicEffectData.h"
#include "resources/ResourceLoadTask.h"

namespace Engine
{

class CMagicParticleSystemLoadBackgroundTask : public CResourceLoadTask
{
public:
    explicit CMagicParticleSystemLoadBackgroundTask(std::u16string iPath);
    ~CMagicParticleSystemLoadBackgroundTask() override;

    // None when the file was missing or refused.
    std::unique_ptr<CMagicEffectData> TakeEffect() { return std::move(mEffect); }
    // The file was there but the library refused it.
    bool IsDamaged() const { return mDamaged; }

protected:
    bool Decode(CMemoryStream& iStream) override;
    void DropResult() override;

private:
    std::unique_ptr<CMagicEffectData> mEffect;
    bool mDamaged = false;
};

} // namespace Engine
