// The video-mode choice: full-screen size from the desktop or the mode list, the windowed shrink into the
// work area, and the letter-boxed viewport of the design area.
#include <gtest/gtest.h>

#include "FakeRenderDevice.h"
#include "support/PanicCapture.h"

namespace Engine
{
// Readable values in failure messages.
inline void PrintTo(const CVideoMode& iMode, std::ostream* oStream)
{
    *oStream << iMode.width << "x" << iMode.height;
}
inline void PrintTo(const CViewport& iViewport, std::ostream* oStream)
{
    *oStream << "(" << iViewport.x << ", " << iViewport.y << ", " << iViewport.width << ", "
             << iViewport.height << ")";
}
} // namespace Engine

namespace Engine::Test
{
namespace
{

struct CModeCase
{
    const char* name;
    int32_t screenWidth, screenHeight;
    CWindowRect workArea;
    std::vector<CVideoMode> modes;
    CVideoMode requested;
    bool fullscreen;
    CVideoMode videoSize;
    CViewport viewport;
    CWindowRect windowRect;
};

void PrintTo(const CModeCase& iCase, std::ostream* oStream)
{
    *oStream << iCase.name;
}

class VideoModeChoice : public ::testing::TestWithParam<CModeCase>
{
};

TEST_P(VideoModeChoice, GivesSizeViewportAndWindow)
{
    const CModeCase& c = GetParam();
    CPanicCapture panics;
    CFakeRenderer renderer(c.screenWidth, c.screenHeight, c.modes, c.workArea);
    ASSERT_TRUE(renderer.Initialised());
    renderer->ChangeVideoMode(c.requested, c.fullscreen);
    EXPECT_EQ(renderer->GetVideoSize(), c.videoSize);
    EXPECT_EQ(renderer->GetViewport(), c.viewport);
    const CWindowRect& window = renderer->GetWindow()->GetRect();
    EXPECT_EQ(window.x, c.windowRect.x);
    EXPECT_EQ(window.y, c.windowRect.y);
    EXPECT_EQ(window.width, c.windowRect.width);
    EXPECT_EQ(window.height, c.windowRect.height);
    EXPECT_EQ(renderer->IsFullscreen(), c.fullscreen);
    EXPECT_TRUE(renderer->GetWindow()->IsVisible());
    EXPECT_TRUE(panics.Messages().empty());
}

const std::vector<CVideoMode> kModes{{800, 600}, {1024, 768}, {1280, 1024}, {1024, 768}};

INSTANTIATE_TEST_SUITE_P(
    Renderer, VideoModeChoice,
    ::testing::Values(
        // A wide desktop is used as it is; the design area is centred with bars left and right.
        CModeCase{"WideDesktop",
                  1920,
                  1080,
                  {0, 0, 1920, 1040},
                  kModes,
                  {1024, 768},
                  true,
                  {1920, 1080},
                  {240, 0, 1440, 1080},
                  {0, 0, 1920, 1080}},
        // A desktop of 1.4 or less takes the nearest listed mode, which keeps the whole window.
        CModeCase{"SquareDesktopExactMode",
                  1280,
                  1024,
                  {0, 0, 1280, 1000},
                  kModes,
                  {1280, 1024},
                  true,
                  {1280, 1024},
                  {0, 0, 1280, 1024},
                  {0, 0, 1280, 1024}},
        CModeCase{"SquareDesktopNearestMode",
                  1280,
                  1024,
                  {0, 0, 1280, 1000},
                  kModes,
                  {1000, 700},
                  true,
                  {1024, 768},
                  {0, 0, 1024, 768},
                  {0, 0, 1024, 768}},
        // Equal distances: the first mode in the list wins.
        CModeCase{"TieTakesFirst",
                  1280,
                  1024,
                  {0, 0, 1280, 1000},
                  {{1000, 750}, {1020, 730}},
                  {1010, 740},
                  true,
                  {1000, 750},
                  {0, 0, 1000, 750},
                  {0, 0, 1000, 750}},
        // Windowed and fitting: the client area is the request, the frame centred on the work area.
        CModeCase{"WindowFits",
                  1920,
                  1080,
                  {0, 0, 1920, 1040},
                  kModes,
                  {1024, 768},
                  false,
                  {1024, 768},
                  {0, 0, 1024, 768},
                  {444, 124, 1032, 792}},
        // Too wide for the work area: the frame shrinks to its width with the aspect kept.
        CModeCase{"WindowTooWide",
                  1280,
                  1024,
                  {0, 0, 1000, 1000},
                  kModes,
                  {1600, 600},
                  false,
                  {992, 364},
                  {253, 0, 485, 364},
                  {0, 306, 1000, 388}},
        // Too tall: shrinks to the work area's height, centred horizontally.
        CModeCase{"WindowTooTall",
                  1280,
                  1024,
                  {100, 50, 1000, 500},
                  kModes,
                  {800, 800},
                  false,
                  {482, 476},
                  {0, 0, 482, 476},
                  {355, 50, 490, 500}},
        // A wide window also gets bars.
        CModeCase{"WindowWide",
                  1920,
                  1080,
                  {0, 0, 1920, 1040},
                  kModes,
                  {1500, 600},
                  false,
                  {1500, 600},
                  {350, 0, 800, 600},
                  {206, 208, 1508, 624}}),
    [](const ::testing::TestParamInfo<CModeCase>& iInfo) { return std::string(iInfo.param.name); });

TEST(VideoMode, StartUpUsesTheSettingsAndTellsTheDevice)
{
    CFakeRenderer renderer(1920, 1080, kModes);
    ASSERT_TRUE(renderer.Initialised());
    // Without a profile the default settings ask for 1024 × 768 full screen.
    EXPECT_EQ(renderer->GetVideoSize(), (CVideoMode{1920, 1080}));
    EXPECT_EQ(renderer->GetViewport(), (CViewport{240, 0, 1440, 1080}));
    std::vector<std::string> calls = renderer.Device().Take();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "Init 1920x1080 1");
    EXPECT_EQ(calls[1], "SetViewport 240 0 1440 1080");
    EXPECT_EQ(renderer->GetTexelOffset(), (CVector2{-0.5f, 0.5f}));
}

TEST(VideoMode, DeviceHearsOnlyOfRealChanges)
{
    CFakeRenderer renderer(1920, 1080, kModes);
    renderer.Device().Take();
    renderer->ChangeVideoMode({1024, 768}, true);
    EXPECT_TRUE(renderer.Device().Take().empty());
    renderer->ChangeVideoMode({800, 600}, false);
    EXPECT_EQ(renderer.Device().Take(),
              (std::vector<std::string>{"SetVideoMode 800x600 0", "SetViewport 0 0 800 600"}));
}

// Sizes below one pixel would reach the aspect-ratio division; the mode in use stays instead.
TEST(VideoMode, UnusableSizesKeepTheCurrentMode)
{
    struct CCase
    {
        const char* name;
        CWindowRect workArea;
        CVideoMode requested;
        bool fullscreen;
    };
    const CCase cases[] = {
        {"zero width", {0, 0, 1280, 1000}, {0, 768}, false},
        {"negative height", {0, 0, 1280, 1000}, {1024, -5}, true},
        {"work area of nothing", {0, 0, 1280, 0}, {1024, 768}, false},
        {"work area narrower than the frame", {0, 0, 6, 1000}, {1024, 768}, false},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFakeRenderer renderer(1280, 1024, kModes, c.workArea);
        ASSERT_EQ(renderer->GetVideoSize(), (CVideoMode{1024, 768}));
        renderer.Device().Take();

        CPanicCapture panics;
        renderer->ChangeVideoMode(c.requested, c.fullscreen);
        EXPECT_EQ(panics.Messages(), (std::vector<std::string>{"Invalid video mode"}));
        EXPECT_EQ(panics.Modules(), (std::vector<std::string>{"Renderer"}));
        EXPECT_EQ(renderer->GetVideoSize(), (CVideoMode{1024, 768}));
        EXPECT_EQ(renderer->GetViewport(), (CViewport{0, 0, 1024, 768}));
        EXPECT_TRUE(renderer->IsFullscreen());
        EXPECT_FALSE(renderer->GetWindow()->IsDecorated());
        EXPECT_TRUE(renderer.Device().Take().empty());
    }
}

TEST(VideoMode, EmptyModeListAtStartUpKeepsTheDesignSize)
{
    CPanicCapture panics;
    CFakeRenderer renderer(1280, 1024, {});
    ASSERT_TRUE(renderer.Initialised());
    EXPECT_TRUE(panics.Has("Invalid video mode"));
    EXPECT_EQ(renderer->GetVideoSize(), (CVideoMode{1024, 768}));
    EXPECT_EQ(renderer->GetViewport(), (CViewport{0, 0, 1024, 768}));
    EXPECT_EQ(renderer.Device().Take().front(), "Init 1024x768 1");
}

} // namespace
} // namespace Engine::Test
