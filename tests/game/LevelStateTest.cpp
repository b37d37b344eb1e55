/*
 * Tests level loading, saving and restoring against a real store and Lua state supplied by the
 * kit. The fixture writes a town level and a detour level as XML, starts the managers, loads town
 * and empties the script trace. Each test then drives the level manager and compares the notes
 * left by Lua hooks, in order, with the hooks expected to run. Dropped packs and objects stay
 * alive until the kit's EndFrame, so old pointers may be compared before that call but not used
 * after it.
 */
#include <gtest/gtest.h>
#include <lua.hpp>

#include "game/GUIPack.h"
#include "game/LevelTestKit.h"
#include "game/LocationPack.h"
#include "scene/Location.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

class LevelState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only on_init and on_load write to the trace; the other hooks set globals, so they can
        // run without changing the expected trace strings.
        mKit.Put(
            "Levels/town/level.xml",
            "<LEVEL name='town' start_location='square' on_init=\"note('init')\" on_load=\"note('load')\""
            " on_update='u = 1' on_saving_state='s = 1' on_load_state='l = 1'>"
            "<LOCATIONS><LOCATION name='square'/><LOCATION name='inn'/></LOCATIONS>"
            "<GUIS><GUI name='hud'/></GUIS></LEVEL>");
        mKit.Put(
            "Locations/square/location.xml",
            LocationXml("square", "on_setcurrent=\"note('square current')\"",
                        "<SPRITE name='fountain' position='100;200' on_click=\"reload() note('after')\"/>"
                        "<OBJECT name='bench'><OBJECT name='cat'/></OBJECT>"));
        mKit.Put("Locations/inn/location.xml", LocationXml("inn", "", "<SPRITE name='table'/>"));
        mKit.Put("GUI/hud/gui.xml", "<PACK><GUI><DESKTOP name='hud'/></GUI></PACK>");
        // The detour's on_init calls reload(), which starts loading town while the detour is still
        // loading.
        mKit.Put("Levels/detour/level.xml",
                 "<LEVEL name='detour' start_location='inn' on_init=\"note('detour init') reload()\""
                 " on_load=\"note('detour load')\"><LOCATIONS><LOCATION name='inn'/></LOCATIONS></LEVEL>");
        // Start creates the Lua state, so reload can be registered only after it.
        mKit.Start();
        // What the level library's load function will do: load a level from a running handler.
        lua_register(mKit.Lua().GetState(), "reload",
                     [](lua_State*)
                     {
                         CLevelMan::Instance()->LoadLevel("Levels/town", "");
                         return 0;
                     });
        ASSERT_TRUE(mKit.Level().LoadLevel("Levels/town", ""));
        // Discards the notes of this first load, so a test's first Trace() shows only what the
        // test caused.
        mKit.Trace();
    }

    CGameObject* Find(const std::string& iPath)
    {
        // Paths run pack, layer, object, then child, as in "square/layer/bench/cat"; a missing
        // name gives null.
        return dynamic_cast<CGameObject*>(mKit.Level().GetObjectRegistry().FindByName(iPath));
    }

    CLevelKit mKit;
};

TEST_F(LevelState, RoundTripRestoresPacksIdsObjectsAndTexts)
{
    CLevelMan& level = mKit.Level();
    // Inn differs from the start location, so a restore that merely fell back to square would be
    // noticed.
    ASSERT_TRUE(level.SetCurrentPack(level.FindPackByName("inn")));
    // The XML places the fountain at 100;200, so finding 7, 9 later proves the position came from
    // the saved bytes.
    Find("square/layer/fountain")->mPosition.SetValue({7, 9});
    // IDs are kept rather than pointers, because the objects are destroyed before the restore.
    int32_t catId = Find("square/layer/bench/cat")->GetId();
    int32_t innId = level.FindPackByName("inn")->GetId();
    int32_t hudId = level.GetGUIPacks()[0]->GetId();

    CMemoryStream saved;
    ASSERT_TRUE(level.Serialize(saved));

    // Something else entirely in between.
    level.Reset();
    mKit.EndFrame();
    ASSERT_TRUE(level.LoadLocationPack("inn"));
    mKit.Trace();

    saved.Seek(0, 0);
    ASSERT_TRUE(level.Deserialize(saved));
    EXPECT_EQ(level.GetName(), "town");
    EXPECT_EQ(level.GetStartLocation(), "square");
    EXPECT_EQ(level.mOnInit, "note('init')");
    EXPECT_EQ(level.mOnUpdate, "u = 1");
    EXPECT_EQ(level.mOnSavingState, "s = 1");
    EXPECT_EQ(level.mOnLoadState, "l = 1");
    EXPECT_EQ(level.GetLocationPacks().size(), 2u);
    ASSERT_TRUE(level.GetCurrentPack());
    EXPECT_EQ(level.GetCurrentPack()->GetId(), innId);
    EXPECT_EQ(level.GetCurrentPack()->GetLocation()->GetName(), "inn");
    ASSERT_TRUE(Find("square/layer/bench/cat"));
    EXPECT_EQ(Find("square/layer/bench/cat")->GetId(), catId);
    EXPECT_EQ(level.GetObjectRegistry().FindById(catId), Find("square/layer/bench/cat"));
    EXPECT_EQ(Find("square/layer/fountain")->GetPosition(), CVector2(7, 9));
    ASSERT_EQ(level.GetGUIPacks().size(), 1u);
    EXPECT_EQ(level.GetGUIPacks()[0]->GetId(), hudId);
    // Restoring runs no hook.
    EXPECT_EQ(mKit.Trace(), "");
    // New objects get IDs past the restored ones.
    EXPECT_GT(level.GetObjectRegistry().GetNextId(), catId);

    // The same bytes again, cut short at every length: each read fails cleanly.
    CMemoryStream again;
    ASSERT_TRUE(level.Serialize(again));
    // Compares sizes only: the restored level must write as many bytes as the first one did.
    EXPECT_EQ(again.GetSize(), saved.GetSize());
    for (uint32_t length : {0u, 3u, 40u, again.GetSize() / 2, again.GetSize() - 1})
    {
        CMemoryStream cut(1024, again.GetData(), length);
        EXPECT_FALSE(level.Deserialize(cut)) << length;
    }
}

TEST_F(LevelState, ReloadingFromAnObjectsOwnHandlerIsSafe)
{
    CLevelMan& level = mKit.Level();
    CGameObject* fountain = Find("square/layer/fountain");
    ASSERT_TRUE(fountain);
    CLocationPack* oldSquare = level.FindPackByName("square");

    // The handler runs on, in an object whose pack is no longer the level's.
    fountain->OnClick(2);
    // The reload runs synchronously inside the click, so town's three notes come before the
    // handler's own "after".
    EXPECT_EQ(mKit.Trace(), "init load square current after");
    // The old pack still exists here, so its address cannot have been reused and the pointer
    // comparison means something.
    EXPECT_NE(level.FindPackByName("square"), oldSquare);
    EXPECT_EQ(level.GetPendingCount(), 2u);
    EXPECT_EQ(fountain->GetId(), CRegistryObject::kNoId);
    EXPECT_NE(Find("square/layer/fountain"), fountain);
    mKit.EndFrame();
    EXPECT_EQ(level.GetPendingCount(), 0u);

    // The same during the frame's update: the list of objects to update is dropped with the level.
    fountain = Find("square/layer/fountain");
    fountain->mOnUpdate.SetValue("reload() note('updated')");
    // If the bench were still updated after the reload, this note would break the exact match
    // below.
    Find("square/layer/bench")->mOnUpdate.SetValue("note('bench must not run')");
    level.RefreshHover(false);
    level.Update();
    EXPECT_EQ(mKit.Trace(), "init load square current updated");
    mKit.EndFrame();
    EXPECT_TRUE(mKit.Panics().Messages().empty());
}

TEST_F(LevelState, ALoadStartedByTheLevelsOwnHookTakesOver)
{
    // The first load stops where its hook started the second; nothing of it runs afterwards.
    ASSERT_TRUE(mKit.Level().LoadLevel("Levels/detour", ""));
    // "detour load" is missing because the detour's load ended once its on_init had loaded town.
    EXPECT_EQ(mKit.Trace(), "detour init init load square current");
    EXPECT_EQ(mKit.Level().GetName(), "town");
    EXPECT_EQ(mKit.Level().GetCurrentPack()->GetLocation()->GetName(), "square");
    // Town has two locations and the detour one, so a leftover detour pack would make three.
    EXPECT_EQ(mKit.Level().GetLocationPacks().size(), 2u);
    mKit.EndFrame();
    EXPECT_EQ(mKit.Level().GetPendingCount(), 0u);
}

TEST_F(LevelState, RemovedObjectsLeaveTheRegistryAndTheUpdateList)
{
    CLevelMan& level = mKit.Level();
    CGameObject* bench = Find("square/layer/bench");
    Find("square/layer/bench/cat")->mOnUpdate.SetValue("note('cat')");
    Find("square/layer/fountain")->mOnUpdate.SetValue("note('fountain')");
    level.RefreshHover(false);
    // The cat is the bench's child, so deleting the bench also removes the cat and its update
    // handler.
    level.DeleteObject(bench);
    EXPECT_EQ(Find("square/layer/bench/cat"), nullptr);
    level.Update();
    EXPECT_EQ(mKit.Trace(), "fountain");
    // One entry covers both objects: the bench is queued and the cat goes with it.
    EXPECT_EQ(mKit.Queue().GetCount(), 1u);
    mKit.EndFrame();
    EXPECT_EQ(mKit.Queue().GetCount(), 0u);
}

} // namespace
} // namespace Engine::Test
