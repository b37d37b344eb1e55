/*
 * Checks how a camera maps between screen and world, how the renderer takes its projection from
 * the current camera, and what a saved camera record restores. The renderer tests change a camera
 * and read the resulting matrix back. The mapping cases load a camera of their own and convert one
 * point in both directions. The record tests write a camera to a memory stream, rewind it and read
 * it into another object. The closing tests cover hits on and XML reading of layers and locations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "render/FakeRenderDevice.h"
#include "scene/Camera.h"
#include "scene/GameObjectFactory.h"
#include "scene/Layer.h"
#include "scene/Location.h"
#include "scene/SceneTestKit.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

TEST(DefaultCamera, ShowsTheDesignAreaWithTheOriginBottomLeft)
{
    CFakeRenderer renderer(1024, 768);
    ASSERT_TRUE(renderer.Initialised());
    CCamera* camera = renderer->GetCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera, renderer->GetDefaultCamera());
    ExpectNear(camera->GetViewSize(), 1024, 768);
    ExpectNear(camera->GetPosition(), 512, 384);
    // The renderer holds the camera's projection: the design area spans clip space -1..1.
    const CMatrix3 projection = renderer->GetProjectionMatrix();
    // One world unit is 2 / 1024 of clip space, so half a pixel of texel offset moves the left
    // edge from -1 to about -1.00098. The top edge moves by 1 / 768 to about 1.0013.
    EXPECT_NEAR(projection.Transform({0, 0}).x, -1.0f - 2.0f * 0.5f / 1024, 1e-5f);
    EXPECT_NEAR(projection.Transform({1024, 768}).y, 1.0f + 2.0f * 0.5f / 768, 1e-5f);
    EXPECT_EQ(camera->GetKind(), 3);
    EXPECT_TRUE(camera->IsOfClass(0x8));

    // Another camera keeps to itself until it is made the current one.
    CCamera other;
    other.SetViewSize(100, 100);
    EXPECT_EQ(renderer->GetProjectionMatrix(), projection);
    renderer->SetCamera(&other);
    EXPECT_NE(renderer->GetProjectionMatrix(), projection);
    renderer->SetCamera(nullptr);
    EXPECT_EQ(renderer->GetCamera(), camera);
    EXPECT_EQ(renderer->GetProjectionMatrix(), projection);
}

// One point given in both spaces. Screen points are in pixels from the top left with y running
// down, world points have y running up, and the angle is in radians.
struct CMappingCase
{
    const char* name;
    CVideoMode video;
    bool fullscreen;
    CVector2 position;
    float zoom;
    float angle;
    CVector2 screen;
    CVector2 world;
};

class CameraMapping : public ::testing::TestWithParam<CMappingCase>
{
};

TEST_P(CameraMapping, ScreenToWorldAndBack)
{
    const CMappingCase& c = GetParam();
    CFakeRenderer renderer(c.video.width, c.video.height, {c.video});
    ASSERT_TRUE(renderer.Initialised());
    renderer->ChangeVideoMode(c.video, c.fullscreen);
    CCamera camera;
    camera.SetViewSize(1024, 768);
    camera.mPosition.StoreValue(c.position);
    camera.mAngle.StoreValue(c.angle);
    camera.OnLoaded();
    camera.SetZoom(c.zoom);

    ExpectNear(camera.ScreenToWorld(c.screen), c.world.x, c.world.y, 1e-2f);
    ExpectNear(camera.WorldToScreen(c.world), c.screen.x, c.screen.y, 1e-2f);
}

const float kQuarter = float(M_PI / 2);

// At 1920 × 1080 the view is scaled by 1080 / 768 = 1.40625 to a width of 1440, which leaves bars
// of (1920 - 1440) / 2 = 240 pixels; world x 0 and 1024 fall on pixels 240 and 1680. Zoom 2 halves
// the visible 512 × 384 around the centre to 256 × 192. For the turned camera, pixel 612 is 100
// right of the centre, and a quarter turn carries (100, 0) to (0, 100).
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraMapping,
    ::testing::Values(
        CMappingCase{"OriginCameraTopLeft", {1024, 768}, true, {0, 0}, 1, 0, {0, 0}, {-512, 384}},
        CMappingCase{"OriginCameraCentre", {1024, 768}, true, {0, 0}, 1, 0, {512, 384}, {0, 0}},
        CMappingCase{"DesignCameraBottomLeft", {1024, 768}, true, {512, 384}, 1, 0, {0, 768}, {0, 0}},
        CMappingCase{"DesignCameraTopRight", {1024, 768}, true, {512, 384}, 1, 0, {1024, 0}, {1024, 768}},
        CMappingCase{"ZoomedIn", {1024, 768}, true, {0, 0}, 2, 0, {0, 0}, {-256, 192}},
        CMappingCase{"Turned", {1024, 768}, true, {0, 0}, 1, kQuarter, {612, 384}, {0, 100}},
        CMappingCase{"LetterBoxedBottomLeft", {1920, 1080}, true, {512, 384}, 1, 0, {240, 1080}, {0, 0}},
        CMappingCase{"LetterBoxedCentre", {1920, 1080}, true, {512, 384}, 1, 0, {960, 540}, {512, 384}},
        CMappingCase{"LetterBoxedTopRight", {1920, 1080}, true, {512, 384}, 1, 0, {1680, 0}, {1024, 768}}),
    [](const ::testing::TestParamInfo<CMappingCase>& iInfo) { return std::string(iInfo.param.name); });

TEST(CameraSnap, UnzoomedViewLandsOnWholePixelsShiftedByTheTexelOffset)
{
    CFakeRenderer renderer(1024, 768);
    ASSERT_TRUE(renderer.Initialised());
    CCamera* camera = renderer->GetCamera();
    camera->mPosition.SetValue({10.4f, 0.0f});
    // The device reports a texel offset of (-0.5, 0.5): the view stands at x = 10, shifted by it.
    const CMatrix3& sent = renderer->GetProjectionMatrix();
    // Row 2 holds the translation: the snapped 10 and the offset of 0.5 make 10.5 units of 2 /
    // 1024 each, about -0.0205.
    EXPECT_NEAR(sent.m[2][0], -10.5f * 2.0f / 1024, 1e-6f);
    EXPECT_NEAR(sent.m[2][1], 0.5f * 2.0f / 768, 1e-6f);
    // Picking is not snapped.
    ExpectNear(camera->ScreenToWorld({512, 384}), 10.4f, 0.0f);

    // Zoomed, nothing is snapped.
    camera->SetZoom(2);
    ExpectNear(camera->GetScale(), 0.5f, 0.5f);
    EXPECT_NEAR(camera->GetZoom(), 2.0f, 1e-6f);
    // The full 10.4 is used, with neither rounding nor texel offset: 10.4 times zoom 2 times 2 /
    // 1024 is about 0.0406.
    EXPECT_NEAR(renderer->GetProjectionMatrix().m[2][0], -10.4f * 2.0f * 2.0f / 1024, 1e-6f);
    // A zoom of 0 is raised to 0.01, since its inverse would not be finite.
    camera->SetZoom(0);
    EXPECT_NEAR(camera->GetZoom(), 0.01f, 1e-6f);
}

TEST(CameraState, RecordCarriesTheViewSize)
{
    CCamera camera("cam");
    camera.SetViewSize(640, 480);
    camera.mPosition.SetValue({5, 6});
    CMemoryStream stream;
    ASSERT_TRUE(SerializeObject(camera, stream));
    stream.Seek(0, 0);
    std::unique_ptr<CGameObject> copy = CreateObjectByKind(3, "");
    ASSERT_TRUE(copy);
    ASSERT_TRUE(DeserializeObject(*copy, stream));
    auto& restored = static_cast<CCamera&>(*copy);
    ExpectNear(restored.GetViewSize(), 640, 480);
    EXPECT_NEAR(restored.GetProjection().m[0][0], 2.0f / 640, 1e-7f);
    ExpectNear(restored.GetPosition(), 5, 6);
    // The view follows the restored position.
    ExpectNear(restored.GetViewProjection().Transform({5, 6}), 0, 0);
}

// Each component is corrected on its own: (0.5, 768) becomes (1, 768). NaN compares false with
// every number, so a plain test for less than one would let it through.
TEST(CameraState, ARecordedViewSizeBelowOneOrNotFiniteIsTakenAsOne)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct CCase
    {
        CVector2 recorded;
        CVector2 restored;
    };
    const CCase cases[] = {
        {{0, 0}, {1, 1}},       {{0.5f, 768}, {1, 768}}, {{640, -3}, {640, 1}},
        {{nan, 480}, {1, 480}}, {{inf, -inf}, {1, 1}},   {{1e-30f, 1}, {1, 1}},
    };
    for (const CCase& item : cases)
    {
        CCamera camera("cam");
        camera.SetViewSize(640, 480);
        camera.mPosition.SetValue({5, 6});
        CMemoryStream stream;
        ASSERT_TRUE(SerializeObject(camera, stream));
        // The record ends with the view size.
        std::memcpy(stream.GetData() + stream.GetSize() - 8, &item.recorded.x, 4);
        // x and y are 4-byte floats in the last 8 bytes of the record; a field written after them
        // would move these offsets.
        std::memcpy(stream.GetData() + stream.GetSize() - 4, &item.recorded.y, 4);
        stream.Seek(0, 0);
        CCamera restored;
        ASSERT_TRUE(DeserializeObject(restored, stream));
        const std::string name = item.recorded.ToText();
        ExpectNear(restored.GetViewSize(), item.restored.x, item.restored.y);
        EXPECT_NEAR(restored.GetProjection().m[0][0], 2.0f / item.restored.x, 1e-6f) << name;
        EXPECT_NEAR(restored.GetProjection().m[1][1], 2.0f / item.restored.y, 1e-6f) << name;
        // A view size of zero would put 2 / 0 into the projection and spread from there to the
        // combined matrices and the inverse, so every element of all four is checked.
        for (const CMatrix3* matrix :
             {&restored.GetProjection(), &restored.GetViewProjection(), &restored.GetInverseViewProjection(),
              &restored.GetSnappedViewProjection()})
            for (const auto& row : matrix->m)
                for (float value : row)
                    EXPECT_TRUE(std::isfinite(value)) << name;
        // Picking still works: the centre of the window is the camera's position.
        ExpectNear(restored.ScreenToWorld({512, 384}), 5, 6);
    }
}

TEST(LayersAndLocations, LocationsAndCamerasAreHitOnlyThroughTheirBox)
{
    CLocation location("loc");
    location.mSize.SetValue({1024, 768});
    CCamera camera("cam");
    camera.mSize.SetValue({100, 100});
    // (0, 0) is the centre of both boxes, yet it counts only once mBoxBoundary is on. (900, 900)
    // is outside both, which reach 512 × 384 and 50 × 50.
    for (CGameObject* object : {static_cast<CGameObject*>(&location), static_cast<CGameObject*>(&camera)})
    {
        EXPECT_FALSE(object->IsPointInside({0, 0})) << object->GetTypeName();
        EXPECT_FALSE(object->ContainsPoint({0, 0})) << object->GetTypeName();
        EXPECT_EQ(object->HitTest({0, 0}), nullptr) << object->GetTypeName();
        std::vector<CGameObject*> hits;
        object->CollectHits({0, 0}, hits);
        EXPECT_TRUE(hits.empty()) << object->GetTypeName();
        object->mBoxBoundary.SetValue(true);
        EXPECT_EQ(object->HitTest({0, 0}), object) << object->GetTypeName();
        EXPECT_EQ(object->HitTest({900, 900}), nullptr) << object->GetTypeName();
    }
}

TEST(LayersAndLocations, KindsAndReading)
{
    std::unique_ptr<CGameObject> layer = CreateObjectByName("LAYER", "l");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetKind(), 1);
    layer->mSize.SetValue({10, 10});
    EXPECT_FALSE(layer->HitTest({0, 0}));
    layer->mBoxBoundary.SetValue(true);
    EXPECT_EQ(layer->HitTest({0, 0}), layer.get());

    pugi::xml_document document;
    ASSERT_TRUE(
        document.load_string("<LOCATION name='a' on_setcurrent='x = 1' load_resources='0'"
                             " hint_font_id='nothing'><LAYER name='l'><OBJECT name='o'/></LAYER></LOCATION>"
                             "<LOCATION name='b'><OBJECT name='o'/></LOCATION>"));
    CLocation good;
    ASSERT_TRUE(good.ReadXml(document.child("LOCATION")));
    EXPECT_EQ(good.mOnSetCurrent.GetValue(), "x = 1");
    EXPECT_FALSE(good.mLoadResources.GetValue());
    // An id that names no font does not fail the read; the hint font just stays unset.
    EXPECT_FALSE(good.GetHintFont());
    ASSERT_TRUE(FindByPath(&good, {"l", "o"}));
    CLocation bad;
    // The object sits directly under the second location instead of in a layer, and that makes the
    // whole read fail.
    EXPECT_FALSE(bad.ReadXml(document.child("LOCATION").next_sibling("LOCATION")));
    // By name the factory makes no camera, though it makes one for kind 3 in the record test
    // above.
    EXPECT_EQ(CreateObjectByName("CAMERA", ""), nullptr);
}

} // namespace
} // namespace Engine::Test
