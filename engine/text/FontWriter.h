#pragma once
// Writes font files of each kind from a TrueType or OpenType face and a set of characters: the glyphs
// are rendered with FreeType and packed into one picture (kinds 0 and 1), or left to be rendered at run
// time (kind 2). The same input always gives the same bytes. Used by the MakeFont tool and the tests.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "resources/Bitmap.h"
#include "text/FontImp.h"

namespace Engine
{

class CFreeTypeMan;
class CPictureLoader;

class CFontWriter
{
public:
    struct COptions
    {
        int32_t kind = CFontImp::KindFreeTypeDynamic;
        int32_t pixelSize = 16;
        int32_t faceIndex = 0;
        int32_t lineSpacing = 0;
        bool kerning = true;
        // Kinds 1 and 2 carry the face (kind 2 renders nothing without it).
        bool embedFace = true;
        // Left, right, top, bottom.
        int32_t padding[4] = {1, 1, 1, 1};
        // Kind 2's page size.
        int32_t pageWidth = 512;
        int32_t pageHeight = 256;
        // Non-zero marks an outline offset; the centre is (3, 3).
        uint8_t kernel[CFontImp::kKernelSize] = {};
    };

    // "32-126,1040-1103": the characters of the ranges, in order, each once; false (and oError) for text
    // that is not such a list.
    static bool ParseRanges(std::string_view iText, std::vector<char32_t>& oCharacters, std::string& oError);
    // The distinct characters of UTF-8 text, in order, without control characters.
    static std::vector<char32_t> CharactersOf(std::string_view iText);
    // An outline kernel marking every offset within iRadius (0..3) of the centre; all zero for 0.
    static void MakeRoundKernel(int32_t iRadius, uint8_t (&oKernel)[CFontImp::kKernelSize]);

    // The font file; empty (and oError) when the face does not open or a picture cannot be made.
    std::string Write(CFreeTypeMan& iFreeType, const CPictureLoader& iPictures, const std::string& iFace,
                      const std::vector<char32_t>& iCharacters, const COptions& iOptions,
                      std::string& oError);

    // What the last Write made.
    int32_t GetGlyphCount() const { return mGlyphCount; }
    int32_t GetLineHeight() const { return mLineHeight; }
    int32_t GetAscent() const { return mAscent; }
    const CBitmap& GetPicture() const { return mPicture; }
    // Characters the face has no glyph for (and the ones a table of code units cannot hold).
    const std::vector<char32_t>& GetMissing() const { return mMissing; }

private:
    int32_t mGlyphCount = 0;
    int32_t mLineHeight = 0;
    int32_t mAscent = 0;
    CBitmap mPicture;
    std::vector<char32_t> mMissing;
};

} // namespace Engine
