#pragma once
// A FreeType font that renders glyphs when a text first needs them, packing their cells into texture
// pages, optionally with an outline drawn through a 7 × 7 kernel behind each glyph.

#include <memory>
#include <set>
#include <vector>

#include "text/FontImpFreeType.h"
#include "text/FreeTypeFace.h"

namespace Engine
{

class CFontImpFreeTypeDynamic : public CFontImpFreeType
{
public:
    static constexpr int32_t kDefaultPageWidth = 512;
    static constexpr int32_t kDefaultPageHeight = 256;

    CFontImpFreeTypeDynamic();
    ~CFontImpFreeTypeDynamic() override;

    CRenderTexture* GetPageTexture(int32_t iPage) const override;
    uint64_t GetMemorySize() const override;
    void Clear() override;

    int32_t GetPageWidth() const { return mPageWidth; }
    int32_t GetPageHeight() const { return mPageHeight; }
    size_t GetPageCount() const { return mPages.size(); }
    // Left, right, top, bottom: how far the kernel reaches from its centre.
    const int32_t (&GetKernelReach() const)[4] { return mReach; }

    // How far a 7 × 7 outline kernel reaches left, right, up and down from its centre (0..3).
    static void GetReach(const uint8_t (&iKernel)[kKernelSize], int32_t (&oReach)[4]);
    // Draws a glyph into a cell with its bitmap's top-left at (iX, iY): a black copy at each of the
    // kernel's offsets, then the glyph in white over them, each composited source-over.
    static void PaintGlyph(CBitmap& ioCell, const CFreeTypeFace::CGlyphBitmap& iGlyph, int32_t iX, int32_t iY,
                           const uint8_t (&iKernel)[kKernelSize]);

protected:
    bool ReadBody(CByteReader& iReader, int32_t iMaxSide) override;
    void PrepareGlyphs(std::u16string_view iText) override;

private:
    // Uploads the page being filled and starts an empty one.
    void StartPage();
    void UploadPage();
    // Renders one character into the current page; false when the face has no glyph for it.
    bool MakeGlyph(char32_t iCharacter);

    int32_t mPageWidth = kDefaultPageWidth;
    int32_t mPageHeight = kDefaultPageHeight;
    uint8_t mKernel[kKernelSize] = {};
    int32_t mReach[4] = {0, 0, 0, 0};
    std::vector<std::unique_ptr<CRenderTexture>> mPages;
    std::unique_ptr<CBitmap> mPagePicture;
    bool mPageChanged = false;
    int32_t mCursorX = 0;
    int32_t mCursorY = 0;
    // The tallest cell on the row being filled: where the next row starts.
    int32_t mRowHeight = 0;
    // Characters the face has no glyph for: not looked for again.
    std::set<char32_t> mMissing;
};

} // namespace Engine
