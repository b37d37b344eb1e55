/*
 * Answers glyph, kerning and line-metric queries on one sized FreeType face and copies rendered
 * glyphs out as 8-bit coverage. Callers turn a character into a glyph index first and pass indices
 * to the kerning and rendering calls. FreeType's 26.6 fixed-point lengths leave here as whole
 * pixels, and without an FT face the queries answer 0 or false.
 */
#include "text/FreeTypeFace.h"

#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "text/FreeTypeMan.h"

namespace Engine
{

CFreeTypeFace::~CFreeTypeFace()
{
    if (mManager)
        mManager->CloseFace(*this);
}

uint32_t CFreeTypeFace::GetGlyphIndex(char32_t iCharacter) const
{
    return mFace ? FT_Get_Char_Index(mFace, FT_ULong(iCharacter)) : 0;
}

bool CFreeTypeFace::HasKerning() const
{
    return mFace && FT_HAS_KERNING(mFace);
}

int32_t CFreeTypeFace::GetKerning(uint32_t iLeftGlyph, uint32_t iRightGlyph) const
{
    // Index 0 stands for a missing glyph, so such a pair has no kerning.
    if (!mFace || iLeftGlyph == 0 || iRightGlyph == 0)
        return 0;
    FT_Vector kerning{0, 0};
    if (FT_Get_Kerning(mFace, iLeftGlyph, iRightGlyph, FT_KERNING_DEFAULT, &kerning) != 0)
        return 0;
    // The default mode gives grid-fitted 26.6 values, so the shift loses nothing: -128 becomes -2
    // pixels.
    return int32_t(kerning.x >> 6);
}

bool CFreeTypeFace::RenderGlyph(uint32_t iGlyphIndex, CGlyphBitmap& oGlyph) const
{
    oGlyph = CGlyphBitmap();
    if (!mFace || FT_Load_Glyph(mFace, iGlyphIndex, FT_LOAD_RENDER) != 0)
        return false;
    FT_GlyphSlot slot = mFace->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    oGlyph.left = slot->bitmap_left;
    oGlyph.top = slot->bitmap_top;
    oGlyph.advance = int32_t(slot->advance.x >> 6);
    // Other pixel modes are refused unless the bitmap is empty; then the glyph has no coverage but
    // keeps its advance.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return bitmap.width == 0 || bitmap.rows == 0;
    oGlyph.width = int32_t(bitmap.width);
    oGlyph.height = int32_t(bitmap.rows);
    // Copied out because FreeType reuses the glyph slot on the next load.
    oGlyph.coverage.assign(size_t(oGlyph.width) * size_t(oGlyph.height), 0);
    // With 3 rows and a pitch of -8, row 0 is read at (0 - 3 + 1) * -8 = 16 and row 2 at 0.
    for (int32_t y = 0; y < oGlyph.height; ++y)
    {
        // The pitch is negative for bitmaps stored bottom-up.
        const uint8_t* row = bitmap.buffer + (bitmap.pitch >= 0 ? y : y - oGlyph.height + 1) * bitmap.pitch;
        uint8_t* out = oGlyph.coverage.data() + size_t(y) * size_t(oGlyph.width);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        {
            // Fewer grey levels are stretched to 0..255: with 17 levels, 8 becomes 8 * 255 / 16 =
            // 127.
            if (bitmap.num_grays == 256)
                std::memcpy(out, row, size_t(oGlyph.width));
            else
                for (int32_t x = 0; x < oGlyph.width; ++x)
                    out[x] = uint8_t(row[x] * 255 / (bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 1));
        }
        else
        {
            // Eight pixels to a byte, leftmost in the high bit: x = 10 tests 0x20 of byte 1.
            for (int32_t x = 0; x < oGlyph.width; ++x)
                out[x] = row[x >> 3] & (0x80 >> (x & 7)) ? 255 : 0;
        }
    }
    return true;
}

int32_t CFreeTypeFace::GetAscender() const
{
    return mFace && mFace->size ? int32_t(mFace->size->metrics.ascender >> 6) : 0;
}

int32_t CFreeTypeFace::GetDescender() const
{
    // FreeType measures upwards from the baseline, so this is normally negative.
    return mFace && mFace->size ? int32_t(mFace->size->metrics.descender >> 6) : 0;
}

int32_t CFreeTypeFace::GetLineHeight() const
{
    return mFace && mFace->size ? int32_t(mFace->size->metrics.height >> 6) : 0;
}

const uint8_t* CFreeTypeFace::GetData() const
{
    return mData;
}

} // namespace Engine
