#pragma once
// One FreeType face at a fixed pixel size over face data shared through the FreeType manager: character
// lookup, kerning and glyph rendering. Used by one thread at a time; opened and closed through the manager.

#include <cstddef>
#include <cstdint>
#include <vector>

struct FT_FaceRec_;

namespace Engine
{

class CFreeTypeMan;

class CFreeTypeFace
{
public:
    // A rendered glyph: 8-bit coverage, rows top-down, and where it sits relative to the pen and baseline.
    struct CGlyphBitmap
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t left = 0;    // from the pen to the bitmap's left edge
        int32_t top = 0;     // from the baseline up to the bitmap's top row
        int32_t advance = 0; // whole pixels
        std::vector<uint8_t> coverage;
    };

    ~CFreeTypeFace();
    CFreeTypeFace(const CFreeTypeFace&) = delete;
    CFreeTypeFace& operator=(const CFreeTypeFace&) = delete;

    // 0 when the face has no glyph for the character.
    uint32_t GetGlyphIndex(char32_t iCharacter) const;
    // Horizontal kerning of the pair in whole pixels (negative pulls them together).
    int32_t GetKerning(uint32_t iLeftGlyph, uint32_t iRightGlyph) const;
    bool HasKerning() const;
    // False when FreeType cannot load or render the glyph.
    bool RenderGlyph(uint32_t iGlyphIndex, CGlyphBitmap& oGlyph) const;
    // Line metrics of the size, in whole pixels.
    int32_t GetAscender() const;
    int32_t GetDescender() const;
    int32_t GetLineHeight() const;
    int32_t GetPixelSize() const { return mPixelSize; }

    // The shared copy of the face bytes this face reads.
    const uint8_t* GetData() const;

private:
    friend class CFreeTypeMan;
    CFreeTypeFace() = default;

    CFreeTypeMan* mManager = nullptr;
    FT_FaceRec_* mFace = nullptr;
    int32_t mPixelSize = 0;
    // Also the key under which the manager finds the shared copy again when the face closes.
    const uint8_t* mData = nullptr;
};

} // namespace Engine
