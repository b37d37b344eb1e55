// Font files: each kind loads at once and through the loading thread, with the memory it reports; the
// FreeType manager shares face data by content; a damaged file of any kind (cut short anywhere, wrong
// kind, huge counts and lengths, garbled picture or face) is refused whole with one report naming it,
// and whatever was loaded before, the same font included, stays as it was.
#include <cstring>
#include <functional>

#include "FontTestKit.h"
#include "render/RenderTexture.h"
#include "resources/ByteReader.h"
#include "storage/BindableMemoryStream.h"
#include "text/FontImpFreeTypeDynamic.h"
#include "text/FreeTypeFace.h"

namespace Engine::Test
{
namespace
{

// Overwrites four existing bytes, lowest first, so 3 becomes 03 00 00 00. The file does not grow:
// iOffset + 3 must lie inside it.
void PutLe32(std::string& ioFile, size_t iOffset, uint32_t iValue)
{
    for (int i = 0; i < 4; ++i)
        ioFile[iOffset + i] = char(iValue >> (8 * i) & 0xFF);
}

uint32_t GetLe32(const std::string& iFile, size_t iOffset)
{
    // Copied because the offset may be unaligned. The bytes are taken in the machine's own order,
    // which matches PutLe32 on a little-endian one.
    uint32_t value;
    std::memcpy(&value, iFile.data() + iOffset, 4);
    return value;
}

// Where the parts of a font file begin, found by walking it as the format says.
struct CLayout
{
    // The count follows four 32-bit header fields: the kind at 0, the kind repeated at 4, the line
    // height at 8 and the line spacing at 12. The other offsets stay 0 where a kind has no such
    // part, and the cutting loop below relies on that for pictureLength.
    size_t mappedCount = 16;
    size_t glyphCount = 0;
    size_t padding = 0;
    size_t pageSize = 0;
    size_t pictureLength = 0;
    size_t faceFlag = 0;
    size_t faceLength = 0;
    size_t faceIndex = 0;
    size_t kernel = 0;
};

// Steps from part to part by the counts and lengths stored in the file without checking them, so
// it must be given an undamaged file; a wrong count could send the next read past the end.
CLayout Walk(const std::string& iFile)
{
    CLayout layout;
    int32_t kind = int32_t(GetLe32(iFile, 0));
    size_t at = layout.mappedCount;
    // Each entry takes 11 bytes after the 4-byte count: with 29 characters the part is 4 + 29 * 11
    // = 323 bytes long and the next one begins at 339.
    at += 4 + GetLe32(iFile, at) * 11;
    if (kind != 2)
    {
        layout.glyphCount = at;
        // Glyph records are 18 bytes in kind 0 and 46 in kind 1; kind 2 stores none, since its
        // glyphs are made when a text needs them.
        at += 4 + GetLe32(iFile, at) * (kind == 0 ? 18 : 46);
    }
    layout.padding = at;
    at += 16;
    at += kind == 0 ? 4 : 5;
    if (kind == 2)
    {
        layout.pageSize = at;
        at += 8;
    }
    else
    {
        layout.pictureLength = at;
        at += 4 + GetLe32(iFile, at);
    }
    if (kind != 0)
    {
        // A one-byte flag, the 4-byte length, the face itself, then its index and pixel size of 4
        // bytes each. With the flag at 1000 and a face of 300 bytes, the length is at 1001, the
        // index at 1305 and the kernel at 1313.
        layout.faceFlag = at;
        layout.faceLength = at + 1;
        layout.faceIndex = at + 5 + GetLe32(iFile, at + 1);
        layout.kernel = layout.faceIndex + 8;
    }
    return layout;
}

class FontFileTest : public CFontFixture
{
};

TEST_F(FontFileTest, EachKindLoadsAtOnceAndInTheBackground)
{
    StartWithFonts({{"bitmap", CFontPlan{CFontImp::KindDefault}},
                    {"static", CFontPlan{CFontImp::KindFreeTypeStatic}},
                    {"dynamic", CFontPlan{CFontImp::KindFreeTypeDynamic}}});
    for (bool deferred : {false, true})
        for (const char* id : {"bitmap", "static", "dynamic"})
        {
            SCOPED_TRACE(std::string(id) + (deferred ? ", deferred" : ", at once"));
            CSharedPtr<CFont> font = Font(id);
            ASSERT_TRUE(font);
            EXPECT_EQ(font->GetKind(), CResource::KindFont);
            EXPECT_EQ(font->GetFlags(), 0x21u);
            // In the second round the font may still be loaded from the first, and the deferred
            // load has to start from nothing to prove anything.
            font->Unload();
            ASSERT_TRUE(font->Load(deferred));
            if (deferred)
            {
                EXPECT_TRUE(font->IsLoading());
                ASSERT_TRUE(DeliverUntil([&] { return font->IsLoaded(); }));
            }
            ASSERT_TRUE(font->IsLoaded());
            const CFontImp& imp = *font->GetImp();
            EXPECT_EQ(imp.GetLineHeight(), 19);
            const CFontImp::CEntry* h = imp.FindGlyph(u'H');
            if (imp.GetKind() == CFontImp::KindFreeTypeDynamic)
            {
                // Glyphs come when a text needs them.
                EXPECT_FALSE(h);
                EXPECT_GT(font->MeasureText(u"H").width, 0);
                h = imp.FindGlyph(u'H');
                const auto& dynamic = dynamic_cast<const CFontImpFreeTypeDynamic&>(imp);
                // A fixed 524288 bytes plus 12 for each pixel of the single 512 x 256 page,
                // 2097152 together.
                EXPECT_EQ(font->GetMemorySize(), 524288u + 512u * 256u * 12u);
                EXPECT_EQ(dynamic.GetPageCount(), 1u);
            }
            else
            {
                CRenderTexture* texture = imp.GetPageTexture(0);
                ASSERT_TRUE(texture);
                EXPECT_FALSE(imp.GetPageTexture(1));
                EXPECT_EQ(font->GetMemorySize(),
                          524288u + uint64_t(texture->GetWidth()) * uint64_t(texture->GetHeight()) * 4u);
                EXPECT_EQ(imp.GetGlyphCount(), 95u);
            }
            ASSERT_TRUE(h);
            EXPECT_GT(h->glyph->width, 0);
            // The width is narrowed to a byte first, so a glyph 300 pixels wide would be expected
            // as 44.
            EXPECT_EQ(h->cellWidth, uint8_t(h->glyph->width));
            // At least, not equal: the other fonts may be loaded too and count towards the same
            // total.
            EXPECT_EQ(mResources->GetKindMemory(CResource::KindFont) >= font->GetMemorySize(), true);
            // Only the static and dynamic kinds carry a face.
            EXPECT_EQ(imp.GetFace() != nullptr, imp.GetKind() != CFontImp::KindDefault);
        }
}

// Fonts a, b and d carry the same face and c one that differs in a single byte, so the count of
// cached data tells whether sharing goes by content. One sharer loads deferred and one is of the
// static kind, so neither the way of loading nor the kind may matter.
TEST_F(FontFileTest, FaceDataIsSharedByContentNotByLength)
{
    // The same length, other bytes: one letter of the face's name changed.
    std::string other = DejaVuBytes();
    size_t name = other.find("DejaVu");
    ASSERT_NE(name, std::string::npos);
    other[name] = 'X';
    std::string same = MakeFontFile(CFontPlan{CFontImp::KindFreeTypeDynamic});
    std::string changed = same;
    size_t faceAt = Walk(same).faceLength + 4;
    // The face bytes start right after the 4-byte length. The replacement is equally long, so the
    // length field and the parts behind it stay valid.
    changed.replace(faceAt, other.size(), other);
    PutFile(u"Fonts/a.font", same);
    PutFile(u"Fonts/b.font", same);
    PutFile(u"Fonts/c.font", changed);
    PutFile(u"Fonts/d.font", MakeFontFile(CFontPlan{CFontImp::KindFreeTypeStatic}));
    PutFile(u"fonts.xml", "<F><FONT ID=\"a\" path=\"Fonts/a.font\"/><FONT ID=\"b\" path=\"Fonts/b.font\"/>"
                          "<FONT ID=\"c\" path=\"Fonts/c.font\"/><FONT ID=\"d\" path=\"Fonts/d.font\"/></F>");
    Start();
    ASSERT_TRUE(Font("a")->Load(false));
    EXPECT_EQ(mFreeType->GetCachedDataCount(), 1u);
    ASSERT_TRUE(Font("b")->Load(true));
    ASSERT_TRUE(DeliverUntil([&] { return Font("b")->IsLoaded(); }));
    ASSERT_TRUE(Font("d")->Load(false));
    EXPECT_EQ(mFreeType->GetCachedDataCount(), 1u);
    // Pointers are compared here, not bytes: a second equal copy would fail.
    EXPECT_EQ(Font("a")->GetImp()->GetFace()->GetData(), Font("b")->GetImp()->GetFace()->GetData());
    EXPECT_EQ(Font("a")->GetImp()->GetFace()->GetData(), Font("d")->GetImp()->GetFace()->GetData());
    ASSERT_TRUE(Font("c")->Load(false));
    EXPECT_EQ(mFreeType->GetCachedDataCount(), 2u);
    EXPECT_NE(Font("c")->GetImp()->GetFace()->GetData(), Font("a")->GetImp()->GetFace()->GetData());
    EXPECT_EQ(std::memcmp(Font("c")->GetImp()->GetFace()->GetData(), other.data(), other.size()), 0);
    // The data goes with its last face.
    Font("a")->Unload();
    Font("b")->Unload();
    // Font d still holds the data that a and b used, so both entries remain until it is unloaded
    // as well.
    EXPECT_EQ(mFreeType->GetCachedDataCount(), 2u);
    Font("d")->Unload();
    EXPECT_EQ(mFreeType->GetCachedDataCount(), 1u);
    Font("c")->Unload();
    EXPECT_EQ(mFreeType->GetCachedDataCount(), 0u);
}

// One damaged variant of a font file.
struct CDamage
{
    const char* name;
    int32_t kind; // the kind of file it applies to
    std::function<void(std::string&, const CLayout&)> apply;
    // Compared as the start of the reported reason, so a text such as "the glyph count" serves
    // where the number depends on the file.
    const char* reason;
};

// Loads good fonts and a text, notes memory, load count and the implementation pointer, then feeds
// in damaged bytes one variant at a time. The state is judged against those notes, and a good file
// must still be accepted at the end.
TEST_F(FontFileTest, DamagedFilesAreRefusedWholeWithOneReport)
{
    const std::map<int32_t, std::string> files = {
        {0, MakeFontFile(CFontPlan{CFontImp::KindDefault, 10, "32-60"})},
        {1, MakeFontFile(CFontPlan{CFontImp::KindFreeTypeStatic, 10, "32-60"})},
        {2, MakeFontFile(CFontPlan{CFontImp::KindFreeTypeDynamic, 10, "32-60"})},
    };
    for (const auto& [kind, file] : files)
        PutFile(u"Fonts/k" + std::u16string(1, char16_t(u'0' + kind)) + u".font", file);
    PutFile(u"Fonts/bad.font", files.at(2));
    PutFile(u"fonts.xml",
            "<FONTS><FONT ID=\"k0\" path=\"Fonts/k0.font\"/><FONT ID=\"k1\" path=\"Fonts/k1.font\"/>"
            "<FONT ID=\"k2\" path=\"Fonts/k2.font\"/><FONT ID=\"bad\" path=\"Fonts/bad.font\"/></FONTS>");
    Start();
    // Loaded before: the others, and the damaged one itself in a good version.
    for (const char* id : {"k0", "k1", "k2", "bad"})
        ASSERT_TRUE(Font(id)->Load(false)) << id;
    auto earlier = MakeText(Font("bad"), u"1234");
    ASSERT_EQ(earlier->GetPlaced().size(), 4u);
    const CFontImp* badImp = Font("bad")->GetImp();
    uint64_t memory = mResources->GetTotalMemory();
    size_t loaded = mResources->GetLoadedCount();

    // Counts are tried both at the 32-bit limit and just too large. File size / 11 characters of
    // 11 bytes need at least size - 10 bytes, while 20 bytes already lie before them, so such a
    // count cannot fit.
    const std::vector<CDamage> damages = {
        {"unknown kind", 0, [](std::string& f, const CLayout&) { PutLe32(f, 0, 3); }, "unknown kind 3"},
        {"negative kind", 1, [](std::string& f, const CLayout&) { PutLe32(f, 0, uint32_t(-1)); },
         "unknown kind -1"},
        {"kinds differ", 0, [](std::string& f, const CLayout&) { PutLe32(f, 4, 1); },
         "the second kind 1 differs from the first 0"},
        {"other kind's data", 2,
         [](std::string& f, const CLayout&)
         {
             // Both kind fields change together, so they agree and the data of kind 2 is read by
             // the rules of kind 0.
             PutLe32(f, 0, 0);
             PutLe32(f, 4, 0);
         },
         ""},
        {"line height 0", 0, [](std::string& f, const CLayout&) { PutLe32(f, 8, 0); },
         "the line height 0 is out of range"},
        {"huge line height", 2, [](std::string& f, const CLayout&) { PutLe32(f, 8, 0x7FFFFFFF); },
         "the line height 2147483647 is out of range"},
        {"line spacing taking lines upwards", 0,
         [](std::string& f, const CLayout&) { PutLe32(f, 12, uint32_t(-1000)); },
         "the line spacing -1000 is out of range"},
        {"character count of 4 G", 0,
         [](std::string& f, const CLayout& l) { PutLe32(f, l.mappedCount, 0xFFFFFFFF); },
         "the character count 4294967295 exceeds"},
        {"character count past the end", 1,
         [](std::string& f, const CLayout& l) { PutLe32(f, l.mappedCount, uint32_t(f.size() / 11)); },
         "the character count"},
        {"glyph count of 4 G", 1,
         [](std::string& f, const CLayout& l) { PutLe32(f, l.glyphCount, 0xFFFFFFFF); },
         "the glyph count 4294967295 exceeds"},
        {"glyph count past the end", 0,
         [](std::string& f, const CLayout& l)
         { PutLe32(f, l.glyphCount, GetLe32(f, l.glyphCount) + 200000); },
         "the glyph count"},
        {"glyph cell outside the picture", 0,
         [](std::string& f, const CLayout& l) { PutLe32(f, l.glyphCount + 4 + 2, 4000); }, "the cell (4000"},
        {"negative glyph cell", 1,
         [](std::string& f, const CLayout& l) { PutLe32(f, l.glyphCount + 4 + 2 + 8, uint32_t(-5)); },
         "the cell ("},
        {"huge advance", 1,
         [](std::string& f, const CLayout& l) { PutLe32(f, l.glyphCount + 4 + 2 + 40, 0x40000000); },
         "the advance 1073741824 is out of range"},
        {"huge padding", 2, [](std::string& f, const CLayout& l) { PutLe32(f, l.padding, 100000); },
         "the padding 100000 is out of range"},
        {"picture length of 4 G", 0,
         [](std::string& f, const CLayout& l) { PutLe32(f, l.pictureLength, 0xFFFFFFFF); },
         "the picture length 4294967295 exceeds"},
        {"picture length past the end", 1,
         [](std::string& f, const CLayout& l) { PutLe32(f, l.pictureLength, uint32_t(f.size())); },
         "the picture length"},
        {"garbled picture", 0,
         [](std::string& f, const CLayout& l)
         {
             // The length field stays right, so the damage gets past the length check and must be
             // caught by decoding.
             for (uint32_t i = 0; i < GetLe32(f, l.pictureLength); ++i)
                 f[l.pictureLength + 4 + i] = char(i * 7);
         },
         "the picture does not decode"},
        {"picture cut inside", 1,
         [](std::string& f, const CLayout& l)
         {
             // The length is read before the cut and written back to match: of 1001 bytes, 500
             // stay and the field becomes 500. The parts behind the picture still line up, so the
             // decoder has to notice.
             uint32_t length = GetLe32(f, l.pictureLength);
             f.erase(l.pictureLength + 4 + length / 2, length - length / 2);
             PutLe32(f, l.pictureLength, length / 2);
         },
         "the picture does not decode"},
        {"page size 0", 2, [](std::string& f, const CLayout& l) { PutLe32(f, l.pageSize, 0); },
         "the page size 0 x 256"},
        {"huge page", 2, [](std::string& f, const CLayout& l) { PutLe32(f, l.pageSize + 4, 100000); },
         "the page size 512 x 100000"},
        {"face length of 4 G", 2,
         [](std::string& f, const CLayout& l) { PutLe32(f, l.faceLength, 0xFFFFFFFF); },
         "the face length 4294967295 exceeds"},
        {"face length 0", 1, [](std::string& f, const CLayout& l) { PutLe32(f, l.faceLength, 0); },
         "the face length 0 exceeds"},
        {"garbled face", 2,
         [](std::string& f, const CLayout& l)
         {
             for (size_t i = 0; i < 64; ++i)
                 f[l.faceLength + 4 + i] = char(0x5A);
         },
         "FreeType cannot open the face"},
        {"pixel size 0", 1, [](std::string& f, const CLayout& l) { PutLe32(f, l.faceIndex + 4, 0); },
         "the pixel size 0 is out of range"},
        {"huge pixel size", 2, [](std::string& f, const CLayout& l) { PutLe32(f, l.faceIndex + 4, 1000000); },
         "the pixel size 1000000 is out of range"},
        {"huge face index", 2, [](std::string& f, const CLayout& l) { PutLe32(f, l.faceIndex, 0x7FFFFFFF); },
         "the face index 2147483647 is out of range"},
        {"kernel cut short", 2, [](std::string& f, const CLayout&) { f.resize(f.size() - 1); },
         "the file ends inside the outline kernel"},
    };

    CPanicCapture panics;
    // The capture is never emptied, so this running total grows by two with each attempt: one
    // report from the probe, one from the loaded font.
    size_t expectedPanics = 0;
    // Offers the same bytes to a fresh font and to the loaded one. An ASSERT that fails inside
    // leaves just this lambda, and the loops around it go on.
    auto attempt = [&](const std::string& iFile, bool iDeferred, const std::string& iReason)
    {
        PutFile(u"Fonts/bad.font", iFile);
        // A second resource over the same file loads through the resource's own path.
        CSharedPtr<CFont> probe(new CFont());
        probe->SetPath(u"Fonts/bad.font");
        // At once, the failure is the result itself; deferred, Load answers true because it has
        // only begun, and the failure shows later.
        EXPECT_EQ(probe->Load(iDeferred), iDeferred);
        if (iDeferred)
        {
            ASSERT_TRUE(
                DeliverUntil([&] { return mResources->AreDeferredLoadsDone() && !probe->IsLoading(); }));
        }
        EXPECT_FALSE(probe->IsLoaded());
        EXPECT_FALSE(probe->GetImp());
        // The loaded font of that file meets the same bytes and keeps what it has.
        CMemoryStream stream(1024, iFile.data(), uint32_t(iFile.size()));
        EXPECT_FALSE(Font("bad")->LoadFromStream(stream));
        EXPECT_EQ(Font("bad")->GetImp(), badImp);
        std::vector<std::string> messages = panics.Messages();
        ASSERT_EQ(messages.size(), expectedPanics += 2);
        for (size_t i = messages.size() - 2; i < messages.size(); ++i)
        {
            EXPECT_EQ(messages[i].rfind("Damaged font Fonts/bad.font: " + iReason, 0), 0u) << messages[i];
            EXPECT_EQ(panics.Modules()[i], "Font");
        }
    };

    for (bool deferred : {false, true})
        for (const CDamage& damage : damages)
        {
            SCOPED_TRACE(std::string(damage.name) + (deferred ? ", deferred" : ", at once"));
            std::string file = files.at(damage.kind);
            // Walk returns before apply starts, so the offsets describe the undamaged file. The
            // copy is made anew for each entry, so damages do not add up.
            damage.apply(file, Walk(file));
            attempt(file, deferred, damage.reason);
        }
    // Cut short at every length of each kind, except inside the picture and the face, whose bytes are
    // never looked at before their length check fails: there every 251st and every 9973rd length.
    for (const auto& [kind, file] : files)
    {
        CLayout layout = Walk(file);
        size_t pictureEnd =
            layout.pictureLength ? layout.pictureLength + 4 + GetLe32(file, layout.pictureLength) : 0;
        for (size_t length = 0; length < file.size(); ++length)
        {
            // Lengths close to either end are still tried one by one. With the length field at
            // 1000 and the index at 301004, cuts up to 1008 and from 300996 run, and between them
            // multiples of 9973. Kind 0 has no face and is left out.
            bool insideFace = kind != 0 && length > layout.faceLength + 8 && length + 8 < layout.faceIndex;
            bool insidePicture =
                layout.pictureLength && length > layout.pictureLength + 8 && length + 8 < pictureEnd;
            if ((insideFace && length % 9973 != 0) || (insidePicture && length % 251 != 0))
                continue;
            SCOPED_TRACE("kind " + std::to_string(kind) + " cut at " + std::to_string(length));
            // Lengths divisible by 64 go through the loading thread, the others load at once.
            attempt(file.substr(0, length), length % 64 == 0, "");
        }
    }

    // Everything loaded before is still there, as it was.
    EXPECT_EQ(mResources->GetTotalMemory(), memory);
    EXPECT_EQ(mResources->GetLoadedCount(), loaded);
    for (const char* id : {"k0", "k1", "k2", "bad"})
        EXPECT_TRUE(Font(id)->IsLoaded()) << id;
    EXPECT_EQ(earlier->GetPlaced().size(), 4u);
    // A good file replaces the font whole; the text lays out with the new one.
    CMemoryStream good(1024, files.at(0).data(), uint32_t(files.at(0).size()));
    EXPECT_TRUE(Font("bad")->LoadFromStream(good));
    EXPECT_EQ(Font("bad")->GetImp()->GetKind(), CFontImp::KindDefault);
    ASSERT_EQ(earlier->GetPlaced().size(), 4u);
    // The entry must belong to the new implementation; one kept from the old layout would point
    // into the replaced font.
    EXPECT_EQ(earlier->GetPlaced()[0].entry, Font("bad")->GetImp()->FindGlyph(u'1'));
    EXPECT_EQ(panics.Messages().size(), expectedPanics);
}

TEST_F(FontFileTest, AMissingFileIsNoDamage)
{
    PutFile(u"fonts.xml", "<FONTS><FONT ID=\"none\" path=\"Fonts/none.font\"/></FONTS>");
    Start();
    CPanicCapture panics;
    EXPECT_FALSE(Font("none")->Load(false));
    // The deferred Load still starts, though the file is missing. The wait is for IsLoading to
    // end, because IsLoaded stays false.
    ASSERT_TRUE(Font("none")->Load(true));
    ASSERT_TRUE(DeliverUntil([&] { return !Font("none")->IsLoading(); }));
    EXPECT_FALSE(Font("none")->IsLoaded());
    EXPECT_TRUE(panics.Messages().empty());
}

TEST_F(FontFileTest, TheWriterGivesTheSameBytesEveryTime)
{
    std::vector<char32_t> characters;
    std::string error;
    ASSERT_TRUE(CFontWriter::ParseRanges("32-126,1040-1103", characters, error));
    // 32 to 126 gives 95 characters and 1040 to 1103 gives 64, ends included.
    EXPECT_EQ(characters.size(), 95u + 64u);
    EXPECT_FALSE(CFontWriter::ParseRanges("32-", characters, error));
    EXPECT_FALSE(CFontWriter::ParseRanges("50-40", characters, error));
    EXPECT_FALSE(CFontWriter::ParseRanges("a", characters, error));
    // The result is sorted, without the repeated b and without the newline; the last four bytes
    // are U+10300 in UTF-8. The literal is split because \xA9 followed by ba would be read as one
    // longer hex escape.
    EXPECT_EQ(CFontWriter::CharactersOf("b\xC3\xA9"
                                        "ba\n\xF0\x90\x8C\x80"),
              (std::vector<char32_t>{U'a', U'b', 0xE9, 0x10300}));
    for (int32_t kind : {0, 1, 2})
    {
        CFontWriter::COptions options;
        options.kind = kind;
        CFontWriter::MakeRoundKernel(1, options.kernel);
        // Two separate writers, so anything the first keeps inside cannot make the results agree.
        CFontWriter first, second;
        std::string a = first.Write(*mFreeType, *mPictures, DejaVuBytes(), characters, options, error);
        std::string b = second.Write(*mFreeType, *mPictures, DejaVuBytes(), characters, options, error);
        ASSERT_FALSE(a.empty()) << error;
        EXPECT_EQ(a, b);
        CMemoryStream stream(1024, a.data(), uint32_t(a.size()));
        std::unique_ptr<CFontImp> imp = CFontImp::ReadFile(stream, 4096, error);
        ASSERT_TRUE(imp) << error;
        EXPECT_EQ(imp->GetKind(), kind);
        // Kind 2 is left out because its file holds no glyph records.
        if (kind != 2)
        {
            EXPECT_EQ(imp->GetGlyphCount(), characters.size());
        }
    }
}

} // namespace
} // namespace Engine::Test
