/*
 * Checks the scene objects drawn from points: polygon, polyline, textured polyline and Bezier
 * spline. Most tests read an object from a short XML text or fill its points in code, call
 * OnLoaded() and then look at its box, hit tests or built geometry. Points are kept in vertex
 * space; the local box is measured from the pivot and the world box adds the object's transform.
 * The last tests send each kind through a stream and a copy, then read records with wrong counts
 * or missing ends, which must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "core/XmlAttribute.h"
#include "scene/BezierSplineObject.h"
#include "scene/GameObjectFactory.h"
#include "scene/Polygon.h"
#include "scene/Polyline.h"
#include "scene/SceneTestKit.h"
#include "scene/TexturedPolyline.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

constexpr float kPi = std::numbers::pi_v<float>;

// The first element of the text read by an object of its tag, as a location's reading would.
template <class T> std::unique_ptr<T> Read(const std::string& iXml, bool iExpectRead = true)
{
    pugi::xml_document document;
    EXPECT_TRUE(ParseXml(document, iXml.data(), iXml.size()));
    // The tag alone decides which class is built; T only says how the caller wants to see it.
    auto object = CreateObjectByName(document.first_child().name(), "");
    EXPECT_TRUE(object);
    if (!object)
        return nullptr;
    // A refused object is still returned, so a test can check that nothing of the bad data was
    // kept.
    EXPECT_EQ(object->ReadXml(document.first_child()), iExpectRead) << iXml.substr(0, 80);
    return std::unique_ptr<T>(dynamic_cast<T*>(object.release()));
}

// Builds the INTERNAL element that holds the points. A null entry gives a POINT without a position
// attribute, which differs from one whose text cannot be read.
std::string Points(const std::vector<const char*>& iPositions)
{
    std::string text = "<INTERNAL>";
    for (const char* position : iPositions)
        text += position ? std::string("<POINT position='") + position + "'/>" : std::string("<POINT/>");
    return text + "</INTERNAL>";
}

void ExpectRect(const CRectF& iRect, float iX1, float iY1, float iX2, float iY2)
{
    EXPECT_NEAR(iRect.x1, iX1, 1e-3f);
    EXPECT_NEAR(iRect.y1, iY1, 1e-3f);
    EXPECT_NEAR(iRect.x2, iX2, 1e-3f);
    EXPECT_NEAR(iRect.y2, iY2, 1e-3f);
}

void ExpectVertices(const std::vector<CVector2>& iActual, const std::vector<CVector2>& iExpected)
{
    // A fatal check leaves only this helper, which is enough to keep the loop below from reading
    // past the shorter list.
    ASSERT_EQ(iActual.size(), iExpected.size());
    for (size_t i = 0; i < iActual.size(); ++i)
        ExpectNear(iActual[i], iExpected[i].x, iExpected[i].y);
}

TEST(PolyObjectXml, PolygonReadsItsPointsPropertiesAndBox)
{
    auto polygon = Read<CPolygon>("<POLYGON name='p' position='100;50' pivot='5;5' size='100;100' fill='1' "
                                  "back_color='128;10;20;30'>" +
                                  Points({"10;0", "110;0", "10;50", "oops", nullptr}) + "</POLYGON>");
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->GetKind(), 5);
    // 0x61 is 0x1 for an object, 0x20 shared with both kinds of polyline, and 0x40 for the polygon
    // itself.
    EXPECT_EQ(polygon->GetClassFlags(), 0x61u);
    EXPECT_TRUE(polygon->mFill.GetValue());
    EXPECT_EQ(polygon->mBackColor.GetValue(), CRGBA(10, 20, 30, 128));
    // Unreadable and missing positions are points at (0, 0).
    ExpectVertices(polygon->GetVertices(), {{10, 0}, {110, 0}, {10, 50}, {0, 0}, {0, 0}});
    // The points span 110 by 50, yet the size stays as written: reading neither scales the points
    // nor measures them.
    ExpectNear(polygon->GetSize(), 100, 100);
    // The points span x 0 to 110 and y 0 to 50; taking off the pivot (5, 5) gives -5 to 105 and -5
    // to 45. The world box then adds the position (100, 50).
    ExpectRect(polygon->GetLocalBounds(), -5, -5, 105, 45);
    ExpectRect(polygon->GetWorldBounds(), 95, 45, 205, 95);

    // Points all at x >= 10: the box starts there, not at the empty marker's 1.
    auto right = Read<CPolygon>("<POLYGON pivot='3;0'>" + Points({"10;0", "20;5", "12;9"}) + "</POLYGON>");
    // x runs from 10 to 20 and the pivot takes off 3, which gives 7 to 17.
    ExpectRect(right->GetLocalBounds(), 7, 0, 17, 9);

    // No points: the empty marker, hit by nothing.
    auto none = Read<CPolygon>("<POLYGON/>");
    EXPECT_TRUE(none->GetLocalBounds().IsEmpty());
    EXPECT_TRUE(none->GetWorldBounds().IsEmpty());
    EXPECT_FALSE(none->ContainsPointInBox({0, 0}));
}

TEST(PolyObjectXml, EveryKindReadsItsOwnData)
{
    auto line = Read<CPolyline>("<POLYLINE color='255;0;255;0'>" + Points({"0;0", "5;5"}) + "</POLYLINE>");
    ASSERT_TRUE(line);
    // Shares 0x21 with the polygon and has 0x80 as its own bit.
    EXPECT_EQ(line->GetClassFlags(), 0xA1u);
    EXPECT_EQ(line->mColor.GetValue(), CRGBA(0, 255, 0, 255));
    EXPECT_EQ(line->GetVertices().size(), 2u);

    auto band =
        Read<CTexturedPolyline>("<TEXTURED_POLYLINE width='8' texrect='0;0;0.5;1' color='200;1;2;3'>" +
                                Points({"0;0", "10;0"}) + "</TEXTURED_POLYLINE>");
    ASSERT_TRUE(band);
    EXPECT_EQ(band->GetClassFlags(), 0x121u);
    EXPECT_FLOAT_EQ(band->mWidth.GetValue(), 8);
    // The material's properties are reached through the object, before its own.
    ASSERT_TRUE(band->FindProperty("color"));
    // The same address is expected, not just an equal value: the object hands out the material's
    // own property, so setting it changes the material.
    EXPECT_EQ(band->FindProperty("color"), &band->GetMaterial().mColor);
    EXPECT_EQ(band->GetMaterial().GetColor(), CRGBA(1, 2, 3, 200));
    EXPECT_EQ(band->GetMaterial().GetTexRect(), CRectF(0, 0, 0.5f, 1));
    EXPECT_TRUE(band->FindProperty("texture"));
    EXPECT_EQ(band->FindProperty("width"), &band->mWidth);
    // The points' box grown by half the width.
    ExpectRect(band->GetLocalBounds(), -4, -4, 14, 4);

    auto spline = Read<CBezierSplineObject>(
        "<BEZIER_SPLINE_OBJECT spline_segments='7' color='255;9;9;9'><INTERNAL><BEZIER_SPLINE>"
        "<P pos='0;0' left_pos='-5;0' right_pos='5;10'/><Q pos='20;0' left_pos='x'/>"
        "</BEZIER_SPLINE></INTERNAL></BEZIER_SPLINE_OBJECT>");
    ASSERT_TRUE(spline);
    // The spline has 0x200 besides 0x1 and lacks the bit 0x20 that the other three kinds share.
    EXPECT_EQ(spline->GetClassFlags(), 0x201u);
    EXPECT_EQ(spline->mSplineSegments.GetValue(), 7);
    const auto& points = spline->GetSpline().GetPoints();
    // The elements are called P and Q, and both count: the name of a point element does not
    // matter.
    ASSERT_EQ(points.size(), 2u);
    ExpectNear(points[0].left, -5, 0);
    ExpectNear(points[0].right, 5, 10);
    ExpectNear(points[1].pos, 20, 0);
    // The handle text x cannot be read and becomes (0, 0), as an unreadable position does.
    ExpectNear(points[1].left, 0, 0);
    // Every point and both its handle ends.
    ExpectRect(spline->GetLocalBounds(), -5, 0, 20, 10);
}

TEST(PolyObjectXml, SplinesWithoutTheirDataAreRefusedAndDropped)
{
    // The spline's data is required: neither a missing INTERNAL nor an empty one is accepted. A
    // BEZIER_SPLINE element without points is enough, as the good child below shows.
    Read<CBezierSplineObject>("<BEZIER_SPLINE_OBJECT/>", false);
    Read<CBezierSplineObject>("<BEZIER_SPLINE_OBJECT><INTERNAL/></BEZIER_SPLINE_OBJECT>", false);
    auto parent =
        Read<CGameObject>("<OBJECT><BEZIER_SPLINE_OBJECT name='bad'/><BEZIER_SPLINE_OBJECT name='good'>"
                          "<INTERNAL><BEZIER_SPLINE/></INTERNAL></BEZIER_SPLINE_OBJECT></OBJECT>");
    // A child that refuses its element does not make the parent fail; it is left out and its
    // sibling is still read.
    ASSERT_TRUE(parent);
    EXPECT_FALSE(parent->GetChildren().FindByName("bad"));
    EXPECT_TRUE(parent->GetChildren().FindByName("good"));
}

TEST(PolyObjectXml, SplineSegmentsStayInRangeWhicheverWayTheyCome)
{
    struct CCase
    {
        const char* attribute;
        int32_t expected;
    };
    // Without the attribute the default, 0, is read and raised to the least.
    for (const CCase& item :
         {CCase{"spline_segments='1'", 2}, CCase{"spline_segments='500'", 100},
          CCase{"spline_segments='-7'", 2}, CCase{"spline_segments='50'", 50}, CCase{"", 2}})
    {
        auto spline =
            Read<CBezierSplineObject>(std::string("<BEZIER_SPLINE_OBJECT ") + item.attribute +
                                      "><INTERNAL><BEZIER_SPLINE/></INTERNAL></BEZIER_SPLINE_OBJECT>");
        ASSERT_TRUE(spline);
        EXPECT_EQ(spline->mSplineSegments.GetValue(), item.expected) << item.attribute;
    }
    CBezierSplineObject spline;
    // An object that was never read from XML starts at 20, so the 2 for a missing attribute above
    // comes from the reading and not from the constructor.
    EXPECT_EQ(spline.mSplineSegments.GetValue(), 20);
    // The limits 2 and 100 also hold for values set in code.
    spline.mSplineSegments.SetValue(1);
    EXPECT_EQ(spline.mSplineSegments.GetValue(), 2);
    spline.mSplineSegments.SetValue(500);
    EXPECT_EQ(spline.mSplineSegments.GetValue(), 100);
}

TEST(PolyObjectXml, HugePointListsAreRefused)
{
    std::string many = "<POLYGON name='many'><INTERNAL>";
    // The loop includes the limit itself, so it writes one element more than is allowed. An
    // element without a position still counts as a point.
    for (uint32_t i = 0; i <= CPolyObject::kMaxVertices; ++i)
        many += "<P/>";
    many += "</INTERNAL></POLYGON>";
    auto polygon = Read<CPolygon>(many, false);
    ASSERT_TRUE(polygon);
    // The list is refused as a whole; it is not cut down to the limit.
    EXPECT_TRUE(polygon->GetVertices().empty());

    std::string path = "<BEZIER_SPLINE_OBJECT><INTERNAL><BEZIER_SPLINE>";
    for (uint32_t i = 0; i <= CBezierSpline::kMaxPoints; ++i)
        path += "<P/>";
    path += "</BEZIER_SPLINE></INTERNAL></BEZIER_SPLINE_OBJECT>";
    auto spline = Read<CBezierSplineObject>(path, false);
    ASSERT_TRUE(spline);
    EXPECT_TRUE(spline->GetSpline().GetPoints().empty());
}

TEST(PolyObjectResize, PointsScaleAboutThePivot)
{
    CPolygon polygon("p");
    // The pivot differs from the origin on purpose: scaling about (0, 0) would move the first
    // point, which lies exactly on the pivot and has to stay.
    polygon.mPivot.StoreValue({10, 20});
    polygon.GetVertices() = {{10, 20}, {60, 20}, {10, 120}, {-40, -80}};
    polygon.OnLoaded();
    polygon.mSize.SetValue({200, 50});
    ExpectNear(polygon.GetSize(), 200, 50);
    // The ratios are 200/100 = 2 in x and 50/100 = 0.5 in y. The point (60, 20) lies 50 to the
    // right of the pivot and moves to 10 + 100 = 110; (10, 120) lies 100 away in y and moves to 20
    // + 50 = 70.
    ExpectVertices(polygon.GetVertices(), {{10, 20}, {110, 20}, {10, 70}, {-90, -30}});
    // The box follows at once.
    ExpectRect(polygon.GetLocalBounds(), -100, -50, 100, 50);

    // A size shorter than 1 becomes (1, 1).
    polygon.mSize.SetValue({0.5f, 0.5f});
    ExpectNear(polygon.GetSize(), 1, 1);
    // The ratios are now 1/200 and 1/50: 110 is 100 from the pivot and comes to 10.5, and 70 is 50
    // from it and comes to 21.
    ExpectVertices(polygon.GetVertices(), {{10, 20}, {10.5f, 20}, {10, 21}, {9.5f, 19}});
    // A size with a NaN also becomes (1, 1). That is the present size, so the ratios are 1 and the
    // points do not move.
    polygon.mSize.SetValue({NAN, 3});
    ExpectNear(polygon.GetSize(), 1, 1);
    ExpectVertices(polygon.GetVertices(), {{10, 20}, {10.5f, 20}, {10, 21}, {9.5f, 19}});
}

TEST(PolyObjectResize, AZeroExtentKeepsThePointsAlongIt)
{
    // A line drawn with no height: the description gives its size as it stands.
    auto line = Read<CPolyline>("<POLYLINE size='100;0'>" + Points({"0;0", "50;0", "100;3"}) + "</POLYLINE>");
    ASSERT_TRUE(line);
    line->mSize.SetValue({50, 10});
    ExpectNear(line->GetSize(), 50, 10);
    // x halves; along the zero extent there is no ratio, so y stays.
    ExpectVertices(line->GetVertices(), {{0, 0}, {25, 0}, {50, 3}});
    // Dividing by the zero height would give infinity, or NaN for the points at y = 0, and neither
    // could be scaled back later.
    for (const CVector2& vertex : line->GetVertices())
        EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y));
    // From then on the ratios exist again.
    line->mSize.SetValue({100, 20});
    // Both sides double from (50, 10), so y = 3 becomes 6.
    ExpectVertices(line->GetVertices(), {{0, 0}, {50, 0}, {100, 6}});
}

TEST(PolygonHitTest, InsideTheOutlineUnderTransform)
{
    // An L with its pivot inside it, turned a quarter, doubled and moved.
    CPolygon polygon("l");
    polygon.mPivot.StoreValue({5, 5});
    polygon.GetVertices() = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    // Position, angle and scale are stored first and OnLoaded() follows once, before any point is
    // tested.
    polygon.mPosition.StoreValue({100, 100});
    polygon.mAngle.StoreValue(kPi / 2);
    polygon.mScale.StoreValue({2, 2});
    polygon.OnLoaded();
    // Vertex space p maps to the world as 100 + 2·(-(p.y - 5), p.x - 5).
    auto world = [](float iX, float iY) { return CVector2(100 - 2 * (iY - 5), 100 + 2 * (iX - 5)); };
    // Points are given in vertex space, where the outline is easy to see, and the lambda above
    // takes them to the world: (2, 2) becomes (106, 94).
    struct CCase
    {
        CVector2 vertexSpace;
        bool hit;
        const char* what;
    };
    for (const CCase& item :
         {CCase{{2, 2}, true, "the corner block"}, CCase{{8, 2}, true, "an arm"},
          CCase{{8, 8}, false, "the notch, inside the box"}, CCase{{10, 0}, true, "exactly on a vertex"},
          CCase{{5, 7}, true, "on an inner edge"}, CCase{{12, 2}, false, "outside the box"}})
        EXPECT_EQ(polygon.IsPointInside(world(item.vertexSpace.x, item.vertexSpace.y)), item.hit)
            << item.what;
    // With box_boundary the hit test uses the box, and the notch is hit.
    polygon.mBoxBoundary.StoreValue(true);
    // The flag takes effect without another OnLoaded(): the same point in the notch is hit by the
    // box here and missed by the outline below.
    EXPECT_EQ(polygon.HitTest(world(8, 8)), &polygon);
    polygon.mBoxBoundary.StoreValue(false);
    EXPECT_EQ(polygon.HitTest(world(8, 8)), nullptr);
    EXPECT_EQ(polygon.HitTest(world(2, 2)), &polygon);
}

// Two points enclose no area, so a polygon needs at least three before it can be hit. Polylines
// and splines have no inside at all and can be hit only through their box.
TEST(PolygonHitTest, FewPointsAndOtherKindsAreNeverHit)
{
    CPolygon polygon("p");
    polygon.mSize.StoreValue({100, 100});
    for (const std::vector<CVector2>& points :
         {std::vector<CVector2>{}, std::vector<CVector2>{{0, 0}}, std::vector<CVector2>{{0, 0}, {10, 10}}})
    {
        polygon.GetVertices() = points;
        polygon.OnLoaded();
        // These are the two ends and the middle of the two-point line. Even a point exactly on a
        // vertex misses here, while the L-shaped polygon above is hit on its vertex.
        for (const CVector2& point : {CVector2(0, 0), CVector2(5, 5), CVector2(10, 10)})
            EXPECT_FALSE(polygon.IsPointInside(point)) << points.size() << " points";
    }
    CPolyline line("line");
    CTexturedPolyline band("band");
    CBezierSplineObject spline("spline");
    // The casts give both pointers one type, which the braced list needs.
    for (CPolyObject* object : {static_cast<CPolyObject*>(&line), static_cast<CPolyObject*>(&band)})
    {
        object->GetVertices() = {{0, 0}, {10, 0}, {0, 10}};
        object->OnLoaded();
        // (2, 2) lies inside the triangle that these points would form as a polygon.
        EXPECT_FALSE(object->IsPointInside({2, 2})) << object->GetTypeName();
        object->mBoxBoundary.StoreValue(true);
        EXPECT_EQ(object->HitTest({2, 2}), object) << object->GetTypeName() << " by its box";
    }
    spline.GetSpline().GetPoints() = {{{0, 0}, {}, {}}, {{10, 10}, {}, {}}};
    spline.OnLoaded();
    // With both handles zero the curve is the straight diagonal, so (5, 5) lies on it and is still
    // not inside.
    EXPECT_FALSE(spline.IsPointInside({5, 5}));
    EXPECT_TRUE(spline.ContainsPointInBox({5, 5}));
}

TEST(BezierSplineEvaluate, CurvePointsAndClampedArguments)
{
    CBezierSpline spline;
    EXPECT_EQ(spline.Evaluate(0, 0.5f), CVector2(0, 0)) << "no points";
    spline.GetPoints() = {{{10, 20}, {}, {}}};
    EXPECT_EQ(spline.Evaluate(0, 0.5f), CVector2(10, 20)) << "one point is the whole path";
    // With a single point there is no curve to choose, so the index is ignored, be it negative or
    // too large.
    EXPECT_EQ(spline.Evaluate(-3, 0.5f), CVector2(10, 20));
    EXPECT_EQ(spline.Evaluate(5, 0.5f), CVector2(10, 20));

    // Two curves: (0, 0) leaving upwards to (100, 0), then a straight run to (100, 100).
    spline.GetPoints() = {{{0, 0}, {}, {0, 40}}, {{100, 0}, {0, 40}, {}}, {{100, 100}, {}, {}}};
    struct CCase
    {
        int32_t segment;
        float t;
        CVector2 expected;
        const char* what;
    };
    // Handles are offsets from their own point: the left handle (0, 40) of (100, 0) stands for the
    // control point (100, 40). Three points make curves 0 and 1, so index 2 is already past the
    // end. A NaN compares false with both limits of t and would slip through a plain clamp; it has
    // to give the start. The extreme indices would overflow if the code subtracted from or added
    // to them before checking the range.
    const CCase cases[] = {
        {0, 0, {0, 0}, "start"},
        {0, 1, {100, 0}, "end of the first curve"},
        // 0.125·P0 + 0.375·(0, 40) + 0.375·(100, 40) + 0.125·(100, 0)
        {0, 0.5f, {50, 30}, "the middle bulges towards the handles"},
        {1, 0.5f, {100, 50}, "a curve with no handles is straight"},
        {0, -2, {0, 0}, "t below 0"},
        {0, 7, {100, 0}, "t above 1"},
        {0, NAN, {0, 0}, "t not a number"},
        {-1, 0.5f, {0, 0}, "before the first curve: the first point"},
        {-2147483647 - 1, 0.5f, {0, 0}, "the least index"},
        {2, 0.5f, {100, 100}, "past the last curve: the last point"},
        {2147483647, 0.5f, {100, 100}, "the greatest index"},
    };
    for (const CCase& item : cases)
    {
        // ExpectNear knows nothing of the case, so the trace adds its description to a failure.
        SCOPED_TRACE(item.what);
        ExpectNear(spline.Evaluate(item.segment, item.t), item.expected.x, item.expected.y);
    }
}

TEST(TexturedPolylineGeometry, CollinearPointsShareOneMiterAtTheMiddle)
{
    CTexturedPolyline band("band");
    band.mWidth.StoreValue(6);
    // The geometry is relative to the pivot, so the expected corners below start at 0 although the
    // first point is (1, 1).
    band.mPivot.StoreValue({1, 1});
    band.GetVertices() = {{1, 1}, {11, 1}, {11, 1.00001f}, {31, 1}};
    band.OnLoaded();
    band.RebuildGeometry();
    const auto& segments = band.GetSegments();
    ASSERT_EQ(segments.size(), 2u) << "the edge shorter than 0.0001 is dropped";
    // Half the width is 3. Left is the direction turned by a quarter, (-y, x): for a band running
    // along +x that is +y.
    ExpectNear(segments[0].startLeft, 0, 3);
    ExpectNear(segments[0].startRight, 0, -3);
    ExpectNear(segments[0].endLeft, 10, 3);
    ExpectNear(segments[0].endRight, 10, -3);
    // Starts exactly where the first segment ended, so a straight joint shows neither a gap nor an
    // overlap.
    ExpectNear(segments[1].startLeft, 10, 3);
    ExpectNear(segments[1].startRight, 10, -3);
    ExpectNear(segments[1].endLeft, 30, 3);
    ExpectNear(segments[1].endRight, 30, -3);
    EXPECT_FLOAT_EQ(segments[0].length, 10);
    // The texture runs once along the whole length: a third of it on the first edge.
    EXPECT_NEAR(segments[0].startLeftUV.y, 0, 1e-5f);
    // The edges are 10 and 20 long, so the first ends at 10/30 of the texture. y runs along the
    // band and x across it, 0 on the left and 1 on the right.
    EXPECT_NEAR(segments[0].endLeftUV.y, 1.0f / 3, 1e-5f);
    EXPECT_NEAR(segments[1].startRightUV.y, 1.0f / 3, 1e-5f);
    EXPECT_NEAR(segments[1].endRightUV.y, 1, 1e-5f);
    EXPECT_EQ(segments[0].startLeftUV.x, 0);
    EXPECT_EQ(segments[0].startRightUV.x, 1);
}

TEST(TexturedPolylineGeometry, BendsGetMitersAndHairpinsSquareEnds)
{
    CTexturedPolyline band("band");
    band.mWidth.StoreValue(4);
    // Up, then right: a left-hand quarter turn seen from the band.
    band.GetVertices() = {{0, 0}, {0, 10}, {10, 10}};
    band.OnLoaded();
    band.RebuildGeometry();
    // This is a copy, so it has to be fetched again after the next rebuild.
    auto segments = band.GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    // The outer corner reaches out by h·√2 along the bisector.
    ExpectNear(segments[0].endLeft, -2, 12);
    // With half the width at 2, the corner at (0, 10) moves by (-2, 2) on the outer side and by
    // (2, -2) on the inner one, and both segments use the same two points.
    ExpectNear(segments[0].endRight, 2, 8);
    ExpectNear(segments[1].startLeft, -2, 12);
    ExpectNear(segments[1].startRight, 2, 8);

    // Back down almost the same way: a turn of about 170 degrees.
    band.GetVertices() = {{0, 0}, {0, 10}, {1.75f, 0}};
    // The points were replaced through the reference from GetVertices(), so the object is told
    // about it here; the call marks the geometry as dirty.
    band.OnVerticesChanged();
    EXPECT_TRUE(band.IsGeometryDirty());
    band.RebuildGeometry();
    segments = band.GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    // A miter at this turn would reach about 2 / cos(85°), or 23 units, more than twice the length
    // of the edge. Each segment therefore ends square across its own direction, and the two no
    // longer share their corners.
    ExpectNear(segments[0].endLeft, -2, 10);
    ExpectNear(segments[0].endRight, 2, 10);
    // The same quarter turn (-y, x) that defines left for each segment, here about (0.98, 0.17).
    const CVector2 normal = {-segments[1].direction.y, segments[1].direction.x};
    ExpectNear(segments[1].startLeft, normal.x * 2, 10 + normal.y * 2);
    ExpectNear(segments[1].startRight, -normal.x * 2, 10 - normal.y * 2);
}

TEST(TexturedPolylineGeometry, ChangesMarkTheGeometryStale)
{
    CTexturedPolyline band("band");
    band.GetVertices() = {{0, 0}, {10, 0}};
    band.OnLoaded();
    band.RebuildGeometry();
    // Rebuilding is what clears the mark, so each change below is followed by a rebuild before the
    // next one is tried.
    EXPECT_FALSE(band.IsGeometryDirty());
    band.mPosition.SetValue({3, 3});
    EXPECT_TRUE(band.IsGeometryDirty());
    band.RebuildGeometry();
    band.GetMaterial().mColor.SetValue(CRGBA(1, 2, 3, 4));
    // The material belongs to the band, and a change to its colour has to reach the band's
    // geometry as well.
    EXPECT_TRUE(band.IsGeometryDirty());
    band.RebuildGeometry();
    band.mWidth.SetValue(10);
    band.mSize.SetValue({50, 50});
    EXPECT_TRUE(band.IsGeometryDirty());
    // No points: the empty marker grown by half the width.
    band.GetVertices().clear();
    band.mWidth.StoreValue(4);
    band.OnLoaded();
    // The empty marker runs from 1 down to -1 on both axes; grown by 2 on each side it becomes -1
    // to 1, which no longer counts as inverted.
    ExpectRect(band.GetLocalBounds(), -1, -1, 1, 1);
    band.RebuildGeometry();
    EXPECT_TRUE(band.GetSegments().empty());
}

// Each kind with non-default values everywhere its record carries them.
std::vector<std::unique_ptr<CGameObject>> Samples()
{
    // The samples are held as plain objects, so that one loop can send the four kinds through the
    // same steps.
    std::vector<std::unique_ptr<CGameObject>> samples;
    samples.push_back(Read<CGameObject>("<POLYGON name='p' fill='1' back_color='1;2;3;4' pivot='1;2'>" +
                                        Points({"0;0", "5;0", "0;5"}) + "</POLYGON>"));
    samples.push_back(
        Read<CGameObject>("<POLYLINE name='l' color='9;8;7;6'>" + Points({"1;1", "-3;4"}) + "</POLYLINE>"));
    samples.push_back(Read<CGameObject>("<TEXTURED_POLYLINE name='t' width='3' texrect='0;0.25;1;0.75' "
                                        "color='100;1;1;1'>" +
                                        Points({"0;0", "10;0", "10;10"}) + "</TEXTURED_POLYLINE>"));
    samples.push_back(Read<CGameObject>(
        "<BEZIER_SPLINE_OBJECT name='s' spline_segments='33' color='5;5;5;5'><INTERNAL><BEZIER_SPLINE>"
        "<P pos='1;2' left_pos='3;4' right_pos='5;6'/><P pos='7;8' left_pos='9;10' right_pos='11;12'/>"
        "</BEZIER_SPLINE></INTERNAL></BEZIER_SPLINE_OBJECT>"));
    return samples;
}

// What each kind carries beyond the common object, as text.
std::string Describe(CGameObject& iObject)
{
    std::string text = std::string(iObject.GetTypeName()) + " " + iObject.GetName();
    for (CProperty* property : iObject.GetProperties().GetProperties())
    {
        // A fresh document for each property keeps the attributes of earlier ones out of the text.
        pugi::xml_document document;
        pugi::xml_node node = document.append_child("X");
        property->WriteXml(node);
        for (pugi::xml_attribute attribute : node.attributes())
            text += std::string(" ") + attribute.name() + "=" + attribute.value();
    }
    if (auto* poly = dynamic_cast<CPolyObject*>(&iObject))
        for (const CVector2& vertex : poly->GetVertices())
            text += " v" + vertex.ToText();
    // The material's colour and texture rectangle are added by hand, so the comparison covers them
    // whatever the property list above contains.
    if (auto* band = dynamic_cast<CTexturedPolyline*>(&iObject))
        text += " m" + band->GetMaterial().GetColor().ToText() + band->GetMaterial().GetTexRect().ToText();
    if (auto* spline = dynamic_cast<CBezierSplineObject*>(&iObject))
        for (const CBezierSpline::CPoint& point : spline->GetSpline().GetPoints())
            text += " p" + point.pos.ToText() + point.left.ToText() + point.right.ToText();
    return text;
}

TEST(PolyObjectState, EveryKindSurvivesARoundTripAndACopy)
{
    for (auto& original : Samples())
    {
        ASSERT_TRUE(original);
        const std::string expected = Describe(*original);
        CMemoryStream stream(256);
        ASSERT_TRUE(SerializeObject(*original, stream)) << expected;
        stream.Seek(0, 0);
        // The caller makes the object from the known kind and the stream then fills it, so the
        // kinds must match.
        auto restored = CreateObjectByKind(original->GetKind(), "");
        ASSERT_TRUE(restored);
        ASSERT_TRUE(DeserializeObject(*restored, stream)) << expected;
        // The reader must use up exactly what the writer produced; bytes left over would shift
        // whatever is stored next.
        EXPECT_EQ(stream.Remaining(), 0u);
        EXPECT_EQ(Describe(*restored), expected);
        // The box is not part of the text from Describe(), so it is compared separately; it shows
        // that the derived state was rebuilt from the points.
        EXPECT_EQ(restored->GetLocalBounds(), original->GetLocalBounds()) << expected;

        auto copy = CreateObjectByKind(original->GetKind(), "");
        copy->CopyFrom(*original);
        // After CopyFrom this call is made before the box is compared.
        copy->OnLoaded();
        EXPECT_EQ(Describe(*copy), expected);
        EXPECT_EQ(copy->GetLocalBounds(), original->GetLocalBounds()) << expected;
    }
}

// Records whose point count is patched: the count sits right after the object's own record.
TEST(PolyObjectState, DamagedAndHugeCountsAreRefused)
{
    CPolygon polygon("p");
    polygon.GetVertices() = {{1, 2}, {3, 4}, {5, 6}};
    CMemoryStream head(64);
    // The qualified call writes only the common part, so its size is the offset at which the
    // polygon's own data begins with the point count.
    ASSERT_TRUE(polygon.CGameObject::Serialize(head));
    const uint32_t countAt = head.GetSize();
    CMemoryStream whole(64);
    ASSERT_TRUE(polygon.Serialize(whole));
    std::vector<uint8_t> bytes(whole.GetData(), whole.GetData() + whole.GetSize());

    // Four is one more than the three points stored, so the data runs out. At 8 bytes a point,
    // 0x20000000 points take 2^32 bytes, which wraps to 0 in 32 bits and would pass a size check
    // done that way.
    for (uint32_t count : {4u, CPolyObject::kMaxVertices + 1, 0x20000000u, 0xFFFFFFFFu})
    {
        std::vector<uint8_t> patched = bytes;
        std::memcpy(patched.data() + countAt, &count, 4);
        CMemoryStream stream(64, patched.data(), uint32_t(patched.size()));
        CPolygon restored("r");
        // A point that is there beforehand shows that a refused read leaves the old list alone.
        restored.GetVertices() = {{9, 9}};
        EXPECT_FALSE(restored.Deserialize(stream)) << count;
        ExpectVertices(restored.GetVertices(), {{9, 9}});
    }
    // Cut anywhere inside the points.
    for (uint32_t length = countAt; length < bytes.size(); ++length)
    {
        // The lengths run from no count at all up to one byte short of the whole record.
        CMemoryStream cut(64, bytes.data(), length);
        CPolygon restored("r");
        EXPECT_FALSE(restored.Deserialize(cut)) << length;
    }

    CBezierSpline spline;
    spline.GetPoints() = {{{1, 1}, {2, 2}, {3, 3}}};
    CMemoryStream splineStream(64);
    ASSERT_TRUE(spline.Serialize(splineStream));
    // Four bytes of count, then one point made of three vectors of 8 bytes: the position and its
    // two handles.
    EXPECT_EQ(splineStream.GetSize(), 4u + 24u);
    for (uint32_t count : {2u, CBezierSpline::kMaxPoints + 1, 0xFFFFFFFFu})
    {
        std::vector<uint8_t> patched(splineStream.GetData(), splineStream.GetData() + splineStream.GetSize());
        // The spline is written here without an object around it, so its count is at the very
        // start. A count of 2 asks for one point more than the data holds.
        std::memcpy(patched.data(), &count, 4);
        CMemoryStream stream(64, patched.data(), uint32_t(patched.size()));
        CBezierSpline restored;
        EXPECT_FALSE(restored.Deserialize(stream)) << count;
        EXPECT_TRUE(restored.GetPoints().empty());
    }
}

} // namespace
} // namespace Engine::Test
