// Location and GUI packs read again from their folders while the game runs: the new pack takes the old
// one's place (current, shown, at its place in the stack), and a folder that no longer gives a pack
// leaves the old one as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/GUIPack.h"
#include "game/LevelTestKit.h"
#include "game/LocationPack.h"
#include "gui/GUIDesktop.h"
#include "scene/Location.h"

namespace Engine::Test
{
namespace
{

// A small level with two locations and two GUI packs is loaded, then its packs are reloaded one at
// a time. The tests rewrite a description through PutHall or PutPanel, call the reload by folder,
// and compare pack pointers, registry counts and the trace. The trace gathers what scripts and
// handlers pass to note(), and reading it empties it, so each check sees just what ran since the
// last one. A replaced pack stays queued until EndFrame, so checks made before and after that call
// see different states.
class PackReload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The yard is listed first, so the hall becomes current through start_location and not
        // through its place in the list.
        mKit.Put("Levels/first/level.xml",
                 "<LEVEL name='first' start_location='hall'>"
                 "<LOCATIONS><LOCATION name='yard'/><LOCATION name='hall'/></LOCATIONS>"
                 "<GUIS><GUI name='panel'/><GUI name='top'/></GUIS></LEVEL>");
        mKit.Put("Locations/yard/location.xml", LocationXml("yard", "", "<OBJECT name='well'/>"));
        PutHall("<SPRITE name='door'/>");
        mKit.Put("Locations/hall/Scripts/hall.lua", "note('hall script')");
        PutPanel("<CONTROL name='button'/>");
        mKit.Put("GUI/top/gui.xml", "<PACK><GUI><DESKTOP name='top'/></GUI></PACK>");
        mKit.Start();
        ASSERT_TRUE(mKit.Level().LoadLevel("Levels/first", ""));
        // Drops the notes made while the level loaded; otherwise they would stand before those of
        // the first reload.
        mKit.Trace();
    }
    // Overwrites the hall's description, which the next reload reads. Each handler notes its own
    // name, so the trace shows which of them ran and in what order.
    void PutHall(const std::string& iObjects)
    {
        mKit.Put("Locations/hall/location.xml",
                 LocationXml("hall",
                             "on_init=\"note('hall.on_init')\" on_load=\"note('hall.on_load')\""
                             " on_setcurrent=\"note('hall.on_setcurrent')\"",
                             iObjects, "<SCRIPT name='hall.lua'/>"));
    }
    void PutPanel(const std::string& iControls)
    {
        mKit.Put("GUI/panel/gui.xml", "<PACK><GUI><DESKTOP name='panel' on_init=\"note('panel.on_init')\""
                                      " on_load=\"note('panel.on_load')\">" +
                                          iControls + "</DESKTOP></GUI></PACK>");
    }
    // Gives the index in the list of shown packs. A pack that is not shown gives the size of the
    // list, which equals no valid index.
    size_t ShownAt(const CGUIPack* iPack)
    {
        const std::vector<CGUIPack*>& packs = mKit.GUI().GetPacks();
        return static_cast<size_t>(std::find(packs.begin(), packs.end(), iPack) - packs.begin());
    }

    CLevelKit mKit;
};

TEST_F(PackReload, TheCurrentLocationIsReplacedAndCurrentAgain)
{
    CLevelMan& level = mKit.Level();
    CLocationPack* old = level.FindPackByFolder("Locations/hall");
    CLocationPack* yard = level.FindPackByFolder("Locations/yard");
    ASSERT_TRUE(old);
    ASSERT_TRUE(yard);
    ASSERT_EQ(level.GetCurrentPack(), old);

    PutHall("<SPRITE name='door'/><SPRITE name='lamp'/>");
    ASSERT_TRUE(level.ReloadLocationPack("Locations/hall"));
    // The pack's script runs before on_init and on_load. on_setcurrent comes last, when the new
    // pack takes over as the current one.
    EXPECT_EQ(mKit.Trace(), "hall script hall.on_init hall.on_load hall.on_setcurrent");
    CLocationPack* now = level.FindPackByFolder("Locations/hall");
    ASSERT_TRUE(now);
    // The old pack is still queued here, so its address cannot have been reused and a different
    // pointer does mean a new pack.
    EXPECT_NE(now, old);
    EXPECT_EQ(level.GetCurrentPack(), now);
    EXPECT_EQ(level.FindPackByName("hall"), now);
    EXPECT_EQ(level.FindPackByFolder("Locations/yard"), yard);
    // The location, its layer, two sprites; the yard's three.
    EXPECT_EQ(level.GetObjectRegistry().GetCount(), 7u);
    EXPECT_EQ(level.GetLocationPacks().size(), 2u);
    // The old pack waits for the end of the frame, yet its objects no longer count in the
    // registry: 4 for the new hall and 3 for the yard make the 7 above.
    EXPECT_EQ(level.GetPendingCount(), 1u);
    mKit.EndFrame();
    EXPECT_EQ(level.GetCurrentPack(), now);
    EXPECT_EQ(level.GetPendingCount(), 0u);

    // A pack that is not current stays so.
    ASSERT_TRUE(level.ReloadLocationPack("Locations/yard"));
    EXPECT_NE(level.FindPackByFolder("Locations/yard"), yard);
    EXPECT_EQ(level.GetCurrentPack(), now);
    // The yard has no script or handlers, and the hall stays current without its on_setcurrent
    // running a second time.
    EXPECT_EQ(mKit.Trace(), "");
}

// The rows run in order on one level: a broken description, a pack without a location, then
// folders tried without writing anything.
TEST_F(PackReload, AFolderThatGivesNoPackLeavesTheOldOne)
{
    CLevelMan& level = mKit.Level();
    CLocationPack* old = level.FindPackByFolder("Locations/hall");
    struct Case
    {
        const char* folder;
        const char* description;
    } cases[] = {
        {"Locations/hall", "<PACK><LOCATION name='hall'></PACK>"},
        {"Locations/hall", "<PACK><GUI/></PACK>"},
        {"Locations/hall", nullptr},
        {"Locations/cellar", nullptr},
        {"", nullptr},
        {"Locations/../Locations/hall", nullptr},
    };
    for (const Case& c : cases)
    {
        // A null description leaves the file as the row before it wrote it, so the order of the
        // rows matters.
        if (c.description)
            mKit.Put("Locations/hall/location.xml", c.description);
        EXPECT_FALSE(level.ReloadLocationPack(c.folder)) << c.folder;
        EXPECT_EQ(level.FindPackByFolder("Locations/hall"), old);
        EXPECT_EQ(level.GetCurrentPack(), old);
        EXPECT_EQ(level.GetPendingCount(), 0u);
        // Location, layer and one object in each of two packs make 6. Objects left over from a
        // failed load would raise the count.
        EXPECT_EQ(level.GetObjectRegistry().GetCount(), 6u);
    }
    // Read once after all rows: no failed reload got as far as running a script or a handler.
    EXPECT_EQ(mKit.Trace(), "");
}

TEST_F(PackReload, AShownGUIPackKeepsItsPlaceInTheStack)
{
    CGUIMan& gui = mKit.GUI();
    CGUIPack* panel = gui.FindPackByFolder("GUI/panel");
    CGUIPack* top = gui.FindPackByFolder("GUI/top");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(top);
    ASSERT_EQ(gui.GetPacks().size(), 2u);
    ASSERT_EQ(ShownAt(panel), 0u);

    PutPanel("<CONTROL name='button'/><CONTROL name='slider'/>");
    ASSERT_TRUE(gui.ReloadPack("GUI/panel"));
    EXPECT_EQ(mKit.Trace(), "panel.on_init panel.on_load");
    CGUIPack* now = gui.FindPackByFolder("GUI/panel");
    ASSERT_TRUE(now);
    EXPECT_NE(now, panel);
    EXPECT_EQ(gui.GetPacks().size(), 2u);
    // Showing the new pack on top of the stack instead would give 1 here and 0 for the other pack.
    EXPECT_EQ(ShownAt(now), 0u);
    EXPECT_EQ(ShownAt(top), 1u);
    // The panel's desktop and two controls, the top's desktop.
    EXPECT_EQ(gui.GetObjectRegistry().GetCount(), 4u);
    EXPECT_EQ(gui.GetPendingCount(), 1u);
    // The level follows the new pack, and the old one's end does not take it out again.
    mKit.Level().ReplaceGUIPack(panel, now);
    // The swap in the level's list comes before this call, while the old pack is still queued.
    mKit.EndFrame();
    EXPECT_EQ(mKit.Level().GetGUIPacks(), (std::vector<CGUIPack*>{now, top}));

    // A pack registered but not shown is replaced without being shown.
    gui.RemovePack(now);
    mKit.EndFrame();
    auto pack = std::make_unique<CGUIPack>();
    ASSERT_TRUE(pack->LoadFromFolder("GUI/panel"));
    // Registering alone puts the pack in the registry but not in the stack. Ownership moves to the
    // manager, and the returned pointer serves for comparison.
    CGUIPack* registered = gui.RegisterPack(std::move(pack));
    ASSERT_TRUE(registered);
    ASSERT_TRUE(gui.ReloadPack("GUI/panel"));
    EXPECT_NE(gui.FindPackByFolder("GUI/panel"), registered);
    EXPECT_FALSE(gui.IsShown(gui.FindPackByFolder("GUI/panel")));
    EXPECT_TRUE(gui.IsShown(top));
    // Only the top pack is left in the stack, so the reload added nothing to it.
    EXPECT_EQ(gui.GetPacks().size(), 1u);

    // A description that does not read leaves the pack as it was.
    CGUIPack* kept = gui.FindPackByFolder("GUI/panel");
    // The CONTROL element is never closed, so the closing DESKTOP tag does not match and the XML
    // is malformed.
    PutPanel("<CONTROL name='button'>");
    EXPECT_FALSE(gui.ReloadPack("GUI/panel"));
    EXPECT_FALSE(gui.ReloadPack("GUI/missing"));
    EXPECT_EQ(gui.FindPackByFolder("GUI/panel"), kept);
}

} // namespace
} // namespace Engine::Test
