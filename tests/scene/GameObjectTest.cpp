/*
 * Checks how scene objects place themselves, hold children, draw and answer hit queries. Object
 * builds a loaded object with a given place and size, and AddChild hands it to a parent, whose
 * destruction later frees the whole subtree. The GameObjectOrder fixture grows one small tree
 * whose objects log their names when drawn, so its tests can compare drawing order with hit order.
 * Values go in with StoreValue before OnLoaded and change through SetValue afterwards, and many
 * checks read a result both before and after such a change, so that a stale one would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/Registry.h"
#include "scene/GameObject.h"
#include "scene/GameObjectCollectVisitor.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectListener.h"
#include "scene/SceneTestKit.h"
#include "scene/Sprite.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

// Angles are in radians. A turn by this much carries (x, y) to (-y, x), so (15, 0) ends at (0,
// 15).
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// A root with the box it would have after loading.
std::unique_ptr<CGameObject> Object(const std::string& iName, CVector2 iPosition = {},
                                    CVector2 iSize = {100, 100})
{
    auto object = std::make_unique<CGameObject>(iName);
    object->mPosition.StoreValue(iPosition);
    object->mSize.StoreValue(iSize);
    object->OnLoaded();
    return object;
}

// The returned pointer is for looking only: it stays valid until the child is deleted, directly or
// along with an ancestor.
CGameObject* AddChild(CGameObject& iParent, std::unique_ptr<CGameObject> iChild)
{
    CGameObject* child = iChild.get();
    EXPECT_TRUE(iParent.GetChildren().Add(child));
    // The parent's tree owns the child from here on; a unique_ptr that kept it would free it a
    // second time.
    iChild.release();
    return child;
}

// The tolerance absorbs the rounding that float sines and cosines bring in. (x1, y1) is expected
// to be the lower corner even after a rotation.
void ExpectRect(const CRectF& iRect, float iX1, float iY1, float iX2, float iY2)
{
    EXPECT_NEAR(iRect.x1, iX1, 1e-3f);
    EXPECT_NEAR(iRect.y1, iY1, 1e-3f);
    EXPECT_NEAR(iRect.x2, iX2, 1e-3f);
    EXPECT_NEAR(iRect.y2, iY2, 1e-3f);
}

TEST(GameObjectBounds, BoxIsCentredOnMinusPivotAndFollowsTheTransform)
{
    auto object = Object("a", {200, 100}, {100, 50});
    object->mPivot.SetValue({10, 0});
    // Half of 100 × 50 is 50 and 25, and the pivot shifts the box by -10 in x: -50 - 10 = -60 and
    // 50 - 10 = 40. The position (200, 100) then moves it to 140..240 and 75..125.
    ExpectRect(object->GetLocalBounds(), -60, -25, 40, 25);
    ExpectRect(object->GetWorldBounds(), 140, 75, 240, 125);
    EXPECT_TRUE(object->ContainsPointInBox({140, 125})) << "edges belong to the box";
    EXPECT_FALSE(object->ContainsPointInBox({139.9f, 100}));

    // Scaled first, then rotated a quarter turn: 200 × 50 lying on its side.
    object->mPivot.SetValue({0, 0});
    object->mPosition.SetValue({0, 0});
    object->mScale.SetValue({2, 1});
    object->mAngle.SetValue(kHalfPi);
    // The local box leaves out scale and angle. In the world, 100 × 50 becomes 200 × 50 and then
    // stands upright, 25 to either side and 100 up and down. Rotating before scaling would give
    // another box.
    ExpectRect(object->GetLocalBounds(), -50, -25, 50, 25);
    ExpectRect(object->GetWorldBounds(), -25, -100, 25, 100);
    EXPECT_TRUE(object->ContainsPointInBox({20, 95}));
    EXPECT_FALSE(object->ContainsPointInBox({30, 0}));

    // A rotation by 45° gives a world box larger than the object; its corners are not inside.
    object->mScale.SetValue({1, 1});
    object->mSize.SetValue({100, 100});
    object->mAngle.SetValue(kHalfPi / 2);
    // Half the diagonal of a 100 × 100 square is 50 · √2 = 70.711. (65, 65) lies in this world
    // box, but its distance along the diagonal is about 91.9, past the object's side at 50, so the
    // hit check has to work in the object's own axes.
    ExpectRect(object->GetWorldBounds(), -70.711f, -70.711f, 70.711f, 70.711f);
    EXPECT_FALSE(object->ContainsPointInBox({65, 65}));
    EXPECT_TRUE(object->ContainsPointInBox({65, 0}));
}

TEST(GameObjectBounds, AncestorChangesReachTheWholeSubtree)
{
    auto root = Object("root");
    CGameObject* middle = AddChild(*root, Object("middle", {10, 0}));
    CGameObject* leaf = AddChild(*middle, Object("leaf", {5, 0}, {2, 2}));
    // Reading the position first means that a world transform kept from this call would be out of
    // date after root turns, two levels up.
    ExpectNear(leaf->GetWorldPosition(), 15, 0);
    root->mAngle.SetValue(kHalfPi);
    ExpectNear(leaf->GetWorldPosition(), 0, 15);
    // The leaf is a 2 × 2 square, so a quarter turn leaves its extents alone and just its centre
    // moves from (15, 0) to (0, 15).
    ExpectRect(leaf->GetWorldBounds(), -1, 14, 1, 16);
    EXPECT_EQ(leaf->GetPath(), "root/middle/leaf");
}

TEST(GameObjectBounds, CollapsedObjectsAreNeverHitAndRefuseChildren)
{
    auto root = Object("root");
    CGameObject* flat = AddChild(*root, Object("flat", {50, 50}));
    flat->mScale.SetValue({0, 0});
    EXPECT_FALSE(flat->ContainsPointInBox({50, 50}));
    flat->mBoxBoundary.SetValue(true);
    // (50, 50) is the centre of flat and also the corner of root's box, which reaches from -50 to
    // 50. Edges count as inside, so the point falls through to root.
    EXPECT_EQ(root->HitTest({50, 50}), root.get());

    CGameObject* loose = AddChild(*root, Object("loose", {300, 200}));
    // A zero scale cannot be inverted, so no local position under flat could keep loose at (300,
    // 200). The refusal must come before anything is changed: parent and position are checked to
    // be as they were.
    EXPECT_FALSE(flat->AttachKeepingWorld(loose));
    EXPECT_EQ(loose->GetParent(), root.get());
    ExpectNear(loose->GetPosition(), 300, 200);

    // Taken out from under a collapsed parent, a child gets a finite place and keeps its angle.
    flat->mScale.SetValue({1, 1});
    CGameObject* inner = AddChild(*flat, Object("inner", {10, 0}));
    inner->mAngle.SetValue(0.25f);
    flat->mScale.SetValue({0, 0});
    ASSERT_TRUE(root->AttachKeepingWorld(inner));
    EXPECT_TRUE(std::isfinite(inner->GetPosition().x) && std::isfinite(inner->GetPosition().y));
    // With flat at scale 0 the offset (10, 0) shrinks to nothing, so inner's world place is flat's
    // own position: 50 + 0 · 10 = 50.
    ExpectNear(inner->GetPosition(), 50, 50);
    EXPECT_FLOAT_EQ(inner->GetAngle(), 0.25f);
}

TEST(GameObjectHierarchy, ReparentingKeepsTheWorldPlace)
{
    auto root = Object("root");
    CGameObject* moving = AddChild(*root, Object("moving", {300, 200}));
    moving->mAngle.SetValue(0.5f);
    CGameObject* target = AddChild(*root, Object("target", {100, 100}));
    target->mAngle.SetValue(kHalfPi);

    ASSERT_TRUE(target->AttachKeepingWorld(moving));
    EXPECT_EQ(moving->GetParent(), target);
    // From target to moving is (300, 200) - (100, 100) = (200, 100). Undoing target's quarter turn
    // carries (x, y) to (y, -x), which gives (100, -200). The angle loses the same quarter turn.
    ExpectNear(moving->GetPosition(), 100, -200);
    EXPECT_NEAR(moving->GetAngle(), 0.5f - kHalfPi, 1e-5f);
    ExpectNear(moving->GetWorldPosition(), 300, 200);

    // Refusals: the current parent, itself, its own descendant.
    EXPECT_FALSE(target->AttachKeepingWorld(moving));
    EXPECT_FALSE(moving->AttachKeepingWorld(moving));
    // moving is already a child of target, so accepting this would close a loop in the tree.
    EXPECT_FALSE(moving->AttachKeepingWorld(target));
    EXPECT_FALSE(target->AttachKeepingWorld(nullptr));
}

TEST(GameObjectHierarchy, CollectionKeepsNamesUniqueAndOrder)
{
    // Captures panics for the whole test. The last check wants none, so refused adds and lookups
    // that find nothing have to report through their return value alone.
    CPanicCapture panics;
    auto root = Object("root");
    CGameObject* a = AddChild(*root, Object("a"));
    CGameObject* b = AddChild(*root, Object("b"));
    CGameObject* c = AddChild(*root, Object("c"));
    auto duplicate = Object("b");
    // Add is called directly here because AddChild would give up ownership. A refused object stays
    // with its unique_ptr, which frees it.
    EXPECT_FALSE(root->GetChildren().Add(duplicate.get()));
    EXPECT_FALSE(root->GetChildren().Add(a));

    // The end of the list is the front: a goes from first to last, and SendToBack returns it to
    // index 0.
    a->BringToFront();
    EXPECT_EQ(root->GetChildren().GetObjects(), (std::vector<CGameObject*>{b, c, a}));
    a->SendToBack();
    EXPECT_EQ(root->GetChildren().GetObjects(), (std::vector<CGameObject*>{a, b, c}));
    // c takes the place b had and b moves up by one, so a, b, c becomes a, c, b.
    c->SetDepth(b);
    EXPECT_EQ(root->GetChildren().GetObjects(), (std::vector<CGameObject*>{a, c, b}));

    // A free name comes back unchanged. A taken one gets a counter that starts at 0 and rises
    // until the result is free, so "b" gives "b_0" and, once that exists, "b_1".
    EXPECT_EQ(root->GetChildren().MakeUniqueName("b"), "b_0");
    AddChild(*root, Object("b_0"));
    EXPECT_EQ(root->GetChildren().MakeUniqueName("b"), "b_1");
    EXPECT_EQ(root->GetChildren().MakeUniqueName("free"), "free");
    // The path starts below the object passed in and leaves out its name, unlike GetPath, whose
    // text begins with the root's.
    EXPECT_EQ(FindByPath(root.get(), {"b"}), b);
    EXPECT_EQ(FindByPath(root.get(), {"b", "x"}), nullptr);

    // Removal goes by the name the object had when it was added.
    b->mName.SetValue("renamed");
    EXPECT_EQ(root->GetChildren().FindByName("b"), b);
    EXPECT_TRUE(root->GetChildren().Remove(b));
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(root->GetChildren().FindByName("b"), nullptr);
    // Remove hands the object back without deleting it, so the test has to. The three that remain
    // are a, c and b_0.
    delete b;
    EXPECT_EQ(root->GetChildren().GetCount(), 3u);
    EXPECT_TRUE(panics.Messages().empty());
}

TEST(GameObjectHierarchy, DestroyingTellsListenersAndFreesTheSubtree)
{
    struct CListener : IGameObjectListener
    {
        // The name is read inside the callback, so an object must still be able to answer GetName
        // when it announces its end.
        void OnGameObjectDestroyed(CGameObject* iObject) override { names.push_back(iObject->GetName()); }
        std::vector<std::string> names;
    } listener;
    auto root = Object("root");
    CGameObject* a = AddChild(*root, Object("a"));
    CGameObject* inner = AddChild(*a, Object("inner"));
    a->AddListener(&listener);
    inner->AddListener(&listener);
    // A child may be deleted directly. Its destructor takes it out of root's children, as the
    // empty collection below shows; a pointer left there would be freed again with root. The
    // parent is announced before its own child.
    delete a;
    EXPECT_EQ(listener.names, (std::vector<std::string>{"a", "inner"}));
    EXPECT_TRUE(root->GetChildren().IsEmpty());
}

// Drawing and hit order: back children, the object, front children; invisible subtrees skipped.
class GameObjectOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::make_unique<CLoggingObject>("root", &log);
        root->mSize.StoreValue({100, 100});
        root->OnLoaded();
        // Root covers -50..50 in both directions. The 40 × 40 children cover x 20..60 (back) and
        // -60..-20 (front and inner), so each reaches 10 units past root's edge, where a point can
        // meet a child without meeting root.
        back = Add(*root, "back", {40, 0});
        back->mNearThanParent.SetValue(false);
        front = Add(*root, "front", {-40, 0});
        inner = Add(*front, "inner", {0, 0});
    }
    // Stores the values, loads the object and then adds it, the same order as in Object, so the
    // parent receives a child that already has its box.
    CGameObject* Add(CGameObject& iParent, const std::string& iName, CVector2 iPosition)
    {
        auto child = std::make_unique<CLoggingObject>(iName, &log);
        child->mPosition.StoreValue(iPosition);
        child->mSize.StoreValue({40, 40});
        child->OnLoaded();
        return AddChild(iParent, std::move(child));
    }
    // Lists the objects under a point from back to front, in drawing order. Wherever the tests ask
    // both for the same state and point, the last entry is the object HitTest returns.
    std::vector<CGameObject*> Hits(CVector2 iPoint)
    {
        std::vector<CGameObject*> hits;
        root->CollectHits(iPoint, hits);
        return hits;
    }

    // Declared before root and so destroyed after it: the objects in the tree hold a pointer to
    // this log.
    std::vector<std::string> log;
    std::unique_ptr<CGameObject> root;
    CGameObject* back = nullptr;
    CGameObject* front = nullptr;
    CGameObject* inner = nullptr;
};

TEST_F(GameObjectOrder, BackChildrenAreDrawnFirstAndHitOnlyOutsideTheParent)
{
    root->Render();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "root", "front", "inner"}));

    // (40, 0) lies in back and in root: root is in front of it.
    EXPECT_EQ(root->HitTest({40, 0}), root.get());
    EXPECT_EQ(Hits({40, 0}), (std::vector<CGameObject*>{back, root.get()}));
    // (55, 0) is outside root's box: only the back child is there.
    EXPECT_EQ(root->HitTest({55, 0}), back);
    EXPECT_EQ(root->HitTest({-40, 0}), inner);
    EXPECT_EQ(Hits({-40, 0}), (std::vector<CGameObject*>{root.get(), front, inner}));
    EXPECT_EQ(root->HitTest({0, 80}), nullptr);
}

TEST_F(GameObjectOrder, InvisibleParentsHideTheirWholeSubtree)
{
    // inner keeps its own visible flag. It vanishes because the walk does not go below an
    // invisible object.
    front->mVisible.SetValue(false);
    root->Render();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "root"}));
    EXPECT_EQ(root->HitTest({-40, 0}), root.get());
    EXPECT_EQ(Hits({-40, 0}), (std::vector<CGameObject*>{root.get()}));

    root->mVisible.SetValue(false);
    // Draw appends to the log, so the names from the first render must go before the empty check
    // means anything.
    log.clear();
    root->Render();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(root->HitTest({65, 0}), nullptr);
    EXPECT_TRUE(Hits({65, 0}).empty());
}

TEST_F(GameObjectOrder, VisitorsWalkInPreOrderAndMovesChangeTheOrder)
{
    CGameObjectCollectVisitor visitor;
    root->Accept(visitor);
    // The visitor meets a parent before its children whatever mNearThanParent says, so root comes
    // before back here although back is drawn first.
    EXPECT_EQ(visitor.GetObjects(), (std::vector<CGameObject*>{root.get(), back, front, inner}));

    // Sent to the back of its siblings, a front child still draws in front of its parent.
    front->SendToBack();
    root->Render();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "root", "front", "inner"}));
    // Front now covers x 20..60 like back, and both lie behind root. (55, 0) is outside root, so
    // the order of the two siblings alone decides; once back is sent behind front, front's child
    // inner is on top.
    front->mPosition.SetValue({40, 0});
    front->mNearThanParent.SetValue(false);
    EXPECT_EQ(root->HitTest({55, 0}), back) << "the later of two back children is in front";
    back->SendToBack();
    EXPECT_EQ(root->HitTest({55, 0}), inner);
}

TEST_F(GameObjectOrder, DrawingAndHitsFollowEveryChangeAfterAnEarlierWalk)
{
    root->Render();
    ASSERT_EQ(Hits({-40, 0}), (std::vector<CGameObject*>{root.get(), front, inner}));
    log.clear();
    // Added, reordered and removed after the members were walked once.
    CGameObject* late = Add(*root, "late", {-40, 0});
    // The members are now late, back, front. Back is still drawn before root because of its flag,
    // which leaves late ahead of front in the part drawn after root.
    late->SendToBack();
    // The fixture's inner pointer dangles from here on and must not be used in the rest of this
    // test.
    delete inner; // leaves its parent's members
    root->Render();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "root", "late", "front"}));
    EXPECT_EQ(Hits({-40, 0}), (std::vector<CGameObject*>{root.get(), late, front}));
}

TEST_F(GameObjectOrder, HitsFollowMovesAndResizesBetweenCollectionsAndChildrenOfFormerLeaves)
{
    ASSERT_EQ(Hits({-40, 0}), (std::vector<CGameObject*>{root.get(), front, inner}));
    // Moved and resized with nothing added or removed in between.
    back->mPosition.SetValue({-40, 0});
    EXPECT_EQ(Hits({-40, 0}), (std::vector<CGameObject*>{back, root.get(), front, inner}));
    EXPECT_EQ(Hits({40, 0}), (std::vector<CGameObject*>{root.get()}));
    // Around (-40, 0) a 200 × 200 box covers x -140..60, so it now holds (55, 0), which root's box
    // misses.
    back->mSize.SetValue({200, 200});
    EXPECT_EQ(Hits({55, 0}), (std::vector<CGameObject*>{back}));
    // A childless object gains a child far outside its own box, which moves with it.
    CGameObject* far = Add(*back, "far", {300, 0});
    // far sits at -40 + 300 = 260, outside the boxes of both back and root. Missing an ancestor's
    // box must not cut off the search below it.
    EXPECT_EQ(Hits({260, 0}), (std::vector<CGameObject*>{far}));
    back->mPosition.SetValue({-40, 100});
    EXPECT_TRUE(Hits({260, 0}).empty());
    EXPECT_EQ(Hits({260, 100}), (std::vector<CGameObject*>{far}));
    // Back now covers y 0..200, so (-40, 0) lies exactly on its lower edge and still counts.
    EXPECT_EQ(Hits({-40, 0}), (std::vector<CGameObject*>{back, root.get(), front, inner}));
}

// A childless kind that routes hits to a part of its own lying outside its box, as GUI controls do with
// their scroll bars: the walk asks it even where its box misses the point, and asks no other childless
// object whose box misses.
TEST(GameObjectHits, ChildlessKindsWithPartsOutsideTheirBoxAreAskedWhereTheBoxMisses)
{
    struct CWithPart : CGameObject
    {
        CWithPart(const std::string& iName, bool iOutside) : CGameObject(iName), outside(iOutside) {}
        bool CollectsHitsOutsideBounds() const override { return outside; }
        void CollectHits(const CVector2& iPoint, std::vector<CGameObject*>& ioHits) override
        {
            // Counts the walk's calls, which tells an object that was skipped from one that was
            // asked and found nothing.
            ++asked;
            CGameObject::CollectHits(iPoint, ioHits);
            if (iPoint.x > 100)
                ioHits.push_back(&part);
        }
        bool outside;
        int asked = 0;
        // A plain member and not a child, so the object still counts as childless and the walk can
        // reach the part just through CollectHits.
        CGameObject part{"part"};
    };
    auto root = Object("root", {}, {1000, 1000});
    auto* routed = static_cast<CWithPart*>(AddChild(*root, std::make_unique<CWithPart>("routed", true)));
    auto* boxed = static_cast<CWithPart*>(AddChild(*root, std::make_unique<CWithPart>("boxed", false)));
    for (CWithPart* object : {routed, boxed})
    {
        object->mSize.StoreValue({20, 20});
        object->OnLoaded();
    }
    std::vector<CGameObject*> hits;
    // (200, 0) is inside root's -500..500 but outside the -10..10 of both children. The routed one
    // is asked because it returns true from CollectsHitsOutsideBounds, and it adds its part
    // without adding itself.
    root->CollectHits({200, 0}, hits);
    EXPECT_EQ(hits, (std::vector<CGameObject*>{root.get(), &routed->part}));
    EXPECT_EQ(routed->asked, 1);
    EXPECT_EQ(boxed->asked, 0);
    // CollectHits appends to the list it is given, so the earlier hits have to be cleared.
    hits.clear();
    root->CollectHits({5, 5}, hits);
    EXPECT_EQ(hits, (std::vector<CGameObject*>{root.get(), routed, boxed}));
}

TEST(GameObjectRegistry, LookupsAsGameObjectsFindGameObjectsOnly)
{
    struct COther : CRegistryObject
    {
        std::string GetRegistryName() const override { return "other"; }
    };
    CRegistry registry;
    CSprite sprite("sprite");
    COther other;
    ASSERT_GE(registry.Add(&sprite), 0);
    ASSERT_GE(registry.Add(&other), 0);
    EXPECT_EQ(registry.FindById<CGameObject>(sprite.GetId()), &sprite);
    EXPECT_EQ(registry.FindById<CSprite>(sprite.GetId()), &sprite);
    // The id exists but belongs to another type, so the lookup gives null and not a wrongly cast
    // pointer. The next check covers an id that was not registered at all.
    EXPECT_EQ(registry.FindById<CGameObject>(other.GetId()), nullptr);
    EXPECT_EQ(registry.FindById<CGameObject>(other.GetId() + 100), nullptr);
    EXPECT_EQ(registry.FindById<COther>(other.GetId()), &other);
    // Emptied while both objects are alive: locals are destroyed in reverse order, so sprite and
    // other go before the registry does.
    registry.Clear();
}

TEST_F(GameObjectOrder, AReparentThatCannotCompleteLeavesTheObjectWhereItWas)
{
    // "back" already has a child named "inner": front's own "inner" cannot go there.
    Add(*back, "inner", {5, 5});
    const CVector2 position = inner->GetPosition();
    EXPECT_FALSE(back->AttachKeepingWorld(inner));
    EXPECT_EQ(inner->GetParent(), front);
    EXPECT_EQ(front->GetChildren().FindByName("inner"), inner);
    ExpectNear(inner->GetPosition(), position.x, position.y);
    ExpectNear(inner->GetWorldPosition(), -40, 0);
    root->Render();
    // The first "inner" is the new child of back, drawn with back's subtree behind root. The last
    // one is front's, still in its old place.
    EXPECT_EQ(log, (std::vector<std::string>{"back", "inner", "root", "front", "inner"}));
    EXPECT_EQ(root->HitTest({-40, 0}), inner);
}

TEST_F(GameObjectOrder, ARootOwnedElsewhereIsNeverGivenAParent)
{
    // A tree's root owned by something other than a parent (as packs own theirs).
    auto other = std::make_unique<CLoggingObject>("other", &log);
    other->OnLoaded();
    other->SetOwnedRoot(true);
    // The mark is honoured by all three ways in: the attach, the question whether the child could
    // be taken, and the plain add.
    EXPECT_FALSE(front->AttachKeepingWorld(other.get()));
    EXPECT_FALSE(front->GetChildren().CanTake(other.get()));
    EXPECT_FALSE(front->GetChildren().Add(other.get()));
    EXPECT_EQ(other->GetParent(), nullptr);
    EXPECT_FALSE(front->GetChildren().Contains(other.get()));

    // Nor can an object be added under a second parent while it has one.
    EXPECT_FALSE(back->GetChildren().Add(inner));
    EXPECT_EQ(inner->GetParent(), front);
    EXPECT_FALSE(back->GetChildren().Contains(inner));
    // The owned root can still take children of its own.
    EXPECT_TRUE(other->AttachKeepingWorld(inner));
    // Attaching moves inner out of front, where the plain add above refused it. It now belongs to
    // other and is freed with it at the end of the test.
    EXPECT_EQ(inner->GetParent(), other.get());
}

TEST(GameObjectBounds, NearlyCollapsedObjectsGiveNoNonFiniteValues)
{
    // A scale this small makes the determinant so small that its inverse is not a finite number.
    for (CVector2 scale : {CVector2(1e-20f, 1e-20f), CVector2(1e-30f, 1e-12f), CVector2(1e-25f, 1e-16f)})
    {
        // The determinants are the products of the scales: 1e-40, 1e-42 and 1e-41. These are above
        // the smallest float, about 1.4e-45, so a comparison with zero would not catch them, yet 1
        // / 1e-40 is beyond the largest float, about 3.4e38.
        auto root = Object("root");
        CGameObject* tiny = AddChild(*root, Object("tiny", {50, 50}));
        tiny->mScale.SetValue(scale);
        CGameObject* loose = AddChild(*root, Object("loose", {300, 200}));
        loose->mAngle.SetValue(0.5f);

        // A recognisable start value: a conversion that fails has to leave the output argument
        // untouched.
        CVector2 local(-7, -7);
        EXPECT_FALSE(tiny->WorldToLocal({50, 50}, local)) << scale.ToText();
        ExpectNear(local, -7, -7);
        EXPECT_FALSE(tiny->ContainsPointInBox({50, 50}));
        EXPECT_EQ(root->HitTest({50, 50}), root.get());

        EXPECT_FALSE(tiny->AttachKeepingWorld(loose)) << scale.ToText();
        EXPECT_EQ(loose->GetParent(), root.get());
        ExpectNear(loose->GetPosition(), 300, 200);
        EXPECT_FLOAT_EQ(loose->GetAngle(), 0.5f);
        // Reads the world matrix after the refused attach, since a bad value taken over on the way
        // would spread from there to drawing and hits.
        for (const auto& row : loose->GetWorldMatrix().m)
            for (float value : row)
                EXPECT_TRUE(std::isfinite(value));
    }
}

} // namespace
} // namespace Engine::Test
