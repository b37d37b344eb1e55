// Polygons, polylines, textured polylines and splines drawn by the real renderer (headless) and read
// back: what each draws, where, in which colour, and what show_polygons and spline_segments change.
#include <gtest/gtest.h>

#include "GLFixture.h"
#include "app/ConfigMan.h"
#include "scene/BezierSplineObject.h"
#include "scene/Polygon.h"
#include "scene/Polyline.h"
#include "scene/SceneTestKit.h"
#include "scene/TexturedPolyline.h"

namespace Engine::Test
{
namespace
{

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kYellow = 0xFFFFFF00;

// One design unit per pixel, y up, in a 128 × 96 window.
class PolyDraw : public CGLFixture
{
protected:
    void SetUp() override
    {
        CGLFixture::SetUp();
        mConfig = std::make_unique<CConfigMan>(nullptr);
        CConfigMan::SetInstance(mConfig.get());
        mTextures = std::make_unique<CTextureKit>();
    }
    void TearDown() override
    {
        mTextures.reset();
        CConfigMan::SetInstance(nullptr);
        mConfig.reset();
        CGLFixture::TearDown();
    }
    std::unique_ptr<CBitmap> Draw(CGameObject& iObject)
    {
        Renderer().Clear(CRGBA::Black(), 1.0f);
        iObject.Render();
        Renderer().FlushBatch();
        return Screen();
    }
    // The pixel whose square spans design (x..x+1, y..y+1); screen rows count from the top.
    static ::testing::AssertionResult At(const CBitmap& iScreen, int32_t iX, int32_t iY, uint32_t iColor)
    {
        return PixelNear(iScreen, iX, kHeight - 1 - iY, iColor);
    }
    // Some pixel within one of the point has the colour: lines are one pixel wide and the rasteriser
    // decides which of two neighbours a line between them lights.
    static ::testing::AssertionResult Near(const CBitmap& iScreen, float iX, float iY, uint32_t iColor)
    {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (PixelNear(iScreen, int32_t(iX) + dx, kHeight - 1 - (int32_t(iY) + dy), iColor))
                    return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "no pixel of " << std::hex << iColor << std::dec << " near (" << iX << ", " << iY << ")";
    }
    // How many pixels have the colour.
    static int Count(const CBitmap& iScreen, uint32_t iColor)
    {
        int count = 0;
        for (int32_t y = 0; y < iScreen.GetHeight(); ++y)
            for (int32_t x = 0; x < iScreen.GetWidth(); ++x)
                count += PixelNear(iScreen, x, y, iColor) ? 1 : 0;
        return count;
    }

    std::unique_ptr<CConfigMan> mConfig;
    std::unique_ptr<CTextureKit> mTextures;
};

TEST_F(PolyDraw, PolygonsAreDrawnOnlyWithShowPolygons)
{
    // A triangle around (64, 40), its points given relative to a pivot, the object moved into place.
    CPolygon polygon("p");
    polygon.mPivot.StoreValue({10, 10});
    polygon.GetVertices() = {{-30, 0}, {50, 0}, {10, 60}};
    polygon.mPosition.StoreValue({64, 30});
    polygon.mBackColor.StoreValue(CRGBA(255, 0, 0, 255));
    polygon.mFill.StoreValue(true);
    polygon.OnLoaded();

    auto screen = Draw(polygon);
    EXPECT_EQ(Count(*screen, kRed), 0) << "show_polygons is off";
    EXPECT_EQ(polygon.HitTest({64, 40}), &polygon) << "but the polygon still takes clicks";

    mConfig->showPolygons.StoreValue(true);
    screen = Draw(polygon);
    // Local points (-40, -10), (40, -10), (0, 50) around the position: (24, 20), (104, 20), (64, 80).
    EXPECT_TRUE(At(*screen, 64, 40, kRed));
    EXPECT_TRUE(At(*screen, 30, 22, kRed));
    EXPECT_TRUE(At(*screen, 64, 77, kRed));
    EXPECT_TRUE(At(*screen, 64, 17, kBlack)) << "below the base";
    EXPECT_TRUE(At(*screen, 40, 70, kBlack)) << "beyond the left edge";
    EXPECT_TRUE(At(*screen, 100, 60, kBlack)) << "beyond the right edge";

    // The outline alone: the closed line strip, back to the first point.
    polygon.mFill.StoreValue(false);
    screen = Draw(polygon);
    EXPECT_TRUE(At(*screen, 64, 40, kBlack)) << "the inside stays empty";
    EXPECT_TRUE(Near(*screen, 64, 20, kRed)) << "the base";
    EXPECT_TRUE(Near(*screen, 44, 50, kRed)) << "the left edge, the closing one";
    EXPECT_TRUE(Near(*screen, 84, 50, kRed)) << "the right edge";
    EXPECT_LT(Count(*screen, kRed), 400) << "lines, not an area";

    // Two points are one line; one point draws nothing.
    polygon.GetVertices() = {{-30, 0}, {50, 0}};
    polygon.OnLoaded();
    screen = Draw(polygon);
    EXPECT_TRUE(Near(*screen, 64, 20, kRed));
    polygon.GetVertices() = {{-30, 0}};
    polygon.OnLoaded();
    screen = Draw(polygon);
    EXPECT_EQ(Count(*screen, kRed), 0);
}

TEST_F(PolyDraw, PolylineIsAnOpenLineInItsColour)
{
    CPolyline line("l");
    line.GetVertices() = {{10, 10}, {110, 10}, {110, 80}};
    line.mColor.StoreValue(CRGBA(0, 255, 0, 255));
    line.OnLoaded();
    auto screen = Draw(line);
    EXPECT_TRUE(Near(*screen, 60, 10, kGreen));
    EXPECT_TRUE(Near(*screen, 110, 45, kGreen));
    // Not closed: nothing along the way back from the last point to the first.
    EXPECT_FALSE(Near(*screen, 60, 45, kGreen));
    EXPECT_TRUE(At(*screen, 60, 30, kBlack));
    // Drawn whatever show_polygons says, and never hit.
    EXPECT_EQ(line.HitTest({60, 10}), nullptr);

    line.GetVertices() = {{10, 10}};
    screen = Draw(line);
    EXPECT_EQ(Count(*screen, kGreen), 0) << "one point is no line";
}

TEST_F(PolyDraw, TexturedPolylineBendsWithAMiterAndStretchesItsTexture)
{
    // Top row red, bottom row green: the start of the band shows red, its end green.
    mTextures->Add("rope", Picture({"rr", "gg"}));
    CTexturedPolyline band("b");
    band.GetMaterial().GetImp()->mTextureId.SetValue("rope");
    band.mWidth.StoreValue(10);
    // Up 40, then right 40: a quarter turn at (20, 60).
    band.GetVertices() = {{20, 20}, {20, 60}, {60, 60}};
    band.OnLoaded();
    auto screen = Draw(band);
    EXPECT_TRUE(At(*screen, 20, 24, kRed)) << "the first sixteenth of the length";
    EXPECT_TRUE(At(*screen, 17, 30, kRed)) << "across the band";
    EXPECT_TRUE(At(*screen, 56, 58, kGreen)) << "the last sixteenth";
    EXPECT_TRUE(At(*screen, 20, 18, kBlack)) << "before the start";
    EXPECT_TRUE(At(*screen, 62, 60, kBlack)) << "past the end";
    EXPECT_TRUE(At(*screen, 26, 40, kBlack)) << "beside the band";
    // The outer corner (15, 65) is filled by the miter; square ends would leave it empty.
    EXPECT_FALSE(At(*screen, 16, 62, kBlack)) << "the miter's outer corner";
    EXPECT_TRUE(At(*screen, 27, 52, kBlack)) << "inside the bend, beyond the band";

    // The material's colour tints the band.
    band.GetMaterial().mColor.SetValue(CRGBA(255, 255, 0, 255));
    screen = Draw(band);
    EXPECT_TRUE(At(*screen, 20, 24, kRed));
    EXPECT_TRUE(At(*screen, 56, 58, kGreen));
    // Without a texture the band is the plain colour.
    band.GetMaterial().GetImp()->mTextureId.SetValue("");
    screen = Draw(band);
    EXPECT_TRUE(At(*screen, 20, 24, kYellow));
    EXPECT_TRUE(At(*screen, 56, 58, kYellow));
}

TEST_F(PolyDraw, SplineIsDrawnInSplineSegmentsSteps)
{
    // One curve from (20, 20) to (100, 20), both handles pulling up by 60.
    CBezierSplineObject spline("s");
    spline.GetSpline().GetPoints() = {{{20, 20}, {}, {0, 60}}, {{100, 20}, {0, 60}, {}}};
    spline.mColor.StoreValue(CRGBA(255, 255, 0, 255));
    spline.OnLoaded();
    // On the curve: t = 0.5 gives (60, 65), t = 0.25 gives (32.5, 53.75).
    auto screen = Draw(spline);
    EXPECT_EQ(spline.mSplineSegments.GetValue(), 20);
    EXPECT_TRUE(Near(*screen, 60, 65, kYellow));
    EXPECT_TRUE(Near(*screen, 32.5f, 53.75f, kYellow));
    EXPECT_TRUE(Near(*screen, 21, 22, kYellow));
    EXPECT_TRUE(Near(*screen, 99, 22, kYellow));
    EXPECT_TRUE(At(*screen, 60, 30, kBlack)) << "under the arc";

    // Two steps: the chords (20, 20) - (60, 65) - (100, 20); the curve's quarter point is far off them.
    spline.mSplineSegments.SetValue(2);
    screen = Draw(spline);
    EXPECT_TRUE(Near(*screen, 60, 65, kYellow));
    EXPECT_FALSE(Near(*screen, 32.5f, 53.75f, kYellow));
    EXPECT_TRUE(Near(*screen, 32.5f, 34.06f, kYellow)) << "on the first chord instead";

    // The drawn points are relative to the pivot.
    spline.mPivot.SetValue({10, 0});
    screen = Draw(spline);
    EXPECT_TRUE(Near(*screen, 50, 65, kYellow));
    EXPECT_FALSE(Near(*screen, 60, 65, kYellow));

    // A single point is no curve.
    spline.GetSpline().GetPoints().resize(1);
    screen = Draw(spline);
    EXPECT_EQ(Count(*screen, kYellow), 0);
}

} // namespace
} // namespace Engine::Test
