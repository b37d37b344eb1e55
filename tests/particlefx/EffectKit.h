#pragma once
// Small effects built in code for the particle library's tests: a picture, a particle type with steady
// curves, emitters and folders, written with the library's writer and opened through its C interface.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EffectWriter.h"
#include "Magic.h"
#include "render/PictureFixtures.h"

namespace ParticleFx::Test
{

// A w × h RGBA picture of one colour.
inline CPictureRef MakePicture(int iWidth, int iHeight)
{
    Engine::Test::CPngPlan plan;
    plan.width = iWidth;
    plan.height = iHeight;
    plan.colorType = 6;
    plan.samples.assign(size_t(iWidth) * iHeight * 4, 200);
    return std::make_shared<CPicture>(Engine::Test::WritePng(plan), iWidth, iHeight);
}

// Particles that do not move or change: long lives, a 10-pixel square, white.
inline std::shared_ptr<CParticleTypeDesc> StillType(float iRate, double iLifetime = 100000)
{
    auto type = std::make_shared<CParticleTypeDesc>();
    type->name = "still";
    type->rate = iRate;
    type->lifetime = iLifetime;
    type->size = CCurve(10);
    type->maxParticles = 10000;
    type->frames.push_back(MakePicture(4, 4));
    return type;
}

inline std::shared_ptr<CEmitterDesc> MakeEmitter(const std::string& iName,
                                                 std::vector<std::shared_ptr<CParticleTypeDesc>> iTypes,
                                                 double iDuration = 1000, uint32_t iLoop = MAGIC_LOOP_ONCE)
{
    auto emitter = std::make_shared<CEmitterDesc>();
    emitter->name = iName;
    emitter->duration = iDuration;
    emitter->loopMode = iLoop;
    emitter->seed = 12345;
    for (auto& type : iTypes)
        emitter->types.push_back(std::move(type));
    return emitter;
}

// One file, closed at the end; the emitters loaded through it are unloaded too.
class CEffectFile
{
public:
    explicit CEffectFile(const CFolderDesc& iRoot) : mBytes(CEffectWriter::Write(iRoot))
    {
        mOpen = Magic_OpenFileInMemory(mBytes.data(), mBytes.size(), &mFile) == MAGIC_SUCCESS;
    }
    ~CEffectFile()
    {
        for (HM_EMITTER emitter : mLoaded)
            Magic_UnloadEmitter(emitter);
        Close();
    }
    CEffectFile(const CEffectFile&) = delete;
    CEffectFile& operator=(const CEffectFile&) = delete;

    bool IsOpen() const { return mOpen; }
    HM_FILE Handle() const { return mFile; }
    const std::string& Bytes() const { return mBytes; }
    void Close()
    {
        if (mOpen)
            Magic_CloseFile(mFile);
        mOpen = false;
    }

    // Loads an emitter from the current folder; 0 when refused.
    HM_EMITTER Load(const char* iName)
    {
        HM_EMITTER emitter = 0;
        if (Magic_LoadEmitter(mFile, iName, &emitter) != MAGIC_SUCCESS)
            return 0;
        mLoaded.push_back(emitter);
        return emitter;
    }
    // Keeps a duplicate for unloading at the end.
    HM_EMITTER Keep(HM_EMITTER iEmitter)
    {
        mLoaded.push_back(iEmitter);
        return iEmitter;
    }

private:
    std::string mBytes;
    HM_FILE mFile = 0;
    bool mOpen = false;
    std::vector<HM_EMITTER> mLoaded;
};

inline CFolderDesc RootWith(std::shared_ptr<CEmitterDesc> iEmitter)
{
    CFolderDesc root;
    root.emitters.push_back(std::move(iEmitter));
    return root;
}

// The live particles of one type, read the way the engine draws them.
inline std::vector<MAGIC_PARTICLE> Particles(HM_EMITTER iEmitter, int iType = 0)
{
    std::vector<MAGIC_PARTICLE> particles;
    if (Magic_LockParticlesType(iEmitter, iType) != MAGIC_SUCCESS)
    {
        ADD_FAILURE() << "type " << iType << " would not lock";
        return particles;
    }
    while (const MAGIC_PARTICLE* particle = Magic_GetNextParticle())
        particles.push_back(*particle);
    Magic_UnlockParticlesType();
    return particles;
}

inline size_t Count(HM_EMITTER iEmitter, int iType = 0)
{
    return Particles(iEmitter, iType).size();
}

// Advances in frames of at most iFrame ms, as a game would.
inline bool Advance(HM_EMITTER iEmitter, double iTime, double iFrame = 16)
{
    bool alive = true;
    while (iTime > 1e-9)
    {
        double step = std::min(iTime, iFrame);
        alive = Magic_Update(iEmitter, step) != 0;
        iTime -= step;
    }
    return alive;
}

} // namespace ParticleFx::Test
