#pragma once
// What a font file holds, in one of three kinds: a pre-rendered bitmap font, a pre-rendered font with its
// face for kerning, or a face that renders glyphs on demand. Every kind keeps a table of 65536 entries,
// one per UTF-16 code unit, and lays out and measures texts for the text objects.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class CBitmap;
class CByteReader;
class CCharImp;
class CFontPage;
class CFreeTypeFace;
class CMemoryStream;
class CRenderTexture;
class CText;

class CFontImp
{
public:
    enum Kind : int32_t
    {
        KindDefault = 0,
        KindFreeTypeStatic = 1,
        KindFreeTypeDynamic = 2
    };
    // One character of the table.
    struct CEntry
    {
        uint16_t code = 0;
        uint8_t cellWidth = 0;
        uint8_t cellHeight = 0;
        // Null when the font has no glyph for the character.
        CCharImp* glyph = nullptr;
    };
    struct CSize
    {
        int32_t width = 0;
        int32_t height = 0;
        bool operator==(const CSize&) const = default;
    };

    static constexpr uint32_t kTableSize = 65536;
    // What a font file may say, at most: anything beyond is damage, refused before it is used.
    static constexpr int32_t kMaxLineHeight = 1024;
    static constexpr int32_t kMaxMetric = 4096;
    static constexpr int32_t kMaxPadding = 64;
    static constexpr int32_t kMaxPixelSize = 512;
    static constexpr int32_t kMaxPageSide = 4096;
    static constexpr uint32_t kMaxPictureLength = 64u << 20;
    static constexpr uint32_t kMaxFaceLength = 64u << 20;
    static constexpr int32_t kMaxFaceIndex = 0xFFFF;
    static constexpr uint32_t kKernelSize = 49;

    // An empty implementation of the kind; none for an unknown kind.
    static std::unique_ptr<CFontImp> Create(int32_t iKind);
    // The whole font file: its kind, then that kind's data. iMaxSide is the longest texture side the
    // pictures and pages may have (0: no device, the largest a font may declare). None, with oError
    // saying why, for a damaged file.
    static std::unique_ptr<CFontImp> ReadFile(const CMemoryStream& iStream, int32_t iMaxSide,
                                              std::string& oError);

    virtual ~CFontImp();
    CFontImp(const CFontImp&) = delete;
    CFontImp& operator=(const CFontImp&) = delete;

    // Lays the text object out and hands it its geometry, one page at a time.
    void BuildText(CText& iText);
    // The widest line and the height of all lines, never wrapped; 0 × 0 for an empty text.
    CSize MeasureText(std::u16string_view iText);
    // The texture a page of glyphs lives on, or none.
    virtual CRenderTexture* GetPageTexture(int32_t iPage) const = 0;
    virtual uint64_t GetMemorySize() const { return uint64_t(kTableSize) * sizeof(uint64_t); }
    // Main thread: makes the device textures; false when a texture the font needs cannot be made.
    virtual bool CreateDeviceResources() { return true; }
    // Back to empty: glyphs, textures and face go.
    virtual void Clear();
    // Reads this kind's data, from the repeated kind on. On failure GetError says why and the content
    // is unspecified (the caller drops the implementation).
    bool LoadFromStream(CByteReader& iReader, int32_t iMaxSide);
    const std::string& GetError() const { return mError; }

    int32_t GetKind() const { return mKind; }
    int32_t GetLineHeight() const { return mLineHeight; }
    int32_t GetLineSpacing() const { return mLineSpacing; }
    // The entry of a character (a supplementary one from a pair included), or none.
    const CEntry* Find(char32_t iCharacter) const;
    // The entry when it has a glyph.
    const CEntry* FindGlyph(char32_t iCharacter) const
    {
        const CEntry* entry = Find(iCharacter);
        return entry && entry->glyph ? entry : nullptr;
    }
    size_t GetGlyphCount() const { return mGlyphs.size(); }
    virtual const CFreeTypeFace* GetFace() const { return nullptr; }

protected:
    explicit CFontImp(int32_t iKind);

    virtual bool ReadBody(CByteReader& iReader, int32_t iMaxSide) = 0;
    // Makes the glyphs the text needs but the font does not have yet (fonts that render on demand).
    virtual void PrepareGlyphs(std::u16string_view) {}
    // Distance from a line's top to its baseline; 0 places glyphs from the line's top.
    virtual int32_t GetAscent() const { return 0; }
    // How far the pen moves for iGlyph after iPrevious (null at a line's start).
    virtual int32_t Step(const CCharImp* iPrevious, const CCharImp& iGlyph) const = 0;
    // What a line's width adds to its steps, from its first glyph.
    virtual int32_t LineExtra(const CCharImp& iFirst) const = 0;
    // Where the cell goes: from the pen, and down from the line's top (or up from its baseline).
    virtual int32_t OffsetX(const CCharImp& iGlyph) const = 0;
    virtual int32_t OffsetY(const CCharImp& iGlyph) const = 0;

    bool Fail(std::string iReason);
    // The entry of a character, made for a supplementary one.
    CEntry& MakeEntry(char32_t iCharacter);
    void AttachGlyph(CEntry& ioEntry, std::unique_ptr<CCharImp> iGlyph);

    // The parts of the file the kinds share.
    bool ReadMappedRecords(CByteReader& iReader);
    template <class TGlyph> bool ReadGlyphRecords(CByteReader& iReader);
    bool ReadPadding(CByteReader& iReader, int32_t (&oPadding)[4]);
    // The embedded picture (length 0: none), as the page's picture; every glyph cell must lie inside it.
    bool ReadPicture(CByteReader& iReader, int32_t iMaxSide, CFontPage& oPage);
    // The face block (the has-face byte first); no face when the byte is 0.
    bool ReadFace(CByteReader& iReader, std::unique_ptr<CFreeTypeFace>& oFace);
    // A metric within ±kMaxMetric.
    bool CheckMetric(int32_t iValue, const char* iWhat);

    int32_t mKind;
    int32_t mLineHeight = 0;
    int32_t mLineSpacing = 0;
    std::unique_ptr<CEntry[]> mChars;
    // Characters beyond the code units, which only fonts rendering on demand can have.
    std::map<char32_t, CEntry> mWideChars;
    std::vector<std::unique_ptr<CCharImp>> mGlyphs;
    std::string mError;

private:
    // A line's glyphs with the code unit each came from, and the code unit the line starts at (where the
    // caret of an empty line stands).
    struct CLine
    {
        std::vector<const CEntry*> chars;
        std::vector<uint32_t> sources;
        uint32_t start = 0;
    };
    // The text's lines of glyphs; characters without glyph are dropped, code 10 starts a new line.
    std::vector<CLine> SplitLines(std::u16string_view iText) const;
    int32_t LineWidth(const CEntry* const* iChars, size_t iCount) const;
    void WrapLines(std::vector<CLine>& ioLines, int32_t iWidth) const;
};

} // namespace Engine
