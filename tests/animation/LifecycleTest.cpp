// What animations do around their handlers, their object's end, saved states, script-started copies of
// library animations, and composites.

#include <gtest/gtest.h>

#include <lua.hpp>

#include "animation/AnimationKit.h"
#include "animation/CompositeAnimation.h"
#include "animation/MoveAnimation.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

// Both animations last one second and drive different properties, so they run together and end in
// the same frame, the first before the second. {0} in the handler text is replaced by the
// animation's id, which is how first_stop learns who called it.
const char* kTwoEndings = "<OBJECT name='o'><ANIMATIONS>"
                          "<FLOAT_PROPERTY name='first' property='angle' duration='1' start_playing='1' "
                          "on_start=\"note('start first')\" on_stop=\"note('stop first') first_stop({0})\">"
                          "<KEYS><KEY time='1' value='1'/></KEYS></FLOAT_PROPERTY>"
                          "<VECTOR2_PROPERTY name='second' property='scale' duration='1' start_playing='1' "
                          "on_start=\"note('start second')\" on_stop=\"note('stop second')\">"
                          "<KEYS><KEY time='1' value='2;2'/></KEYS></VECTOR2_PROPERTY>"
                          "</ANIMATIONS></OBJECT>";

// What the first animation's on_stop does, set by each test.
std::function<void(int32_t)> gFirstStop;

// Passes the id from Lua on to the current test's function. The check is needed because calling an
// empty std::function throws, and tests that set nothing still run this handler. Returning 0 tells
// Lua that there are no results.
int FirstStop(lua_State* L)
{
    if (gFirstStop)
        gFirstStop(static_cast<int32_t>(lua_tointeger(L, 1)));
    return 0;
}

// Gives each test a new kit with first_stop registered before any object is made, since on_stop
// text may call it in any frame after that.
class Handlers : public ::testing::Test
{
protected:
    void SetUp() override { lua_register(kit.mLua.GetState(), "first_stop", &FirstStop); }
    // The function is global and usually holds references to a test's local variables, so it must
    // be cleared before the next test can reach it.
    void TearDown() override { gFirstStop = nullptr; }

    CAnimationKit kit;
};

TEST_F(Handlers, StartAndStopRunInOrderWithTheAnimationsID)
{
    // Starts at -1 so that a handler that is not called cannot pass for one called with the right
    // id.
    int32_t stopped = -1;
    gFirstStop = [&](int32_t iId) { stopped = iId; };
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(kTwoEndings);
    // Loading runs the start handlers, in the order the animations are written.
    EXPECT_EQ(kit.Trace(), "start first start second");
    kit.Frame(0.5, {object.get()});
    EXPECT_EQ(kit.Trace(), "start first start second");
    kit.Frame(0.5, {object.get()});
    EXPECT_EQ(kit.Trace(), "start first start second stop first stop second");
    EXPECT_EQ(stopped, object->GetAnimations().FindByName("first")->GetId());
    kit.Frame(1.0, {object.get()});
    EXPECT_EQ(kit.Trace(), "start first start second stop first stop second") << "each ends once";
}

// Restarts the first animation from inside its own on_stop, twice, and checks that the stop being
// handled does not undo the new start.
TEST_F(Handlers, AnAnimationRestartedFromItsOwnStopPlaysAgain)
{
    int restarts = 0;
    gFirstStop = [&](int32_t iId)
    {
        // The counter is raised on each call, also the one that restarts nothing: the values 0 and
        // 1 play again, 2 does not. That is why the final count is 3.
        if (restarts++ < 2)
            kit.mAnimations.FindById(iId)->Play();
    };
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(kTwoEndings);
    CAnimation* first = object->GetAnimations().FindByName("first");
    // Each frame is as long as the animation, so it ends in frames 1, 2 and 3, and the fourth
    // shows that nothing more happens.
    for (int frame = 0; frame < 4; ++frame)
        kit.Frame(1.0, {object.get()});
    EXPECT_EQ(restarts, 3);
    // "start first" comes before "stop second", so Play within the handler runs the start handler
    // at once, before the frame goes on to the second animation.
    EXPECT_EQ(kit.Trace(),
              "start first start second stop first start first stop second stop first start first "
              "stop first");
    EXPECT_FALSE(first->IsStarted());
    EXPECT_FLOAT_EQ(first->GetProgress(), 1.0f);
}

// The first animation's on_stop deletes the object: the object goes at the end of the frame, and the
// second animation, ending in the same frame, runs no handler on an object already going away.
TEST_F(Handlers, DeletingTheObjectFromAStopHandlerEndsItsAnimationsQuietly)
{
    std::unique_ptr<CGameObject> owned = CAnimationKit::Make(kTwoEndings);
    // Ownership is given up because Delete has the object freed at the end of the frame; a
    // unique_ptr still holding it would free it a second time.
    CGameObject* object = owned.release();
    // The ids are read now because the animations are gone after the frame, and their pointers may
    // not be used then.
    const int32_t firstId = object->GetAnimations().FindByName("first")->GetId();
    const int32_t secondId = object->GetAnimations().FindByName("second")->GetId();
    gFirstStop = [&](int32_t) { object->Delete(); };
    // After this call the object pointer is dangling, so the checks below go through the ids and
    // the registry alone.
    kit.Frame(1.0, {object});
    EXPECT_EQ(kit.Trace(), "start first start second stop first");
    EXPECT_EQ(kit.mAnimations.FindById(firstId), nullptr) << "freed with the object at the end of the frame";
    EXPECT_EQ(kit.mAnimations.FindById(secondId), nullptr);
    EXPECT_EQ(kit.mAnimations.GetRegistry().GetCount(), 0u);
}

TEST_F(Handlers, AnObjectDeletedWhileItsAnimationsRunRunsNoStopHandler)
{
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(kTwoEndings);
    kit.Frame(0.5, {object.get()});
    // Destroying the object halfway is not an ending: the animations leave the registry, but the
    // trace gets no stop notes.
    object.reset();
    EXPECT_EQ(kit.Trace(), "start first start second");
    EXPECT_EQ(kit.mAnimations.GetRegistry().GetCount(), 0u);
}

// Saves an object in the middle of its animations, destroys it, reads it back into a new one and
// lets that run on, checking ids, progress, the attached order and the move's base.
TEST(AnimationState, ASavedObjectResumesItsRunningAnimationsWhereTheyWere)
{
    CAnimationKit kit;
    const char* description =
        "<OBJECT name='o' position='50;50'><ANIMATIONS>"
        "<MOVE name='walk' property='position' duration='2' start_playing='1'><KEYS><KEY time='0' "
        "value='0;0'/>"
        "<KEY time='2' value='100;0'/></KEYS></MOVE>"
        "<FLOAT_PROPERTY name='spin' property='angle' duration='1' loop='1' start_playing='1'><KEYS>"
        "<KEY time='0' value='0'/><KEY time='1' value='1'/></KEYS></FLOAT_PROPERTY>"
        "<FLOAT_PROPERTY name='idle' property='angle' duration='1'/>"
        "</ANIMATIONS></OBJECT>";
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(description);
    kit.Frame(0.8, {object.get()});
    // 0.8 of 2 seconds gives 40 of the 100 units, added to the start at 50.
    ExpectNear(object->GetPosition(), 90, 50);
    const int32_t walkId = object->GetAnimations().FindByName("walk")->GetId();

    CMemoryStream saved(256);
    ASSERT_TRUE(SerializeObject(*object, saved));
    // The original must be gone before the record is read: the restored animations take back their
    // old ids, which have to be free in the registry.
    object.reset();
    ASSERT_EQ(kit.mAnimations.GetRegistry().GetCount(), 0u);

    // Writing left the stream at its end, so reading has to begin from the start again.
    saved.Seek(0, 0);
    std::unique_ptr<CGameObject> restored = CreateObjectByKind(0, "");
    ASSERT_TRUE(DeserializeObject(*restored, saved));
    CAnimation* walk = restored->GetAnimations().FindByName("walk");
    CAnimation* spin = restored->GetAnimations().FindByName("spin");
    CAnimation* idle = restored->GetAnimations().FindByName("idle");
    ASSERT_TRUE(walk && spin && idle);
    EXPECT_EQ(walk->GetId(), walkId) << "scripts keep their handles";
    EXPECT_EQ(kit.mAnimations.FindById(walkId), walk);
    EXPECT_EQ(restored->GetAttachedAnimations().GetAnimations(), (std::vector<CAnimation*>{walk, spin}));
    EXPECT_TRUE(walk->IsPlaying() && spin->IsPlaying());
    EXPECT_FALSE(idle->IsStarted());
    EXPECT_FLOAT_EQ(walk->GetProgress(), 0.8f);
    EXPECT_FLOAT_EQ(spin->GetProgress(), 0.8f);
    // The base is where the move began, not the 90;50 where it was saved. With the base taken
    // anew, the next frame would give 90 + 60 = 150 instead of 50 + 60 = 110.
    ExpectNear(static_cast<CMoveAnimation*>(walk)->GetBase(), 50, 50);

    kit.Frame(0.4, {restored.get()});
    EXPECT_NEAR(walk->GetProgress(), 1.2f, 1e-5f);
    ExpectNear(restored->GetPosition(), 110, 50, 1e-3f);
    // 0.8 + 0.4 passes the duration of 1, so a restored looping animation also wraps, to 0.2.
    EXPECT_NEAR(spin->GetProgress(), 0.2f, 1e-5f);
    EXPECT_NEAR(restored->GetAngle(), 0.2f, 1e-5f);
}

TEST(AnimationState, ARecordOfAnotherKindOrCutShortIsRefused)
{
    CAnimationKit kit;
    std::unique_ptr<CGameObject> object =
        CAnimationKit::Make("<OBJECT name='o'><ANIMATIONS><MOVE name='m' duration='1'><KEYS><KEY time='1' "
                            "value='1;1'/></KEYS></MOVE>"
                            "</ANIMATIONS></OBJECT>");
    CMemoryStream saved(256);
    ASSERT_TRUE(SerializeObject(*object->GetAnimations().FindByName("m"), saved));
    saved.Seek(0, 0);
    // Has the same value type as a move, so the two records are close in kind; the read must still
    // be refused.
    CSimplePropertyAnimation<CVector2> vector("", nullptr);
    EXPECT_FALSE(DeserializeObject(vector, saved)) << "a move record is not a vector animation's";
    // Cuts the record to nothing, to its first few bytes and to all but its last byte, so both an
    // early and a very late end must be noticed.
    for (size_t cut : {size_t(0), size_t(5), size_t(saved.GetSize() - 1)})
    {
        CMemoryStream shortened(256, saved.GetData(), static_cast<uint32_t>(cut));
        // A new animation for each cut, so that whatever a failed read leaves behind cannot affect
        // the next one.
        CMoveAnimation move("", nullptr);
        EXPECT_FALSE(DeserializeObject(move, shortened)) << cut;
    }
}

TEST(AnimationLibrary, ALibraryAnimationPlaysAsACopyThatGoesOnceItEnds)
{
    CAnimationKit kit;
    pugi::xml_document library;
    // The library has its own description, separate from any object; its animations serve as
    // patterns and are not played themselves.
    ASSERT_TRUE(
        library.load_string("<LIB><ANIMATIONS><MOVE name='hop' property='position' duration='1'>"
                            "<KEYS><KEY time='0' value='0;0'/><KEY time='1' value='0;10'/></KEYS></MOVE>"
                            "</ANIMATIONS></LIB>"));
    ASSERT_TRUE(kit.mAnimations.LoadLibrary(library.document_element()));
    EXPECT_FALSE(kit.mAnimations.LoadLibrary(pugi::xml_node())) << "a library without ANIMATIONS is refused";
    ASSERT_TRUE(kit.mAnimations.LoadLibrary(library.document_element()));
    std::unique_ptr<CGameObject> object = CAnimationKit::Make("<OBJECT name='o' position='5;5'/>");
    EXPECT_EQ(kit.mAnimations.PlayGlobal(object.get(), "nothing"), nullptr);
    CAnimation* hop = kit.mAnimations.PlayGlobal(object.get(), "hop");
    ASSERT_TRUE(hop);
    // Kept because the copy is freed when it ends; after that hop may not be used, and the id
    // shows that the copy is gone.
    const int32_t id = hop->GetId();
    // What plays is a copy, so the library's own animation keeps its state and can be played again
    // on other objects.
    EXPECT_NE(hop, kit.mAnimations.GetLibrary().FindByName("hop"));
    EXPECT_EQ(kit.mAnimations.FindById(id), hop);
    EXPECT_TRUE(object->GetAnimations().Contains(hop));

    kit.Frame(0.5, {object.get()});
    ExpectNear(object->GetPosition(), 5, 10);
    kit.Frame(0.5, {object.get()});
    // The move's 0;10 is added to the object's 5;5. The end position must be written before the
    // copy is released in this same frame.
    ExpectNear(object->GetPosition(), 5, 15);
    EXPECT_EQ(kit.mAnimations.FindById(id), nullptr) << "released in the frame it stopped";
    EXPECT_EQ(object->GetAnimations().GetCount(), 0u);
    EXPECT_EQ(object->GetAttachedAnimations().GetCount(), 0u);
    // A released move leaves the object where it ended.
    ExpectNear(object->GetPosition(), 5, 15);
    EXPECT_TRUE(kit.panics.Messages().empty());
}

TEST(AnimationLibrary, OnlyRegisteredAnimationsCanBeReleasedAutomatically)
{
    CAnimationKit kit;
    // Lives on the stack and was not registered, so it must not enter a list whose animations get
    // freed when they end.
    CMoveAnimation loose("", nullptr);
    kit.mAnimations.AddAutorelease(&loose);
    EXPECT_TRUE(kit.panics.Has("Animation not in registry"));
    EXPECT_TRUE(kit.mAnimations.GetAutorelease().empty());
}

// Two moves of the object on one track with a gap between them, and an angle animation on a track of its
// own, on a three-second timeline.
const char* kComposite =
    "<OBJECT name='o' position='0;0'><ANIMATIONS>"
    "<COMPOSITE name='show' duration='3' on_stop=\"note('show ends')\"><INTERNAL><ANIMATIONS>"
    "<MOVE name='go' property='position' duration='1' on_start=\"note('go')\"><KEYS><KEY time='0' "
    "value='0;0'/>"
    "<KEY time='1' value='10;0'/></KEYS></MOVE>"
    "<MOVE name='back' property='position' duration='1' on_start=\"note('back')\"><KEYS>"
    "<KEY time='0' value='0;0'/><KEY time='1' value='0;10'/></KEYS></MOVE>"
    "<FLOAT_PROPERTY name='spin' property='angle' duration='3'><KEYS><KEY time='0' value='0'/>"
    "<KEY time='3' value='3'/></KEYS></FLOAT_PROPERTY>"
    "</ANIMATIONS><ANIM_OFFSETS><OFFSET animation='go' offset='0'/><OFFSET animation='back' offset='2'/>"
    "<OFFSET animation='spin'/><OFFSET animation='missing' offset='1'/></ANIM_OFFSETS></INTERNAL></COMPOSITE>"
    "</ANIMATIONS></OBJECT>";

// Follows one composite through its timeline: first move, gap, second move, end. Then it copies
// the composite and removes a part, checking that the timeline keeps in step with the inner set.
TEST(Composite, InnerAnimationsTakeTurnsOnTheirTracks)
{
    CAnimationKit kit;
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(kComposite);
    auto* show = static_cast<CCompositeAnimation*>(object->GetAnimations().FindByName("show"));
    ASSERT_TRUE(show);
    ASSERT_EQ(show->GetTracks().size(), 2u);
    // Conflicting animations share a track because they cannot run together; "spin" drives the
    // angle and so gets a track to itself.
    EXPECT_EQ(show->GetTracks().front().entries.size(), 2u) << "the two moves conflict and share a track";
    EXPECT_EQ(show->GetEntries().size(), 3u) << "an offset naming no animation is ignored";
    CAnimation* go = show->GetInner().FindByName("go");
    CAnimation* back = show->GetInner().FindByName("back");
    ASSERT_TRUE(go && back);
    EXPECT_EQ(go->GetParentComposite(), show);
    EXPECT_NE(go->GetId(), CRegistryObject::kNoId) << "inner animations are registered too";

    show->Play();
    kit.Frame(0.5, {object.get()});
    ExpectNear(object->GetPosition(), 5, 0);
    // "spin" has no offset in its description and so starts at 0 with the composite.
    EXPECT_NEAR(object->GetAngle(), 0.5f, 1e-5f);
    // The timeline is now at 1.5: "go" ended at 1 and "back" starts at 2.
    kit.Frame(1.0, {object.get()});
    // In the gap no move is current; the first was left at its end.
    EXPECT_FALSE(go->IsActive());
    EXPECT_FLOAT_EQ(go->GetProgress(), 1.0f);
    kit.Frame(1.0, {object.get()});
    EXPECT_TRUE(back->IsActive());
    // Inner progress is timeline time less the offset: 2.5 - 2 = 0.5.
    EXPECT_FLOAT_EQ(back->GetProgress(), 0.5f);
    EXPECT_NEAR(object->GetAngle(), 2.5f, 1e-5f);
    kit.Frame(1.0, {object.get()});
    EXPECT_FALSE(show->IsStarted());
    // Each move's start handler ran once although many frames passed, and the composite's own stop
    // came last.
    EXPECT_EQ(kit.Trace(), "go back show ends");

    // A copy rebuilds the parts and their places; an entry whose animation is gone is reported.
    std::unique_ptr<CGameObject> copy = CreateObjectByKind(0, "");
    copy->CopyFrom(*object);
    auto* copied = static_cast<CCompositeAnimation*>(copy->GetAnimations().FindByName("show"));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->GetEntries().size(), 3u);
    // The inner animations must point at the new object; had they kept the old target, playing the
    // copy would move the original.
    EXPECT_EQ(copied->GetInner().FindByName("go")->GetTarget(), copy.get());
    EXPECT_NE(copied->GetInner().FindByName("go")->GetId(), CRegistryObject::kNoId);
    // Removing a part drops its place on the timeline; a copy made afterwards has the rest.
    show->GetInner().RemoveAndDelete(go);
    // From here on go is freed. Its entry must have left the timeline with it, or the entry would
    // point to a deleted animation.
    EXPECT_EQ(show->GetEntries().size(), 2u);
    EXPECT_EQ(show->GetTracks().front().entries.size(), 1u);
    CCompositeAnimation again("", copy.get());
    again.CopyFrom(*show);
    EXPECT_EQ(again.GetEntries().size(), 2u);
    // A timeline entry left over without its animation would have been reported during the copy,
    // so an empty list confirms that the removal was complete.
    EXPECT_TRUE(kit.panics.Messages().empty());
}

} // namespace
} // namespace Engine::Test
