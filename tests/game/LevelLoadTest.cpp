#include <gtest/gtest.h>

#include "game/GUIPack.h"
#include "game/LevelTestKit.h"
#include "game/LocationPack.h"
#include "scene/Location.h"

namespace Engine::Test
{
namespace
{

// A level of two locations (the second is where it starts), a GUI pack, level scripts and every hook
// noting itself.
class LevelLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The LOCATIONS list mixes two loadable entries with a wrong tag, a name without a file
        // and an empty name, none of which may stop the load.
        mKit.Put("Levels/first/level.xml",
                 "<LEVEL name='first' start_location='hall' on_init=\"note('level.on_init')\""
                 " on_load=\"note('level.on_load')\" on_update=\"note('level.on_update')\">"
                 "<LOCATIONS><LOCATION name='yard'/><LOC name='ignored'/><LOCATION name='hall'/>"
                 "<LOCATION name='missing'/><LOCATION name=''/></LOCATIONS>"
                 "<GUIS><GUI name='panel'/></GUIS>"
                 "<SCRIPTS><SCRIPT name='one.lua'/><SCRIPT name='two.lua'/></SCRIPTS></LEVEL>");
        mKit.Put("Levels/first/Scripts/one.lua", "note('level script one')");
        mKit.Put("Levels/first/Scripts/two.lua", "note('level script two')");
        mKit.Put("Locations/yard/location.xml",
                 LocationXml("yard", "on_init=\"note('yard.on_init')\" on_load=\"note('yard.on_load')\"",
                             "<OBJECT name='well' on_update=\"note('well.update')\"/>",
                             "<SCRIPT name='yard.lua'/>"));
        mKit.Put("Locations/yard/Scripts/yard.lua", "note('yard script')");
        // Only this location has on_setcurrent, and its object is the only one besides the yard's
        // with an update text, so the trace tells which location is current.
        mKit.Put("Locations/hall/location.xml",
                 LocationXml("hall",
                             "on_init=\"note('hall.on_init')\" on_load=\"note('hall.on_load')\""
                             " on_setcurrent=\"note('hall.on_setcurrent')\"",
                             "<SPRITE name='door' on_update=\"note('door.update')\"/>"));
        mKit.Put("GUI/panel/gui.xml",
                 "<PACK><GUI><DESKTOP name='panel' on_init=\"note('panel.on_init')\""
                 " on_load=\"note('panel.on_load')\"><CONTROL name='button'/></DESKTOP></GUI>"
                 "<SCRIPTS><SCRIPT name='panel.lua'/></SCRIPTS></PACK>");
        mKit.Put("GUI/panel/Scripts/panel.lua", "note('panel script')");
        mKit.Start();
    }

    CLevelKit mKit;
};

TEST_F(LevelLoad, RunsTheHooksInOrderAndRegistersEverything)
{
    ASSERT_TRUE(mKit.Level().LoadLevel("Levels/first", ""));
    // Scripts run before the on_init of their own level or pack. Every on_init comes before the
    // first on_load, so an on_load text runs when all the packs have been initialised. Packs keep
    // the file's order, yard before hall, although hall is the start; on_setcurrent comes last.
    EXPECT_EQ(mKit.Trace(), "level script one level script two level.on_init yard script yard.on_init"
                            " hall.on_init panel script panel.on_init level.on_load yard.on_load hall.on_load"
                            " panel.on_load hall.on_setcurrent");
    CLevelMan& level = mKit.Level();
    EXPECT_EQ(level.GetName(), "first");
    ASSERT_EQ(level.GetLocationPacks().size(), 2u);
    ASSERT_TRUE(level.GetCurrentPack());
    EXPECT_EQ(level.GetCurrentPack()->GetLocation()->GetName(), "hall");
    // Locations, layers and objects are all reachable by ID; the missing and unnamed entries are only
    // counted for progress.
    EXPECT_EQ(level.GetPackRegistry().GetCount(), 2u);
    // Three for each location: the location, its layer and one object. The GUI's desktop and
    // button are not among them, as they are in the GUI manager's own registry.
    EXPECT_EQ(level.GetObjectRegistry().GetCount(), 6u);
    EXPECT_TRUE(level.GetObjectRegistry().FindByName("hall/layer/door"));
    // All five children of LOCATIONS count, even the LOC tag and the two that cannot load. With
    // one GUI, two scripts and one more step the total is 9.
    EXPECT_EQ(level.GetProgressTotal(), 1 + 5 + 1 + 2);
    EXPECT_EQ(level.GetProgressCurrent(), level.GetProgressTotal());
    ASSERT_EQ(level.GetGUIPacks().size(), 1u);
    EXPECT_TRUE(mKit.GUI().IsShown(level.GetGUIPacks()[0]));
    EXPECT_TRUE(mKit.GUI().GetObjectRegistry().FindByName("panel/button"));

    // A frame updates the current location's objects after the level's own text.
    level.RefreshHover(false);
    level.Update();
    // The yard's well has an update text too, but it stays silent because the yard is not the
    // current location.
    EXPECT_EQ(mKit.Trace(), "level.on_update door.update");
}

// The update walk passes over objects with nothing to do, but reads each object's text when it comes to
// it: a text given during the frame to an object later in the walk runs in the same frame, and one taken
// away runs no more. A kind with an Update of its own is asked with nothing in its text.
TEST(LevelUpdateWalk, TextsGivenDuringTheFrameRunAndKindsWithTheirOwnUpdateAreAlwaysAsked)
{
    CLevelKit kit;
    kit.Put("Locations/field/location.xml",
            LocationXml("field", "",
                        "<OBJECT name='first' on_update=\"note('first')"
                        " object.setOnUpdate(object.getIDByPath('field/layer/second'), [[note('second')]])"
                        " object.setOnUpdate(object.getIDByPath('field/layer/third'), '')\"/>"
                        "<OBJECT name='second'/><OBJECT name='third' on_update=\"note('third')\"/>"));
    kit.Start();
    ASSERT_TRUE(kit.Level().LoadLocationPack("field"));
    ASSERT_TRUE(kit.Level().SetCurrentPack(kit.Level().FindPackByName("field")));
    struct CCounting : CGameObject
    {
        using CGameObject::CGameObject;
        void Update() override { ++updates; }
        int updates = 0;
    };
    CGameObject* layer = kit.Level().GetCurrentPack()->GetRoot()->GetChildren().FindByName("layer");
    ASSERT_TRUE(layer);
    auto* counting = new CCounting("counting");
    ASSERT_TRUE(layer->GetChildren().Add(counting));
    kit.Trace();
    kit.Level().RefreshHover(false);
    kit.Level().Update();
    EXPECT_EQ(kit.Trace(), "first second");
    kit.Level().RefreshHover(false);
    kit.Level().Update();
    EXPECT_EQ(kit.Trace(), "first second");
    EXPECT_EQ(counting->updates, 2);
}

TEST_F(LevelLoad, StartLocationArgumentAndFailures)
{
    // The argument goes before the file's start_location, which is hall.
    ASSERT_TRUE(mKit.Level().LoadLevel("Levels/first", "yard"));
    EXPECT_EQ(mKit.Level().GetCurrentPack()->GetLocation()->GetName(), "yard");
    mKit.Trace();

    // A level that cannot be read changes nothing.
    EXPECT_FALSE(mKit.Level().LoadLevel("Levels/none", ""));
    // This path leads back to a level that exists, but what follows "Levels/" is
    // "../Levels/first", which is refused as a name.
    EXPECT_FALSE(mKit.Level().LoadLevel("Levels/../Levels/first", ""));
    EXPECT_TRUE(
        mKit.Panics().Has("Refused level name \"../Levels/first\": a single name is expected, not a path"));
    EXPECT_EQ(mKit.Level().GetName(), "first");
    EXPECT_EQ(mKit.Level().GetPackRegistry().GetCount(), 2u);

    // An unknown start location leaves no current pack, without a message.
    const size_t panics = mKit.Panics().Messages().size();
    ASSERT_TRUE(mKit.Level().LoadLevel("Levels/first", "cellar"));
    // The file's own start location is not used as a fallback for an unknown argument.
    EXPECT_EQ(mKit.Level().GetCurrentPack(), nullptr);
    EXPECT_EQ(mKit.Panics().Messages().size(), panics);
    // The GUI pack of the level is taken again, not loaded twice.
    EXPECT_EQ(mKit.GUI().GetPackRegistry().GetCount(), 1u);

    CLocationPack stray;
    EXPECT_FALSE(mKit.Level().SetCurrentPack(&stray));
    EXPECT_TRUE(mKit.Panics().Has("LocationPack not found"));
}

TEST_F(LevelLoad, LocationPackReplacesItsNamesakeAndOwnsIt)
{
    // Loaded without a level, the pack runs on_init and on_load but does not become current, so
    // on_setcurrent is missing from the trace.
    ASSERT_TRUE(mKit.Level().LoadLocationPack("hall"));
    EXPECT_EQ(mKit.Trace(), "hall.on_init hall.on_load");
    CLocationPack* first = mKit.Level().FindPackByName("hall");
    ASSERT_TRUE(first);
    ASSERT_TRUE(mKit.Level().SetCurrentPack(first));
    mKit.Trace();

    ASSERT_TRUE(mKit.Level().LoadLocationPack("hall"));
    CLocationPack* second = mKit.Level().FindPackByName("hall");
    ASSERT_TRUE(second);
    // The old pack is still waiting to be freed, so its address cannot have been reused and
    // comparing the pointers is meaningful.
    EXPECT_NE(second, first);
    EXPECT_EQ(mKit.Level().GetLocationPacks().size(), 1u);
    EXPECT_EQ(mKit.Level().GetPackRegistry().GetCount(), 1u);
    // The new hall, its layer and its door. The old three have left the registry already, although
    // their pack is still alive.
    EXPECT_EQ(mKit.Level().GetObjectRegistry().GetCount(), 3u);
    // The old pack stays alive (and current) to the end of the frame, then it is gone.
    EXPECT_EQ(mKit.Level().GetPendingCount(), 1u);
    EXPECT_EQ(mKit.Level().GetCurrentPack(), first);
    mKit.EndFrame();
    EXPECT_EQ(mKit.Level().GetPendingCount(), 0u);
    // The current pack becomes null instead of moving on to the namesake. From here on, first
    // points to a freed pack and must not be used.
    EXPECT_EQ(mKit.Level().GetCurrentPack(), nullptr);

    EXPECT_FALSE(mKit.Level().LoadLocationPack(""));
    EXPECT_FALSE(mKit.Level().LoadLocationPack("missing"));
    EXPECT_EQ(mKit.Level().GetLocationPacks().size(), 1u);
}

TEST(LevelPacks, LocationsHoldOnlyLayersAndGUIPacksNeedADesktop)
{
    CLevelKit kit;
    kit.Put("Locations/bad/location.xml", "<PACK><LOCATION name='bad'><OBJECT name='o'/></LOCATION></PACK>");
    kit.Put("Locations/good/location.xml", LocationXml("good", "", "<OBJECT name='o'/>"));
    // The folder is twin but the location inside is named good, so the clash comes from the name
    // in the XML.
    kit.Put("Locations/twin/location.xml", LocationXml("good", "", ""));
    // A desktop is present, but a control stands beside it at the top level, and that is enough to
    // refuse the pack.
    kit.Put("GUI/nodesk/gui.xml", "<PACK><GUI><CONTROL name='c'/><DESKTOP name='d'/></GUI></PACK>");
    kit.Put("GUI/desk/gui.xml", "<PACK><GUI><DESKTOP name='d'/></GUI></PACK>");
    kit.Put("Levels/twins/level.xml",
            "<LEVEL start_location='good'><LOCATIONS><LOCATION name='good'/><LOCATION name='twin'/>"
            "</LOCATIONS></LEVEL>");
    kit.Start();

    EXPECT_FALSE(CLocationPack().LoadFromFolder("Locations/bad"));
    EXPECT_TRUE(CLocationPack().LoadFromFolder("Locations/good"));
    EXPECT_FALSE(CGUIPack().LoadFromFolder("GUI/nodesk"));
    EXPECT_TRUE(CGUIPack().LoadFromFolder("GUI/desk"));
    EXPECT_FALSE(kit.GUI().LoadPack("nodesk"));
    EXPECT_TRUE(kit.GUI().LoadPack("desk"));

    // Two locations of the same name: the second is refused by the registry and left out of the level.
    ASSERT_TRUE(kit.Level().LoadLevel("Levels/twins", ""));
    EXPECT_TRUE(kit.Panics().Has("String already exists"));
    EXPECT_EQ(kit.Level().GetLocationPacks().size(), 1u);
    EXPECT_EQ(kit.Level().GetPackRegistry().GetCount(), 1u);
}

} // namespace
} // namespace Engine::Test
