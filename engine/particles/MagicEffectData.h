#pragma once
// What one effect file yields: its emitters, in the order its folders were walked, and one atlas group per
// particle type of every emitter. Loading runs on the loading thread; the device textures are made on the
// main thread afterwards.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "particles/MagicEmitter.h"
#include "particles/ParticleTextureGroup.h"

namespace Engine
{

class CMagicEffectData
{
public:
    CMagicEffectData();
    ~CMagicEffectData();
    CMagicEffectData(const CMagicEffectData&) = delete;
    CMagicEffectData& operator=(const CMagicEffectData&) = delete;

    // Opens the file in the library, loads every emitter of every folder and packs each particle type's
    // pictures. False, with nothing kept, when the library refuses the file.
    bool Load(const uint8_t* iData, size_t iSize);
    // Main thread: makes the device textures of the packed atlases.
    void PrepareTextures();
    // Emitters and their groups go; owned emitter handles are unloaded.
    void Clear();

    const std::vector<std::unique_ptr<CMagicEmitter>>& GetEmitters() const { return mEmitters; }
    const std::vector<std::unique_ptr<CParticleTextureGroup>>& GetGroups() const { return mGroups; }
    uint64_t GetMemorySize() const;
    // The names particle systems pick the emitters by, in the emitters' order.
    std::vector<std::string> GetEmitterNames() const;

private:
    void WalkFolder(HM_FILE iFile, const char* iName, int iDepth);
    void ExtractTextures();
    void ExtractTextures(const CMagicEmitter& iEmitter);

    std::vector<std::unique_ptr<CMagicEmitter>> mEmitters;
    std::vector<std::unique_ptr<CParticleTextureGroup>> mGroups;
};

} // namespace Engine
