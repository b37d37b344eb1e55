// The `location` library through a real Lua state: loading, unloading and choosing location packs, the
// settings of their locations, and the level manager's click queue.
#include <gtest/gtest.h>

#include <string>

#include "game/LocationPack.h"
#include "scene/Location.h"
#include "script/FlowScriptKit.h"

namespace Engine::Test
{
namespace
{

using LocationLibTest = CFlowScriptTest;

// Exercises location packs from Lua: a script finds a pack's ID by name, then uses that ID to
// choose, change or unload the pack. The round-trip rows hold a setter, the matching getter and
// the text expected from it. In the chunks a $ name stands for a pack's ID and a % path for an
// object's ID, both filled in by With before Lua runs, so a pack must be loaded before With is
// called on its name. The tests count on 'hall' being loaded by the fixture, and load 'yard'
// themselves.
struct CRoundTrip
{
    const char* set;
    const char* get;
    const char* expected;
};

TEST_F(LocationLibTest, PacksLoadBecomeCurrentAndUnload)
{
    // -1 stands for "none" in each of these: no current pack, a pack not loaded yet, and a name
    // that is no text.
    EXPECT_EQ(Values("location.getCurrentID(), location.getIDByName('yard'), location.getIDByName(nil)"),
              "-1,-1,-1");
    Run("location.load('yard')");
    ASSERT_TRUE(LocationPack("yard"));
    // Loading adds to what is there: hall keeps its place beside yard.
    EXPECT_EQ(Values("location.getIDByName('hall'), location.getIDByName('yard')"),
              PackId("hall") + "," + PackId("yard"));

    Run(With("location.setCurrent($yard)"));
    // Becoming current runs the pack's own script, which leaves this note.
    EXPECT_EQ(mKit.Trace(), "yard is current");
    EXPECT_EQ(mKit.Level().GetCurrentPack(), LocationPack("yard"));
    EXPECT_EQ(Values("location.getCurrentID()"), PackId("yard"));
    Run("location.resetCurrent()");
    EXPECT_EQ(mKit.Level().GetCurrentPack(), nullptr);
    EXPECT_EQ(Values("location.getCurrentID()"), "-1");

    // Paths are taken inside the pack.
    EXPECT_EQ(Values(With("location.getObjectIDByPath($hall, 'layer/rock'), "
                          "location.getObjectIDByPath($yard, 'layer/rock'), "
                          "location.getObjectIDByPath($hall, 'hall/layer/rock'), "
                          "location.getObjectIDByPath(99, 'layer/rock'), "
                          "location.getObjectIDByPath($yard, nil)")),
              Id(Object("hall/layer/rock")) + ",-1,-1,-1,-1");

    // The current pack unloaded: its objects leave at once, the pack goes at the end of the frame.
    Run(With("location.setCurrent($yard)"));
    // The ID is kept as text before unloading, because the object could not be found by its path
    // afterwards.
    const std::string back = Id(Object("yard/layer/back"));
    Run(With("location.unload($yard)"));
    EXPECT_EQ(Values("location.getIDByName('yard'), location.getCurrentID(), object.isIDValid(" + back + ")"),
              "-1,-1,false");
    // By now the name lookup no longer finds the pack, but it still counts as pending until
    // EndFrame lets it go.
    EXPECT_EQ(mKit.Level().GetPendingCount(), 1u);
    mKit.EndFrame();
    EXPECT_EQ(mKit.Level().GetPendingCount(), 0u);
    EXPECT_EQ(mKit.Level().GetLocationPacks().size(), 1u);
}

TEST_F(LocationLibTest, LocationSettingsComeBackAsTheyWereSet)
{
    Run("location.load('yard')");
    EXPECT_EQ(Values(With("location.getVisible($hall), location.isLoadResources($hall), "
                          "location.isDeferredResourceLoading($hall), location.getHintBackColor($hall)")),
              "true,true,false,0,0,0,0");
    // The order of the rows carries meaning. 'no' comes after true, so reading false proves a
    // change. The row with three colour numbers expects the alpha 200 that the row before it
    // stored, and its 600 is cut to 255. Words and nil count as 0 in a colour.
    const CRoundTrip cases[] = {
        {"location.setVisible($yard, false)", "location.getVisible($yard)", "false"},
        {"location.setVisible($yard, true)", "location.getVisible($yard)", "true"},
        {"location.setVisible($yard, 'no')", "location.getVisible($yard)", "false"},
        {"location.setHintTextColor($hall, 300, -5, 128)", "location.getHintTextColor($hall)", "255,0,128"},
        {"location.setHintTextColor($hall, 'red', nil, 7)", "location.getHintTextColor($hall)", "0,0,7"},
        {"location.setHintBackColor($hall, 1, 2, 3, 200)", "location.getHintBackColor($hall)", "1,2,3,200"},
        // Without an alpha the alpha stays.
        {"location.setHintBackColor($hall, 4, 5, 600)", "location.getHintBackColor($hall)", "4,5,255,200"},
        {"location.setHintFont($yard, 'sans')", "location.getHintFont($yard)", "sans"},
        {"location.setHintFont($yard, nil)", "location.getHintFont($yard)", ""},
    };
    for (const CRoundTrip& c : cases)
    {
        Run(With(c.set));
        EXPECT_EQ(Values(With(c.get)), c.expected) << c.set;
    }
    CLocation* hall = LocationPack("hall")->GetLocation();
    // The script getter returns three numbers for the text colour, so its alpha of 255 can only be
    // seen here.
    EXPECT_EQ(hall->mHintTextColor.GetValue(), CRGBA(0, 0, 7, 255));
    EXPECT_EQ(hall->mHintBackColor.GetValue(), CRGBA(4, 5, 255, 200));
    EXPECT_FALSE(LocationPack("yard")->GetLocation()->IsVisible());
    // No result is checked; the call only has to finish without an error.
    Run(With("location.preloadResources($hall, false)"));
}

TEST_F(LocationLibTest, ClearingTheClickQueueStopsTheClickBehind)
{
    Run("location.load('yard')");
    Run(With("location.setCurrent($yard)"));
    // Throws away the note from yard becoming current, which would otherwise appear in the first
    // row's trace.
    mKit.Trace();
    // The first row is the baseline: one click runs the front object's handler and then that of
    // the object behind. Since the front one runs first, it can still change the queue before the
    // other's turn. Taking the front object out at that point no longer matters, as its handler is
    // already running.
    const struct
    {
        const char* frontClick;
        const char* trace;
    } cases[] = {
        {"note('front')", "front back"},
        {"location.clearClickQueue() note('front')", "front"},
        {"location.deleteFromClickQueue(%yard/layer/back) note('front')", "front"},
        // Only the named object leaves the queue.
        {"location.deleteFromClickQueue(%yard/layer/front) note('front')", "front back"},
    };
    for (const auto& c : cases)
    {
        // The handler text sits in double quotes, so the handlers themselves use single ones. With
        // also replaces % paths inside that text, so the stored handler contains a plain object
        // ID.
        Run(With("object.setOnClick(%yard/layer/front, \"" + std::string(c.frontClick) + "\")"));
        // The hover is refreshed before the click, and the check stops the test if another object
        // is on top, since the trace would then say nothing about the queue.
        mKit.Level().RefreshHover(false);
        ASSERT_EQ(mKit.Level().GetHovered(), Object("yard/layer/front"));
        EXPECT_TRUE(mKit.Level().OnClick(2));
        EXPECT_EQ(mKit.Trace(), c.trace) << c.frontClick;
    }
}

TEST_F(LocationLibTest, MissingPacksAndObjectsRaiseTheLibrarysReason)
{
    // Packs are addressed by ID here: setCurrent('hall') fails although hall is loaded. Loading
    // goes by name instead, and its message repeats the name as given.
    const struct
    {
        std::string code;
        std::string error;
    } cases[] = {
        {"location.setCurrent(99)", "location.CLocationLib::setCurrent failed: Location pack not found"},
        {"location.setCurrent('hall')", "location.CLocationLib::setCurrent failed: Location pack not found"},
        {"location.unload(99)", "location.CLocationLib::unload failed: Location pack not found"},
        {"location.getVisible(nil)", "location.CLocationLib::getVisible failed: Location pack not found"},
        {"location.setVisible(99, true)",
         "location.CLocationLib::setVisible failed: Location pack not found"},
        {"location.getHintTextColor(99)",
         "location.CLocationLib::getHintTextColor failed: Location pack not found"},
        {"location.setHintBackColor(99, 1, 2, 3)",
         "location.CLocationLib::setHintBackColor failed: Location pack not found"},
        {"location.getHintFont(99)", "location.CLocationLib::getHintFont failed: Location pack not found"},
        {"location.isLoadResources(99)",
         "location.CLocationLib::isLoadResources failed: Location pack not found"},
        {"location.isDeferredResourceLoading(99)",
         "location.CLocationLib::isDeferredResourceLoading failed: Location pack not found"},
        {"location.preloadResources(99, true)",
         "location.CLocationLib::preloadResources failed: Location pack not found"},
        {"location.load('nope')", "location.CLocationLib::load failed: Error loading Location pack 'nope'"},
        {"location.load('../Locations/yard')",
         "location.CLocationLib::load failed: Error loading Location pack '../Locations/yard'"},
        {"location.deleteFromClickQueue(999)",
         "location.CLocationLib::deleteFromClickQueue failed: object not found"},
    };
    const std::string refusal =
        "Refused location pack name \"../Locations/yard\": a single name is expected, not a path";
    // A path as a name is refused twice over: the level manager panics, and the script gets the
    // ordinary loading error. The panic must be listed before the loop runs.
    mExpectedPanics.push_back(refusal);
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(With(c.code)), "test:1: " + c.error) << c.code;
    EXPECT_TRUE(mKit.Panics().Has(refusal));
}

TEST_F(LocationLibTest, ArgumentCountsAreChecked)
{
    // setHintBackColor appears twice because its alpha is optional: with the pack it takes 4 or 5
    // arguments, so it is tried with 3 and with 6.
    const std::string cases[] = {
        "location.getIDByName()",
        "location.getCurrentID(1)",
        "location.getObjectIDByPath($hall)",
        "location.load()",
        "location.unload()",
        "location.setCurrent()",
        "location.resetCurrent($hall)",
        "location.getVisible($hall, 1)",
        "location.setVisible($hall)",
        "location.getHintTextColor()",
        "location.setHintTextColor($hall, 1, 2)",
        "location.getHintBackColor($hall, 1)",
        "location.setHintBackColor($hall, 1, 2)",
        "location.setHintBackColor($hall, 1, 2, 3, 4, 5)",
        "location.getHintFont()",
        "location.setHintFont($hall)",
        "location.clearClickQueue(1)",
        "location.deleteFromClickQueue()",
        "location.isLoadResources()",
        "location.isDeferredResourceLoading($hall, 1)",
        "location.preloadResources($hall)",
    };
    for (const std::string& code : cases)
        EXPECT_EQ(ErrorOf(With(code)), "test:1: Invalid number of arguments") << code;
    // The 21 rows above cover all 20 functions, setHintBackColor being the one that has two.
    EXPECT_EQ(Values("(function() local n = 0 for _ in pairs(location) do n = n + 1 end return n end)()"),
              "20");
}

} // namespace
} // namespace Engine::Test
