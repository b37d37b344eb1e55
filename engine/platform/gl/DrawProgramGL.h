#pragma once
// A shader program the OpenGL device draws with: texture stage 0 times vertex colour, in the mixing
// modes also blended with a second texture (the cross-fade and the alpha transition). One program per
// mode, so plain drawing samples one texture only; plain drawing that collected quads of several
// textures uses its slotted form, which picks each vertex's texture from a set bound at once.

#include <cstdint>

namespace Engine
{

class CDrawProgramGL
{
public:
    enum Mode
    {
        ModeNormal = 0,
        // w × stage 0 + (1 − w) × texture 1 at the second coordinates, colour and alpha.
        ModeSmooth = 1,
        // The same colour mix with texture 1 at the first coordinates; alpha one.
        ModeAlphaTransition = 2
    };

    // How many textures the slotted form of plain drawing picks from: slot 0 on unit 0, the others on
    // the units from kFirstSlotUnit on (unit 2 is the texture work unit).
    static constexpr int kSlots = 8;
    static constexpr uint32_t kFirstSlotUnit = 3;

    // Vertex attribute locations of the device vertex.
    static constexpr uint32_t kPosition = 0;
    static constexpr uint32_t kColor = 1;
    static constexpr uint32_t kTexCoord0 = 2;
    static constexpr uint32_t kTexCoord1 = 3;

    // Compiles and links the program of a mode; IsValid tells whether that worked (the reason went to
    // the panic report).
    explicit CDrawProgramGL(int iMode, bool iSlotted = false);
    ~CDrawProgramGL();
    CDrawProgramGL(const CDrawProgramGL&) = delete;
    CDrawProgramGL& operator=(const CDrawProgramGL&) = delete;

    bool IsValid() const { return mProgram != 0; }
    void Use() const;
    // The projection's x and y columns (row-vector convention, translation last).
    void SetProjection(const float (&iX)[3], const float (&iY)[3]) const;
    // The first texture's share in the mixing modes.
    void SetWeight(float iWeight) const;

private:
    uint32_t mProgram = 0;
    int32_t mProjectionX = -1;
    int32_t mProjectionY = -1;
    int32_t mWeight = -1;
};

} // namespace Engine
