// The renderer's shared drawing state against a recording device: the cache passes on only real
// changes, the stacks restore what was saved, the clip stack drives the stencil, and device objects
// leave the renderer when they go.
#include <gtest/gtest.h>

#include "FakeRenderDevice.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

using Calls = std::vector<std::string>;

// Drives the renderer on a recording device that logs each call it receives as a line of text.
// Take() hands over the log and empties it, so every comparison covers just the calls since the
// previous Take(). The expected lists are complete and ordered: a redundant call that slips
// through, a missing one or a changed order fails the test. SetUp() discards what start-up logged,
// so each test begins with an empty log and the renderer's start values.
class RendererState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a renderer
        // that did not start.
        ASSERT_TRUE(mRenderer.Initialised());
        mRenderer.Device().Take();
    }
    Calls Take() { return mRenderer.Device().Take(); }

    // The wide desktop is used at its full 1920 x 1080. The 4:3 design area is then 1080 * 4 / 3 =
    // 1440 wide with bars of (1920 - 1440) / 2 = 240, which gives the "SetViewport 240 0 1440
    // 1080" expected below.
    CFakeRenderer mRenderer{1920, 1080, {{1024, 768}}};
};

TEST_F(RendererState, CacheSendsOnlyRealChanges)
{
    CRenderer& r = mRenderer.Get();
    auto texture = r.GetDevice()->CreateTexture(4, 4, false);
    r.SetAlphaBlend(true); // the start value
    r.SetIntense(false);
    r.SetTexture(0, nullptr);
    r.SetTextureRepeatMode(0, true);
    r.SetTextureRepeatMode(1, true);
    // An empty log pins the start values: blending on, intense off, no texture in stage 0 and
    // repeat on in both stages. Changing one of these defaults fails here first.
    EXPECT_TRUE(Take().empty());

    r.SetAlphaBlend(false);
    r.SetAlphaBlend(false);
    r.SetIntense(true);
    r.SetIntense(true);
    r.SetTexture(1, texture.get());
    r.SetTexture(1, texture.get());
    r.SetTextureRepeatMode(0, false);
    r.SetTextureRepeatMode(0, false);
    r.SetVertexFormat(r.GetVertexFormat(2));
    r.SetVertexFormat(r.GetVertexFormat(2));
    EXPECT_EQ(Take(), (Calls{"SetAlphaBlendEnabled 0", "SetIntense 1", "SetTexture 1 texture",
                             "SetTextureRepeatMode 0 0", "SetVertexFormat 2"}));
}

TEST_F(RendererState, MatricesAreComparedAndStacked)
{
    CRenderer& r = mRenderer.Get();
    r.SetModelViewMatrix(CMatrix3()); // identity already
    r.SetModelViewMatrix(CMatrix3::Translation(5, 6));
    r.SetModelViewMatrix(CMatrix3::Translation(5, 6));
    EXPECT_EQ(Take(), (Calls{"SetModelViewMatrix 5 6"}));

    // Saves 5 6; the second push saves 7 8, which is still current when it is popped. Only the
    // last restoring pop, from 7 8 back to 5 6, has something to send.
    r.PushModelViewMatrix();
    r.SetModelViewMatrix(CMatrix3::Translation(7, 8));
    r.PushModelViewMatrix();
    r.PopModelViewMatrix(); // same as current: nothing to send
    r.PopModelViewMatrix();
    r.PopModelViewMatrix(); // empty stack: nothing happens
    EXPECT_EQ(Take(), (Calls{"SetModelViewMatrix 7 8", "SetModelViewMatrix 5 6"}));
    EXPECT_EQ(r.GetModelViewMatrix(), CMatrix3::Translation(5, 6));

    // The projection starts as the default camera's.
    const CMatrix3 before = r.GetProjectionMatrix();
    r.PushProjectionMatrix();
    r.SetProjectionMatrix(CMatrix3::Scale(2, 3));
    r.PopProjectionMatrix();
    // The restored matrix is logged by its two diagonal scale values, so the expectation formats
    // them from the saved copy instead of fixing the camera's numbers here.
    EXPECT_EQ(Take(), (Calls{"SetProjectionMatrix 2 3",
                             Format("SetProjectionMatrix %g %g", before.m[0][0], before.m[1][1])}));
    EXPECT_EQ(r.GetProjectionMatrix(), before);
}

TEST_F(RendererState, RenderTargetsSetTheirViewportAndRestoreTheLetterBox)
{
    CRenderer& r = mRenderer.Get();
    auto first = r.GetDevice()->CreateRenderTarget(512, 256, false);
    auto second = r.GetDevice()->CreateRenderTarget(64, 32, false);
    // The three pushes save the back buffer, the first target and the first target again. The pops
    // therefore go from second to first, from first to first, which sends nothing, and from first
    // to the back buffer.
    r.PushRenderTarget(first.get());
    r.PushRenderTarget(first.get()); // unchanged: nothing sent
    r.PushRenderTarget(second.get());
    r.PopRenderTarget();
    r.PopRenderTarget();
    r.PopRenderTarget();
    r.PopRenderTarget(); // empty stack: the back buffer, already current
    EXPECT_EQ(Take(), (Calls{"SetRenderTarget 512x256", "SetViewport 0 0 512 256", "SetRenderTarget 64x32",
                             "SetViewport 0 0 64 32", "SetRenderTarget 512x256", "SetViewport 0 0 512 256",
                             "SetRenderTarget back buffer", "SetViewport 240 0 1440 1080"}));
    EXPECT_EQ(r.GetRenderTarget(), nullptr);
}

TEST_F(RendererState, ClearCoversTheBarsToo)
{
    // The viewport is widened to the whole window for the clear and then put back, since later
    // drawing relies on the letter box.
    mRenderer->Clear(CRGBA::Black(), 1.0f);
    EXPECT_EQ(Take(), (Calls{"SetViewport 0 0 1920 1080", "Clear 7 0", "SetViewport 240 0 1440 1080"}));
}

TEST_F(RendererState, ScenesNestAndPresentChecksThem)
{
    CRenderer& r = mRenderer.Get();
    // Has to exist before the first Present() to catch its panic. Messages accumulate, so a size
    // still at 1 at the end shows that the balanced Present() raised none.
    CPanicCapture panics;
    r.BeginScene();
    r.BeginScene();
    r.EndScene();
    // One scene is still open here. The mismatch is reported, yet the call still goes to the
    // device, as the first "Present" before "EndScene" in the log shows.
    r.Present();
    EXPECT_EQ(panics.Messages(), (std::vector<std::string>{"Begin scene/end scene error"}));
    EXPECT_EQ(panics.Modules(), (std::vector<std::string>{"Renderer"}));
    r.EndScene();
    r.EndScene(); // unbalanced: ignored
    r.Present();
    EXPECT_EQ(panics.Messages().size(), 1u);
    EXPECT_EQ(Take(), (Calls{"BeginScene", "Present", "EndScene", "Present"}));
}

TEST_F(RendererState, NestedClipsDriveTheStencil)
{
    CRenderer& r = mRenderer.Get();
    const CVector2 outer[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const CVector2 inner[4] = {{50, 50}, {150, 50}, {150, 150}, {50, 150}};
    // The middle argument of StencilFunction follows the clip depth: 0 while the outer shape is
    // drawn, 1 while the inner one is, 2 once both apply. The colour mask is off during each shape
    // so that it marks the stencil without showing on screen.
    r.PushClip(outer);
    r.PushClip(inner);
    EXPECT_EQ(r.GetClipDepth(), 2u);
    EXPECT_EQ(Take(), (Calls{"StencilEnabled 1", "StencilFunction 2 0 255", "StencilOperation 0 6 6",
                             "ColorMask 0000", "SetVertexFormat 3", "Render operation 4", "ColorMask 1111",
                             "StencilOperation 0 0 0", "StencilFunction 2 1 255", "StencilOperation 0 6 6",
                             "ColorMask 0000", "Render operation 4", "ColorMask 1111",
                             "StencilOperation 0 0 0", "StencilFunction 2 2 255"}));
    // Each pop draws its shape again with the opposite stencil operation before lowering the
    // reference value, 2 to 1 and then 1 to 0. The stencil is switched off only after the last
    // clip is gone.
    r.PopClip();
    r.PopClip();
    r.PopClip(); // nothing left to pop
    EXPECT_EQ(r.GetClipDepth(), 0u);
    EXPECT_EQ(Take(),
              (Calls{"StencilOperation 0 7 7", "ColorMask 0000", "Render operation 4", "ColorMask 1111",
                     "StencilOperation 0 0 0", "StencilFunction 2 1 255", "StencilOperation 0 7 7",
                     "ColorMask 0000", "Render operation 4", "ColorMask 1111", "StencilOperation 0 0 0",
                     "StencilFunction 2 0 255", "StencilFunction 7 0 255", "StencilEnabled 0"}));
}

TEST_F(RendererState, RenderSkipsEmptyOperationsAndSetsFormatAndRepeat)
{
    CRenderer& r = mRenderer.Get();
    CRenderOperation empty;
    r.Render(empty);
    CRenderOperation quad;
    // The u coordinate runs to 2.0, beyond the 0 to 1 range, and this is what makes the operation
    // ask for texture repeat.
    quad.AddQuad(0, 0, 10, 10, 0.0f, 0.0f, 2.0f, 1.0f, CRGBA::White());
    EXPECT_TRUE(quad.GetTextureRepeat());
    // Repeat is on at the start, so without switching it off the cache would swallow the call that
    // Render() is expected to make.
    r.SetTextureRepeatMode(0, false);
    Take();
    r.Render(quad);
    EXPECT_EQ(Take(), (Calls{"SetVertexFormat 3", "SetTextureRepeatMode 0 1", "Render operation 4"}));
}

TEST_F(RendererState, DeviceObjectsLeaveTheRendererWhenDestroyed)
{
    CRenderer& r = mRenderer.Get();
    // The renderer may already have listeners of its own, so the counts are compared with this
    // value and not with zero.
    size_t before = r.GetListenerCount();
    auto target = r.GetDevice()->CreateRenderTarget(16, 16, false);
    auto buffer = r.GetDevice()->CreateVertexBuffer(1024, 256);
    EXPECT_EQ(r.GetListenerCount(), before + 2);
    auto* fake = static_cast<CFakeTarget*>(target.get());
    mRenderer.Device().LoseDevice();
    EXPECT_EQ(fake->lost, 1);

    // A target destroyed while bound or saved on the stack leaves both.
    r.PushRenderTarget(target.get());
    // A push saves the target in use, so this one puts the new target on the stack while the back
    // buffer becomes current.
    r.PushRenderTarget(nullptr);
    r.SetTexture(0, target->GetTexture());
    Take();
    target.reset();
    buffer.reset();
    EXPECT_EQ(r.GetListenerCount(), before);
    EXPECT_EQ(r.GetTexture(0), nullptr);
    // Destroying the target also unbinds its texture from stage 0, and the device is told. The
    // render target itself needs no call because the back buffer is already current.
    EXPECT_EQ(Take(), (Calls{"SetTexture 0 none"}));
    r.PopRenderTarget(); // restores the back buffer instead of the destroyed target
    EXPECT_EQ(r.GetRenderTarget(), nullptr);
    mRenderer.Device().LoseDevice(); // would reach freed objects if they were still listed
}

} // namespace
} // namespace Engine::Test
