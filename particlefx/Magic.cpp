// The C interface over CLibrary: handles are looked up, unknown ones give the neutral result.
#include "Magic.h"

#include <cmath>
#include <memory>

#include "Library.h"

using ParticleFx::CEmitter;
using ParticleFx::CLibrary;

namespace
{

// Every call below reaches its state through this one shared instance, which takes no lock, so two
// threads calling different functions still touch the same maps and the same locked type.
CLibrary& Library()
{
    return CLibrary::Instance();
}

// Resolves owning and inner handles alike, since inner emitters are registered beside their
// owners. The pointer is borrowed: look it up again in each call rather than keeping it, because
// unloading the owner destroys the emitter. Null means an unknown handle, and each caller has to
// check for it.
CEmitter* Find(HM_EMITTER iEmitter)
{
    return Library().Emitter(iEmitter);
}

// Null when no type is locked. The calls on the locked type take no handle, so this pointer and
// LockedType() together are their only link to an emitter.
CEmitter* Locked()
{
    return Library().LockedEmitter();
}

} // namespace

// C linkage has to match the declarations in Magic.h. Flags therefore cross as int: they are
// tested against 0 on the way in and returned as 1 or 0, while calls that load or look up return
// MAGIC_SUCCESS, which is -1.
extern "C"
{

    int Magic_OpenFileInMemory(const void* iData, size_t iSize, HM_FILE* oFile)
    {
        // Checked before opening, so that no file is registered whose handle the caller could
        // never learn and close.
        if (!oFile)
            return MAGIC_ERROR;
        return Library().OpenFile(iData, iSize, *oFile) ? MAGIC_SUCCESS : MAGIC_ERROR;
    }

    void Magic_CloseFile(HM_FILE iFile)
    {
        Library().CloseFile(iFile);
    }

    int Magic_SetCurrentFolder(HM_FILE iFile, const char* iName)
    {
        return Library().SetCurrentFolder(iFile, iName) ? MAGIC_SUCCESS : MAGIC_ERROR;
    }

    const char* Magic_FindFirst(HM_FILE iFile, MAGIC_FIND_DATA* ioData, int iMode)
    {
        return Library().FindFirst(iFile, ioData, iMode);
    }

    const char* Magic_FindNext(HM_FILE iFile, MAGIC_FIND_DATA* ioData)
    {
        return Library().FindNext(iFile, ioData);
    }

    // Builds the emitter from the description found in the file's current folder, so
    // Magic_SetCurrentFolder decides which emitter a name means.
    int Magic_LoadEmitter(HM_FILE iFile, const char* iName, HM_EMITTER* oEmitter)
    {
        auto desc = Library().FindEmitter(iFile, iName);
        // Both failures are caught before Adopt; once adopted, an emitter stays registered until
        // its handle is unloaded, so the handle must have somewhere to go.
        if (!desc || !oEmitter)
            return MAGIC_ERROR;
        *oEmitter = Library().Adopt(std::make_unique<CEmitter>(desc));
        return MAGIC_SUCCESS;
    }

    void Magic_UnloadEmitter(HM_EMITTER iEmitter)
    {
        Library().Unload(iEmitter);
    }

    // An inner emitter's handle works here too: its clone is adopted like a freshly loaded
    // emitter, so the caller owns the copy and must unload it separately.
    int Magic_DuplicateEmitter(HM_EMITTER iEmitter, HM_EMITTER* oEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        if (!emitter || !oEmitter)
            return MAGIC_ERROR;
        *oEmitter = Library().Adopt(emitter->Clone());
        return MAGIC_SUCCESS;
    }

    // Asked of the library rather than the emitter, because the inner handles are kept in the
    // library's entry for the emitter.
    int Magic_GetEmitterCount(HM_EMITTER iEmitter)
    {
        return Library().InnerCount(iEmitter);
    }

    HM_EMITTER Magic_GetEmitter(HM_EMITTER iEmitter, int iIndex)
    {
        return Library().Inner(iEmitter, iIndex);
    }

    // Hands out the description's own string, not a copy, so a caller that needs the name after
    // unloading must copy it first.
    const char* Magic_GetEmitterName(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? emitter->Desc().name.c_str() : nullptr;
    }

    int Magic_GetParticlesTypeCount(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? int(emitter->TypeCount()) : 0;
    }

    // Comes before the texture and particle calls, which all act on the type chosen here. The
    // usual order is lock, read the textures, call Magic_GetNextParticle until it gives null, then
    // unlock.
    int Magic_LockParticlesType(HM_EMITTER iEmitter, int iIndex)
    {
        return Library().LockType(iEmitter, iIndex) ? MAGIC_SUCCESS : MAGIC_ERROR;
    }

    void Magic_UnlockParticlesType(void)
    {
        Library().UnlockType();
    }

    void Magic_SetTextureID(uint32_t iID)
    {
        if (CEmitter* emitter = Locked())
            emitter->SetTextureId(Library().LockedType(), iID);
    }

    // 0 comes back both when nothing is locked and when no ID was set, so 0 cannot serve as a
    // caller's real texture ID.
    uint32_t Magic_GetTextureID(void)
    {
        CEmitter* emitter = Locked();
        return emitter ? emitter->TextureId(Library().LockedType()) : 0;
    }

    int Magic_GetTextureCount(void)
    {
        CEmitter* emitter = Locked();
        return emitter ? int(emitter->Type(Library().LockedType()).frames.size()) : 0;
    }

    // Takes the same index that a particle carries in its frame field. An index outside the locked
    // type's pictures gives null.
    const MAGIC_TEXTURE* Magic_GetTexture(int iIndex)
    {
        CEmitter* emitter = Locked();
        if (!emitter || iIndex < 0)
            return nullptr;
        const auto& frames = emitter->Type(Library().LockedType()).frames;
        return size_t(iIndex) < frames.size() ? frames[size_t(iIndex)]->Record() : nullptr;
    }

    int Magic_IsIntensive(void)
    {
        CEmitter* emitter = Locked();
        return emitter && emitter->Type(Library().LockedType()).intensive ? 1 : 0;
    }

    // Advances a cursor held by the library, so each call consumes one particle and overwrites the
    // record returned before it.
    const MAGIC_PARTICLE* Magic_GetNextParticle(void)
    {
        return Library().NextParticle();
    }

    // Works from its two arguments alone and needs no locked type. The result lives in a single
    // buffer that the next call overwrites, so use or copy the corners before asking for another
    // particle's.
    const MAGIC_PARTICLE_VERTEXES* Magic_GetParticleRectangle(const MAGIC_PARTICLE* iParticle,
                                                              const MAGIC_TEXTURE* iTexture)
    {
        if (!iParticle)
            return nullptr;
        // Half extents, as the corners are measured from the centre. With size 32, a 64 by 32
        // picture keeps halfWidth 16 and gets halfHeight 16 * 32 / 64 = 8; a 32 by 64 picture gets
        // the reverse.
        float halfWidth = iParticle->size / 2, halfHeight = halfWidth;
        // The size is the side of a square picture; other pictures keep their proportions within it.
        if (iTexture && iTexture->width > 0 && iTexture->height > 0)
        {
            if (iTexture->width >= iTexture->height)
                halfHeight = halfWidth * float(iTexture->height) / float(iTexture->width);
            else
                halfWidth = halfHeight * float(iTexture->width) / float(iTexture->height);
        }
        // Degrees to radians, in double until the sine and cosine are taken.
        const double angle = double(iParticle->angle) * 3.14159265358979323846 / 180;
        const float c = float(std::cos(angle)), s = float(std::sin(angle));
        // Counter-clockwise on screen with y down: (dx, dy) turns to (dx c + dy s, -dx s + dy c).
        auto corner = [&](float iDx, float iDy, float& oX, float& oY)
        {
            // At 90 degrees c is 0 and s is 1, so the left-top offset (-16, -8) becomes (-8, 16):
            // the corner swings to the lower left, which is counter-clockwise with y down.
            oX = iParticle->x + iDx * c + iDy * s;
            oY = iParticle->y - iDx * s + iDy * c;
        };
        MAGIC_PARTICLE_VERTEXES& out = Library().Corners();
        // The order is left-top, right-top, right-bottom, left-bottom of the unrotated picture;
        // texture coordinates must be assigned in the same order.
        corner(-halfWidth, -halfHeight, out.x1, out.y1);
        corner(halfWidth, -halfHeight, out.x2, out.y2);
        corner(halfWidth, halfHeight, out.x3, out.y3);
        corner(-halfWidth, halfHeight, out.x4, out.y4);
        return &out;
    }

    // Returns 1 while running, not MAGIC_SUCCESS. An unknown handle gives 0, the same as a
    // finished emitter, so a loop that runs until 0 also ends for a handle already unloaded.
    int Magic_Update(HM_EMITTER iEmitter, double iTime)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter && emitter->Update(iTime) ? 1 : 0;
    }

    void Magic_Restart(HM_EMITTER iEmitter)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->Restart();
    }

    void Magic_Stop(HM_EMITTER iEmitter)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->Stop();
    }

    void Magic_SetInterrupt(HM_EMITTER iEmitter, int iInterrupt)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetInterrupt(iInterrupt != 0);
    }

    int Magic_IsInterrupt(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter && emitter->IsInterrupted() ? 1 : 0;
    }

    double Magic_GetDuration(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? emitter->Duration() : 0;
    }

    void Magic_SetPosition(HM_EMITTER iEmitter, double iTime)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetPosition(iTime);
    }

    double Magic_GetPosition(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? emitter->Position() : 0;
    }

    void Magic_SetInterval1(HM_EMITTER iEmitter, double iTime)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetInterval1(iTime);
    }

    double Magic_GetInterval1(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? emitter->Interval1() : 0;
    }

    void Magic_SetInterval2(HM_EMITTER iEmitter, double iTime)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetInterval2(iTime);
    }

    double Magic_GetInterval2(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? emitter->Interval2() : 0;
    }

    void Magic_SetScale(HM_EMITTER iEmitter, float iScale)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetScale(iScale);
    }

    float Magic_GetScale(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? emitter->Scale() : 0;
    }

    void Magic_SetEmitterPositionMode(HM_EMITTER iEmitter, int iTogether)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetPositionMode(iTogether != 0);
    }

    int Magic_GetEmitterPositionMode(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter && emitter->PositionMode() ? 1 : 0;
    }

    void Magic_SetEmitterDirectionMode(HM_EMITTER iEmitter, int iTogether)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetDirectionMode(iTogether != 0);
    }

    int Magic_GetEmitterDirectionMode(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter && emitter->DirectionMode() ? 1 : 0;
    }

    void Magic_SetRandomMode(HM_EMITTER iEmitter, int iRandom)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetRandomMode(iRandom != 0);
    }

    int Magic_IsRandomMode(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter && emitter->RandomMode() ? 1 : 0;
    }

    void Magic_SetLoopMode(HM_EMITTER iEmitter, int iMode)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetLoopMode(iMode);
    }

    // The 0 for an unknown handle equals MAGIC_LOOP_ONCE, so the result alone does not show that
    // the handle is valid.
    int Magic_GetLoopMode(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? emitter->LoopMode() : 0;
    }

    void Magic_SetColorMode(HM_EMITTER iEmitter, int iMode)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetColorMode(iMode);
    }

    // As with the loop mode, an unknown handle reads as a real setting, here MAGIC_COLOR_BLEND.
    int Magic_GetColorMode(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? emitter->ColorMode() : 0;
    }

    void Magic_SetTint(HM_EMITTER iEmitter, uint32_t iTint)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetTint(iTint);
    }

    uint32_t Magic_GetTint(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? emitter->Tint() : 0;
    }

    void Magic_SetTintStrength(HM_EMITTER iEmitter, float iStrength)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetTintStrength(iStrength);
    }

    float Magic_GetTintStrength(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? emitter->TintStrength() : 0;
    }

    void Magic_SetEmitterPosition(HM_EMITTER iEmitter, float iX, float iY)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetEmitterPosition(iX, iY);
    }

    // Either pointer may be null when only one coordinate is wanted. For an unknown handle the
    // targets are still written, with 0, so the caller never reads an unset value.
    void Magic_GetEmitterPosition(HM_EMITTER iEmitter, float* oX, float* oY)
    {
        CEmitter* emitter = Find(iEmitter);
        if (oX)
            *oX = emitter ? emitter->X() : 0;
        if (oY)
            *oY = emitter ? emitter->Y() : 0;
    }

    void Magic_SetEmitterDirection(HM_EMITTER iEmitter, float iAngle)
    {
        if (CEmitter* emitter = Find(iEmitter))
            emitter->SetEmitterDirection(iAngle);
    }

    float Magic_GetEmitterDirection(HM_EMITTER iEmitter)
    {
        CEmitter* emitter = Find(iEmitter);
        return emitter ? emitter->Direction() : 0;
    }

} // extern "C"
