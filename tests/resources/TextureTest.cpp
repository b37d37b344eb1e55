// Simple textures: a PNG file becomes a device texture holding the picture byte for byte, with a hit
// mask unless "has_alpha" is 0, at once or through the loading thread; unloading frees both and a later
// use loads again; files that are missing, do not decode or claim more than a texture can hold fail.
#include <pugixml.hpp>

#include "TextureTestKit.h"
#include "render/RenderTexture.h"
#include "resources/SimpleTexture.h"

namespace Engine::Test
{
namespace
{

class TextureTest : public CTextureFixture
{
protected:
    void SetUp() override
    {
        CTextureFixture::SetUp();
        mPicture = Pattern(7, 5, 3);
        PutFile(u"Pictures/pattern.png", Png(mPicture));
        PutFile(u"broken.png", "\x89PNG\r\n\x1a\n not really");
        PutFile(u"huge.png", HugePng(100000, 100000));
        PutFile(u"textures.xml", "<TEXTURES>"
                                 "<TEXTURE ID=\"pattern\" path=\"Pictures/pattern.png\"/>"
                                 "<TEXTURE ID=\"solid\" path=\"Pictures/pattern.png\" has_alpha=\"0\"/>"
                                 "<PICTURE ID=\"other\" path=\"Pictures/pattern.png\"/>"
                                 "<TEXTURE ID=\"missing\" path=\"nowhere.png\"/>"
                                 "<TEXTURE ID=\"broken\" path=\"broken.png\"/>"
                                 "<TEXTURE ID=\"huge\" path=\"huge.png\"/>"
                                 "</TEXTURES>");
        Start();
    }

    CSimpleTexture* Find(const std::string& iId)
    {
        CSharedPtr<CResource> found = mResources->GetRegistry(CResourceMan::TextureRegistry)->Find(iId);
        return dynamic_cast<CSimpleTexture*>(found.Get());
    }

    // The texture holds the picture byte for byte, with the hit mask it should have.
    void ExpectHolds(CSimpleTexture& iTexture, bool iMask)
    {
        ASSERT_TRUE(iTexture.IsLoaded());
        ASSERT_TRUE(iTexture.GetRenderTexture());
        EXPECT_EQ(iTexture.GetWidth(), 7);
        EXPECT_EQ(iTexture.GetHeight(), 5);
        std::unique_ptr<CBitmap> content = iTexture.GetRenderTexture()->GetBitmapContent({0, 0, 7, 5});
        ASSERT_TRUE(content);
        EXPECT_TRUE(SameBytes(*content, mPicture));
        EXPECT_EQ(iTexture.HasAlphaMask(), iMask);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x)
                EXPECT_EQ(iTexture.IsOpaqueAt(x, y), !iMask || (x + y) % 3 != 0) << x << ", " << y;
        EXPECT_EQ(iTexture.GetMemorySize(), 7u * 5u * 4u + (iMask ? 35u / 8u : 0u));
        EXPECT_EQ(iTexture.MapTexRect({0.25f, 0.5f, 1.0f, 0.75f}), (CRectF{0.25f, 0.5f, 1.0f, 0.75f}));
    }

    CBitmap mPicture;
};

TEST_F(TextureTest, ManifestElementsBecomeSimpleTextures)
{
    CSimpleTexture* pattern = Find("pattern");
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->GetKind(), CResource::KindSimpleTexture);
    EXPECT_EQ(pattern->GetFlags(), 0x07u);
    EXPECT_TRUE(pattern->HasAlpha());
    EXPECT_FALSE(Find("solid")->HasAlpha());
    // Any element name but the atlas texture's is a picture of its own.
    EXPECT_TRUE(Find("other"));
    EXPECT_FALSE(pattern->IsLoaded());
    EXPECT_FALSE(pattern->GetRenderTexture());
}

TEST_F(TextureTest, LoadsAtOnceByteForByteWithItsHitMask)
{
    CSharedPtr<CResource> pattern = mResources->GetTexture("pattern");
    ASSERT_TRUE(pattern);
    ExpectHolds(*Find("pattern"), true);
    // Outside the texture the nearest edge pixel answers: (0, 0) and (0, 3) are clear, (1, 0) and (6, 4)
    // are not.
    EXPECT_FALSE(Find("pattern")->IsOpaqueAt(-5, -5));
    EXPECT_FALSE(Find("pattern")->IsOpaqueAt(-1, 3));
    EXPECT_TRUE(Find("pattern")->IsOpaqueAt(1, -3));
    EXPECT_TRUE(Find("pattern")->IsOpaqueAt(100, 100));
    EXPECT_EQ(mResources->GetKindMemory(CResource::KindSimpleTexture), 7u * 5u * 4u + 4u);

    // "has_alpha" 0: no mask, opaque everywhere.
    mResources->GetTexture("solid");
    ExpectHolds(*Find("solid"), false);
}

TEST_F(TextureTest, LoadsThroughTheLoadingThread)
{
    mResources->PushDeferredLoading(true);
    CSharedPtr<CResource> pattern = mResources->GetTexture("pattern");
    CSharedPtr<CResource> solid = mResources->GetTexture("solid");
    EXPECT_TRUE(pattern->IsLoading());
    EXPECT_FALSE(mResources->AreDeferredLoadsDone());
    ASSERT_TRUE(DeliverUntil([&] { return mResources->AreDeferredLoadsDone(); }));
    ExpectHolds(*Find("pattern"), true);
    ExpectHolds(*Find("solid"), false);
    EXPECT_EQ(mResources->GetTotalMemory(), 2u * 7u * 5u * 4u + 4u);
}

TEST_F(TextureTest, UnloadFreesAndTheNextUseLoadsAgain)
{
    for (bool deferred : {false, true})
    {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        CSimpleTexture* pattern = Find("pattern");
        ASSERT_TRUE(pattern->Load(deferred));
        ASSERT_TRUE(DeliverUntil([&] { return pattern->IsLoaded(); }));
        ExpectHolds(*pattern, true);

        pattern->Unload();
        EXPECT_FALSE(pattern->IsLoaded());
        EXPECT_FALSE(pattern->GetRenderTexture());
        EXPECT_EQ(pattern->GetWidth(), 0);
        EXPECT_FALSE(pattern->HasAlphaMask());
        EXPECT_EQ(pattern->GetMemorySize(), 0u);
        EXPECT_EQ(mResources->GetTotalMemory(), 0u);
        EXPECT_EQ(mResources->GetLoadedCount(), 0u);
    }
    ASSERT_TRUE(Find("pattern")->Load(false));
    ExpectHolds(*Find("pattern"), true);
}

TEST_F(TextureTest, DrawsThePicture)
{
    CSharedPtr<CResource> solid = mResources->GetTexture("solid");
    CSimpleTexture* texture = Find("solid");
    ASSERT_TRUE(texture->IsLoaded());
    // Unblended, so every texel shows as it is (the back buffer keeps no alpha).
    Renderer().SetAlphaBlend(false);
    Renderer().SetTexture(0, texture->GetRenderTexture());
    CRectF uv = texture->MapTexRect({0, 0, 1, 1});
    CRenderOperation quad;
    quad.AddQuad(10, 20, 17, 25, uv.x1, uv.y1, uv.x2, uv.y2, CRGBA::White());
    Renderer().Render(quad);
    Renderer().SetTexture(0, nullptr);

    auto screen = Screen();
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            EXPECT_TRUE(PixelNear(*screen, 10 + x, kHeight - 25 + y, mPicture.GetColor(x, y) | 0xFF000000));
}

TEST_F(TextureTest, FilesThatCannotBecomeTexturesLeaveItUnloaded)
{
    CPanicCapture panics;
    for (bool deferred : {false, true})
    {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        for (const char* id : {"missing", "broken", "huge"})
        {
            CSimpleTexture* texture = Find(id);
            texture->Load(deferred);
            ASSERT_TRUE(DeliverUntil([&] { return !texture->IsLoading(); }));
            EXPECT_FALSE(texture->IsLoaded()) << id;
            EXPECT_FALSE(texture->GetRenderTexture()) << id;
        }
    }
    EXPECT_EQ(mResources->GetLoadedCount(), 0u);
    // Missing and undecodable pictures pass silently; one larger than any texture is refused from its
    // header, before a byte of it is decoded, and said so.
    std::string expected = "Picture huge.png is 100000 x 100000, larger than the largest texture side " +
                           std::to_string(Renderer().GetMaxTextureSize());
    EXPECT_EQ(panics.Messages(), (std::vector<std::string>{expected, expected}));
    EXPECT_GT(Renderer().GetMaxTextureSize(), 0);
}

TEST_F(TextureTest, APrefetchLoadsWhatADescriptionNamesAndLeavesFailuresToTheirOwnLoad)
{
    pugi::xml_document description;
    ASSERT_TRUE(description.load_string("<PACK><LAYER>"
                                        "<SPRITE name='a' default_texture='pattern'/>"
                                        "<BUTTON name='b' over_texture='solid' caption='other'>"
                                        "<FRAME texture='broken'/><FRAME texture='huge'/></BUTTON>"
                                        "<SPRITE name='c' default_texture='missing'/>"
                                        "<SPRITE name='d' default_texture='unknown'/>"
                                        "</LAYER></PACK>"));
    CPanicCapture panics;
    // Deferred loading has its own way through the loading thread: nothing is prefetched then.
    mResources->PushDeferredLoading(true);
    mResources->PrefetchTextures(description.document_element());
    mResources->PopDeferredLoading();
    EXPECT_FALSE(Find("pattern")->IsLoaded() || Find("pattern")->IsLoading());

    mResources->PrefetchTextures(description.document_element());
    ExpectHolds(*Find("pattern"), true);
    ExpectHolds(*Find("solid"), false);
    // Named in an attribute that is no texture's.
    EXPECT_FALSE(Find("other")->IsLoaded());
    for (const char* id : {"broken", "huge", "missing"})
    {
        EXPECT_FALSE(Find(id)->IsLoaded() || Find(id)->IsLoading()) << id;
        EXPECT_FALSE(Find(id)->GetTask()) << id;
    }
    EXPECT_TRUE(panics.Messages().empty());
    // The texture's own load reports the refusal, once, as without the prefetch.
    mResources->GetTexture("huge");
    EXPECT_EQ(panics.Messages(),
              (std::vector<std::string>{"Picture huge.png is 100000 x 100000, larger than the largest "
                                        "texture side " +
                                        std::to_string(Renderer().GetMaxTextureSize())}));
    EXPECT_EQ(mTasks->GetQueuedCount(), 0u);
    EXPECT_EQ(mTasks->GetFinishedCount(), 0u);
}

} // namespace
} // namespace Engine::Test
