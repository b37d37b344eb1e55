/*
 * Reads a font file into character tables and lays text out with them. Loading picks a font class
 * by the kind number, reads the metrics and cell sizes common to the kinds, and leaves the rest to
 * ReadBody; the first failure message is kept and handed to the caller. Layout prepares the
 * glyphs, splits the text into lines, wraps them if asked, and then records caret stops and placed
 * glyphs in the text object. Table entries point to glyphs the font owns, so lines and placed
 * glyphs depend on the font's tables staying alive.
 */
#include "text/FontImp.h"

#include <algorithm>
#include <iterator>

#include "core/Format.h"
#include "resources/Bitmap.h"
#include "resources/ByteReader.h"
#include "resources/EmbeddedPicture.h"
#include "storage/MemoryStream.h"
#include "text/CharImp.h"
#include "text/CharImpDefault.h"
#include "text/CharImpFreeTypeStatic.h"
#include "text/FontImpDefault.h"
#include "text/FontImpFreeTypeDynamic.h"
#include "text/FontImpFreeTypeStatic.h"
#include "text/FontPage.h"
#include "text/FreeTypeFace.h"
#include "text/FreeTypeMan.h"
#include "text/Text.h"
#include "text/Utf16.h"

namespace Engine
{

namespace
{
// A mapped record: code, cell width, cell height, one unused byte.
constexpr uint32_t kMappedRecordSize = 2 + 4 + 4 + 1;

// The values are distinct bits but are compared whole, so a combination such as 3 (1 and 2)
// matches no case and falls back to top-left.
enum Alignment
{
    TopLeft = 1,
    TopCentre = 2,
    TopRight = 4,
    MiddleLeft = 16,
    MiddleCentre = 32,
    MiddleRight = 64,
    BottomLeft = 256,
    BottomCentre = 512,
    BottomRight = 1024
};

// 0 top, 1 middle, 2 bottom; any unknown code is top-left.
int VerticalOf(int32_t iAlignment)
{
    switch (iAlignment)
    {
    case MiddleLeft:
    case MiddleCentre:
    case MiddleRight:
        return 1;
    case BottomLeft:
    case BottomCentre:
    case BottomRight:
        return 2;
    default:
        return 0;
    }
}

// 0 left, 1 centre, 2 right.
int HorizontalOf(int32_t iAlignment)
{
    switch (iAlignment)
    {
    case TopCentre:
    case MiddleCentre:
    case BottomCentre:
        return 1;
    case TopRight:
    case MiddleRight:
    case BottomRight:
        return 2;
    default:
        return 0;
    }
}
} // namespace

std::unique_ptr<CFontImp> CFontImp::Create(int32_t iKind)
{
    switch (iKind)
    {
    case KindDefault:
        return std::make_unique<CFontImpDefault>();
    case KindFreeTypeStatic:
        return std::make_unique<CFontImpFreeTypeStatic>();
    case KindFreeTypeDynamic:
        return std::make_unique<CFontImpFreeTypeDynamic>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CFontImp> CFontImp::ReadFile(const CMemoryStream& iStream, int32_t iMaxSide,
                                             std::string& oError)
{
    oError.clear();
    // Null data is given a size of 0, so it fails as a file that ends before the kind.
    CByteReader reader(iStream.GetData(), iStream.GetData() ? iStream.GetSize() : 0);
    int32_t kind;
    if (!reader.ReadI32(kind))
    {
        oError = "the file ends before the kind";
        return nullptr;
    }
    std::unique_ptr<CFontImp> font = Create(kind);
    if (!font)
    {
        oError = Format("unknown kind %i", kind);
        return nullptr;
    }
    font->Clear();
    if (!font->LoadFromStream(reader, iMaxSide))
    {
        // The message is copied out before the return destroys the half-read font that holds it.
        oError = font->GetError();
        return nullptr;
    }
    return font;
}

// Each entry's code equals its index from the start; wrapping relies on the code to recognise
// spaces.
CFontImp::CFontImp(int32_t iKind) : mKind(iKind), mChars(new CEntry[kTableSize])
{
    for (uint32_t i = 0; i < kTableSize; ++i)
        mChars[i].code = uint16_t(i);
}

CFontImp::~CFontImp() = default;

void CFontImp::Clear()
{
    // Entries drop their glyph pointers before the glyphs themselves are destroyed below.
    for (uint32_t i = 0; i < kTableSize; ++i)
        mChars[i] = CEntry{uint16_t(i), 0, 0, nullptr};
    mWideChars.clear();
    mGlyphs.clear();
    mLineHeight = 0;
    mLineSpacing = 0;
    mError.clear();
}

// Returns false in every case, so callers can fail and leave in one statement. The first reason
// wins, which keeps the most specific message when an outer step fails too.
bool CFontImp::Fail(std::string iReason)
{
    if (mError.empty())
        mError = std::move(iReason);
    return false;
}

// Characters below kTableSize always have an entry, possibly without a glyph; above it, null means
// none was made.
const CFontImp::CEntry* CFontImp::Find(char32_t iCharacter) const
{
    if (iCharacter < kTableSize)
        return &mChars[iCharacter];
    auto found = mWideChars.find(iCharacter);
    return found != mWideChars.end() ? &found->second : nullptr;
}

CFontImp::CEntry& CFontImp::MakeEntry(char32_t iCharacter)
{
    if (iCharacter < kTableSize)
        return mChars[iCharacter];
    CEntry& entry = mWideChars[iCharacter];
    // The code keeps the low 16 bits, so 0x1F600 is held as 0xF600; the full character is the map
    // key.
    entry.code = uint16_t(iCharacter);
    return entry;
}

// The entry gets a plain pointer while mGlyphs takes ownership. An entry given a second glyph
// points to the new one, and the old one stays owned until Clear.
void CFontImp::AttachGlyph(CEntry& ioEntry, std::unique_ptr<CCharImp> iGlyph)
{
    ioEntry.glyph = iGlyph.get();
    mGlyphs.push_back(std::move(iGlyph));
}

bool CFontImp::CheckMetric(int32_t iValue, const char* iWhat)
{
    if (iValue < -kMaxMetric || iValue > kMaxMetric)
        return Fail(Format("the %s %i is out of range", iWhat, iValue));
    return true;
}

bool CFontImp::LoadFromStream(CByteReader& iReader, int32_t iMaxSide)
{
    // The kind is in the file twice: ReadFile consumed the first to choose the class, and this one
    // has to agree with it.
    int32_t kind;
    if (!iReader.ReadI32(kind))
        return Fail("the file ends before the second kind");
    if (kind != mKind)
        return Fail(Format("the second kind %i differs from the first %i", kind, mKind));
    // The spacing is added to the height and may be negative. With a height of 20, -20 is the
    // lowest accepted and puts every line at the same top.
    if (!iReader.ReadI32(mLineHeight) || !iReader.ReadI32(mLineSpacing))
        return Fail("the file ends inside the line metrics");
    if (mLineHeight < 1 || mLineHeight > kMaxLineHeight)
        return Fail(Format("the line height %i is out of range", mLineHeight));
    // A next line may overlap the one above, never start above its top: the lines would run upwards
    // and a text's measured height would be negative.
    if (mLineSpacing < -mLineHeight || mLineSpacing > kMaxLineHeight)
        return Fail(Format("the line spacing %i is out of range", mLineSpacing));
    if (!ReadMappedRecords(iReader))
        return false;
    // A limit of 0 or less counts as no device limit; kMaxPageSide applies either way.
    return ReadBody(iReader, iMaxSide > 0 ? std::min(iMaxSide, kMaxPageSide) : kMaxPageSide);
}

bool CFontImp::ReadMappedRecords(CByteReader& iReader)
{
    uint32_t count;
    if (!iReader.ReadU32(count))
        return Fail("the file ends before the character count");
    // A record takes 11 bytes, so 25 bytes left allow at most 2. This check is why the reads in
    // the loop ignore their results.
    if (count > kTableSize || count > iReader.Remaining() / kMappedRecordSize)
        return Fail(Format("the character count %u exceeds what the %zu bytes left can hold", count,
                           iReader.Remaining()));
    for (uint32_t i = 0; i < count; ++i)
    {
        uint16_t code;
        int32_t width, height;
        iReader.ReadU16(code);
        iReader.ReadI32(width);
        iReader.ReadI32(height);
        iReader.Skip(1);
        if (width < 0 || height < 0 || width > kMaxMetric || height > kMaxMetric)
            return Fail(Format("the cell %i x %i of character %u is out of range", width, height, code));
        // A 16-bit code indexes the table without a check, so kTableSize has to cover every
        // uint16_t value.
        mChars[code].cellWidth = uint8_t(width);
        mChars[code].cellHeight = uint8_t(height);
    }
    return true;
}

template <class TGlyph> bool CFontImp::ReadGlyphRecords(CByteReader& iReader)
{
    uint32_t count;
    if (!iReader.ReadU32(count))
        return Fail("the file ends before the glyph count");
    // Each record is a 2-byte code plus the glyph's own size, 18 bytes for the default kind and 46
    // for the static one. Dividing the bytes left, rather than multiplying the count, cannot
    // overflow.
    if (count > kTableSize || count > iReader.Remaining() / (2 + TGlyph::kRecordSize))
        return Fail(Format("the glyph count %u exceeds what the %zu bytes left can hold", count,
                           iReader.Remaining()));
    mGlyphs.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint16_t code;
        iReader.ReadU16(code);
        auto glyph = std::make_unique<TGlyph>();
        // The result can be ignored only while kRecordSize matches the bytes Read consumes; change
        // both together.
        glyph->Read(iReader);
        // Only the range of each value is tested here. Whether the cell fits the picture is
        // checked in ReadPicture, once the picture's size is known.
        if (glyph->x < 0 || glyph->y < 0 || glyph->width < 0 || glyph->height < 0 ||
            glyph->x > kMaxPageSide || glyph->y > kMaxPageSide || glyph->width > kMaxPageSide ||
            glyph->height > kMaxPageSide)
            return Fail(Format("the cell (%i, %i, %i x %i) of glyph %u is out of range", glyph->x, glyph->y,
                               glyph->width, glyph->height, code));
        if (!CheckMetric(glyph->bearingX, "bearing") || !CheckMetric(glyph->bearingY, "bearing") ||
            !CheckMetric(glyph->advance, "advance"))
            return false;
        // If a code occurs twice, the later record is the one the table shows.
        AttachGlyph(mChars[code], std::move(glyph));
    }
    return true;
}

// The template's body is in this source file, so other sources link against these instantiations;
// a further glyph type needs its own line here.
template bool CFontImp::ReadGlyphRecords<CCharImpDefault>(CByteReader&);
template bool CFontImp::ReadGlyphRecords<CCharImpFreeTypeStatic>(CByteReader&);

bool CFontImp::ReadPadding(CByteReader& iReader, int32_t (&oPadding)[4])
{
    for (int32_t& padding : oPadding)
        if (!iReader.ReadI32(padding))
            return Fail("the file ends inside the padding");
    for (int32_t padding : oPadding)
        if (padding < 0 || padding > kMaxPadding)
            return Fail(Format("the padding %i is out of range", padding));
    return true;
}

// Has to run after the glyph records are read, because it checks the cells in mGlyphs against the
// picture; with no glyphs there yet, that check would pass for nothing.
bool CFontImp::ReadPicture(CByteReader& iReader, int32_t iMaxSide, CFontPage& oPage)
{
    // Emptied first, so a failure or an absent picture leaves none from before.
    oPage.SetPicture(nullptr);
    uint32_t length;
    if (!iReader.ReadU32(length))
        return Fail("the file ends before the picture length");
    if (length > iReader.Remaining() || length > kMaxPictureLength)
        return Fail(Format("the picture length %u exceeds the %zu bytes left", length, iReader.Remaining()));
    // A length of 0 is a valid page without a picture, not an error.
    if (length == 0)
        return true;
    // Points into the reader's own data, and is taken before Skip moves the reader on to the next
    // block.
    const uint8_t* bytes = iReader.Here();
    iReader.Skip(length);

    CEmbeddedPicture picture;
    std::string error;
    if (!picture.Open(bytes, length, iMaxSide, error))
        return Fail(std::move(error));
    // Cheap checks before the costly decode.
    for (const std::unique_ptr<CCharImp>& glyph : mGlyphs)
        if (int64_t(glyph->x) + glyph->width > picture.GetWidth() ||
            int64_t(glyph->y) + glyph->height > picture.GetHeight())
            return Fail(Format("the cell (%i, %i, %i x %i) of a glyph lies outside the %i x %i picture",
                               glyph->x, glyph->y, glyph->width, glyph->height, picture.GetWidth(),
                               picture.GetHeight()));
    std::unique_ptr<CBitmap> pixels = picture.Decode(error);
    if (!pixels)
        return Fail(std::move(error));
    oPage.SetPicture(std::move(pixels));
    return true;
}

bool CFontImp::ReadFace(CByteReader& iReader, std::unique_ptr<CFreeTypeFace>& oFace)
{
    oFace.reset();
    uint8_t hasFace;
    if (!iReader.ReadU8(hasFace))
        return Fail("the file ends before the face flag");
    // No face is a success too; the caller tells the cases apart by whether oFace is null.
    if (hasFace == 0)
        return true;
    uint32_t length;
    if (!iReader.ReadU32(length))
        return Fail("the file ends before the face length");
    // Unlike a picture, a face that is announced may not be empty.
    if (length == 0 || length > iReader.Remaining() || length > kMaxFaceLength)
        return Fail(Format("the face length %u exceeds the %zu bytes left", length, iReader.Remaining()));
    const uint8_t* bytes = iReader.Here();
    // The face index and pixel size come after the face's bytes.
    iReader.Skip(length);
    int32_t faceIndex, pixelSize;
    if (!iReader.ReadI32(faceIndex) || !iReader.ReadI32(pixelSize))
        return Fail("the file ends inside the face block");
    if (faceIndex < 0 || faceIndex > kMaxFaceIndex)
        return Fail(Format("the face index %i is out of range", faceIndex));
    if (pixelSize < 1 || pixelSize > kMaxPixelSize)
        return Fail(Format("the pixel size %i is out of range", pixelSize));
    CFreeTypeMan* freeType = CFreeTypeMan::Instance();
    if (!freeType)
        return Fail("FreeType is not available");
    std::string error;
    oFace = freeType->OpenFace(bytes, length, faceIndex, pixelSize, error);
    if (!oFace)
        return Fail(error);
    return true;
}

// Starts with one line, so even an empty text yields one, and "a" followed by a line feed yields
// two, the second empty with start 2. The chars and sources of a line run in parallel: an entry
// and the index in the text it came from.
std::vector<CFontImp::CLine> CFontImp::SplitLines(std::u16string_view iText) const
{
    std::vector<CLine> lines(1);
    for (size_t i = 0; i < iText.size();)
    {
        // Saved before NextCharacter moves i, which may go on by two units for a surrogate pair.
        uint32_t source = uint32_t(i);
        char32_t character = NextCharacter(iText, i);
        if (character == 10)
        {
            lines.emplace_back();
            lines.back().start = uint32_t(i);
        }
        else if (const CEntry* entry = FindGlyph(character))
        {
            // Reached only for characters with a glyph. Others are left out of the line, and the
            // sources still give the true positions of the rest.
            lines.back().chars.push_back(entry);
            lines.back().sources.push_back(source);
        }
    }
    return lines;
}

// Adds the extra of the first glyph to the steps between neighbours, so kerning counts. Entries
// must have a glyph, as those from SplitLines are expected to.
int32_t CFontImp::LineWidth(const CEntry* const* iChars, size_t iCount) const
{
    if (iCount == 0)
        return 0;
    int32_t width = LineExtra(*iChars[0]->glyph);
    const CCharImp* previous = nullptr;
    for (size_t i = 0; i < iCount; ++i)
    {
        width += Step(previous, *iChars[i]->glyph);
        previous = iChars[i]->glyph;
    }
    return std::max(width, 0);
}

// Cuts a line at most twice per visit, first at a space and then inside a word that is still too
// wide. Widths are measured from the line's start each time, because kerning makes them depend on
// the neighbours.
void CFontImp::WrapLines(std::vector<CLine>& ioLines, int32_t iWidth) const
{
    // The characters from iFrom on leave the line for a new one; iDrop of them (the space wrapped at) go.
    auto split = [](CLine& ioLine, size_t iFrom, size_t iDrop)
    {
        CLine after;
        after.chars.assign(ioLine.chars.begin() + iFrom + iDrop, ioLine.chars.end());
        after.sources.assign(ioLine.sources.begin() + iFrom + iDrop, ioLine.sources.end());
        // If the dropped space was the last character, the new line is empty and starts just past
        // it: for "ab " cut at the space, sources 0, 1, 2 give start 3.
        after.start =
            iFrom + iDrop < ioLine.sources.size() ? ioLine.sources[iFrom + iDrop] : ioLine.sources[iFrom] + 1;
        // Shortened only after the tail has been copied out.
        ioLine.chars.resize(iFrom);
        ioLine.sources.resize(iFrom);
        return after;
    };
    // Lines split off are inserted right after their line and wrapped in their turn.
    for (size_t index = 0; index < ioLines.size(); ++index)
    {
        CLine& line = ioLines[index];
        const std::vector<const CEntry*>& chars = line.chars;
        if (LineWidth(chars.data(), chars.size()) <= iWidth)
            continue;
        std::vector<CLine> after;
        // At the first space whose next word would overflow: the space goes, the rest moves down.
        for (size_t i = 0; i < chars.size(); ++i)
        {
            if (chars[i]->code != 32)
                continue;
            size_t next = i + 1;
            while (next < chars.size() && chars[next]->code != 32)
                ++next;
            // With steps of 10, no extra and a width of 50, "ab cd ef" passes the first space, as
            // "ab cd" takes exactly 50. At the second the measure is 80, so the line keeps "ab cd"
            // and "ef" moves down.
            if (LineWidth(chars.data(), next) > iWidth)
            {
                after.push_back(split(line, i, 1));
                break;
            }
        }
        // A word wider than the box is cut where it overflows, keeping at least one character.
        if (LineWidth(chars.data(), chars.size()) > iWidth)
        {
            // Starting at 1 guarantees progress: in a box narrower than one glyph, a cut at 0
            // would hand the same line on forever.
            size_t fit = 1;
            while (fit < chars.size() && LineWidth(chars.data(), fit + 1) <= iWidth)
                ++fit;
            // The rest of the word goes in front of the text split off at the space, to keep the
            // reading order. With the same widths, "abcdef gh" becomes "abcde", "f" and "gh".
            if (fit < chars.size())
                after.insert(after.begin(), split(line, fit, 0));
        }
        // May reallocate ioLines, so line and chars must not be used after it.
        ioLines.insert(ioLines.begin() + index + 1, std::make_move_iterator(after.begin()),
                       std::make_move_iterator(after.end()));
    }
}

void CFontImp::BuildText(CText& iText)
{
    const std::u16string& text = iText.GetText();
    // Comes before the split, which drops characters FindGlyph has nothing for.
    PrepareGlyphs(text);
    iText.ClearLayout();

    std::vector<CLine> lines = SplitLines(text);
    if (iText.GetWrap())
        WrapLines(lines, iText.GetBoxWidth());

    int32_t count = int32_t(lines.size());
    // Spacing lies between lines, not after the last: three lines of 20 with spacing 4 take 68.
    int32_t blockHeight = count * mLineHeight + (count - 1) * mLineSpacing;
    int32_t top = 0;
    int vertical = VerticalOf(iText.GetAlignment());
    // A block taller than its box gets a negative top: 68 in a box of 50 starts at -9 when centred
    // and at -18 when bottom-aligned.
    if (vertical == 1)
        top = (iText.GetBoxHeight() - blockHeight) / 2;
    else if (vertical == 2)
        top = iText.GetBoxHeight() - blockHeight;
    int horizontal = HorizontalOf(iText.GetAlignment());

    int32_t lineTop = top;
    for (const CLine& line : lines)
    {
        // Measured per line, so each is aligned on its own.
        int32_t width = LineWidth(line.chars.data(), line.chars.size());
        int32_t pen = 0;
        if (horizontal == 1)
            pen = (iText.GetBoxWidth() - width) / 2;
        else if (horizontal == 2)
            pen = iText.GetBoxWidth() - width;
        const CCharImp* previous = nullptr;
        // An empty line keeps this value, which puts its caret stop at its own start.
        uint32_t end = line.start;
        for (size_t i = 0; i < line.chars.size(); ++i)
        {
            const CEntry* entry = line.chars[i];
            const CCharImp& glyph = *entry->glyph;
            // The first character's step is its own advance; later ones include the pair's kerning.
            if (previous)
                pen += Step(previous, glyph) - Step(nullptr, glyph);
            // The stop takes the bare pen position, without the offsets that shift the glyph's
            // cell.
            iText.SetCaretStop(line.sources[i], pen, lineTop);
            iText.Place(entry, pen + OffsetX(glyph), lineTop + GetAscent() + OffsetY(glyph));
            // If Step gives 10 alone and 8 after the previous glyph, the pen first goes back 2 and
            // then forward 10, the same 8 that LineWidth counts.
            pen += Step(nullptr, glyph);
            previous = &glyph;
            // Decoded again to find where the character ends, since it may take two units.
            size_t next = line.sources[i];
            NextCharacter(text, next);
            end = uint32_t(next);
        }
        // After the last character, or at the start of an empty line: where the next one would go.
        iText.SetCaretStop(end, pen, lineTop);
        lineTop += mLineHeight + mLineSpacing;
    }
    iText.SetCaretLineHeight(mLineHeight);

    // Drawing is a second pass over the placed glyphs. One without a cell, such as a space,
    // already has its caret stop and is skipped by the size and page test.
    for (const CText::CPlaced& placed : iText.GetPlaced())
    {
        const CCharImp& glyph = *placed.entry->glyph;
        iText.SelectPage(glyph.page);
        if (glyph.width > 0 && glyph.height > 0 && glyph.page >= 0)
            iText.AddGlyph(placed.x, placed.y, glyph);
    }
}

// Measures without wrapping: the widest line by the height of all. Empty text returns 0 x 0 early,
// as SplitLines would otherwise yield one line and its height.
CFontImp::CSize CFontImp::MeasureText(std::u16string_view iText)
{
    if (iText.empty())
        return {};
    PrepareGlyphs(iText);
    std::vector<CLine> lines = SplitLines(iText);
    CSize size;
    for (const CLine& line : lines)
        size.width = std::max(size.width, LineWidth(line.chars.data(), line.chars.size()));
    int32_t count = int32_t(lines.size());
    size.height = count * mLineHeight + (count - 1) * mLineSpacing;
    return size;
}

} // namespace Engine
