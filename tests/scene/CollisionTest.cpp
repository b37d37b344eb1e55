/*
 * Checks collision testing at two levels: the plain functions for points in outlines and crossing
 * segments, then the shapes that objects carry. The geometry cases are asked in several orders,
 * since the answer must not depend on the direction of an outline or a segment. The shape tests
 * place factory-made objects in the world through a fixture that owns them, and ask whether one
 * contains or overlaps another. Overlap is found by points of one shape in the other or by
 * crossing edges, so the segment rule can leave touching ends to the point test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "scene/CollisionGeometry.h"
#include "scene/GameObjectFactory.h"
#include "scene/ObjectCollisionBox.h"
#include "scene/ObjectCollisionPolygon.h"
#include "scene/Polygon.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

constexpr float kPi = std::numbers::pi_v<float>;

struct CPointCase
{
    CVector2 point;
    bool inside;
    const char* what;
};

// Checks every point against the outline as given and reversed. Outlines are open lists: the last
// point joins the first without being repeated.
void ExpectOutline(const std::vector<CVector2>& iOutline, const std::vector<CPointCase>& iCases,
                   const char* iName)
{
    // The answer must not depend on the direction the outline runs.
    std::vector<CVector2> reversed(iOutline.rbegin(), iOutline.rend());
    for (const CPointCase& item : iCases)
    {
        EXPECT_EQ(OutlineContainsPoint(iOutline.data(), iOutline.size(), item.point), item.inside)
            << iName << ": " << item.what;
        EXPECT_EQ(OutlineContainsPoint(reversed.data(), reversed.size(), item.point), item.inside)
            << iName << " reversed: " << item.what;
    }
}

TEST(CollisionGeometry, PointInConvexOutlineWithItsBoundary)
{
    const std::vector<CVector2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The point 0.005 above the top edge is within the tolerance of 0.01, the one 0.05 above it is
    // not. (20, 0) lies exactly on the line of the bottom edge, so a test of distance to the line
    // alone would accept it; the extent of the edge has to count too.
    ExpectOutline(square,
                  {{{5, 5}, true, "centre"},
                   {{0.5f, 9.5f}, true, "near a corner, inside"},
                   {{0, 0}, true, "on a corner"},
                   {{10, 10}, true, "on the opposite corner"},
                   {{5, 0}, true, "on the bottom edge"},
                   {{10, 3}, true, "on the right edge"},
                   {{0, 7.25f}, true, "on the left edge"},
                   {{5, 10.005f}, true, "within 0.01 of the top edge"},
                   {{5, 10.05f}, false, "just beyond the top edge"},
                   {{-0.05f, 5}, false, "just left of the left edge"},
                   {{15, 5}, false, "right of it"},
                   {{20, 0}, false, "on the bottom edge's line, past its end"}},
                  "square");
    const std::vector<CVector2> triangle = {{0, 0}, {8, 0}, {4, 8}};
    ExpectOutline(triangle,
                  {{{4, 3}, true, "centre"},
                   {{2, 4}, true, "on the slanted left edge"},
                   {{6, 4}, true, "on the slanted right edge"},
                   {{1, 4}, false, "left of the slanted edge"},
                   {{4, 8.5f}, false, "above the apex"}},
                  "triangle");
}

TEST(CollisionGeometry, PointInConcaveOutlineSeesTheNotch)
{
    // An L: the square 0..10 with its upper right quarter 5..10 × 5..10 cut away.
    const std::vector<CVector2> ell = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    ExpectOutline(ell,
                  {{{2, 2}, true, "the corner block"},
                   {{8, 2}, true, "the lower arm"},
                   {{2, 8}, true, "the upper arm"},
                   {{8, 8}, false, "in the notch"},
                   {{5, 5}, true, "on the inner corner"},
                   {{7, 5}, true, "on the notch's floor"},
                   {{5, 7}, true, "on the notch's wall"},
                   {{7.5f, 5.2f}, false, "just inside the notch"}},
                  "L");
    // An arrow head pointing up with a deep notch from below.
    const std::vector<CVector2> arrow = {{0, 0}, {5, 10}, {10, 0}, {5, 4}};
    // At x = 5 the arrow is filled from y = 4 to 10, so (5, 6) is inside and (5, 2) is not. At x =
    // 2 the inner edge is at 1.6 and the outer one at 4, which puts (2, 2) in the barb.
    ExpectOutline(arrow,
                  {{{5, 6}, true, "the tip"},
                   {{5, 2}, false, "in the notch below the inner vertex"},
                   {{2, 2}, true, "the left barb"},
                   {{8, 2}, true, "the right barb"},
                   {{5, 4}, true, "on the inner vertex"}},
                  "arrow");
}

// One point counts as a place and two as a segment, each containing only what lies on it. A count
// of zero must be answered with false without reading the null pointer.
TEST(CollisionGeometry, TooFewPointsEncloseNothingAndReadOnlyThemselves)
{
    const CVector2 one[] = {{3, 3}};
    EXPECT_TRUE(OutlineContainsPoint(one, 1, {3, 3}));
    EXPECT_FALSE(OutlineContainsPoint(one, 1, {3, 4}));
    const CVector2 two[] = {{0, 0}, {10, 0}};
    EXPECT_TRUE(OutlineContainsPoint(two, 2, {5, 0}));
    EXPECT_FALSE(OutlineContainsPoint(two, 2, {5, 1}));
    EXPECT_FALSE(OutlineContainsPoint(nullptr, 0, {0, 0}));
}

TEST(CollisionGeometry, SegmentsCrossOnlyStrictlyInsideBoth)
{
    struct CCase
    {
        CVector2 a0, a1, b0, b1;
        bool cross;
        const char* what;
    };
    // The crossing at 9.99 is 0.01 short of the end and still counts. Parallel, collinear and
    // zero-length segments all give a cross product of zero for their directions, so they have no
    // single crossing point and must be answered without dividing by it.
    const CCase cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, "an X"},
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true, "a plus"},
        {{0, 0}, {10, 0}, {9.99f, -1}, {9.99f, 1}, true, "near but not at the end"},
        // The engine's rule at segment ends: meeting at an end is touching, not crossing. Box and polygon
        // outlines share corners all the time (a box's edges meet at its corners, a box standing on
        // another shares an edge line), and a crossing there would make every edge "cross" its
        // neighbours; shapes that touch are caught by their boundary-inclusive point tests instead.
        {{0, 0}, {10, 0}, {10, 0}, {20, 5}, false, "end to end"},
        {{0, 0}, {10, 0}, {5, 0}, {5, 5}, false, "an end on the other's middle (a T)"},
        {{0, 0}, {10, 0}, {10, -5}, {10, 5}, false, "the other's middle on an end"},
        {{0, 0}, {10, 0}, {10.00005f, -1}, {10.00005f, 1}, false, "within 0.0001 of the end"},
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, "parallel"},
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false, "collinear and overlapping"},
        {{0, 0}, {10, 0}, {5, 5}, {5, 5}, false, "a point for a segment"},
        {{0, 0}, {10, 0}, {20, -5}, {20, 5}, false, "the lines cross beyond an end"},
    };
    for (const CCase& item : cases)
    {
        EXPECT_EQ(SegmentsCross(item.a0, item.a1, item.b0, item.b1), item.cross) << item.what;
        EXPECT_EQ(SegmentsCross(item.b0, item.b1, item.a0, item.a1), item.cross) << item.what << " (swapped)";
        EXPECT_EQ(SegmentsCross(item.a1, item.a0, item.b1, item.b0), item.cross)
            << item.what << " (reversed)";
    }
}

// Objects placed in the world as the factory makes them, each with its own shape.
class CollisionShapes : public ::testing::Test
{
protected:
    CGameObject& Box(CVector2 iPosition, CVector2 iSize, float iAngle = 0.0f, CVector2 iScale = {1, 1})
    {
        return Place(CreateObjectByName("OBJECT", ""), iPosition, iSize, iAngle, iScale);
    }
    // A polygon whose points are given relative to the pivot, with its size as the box around them.
    CPolygon& Polygon(CVector2 iPosition, const std::vector<CVector2>& iPoints, float iAngle = 0.0f,
                      CVector2 iScale = {1, 1}, CVector2 iPivot = {})
    {
        auto object = CreateObjectByName("POLYGON", "");
        auto& polygon = static_cast<CPolygon&>(*object);
        polygon.mPivot.StoreValue(iPivot);
        // The pivot is added to the stored points, and the transform takes it off again. With the
        // pivot (7, -3) the point (-20, -20) is stored as (-13, -23) and still lands 20 left of
        // and 20 below the position.
        for (const CVector2& point : iPoints)
            polygon.GetVertices().push_back(point + iPivot);
        return static_cast<CPolygon&>(Place(std::move(object), iPosition, {}, iAngle, iScale));
    }
    // Keeps the object in mObjects and returns a reference to it, which stays valid as the vector
    // grows because only the pointers move. OnLoaded runs after position, size, angle and scale
    // are stored.
    CGameObject& Place(std::unique_ptr<CGameObject> iObject, CVector2 iPosition, CVector2 iSize, float iAngle,
                       CVector2 iScale)
    {
        iObject->mPosition.StoreValue(iPosition);
        // Polygons pass an empty size, so what they hold is left alone here.
        if (iSize.x > 0)
            iObject->mSize.StoreValue(iSize);
        iObject->mAngle.StoreValue(iAngle);
        iObject->mScale.StoreValue(iScale);
        iObject->OnLoaded();
        mObjects.push_back(std::move(iObject));
        return *mObjects.back();
    }
    // The script questions: whether a contains b, whether a and b overlap.
    static bool Contains(CGameObject& iA, CGameObject& iB)
    {
        // The shape asked is the inner one and the argument the container, so the order is turned
        // round here.
        return iB.GetCollision().IsInside(iA.GetCollision());
    }
    static bool Intersect(CGameObject& iA, CGameObject& iB)
    {
        bool answer = iB.GetCollision().Intersects(iA.GetCollision());
        EXPECT_EQ(iA.GetCollision().Intersects(iB.GetCollision()), answer) << "overlap is symmetric";
        return answer;
    }

    std::vector<std::unique_ptr<CGameObject>> mObjects;
};

TEST_F(CollisionShapes, EveryKindGetsABoxButThePolygon)
{
    for (const CObjectKind& kind : GetObjectKinds())
    {
        if (!kind.create || !kind.creatableByCode)
            continue;
        auto object = CreateObjectByKind(kind.kind, "");
        ASSERT_TRUE(object) << kind.typeName;
        CObjectCollision& shape = object->GetCollision();
        EXPECT_EQ(shape.GetObject(), object.get()) << kind.typeName;
        // The two casts are checked separately, so each kind has exactly one of the two shapes:
        // the polygon its own, all others the box.
        EXPECT_EQ(dynamic_cast<CObjectCollisionPolygon*>(&shape) != nullptr, kind.kind == CPolygon::kKind)
            << kind.typeName;
        EXPECT_EQ(dynamic_cast<CObjectCollisionBox*>(&shape) != nullptr, kind.kind != CPolygon::kKind)
            << kind.typeName;
    }
    // An object constructed directly still answers, with a shape made on first use.
    CPolygon direct("direct");
    EXPECT_TRUE(dynamic_cast<CObjectCollisionPolygon*>(&direct.GetCollision()));
    EXPECT_EQ(&direct.GetCollision(), &direct.GetCollision());
}

TEST_F(CollisionShapes, BoxesContainAndOverlapUnderRotationAndScale)
{
    // Turned by 45°, the box is a diamond with the edges |x| + |y| = 70.7, and a box is contained
    // when all its corners stay within that. The corners of small reach 35 + 5 = 40, while corner
    // has (30, 30) inside with 60 and (40, 40) outside with 80.
    CGameObject& big = Box({0, 0}, {100, 100}, kPi / 4);
    CGameObject& small = Box({30, 0}, {10, 10});
    CGameObject& corner = Box({35, 35}, {10, 10});
    // equal and scaled put corners exactly on corners, where rounding can place them slightly
    // outside; the tolerance of the point test keeps them in.
    CGameObject& equal = Box({0, 0}, {100, 100}, kPi / 4);
    CGameObject& scaled = Box({0, 0}, {10, 10}, kPi / 4, {10, 10});
    CGameObject& shrunk = Box({0, 0}, {100, 100}, 0.0f, {0.5f, 0.25f});
    CGameObject& far = Box({300, 0}, {10, 10}, 0.3f);

    struct CCase
    {
        CGameObject* a;
        CGameObject* b;
        bool contains, intersects;
        const char* what;
    };
    const CCase cases[] = {
        {&big, &small, true, true, "a small box inside a large rotated one"},
        {&small, &big, false, true, "the reverse"},
        // Its corner (40, 40) lies beyond the diamond's edge x + y = 70.7.
        {&big, &corner, false, true, "a box over the rotated box's edge"},
        {&big, &equal, true, true, "an equal box: every corner on a corner"},
        {&big, &scaled, true, true, "a tenth the size scaled by ten is the same box"},
        {&scaled, &big, true, true, "and the other way round"},
        // 50 × 25 around the origin fits the diamond, whose half diagonal is 70.7.
        {&big, &shrunk, true, true, "a box shrunk by its scale"},
        {&big, &far, false, false, "apart"},
    };
    for (const CCase& item : cases)
    {
        EXPECT_EQ(Contains(*item.a, *item.b), item.contains) << item.what;
        EXPECT_EQ(Intersect(*item.a, *item.b), item.intersects) << item.what;
    }
}

TEST_F(CollisionShapes, TouchingAndEdgeSharingBoxesIntersect)
{
    CGameObject& a = Box({5, 5}, {10, 10});            // 0..10 × 0..10
    CGameObject& beside = Box({15, 5}, {10, 10});      // shares the edge x = 10
    CGameObject& diagonal = Box({15, 15}, {10, 10});   // shares the corner (10, 10)
    // The side of this box at x = 5 ends on the edges of a, and the long edges run along each
    // other, none of which is a strict crossing. The corners (5, 0) and (5, 10) on a's boundary
    // give the answer.
    CGameObject& overlapping = Box({10, 5}, {10, 10}); // 5..15, same height: no edges cross strictly
    CGameObject& gap = Box({15.1f, 5}, {10, 10});
    // The bar spans -5..15 × 4..6 and the corners of a are at heights 0 and 10, so the sides x = 0
    // and x = 10 must be found crossing its long edges.
    CGameObject& plus = Box({5, 5}, {20, 2}); // a bar through a, no corner of either inside
    EXPECT_TRUE(Intersect(a, beside)) << "a shared edge is a shared point";
    EXPECT_TRUE(Intersect(a, diagonal)) << "a shared corner is a shared point";
    EXPECT_TRUE(Intersect(a, overlapping)) << "overlapping boxes in line are caught by their corners";
    EXPECT_FALSE(Intersect(a, gap));
    EXPECT_TRUE(Intersect(a, plus)) << "found by crossing edges alone";
    EXPECT_FALSE(Contains(a, beside));
    EXPECT_FALSE(Contains(a, overlapping));
    EXPECT_FALSE(Contains(a, plus));
}

TEST_F(CollisionShapes, PolygonsTestBoxesAgainstTheirOutline)
{
    // A triangle turned a quarter and doubled: its points (0, 0), (20, 0), (0, 20) land on (0, 0),
    // (0, 40) and (-40, 0) in the world.
    CPolygon& triangle = Polygon({0, 0}, {{0, 0}, {20, 0}, {0, 20}}, kPi / 2, {2, 2});
    // The slanted edge runs along y - x = 40 and the triangle lies where the difference is
    // smaller. The corners of inside reach 24, those of inBoxNotOutline start at 60, and those of
    // acrossTheSlant run from 36 to 44, on both sides.
    CGameObject& inside = Box({-10, 10}, {4, 4});
    CGameObject& inBoxNotOutline = Box({-32, 32}, {4, 4});
    CGameObject& acrossTheSlant = Box({-20, 20}, {4, 4});
    CGameObject& around = Box({-20, 20}, {100, 100});
    CGameObject& away = Box({50, 50}, {4, 4});

    struct CCase
    {
        CGameObject* a;
        CGameObject* b;
        bool contains, intersects;
        const char* what;
    };
    const CCase cases[] = {
        {&triangle, &inside, true, true, "a box inside the triangle"},
        {&triangle, &inBoxNotOutline, false, false, "in the triangle's box, beyond its slanted edge"},
        {&triangle, &acrossTheSlant, false, true, "across the slanted edge"},
        {&around, &triangle, true, true, "a box around the polygon contains its points"},
        {&inside, &triangle, false, true, "a small box does not contain the polygon"},
        {&triangle, &around, false, true, "nor the polygon the box around it"},
        {&triangle, &away, false, false, "apart"},
    };
    for (const CCase& item : cases)
    {
        EXPECT_EQ(Contains(*item.a, *item.b), item.contains) << item.what;
        EXPECT_EQ(Intersect(*item.a, *item.b), item.intersects) << item.what;
    }

    // With box_boundary the polygon contains what lies in its box.
    triangle.mBoxBoundary.StoreValue(true);
    // The same pair was refused through the outline above; the flag counts when the question is
    // asked, without another OnLoaded.
    EXPECT_TRUE(Contains(triangle, inBoxNotOutline));
}

TEST_F(CollisionShapes, PolygonsAgainstPolygonsUseTheContainersBox)
{
    // An L (0..40 with the upper right quarter cut away) with its pivot at its centre, so its points are
    // stored shifted by the pivot.
    CPolygon& ell = Polygon({100, 100}, {{-20, -20}, {20, -20}, {20, 0}, {0, 0}, {0, 20}, {-20, 20}}, 0.0f,
                            {1, 1}, {7, -3});
    // The L covers 80..120 each way and its notch 100..120. inNotch spans 107..113, off the
    // outline but within the box, which is what containment between two polygons goes by.
    CPolygon& inNotch = Polygon({110, 110}, {{-3, -3}, {3, -3}, {0, 3}});
    CPolygon& inArm = Polygon({90, 90}, {{-3, -3}, {3, -3}, {0, 3}}, 1.0f);
    // It covers x 98..102 and y 115..135: it starts in the upper arm, so it intersects, and passes
    // the box's top at 120, so it is not contained.
    CPolygon& crossing = Polygon({100, 125}, {{-2, -10}, {2, -10}, {2, 10}, {-2, 10}});
    CPolygon& away = Polygon({200, 100}, {{-3, -3}, {3, -3}, {0, 3}});
    CPolygon& empty = Polygon({100, 100}, {});

    EXPECT_TRUE(Contains(ell, inArm));
    EXPECT_TRUE(Contains(ell, inNotch)) << "a concave polygon contains what lies within its box";
    EXPECT_FALSE(Contains(ell, crossing));
    EXPECT_FALSE(Contains(inArm, ell));
    EXPECT_TRUE(Intersect(ell, inArm));
    EXPECT_TRUE(Intersect(ell, crossing));
    EXPECT_FALSE(Intersect(ell, away));
    EXPECT_TRUE(Contains(ell, empty)) << "no point lies outside";
    EXPECT_FALSE(Intersect(ell, empty)) << "nor does any point meet it";
}

TEST_F(CollisionShapes, ShapesWithoutObjectReportOnceAndAnswerFalse)
{
    // The capture has to exist before the shapes, because their constructors report the null
    // object.
    CPanicCapture panics;
    CObjectCollisionBox box(nullptr);
    CObjectCollisionPolygon polygon(nullptr);
    EXPECT_EQ(panics.Messages(),
              (std::vector<std::string>{"Object null in colision", "Object null in colision"}));
    EXPECT_EQ(panics.Modules(), (std::vector<std::string>{"ObjectCollision", "ObjectCollision"}));

    CGameObject& real = Box({0, 0}, {100, 100});
    CPolygon& realPolygon = Polygon({0, 0}, {{-50, -50}, {50, -50}, {0, 50}});
    // Both real shapes cover the origin, and the null shape is also tested against itself. Either
    // side may be the one without an object, so each question is asked in both directions.
    for (CObjectCollision* null :
         {static_cast<CObjectCollision*>(&box), static_cast<CObjectCollision*>(&polygon)})
        for (CObjectCollision* other : {&real.GetCollision(), &realPolygon.GetCollision(), null})
        {
            EXPECT_FALSE(null->IsInside(*other));
            EXPECT_FALSE(other->IsInside(*null));
            EXPECT_FALSE(null->Intersects(*other));
            EXPECT_FALSE(other->Intersects(*null));
        }
}

} // namespace
} // namespace Engine::Test
