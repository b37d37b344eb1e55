// The OpenGL device drawing for real (headless) and read back: where texels land, clipping, blending
// modes, the two-texture mixes, render targets, texture memory and merged draws.
#include <cstring>
#include <epoxy/gl.h>

#include "GLFixture.h"
#include "platform/gl/RenderDeviceGL.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"
#include "support/TempDir.h"

namespace Engine::Test
{
namespace
{

class RenderDeviceGL : public CGLFixture
{
protected:
    // A 4 × 4 picture whose texels all differ, of one alpha.
    static CBitmap DistinctTexels(uint32_t iAlpha)
    {
        CBitmap picture(4, 4);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                picture.SetColor(
                    x, y, 0xFF000000u | uint32_t(40 + x * 60) << 16 | uint32_t(40 + y * 60) << 8 | iAlpha);
        return picture;
    }
};

TEST_F(RenderDeviceGL, TexturedQuadTexelsLandWhereTheBuilderPutsThem)
{
    // Every texel of a 4 × 4 texture distinct; the quad covers exactly 4 × 4 pixels.
    CBitmap picture = DistinctTexels(0x55);
    auto texture = Texture(picture);
    Renderer().SetTexture(0, texture.get());
    CRenderOperation quad;
    quad.AddQuad(10, 20, 14, 24, 0.0f, 0.0f, 1.0f, 1.0f, CRGBA::White());
    Renderer().Render(quad);

    auto screen = Screen();
    // The texture's top row lies along the upper edge y = 24, which is row kHeight - 24 from the top.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_TRUE(PixelNear(*screen, 10 + x, kHeight - 24 + y, picture.GetColor(x, y)));
    EXPECT_TRUE(PixelNear(*screen, 9, kHeight - 22, 0xFF000000));
    EXPECT_TRUE(PixelNear(*screen, 14, kHeight - 22, 0xFF000000));
    EXPECT_TRUE(PixelNear(*screen, 12, kHeight - 25, 0xFF000000));
}

TEST_F(RenderDeviceGL, VertexColourTintsTheTextureAndShowsAloneWithout)
{
    // Texel and vertex colour multiply per channel: red 128 × 255 / 255 = 128, green 255 × 128 /
    // 255 = 128, blue 64 × 0 = 0, hence 0xFF808000.
    auto texture = Texture(Solid(2, 2, 0xFF80FF40));
    Renderer().SetTexture(0, texture.get());
    CRenderOperation tinted;
    tinted.AddQuad(0, 0, 10, 10, 0, 0, 1, 1, CRGBA(255, 128, 0, 255));
    Renderer().Render(tinted);
    // The texture stays bound until it is replaced, so slot 0 is emptied for the second rectangle
    // to show its vertex colour alone.
    Renderer().SetTexture(0, nullptr);
    FillRect(20, 0, 30, 10, CRGBA(10, 200, 30, 255));

    auto screen = Screen();
    EXPECT_TRUE(PixelNear(*screen, 5, kHeight - 5, 0xFF808000));
    EXPECT_TRUE(PixelNear(*screen, 25, kHeight - 5, 0xFF0AC81E));
}

TEST_F(RenderDeviceGL, NestedClipsDrawOnlyInsideBoth)
{
    // The clips overlap in the lower left quarter, x below 64 and y below 48. On screen that is
    // columns 0 to 63 and rows 48 to 95, so pixel (63, 95) is the bottom right corner of what may
    // be drawn.
    const CVector2 left[4] = {{0, 0}, {64, 0}, {64, 96}, {0, 96}};
    const CVector2 lower[4] = {{0, 0}, {128, 0}, {128, 48}, {0, 48}};
    Renderer().PushClip(left);
    Renderer().PushClip(lower);
    FillRect(0, 0, 128, 96, CRGBA(255, 255, 255, 255));
    auto clipped = Screen();
    EXPECT_TRUE(PixelNear(*clipped, 10, 60, 0xFFFFFFFF));  // inside both
    EXPECT_TRUE(PixelNear(*clipped, 63, 95, 0xFFFFFFFF));  // inside both, at the corner
    EXPECT_TRUE(PixelNear(*clipped, 10, 10, 0xFF000000));  // inside the first only
    EXPECT_TRUE(PixelNear(*clipped, 100, 60, 0xFF000000)); // inside the second only
    EXPECT_TRUE(PixelNear(*clipped, 100, 10, 0xFF000000)); // outside both

    // Popping takes off the latest clip only, so the left half is open again over its full height
    // while the right half stays shut.
    Renderer().PopClip();
    FillRect(0, 0, 128, 96, CRGBA(0, 0, 255, 255));
    auto outer = Screen();
    EXPECT_TRUE(PixelNear(*outer, 10, 10, 0xFF0000FF)); // the first clip alone holds again
    EXPECT_TRUE(PixelNear(*outer, 100, 60, 0xFF000000));

    Renderer().PopClip();
    EXPECT_EQ(Renderer().GetClipDepth(), 0u);
    FillRect(0, 0, 128, 96, CRGBA(255, 0, 0, 255));
    auto unclipped = Screen();
    for (auto [x, y] : {std::pair{10, 60}, {10, 10}, {100, 60}, {100, 10}, {127, 0}})
        EXPECT_TRUE(PixelNear(*unclipped, x, y, 0xFFFF0000));
}

TEST_F(RenderDeviceGL, IntenseBlendingAdds)
{
    // With alpha 128 / 255, about 0.502, the source adds (25, 30, 35). Intense keeps the whole
    // background: 100 + 25 = 125, 50 + 30 = 80, 20 + 35 = 55, or 0x7D5037. Normal blending first
    // scales the background by 0.498: 50 + 25 = 75, 25 + 30 = 55, 10 + 35 = 45, or 0x4B372D.
    struct CCase
    {
        bool intense;
        uint32_t expected;
    };
    // Background (100, 50, 20), source (50, 60, 70) at alpha 128.
    for (CCase c : {CCase{true, 0xFF7D5037}, CCase{false, 0xFF4B372D}})
    {
        SCOPED_TRACE(c.intense);
        Renderer().Clear(CRGBA(100, 50, 20, 255), 1.0f);
        Renderer().SetIntense(c.intense);
        FillRect(0, 0, 20, 20, CRGBA(50, 60, 70, 128));
        EXPECT_TRUE(PixelNear(*Screen(), 5, kHeight - 5, c.expected));
    }
    Renderer().SetIntense(false);
}

TEST_F(RenderDeviceGL, TwoTextureMixes)
{
    auto red = Texture(Solid(2, 2, 0xFFFF0000));
    auto blue = Texture(Solid(2, 2, 0xFF0000FF));
    CRenderOperation quad;
    // Built by hand because a mix samples two textures: each vertex carries two coordinate pairs,
    // where AddQuad is given only one. Both pairs run with v = 1 at the bottom and v = 0 at the
    // top, so the two pictures lie exactly on each other.
    quad.SetVertexFormat(Renderer().GetVertexFormat(4));
    quad.SetIndexed(true);
    const CVertexPCT2 vertices[4] = {{0, 0, CRGBA::White(), 0, 1, 0, 1},
                                     {20, 0, CRGBA::White(), 1, 1, 1, 1},
                                     {20, 20, CRGBA::White(), 1, 0, 1, 0},
                                     {0, 20, CRGBA::White(), 0, 0, 0, 0}};
    // Two triangles sharing the diagonal from vertex 0 to vertex 2.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    quad.AddVertices(vertices, 4);
    quad.AddIndices(indices, 6);

    struct CCase
    {
        const char* name;
        bool smooth;
        float value;
        uint32_t expected;
    };
    // In both modes the value is the share of the second texture. Red and blue have no channel in
    // common, so each expected colour shows the two weights directly: for the 0.25 transition red
    // is 191 (0xBF) and blue the remaining 64 (0x40).
    const CCase cases[] = {
        {"smooth 0 shows the first texture", true, 0.0f, 0xFFFF0000},
        {"smooth 1 shows the second texture", true, 1.0f, 0xFF0000FF},
        // 0.5 gives the second texture 127/255 and the first 128/255.
        {"smooth 0.5", true, 0.5f, 0xFF80007F},
        // Weight of the first: trunc(0.75 × 255) = 191.
        {"alpha transition 0.25", false, 0.25f, 0xFFBF0040},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Renderer().Clear(CRGBA::Black(), 1.0f);
        Renderer().SetTexture(0, red.get());
        Renderer().SetTexture(1, blue.get());
        // Begin and End have to be of the same mode and enclose the draw; the plain fill after the
        // loop relies on the mode having been ended.
        if (c.smooth)
            Device().BeginSmooth(c.value, false);
        else
            Device().BeginAlphaTransition(c.value);
        Renderer().Render(quad);
        if (c.smooth)
            Device().EndSmooth();
        else
            Device().EndAlphaTransition();
        EXPECT_TRUE(PixelNear(*Screen(), 10, kHeight - 10, c.expected));
    }

    // After the mix, drawing is plain again and blends as before.
    Renderer().SetTexture(1, nullptr);
    Renderer().SetTexture(0, nullptr);
    Renderer().Clear(CRGBA::Black(), 1.0f);
    FillRect(0, 0, 20, 20, CRGBA(255, 255, 255, 128));
    EXPECT_TRUE(PixelNear(*Screen(), 10, kHeight - 10, 0xFF808080));
}

TEST_F(RenderDeviceGL, TextureMemoryIsByteExactBGRA)
{
    // 7 × 5 pixels of four bytes make 140 bytes. The factor 37 is odd, so i * 37 + 11 does not
    // repeat modulo 256 within them: two swapped channels, pixels or rows cannot go unnoticed.
    CBitmap picture(7, 5);
    for (size_t i = 0; i < picture.GetDataSize(); ++i)
        picture.GetData()[i] = uint8_t(i * 37 + 11);
    auto texture = Device().CreateTexture(7, 5, false);
    ASSERT_TRUE(texture);
    ASSERT_TRUE(texture->SetBitmapContent(&picture));

    auto whole = texture->GetBitmapContent({0, 0, 7, 5});
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::memcmp(whole->GetData(), picture.GetData(), picture.GetDataSize()), 0);
    // Right and bottom are exclusive: columns 2 to 4 and rows 1 to 3 give a 3 × 3 picture. It is
    // compared row by row, three pixels or 12 bytes at a time, because the source rows are seven
    // pixels wide.
    auto part = texture->GetBitmapContent({2, 1, 5, 4});
    ASSERT_TRUE(part);
    ASSERT_EQ(part->GetWidth(), 3);
    ASSERT_EQ(part->GetHeight(), 3);
    for (int32_t y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(part->GetPixel(0, y), picture.GetPixel(2, 1 + y), 12), 0) << "row " << y;

    // In turn: no width, a negative left edge, a right edge past 7, and left greater than right.
    // Such a rectangle yields no bitmap at all, not one cut down to fit.
    for (CRect outside : {CRect{0, 0, 0, 5}, CRect{-1, 0, 3, 3}, CRect{0, 0, 8, 5}, CRect{3, 3, 2, 4}})
        EXPECT_FALSE(texture->GetBitmapContent(outside));

    // Content of another size is refused as a whole, and the earlier pixels stay as they were.
    CBitmap wider(8, 5);
    EXPECT_FALSE(texture->SetBitmapContent(&wider));
    whole = texture->GetBitmapContent({0, 0, 7, 5});
    EXPECT_EQ(std::memcmp(whole->GetData(), picture.GetData(), picture.GetDataSize()), 0);

    // A bitmap without a size is the exception to the size check: it is accepted and turns all 35
    // pixels transparent black.
    CBitmap empty;
    EXPECT_TRUE(texture->SetBitmapContent(&empty));
    whole = texture->GetBitmapContent({0, 0, 7, 5});
    EXPECT_EQ(whole->GetAlphaMask(), std::vector<bool>(35, false));
    EXPECT_EQ(whole->GetColor(6, 4), 0u);
}

TEST_F(RenderDeviceGL, ATextureGivenNoContentIsTransparentBlackWhenUsed)
{
    // Read back before anything was put in.
    auto unread = Device().CreateTexture(6, 4, false);
    ASSERT_TRUE(unread);
    auto content = unread->GetBitmapContent({0, 0, 6, 4});
    ASSERT_TRUE(content);
    EXPECT_EQ(content->GetAlphaMask(), std::vector<bool>(24, false));
    EXPECT_EQ(content->GetColor(5, 3), 0u);

    // Drawn with before anything was put in: nothing shows over the red background.
    auto undrawn = Device().CreateTexture(6, 4, false);
    ASSERT_TRUE(undrawn);
    Renderer().Clear(CRGBA(255, 0, 0, 255), 1.0f);
    // Blending has to be on here: only then do texels with alpha 0 leave the red alone, where an
    // unblended draw would write their black over it.
    Renderer().SetAlphaBlend(true);
    Renderer().SetTexture(0, undrawn.get());
    CRenderOperation quad;
    quad.AddQuad(10, 10, 40, 40, 0, 0, 1, 1, CRGBA::White());
    Renderer().Render(quad);
    Renderer().SetTexture(0, nullptr);
    EXPECT_TRUE(PixelNear(*Screen(), 25, kHeight - 25, 0xFFFF0000, 2));
}

TEST_F(RenderDeviceGL, RenderTargetsHoldTheirTopRowFirst)
{
    auto target = Device().CreateRenderTarget(32, 32, false);
    ASSERT_TRUE(target && target->GetTexture());
    // The target and the projection are pushed together, since the window's projection would not
    // map 32 units onto 32 pixels. Both are popped before the texture is read or shown, in the
    // reverse order.
    Renderer().PushRenderTarget(target.get());
    Renderer().PushProjectionMatrix();
    Renderer().SetProjectionMatrix(PixelProjection(32, 32));
    Device().Clear(ClearTarget, CRGBA(0, 0, 0, 0), 1.0f, 0);
    // The upper half in design units (y up), and a mark in its left quarter.
    FillRect(0, 16, 32, 32, CRGBA(255, 0, 0, 255));
    // Drawn second so that it covers the red in the top left corner, which makes a vertical flip
    // and a horizontal one both visible.
    FillRect(0, 24, 8, 32, CRGBA(0, 255, 0, 255));
    Renderer().PopProjectionMatrix();
    Renderer().PopRenderTarget();

    auto content = target->GetTexture()->GetBitmapContent({0, 0, 32, 32});
    ASSERT_TRUE(content);
    // Row 2 from the top is y = 29 to 30, inside the green mark; row 10 is y = 21 to 22, in the
    // red half; row 20 is y = 11 to 12, still as cleared.
    EXPECT_TRUE(PixelNear(*content, 2, 2, 0xFF00FF00, 0));
    EXPECT_TRUE(PixelNear(*content, 20, 10, 0xFFFF0000, 0));
    EXPECT_TRUE(PixelNear(*content, 20, 20, 0x00000000, 0));

    // Shown through the quad builder the picture stands the right way up.
    Renderer().SetTexture(0, target->GetTexture());
    CRenderOperation quad;
    quad.AddQuad(40, 40, 72, 72, 0, 0, 1, 1, CRGBA::White());
    Renderer().Render(quad);
    auto screen = Screen();
    // The quad shows the target pixel for pixel, moved by (40, 40). Screen point (42, 69) is
    // therefore target point (2, 29), green; (60, 59) is (20, 19), red; and (60, 44) is (20, 4),
    // in the empty lower half.
    EXPECT_TRUE(PixelNear(*screen, 42, kHeight - 70, 0xFF00FF00));
    EXPECT_TRUE(PixelNear(*screen, 60, kHeight - 60, 0xFFFF0000));
    EXPECT_TRUE(PixelNear(*screen, 60, kHeight - 45, 0xFF000000));
}

TEST_F(RenderDeviceGL, LightMaskSubtractsAlphaOnly)
{
    auto target = Device().CreateRenderTarget(8, 8, false);
    Renderer().PushRenderTarget(target.get());
    Renderer().PushProjectionMatrix();
    Renderer().SetProjectionMatrix(PixelProjection(8, 8));
    Device().Clear(ClearTarget, CRGBA(10, 20, 30, 200), 1.0f, 0);
    Device().BeginLightMask();
    // Only the alpha of this fill counts: 200 - 120 leaves 80 (0x50), while the colour (10, 20,
    // 30) stays 0x0A141E although the fill is white.
    FillRect(0, 0, 4, 8, CRGBA(255, 255, 255, 120));
    Device().EndLightMask();
    FillRect(4, 0, 8, 8, CRGBA(0, 0, 0, 255)); // plain drawing again afterwards
    Renderer().PopProjectionMatrix();
    Renderer().PopRenderTarget();

    auto content = target->GetTexture()->GetBitmapContent({0, 0, 8, 8});
    ASSERT_TRUE(content);
    EXPECT_TRUE(PixelNear(*content, 1, 3, 0x500A141E));
    EXPECT_TRUE(PixelNear(*content, 6, 3, 0xFF000000));
}

TEST_F(RenderDeviceGL, DrawsSharingEveryStateBecomeOneCall)
{
    auto texture = Texture(Solid(1, 1, 0xFFFFFFFF));
    CRenderOperation quad;
    quad.AddQuad(0, 0, 4, 4, 0, 0, 1, 1, CRGBA(0, 255, 0, 255));
    Renderer().SetTexture(0, texture.get());
    // Ending the scene draws whatever is still collected, so the counter read next starts without
    // leftovers. The later BeginScene and EndScene pair flushes the quads under test in the same
    // way before the counter is read again.
    Renderer().EndScene();
    uint64_t before = Device().GetDrawCallCount();
    for (int i = 0; i < 3; ++i)
    {
        // The matrix differs for each quad and still does not split the draw. The quads land at x
        // = 0, 10 and 20, which leaves the gap from 4 to 10 that is checked below.
        Renderer().SetModelViewMatrix(CMatrix3::Translation(float(10 * i), 50));
        Renderer().Render(quad);
    }
    Renderer().BeginScene();
    Renderer().EndScene();
    EXPECT_EQ(Device().GetDrawCallCount(), before + 1);

    auto screen = Screen();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(PixelNear(*screen, 10 * i + 2, kHeight - 52, 0xFF00FF00));
    EXPECT_TRUE(PixelNear(*screen, 5, kHeight - 52, 0xFF000000));

    // A state change between two draws splits them.
    before = Device().GetDrawCallCount();
    Renderer().Render(quad);
    Renderer().SetAlphaBlend(false);
    Renderer().Render(quad);
    Renderer().BeginScene();
    Renderer().EndScene();
    EXPECT_EQ(Device().GetDrawCallCount(), before + 2);
}

// A frame of many more quads than one hand-over part, started with the driver idle: its first part goes
// to the driver ahead of the rest, and quads before, around and after the end of that part, and of the
// device's first room, all land, frame after frame.
TEST_F(RenderDeviceGL, ALargeCollectionIsHandedOverInPartsAndEveryQuadLands)
{
    auto texture = Texture(Solid(1, 1, 0xFFFFFFFF));
    Renderer().SetTexture(0, texture.get());
    constexpr int kQuads = 40000; // 160,000 vertices
    constexpr int kPartQuads = int(CRenderDeviceGL::kHandOverVertices / 4);
    static_assert(kPartQuads < 12000, "the first part ends among the quads shown");
    // Where quad i shows: its own pixel for the first 12,000, for ten around the 16,384th (where the
    // first room ends) and for the last ten; the rest is drawn off the screen.
    auto place = [](int i) -> CVector2
    {
        if (i < 12000)
            return {float(i % 128), float(i / 128)};
        if (i >= 16380 && i < 16390)
            return {float(i - 16380), 94.0f};
        if (i >= kQuads - 10)
            return {float(i - (kQuads - 10)), 95.0f};
        return {-10.0f, -10.0f};
    };
    // The colours change places every frame, so that each frame's pixels are its own.
    auto green = [](int i, int iFrame) { return (i + iFrame) % 2 == 0; };
    auto frame = [&](int iFrame)
    {
        Renderer().EndScene();
        glFinish();
        const uint64_t before = Device().GetDrawCallCount();
        for (int i = 0; i < kQuads; ++i)
        {
            const CVector2 at = place(i);
            const CRGBA color = green(i, iFrame) ? CRGBA(0, 255, 0, 255) : CRGBA(0, 0, 255, 255);
            CVertexPCT corners[4] = {{at.x, at.y, color, 0, 1},
                                     {at.x + 1, at.y, color, 1, 1},
                                     {at.x + 1, at.y + 1, color, 1, 0},
                                     {at.x, at.y + 1, color, 0, 0}};
            Renderer().RenderQuad(corners, 2, false);
        }
        Renderer().BeginScene();
        Renderer().EndScene();
        return Device().GetDrawCallCount() - before;
    };
    // At most one draw for each part and one for each time the room ran out.
    const uint64_t most = uint64_t(kQuads / kPartQuads) + 4;
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        const uint64_t draws = frame(repeat);
        EXPECT_GE(draws, 2u) << "frame " << repeat << ": the first part goes ahead";
        EXPECT_LE(draws, most) << "frame " << repeat;
        auto screen = Screen();
        for (int i : {0, 1, kPartQuads - 1, kPartQuads, 5000, 11999, 16380, 16383, 16384, 16389, kQuads - 10,
                      kQuads - 1})
        {
            const CVector2 at = place(i);
            EXPECT_TRUE(PixelNear(*screen, int(at.x), kHeight - 1 - int(at.y),
                                  green(i, repeat) ? 0xFF00FF00 : 0xFF0000FF))
                << "frame " << repeat << ", quad " << i;
        }
    }
}

TEST_F(RenderDeviceGL, LargeCollectionsBetweenSmallOnesDrawTheirOwnVerticesFrameAfterFrame)
{
    auto texture = Texture(Solid(1, 1, 0xFFFFFFFF));
    Renderer().SetTexture(0, texture.get());
    const CRGBA colors[4] = {CRGBA(0, 255, 0, 255), CRGBA(0, 0, 255, 255), CRGBA(255, 0, 0, 255),
                             CRGBA(255, 255, 0, 255)};
    // Each collection shows its first ten quads on a row of its own; a large one has thousands more,
    // drawn off the screen.
    struct CCollection
    {
        int row, quads;
    };
    const CCollection collections[] = {{0, 10}, {1, 6000}, {2, 10}, {3, 5000}};
    for (int frame = 0; frame < 3; ++frame)
    {
        Renderer().EndScene();
        for (int c = 0; c < 4; ++c)
        {
            const CRGBA color = colors[(c + frame) % 4];
            for (int i = 0; i < collections[c].quads; ++i)
            {
                const float x = i < 10 ? float(i) : -10.0f, y = float(collections[c].row);
                CVertexPCT corners[4] = {{x, y, color, 0, 1},
                                         {x + 1, y, color, 1, 1},
                                         {x + 1, y + 1, color, 1, 0},
                                         {x, y + 1, color, 0, 0}};
                Renderer().RenderQuad(corners, 2, false);
            }
            Renderer().BeginScene();
            Renderer().EndScene();
        }
        Renderer().BeginScene();
        auto screen = Screen();
        for (int c = 0; c < 4; ++c)
            for (int x : {0, 9})
            {
                const CRGBA color = colors[(c + frame) % 4];
                const uint32_t expected =
                    0xFF000000u | uint32_t(color.r) << 16 | uint32_t(color.g) << 8 | color.b;
                EXPECT_TRUE(PixelNear(*screen, x, kHeight - 1 - collections[c].row, expected))
                    << "frame " << frame << ", collection " << c << ", quad " << x;
            }
    }
}

TEST_F(RenderDeviceGL, QuadsGivenAsCornersDrawWhatTheirOperationsDrawAlsoAmongOtherGeometry)
{
    CBitmap picture = DistinctTexels(0x90);
    auto texture = Texture(picture);
    const CRGBA tint(255, 200, 100, 255);
    CRenderOperation textured, plain;
    textured.AddQuad(0.3f, 0.6f, 7.3f, 5.6f, 0.0f, 0.0f, 1.0f, 1.0f, tint);
    plain.AddRect(0.3f, 0.6f, 7.3f, 5.6f, tint);
    // The same rectangles as corners: lower left first, the texture's top row on the upper edge.
    const CVertexPCT corners[4] = {{0.3f, 0.6f, tint, 0.0f, 1.0f},
                                   {7.3f, 0.6f, tint, 1.0f, 1.0f},
                                   {7.3f, 5.6f, tint, 1.0f, 0.0f},
                                   {0.3f, 5.6f, tint, 0.0f, 0.0f}};
    // One triangle: geometry that is not a quad, collected between the quads.
    CRenderOperation triangle;
    triangle.SetVertexFormat(Renderer().GetVertexFormat(3));
    triangle.SetOperationType(OperationTriangleList);
    triangle.SetIndexElementType(Index16);
    triangle.SetIndexed(true);
    const CVertexPCT points[3] = {{80, 10, tint, 0, 0}, {100, 10, tint, 1, 0}, {80, 30, tint, 0, 1}};
    const uint16_t order[3] = {0, 1, 2};
    ASSERT_TRUE(triangle.AddVertices(points, 3) && triangle.AddIndices(order, 3));

    Renderer().EndScene();
    uint64_t before = Device().GetDrawCallCount();
    // Rows at fractional places: operations on the left, corners on the right; the last row untextured.
    for (int row = 0; row < 4; ++row)
    {
        bool untextured = row == 3;
        Renderer().SetTexture(0, untextured ? nullptr : texture.get());
        float y = 8.0f + 12.4f * float(row);
        Renderer().SetModelViewMatrix(CMatrix3::Translation(10.25f, y));
        Renderer().Render(untextured ? plain : textured);
        Renderer().SetModelViewMatrix(CMatrix3::Translation(40.25f, y));
        Renderer().RenderQuad(corners, untextured ? 2 : 3, false);
        if (row == 0)
        {
            Renderer().SetModelViewMatrix(CMatrix3());
            Renderer().Render(triangle);
        }
    }
    Renderer().BeginScene();
    Renderer().EndScene();
    EXPECT_EQ(Device().GetDrawCallCount(), before + 1);

    auto screen = Screen();
    for (int row = 0; row < 4; ++row)
    {
        int32_t top = kHeight - 8 - int32_t(12.4f * float(row)) - 9;
        int lit = 0;
        for (int32_t dy = 0; dy < 11; ++dy)
            for (int32_t dx = 0; dx < 11; ++dx)
            {
                uint32_t left = screen->GetColor(9 + dx, top + dy),
                         right = screen->GetColor(39 + dx, top + dy);
                EXPECT_EQ(left, right) << "row " << row << " at " << dx << ", " << dy;
                lit += left != 0xFF000000;
            }
        EXPECT_EQ(lit, 35) << "row " << row;
    }
    // The triangle is there, and only over its own half of its box.
    EXPECT_NE(screen->GetColor(84, kHeight - 14), 0xFF000000u);
    EXPECT_EQ(screen->GetColor(98, kHeight - 28), 0xFF000000u);
}

TEST_F(RenderDeviceGL, QuadsOfSeveralTexturesShareADrawUntilTheSlotsRunOut)
{
    // Ten solid textures (none among them too), each quad in its own column, in an order that comes
    // back to earlier textures.
    std::vector<std::unique_ptr<CRenderTexture>> textures;
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < 10; ++i)
    {
        // For i from 0 to 9 red runs from 30 to 210, green from 200 down to 65 and blue from 0 to
        // 225: no channel leaves its byte, and no two textures share a colour.
        colours.push_back(0xFF000000u | (20 * i + 30) << 16 | (200 - 15 * i) << 8 | (i * 25));
        textures.push_back(Texture(Solid(2, 2, colours.back())));
    }
    // Entry 9 stands for no texture: it is passed on as -1, binds null and shows the white vertex
    // colour. Going back to 0 and 1 early on takes no new slot, as they already hold one.
    const int order[] = {0, 1, 0, 2, 3, 4, 5, 6, 1, 9, 7, 8, 9, 2};
    auto draw = [&](int iColumn, int iTexture)
    {
        CRenderOperation quad;
        // Each column is eight pixels wide and its quad six, so offset 3 lies on the quad and
        // offset 7 in the black gap. Fourteen columns take 112 pixels and fit the window.
        quad.AddQuad(float(iColumn * 8), 0, float(iColumn * 8 + 6), 6, 0, 0, 1, 1, CRGBA(255, 255, 255, 255));
        Renderer().SetTexture(0, iTexture < 0 ? nullptr : textures[size_t(iTexture)].get());
        Renderer().Render(quad);
    };
    Renderer().EndScene();
    uint64_t before = Device().GetDrawCallCount();
    for (int column = 0; column < int(std::size(order)); ++column)
        draw(column, order[column] == 9 ? -1 : order[column]);
    Renderer().BeginScene();
    Renderer().EndScene();
    // 0, 1, 2, 3, 4, 5, 6 and none fill the eight slots; texture 7 starts a second draw.
    EXPECT_EQ(Device().GetDrawCallCount(), before + 2);

    auto screen = Screen();
    for (int column = 0; column < int(std::size(order)); ++column)
    {
        uint32_t expected = order[column] == 9 ? 0xFFFFFFFF : colours[size_t(order[column])];
        EXPECT_TRUE(PixelNear(*screen, column * 8 + 3, kHeight - 3, expected)) << "column " << column;
        EXPECT_TRUE(PixelNear(*screen, column * 8 + 7, kHeight - 3, 0xFF000000)) << "column " << column;
    }
}

TEST_F(RenderDeviceGL, TextureChangesStillSplitDrawsInTheMixingModes)
{
    auto red = Texture(Solid(1, 1, 0xFFFF0000)), blue = Texture(Solid(1, 1, 0xFF0000FF));
    CRenderOperation quad;
    quad.AddQuad(0, 0, 4, 4, 0, 0, 1, 1, CRGBA(255, 255, 255, 255));
    Renderer().EndScene();
    uint64_t before = Device().GetDrawCallCount();
    // Outside the mixing modes these two textures would share one draw through separate slots.
    // Here slot 0 has a fixed part in the mix, so changing its texture has to end the draw.
    Device().BeginAlphaTransition(0.5f);
    Renderer().SetTexture(0, red.get());
    Renderer().Render(quad);
    Renderer().SetTexture(0, blue.get());
    Renderer().Render(quad);
    Device().EndAlphaTransition();
    Renderer().BeginScene();
    Renderer().EndScene();
    EXPECT_EQ(Device().GetDrawCallCount(), before + 2);
}

TEST_F(RenderDeviceGL, AnOpaqueFillOverTheWholeViewportGivesTheSamePixelsAsADrawnOne)
{
    struct CCase
    {
        const char* name;
        CRectF box;
        CMatrix3 modelView;
        bool blend;
        bool clears; // made without a draw
    };
    // A clear can stand in for the fill only if the moved box is upright and covers the viewport.
    // "One edge short" leaves the last ten columns and "moved" leaves strips at the left and top.
    // "Turned" does cover every pixel, yet it is still drawn because its edges are no longer
    // parallel to the axes.
    const CCase cases[] = {
        {"covering", CRectF(0, 0, float(kWidth), float(kHeight)), CMatrix3(), true, true},
        {"beyond every edge", CRectF(-50, -20, 300, 200), CMatrix3(), false, true},
        {"one edge short", CRectF(0, 0, float(kWidth) - 10.0f, float(kHeight)), CMatrix3(), true, false},
        {"moved", CRectF(0, 0, float(kWidth), float(kHeight)), CMatrix3::Translation(7, -5), true, false},
        {"turned", CRectF(-200, -200, 400, 400), CMatrix3::Rotation(0.3f), true, false},
    };
    for (const CCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Drawn as a quad by hand: the pixels to match.
        Renderer().Clear(CRGBA(0, 0, 80, 255), 1.0f);
        Renderer().SetModelViewMatrix(test.modelView);
        CRenderOperation quad;
        quad.AddRect(test.box.x1, test.box.y1, test.box.x2, test.box.y2, CRGBA(200, 100, 50, 255));
        Renderer().SetTexture(0, nullptr);
        Renderer().SetAlphaBlend(false);
        Renderer().Render(quad);
        auto drawn = Screen();

        Renderer().Clear(CRGBA(0, 0, 80, 255), 1.0f);
        Renderer().SetAlphaBlend(test.blend);
        // Read after the clear and the state change, so that only what FillOpaque causes is
        // counted: no draw call when it clears, one when it draws.
        uint64_t before = Device().GetDrawCallCount();
        Renderer().FillOpaque(test.box, CRGBA(200, 100, 50, 255));
        Device().EndScene(); // draws what was collected
        EXPECT_EQ(Device().GetDrawCallCount() - before, test.clears ? 0u : 1u);
        auto filled = Screen();
        ASSERT_TRUE(drawn && filled);
        // Compared byte for byte with no tolerance: the two ways of filling must not differ by
        // even one rounding step.
        EXPECT_EQ(std::memcmp(drawn->GetData(), filled->GetData(), size_t(kWidth) * kHeight * 4), 0);
        Renderer().SetModelViewMatrix(CMatrix3());
    }
}

// The window's depth and stencil clear waits for a draw that reads the stencil; every pass that reads it
// still finds it cleared, also when the test was left on over the clear. (The passes share a frame: a
// swap may leave the stencil undefined, and this driver clears it there.)
TEST_F(RenderDeviceGL, EveryClearedPassFindsItsStencilClearedWhenItDrawsWithIt)
{
    for (bool leftOn : {false, true})
    {
        for (int pass = 0; pass < 3; ++pass)
        {
            SCOPED_TRACE(std::string(leftOn ? "test left on, " : "") + "pass " + std::to_string(pass));
            Renderer().Clear(CRGBA::Black(), 1.0f);
            if (!leftOn || pass == 0)
            {
                // Drawn without the stencil: no clear is owed yet.
                FillRect(0, 0, 128, 96, CRGBA(255, 0, 0, 255));
                Device().StencilEnabled(true);
            }
            // Each fill passes where the stencil is still 0 and raises it there.
            Device().StencilFunction(CompareEqual, 0, 0xFF);
            Device().StencilOperation(StencilKeep, StencilKeep, StencilIncrementClamp);
            FillRect(0, 0, 64, 96, CRGBA(0, 255, 0, 255));
            FillRect(0, 0, 128, 96, CRGBA(0, 0, 255, 255));
            if (!leftOn)
                Device().StencilEnabled(false);
            auto screen = Screen();
            EXPECT_TRUE(PixelNear(*screen, 10, 50, 0xFF00FF00));
            EXPECT_TRUE(PixelNear(*screen, 100, 50, 0xFF0000FF));
        }
        Device().StencilEnabled(false);
        Renderer().EndScene();
        Renderer().Present();
        Renderer().BeginScene();
    }
}

TEST_F(RenderDeviceGL, LastFrameIsSavedAsThePlayerSawIt)
{
    CTempDir folder;
    CPictureLoader loader;
    CPictureLoader::SetInstance(&loader);
    // Keeping has to be switched on before the frame is presented; until then there is no last
    // frame to return.
    Renderer().SetKeepLastFrame(true);
    EXPECT_FALSE(Renderer().GetLastFrame());
    Renderer().Clear(CRGBA(0, 0, 80, 255), 1.0f);
    FillRect(0, 0, 16, 16, CRGBA(255, 255, 0, 255));
    Renderer().EndScene();
    Renderer().Present();

    std::string path = folder / "shot.png";
    EXPECT_TRUE(Renderer().SaveLastFrame(path));
    // The loader is a local, so the global pointer to it is cleared before the first ASSERT below,
    // which could leave the function early and keep the pointer beyond the loader's life.
    CPictureLoader::SetInstance(nullptr);
    std::string bytes;
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(file);
        char buffer[4096];
        // Reads blocks of up to 4096 bytes until fread returns 0, so the size of the picture need
        // not be known beforehand.
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    CMemoryStream stream(1024, bytes.data(), uint32_t(bytes.size()));
    auto shot = loader.LoadPicture(stream);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->GetWidth(), kWidth);
    ASSERT_EQ(shot->GetHeight(), kHeight);
    // PNG is lossless, so the colours come back unchanged. The yellow square at the bottom left of
    // the design must also be at the bottom left of the picture, which shows that the rows were
    // saved top first.
    EXPECT_TRUE(PixelNear(*shot, 4, kHeight - 4, 0xFFFFFF00, 0));
    EXPECT_TRUE(PixelNear(*shot, 100, 10, 0xFF000050, 0));
    EXPECT_FALSE(Renderer().SaveLastFrame(folder / "missing-folder/shot.png"));
}

} // namespace
} // namespace Engine::Test
