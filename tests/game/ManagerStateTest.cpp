// The managers' blocks of a saved state side by side: the loader listener hears once per restored pack
// of the GUI and of the level, a level restored after the GUI follows the restored GUI packs again, and
// the game manager's block is its one byte.
#include <gtest/gtest.h>

#include <cstring>

#include "core/LoaderListener.h"
#include "game/GUIPack.h"
#include "game/GameMan.h"
#include "game/LevelTestKit.h"
#include "game/LightMask.h"
#include "game/LocationPack.h"
#include "scene/GameObject.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

class CProgressCount : public ILoaderListener
{
public:
    void OnLoadProgress() override { ++mCalls; }
    int mCalls = 0;
};

class ManagerState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mKit.Put("Levels/town/level.xml",
                 "<LEVEL name='town' start_location='square'>"
                 "<LOCATIONS><LOCATION name='square'/><LOCATION name='inn'/><LOCATION name='cellar'/>"
                 "</LOCATIONS><GUIS><GUI name='hud'/></GUIS></LEVEL>");
        mKit.Put("Locations/square/location.xml", LocationXml("square", "", "<SPRITE name='fountain'/>"));
        mKit.Put("Locations/inn/location.xml", LocationXml("inn", "", "<SPRITE name='table'/>"));
        mKit.Put("Locations/cellar/location.xml", LocationXml("cellar", "", ""));
        mKit.Put("GUI/hud/gui.xml",
                 "<PACK><GUI><DESKTOP name='hud'><BUTTON name='map'/></DESKTOP></GUI></PACK>");
        mKit.Put("GUI/menu/gui.xml", "<PACK><GUI><DESKTOP name='menu'/></GUI></PACK>");
        mKit.Start();
    }

    CLevelKit mKit;
};

TEST_F(ManagerState, TheLevelTellsItsLoaderListenerOncePerRestoredLocationPack)
{
    CLevelMan& level = mKit.Level();
    CProgressCount progress;
    level.SetLoaderListener(&progress);
    // Loading a level is not restoring one.
    ASSERT_TRUE(level.LoadLevel("Levels/town", ""));
    ASSERT_EQ(level.GetLocationPacks().size(), 3u);
    EXPECT_EQ(progress.mCalls, 0);

    CMemoryStream saved;
    ASSERT_TRUE(level.Serialize(saved));
    saved.Seek(0, 0);
    ASSERT_TRUE(level.Deserialize(saved));
    EXPECT_EQ(progress.mCalls, 3);

    // Cut short: once for each pack that made it, never for one that did not.
    for (uint32_t length = 0; length < saved.GetSize(); ++length)
    {
        SCOPED_TRACE(length);
        progress.mCalls = 0;
        CMemoryStream cut(1024, saved.GetData(), length);
        EXPECT_FALSE(level.Deserialize(cut));
        EXPECT_EQ(size_t(progress.mCalls), level.GetPackRegistry().GetCount());
        mKit.EndFrame();
    }

    // Without a listener nothing is told.
    level.SetLoaderListener(nullptr);
    EXPECT_EQ(level.GetLoaderListener(), nullptr);
    progress.mCalls = 0;
    saved.Seek(0, 0);
    ASSERT_TRUE(level.Deserialize(saved));
    EXPECT_EQ(progress.mCalls, 0);
    mKit.EndFrame();
}

TEST_F(ManagerState, ALevelRestoredAfterTheGUIFollowsTheRestoredGUIPacks)
{
    CLevelMan& level = mKit.Level();
    CGUIMan& gui = mKit.GUI();
    ASSERT_TRUE(gui.LoadPack("menu"));
    ASSERT_TRUE(level.LoadLevel("Levels/town", ""));
    ASSERT_EQ(level.GetGUIPacks().size(), 1u);
    const int32_t hudId = level.GetGUIPacks()[0]->GetId();

    // In the order of a saved state: the GUI's block, then the level's.
    CMemoryStream saved;
    ASSERT_TRUE(SerializeObject(gui, saved));
    ASSERT_TRUE(SerializeObject(level, saved));

    CProgressCount progress;
    gui.SetLoaderListener(&progress);
    level.SetLoaderListener(&progress);
    saved.Seek(0, 0);
    ASSERT_TRUE(DeserializeObject(gui, saved));
    EXPECT_EQ(progress.mCalls, 2);
    // The old packs are gone and the level heard it.
    EXPECT_TRUE(level.GetGUIPacks().empty());
    ASSERT_TRUE(DeserializeObject(level, saved));
    EXPECT_EQ(progress.mCalls, 2 + 3);
    EXPECT_EQ(saved.Remaining(), 0u);

    CGUIPack* hud = gui.FindPackById(hudId);
    ASSERT_TRUE(hud);
    ASSERT_EQ(level.GetGUIPacks(), std::vector<CGUIPack*>{hud});
    EXPECT_EQ(hud->GetListener(), &level);
    // The level follows the restored pack: when the GUI lets it go, the level drops it too.
    ASSERT_TRUE(gui.RemovePack(hud));
    mKit.EndFrame();
    EXPECT_TRUE(level.GetGUIPacks().empty());
    gui.SetLoaderListener(nullptr);
    level.SetLoaderListener(nullptr);
}

TEST(GameManState, TheBlockIsAMarkerByteThenTheLightMask)
{
    CGameMan game(std::vector<IInputHandler*>{});
    game.GetLightMask().SetEnabled(true);
    game.GetLightMask().SetClearColor(CRGBA(10, 20, 30, 40));
    CMemoryStream saved;
    ASSERT_TRUE(SerializeObject(game, saved));
    ASSERT_GT(saved.GetSize(), 1u);
    EXPECT_EQ(saved.GetData()[0], 1);

    // The marker is read whatever it holds; the light mask follows it.
    for (uint8_t value : {uint8_t(1), uint8_t(0), uint8_t(7)})
    {
        CMemoryStream state(1024, saved.GetData(), saved.GetSize());
        state.GetData()[0] = value;
        CGameMan other(std::vector<IInputHandler*>{});
        EXPECT_TRUE(other.Deserialize(state)) << int(value);
        EXPECT_EQ(state.Remaining(), 0u);
        EXPECT_TRUE(other.GetLightMask().IsEnabled());
        EXPECT_EQ(other.GetLightMask().GetClearColor(), CRGBA(10, 20, 30, 40));
    }
    const uint8_t marker = 1;
    CMemoryStream markerOnly(1024, &marker, 1);
    EXPECT_FALSE(game.Deserialize(markerOnly));
    CMemoryStream empty(1024, nullptr, 0);
    EXPECT_FALSE(game.Deserialize(empty));
}

} // namespace
} // namespace Engine::Test
