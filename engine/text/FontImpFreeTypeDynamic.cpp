/*
 * Renders glyphs the first time a text needs them and packs them row by row into pages.
 * PrepareGlyphs collects the characters still without a glyph, MakeGlyph renders each and paints
 * it with its outline into a cell of mPagePicture, and UploadPage sends that picture to the last
 * texture. Only the last page is being filled; its picture and cursor start again in StartPage.
 * ReadBody has to come first, because cell sizes rest on mReach and rendering on mFace.
 */
#include "text/FontImpFreeTypeDynamic.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "render/RenderDevice.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "resources/Bitmap.h"
#include "resources/ByteReader.h"
#include "text/CharImpFreeTypeDynamic.h"
#include "text/FreeTypeFace.h"
#include "text/Utf16.h"

namespace Engine
{

namespace
{
// Source-over of one colour at coverage iAlpha onto a BGRA pixel, alpha not premultiplied.
void Composite(uint8_t* ioPixel, uint8_t iColor, uint8_t iAlpha)
{
    if (iAlpha == 0)
        return;
    if (iAlpha == 255)
    {
        ioPixel[0] = ioPixel[1] = ioPixel[2] = iColor;
        ioPixel[3] = 255;
        return;
    }
    float sa = iAlpha / 255.0f;
    float da = ioPixel[3] / 255.0f;
    // The early return for zero coverage keeps ra above 0, so the division below is defined. White
    // at coverage 128 over opaque black gives grey 128 with alpha 255; over an empty pixel it
    // stays 255 with alpha 128.
    float ra = sa + da - sa * da;
    for (int channel = 0; channel < 3; ++channel)
    {
        float value = (sa * iColor + (1.0f - sa) * da * ioPixel[channel]) / ra;
        ioPixel[channel] = uint8_t(std::clamp(std::lround(value), 0L, 255L));
    }
    ioPixel[3] = uint8_t(std::clamp(std::lround(ra * 255.0f), 0L, 255L));
}

// Draws the coverage in one colour into iCell with its top-left pixel at (iX, iY), clipped.
void DrawCoverage(CBitmap& iCell, const CFreeTypeFace::CGlyphBitmap& iGlyph, int32_t iX, int32_t iY,
                  uint8_t iColor)
{
    for (int32_t y = 0; y < iGlyph.height; ++y)
    {
        int32_t cellY = iY + y;
        if (cellY < 0 || cellY >= iCell.GetHeight())
            continue;
        for (int32_t x = 0; x < iGlyph.width; ++x)
        {
            int32_t cellX = iX + x;
            if (cellX < 0 || cellX >= iCell.GetWidth())
                continue;
            Composite(iCell.GetPixel(cellX, cellY), iColor,
                      iGlyph.coverage[size_t(y) * size_t(iGlyph.width) + size_t(x)]);
        }
    }
}
} // namespace

CFontImpFreeTypeDynamic::CFontImpFreeTypeDynamic() : CFontImpFreeType(KindFreeTypeDynamic) {}

CFontImpFreeTypeDynamic::~CFontImpFreeTypeDynamic() = default;

CRenderTexture* CFontImpFreeTypeDynamic::GetPageTexture(int32_t iPage) const
{
    // The slot itself may hold null, for a page started without a device.
    return iPage >= 0 && size_t(iPage) < mPages.size() ? mPages[size_t(iPage)].get() : nullptr;
}

uint64_t CFontImpFreeTypeDynamic::GetMemorySize() const
{
    return CFontImp::GetMemorySize() + uint64_t(mPageWidth) * uint64_t(mPageHeight) * 12u;
}

void CFontImpFreeTypeDynamic::Clear()
{
    CFontImpFreeType::Clear();
    mPageWidth = kDefaultPageWidth;
    mPageHeight = kDefaultPageHeight;
    std::fill(std::begin(mKernel), std::end(mKernel), uint8_t(0));
    std::fill(std::begin(mReach), std::end(mReach), 0);
    mPages.clear();
    mPagePicture.reset();
    mPageChanged = false;
    mCursorX = mCursorY = mRowHeight = 0;
    mMissing.clear();
}

bool CFontImpFreeTypeDynamic::ReadBody(CByteReader& iReader, int32_t iMaxSide)
{
    if (!ReadPadding(iReader, mPadding) || !ReadLineLayout(iReader))
        return false;
    if (!iReader.ReadI32(mPageWidth) || !iReader.ReadI32(mPageHeight))
        return Fail("the file ends inside the page size");
    if (mPageWidth < 1 || mPageHeight < 1 || mPageWidth > iMaxSide || mPageHeight > iMaxSide)
        return Fail(Format("the page size %i x %i is out of range", mPageWidth, mPageHeight));
    if (!ReadFace(iReader, mFace))
        return false;
    // Checked before the copy, which reads the bytes straight from the reader's buffer and would
    // run past its end otherwise.
    if (iReader.Remaining() < kKernelSize)
        return Fail("the file ends inside the outline kernel");
    std::copy(iReader.Here(), iReader.Here() + kKernelSize, mKernel);
    iReader.Skip(kKernelSize);
    // MakeGlyph sizes cells by mReach, so it has to follow any change of mKernel.
    GetReach(mKernel, mReach);
    return true;
}

void CFontImpFreeTypeDynamic::GetReach(const uint8_t (&iKernel)[kKernelSize], int32_t (&oReach)[4])
{
    std::fill(std::begin(oReach), std::end(oReach), 0);
    // Only zero or non-zero counts, not the size of the byte. A lone entry at row 3, column 5
    // (index 26) reaches 2 to the right and 0 to the other sides.
    for (int32_t row = 0; row < 7; ++row)
        for (int32_t column = 0; column < 7; ++column)
            if (iKernel[row * 7 + column] != 0)
            {
                oReach[0] = std::max(oReach[0], 3 - column);
                oReach[1] = std::max(oReach[1], column - 3);
                oReach[2] = std::max(oReach[2], 3 - row);
                oReach[3] = std::max(oReach[3], row - 3);
            }
}

void CFontImpFreeTypeDynamic::PaintGlyph(CBitmap& ioCell, const CFreeTypeFace::CGlyphBitmap& iGlyph,
                                         int32_t iX, int32_t iY, const uint8_t (&iKernel)[kKernelSize])
{
    // The black copies come first so that the white glyph ends up on top of them. The centre of
    // the kernel, row 3 and column 3, is the unshifted position.
    for (int32_t row = 0; row < 7; ++row)
        for (int32_t column = 0; column < 7; ++column)
            if (iKernel[row * 7 + column] != 0)
                DrawCoverage(ioCell, iGlyph, iX + column - 3, iY + row - 3, 0);
    DrawCoverage(ioCell, iGlyph, iX, iY, 255);
}

void CFontImpFreeTypeDynamic::UploadPage()
{
    // Earlier pages need no upload here: StartPage sent each one before adding the next. The flag
    // is cleared even without a texture, as there is nothing to send the picture to.
    if (mPageChanged && mPagePicture && !mPages.empty() && mPages.back())
        mPages.back()->SetBitmapContent(mPagePicture.get());
    mPageChanged = false;
}

void CFontImpFreeTypeDynamic::StartPage()
{
    // Must come before the new page is added and the picture is wiped: until then mPages.back() is
    // still the page that this picture belongs to.
    UploadPage();
    CRenderer* renderer = CRenderer::Instance();
    CRenderDevice* device = renderer ? renderer->GetDevice() : nullptr;
    // Without a device the glyphs are still laid out; they just have nothing to be drawn from.
    mPages.push_back(device ? device->CreateTexture(mPageWidth, mPageHeight, false) : nullptr);
    // One picture serves page after page. Zero bytes are transparent pixels, so nothing of the
    // previous page shows through between the new cells.
    if (!mPagePicture || mPagePicture->GetWidth() != mPageWidth || mPagePicture->GetHeight() != mPageHeight)
        mPagePicture = CBitmap::Create(mPageWidth, mPageHeight);
    else
        std::fill(mPagePicture->GetData(), mPagePicture->GetData() + mPagePicture->GetDataSize(), uint8_t(0));
    mCursorX = mCursorY = mRowHeight = 0;
    // A fresh texture holds nothing defined until its first upload.
    mPageChanged = true;
}

bool CFontImpFreeTypeDynamic::MakeGlyph(char32_t iCharacter)
{
    // Index 0 means the face has no glyph. Leaving before MakeEntry keeps such characters from
    // getting an entry of their own; the caller notes them in mMissing.
    uint32_t index = mFace->GetGlyphIndex(iCharacter);
    if (index == 0)
        return false;
    auto glyph = std::make_unique<CCharImpFreeTypeDynamic>();
    glyph->faceGlyph = index;
    CEntry& entry = MakeEntry(iCharacter);
    CFreeTypeFace::CGlyphBitmap bitmap;
    // A glyph that cannot be rendered is still attached, with its face index but no cell.
    // Returning true keeps it out of mMissing, which is for characters the face does not know.
    if (!mFace->RenderGlyph(index, bitmap))
    {
        AttachGlyph(entry, std::move(glyph));
        return true;
    }
    glyph->bearingX = bitmap.left;
    glyph->bearingY = bitmap.top;
    glyph->advance = bitmap.advance;
    // The outline needs room on top of the padding. With a padding of 1 and a reach of 2 on each
    // side, a 10 x 12 bitmap gets a 16 x 18 cell and is painted at (3, 3), so the leftmost outline
    // copy starts at column 1.
    int32_t left = mPadding[0] + mReach[0];
    int32_t right = mPadding[1] + mReach[1];
    int32_t top = mPadding[2] + mReach[2];
    int32_t bottom = mPadding[3] + mReach[3];
    int32_t cellWidth = bitmap.width + left + right;
    int32_t cellHeight = bitmap.height + top + bottom;
    // A glyph without ink (a space) keeps its advance and needs no cell; neither does one larger than a page.
    if (bitmap.width == 0 || bitmap.height == 0 || cellWidth > mPageWidth || cellHeight > mPageHeight ||
        !mPagePicture)
    {
        AttachGlyph(entry, std::move(glyph));
        return true;
    }

    // A cell may end exactly at the page's edge. On a page 512 wide, a 16 wide cell at cursor 500
    // would end at 516, so it opens a new row below the tallest cell of this one.
    if (mCursorX + cellWidth > mPageWidth)
    {
        mCursorX = 0;
        mCursorY += mRowHeight;
        mRowHeight = 0;
    }
    // A new page puts the cursor back to (0, 0), where the cell fits, since larger ones were
    // turned away above. Position and page index are therefore taken only after this step.
    if (mCursorY + cellHeight > mPageHeight)
        StartPage();
    glyph->x = mCursorX;
    glyph->y = mCursorY;
    glyph->width = cellWidth;
    glyph->height = cellHeight;
    glyph->page = int32_t(mPages.size()) - 1;
    glyph->box[0] = bitmap.left;
    glyph->box[1] = bitmap.top - cellHeight;
    glyph->box[2] = cellWidth + bitmap.left;
    glyph->box[3] = bitmap.top;
    entry.cellWidth = uint8_t(cellWidth);
    entry.cellHeight = uint8_t(cellHeight);
    mCursorX += cellWidth;
    mRowHeight = std::max(mRowHeight, cellHeight);

    CBitmap cell(cellWidth, cellHeight);
    PaintGlyph(cell, bitmap, left, top, mKernel);
    CBitmap::Blit(*mPagePicture, cell, glyph->x, glyph->y);
    mPageChanged = true;
    AttachGlyph(entry, std::move(glyph));
    return true;
}

// Called with the whole text, before its glyphs are looked up. Without a face it does nothing, and
// such a font gains no glyphs.
void CFontImpFreeTypeDynamic::PrepareGlyphs(std::u16string_view iText)
{
    if (!mFace)
        return;
    // A set, so a character repeated in the text is rendered once, and the packing order follows
    // the character codes rather than the text.
    std::set<char32_t> needed;
    for (size_t i = 0; i < iText.size();)
    {
        // NextCharacter moves i on, past both halves of a surrogate pair, which is why the loop
        // has no step of its own.
        char32_t character = NextCharacter(iText, i);
        // Control characters are never drawn, whatever the face maps them to.
        if (character < 32 || mMissing.count(character) != 0)
            continue;
        const CEntry* entry = Find(character);
        if (!entry || !entry->glyph)
            needed.insert(character);
    }
    if (needed.empty())
        return;
    // MakeGlyph expects a current page and its picture. Waiting until a glyph is needed spares
    // fonts that are never drawn a texture.
    if (mPages.empty())
        StartPage();
    for (char32_t character : needed)
        if (!MakeGlyph(character))
            mMissing.insert(character);
    // One upload for the whole batch; pages filled up on the way were already sent by StartPage.
    UploadPage();
}

} // namespace Engine
