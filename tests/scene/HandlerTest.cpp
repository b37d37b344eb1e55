/*
 * Checks how a scene object turns mouse and update calls into Lua code and into event numbers for
 * its listener. The tests share a fixture with a Lua state, an object with id 7 and a Lua function
 * count(), whose counter Calls() reads back to tell whether a handler ran. The last test leaves
 * Lua aside and follows a click whose listener deletes the clicked object: it leaves its parent at
 * once, waits in the destroy queue and goes at Flush().
 */
#include <gtest/gtest.h>

#include "scene/DestroyQueue.h"
#include "scene/GameObject.h"
#include "scene/GameObjectEventListener.h"
#include "scene/GameObjectListener.h"
#include "script/LuaManFixture.h"

namespace Engine::Test
{
namespace
{

class GameObjectHandlers : public CLuaManTest
{
protected:
    void SetUp() override
    {
        CLuaManTest::SetUp();
        object.SetId(7);
        Run("calls = 0 function count() calls = calls + 1 end");
    }
    int Calls() { return std::stoi(Global("calls")); }

    CGameObject object{"door"};
};

TEST_F(GameObjectHandlers, OnlyTheFirstPlaceholderBecomesTheId)
{
    // Once the first {0} becomes 7 the call reads door_clicked(7, {0}), and {0} in Lua builds a
    // table, so b is a table.
    Run("function door_clicked(a, b) got_a = a got_b = type(b) end");
    object.mOnClick.SetValue("door_clicked({0}, {0})");
    EXPECT_TRUE(object.OnClick(2));
    EXPECT_EQ(Global("got_a"), "7");
    EXPECT_EQ(Global("got_b"), "table") << "the second {0} stays as written";

    // A text argument arrives as a Lua string literal, whatever it holds.
    object.CallHandler("said = {0}", "a \"quoted\"\nline\\");
    EXPECT_EQ(Global("said"), "a \"quoted\"\nline\\");
    // on_update runs as written.
    object.mOnUpdate.SetValue("seen = '{0}'");
    object.Update();
    EXPECT_EQ(Global("seen"), "{0}");
}

TEST_F(GameObjectHandlers, ButtonsPickTheirHandlerAndReportWhetherOneExists)
{
    object.mOnClick.SetValue("count()");
    EXPECT_FALSE(object.OnClick(8)) << "right click with only on_click";
    EXPECT_EQ(Calls(), 0);
    EXPECT_FALSE(object.OnClick(4));
    EXPECT_TRUE(object.OnClick(2));
    EXPECT_EQ(Calls(), 1);

    object.mOnClick.SetValue("");
    object.mOnRightClick.SetValue("count()");
    object.mLuaHandlersEnabled.SetValue(false);
    EXPECT_TRUE(object.OnClick(8)) << "on_right_click is there even though it is not run";
    EXPECT_EQ(Calls(), 1);

    object.mOnMouseDown.SetValue("count()");
    object.mOnMouseUp.SetValue("count()");
    // With handlers off these return false although both handlers are set, unlike OnClick above,
    // which still reports true.
    EXPECT_FALSE(object.OnMouseDown(2));
    EXPECT_FALSE(object.OnMouseUp(2));
    object.mLuaHandlersEnabled.SetValue(true);
    EXPECT_FALSE(object.OnMouseDown(8));
    EXPECT_TRUE(object.OnMouseDown(2));
    EXPECT_TRUE(object.OnMouseUp(2));
    // One click, one press and one release with button 2 make 3; the calls made with handlers off
    // and the press with button 8 add nothing.
    EXPECT_EQ(Calls(), 3);
}

TEST_F(GameObjectHandlers, EventsReachTheEventListenerEvenWithHandlersOff)
{
    struct CEvents : IGameObjectEventListener
    {
        void OnGameObjectEvent(CGameObject*, int iEvent) override { events.push_back(iEvent); }
        std::vector<int> events;
    } listener;
    object.SetEventListener(&listener);
    object.mOnMouseEnter.SetValue("count()");
    object.mOnMouseLeave.SetValue("count()");
    object.mLuaHandlersEnabled.SetValue(false);
    object.OnMouseEnter();
    EXPECT_TRUE(object.IsHovered());
    object.OnMouseMove();
    object.OnMouseDown(2);
    object.OnMouseUp(2);
    object.OnClick(2);
    object.OnMouseLeave();
    EXPECT_FALSE(object.IsHovered());
    // In call order: enter 4, move 3, down 1, up 2, click 0, leave 5.
    EXPECT_EQ(listener.events, (std::vector<int>{4, 3, 1, 2, 0, 5}));
    EXPECT_EQ(Calls(), 0);
    object.mLuaHandlersEnabled.SetValue(true);
    object.OnMouseEnter();
    object.OnMouseLeave();
    EXPECT_EQ(Calls(), 2);
}

TEST_F(GameObjectHandlers, AnObjectDestroyedByItsOwnHandlerLivesUntilTheFrameEnds)
{
    // Declared before the listener and root, so it outlives both when the test ends.
    CDestroyQueue queue;
    CDestroyQueue::SetInstance(&queue);
    struct CListener : IGameObjectListener
    {
        void OnGameObjectDestroyed(CGameObject*) override { ++told; }
        int told = 0;
    } listener;
    // A script's request to destroy, made from inside the object's own click.
    struct CSelfDestroying : CGameObject, IGameObjectEventListener
    {
        using CGameObject::CGameObject;
        void OnGameObjectEvent(CGameObject* iObject, int) override
        {
            iObject->Delete();
            // Still usable here: the click is on the call stack.
            nameAfter = iObject->GetName();
        }
        std::string nameAfter;
    };
    CGameObject root("root");
    auto* victim = new CSelfDestroying("victim");
    auto* inner = new CGameObject("inner");
    ASSERT_TRUE(root.GetChildren().Add(victim));
    ASSERT_TRUE(victim->GetChildren().Add(inner));
    inner->AddListener(&listener);
    victim->SetEventListener(victim);
    victim->OnClick(2);
    // Reading victim is valid only until Flush(), which frees it.
    EXPECT_EQ(victim->nameAfter, "victim");
    EXPECT_TRUE(root.GetChildren().IsEmpty()) << "detached at once";
    EXPECT_EQ(listener.told, 1) << "listeners inside the subtree are told at once";
    // Only victim was queued; inner counts as contained because it lies below victim, so adding it
    // must not create a second entry.
    EXPECT_TRUE(queue.Contains(inner));
    queue.Add(inner);
    EXPECT_EQ(queue.GetCount(), 1u) << "a queued subtree is queued once";
    queue.Flush();
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_EQ(listener.told, 1) << "told once, not again when freed";
    // The queue is a local, so the global pointer is cleared before it goes out of scope.
    CDestroyQueue::SetInstance(nullptr);
}

} // namespace
} // namespace Engine::Test
