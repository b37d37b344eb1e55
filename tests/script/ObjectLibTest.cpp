/*
 * Checks the script functions of the `object` table by running short Lua chunks against a small
 * object tree, then reading the outcome from Lua globals, from raised error texts and from the C++
 * objects themselves. One fixture builds the tree, registers its objects and keeps a level manager
 * and a destroy queue current while a test runs. Chunks mostly name objects by numeric ID, so an
 * object has to be registered before its ID is pasted into a chunk. Calls meant to fail go through
 * ErrorOf, which returns the message; calls meant to succeed mostly go through Run, which also
 * fails the test on a new panic.
 */
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "game/LevelMan.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObject.h"
#include "scene/Layer.h"
#include "script/LuaManFixture.h"

using namespace Engine;

namespace
{

// A small location tree registered in a level manager's registry:
// loc / layer / { a / { c }, b }, with a at (10, 20) and b a 40 × 40 box at (300, 300).
class ObjectLibTest : public Engine::Test::CLuaManTest
{
protected:
    void SetUp() override
    {
        // The Lua manager has to exist first, since State() and Run reach through it.
        CLuaManTest::SetUp();
        mQueue = std::make_unique<CDestroyQueue>();
        CDestroyQueue::SetInstance(mQueue.get());
        mLevel = std::make_unique<CLevelMan>();
        CLevelMan::SetInstance(mLevel.get());

        mRoot = std::make_unique<CGameObject>("loc");
        mLayer = Attach(mRoot.get(), std::make_unique<CLayer>("layer"));
        mA = Attach(mLayer, std::make_unique<CGameObject>("a"));
        mC = Attach(mA, std::make_unique<CGameObject>("c"));
        mB = Attach(mLayer, std::make_unique<CGameObject>("b"));
        mA->mPosition.SetValue(CVector2(10.0f, 20.0f));
        mB->mSize.SetValue(CVector2(40.0f, 40.0f));
        mB->mPosition.SetValue(CVector2(300.0f, 300.0f));
        // Registration gives the objects the IDs that scripts use, and -1 is the refusal. The
        // layer needs the cast because the list must have a single element type.
        for (CGameObject* object : {mRoot.get(), static_cast<CGameObject*>(mLayer), mA, mC, mB})
            ASSERT_NE(mLevel->GetObjectRegistry().Add(object), -1);
    }

    void TearDown() override
    {
        // Objects deleted by a script but still queued go first, while the level manager is still
        // current. The rest of the tree is destroyed after the level manager but before the queue,
        // so a queue is still current during that destruction.
        mQueue->Flush();
        CLevelMan::SetInstance(nullptr);
        mLevel.reset();
        mRoot.reset();
        CDestroyQueue::SetInstance(nullptr);
        mQueue.reset();
        CLuaManTest::TearDown();
    }

    template <class T> T* Attach(CGameObject* iParent, std::unique_ptr<T> iChild)
    {
        // The plain pointer is taken before release() gives up ownership to the parent's child
        // list. OnLoaded runs while the child has no parent yet.
        T* child = iChild.get();
        child->OnLoaded();
        EXPECT_TRUE(iParent->GetChildren().Add(iChild.release()));
        return child;
    }

    std::string ErrorOf(const std::string& iCode) { return Engine::Test::LuaErrorOf(State(), iCode); }

    // An object under the layer registered as -5, whose unsigned form is 4294967291; null if it is not.
    CGameObject* AddHigh()
    {
        CGameObject* high = Attach(mLayer, std::make_unique<CGameObject>("high"));
        // The ID is set before registering because AddWithId is handed only the object and uses
        // the ID it already carries.
        high->SetId(-5);
        return mLevel->GetObjectRegistry().AddWithId(high) ? high : nullptr;
    }

    // The ID as decimal text, ready to be pasted into a chunk as a number. Take it while the
    // object still exists.
    std::string Id(const CGameObject* iObject) { return std::to_string(iObject->GetId()); }

    std::unique_ptr<CDestroyQueue> mQueue;
    std::unique_ptr<CLevelMan> mLevel;
    std::unique_ptr<CGameObject> mRoot;
    // These four are plain pointers into the tree that mRoot owns through its children. Once a
    // script has deleted one and the queue has been flushed, its pointer must not be used.
    CLayer* mLayer = nullptr;
    CGameObject* mA = nullptr;
    CGameObject* mB = nullptr;
    CGameObject* mC = nullptr;
};

TEST_F(ObjectLibTest, MissingObjectRaisesTheLibraryErrorWithThePosition)
{
    EXPECT_EQ(ErrorOf("object.getPosition(12345)"),
              "test:1: object.CObjectLibImpl::getPosition failed: object not found");
    EXPECT_EQ(ErrorOf("local x = 1\nobject.setVisible('nope', true)"),
              "test:2: object.CObjectLibImpl::setVisible failed: object not found");
    // The first object exists here, so this reaches the lookup of the second one, which has its
    // own wording.
    EXPECT_EQ(ErrorOf("object.containsObject(" + Id(mA) + ", 999)"),
              "test:1: object.CObjectLibImpl::containsObject failed: other object not found");
    EXPECT_EQ(ErrorOf("object.getChildID(" + Id(mA) + ", 'zz')"),
              "test:1: object.CObjectLibImpl::getChildID failed: child not found");
    EXPECT_EQ(ErrorOf("object.getParentID(" + Id(mRoot.get()) + ")"),
              "test:1: object.CObjectLibImpl::getParentID failed: parent not found");
    EXPECT_EQ(ErrorOf("object.checkClass(" + Id(mA) + ", -1)"),
              "test:1: object.CObjectLibImpl::checkClass failed: invalid object class");
    // unlink reports itself under CObjectLib, not CObjectLibImpl as the functions above do; the
    // texts are compared whole, so the prefix matters.
    EXPECT_EQ(ErrorOf("object.unlink(777)"), "test:1: object.CObjectLib::unlink failed: object not found");
}

TEST_F(ObjectLibTest, ArgumentCountsAreChecked)
{
    const std::string a = Id(mA), b = Id(mB);
    struct Case
    {
        std::string code;
        // Empty when the chunk must run through without an error.
        std::string error;
    };
    // moveOnPath gets past the count check with three or six arguments, while four and five are
    // refused. The two move cases show the order of checks: ID 999 reports the missing object even
    // though there is no animation manager either.
    const Case cases[] = {
        {"object.getPosition()", "test:1: Invalid number of arguments"},
        {"object.getPosition(" + a + ", 1)", "test:1: Invalid number of arguments"},
        {"object.setPosition(" + a + ", 1)", "test:1: Invalid number of arguments"},
        {"object.moveOnPath(" + a + ", " + b + ", 1, true)", "test:1: Invalid number of arguments"},
        {"object.moveOnPath(" + a + ", " + b + ", 1, true, 0)", "test:1: Invalid number of arguments"},
        // delete counts nothing: with no argument the object is simply not found.
        {"object.delete()", "test:1: object.CObjectLib::delete_ failed: Object not found"},
        {"object.moveOnPath(" + a + ", 999, 1)",
         "test:1: object.CObjectLibImpl::moveOnPath failed: spline not found"},
        // b is no spline.
        {"object.moveOnPath(" + a + ", " + b + ", 1, true, 0, false)",
         "test:1: object.CObjectLibImpl::moveOnPath failed: spline not found"},
        // Without an animation manager nothing would play a script's animation, and it says so.
        {"object.move(" + a + ", 0, 0, 1, 1, 2)",
         "test:1: object.CObjectLibImpl::move failed: animations are not available"},
        {"object.move(999, 0, 0, 1, 1, 2)", "test:1: object.CObjectLibImpl::move failed: object not found"},
        {"object.rotate(" + a + ", 0, 90, 2)",
         "test:1: object.CObjectLibImpl::rotate failed: animations are not available"},
        {"object.playGlobalAnimation(" + a + ", 'slide')",
         "test:1: object.CObjectLibImpl::playGlobalAnimation failed: animation not found"},
        // Asking needs no manager.
        {"assert(object.isAnimationPlaying(" + a + ") == false)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.code), c.error) << c.code;
}

TEST_F(ObjectLibTest, NegativeAndUnsignedIdsNameTheSameObject)
{
    CGameObject* high = AddHigh();
    ASSERT_TRUE(high);
    Run("n1 = object.getName(-5) n2 = object.getName(4294967291) found = "
        "object.getIDByPath('loc/layer/high')");
    EXPECT_EQ(Global("n1"), "high");
    EXPECT_EQ(Global("n2"), "high");
    EXPECT_EQ(Global("found"), "4294967291");
    // IDs wrap at 32 bits: 4294967291 + 4294967296 is 8589934587, which reduces to 4294967291,
    // that is -5 again. A number as large as 1e300 does not wrap onto an object and is reported as
    // not found.
    EXPECT_EQ(ErrorOf("object.getName(4294967291 + 4294967296)"), "");
    EXPECT_EQ(ErrorOf("object.getName(1e300)"),
              "test:1: object.CObjectLibImpl::getName failed: object not found");
}

// object.setPosition's common call skips the Lua stack; what it does, and every error, stays the same.
TEST_F(ObjectLibTest, SetPositionMovesTheSameByEitherPath)
{
    CGameObject* high = AddHigh();
    ASSERT_TRUE(high);
    // The library's own function, and a count of the calls that reach it.
    Run("local i = 1 while true do local name, value = debug.getupvalue(object.setPosition, i)"
        " if name == nil then break end if name == 'full' then full = value end i = i + 1 end"
        " fullCalls = 0 debug.sethook(function() if debug.getinfo(2, 'f').func == full then"
        " fullCalls = fullCalls + 1 end end, 'c')");
    ASSERT_EQ(Global("full") == "nil", false) << "object.setPosition does not forward to the library";
    struct Case
    {
        std::string call;
        CGameObject* object;
        CVector2 position;
        // True when the call must finish without entering `full`, the library function that
        // object.setPosition holds as an upvalue. The call hook counts entries into it, so 0 is
        // expected for a direct call and 1 for a forwarded one.
        bool direct;
    };
    const std::string b = Id(mB), a = Id(mA);
    // The fraction case appends ".75" to b's ID, so an ID of 4 would be passed as 4.75 and must
    // still name object 4.
    const Case cases[] = {
        {"object.setPosition(" + b + ", 7.5, -3)", mB, {7.5f, -3.0f}, true},
        // The negative form of an ID and a fraction of one name the same object, as on the full path.
        {"object.setPosition(4294967291, 1, 2)", high, {1.0f, 2.0f}, true},
        {"object.setPosition(" + b + ".75, 0.1, 1e10)", mB, {0.1f, 1e10f}, true},
        // Text numbers, and an object with children, go the full way.
        {"object.setPosition(" + b + ", '4', '5')", mB, {4.0f, 5.0f}, false},
        {"object.setPosition('" + b + "', 6, 7)", mB, {6.0f, 7.0f}, false},
        {"object.setPosition(" + a + ", 30, 40)", mA, {30.0f, 40.0f}, false},
    };
    for (const Case& c : cases)
    {
        // The counter is zeroed in the same chunk, just before the call, so it covers this case
        // alone.
        Run("fullCalls = 0 " + c.call);
        EXPECT_EQ(c.object->GetPosition().x, c.position.x) << c.call;
        EXPECT_EQ(c.object->GetPosition().y, c.position.y) << c.call;
        EXPECT_EQ(Global("fullCalls"), c.direct ? "0" : "1") << c.call;
        // The world matrix and box follow as the property's own change would make them.
        CGameObject reference("reference");
        // A free-standing object takes over the size, pivot and parent matrix, then gets the
        // position through its property, which makes it the yardstick for the direct path. Angle
        // is not copied, so a case with a turned object would need that added.
        reference.mSize.SetValue(c.object->GetSize());
        reference.mPivot.SetValue(c.object->GetPivot());
        reference.SetParentWorldMatrix(c.object->GetParentWorldMatrix());
        reference.mPosition.SetValue(c.position);
        EXPECT_TRUE(c.object->GetWorldMatrix() == reference.GetWorldMatrix()) << c.call;
        EXPECT_EQ(c.object->GetWorldBounds(), reference.GetWorldBounds()) << c.call;
    }
    // a's child moved with it.
    EXPECT_EQ(mC->GetWorldMatrix().m[2][0], 30.0f);
    // Row 2 of the matrix holds the translation. c has no offset of its own, so it lands exactly
    // on a's last position, (30, 40).
    EXPECT_EQ(mC->GetWorldMatrix().m[2][1], 40.0f);

    // Calls the direct path turns back raise the library's errors at the script's line.
    Run("debug.sethook()");
    EXPECT_EQ(ErrorOf("local x = 1\nobject.setPosition(999, 1, 2)"),
              "test:2: object.CObjectLibImpl::setPosition failed: object not found");
    EXPECT_EQ(ErrorOf("object.setPosition(" + b + ", 1, 2, 3)"), "test:1: Invalid number of arguments");
    // An explicit nil still counts as an argument, so the count check passes and the coordinate
    // becomes 0. b's y was 7 after the cases above, so the 0 read back was really written.
    EXPECT_EQ(ErrorOf("object.setPosition(" + b + ", 1, nil)"), "");
    EXPECT_EQ(mB->GetPosition().y, 0.0f);
}

TEST_F(ObjectLibTest, NilFlagsTakeTheirDefaults)
{
    // Switched off first so that the default can be seen to act: nil means true for the handlers
    // but false for visibility.
    mA->mLuaHandlersEnabled.SetValue(false);
    Run("object.setVisible(" + Id(mA) + ", nil) object.setLuaHandlersEnabled(" + Id(mA) + ", nil)");
    EXPECT_FALSE(mA->IsVisible());
    EXPECT_TRUE(mA->AreLuaHandlersEnabled());
    // Lua's own truth rule does not apply: the text 'yes' is not a boolean and leaves the flag
    // false.
    Run("object.setClickAlways(" + Id(mA) + ", 'yes')");
    EXPECT_FALSE(mA->IsClickAlways());
}

TEST_F(ObjectLibTest, PathsIdsAndChildren)
{
    Run("byPath = object.getIDByPath('loc/layer/a') missing = object.getIDByPath('loc/none')"
        " valid = tostring(object.isIDValid(byPath)) invalid = tostring(object.isIDValid(-1))"
        " local leaf = object.getChilds(" +
        Id(mC) +
        ") leafKind = type(leaf) leafCount = #leaf"
        " local kids = object.getChilds(" +
        Id(mLayer) +
        ") kidList = kids[1] .. ',' .. kids[2]"
        " parent = object.getParentID(" +
        Id(mC) + ") child = object.getChildID(" + Id(mLayer) +
        ", 'b')"
        " path = object.getPath(" +
        Id(mC) + ")");
    EXPECT_EQ(Global("byPath"), Id(mA));
    // A missing path yields plain -1, not its unsigned form, and isIDValid refuses that value.
    EXPECT_EQ(Global("missing"), "-1");
    EXPECT_EQ(Global("valid"), "true");
    EXPECT_EQ(Global("invalid"), "false");
    EXPECT_EQ(Global("leafKind"), "table");
    // An object without children gives an empty table, not nil, so scripts can take its length
    // directly.
    EXPECT_EQ(Global("leafCount"), "0");
    // Children are listed in the order they were attached, a before b.
    EXPECT_EQ(Global("kidList"), Id(mA) + "," + Id(mB));
    EXPECT_EQ(Global("parent"), Id(mA));
    EXPECT_EQ(Global("child"), Id(mB));
    EXPECT_EQ(Global("path"), "loc/layer/a/c");
}

TEST_F(ObjectLibTest, TransformValuesGoThroughTheProperties)
{
    // With a turned by 90 degrees, c's local (5, 0) becomes the offset (0, 5), so its world
    // position is (10, 20) + (0, 5) = (10, 25). worldToLocal takes that point back to (5, 0).
    // Placing c at world (10, 20), which is a's own position, leaves it at local (0, 0).
    const std::string a = Id(mA), c = Id(mC);
    Run("object.setAngle(" + a + ", 90) angle = object.getAngle(" + a +
        ")"
        " object.setPosition(" +
        c + ", 5, 0) wx, wy = object.getWorldPosition(" + c +
        ")"
        " lx, ly = object.worldToLocal(" +
        a +
        ", 10, 25)"
        " object.setWorldPosition(" +
        c + ", 10, 20) px, py = object.getPosition(" + c + ")");
    // Scripts pass and receive degrees, while the property holds radians.
    EXPECT_NEAR(mA->GetAngle(), 1.5707964f, 1e-6f);
    EXPECT_NEAR(std::stod(Global("angle")), 90.0, 1e-4);
    // c sits under a, which is turned a quarter to the right and moved to (10, 20).
    EXPECT_NEAR(std::stod(Global("wx")), 10.0, 1e-4);
    EXPECT_NEAR(std::stod(Global("wy")), 25.0, 1e-4);
    EXPECT_NEAR(std::stod(Global("lx")), 5.0, 1e-4);
    EXPECT_NEAR(std::stod(Global("ly")), 0.0, 1e-4);
    EXPECT_NEAR(mC->GetPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(mC->GetPosition().y, 0.0f, 1e-4f);
}

TEST_F(ObjectLibTest, BoxShapesAnswerContainmentAndOverlap)
{
    // b: 40 × 40 around (300, 300). Others are placed beside it as children of the layer.
    CGameObject* inner = Attach(mLayer, std::make_unique<CGameObject>("inner"));
    // Spans 300 to 310 by 290 to 300, well inside b, which spans 280 to 320 both ways.
    inner->mSize.SetValue(CVector2(10.0f, 10.0f));
    inner->mPosition.SetValue(CVector2(305.0f, 295.0f));
    CGameObject* overlap = Attach(mLayer, std::make_unique<CGameObject>("overlap"));
    overlap->mSize.SetValue(CVector2(40.0f, 40.0f));
    overlap->mPosition.SetValue(CVector2(330.0f, 330.0f));
    // Whichever way the turn goes, one corner ends up about 17 and 5 units from b's centre, within
    // its half-size of 20, so the two overlap while most of this box stays outside.
    overlap->mAngle.SetValue(0.3f);
    CGameObject* apart = Attach(mLayer, std::make_unique<CGameObject>("apart"));
    apart->mSize.SetValue(CVector2(40.0f, 40.0f));
    // Starts at x = 380, 60 units beyond b's right edge at 320.
    apart->mPosition.SetValue(CVector2(400.0f, 300.0f));
    for (CGameObject* object : {inner, overlap, apart})
        mLevel->GetObjectRegistry().Add(object);
    const std::string b = Id(mB);
    Run("r = table.concat({tostring(object.containsObject(" + b + ", " + Id(inner) +
        ")),"
        " tostring(object.containsObject(" +
        Id(inner) + ", " + b +
        ")),"
        " tostring(object.intersectsObject(" +
        b + ", " + Id(overlap) +
        ")),"
        " tostring(object.containsObject(" +
        b + ", " + Id(overlap) +
        ")),"
        " tostring(object.intersectsObject(" +
        b + ", " + Id(apart) +
        ")),"
        " tostring(object.intersectsObject(" +
        Id(inner) + ", " + b + "))}, ' ')");
    // In order: b contains inner, inner does not contain b, b meets overlap but does not contain
    // it, b misses apart, and inner meets b. The last shows that a box lying wholly inside another
    // also counts as intersecting.
    EXPECT_EQ(Global("r"), "true false true false false true");
}

TEST_F(ObjectLibTest, DeleteDetachesAtOnceAndFreesAtTheEndOfTheFrame)
{
    // Both IDs are kept as text because the objects are gone later in the test.
    const std::string a = Id(mA), c = Id(mC);
    Run("object.delete(" + a + ") gone = tostring(object.isIDValid(" + a +
        ")) childGone = tostring(object.isIDValid(" + c + "))");
    EXPECT_EQ(Global("gone"), "false");
    EXPECT_EQ(Global("childGone"), "false");
    EXPECT_FALSE(mLayer->GetChildren().Contains(mA));
    // Only a is queued; c goes with it as its child, though its ID stopped being valid at once
    // too.
    EXPECT_EQ(mQueue->GetCount(), 1u);
    mQueue->Flush();
    EXPECT_EQ(mQueue->GetCount(), 0u);
    EXPECT_EQ(ErrorOf("object.delete(" + Id(mRoot.get()) + ")"),
              "test:1: object.CObjectLib::delete_ failed: the root of a pack cannot be deleted");
}

TEST_F(ObjectLibTest, LinkAndUnlinkKeepTheObjectWhereItIs)
{
    const std::string b = Id(mB), c = Id(mC);
    // c stands at world (10, 20), so b has to get the local position (290, 280) to stay at (300,
    // 300).
    Run("linked = tostring(object.link(" + b + ", " + c + ")) x, y = object.getWorldPosition(" + b + ")");
    EXPECT_EQ(Global("linked"), "true");
    EXPECT_EQ(mB->GetParent(), mC);
    EXPECT_NEAR(std::stod(Global("x")), 300.0, 1e-3);
    EXPECT_NEAR(std::stod(Global("y")), 300.0, 1e-3);
    Run("object.unlink(" + b + ")");
    // b was under c, which is under a, yet it returns to the layer and not to the parent one step
    // up.
    EXPECT_EQ(mB->GetParent(), mLayer);
    Run("object.bringToFront(" + Id(mA) + ")");
    // The back of the order is the front on screen.
    EXPECT_EQ(mLayer->GetChildren().GetOrder().back(), mA);
    Run("object.setDepth(" + Id(mA) + ", " + b + ")");
    // setDepth puts a behind b, which leaves b last.
    EXPECT_EQ(mLayer->GetChildren().GetOrder().back(), mB);
}

} // namespace
