// The particle-effects library's C interface: opens effect files (FORMAT.md), loads and runs emitters and
// hands out their particles for drawing. Times are milliseconds, angles degrees (counter-clockwise as seen
// on screen), the y axis points down. Calls that load or look something up return -1 on success.
// The library keeps no lock of its own: callers serialise every call with ParticleFx::CCallLock.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    typedef uint32_t HM_FILE;    // an open effect file; 0 is never a valid handle
    typedef uint32_t HM_EMITTER; // a loaded emitter or one of its inner emitters; 0 is never valid

#define MAGIC_SUCCESS (-1)
#define MAGIC_ERROR 0

// Entry kinds asked for by Magic_FindFirst; MAGIC_FIND_ALL is what the engine's folder walk uses.
#define MAGIC_FIND_FOLDERS 1
#define MAGIC_FIND_EMITTERS 2
#define MAGIC_FIND_ALL 3

// Loop modes: one run then the emitter dies out; runs repeated for ever; one run, then the emitter stays
// alive without emitting until it is interrupted or stopped.
#define MAGIC_LOOP_ONCE 0
#define MAGIC_LOOP_REPEAT 1
#define MAGIC_LOOP_HOLD 2

// Colour modes: the tint is blended over the particle colour by the tint strength; or the particle colour
// is multiplied by the tint, by the tint strength.
#define MAGIC_COLOR_BLEND 0
#define MAGIC_COLOR_MODULATE 1

    // One entry of the current folder. isEmitter (the third 32-bit field) is non-zero for an emitter.
    typedef struct MAGIC_FIND_DATA
    {
        uint32_t kind;      // 1 folder, 2 emitter
        uint32_t mode;      // the mode given to Magic_FindFirst
        uint32_t isEmitter; // non-zero for an emitter, zero for a folder
        uint32_t index;     // position of the entry in its folder
        const char* name;   // valid until Magic_CloseFile
    } MAGIC_FIND_DATA;

    // One picture of a particle type: a complete PNG file in memory. Valid while any emitter using it is
    // loaded, also after Magic_CloseFile.
    typedef struct MAGIC_TEXTURE
    {
        uint32_t length;  // bytes at data
        const void* data; // the PNG file
        int32_t width;    // the picture's size as its header states it
        int32_t height;
    } MAGIC_TEXTURE;

    // One live particle, valid until the next Magic_GetNextParticle or Magic_UnlockParticlesType.
    typedef struct MAGIC_PARTICLE
    {
        uint32_t color; // 0xAARRGGBB, tint applied
        uint32_t frame; // index of its picture within its particle type
        float x, y;     // centre, y down
        float size;     // side of the square a square picture fills, scale applied
        float angle;    // spin in degrees, counter-clockwise on screen
    } MAGIC_PARTICLE;

    // Corners of a particle's quad in the order left-top, right-top, right-bottom, left-bottom of its
    // picture.
    typedef struct MAGIC_PARTICLE_VERTEXES
    {
        float x1, y1;
        float x2, y2;
        float x3, y3;
        float x4, y4;
    } MAGIC_PARTICLE_VERTEXES;

    // ---- files and folders ----

    // Checks and reads a whole effect file (the bytes are copied); -1 and *oFile set on success, else no
    // handle.
    int Magic_OpenFileInMemory(const void* iData, size_t iSize, HM_FILE* oFile);
    // Forgets the file; emitters loaded from it stay valid.
    void Magic_CloseFile(HM_FILE iFile);
    // Enters a child folder by name; "" goes to the root and ".." one level up (staying at the root). -1 on
    // success.
    int Magic_SetCurrentFolder(HM_FILE iFile, const char* iName);
    // Name of the first entry of the current folder of the kinds in iMode (MAGIC_FIND_*), or null; fills
    // ioData.
    const char* Magic_FindFirst(HM_FILE iFile, MAGIC_FIND_DATA* ioData, int iMode);
    // Name of the next entry after the last one found, or null; fills ioData.
    const char* Magic_FindNext(HM_FILE iFile, MAGIC_FIND_DATA* ioData);

    // ---- emitters ----

    // Loads the emitter of that name from the current folder into a new handle the caller owns. -1 on
    // success.
    int Magic_LoadEmitter(HM_FILE iFile, const char* iName, HM_EMITTER* oEmitter);
    // Frees an emitter the caller owns (loaded or duplicated) with its inner emitters; inner handles are
    // ignored.
    void Magic_UnloadEmitter(HM_EMITTER iEmitter);
    // Copies an emitter with its whole state (particles, settings, texture IDs) into a new owned handle. -1
    // on success.
    int Magic_DuplicateEmitter(HM_EMITTER iEmitter, HM_EMITTER* oEmitter);
    // Number of inner emitters; a simple emitter counts as its own single inner emitter.
    int Magic_GetEmitterCount(HM_EMITTER iEmitter);
    // Inner emitter at iIndex (a simple emitter returns itself at 0), or 0.
    HM_EMITTER Magic_GetEmitter(HM_EMITTER iEmitter, int iIndex);
    // The emitter's name, or null for an unknown handle; valid while the emitter is loaded.
    const char* Magic_GetEmitterName(HM_EMITTER iEmitter);

    // ---- particle types (one locked type library-wide) ----

    // Number of particle types of a simple emitter; 0 for a container.
    int Magic_GetParticlesTypeCount(HM_EMITTER iEmitter);
    // Makes type iIndex of a simple emitter current until Magic_UnlockParticlesType. -1 on success; refused
    // while another type is locked.
    int Magic_LockParticlesType(HM_EMITTER iEmitter, int iIndex);
    // Ends the current type.
    void Magic_UnlockParticlesType(void);
    // Stores a caller's texture ID with the locked type (copied by Magic_DuplicateEmitter).
    void Magic_SetTextureID(uint32_t iID);
    // The locked type's texture ID (0 until set).
    uint32_t Magic_GetTextureID(void);
    // Number of pictures of the locked type.
    int Magic_GetTextureCount(void);
    // Picture iIndex of the locked type, or null.
    const MAGIC_TEXTURE* Magic_GetTexture(int iIndex);
    // Whether the locked type is drawn additively.
    int Magic_IsIntensive(void);
    // Next live particle of the locked type (oldest first), null at the end.
    const MAGIC_PARTICLE* Magic_GetNextParticle(void);
    // Corners of a particle's quad; the picture's proportions (from iTexture, square when null) give its
    // shape.
    const MAGIC_PARTICLE_VERTEXES* Magic_GetParticleRectangle(const MAGIC_PARTICLE* iParticle,
                                                              const MAGIC_TEXTURE* iTexture);

    // ---- running ----

    // Advances the emitter by iTime ms; false once it has finished (stopped, or no more emission and no
    // particle).
    int Magic_Update(HM_EMITTER iEmitter, double iTime);
    // Begins a run: particles cleared, position at interval 1, interrupt cleared, generator reseeded unless
    // random.
    void Magic_Restart(HM_EMITTER iEmitter);
    // Clears every particle and ends the emitter until the next Magic_Restart.
    void Magic_Stop(HM_EMITTER iEmitter);
    // While set no particle is emitted; live ones finish their lives.
    void Magic_SetInterrupt(HM_EMITTER iEmitter, int iInterrupt);
    // The interrupt flag.
    int Magic_IsInterrupt(HM_EMITTER iEmitter);
    // Length of one run in ms.
    double Magic_GetDuration(HM_EMITTER iEmitter);
    // Moves the run's clock to iTime ms (clamped to the run) without touching live particles.
    void Magic_SetPosition(HM_EMITTER iEmitter, double iTime);
    // The run's clock in ms.
    double Magic_GetPosition(HM_EMITTER iEmitter);
    // Where a run starts, in ms (clamped below the duration).
    void Magic_SetInterval1(HM_EMITTER iEmitter, double iTime);
    double Magic_GetInterval1(HM_EMITTER iEmitter);
    // Where a run ends early, in ms; 0 (or less than 1 ms after interval 1) means at the duration.
    void Magic_SetInterval2(HM_EMITTER iEmitter, double iTime);
    double Magic_GetInterval2(HM_EMITTER iEmitter);

    // ---- settings (a container passes each to its inner emitters) ----

    // Scale of particle sizes and speeds, clamped to 0..1000; not-a-number is ignored.
    void Magic_SetScale(HM_EMITTER iEmitter, float iScale);
    float Magic_GetScale(HM_EMITTER iEmitter);
    // When set, live particles move with the emitter.
    void Magic_SetEmitterPositionMode(HM_EMITTER iEmitter, int iTogether);
    int Magic_GetEmitterPositionMode(HM_EMITTER iEmitter);
    // When set, live particles turn about the emitter with it.
    void Magic_SetEmitterDirectionMode(HM_EMITTER iEmitter, int iTogether);
    int Magic_GetEmitterDirectionMode(HM_EMITTER iEmitter);
    // When set, each run continues the emitter's generator instead of repeating the first run's randomness.
    void Magic_SetRandomMode(HM_EMITTER iEmitter, int iRandom);
    int Magic_IsRandomMode(HM_EMITTER iEmitter);
    // MAGIC_LOOP_*; other values become MAGIC_LOOP_ONCE.
    void Magic_SetLoopMode(HM_EMITTER iEmitter, int iMode);
    int Magic_GetLoopMode(HM_EMITTER iEmitter);
    // MAGIC_COLOR_*; other values become MAGIC_COLOR_BLEND.
    void Magic_SetColorMode(HM_EMITTER iEmitter, int iMode);
    int Magic_GetColorMode(HM_EMITTER iEmitter);
    // Tint as 0x00BBGGRR (the top byte is dropped).
    void Magic_SetTint(HM_EMITTER iEmitter, uint32_t iTint);
    uint32_t Magic_GetTint(HM_EMITTER iEmitter);
    // Tint strength, clamped to 0..1.
    void Magic_SetTintStrength(HM_EMITTER iEmitter, float iStrength);
    float Magic_GetTintStrength(HM_EMITTER iEmitter);
    // Where new particles are born (y down); non-finite values are ignored.
    void Magic_SetEmitterPosition(HM_EMITTER iEmitter, float iX, float iY);
    void Magic_GetEmitterPosition(HM_EMITTER iEmitter, float* oX, float* oY);
    // Direction new particles head in, degrees; a non-finite angle (a zero-scaled transform) keeps the old
    // one.
    void Magic_SetEmitterDirection(HM_EMITTER iEmitter, float iAngle);
    float Magic_GetEmitterDirection(HM_EMITTER iEmitter);

#ifdef __cplusplus
}
#endif
