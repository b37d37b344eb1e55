#include <gtest/gtest.h>

#include "game/GUIPack.h"
#include "game/LevelTestKit.h"
#include "game/LoaderScreen.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIProgressBar.h"
#include "render/GLFixture.h"
#include "scene/Camera.h"
#include "scene/GameObjectFactory.h"
#include "scene/SceneTestKit.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

TEST(ProgressBar, BoundsFollowEachOtherAndProgressStaysInside)
{
    CGUIProgressBar bar;
    EXPECT_EQ(bar.GetKind(), 20);
    EXPECT_TRUE(bar.IsOfClass(0x400000 | 0x1000 | 0x10));
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.75f);
    bar.mMin.SetValue(150);
    EXPECT_FLOAT_EQ(bar.mMax.GetValue(), 150);
    EXPECT_FLOAT_EQ(bar.mProgress.GetValue(), 150);
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.0f);
    bar.mMin.SetValue(0);
    bar.mMax.SetValue(-10);
    EXPECT_FLOAT_EQ(bar.mMin.GetValue(), -10);
    EXPECT_FLOAT_EQ(bar.mProgress.GetValue(), -10);
    bar.mMax.SetValue(10);
    bar.mProgress.SetValue(5);
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.75f);
    bar.mProgress.SetValue(500);
    EXPECT_FLOAT_EQ(bar.mProgress.GetValue(), 10);

    // Read from an element, absent values are 0, so such a bar shows nothing.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<PROGRESSBAR name='p' progressmat_color='255;255;0;0'/>"));
    ASSERT_TRUE(bar.ReadXml(document.first_child()));
    EXPECT_FLOAT_EQ(bar.mMax.GetValue(), 0);
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0);
    EXPECT_EQ(bar.GetProgressMaterial().GetColor(), CRGBA(255, 0, 0, 255));

    // Its record carries the second material.
    bar.mMax.SetValue(4);
    bar.mProgress.SetValue(1);
    CMemoryStream stream;
    ASSERT_TRUE(SerializeObject(bar, stream));
    stream.Seek(0, 0);
    std::unique_ptr<CGameObject> copy = CreateObjectByKind(20, "");
    ASSERT_TRUE(copy && DeserializeObject(*copy, stream));
    auto& restored = static_cast<CGUIProgressBar&>(*copy);
    EXPECT_FLOAT_EQ(restored.GetFraction(), 0.25f);
    EXPECT_EQ(restored.GetProgressMaterial().GetColor(), CRGBA(255, 0, 0, 255));
}

// A loader screen over a 128 × 96 window, with the design area mapped onto it by the default camera.
class LoaderScreenPixels : public CGLFixture
{
protected:
    void SetUp() override
    {
        CGLFixture::SetUp();
        Renderer().EndScene();
        Renderer().SetKeepLastFrame(true);
        mTextures = std::make_unique<CTextureKit>();
        mTextures->Add("halves", Picture({"rrrrbbbb", "rrrrbbbb"}));
        // A bar of 512 × 128 units (64 × 16 pixels) from (256, 320): columns 32..95, rows 40..55.
        mKit.Put(
            "GUI/loader/gui.xml",
            "<PACK><GUI><DESKTOP name='loader' size='1024;768' pivot='-512;-384' default_color='0;0;0;0'>"
            "<PROGRESSBAR name='bar' position='512;384' size='512;128' default_color='255;128;128;128'"
            " progressmat_color='255;0;255;0' min='0' max='100' progress='0'/>"
            "<PROGRESSBAR name='tex' position='512;128' size='512;128' progressmat_texture='halves'"
            " min='0' max='2' progress='1' vertical='0'/>"
            "</DESKTOP></GUI></PACK>");
        mKit.Start();
        auto pack = std::make_unique<CGUIPack>();
        ASSERT_TRUE(pack->LoadFromFolder("GUI/loader"));
        CGameObject* bar = FindByPath(pack->GetRoot(), {"bar"});
        ASSERT_TRUE(bar && bar->IsOfClass(CGUIProgressBar::kClassBit));
        mTexBar = static_cast<CGUIProgressBar*>(FindByPath(pack->GetRoot(), {"tex"}));
        ASSERT_TRUE(mTexBar);
        mScreen =
            std::make_unique<CLoaderScreen>("loading", std::move(pack), static_cast<CGUIProgressBar*>(bar));
    }
    void TearDown() override
    {
        mScreen.reset();
        mKit.Stop();
        mTextures.reset();
        CGLFixture::TearDown();
    }

    std::unique_ptr<CTextureKit> mTextures;
    CLevelKit mKit;
    std::unique_ptr<CLoaderScreen> mScreen;
    CGUIProgressBar* mTexBar = nullptr;
};

TEST_F(LoaderScreenPixels, ShowsTheProgressAsAFilledShare)
{
    ASSERT_TRUE(Renderer().IsDeviceReady());
    mScreen->ShowProgress(1, 4, CRGBA::White());
    auto frame = Renderer().GetLastFrame();
    ASSERT_TRUE(frame);
    // A quarter of the bar is filled: columns 32..47 green, the rest grey; white around it.
    EXPECT_TRUE(PixelNear(*frame, 34, 48, 0xFF00FF00));
    EXPECT_TRUE(PixelNear(*frame, 45, 48, 0xFF00FF00));
    EXPECT_TRUE(PixelNear(*frame, 50, 48, 0xFF808080));
    EXPECT_TRUE(PixelNear(*frame, 93, 48, 0xFF808080));
    EXPECT_TRUE(PixelNear(*frame, 20, 48, 0xFFFFFFFF));
    // The textured bar reveals the left half of its texture over the left half of the bar.
    EXPECT_TRUE(PixelNear(*frame, 40, 80, 0xFFFF0000));
    EXPECT_TRUE(PixelNear(*frame, 50, 80, 0xFFFF0000));
    EXPECT_TRUE(PixelNear(*frame, 70, 80, 0xFFFFFFFF));

    // A total below 1 counts as 1; the fill follows the new progress.
    mScreen->ShowProgress(3, 0, CRGBA::White());
    EXPECT_FLOAT_EQ(mScreen->GetProgressBar()->mMax.GetValue(), 1.0f);
    frame = Renderer().GetLastFrame();
    EXPECT_TRUE(PixelNear(*frame, 93, 48, 0xFF00FF00));

    // Stretched, the whole texture is squeezed into the filled half.
    mTexBar->mStretch.SetValue(true);
    mScreen->Show(CRGBA::White());
    frame = Renderer().GetLastFrame();
    EXPECT_TRUE(PixelNear(*frame, 40, 80, 0xFFFF0000));
    EXPECT_TRUE(PixelNear(*frame, 58, 80, 0xFF0000FF));
}

} // namespace
} // namespace Engine::Test
