/*
 * Builds a font file of one of the three kinds from a face. Write opens the face and puts out the
 * common header; a dynamic font then needs only its settings, the face and the kernel. For the
 * other kinds it renders the characters, packs their cells, paints them into one picture and
 * writes records, settings and picture. The order of the fields has to match what the ReadBody
 * methods read. ParseRanges, CharactersOf and MakeRoundKernel prepare the input for Write, which
 * leaves its counts, picture and missing characters in members until the next call.
 */
#include "text/FontWriter.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "core/Format.h"
#include "platform/TextConversion.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"
#include "text/FontImpFreeTypeDynamic.h"
#include "text/FreeTypeFace.h"
#include "text/FreeTypeMan.h"
#include "text/Utf16.h"

namespace Engine
{

namespace
{
constexpr int32_t kMaxPictureSide = 4096;

// Lowest byte first, whatever the machine: 300 becomes 2C 01 00 00. The cast to unsigned gives
// negative values their two's complement bytes.
void Put32(std::string& ioBytes, int32_t iValue)
{
    uint32_t value = uint32_t(iValue);
    for (int i = 0; i < 4; ++i)
        ioBytes += char(value >> (8 * i) & 0xFF);
}

void Put16(std::string& ioBytes, uint32_t iValue)
{
    ioBytes += char(iValue & 0xFF);
    ioBytes += char(iValue >> 8 & 0xFF);
}

// A glyph on its way from the face to the file: Write sets its bitmap and cell size, Pack its
// position. A cell of 0 x 0 takes no room in the picture.
struct CRendered
{
    char32_t code = 0;
    CFreeTypeFace::CGlyphBitmap bitmap;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// Shelf packing in the given width, in character order; the height used, or -1 when a cell is wider.
int32_t Pack(std::vector<CRendered>& ioGlyphs, int32_t iWidth)
{
    int32_t x = 0, y = 0, rowHeight = 0;
    for (CRendered& glyph : ioGlyphs)
    {
        if (glyph.cellWidth == 0 || glyph.cellHeight == 0)
            continue;
        if (glyph.cellWidth > iWidth)
            return -1;
        // In a width of 64, cells of 30 x 20, 30 x 24 and 30 x 10 go to (0, 0), (30, 0) and (0,
        // 24): the third would end at 90, so it drops below the taller of the first two. The
        // height used is 34.
        if (x + glyph.cellWidth > iWidth)
        {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        glyph.x = x;
        glyph.y = y;
        x += glyph.cellWidth;
        rowHeight = std::max(rowHeight, glyph.cellHeight);
    }
    return y + rowHeight;
}
} // namespace

bool CFontWriter::ParseRanges(std::string_view iText, std::vector<char32_t>& oCharacters, std::string& oError)
{
    std::set<char32_t> characters;
    size_t position = 0;
    // The test includes the end position, so an empty text or a trailing comma yields an empty
    // part and is refused. "65-67,48" gives 48, 65, 66, 67: the set sorts and removes duplicates.
    while (position <= iText.size())
    {
        size_t end = iText.find(',', position);
        std::string_view part = iText.substr(position, end == std::string_view::npos ? end : end - position);
        uint32_t first = 0, last = 0;
        size_t dash = part.find('-');
        std::string_view firstText = part.substr(0, dash);
        std::string_view lastText = dash == std::string_view::npos ? firstText : part.substr(dash + 1);
        // Plain decimal digits only; the whole part has to be consumed, so blanks or a second dash
        // make the range fail.
        auto parse = [](std::string_view iNumber, uint32_t& oValue)
        {
            auto result = std::from_chars(iNumber.data(), iNumber.data() + iNumber.size(), oValue);
            return !iNumber.empty() && result.ec == std::errc() &&
                   result.ptr == iNumber.data() + iNumber.size();
        };
        if (!parse(firstText, first) || !parse(lastText, last) || first > last || last > 0x10FFFF)
        {
            oError = "not a character range: \"" + std::string(part) + "\"";
            return false;
        }
        for (uint32_t code = first; code <= last; ++code)
            characters.insert(char32_t(code));
        if (end == std::string_view::npos)
            break;
        position = end + 1;
    }
    oCharacters.assign(characters.begin(), characters.end());
    return true;
}

// Takes the characters of a sample text, sorted and each once. Surrogate pairs count as one
// character; codes below 32, such as line breaks, are left out because fonts do not draw them.
std::vector<char32_t> CFontWriter::CharactersOf(std::string_view iText)
{
    std::u16string wide = ToWide(iText);
    std::set<char32_t> characters;
    for (size_t i = 0; i < wide.size();)
    {
        char32_t character = NextCharacter(wide, i);
        if (character >= 32)
            characters.insert(character);
    }
    return std::vector<char32_t>(characters.begin(), characters.end());
}

// Marks the cells whose centre lies within the radius. Radius 1 sets 5 of them, the centre and its
// four neighbours; radius 2 sets 13. A radius of 0 or less sets none, which means no outline.
void CFontWriter::MakeRoundKernel(int32_t iRadius, uint8_t (&oKernel)[CFontImp::kKernelSize])
{
    for (int32_t row = 0; row < 7; ++row)
        for (int32_t column = 0; column < 7; ++column)
        {
            int32_t dx = column - 3, dy = row - 3;
            oKernel[row * 7 + column] = iRadius > 0 && dx * dx + dy * dy <= iRadius * iRadius ? 1 : 0;
        }
}

std::string CFontWriter::Write(CFreeTypeMan& iFreeType, const CPictureLoader& iPictures,
                               const std::string& iFace, const std::vector<char32_t>& iCharacters,
                               const COptions& iOptions, std::string& oError)
{
    mGlyphCount = 0;
    mLineHeight = mAscent = 0;
    mPicture = CBitmap();
    mMissing.clear();
    if (iOptions.kind < CFontImp::KindDefault || iOptions.kind > CFontImp::KindFreeTypeDynamic)
    {
        oError = Format("unknown kind %i", iOptions.kind);
        return {};
    }
    std::unique_ptr<CFreeTypeFace> face =
        iFreeType.OpenFace(reinterpret_cast<const uint8_t*>(iFace.data()), iFace.size(), iOptions.faceIndex,
                           iOptions.pixelSize, oError);
    if (!face)
        return {};
    mAscent = face->GetAscender();
    mLineHeight = face->GetLineHeight();
    // A face may report no usable line height. With an ascender of 12 and a descender of -4 the
    // line becomes 16 high, and never less than 1.
    if (mLineHeight <= 0)
        mLineHeight = std::max(1, face->GetAscender() - face->GetDescender());

    std::string bytes;
    // Written twice on purpose: the first selects the implementation, the second is the repeated
    // kind with which LoadFromStream begins.
    Put32(bytes, iOptions.kind);
    Put32(bytes, iOptions.kind);
    Put32(bytes, mLineHeight);
    Put32(bytes, iOptions.lineSpacing);
    auto putFace = [&]
    {
        if (!iOptions.embedFace)
        {
            bytes += char(0);
            return;
        }
        bytes += char(1);
        Put32(bytes, int32_t(iFace.size()));
        bytes += iFace;
        Put32(bytes, iOptions.faceIndex);
        Put32(bytes, iOptions.pixelSize);
    };
    if (iOptions.kind == CFontImp::KindFreeTypeDynamic)
    {
        // An empty list, in the place where the other kinds put the count of their first records.
        Put32(bytes, 0);
        for (int32_t padding : iOptions.padding)
            Put32(bytes, padding);
        bytes += char(iOptions.kerning ? 1 : 0);
        Put32(bytes, mAscent);
        Put32(bytes, iOptions.pageWidth);
        Put32(bytes, iOptions.pageHeight);
        // The face goes before the kernel here, as the dynamic ReadBody reads them in that order.
        putFace();
        bytes.append(reinterpret_cast<const char*>(iOptions.kernel), CFontImp::kKernelSize);
        return bytes;
    }

    int32_t reach[4];
    CFontImpFreeTypeDynamic::GetReach(iOptions.kernel, reach);
    int32_t margin[4];
    for (int i = 0; i < 4; ++i)
        margin[i] = iOptions.padding[i] + reach[i];
    std::vector<CRendered> glyphs;
    for (char32_t code : iCharacters)
    {
        CRendered glyph;
        glyph.code = code;
        // The records store codes in 16 bits, so a character beyond 65535 cannot be written and
        // counts as missing, like control characters.
        uint32_t index = code >= 32 && code < CFontImp::kTableSize ? face->GetGlyphIndex(code) : 0;
        if (index == 0 || !face->RenderGlyph(index, glyph.bitmap))
        {
            mMissing.push_back(code);
            continue;
        }
        if (iOptions.kind == CFontImp::KindDefault)
        {
            // Whole-line cells, the pen moving by the advance: the overlap takes the padding back.
            glyph.cellWidth = glyph.bitmap.advance + iOptions.padding[0] + iOptions.padding[1];
            glyph.cellHeight = mLineHeight;
        }
        else if (glyph.bitmap.width > 0 && glyph.bitmap.height > 0)
        {
            glyph.cellWidth = glyph.bitmap.width + margin[0] + margin[1];
            glyph.cellHeight = glyph.bitmap.height + margin[2] + margin[3];
        }
        glyphs.push_back(std::move(glyph));
    }

    // Looks for the smallest power of two at which the packing is no taller than wide. Twelve
    // cells of 30 x 20 stand 120 high at width 64, which is refused, and 60 high at width 128,
    // which is taken. Each try overwrites the positions of the one before, so those of the
    // accepted width remain.
    int32_t width = 64, height = -1;
    for (; width <= kMaxPictureSide; width *= 2)
    {
        height = Pack(glyphs, width);
        if (height >= 0 && height <= width)
            break;
    }
    // When no width was accepted, the loop leaves width at twice the limit, and that is what the
    // last test catches.
    if (height < 0 || height > kMaxPictureSide || width > kMaxPictureSide)
    {
        oError = Format("the glyphs do not fit into %i x %i", kMaxPictureSide, kMaxPictureSide);
        return {};
    }
    std::string pictureFile;
    if (height > 0)
    {
        mPicture = CBitmap(width, height);
        for (const CRendered& glyph : glyphs)
        {
            if (glyph.cellWidth == 0 || glyph.cellHeight == 0)
                continue;
            CBitmap cell(glyph.cellWidth, glyph.cellHeight);
            if (iOptions.kind == CFontImp::KindDefault)
                CFontImpFreeTypeDynamic::PaintGlyph(cell, glyph.bitmap,
                                                    iOptions.padding[0] + glyph.bitmap.left,
                                                    mAscent - glyph.bitmap.top, iOptions.kernel);
            else
                CFontImpFreeTypeDynamic::PaintGlyph(cell, glyph.bitmap, margin[0], margin[2],
                                                    iOptions.kernel);
            CBitmap::Blit(mPicture, cell, glyph.x, glyph.y);
        }
        std::unique_ptr<CMemoryStream> file = iPictures.SavePicture(mPicture, CPictureLoader::Png);
        if (!file)
        {
            oError = "the picture cannot be encoded";
            return {};
        }
        pictureFile.assign(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
    }

    mGlyphCount = int32_t(glyphs.size());
    Put32(bytes, mGlyphCount);
    for (const CRendered& glyph : glyphs)
    {
        Put16(bytes, uint32_t(glyph.code));
        Put32(bytes, glyph.cellWidth);
        Put32(bytes, glyph.cellHeight);
        bytes += char(0);
    }
    // The same count and order again, now with the place of each cell in the picture.
    Put32(bytes, mGlyphCount);
    for (const CRendered& glyph : glyphs)
    {
        Put16(bytes, uint32_t(glyph.code));
        Put32(bytes, glyph.x);
        Put32(bytes, glyph.y);
        Put32(bytes, glyph.cellWidth);
        Put32(bytes, glyph.cellHeight);
        if (iOptions.kind == CFontImp::KindFreeTypeStatic)
        {
            const CFreeTypeFace::CGlyphBitmap& bitmap = glyph.bitmap;
            Put32(bytes, bitmap.left);
            Put32(bytes, bitmap.top);
            // The cell's box around the baseline, left, bottom, right, top, as MakeGlyph computes
            // it. A left of 1, a top of 10 and a 14 x 16 cell give 1, -6, 15, 10.
            Put32(bytes, bitmap.left);
            Put32(bytes, bitmap.top - glyph.cellHeight);
            Put32(bytes, glyph.cellWidth + bitmap.left);
            Put32(bytes, bitmap.top);
            Put32(bytes, bitmap.advance);
        }
    }
    for (int32_t padding : iOptions.padding)
        Put32(bytes, padding);
    if (iOptions.kind == CFontImp::KindDefault)
    {
        // An advance of 9 with paddings of 1 and 1 made a cell 11 wide; the overlap of 2 lets the
        // pen step 9 again.
        Put32(bytes, iOptions.padding[0] + iOptions.padding[1]);
    }
    else
    {
        bytes += char(iOptions.kerning ? 1 : 0);
        Put32(bytes, mAscent);
    }
    // A length of 0 tells the reader that there is no picture, as when no glyph has ink.
    Put32(bytes, int32_t(pictureFile.size()));
    bytes += pictureFile;
    if (iOptions.kind == CFontImp::KindFreeTypeStatic)
        putFace();
    return bytes;
}

} // namespace Engine
