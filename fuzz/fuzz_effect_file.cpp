// Effect files as the particle library reads them: the header, the folder tree with its emitters and
// particle types, and the picture table. An accepted file is then used the way the engine uses it: the
// folders walked, every emitter loaded, its pictures looked at, a copy run for a few frames and its
// particles read as for drawing.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "CallLock.h"
#include "Magic.h"

namespace
{

void Walk(HM_FILE iFile, const char* iFolder, std::vector<HM_EMITTER>& oLoaded)
{
    if (Magic_SetCurrentFolder(iFile, iFolder) != MAGIC_SUCCESS)
        __builtin_trap(); // every folder the search names must be enterable
    MAGIC_FIND_DATA data;
    for (const char* name = Magic_FindFirst(iFile, &data, MAGIC_FIND_ALL); name;
         name = Magic_FindNext(iFile, &data))
    {
        const std::string entry = name;
        if (data.isEmitter)
        {
            HM_EMITTER emitter = 0;
            if (Magic_LoadEmitter(iFile, entry.c_str(), &emitter) != MAGIC_SUCCESS)
                __builtin_trap(); // and every emitter it names loadable
            oLoaded.push_back(emitter);
        }
        else
            Walk(iFile, entry.c_str(), oLoaded);
    }
    Magic_SetCurrentFolder(iFile, "..");
}

void Draw(HM_EMITTER iEmitter)
{
    const int types = Magic_GetParticlesTypeCount(iEmitter);
    for (int type = 0; type < types; ++type)
    {
        if (Magic_LockParticlesType(iEmitter, type) != MAGIC_SUCCESS)
            __builtin_trap();
        const int pictures = Magic_GetTextureCount();
        Magic_SetTextureID(uint32_t(type));
        Magic_IsIntensive();
        while (const MAGIC_PARTICLE* particle = Magic_GetNextParticle())
        {
            if (int(particle->frame) >= pictures && pictures > 0)
                __builtin_trap();
            const MAGIC_TEXTURE* picture = Magic_GetTexture(int(particle->frame));
            const MAGIC_PARTICLE_VERTEXES* corners = Magic_GetParticleRectangle(particle, picture);
            if (!corners || !std::isfinite(corners->x1 + corners->y1 + corners->x3 + corners->y3))
                __builtin_trap();
        }
        for (int k = 0; k < pictures; ++k)
        {
            const MAGIC_TEXTURE* picture = Magic_GetTexture(k);
            if (!picture || !picture->data || picture->length < 8)
                __builtin_trap();
        }
        Magic_UnlockParticlesType();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    std::lock_guard lock(ParticleFx::CCallLock::Instance());
    HM_FILE file = 0;
    if (Magic_OpenFileInMemory(iData, iSize, &file) != MAGIC_SUCCESS)
        return 0;
    std::vector<HM_EMITTER> loaded;
    Walk(file, "", loaded);
    Magic_CloseFile(file);

    for (HM_EMITTER emitter : loaded)
    {
        HM_EMITTER copy = 0;
        if (Magic_DuplicateEmitter(emitter, &copy) != MAGIC_SUCCESS)
            __builtin_trap();
        Magic_UnloadEmitter(emitter);
        Magic_Restart(copy);
        Magic_SetEmitterPosition(copy, 100, 50);
        for (int frame = 0; frame < 6; ++frame)
        {
            Magic_Update(copy, frame == 3 ? 100 : 16);
            if (frame == 4)
            {
                Magic_SetEmitterDirection(copy, 45);
                Magic_SetPosition(copy, Magic_GetDuration(copy) / 2);
            }
            const int inner = Magic_GetEmitterCount(copy);
            for (int i = inner - 1; i >= 0; --i)
                Draw(Magic_GetEmitter(copy, i));
        }
        Magic_SetInterrupt(copy, 1);
        Magic_Update(copy, 16);
        Magic_UnloadEmitter(copy);
    }
    return 0;
}
