// The GUI side of the script libraries: `gui` on objects of GUI packs (object operations in the GUI
// registry, deleting, hover, the click queue, the focus), `guiPack` on the packs, `control`,
// `controlLocation` and `checkBox`.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/GUIPack.h"
#include "gui/GUICheckBox.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIInput.h"
#include "script/SceneScriptKit.h"

using namespace Engine;

namespace
{

// Runs small Lua snippets against the GUI objects and packs of the scene kit, then checks both
// what the scripts read back and what the C++ objects hold. Snippets name their targets by
// markers, which With turns into numeric IDs before the text reaches Lua, so a pack or object has
// to exist when With is called, not merely when the script runs. Many tests walk a table of cases
// over one kit without resetting it, so a case can depend on the state its predecessors left, and
// the order of the rows matters there.
class GUILibTest : public Engine::Test::CSceneScriptTest
{
protected:
    // Replaces every "@name" in the text by the ID of that GUI object ("@ok" is "menu/ok"), "%name" by
    // that of a location object, and "$name" by the ID of that GUI pack.
    std::string With(std::string iCode)
    {
        // Each pass resumes behind the ID just inserted, so replaced text is not scanned again and
        // the loop ends when no marker is left.
        for (size_t at = iCode.find_first_of("@%$"); at != std::string::npos;
             at = iCode.find_first_of("@%$", at))
        {
            // A name runs over lowercase letters and slashes only, so a digit, capital or
            // underscore would cut it short. In "gui.getName(@tick)" the marker is at 12 and the
            // end at 17, which gives the 4 letters "tick". When the name closes the text, end is
            // npos, and both substr and replace clip the oversized length to the end of the
            // string.
            size_t end = iCode.find_first_not_of("abcdefghijklmnopqrstuvwxyz/", at + 1);
            const std::string name = iCode.substr(at + 1, end - at - 1);
            std::string id;
            // The '@' form puts "menu/" in front, so it reaches neither the objects of another
            // pack nor the root of the menu itself; tests that need those ask GUI() or the script
            // for the ID.
            if (iCode[at] == '@')
                id = Id(GUI("menu/" + name));
            else if (iCode[at] == '%')
                id = Id(Location(name));
            else
                id = Pack(name) ? std::to_string(Pack(name)->GetId()) : "'missing pack'";
            iCode.replace(at, end - at, id);
            at += id.size();
        }
        return iCode;
    }

    // Null when no pack of that name is loaded; With then inserts a quoted text that is no ID,
    // while tests that dereference the result must load the pack first.
    CGUIPack* Pack(const std::string& iName) { return mKit.GUI().FindPackByName(iName); }

    // The packs bottom first, by their desktops' names.
    std::string Stack()
    {
        // The space goes in front of every name but the first, so two packs give "menu hud" with
        // no blank at either end.
        std::string names;
        for (CGUIPack* pack : mKit.GUI().GetPacks())
            names += (names.empty() ? "" : " ") + pack->GetRoot()->GetName();
        return names;
    }

    // Compares pointers, so it asks for this very object; the answer is as old as the last
    // UpdateTargets call.
    bool IsTarget(CGameObject* iObject)
    {
        const auto& targets = mKit.GUI().GetTargets();
        return std::find(targets.begin(), targets.end(), iObject) != targets.end();
    }
};

// One row: a statement to run, an expression to evaluate afterwards, and the text Values gives for
// it, with several results joined by commas. Markers are replaced in the first two but not in the
// expected text.
struct CRoundTrip
{
    const char* set;
    const char* get;
    const char* expected;
};

TEST_F(GUILibTest, ControlAndCheckBoxValuesComeBackAsTheyWereSet)
{
    // Lua would take 'no' and 1 as true, but only a real boolean true switches a value on here.
    // The number 1 is passed while the box is checked, so the false that comes back is a change
    // and not a leftover. The last row checks the box again because the assertions after the loop
    // rely on it.
    const CRoundTrip cases[] = {
        {"control.setEnabled(@panel, false)", "control.getEnabled(@panel)", "false"},
        {"control.setEnabled(@panel, true)", "control.getEnabled(@panel)", "true"},
        {"control.setEnabled(@ok, 'no')", "control.getEnabled(@ok)", "false"},
        {"controlLocation.setEnabled(%lever, false)", "controlLocation.getEnabled(%lever)", "false"},
        {"controlLocation.setEnabled(%door, false) controlLocation.setEnabled(%door, true)",
         "controlLocation.getEnabled(%door)", "true"},
        {"checkBox.setChecked(@tick, true)", "checkBox.getChecked(@tick)", "true"},
        {"checkBox.setChecked(@tick, 1)", "checkBox.getChecked(@tick)", "false"},
        {"checkBox.setChecked(@tick, true)", "checkBox.getChecked(@tick)", "true"},
    };
    for (const CRoundTrip& c : cases)
    {
        Run(With(c.set));
        EXPECT_EQ(Values(With(c.get)), c.expected) << c.set;
    }
    // The rows above leave the panel enabled, "ok" and the lever disabled. Reading the controls
    // directly shows that the scripts changed the objects themselves; the reference casts throw if
    // an object is of another kind.
    EXPECT_TRUE(dynamic_cast<CGUIControl&>(*GUI("menu/panel")).IsEnabled());
    EXPECT_FALSE(dynamic_cast<CGUIControl&>(*GUI("menu/ok")).IsEnabled());
    EXPECT_FALSE(dynamic_cast<CGUIControl&>(*Location("lever")).IsEnabled());
    // Checked through the property's setter: the box shows the pressed look.
    auto& tick = dynamic_cast<CGUICheckBox&>(*GUI("menu/tick"));
    EXPECT_TRUE(tick.IsChecked());
    EXPECT_TRUE(tick.IsPressed());
}

TEST_F(GUILibTest, EveryLibraryOffersItsFunctions)
{
    // The counts are exact, so adding or removing a library function means changing its number
    // here.
    const struct
    {
        const char* library;
        int count;
    } libraries[] = {{"sprite", 13}, {"text", 16},           {"textControl", 16}, {"checkBox", 2},
                     {"control", 2}, {"controlLocation", 2}, {"guiPack", 19}};
    // Library tables are keyed by name, which Lua's # operator does not count, hence the loop over
    // pairs inside a function that is called on the spot.
    for (const auto& library : libraries)
        EXPECT_EQ(Values(std::string("(function() local n = 0 for _ in pairs(") + library.library +
                         ") do n = n + 1 end return n end)()"),
                  std::to_string(library.count))
            << library.library;
    // gui has every object and sprite function, and its own.
    Run("for name in pairs(object) do assert(gui[name], name) end "
        "for name in pairs(sprite) do assert(gui[name], name) end "
        "for _, name in ipairs({'clearClickQueue', 'deleteFromClickQueue', 'setFocus', 'resetFocus'}) do "
        "assert(gui[name], name) end");
}

TEST_F(GUILibTest, ObjectFunctionsWorkInTheGUIRegistry)
{
    EXPECT_EQ(Values("gui.getIDByPath('menu/panel/inner')"), Id(GUI("menu/panel/inner")));
    // The rock exists, but as a location object, so a search through gui misses it and gives -1
    // instead of raising an error.
    EXPECT_EQ(Values("gui.getIDByPath('hall/layer/rock'), gui.isIDValid(-1)"), "-1,false");
    EXPECT_EQ(Values(With("gui.getName(@panel/inner), gui.getParentID(@panel/inner), gui.getType(@tick)")),
              "inner," + Id(GUI("menu/panel")) + ",15");
    Run(With("gui.setPosition(@pic, 12, 34) gui.setVisible(@pic, false)"));
    EXPECT_EQ(Values(With("gui.getVisible(@pic), gui.getPosition(@pic)")), "false,12,34");
    EXPECT_EQ(GUI("menu/pic")->GetPosition(), CVector2(12.0f, 34.0f));
    EXPECT_EQ(Values(With("#gui.getChilds(@panel)")), "1");
}

TEST_F(GUILibTest, DeleteTakesTheObjectOutAtOnceAndFreesItAtTheEndOfTheFrame)
{
    CGameObject* panel = GUI("menu/panel");
    // Both markers are replaced before the script starts, so the second one still carries the ID
    // of the object that the first statement deletes. The result goes into a Lua global, which the
    // next call reads.
    Run(With("gui.delete(@panel/inner) valid = gui.isIDValid(@panel/inner)"));
    EXPECT_EQ(Values("valid"), "false");
    EXPECT_FALSE(GUI("menu/panel/inner"));
    mKit.EndFrame();
    EXPECT_EQ(panel->GetChildren().GetOrder().size(), 0u);
}

TEST_F(GUILibTest, ClearingTheClickQueueStopsTheClickBehind)
{
    // The "ok" object lies over "back", and an undisturbed click reaches both, front first. The
    // handlers touch the queue before they write their note, so "front" in the trace also shows
    // that the running handler carries on after its queue was cleared.
    const struct
    {
        const char* frontClick;
        const char* trace;
    } cases[] = {
        {"note('front')", "front back"},
        {"gui.clearClickQueue() note('front')", "front"},
        {"gui.deleteFromClickQueue(@back) note('front')", "front"},
        // Only the named object leaves the queue.
        {"gui.deleteFromClickQueue(@pic) note('front')", "front back"},
    };
    for (const auto& c : cases)
    {
        // The handler's code sits in double quotes inside the Lua text, so the snippets in the
        // table may use single quotes only. Their markers are resolved here as well, before the
        // handler is stored.
        Run(With("gui.setOnClick(@ok, \"" + std::string(c.frontClick) + "\")"));
        // Targets and hover have to be brought up to date before the click; the assertion that
        // follows makes sure "ok" is the one in front, without which the expected order would mean
        // nothing.
        mKit.GUI().UpdateTargets();
        ASSERT_EQ(mKit.GUI().GetHovered(), GUI("menu/ok"));
        EXPECT_TRUE(mKit.GUI().OnClick(2));
        EXPECT_EQ(mKit.Trace(), c.trace) << c.frontClick;
    }
}

TEST_F(GUILibTest, HoverAndFocus)
{
    mKit.GUI().UpdateTargets();
    // Only the object in front counts as under the cursor: "back" answers false although a click
    // at the same spot can reach it, as the click queue test shows.
    EXPECT_EQ(Values(With("gui.isUnderCursor(@ok), gui.isUnderCursor(@back)")), "true,false");

    auto& entry = dynamic_cast<CGUIInput&>(*GUI("menu/entry"));
    Run(With("gui.setFocus(@entry)"));
    EXPECT_EQ(mKit.GUI().GetFocus(), &entry);
    EXPECT_TRUE(entry.IsFocused());
    // Anything but an input is refused and the focus stays.
    EXPECT_EQ(ErrorOf(With("gui.setFocus(@ok)")), "test:1: gui.CGUILib::setFocus failed: object not found");
    EXPECT_EQ(mKit.GUI().GetFocus(), &entry);
    Run("gui.resetFocus()");
    EXPECT_EQ(mKit.GUI().GetFocus(), nullptr);
    EXPECT_FALSE(entry.IsFocused());
}

TEST_F(GUILibTest, PacksLoadStackAndUnload)
{
    // This has to be a call of its own: $hud in the later snippets is resolved in C++ before their
    // Lua runs, so the pack must already be there.
    Run("guiPack.load('hud')");
    ASSERT_TRUE(Pack("hud"));
    EXPECT_EQ(Values("guiPack.getIDByName('menu'), guiPack.getIDByName('hud'), guiPack.getIDByName('nope')"),
              std::to_string(Pack("menu")->GetId()) + "," + std::to_string(Pack("hud")->GetId()) + ",-1");
    EXPECT_EQ(Stack(), "menu hud");
    Run(With("guiPack.sendToBack($hud)"));
    EXPECT_EQ(Stack(), "hud menu");
    Run(With("guiPack.bringToFront($hud)"));
    EXPECT_EQ(Stack(), "menu hud");

    // Paths are taken inside the pack.
    EXPECT_EQ(Values(With("guiPack.getObjectIDByPath($menu, 'panel/inner'), "
                          "guiPack.getObjectIDByPath($hud, 'panel/inner'), "
                          "guiPack.getObjectIDByPath($menu, 'gauge'), "
                          "guiPack.getObjectIDByPath($menu, 'menu/panel'), "
                          "guiPack.getObjectIDByPath(99, 'panel')")),
              Id(GUI("menu/panel/inner")) + "," + Id(GUI("hud/panel/inner")) + ",-1,-1,-1");

    // The ID is taken while the pack is loaded, since afterwards the path no longer leads to the
    // gauge and there would be nothing to ask isIDValid about.
    const std::string gauge = Id(GUI("hud/gauge"));
    Run(With("guiPack.unload($hud)"));
    EXPECT_EQ(Values("guiPack.getIDByName('hud'), gui.isIDValid(" + gauge + ")"), "-1,false");
    EXPECT_EQ(Stack(), "menu");
    // Unloading takes the pack out of the stack and its objects out of the registry at once, but
    // the pack itself waits as pending until the frame ends.
    EXPECT_EQ(mKit.GUI().GetPendingCount(), 1u);
    mKit.EndFrame();
    EXPECT_EQ(mKit.GUI().GetPendingCount(), 0u);
}

TEST_F(GUILibTest, PackSettingsComeBackAsTheyWereSet)
{
    Run("guiPack.load('hud')");
    // As the descriptions give them.
    EXPECT_EQ(Values(With("guiPack.isLoadResources($menu), guiPack.isDeferredResourceLoading($menu), "
                          "guiPack.getMouseTransparent($menu), guiPack.getHintBackColor($menu)")),
              "false,false,false,9,9,9,0");
    EXPECT_EQ(Values(With("guiPack.isLoadResources($hud), guiPack.isDeferredResourceLoading($hud), "
                          "guiPack.getMouseTransparent($hud), guiPack.getHintTextColor($hud)")),
              "true,true,true,0,0,0");
    // The rows build on each other. Colour parts are clamped to 0..255, so 300, -5, 128 become
    // 255, 0, 128. The back colour first gets alpha 200, the next row gives no alpha and must
    // still read 200, and the last one clamps -1 to 0. Transparency is set to true before 'yes' is
    // tried, so that the false that follows shows a string counting as false.
    const CRoundTrip cases[] = {
        {"guiPack.setVisible($menu, false)", "guiPack.getVisible($menu)", "false"},
        {"guiPack.setVisible($menu, true)", "guiPack.getVisible($menu)", "true"},
        {"guiPack.setMouseTransparent($menu, true)", "guiPack.getMouseTransparent($menu)", "true"},
        {"guiPack.setMouseTransparent($menu, 'yes')", "guiPack.getMouseTransparent($menu)", "false"},
        {"guiPack.setHintTextColor($hud, 300, -5, 128)", "guiPack.getHintTextColor($hud)", "255,0,128"},
        {"guiPack.setHintBackColor($menu, 1, 2, 3, 200)", "guiPack.getHintBackColor($menu)", "1,2,3,200"},
        // Without an alpha the alpha stays.
        {"guiPack.setHintBackColor($menu, 4, 5, 600)", "guiPack.getHintBackColor($menu)", "4,5,255,200"},
        {"guiPack.setHintBackColor($menu, 4, 5, 6, -1)", "guiPack.getHintBackColor($menu)", "4,5,6,0"},
        {"guiPack.setHintFont($hud, 'sans')", "guiPack.getHintFont($hud)", "sans"},
    };
    for (const CRoundTrip& c : cases)
    {
        Run(With(c.set));
        EXPECT_EQ(Values(With(c.get)), c.expected) << c.set;
    }
    auto* hud = Pack("hud")->GetDesktop();
    // The script sets and reads three parts of the text colour; the alpha, which it cannot see, is
    // checked here to be opaque.
    EXPECT_EQ(hud->mHintTextColor.GetValue(), CRGBA(255, 0, 128, 255));
    ASSERT_TRUE(hud->GetHintFont());
    EXPECT_EQ(hud->GetHintFont()->GetId(), "sans");
    // Nothing is read back after this call; it only exercises the function with valid arguments.
    Run(With("guiPack.preloadResources($menu, false)"));
}

TEST_F(GUILibTest, VisibilityAndMouseTransparencyDecideTheTargets)
{
    Run("guiPack.load('hud')");
    CGameObject* ok = GUI("menu/ok");
    CGameObject* gauge = GUI("hud/gauge");
    // Each row adds to the state left by those before it. The hud is made opaque in the second row
    // and stays so: hidden in the third, it no longer blocks the menu, and in the fourth it is
    // visible again but lies behind the menu, which is opaque itself and now covers the gauge.
    // Hiding the menu in the last row uncovers it.
    const struct
    {
        const char* code;
        bool okTarget;
        bool gaugeTarget;
    } cases[] = {
        // The hud on top lets the mouse through to the menu.
        {"", true, true},
        {"guiPack.setMouseTransparent($hud, false)", false, true},
        {"guiPack.setVisible($hud, false)", true, false},
        {"guiPack.setVisible($hud, true) guiPack.sendToBack($hud)", true, false},
        {"guiPack.setVisible($menu, false)", false, true},
    };
    for (const auto& c : cases)
    {
        Run(With(c.code));
        // The scripts change only pack settings; the target list has to be rebuilt before it
        // reflects them.
        mKit.GUI().UpdateTargets();
        EXPECT_EQ(IsTarget(ok), c.okTarget) << c.code;
        EXPECT_EQ(IsTarget(gauge), c.gaugeTarget) << c.code;
    }
}

TEST_F(GUILibTest, MissingAndWrongKindTargetsRaiseTheLibrarysReason)
{
    // An existing object of the wrong kind gives the same reason as a missing one: the rock is no
    // control, "ok" no check box. The functions that gui shares with object report the class
    // CObjectLibImpl instead of CGUILib. The root of the menu is looked up by the script, because
    // the '@' marker can only name objects below it.
    const struct
    {
        std::string code;
        std::string error;
    } cases[] = {
        {"control.getEnabled(999)", "control.CControlLib::getEnabled failed: control not found"},
        {"control.setEnabled(999, true)", "control.CControlLib::setEnabled failed: control not found"},
        {"controlLocation.getEnabled(%rock)",
         "controlLocation.CControlLocationLib::getEnabled failed: control not found"},
        {"controlLocation.setEnabled(%plain, true)",
         "controlLocation.CControlLocationLib::setEnabled failed: control not found"},
        {"checkBox.getChecked(@ok)", "checkBox.CCheckBoxLib::getChecked failed: Checkbox not found"},
        {"checkBox.setChecked(999, true)", "checkBox.CCheckBoxLib::setChecked failed: Checkbox not found"},
        {"guiPack.getVisible(99)", "guiPack.CGUIPackLib::getVisible failed: GUI pack not found"},
        {"guiPack.unload(99)", "guiPack.CGUIPackLib::unload failed: GUI pack not found"},
        {"guiPack.bringToFront('menu')", "guiPack.CGUIPackLib::bringToFront failed: GUI pack not found"},
        {"guiPack.setHintBackColor(99, 1, 2, 3)",
         "guiPack.CGUIPackLib::setHintBackColor failed: GUI pack not found"},
        {"guiPack.isLoadResources(99)", "guiPack.CGUIPackLib::isLoadResources failed: GUI pack not found"},
        {"guiPack.load('nope')", "guiPack.CGUIPackLib::load failed: Error loading GUI pack 'nope'"},
        {"guiPack.load('../GUI/menu')",
         "guiPack.CGUIPackLib::load failed: Error loading GUI pack '../GUI/menu'"},
        {"gui.delete(999)", "gui.CGUILib::delete_ failed: Object not found"},
        {"gui.delete(gui.getIDByPath('menu'))",
         "gui.CGUILib::delete_ failed: the root of a pack cannot be deleted"},
        {"gui.unlink(999)", "gui.CGUILib::unlink failed: object not found"},
        {"gui.isUnderCursor(999)", "gui.CGUILib::isUnderCursor failed: object not found"},
        {"gui.deleteFromClickQueue(999)", "gui.CGUILib::deleteFromClickQueue failed: object not found"},
        {"gui.setFocus(999)", "gui.CGUILib::setFocus failed: object not found"},
        {"gui.getPosition(999)", "gui.CObjectLibImpl::getPosition failed: object not found"},
        {"gui.containsObject(@ok, 999)", "gui.CObjectLibImpl::containsObject failed: other object not found"},
    };
    const std::string refusal =
        "Refused GUI pack name \"../GUI/menu\": a single name is expected, not a path";
    // Announced before the loop, since loading '../GUI/menu' reports this panic in addition to the
    // Lua error; the check after the loop proves that it was really raised.
    mExpectedPanics.push_back(refusal);
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(With(c.code)), "test:1: " + c.error) << c.code;
    EXPECT_TRUE(mKit.Panics().Has(refusal));
}

TEST_F(GUILibTest, ArgumentCountsAreChecked)
{
    // Calls with too few and with too many arguments. The alpha of setHintBackColor is optional,
    // so it is tried on both sides of its range, with 3 and with 6 arguments, while
    // setHintTextColor takes no alpha and refuses a fifth argument.
    const std::string cases[] = {
        "control.getEnabled()",
        "control.setEnabled(@panel)",
        "controlLocation.setEnabled(%lever, true, 1)",
        "checkBox.getChecked(@tick, 1)",
        "guiPack.getIDByName()",
        "guiPack.getObjectIDByPath($menu)",
        "guiPack.load()",
        "guiPack.setVisible($menu)",
        "guiPack.setHintTextColor($menu, 1, 2, 3, 4)",
        "guiPack.setHintBackColor($menu, 1, 2)",
        "guiPack.setHintBackColor($menu, 1, 2, 3, 4, 5)",
        "guiPack.preloadResources($menu)",
        "gui.delete()",
        "gui.clearClickQueue(1)",
        "gui.deleteFromClickQueue()",
        "gui.setFocus()",
        "gui.resetFocus(@entry)",
        "gui.isUnderCursor(@ok, 1)",
        "gui.setTexture(@ok, 'moss', 1, 2)",
    };
    for (const std::string& code : cases)
        EXPECT_EQ(ErrorOf(With(code)), "test:1: Invalid number of arguments") << code;
}

} // namespace
