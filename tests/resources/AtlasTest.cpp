// Atlases: the writer packs pictures and writes the file the engine reads; atlas textures are the
// rectangles of it, sharing its device texture and following its state; damaged atlas files fail with
// the engine's message and cost nothing already loaded; the budget check never takes the atlas from
// under an atlas texture that is being loaded.
#include <cstring>

#include "TextureTestKit.h"
#include "render/RenderTexture.h"
#include "resources/Atlas.h"
#include "resources/AtlasReader.h"
#include "resources/AtlasTexture.h"
#include "resources/AtlasWriter.h"
#include "resources/SimpleTexture.h"

namespace Engine::Test
{
namespace
{

// Builds a real atlas file with the writer, registers it through XML manifests and checks what the
// engine's resources make of it. The fixture keeps the source pictures, the writer and the file
// bytes, and these serve as the expected values for pixels, rectangles and damage. A picture's
// position in the source list is also its entry index in the file and in the manifest, so the
// three must stay in step. Tests that use resources call Start() first, after SetUp() has put the
// files in place. Loading any texture of an atlas loads the atlas, which in turn sets up its
// textures.
std::string Bytes(const CMemoryStream& iStream)
{
    return std::string(reinterpret_cast<const char*>(iStream.GetData()), iStream.GetSize());
}

// The negative offset moves the entry's corner to the origin of the small bitmap, and whatever
// falls outside is cut off. For an entry at (10, 1), pixel (10, 1) of the atlas lands on (0, 0).
CBitmap Crop(const CBitmap& iPicture, const CAtlasEntry& iEntry)
{
    CBitmap part(iEntry.width, iEntry.height);
    CBitmap::Blit(part, iPicture, -iEntry.x, -iEntry.y);
    return part;
}

class AtlasTest : public CTextureFixture
{
protected:
    void SetUp() override
    {
        CTextureFixture::SetUp();
        // Differently sized pictures; "opaque" has no transparent pixel, so no mask is stored for it.
        mSources = {Pattern(6, 4, 1), Pattern(3, 9, 2), Pattern(5, 5, 3), Opaque(8, 3)};
        // The order of adding decides the entry index: 0 is 6 x 4, 1 is 3 x 9, 2 is 5 x 5 and 3 is
        // the opaque 8 x 3. The manifest below and the id list in ExpectMainLoaded() depend on it.
        for (const CBitmap& picture : mSources)
            mWriter.AddPicture(picture);
        ASSERT_TRUE(mWriter.Pack(1024));
        std::unique_ptr<CMemoryStream> file = mWriter.WriteAtlasFile(*mPictures);
        ASSERT_TRUE(file);
        // Both atlas files start as the same intact bytes. Tests overwrite only "bad", so "main"
        // stays available as the undamaged neighbour.
        mFile = Bytes(*file);
        PutFile(u"Atlases/main.atlas", mFile);
        PutFile(u"Atlases/bad.atlas", mFile);
        PutFile(u"Pictures/solo.png", Png(Opaque(4, 4)));
        PutFile(u"atlases.xml", "<ATLASES>"
                                "<ATLAS ID=\"main\" path=\"Atlases/main.atlas\"/>"
                                "<ATLAS ID=\"bad\" path=\"Atlases/bad.atlas\"/>"
                                "</ATLASES>");
        // Six textures belong to "main". "first" has no index and gets entry 0, "plain" shares
        // entry 2 with "square" but declines the mask, and "beyond" points past the four entries.
        // "stray" and "unnamed" have no usable atlas. "solo" is an ordinary texture, independent
        // of every atlas.
        PutFile(u"textures.xml",
                "<TEXTURES>"
                "<ATLAS_TEXTURE ID=\"first\" atlas_id=\"main\"/>"
                "<ATLAS_TEXTURE ID=\"tall\" atlas_id=\"main\" entry_index=\"1\"/>"
                "<ATLAS_TEXTURE ID=\"square\" atlas_id=\"main\" entry_index=\"2\"/>"
                "<ATLAS_TEXTURE ID=\"plain\" atlas_id=\"main\" entry_index=\"2\" has_alpha=\"0\"/>"
                "<ATLAS_TEXTURE ID=\"opaque\" atlas_id=\"main\" entry_index=\"3\"/>"
                "<ATLAS_TEXTURE ID=\"beyond\" atlas_id=\"main\" entry_index=\"9\"/>"
                "<ATLAS_TEXTURE ID=\"stray\" atlas_id=\"nowhere\"/>"
                "<ATLAS_TEXTURE ID=\"unnamed\"/>"
                "<ATLAS_TEXTURE ID=\"damaged\" atlas_id=\"bad\"/>"
                "<TEXTURE ID=\"solo\" path=\"Pictures/solo.png\"/>"
                "</TEXTURES>");
    }

    static CBitmap Opaque(int32_t iWidth, int32_t iHeight)
    {
        CBitmap picture = Pattern(iWidth, iHeight, 7);
        // The top byte of a colour is its alpha; setting it to 255 keeps the pattern's colours and
        // removes all transparency.
        for (int32_t y = 0; y < iHeight; ++y)
            for (int32_t x = 0; x < iWidth; ++x)
                picture.SetColor(x, y, picture.GetColor(x, y) | 0xFF000000);
        return picture;
    }

    // Looks the texture up without loading it, unlike GetTexture(). An unknown id or a resource of
    // another type gives null. The returned pointer holds no reference, so callers that need the
    // texture kept must hold a shared pointer themselves.
    CAtlasTexture* Texture(const std::string& iId)
    {
        CSharedPtr<CResource> found = mResources->GetRegistry(CResourceMan::TextureRegistry)->Find(iId);
        return dynamic_cast<CAtlasTexture*>(found.Get());
    }
    CAtlas* Atlas(const std::string& iId) { return dynamic_cast<CAtlas*>(mResources->FindAtlas(iId).Get()); }

    // The atlas holds the packed picture and table, and every texture of it is set up from its entry.
    void ExpectMainLoaded()
    {
        CAtlas* atlas = Atlas("main");
        ASSERT_TRUE(atlas->IsLoaded());
        ASSERT_TRUE(atlas->GetRenderTexture());
        const CBitmap& packed = mWriter.GetPicture();
        EXPECT_EQ(atlas->GetWidth(), packed.GetWidth());
        EXPECT_EQ(atlas->GetHeight(), packed.GetHeight());
        // Reads the whole device texture back, so the comparisons cover the path through file,
        // decoder and upload, not just the bookkeeping.
        auto content =
            atlas->GetRenderTexture()->GetBitmapContent({0, 0, packed.GetWidth(), packed.GetHeight()});
        ASSERT_TRUE(content);
        EXPECT_TRUE(SameBytes(*content, packed));
        ASSERT_EQ(atlas->GetEntries().size(), 4u);

        // In the order of mSources, because one index selects the id, the source picture and the
        // written entry.
        const char* ids[] = {"first", "tall", "square", "opaque"};
        for (size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(ids[i]);
            const CAtlasEntry& entry = mWriter.GetEntries()[i];
            CAtlasTexture* texture = Texture(ids[i]);
            ASSERT_TRUE(texture->IsLoaded());
            EXPECT_EQ(texture->GetRenderTexture(), atlas->GetRenderTexture());
            EXPECT_EQ(texture->GetWidth(), mSources[i].GetWidth());
            EXPECT_EQ(texture->GetHeight(), mSources[i].GetHeight());
            // The right edge is computed as x / w + width / w and not as (x + width) / w. The two
            // can round differently in floating point, and the comparison needs the same result as
            // the engine's. In a 32 pixel wide atlas, an entry at x = 1 with width 6 would span
            // 1/32 to 7/32.
            float w = float(packed.GetWidth()), h = float(packed.GetHeight());
            EXPECT_EQ(texture->MapTexRect({0, 0, 1, 1}),
                      (CRectF{entry.x / w, entry.y / h, entry.x / w + entry.width / w,
                              entry.y / h + entry.height / h}));
            // The rectangle of the device texture holds the picture it was made from.
            EXPECT_TRUE(SameBytes(Crop(*content, entry), mSources[i]));
            bool masked = i != 3;
            EXPECT_EQ(texture->HasAlphaMask(), masked);
            // A mask takes one bit per pixel and the division rounds down: 3 x 9 gives 27 / 8 = 3
            // bytes. The shared device texture is counted with the atlas, not here.
            EXPECT_EQ(texture->GetMemorySize(), masked ? uint64_t(entry.width * entry.height / 8) : 0u);
            // Any alpha above zero counts as opaque. For the picture without a mask the answer has
            // to be true everywhere.
            for (int32_t y = 0; y < entry.height; ++y)
                for (int32_t x = 0; x < entry.width; ++x)
                    ASSERT_EQ(texture->IsOpaqueAt(x, y), mSources[i].GetColor(x, y) >> 24 != 0);
        }
        // Without "has_alpha" no mask is copied; an index past the table loads with nothing to show.
        EXPECT_TRUE(Texture("plain")->IsLoaded());
        EXPECT_FALSE(Texture("plain")->HasAlphaMask());
        EXPECT_EQ(Texture("plain")->GetWidth(), 5);
        EXPECT_TRUE(Texture("beyond")->IsLoaded());
        EXPECT_EQ(Texture("beyond")->GetWidth(), 0);
        EXPECT_EQ(Texture("beyond")->MapTexRect({0, 0, 1, 1}), (CRectF{0, 0, 0, 0}));
    }

    std::vector<CBitmap> mSources;
    // Keeps its packed picture and entries after writing, so tests can compare the engine's
    // results with them.
    CAtlasWriter mWriter;
    // The intact file. Damage is applied to copies, never to this string.
    std::string mFile;
};

TEST_F(AtlasTest, WriterPacksWithoutOverlapAndTheSameInputGivesTheSameBytes)
{
    const CBitmap& packed = mWriter.GetPicture();
    const std::vector<CAtlasEntry>& entries = mWriter.GetEntries();
    ASSERT_EQ(entries.size(), mSources.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const CAtlasEntry& a = entries[i];
        EXPECT_TRUE(SameBytes(Crop(packed, a), mSources[i]));
        // One pixel of padding all round, repeating the picture's edge.
        ASSERT_TRUE(a.x >= 1 && a.y >= 1 && a.x + a.width < packed.GetWidth() &&
                    a.y + a.height < packed.GetHeight());
        // Samples the left neighbour and the outer bottom right corner. The assertion above
        // guarantees that both lie inside the picture.
        EXPECT_EQ(packed.GetColor(a.x - 1, a.y), packed.GetColor(a.x, a.y));
        EXPECT_EQ(packed.GetColor(a.x + a.width, a.y + a.height),
                  packed.GetColor(a.x + a.width - 1, a.y + a.height - 1));
        for (size_t j = i + 1; j < entries.size(); ++j)
        {
            const CAtlasEntry& b = entries[j];
            // The gap is two pixels because each picture brings its own one pixel border. A
            // picture of width 6 at x = 1 ends before 7, so a neighbour on its right may start at
            // 9 at the earliest.
            bool apart = a.x + a.width + 2 <= b.x || b.x + b.width + 2 <= a.x || a.y + a.height + 2 <= b.y ||
                         b.y + b.height + 2 <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }

    // A second writer fed in the same order has to reproduce the file byte for byte, which rules
    // out any dependence on leftover state or unstable ordering.
    CAtlasWriter again;
    for (const CBitmap& picture : mSources)
        again.AddPicture(picture);
    ASSERT_TRUE(again.Pack(1024));
    EXPECT_EQ(Bytes(*again.WriteAtlasFile(*mPictures)), mFile);

    // The reader gives back what was written.
    CMemoryStream file(1024, mFile.data(), uint32_t(mFile.size()));
    CAtlasReader reader;
    ASSERT_TRUE(reader.Read(file, 1024));
    // Takes the entries out of the reader; the picture is taken separately below.
    std::vector<CAtlasEntry> read = reader.TakeEntries();
    ASSERT_EQ(read.size(), entries.size());
    for (size_t i = 0; i < read.size(); ++i)
    {
        EXPECT_EQ(read[i].x, entries[i].x);
        EXPECT_EQ(read[i].y, entries[i].y);
        EXPECT_EQ(read[i].mask, entries[i].mask);
    }
    EXPECT_TRUE(SameBytes(*reader.TakePicture(), packed));

    // Too little room is a refusal, not a clipped atlas.
    EXPECT_FALSE(again.Pack(8));
}

TEST_F(AtlasTest, ManifestAttachesTexturesToKnownAtlasesOnly)
{
    Start();
    EXPECT_EQ(Atlas("main")->GetKind(), CResource::KindAtlas);
    EXPECT_EQ(Atlas("main")->GetFlags(), 0x11u);
    CAtlasTexture* first = Texture("first");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetKind(), CResource::KindAtlasTexture);
    EXPECT_EQ(first->GetFlags(), 0x0Bu);
    EXPECT_EQ(first->GetAtlas(), Atlas("main"));
    EXPECT_EQ(first->GetEntryIndex(), 0);
    EXPECT_EQ(first->GetBackingResource(), Atlas("main"));
    EXPECT_EQ(Texture("tall")->GetEntryIndex(), 1);
    // An atlas texture whose atlas is unknown or not named is not registered at all, so the lookup
    // finds nothing.
    EXPECT_FALSE(Texture("stray"));
    EXPECT_FALSE(Texture("unnamed"));
    EXPECT_EQ(Atlas("main")->GetTextures().size(), 6u);
    // Reading the manifest only links textures to atlases; no picture has been loaded yet.
    EXPECT_FALSE(first->GetRenderTexture());
}

TEST_F(AtlasTest, TexturesLoadWithTheirAtlasAtOnceAndThroughTheLoadingThread)
{
    Start();
    for (bool deferred : {false, true})
    {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        CAtlasTexture* tall = Texture("tall");
        // For a deferred load, true means only that the request was accepted. The outcome is known
        // once the result has been delivered.
        EXPECT_TRUE(tall->Load(deferred));
        if (deferred)
        {
            // The atlas's load is the texture's: all its textures wait with it.
            EXPECT_TRUE(Atlas("main")->IsLoading());
            EXPECT_TRUE(tall->IsLoading());
            EXPECT_TRUE(Texture("first")->IsLoading());
            ASSERT_TRUE(DeliverUntil([&] { return mResources->AreDeferredLoadsDone(); }));
        }
        ExpectMainLoaded();
        uint64_t masks = 0;
        for (const CAtlasEntry& entry : mWriter.GetEntries())
            masks += entry.mask.size() / 8;
        // Four bytes per pixel of the packed picture plus the masks at one bit per pixel. Each
        // texture's own copy of its mask is counted with that texture.
        EXPECT_EQ(Atlas("main")->GetMemorySize(),
                  uint64_t(mWriter.GetPicture().GetWidth()) * mWriter.GetPicture().GetHeight() * 4 + masks);
        EXPECT_EQ(mResources->GetKindMemory(CResource::KindAtlas), Atlas("main")->GetMemorySize());

        // Unloading the atlas takes every texture of it along.
        Atlas("main")->Unload();
        EXPECT_FALSE(tall->IsLoaded());
        EXPECT_FALSE(tall->GetRenderTexture());
        EXPECT_EQ(tall->GetWidth(), 0);
        // Zero shows that the mask copies went with the atlas too. It also lets the deferred round
        // start with nothing loaded.
        EXPECT_EQ(mResources->GetTotalMemory(), 0u);
    }
}

TEST_F(AtlasTest, UnloadingATextureLeavesTheAtlas)
{
    Start();
    CSharedPtr<CResource> square = mResources->GetTexture("square");
    ASSERT_TRUE(square->IsLoaded());
    square->Unload();
    EXPECT_FALSE(square->IsLoaded());
    EXPECT_EQ(Texture("square")->GetWidth(), 0);
    EXPECT_TRUE(Atlas("main")->IsLoaded());
    // The other textures were set up together with "square" and are still loaded, which is what
    // keeps the atlas in use.
    EXPECT_TRUE(Atlas("main")->IsInUse());
    // Loading it again is a set-up from the loaded atlas, nothing read.
    ASSERT_TRUE(square->Load(false));
    EXPECT_EQ(Texture("square")->GetWidth(), 5);
    EXPECT_TRUE(Texture("square")->HasAlphaMask());
    // All six have to go, including "beyond", which counts as loaded although it shows nothing.
    // The shared pointer to "square" is still held here, yet it does not keep the atlas in use
    // once the texture is unloaded.
    for (const char* id : {"first", "tall", "square", "plain", "opaque", "beyond"})
        Texture(id)->Unload();
    EXPECT_TRUE(Atlas("main")->IsLoaded());
    EXPECT_FALSE(Atlas("main")->IsInUse());
}

TEST_F(AtlasTest, DrawsTheRectangleOfItsPicture)
{
    Start();
    CSharedPtr<CResource> resource = mResources->GetTexture("opaque");
    CAtlasTexture* opaque = Texture("opaque");
    ASSERT_TRUE(opaque->IsLoaded());
    // This binds the whole atlas picture, so only the mapped coordinates confine the quad to its
    // own entry.
    Renderer().SetTexture(0, opaque->GetRenderTexture());
    CRectF uv = opaque->MapTexRect({0, 0, 1, 1});
    CRenderOperation quad;
    // The quad is 8 x 3 units, the size of the picture, so each texel covers exactly one screen
    // pixel and can be compared on its own.
    quad.AddQuad(20, 30, 28, 33, uv.x1, uv.y1, uv.x2, uv.y2, CRGBA::White());
    Renderer().Render(quad);
    Renderer().SetTexture(0, nullptr);

    // Drawing coordinates grow upwards while screen rows grow downwards. The quad's top edge at y
    // = 33 is therefore row kHeight - 33, where the picture's row 0 is expected.
    auto screen = Screen();
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_TRUE(PixelNear(*screen, 20 + x, kHeight - 33 + y, mSources[3].GetColor(x, y)));
    // Nothing of the neighbours around it.
    EXPECT_TRUE(PixelNear(*screen, 19, kHeight - 32, 0xFF000000));
    EXPECT_TRUE(PixelNear(*screen, 28, kHeight - 32, 0xFF000000));
}

// One damaged variant of the atlas file.
struct CDamage
{
    const char* name;
    std::function<void(std::string&, uint32_t)> apply; // the file and the picture's length
    // The start of the text that follows the file path in the message. It may stop early, as
    // "entry 0 (" does, and an empty string accepts any reason.
    const char* reason;
};

// Overwrites four bytes, lowest first, without changing the file's length: 0x7FFFFFF0 becomes F0
// FF FF 7F. The four bytes must already exist at the offset.
void PutLe32(std::string& ioFile, size_t iOffset, uint32_t iValue)
{
    for (int i = 0; i < 4; ++i)
        ioFile[iOffset + i] = char(iValue >> (8 * i) & 0xFF);
}

TEST_F(AtlasTest, DamagedFilesFailWithTheMessageAndCostNothingLoaded)
{
    Start();
    CSharedPtr<CResource> tall = mResources->GetTexture("tall");
    CSharedPtr<CResource> solo = mResources->GetTexture("solo");
    ASSERT_TRUE(tall->IsLoaded() && solo->IsLoaded());
    // Baseline for the end of the test: after all the failed loads, the memory and the number of
    // loaded resources must be the same again.
    uint64_t memory = mResources->GetTotalMemory();
    size_t loaded = mResources->GetLoadedCount();

    uint32_t pictureLength;
    std::memcpy(&pictureLength, mFile.data() + 8, 4);
    // The picture starts at byte 12, right behind its length at byte 8. The table after it opens
    // with a four byte entry count, and the first entry follows. Within an entry, the cases below
    // change the top at 4, the width at 8, the height at 12 and the mask length at 16.
    const size_t tableAt = 12 + pictureLength;
    const size_t firstEntryAt = tableAt + 4;
    // Most cases change a single field and leave the rest valid, so the message shows which check
    // caught it. The largest picture length matters because adding it to offset 12 in 32 bits
    // would wrap round to 11. A count of 5 lets the four real entries be read and fails inside the
    // next, entry 4.
    std::vector<CDamage> damages = {
        {"empty picture", [](std::string& f, uint32_t) { PutLe32(f, 8, 0); }, "the picture is missing"},
        {"picture length of 4 GiB", [](std::string& f, uint32_t) { PutLe32(f, 8, 0xFFFFFFFF); },
         "the picture length 4294967295 exceeds the"},
        {"picture length past the end",
         [](std::string& f, uint32_t n) { PutLe32(f, 8, n + uint32_t(f.size())); }, "the picture length"},
        {"entry count of 4 G", [&](std::string& f, uint32_t) { PutLe32(f, tableAt, 0xFFFFFFFF); },
         "the entry count 4294967295 exceeds"},
        {"one entry more than written", [&](std::string& f, uint32_t) { PutLe32(f, tableAt, 5); },
         "the file ends inside entry 4"},
        {"mask length past the end",
         [&](std::string& f, uint32_t) { PutLe32(f, firstEntryAt + 16, 0x7FFFFFFF); },
         "the mask length 2147483647 of entry 0 exceeds"},
        {"rectangle past the right edge",
         [&](std::string& f, uint32_t)
         { PutLe32(f, firstEntryAt + 8, uint32_t(mWriter.GetPicture().GetWidth())); },
         "entry 0 ("},
        {"negative position", [&](std::string& f, uint32_t) { PutLe32(f, firstEntryAt + 4, uint32_t(-1)); },
         "entry 0 ("},
        {"negative width", [&](std::string& f, uint32_t) { PutLe32(f, firstEntryAt + 8, uint32_t(-3)); },
         "entry 0 ("},
        {"bottom past 2^31",
         [&](std::string& f, uint32_t)
         {
             // Each value is a valid positive number on its own, but 0x7FFFFFF0 + 0x20 =
             // 0x80000010 no longer fits a signed 32 bit integer. A check that adds them in 32
             // bits could take the wrapped, negative bottom for one inside the picture.
             PutLe32(f, firstEntryAt + 4, 0x7FFFFFF0);
             PutLe32(f, firstEntryAt + 12, 0x20);
         },
         "entry 0 ("},
        {"picture bytes garbled",
         [](std::string& f, uint32_t n)
         {
             // Only the picture's bytes change. Its length and the table stay valid, so the
             // failure has to come from the decoder.
             for (uint32_t i = 0; i < n; ++i)
                 f[12 + i] = char(i * 7);
         },
         "the picture does not decode"},
    };

    CPanicCapture panics;
    CAtlas* bad = Atlas("bad");
    // Counts over all attempts, since the capture keeps every message. Each attempt has to add
    // exactly one.
    size_t expectedPanics = 0;
    auto attempt = [&](const std::string& iFile, bool iDeferred, const std::string& iReason)
    {
        PutFile(u"Atlases/bad.atlas", iFile);
        CAtlasTexture* damaged = Texture("damaged");
        // Through the loading thread the failure shows only when the result arrives.
        EXPECT_EQ(damaged->Load(iDeferred), iDeferred);
        if (iDeferred)
        {
            ASSERT_TRUE(DeliverUntil([&] { return mResources->AreDeferredLoadsDone(); }));
        }
        // A failed load must leave neither a texture nor entries behind; the next attempt uses the
        // same atlas object again.
        EXPECT_FALSE(bad->IsLoaded());
        EXPECT_FALSE(damaged->IsLoaded());
        EXPECT_FALSE(bad->GetRenderTexture());
        EXPECT_TRUE(bad->GetEntries().empty());
        std::vector<std::string> messages = panics.Messages();
        // GoogleTest evaluates the argument once, so the increment inside the assertion is sound
        // and runs with every attempt that gets this far.
        ASSERT_EQ(messages.size(), ++expectedPanics);
        // rfind() limited to position 0 tests whether the message starts with the text, without
        // searching the rest of it.
        EXPECT_EQ(messages.back().rfind("Damaged atlas Atlases/bad.atlas: " + iReason, 0), 0u)
            << messages.back();
        EXPECT_EQ(panics.Modules().back(), "Atlas");
    };

    for (bool deferred : {false, true})
        for (const CDamage& damage : damages)
        {
            SCOPED_TRACE(std::string(damage.name) + (deferred ? ", deferred" : ", at once"));
            std::string file = mFile;
            damage.apply(file, pictureLength);
            attempt(file, deferred, damage.reason);
        }
    // Cut short at every length.
    for (size_t length = 0; length < mFile.size(); ++length)
    {
        SCOPED_TRACE("cut at " + std::to_string(length));
        // Every sixteenth length goes through the loading thread and the others load at once,
        // which keeps the run short. The reason is left open because it depends on where the cut
        // falls.
        attempt(mFile.substr(0, length), length % 16 == 0, "");
    }
    // A picture larger than any texture is refused from its header.
    {
        // The oversized picture replaces the real one and its length field is corrected, so its
        // dimensions are the only thing wrong. Decoded at four bytes per pixel it would need 40
        // GB, hence the refusal before decoding.
        std::string huge = HugePng(100000, 100000);
        std::string file = mFile.substr(0, 12) + huge + mFile.substr(12 + pictureLength);
        PutLe32(file, 8, uint32_t(huge.size()));
        attempt(file, false,
                "the 100000 x 100000 picture exceeds the largest texture side " +
                    std::to_string(Renderer().GetMaxTextureSize()));
    }

    // Everything loaded before is still there, as it was.
    EXPECT_EQ(mResources->GetTotalMemory(), memory);
    EXPECT_EQ(mResources->GetLoadedCount(), loaded);
    ExpectMainLoaded();
    EXPECT_TRUE(solo->IsLoaded());

    // The mended file loads.
    PutFile(u"Atlases/bad.atlas", mFile);
    // A failed load is not remembered: once the file is intact, the same texture and atlas objects
    // load normally and no further panic is raised.
    EXPECT_TRUE(Texture("damaged")->Load(false));
    EXPECT_TRUE(Texture("damaged")->IsLoaded());
    EXPECT_EQ(panics.Messages().size(), expectedPanics);
}

TEST_F(AtlasTest, BudgetNeverTakesTheAtlasFromUnderATextureBeingLoaded)
{
    // No budget at all: every check finds too much loaded.
    Start(0, 0);
    CRecordingListener atlasLog;
    Atlas("main")->AddListener(&atlasLog);
    CSharedPtr<CResource> first = mResources->GetTexture("first");
    ASSERT_TRUE(first->IsLoaded());
    // There is no "unloaded" in the log: the atlas survived the budget check that came with its
    // own loading.
    EXPECT_EQ(atlasLog.mLog, "request loaded afterload");
    // Every rectangle came along with the atlas.
    CAtlasTexture* tall = Texture("tall");
    EXPECT_TRUE(tall->IsLoaded());
    tall->Unload();

    // Long after the atlas was last used, "tall" loads from it: the age rule would take the atlas, and
    // the texture with it, but the atlas under a texture being loaded is spared.
    for (int i = 0; i < 3000; ++i)
        mTime->Tick();
    // The atlas is already loaded in both rounds, so even the deferred request finishes inside
    // Load() and no delivery has to be awaited.
    for (bool deferred : {false, true})
    {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        CRecordingListener tallLog;
        tall->AddListener(&tallLog);
        atlasLog.mLog.clear();
        EXPECT_TRUE(tall->Load(deferred));
        EXPECT_TRUE(tall->IsLoaded());
        EXPECT_EQ(tallLog.mLog, "loaded afterload");
        // An empty log shows that the atlas was neither dropped nor quietly loaded again, which
        // the IsLoaded() check alone could not tell apart.
        EXPECT_EQ(atlasLog.mLog, "");
        EXPECT_TRUE(Atlas("main")->IsLoaded());
        tall->RemoveListener(&tallLog);
        // Unloading and letting the time pass again gives the second round the same aged atlas as
        // the first.
        tall->Unload();
        for (int i = 0; i < 3000; ++i)
            mTime->Tick();
    }

    // Once no rectangle of it is loaded and nobody holds it, the next check lets it go.
    first->Unload();
    // Unloading the last texture does not release the atlas by itself; that is left to the next
    // budget check, which loading "solo" brings about.
    EXPECT_TRUE(Atlas("main")->IsLoaded());
    CSharedPtr<CResource> solo = mResources->GetTexture("solo");
    EXPECT_FALSE(Atlas("main")->IsLoaded());
    EXPECT_EQ(atlasLog.mLog, "unloaded");
    // The listener is a local object registered by address, so it has to be removed before it goes
    // out of scope.
    Atlas("main")->RemoveListener(&atlasLog);
}

} // namespace
} // namespace Engine::Test
