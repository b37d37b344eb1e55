// scrollBar and scrollBarLocation through a real Lua state: the settings of bars in a GUI pack and in a
// location through the bar's own rules, its handler for a changed value, and the reason given for a
// target that is no scroll bar.
#include <gtest/gtest.h>

#include <string>

#include "script/SceneScriptKit.h"

namespace Engine::Test
{
namespace
{

// Puts one bar in a GUI pack and one in a location, so that the same checks can run through both
// libraries.
class ScrollBarLibTest : public CSceneScriptTest
{
protected:
    void SetUp() override
    {
        CSceneScriptTest::SetUp();
        // A fatal failure in the base SetUp leaves just that function, so it has to be checked
        // here before its kit is used.
        if (HasFatalFailure())
            return;
        // The first bar has a handler that notes the bar's ID, put in place of {0}. The second
        // starts at a minimum above zero and gives no value or steps.
        LoadBarPacks("<SCROLLBAR name='volume' size='220;20' max='100' large_change='10' small_change='1' "
                     "on_value_changed=\"note('volume ' .. {0})\"/>",
                     "<SCROLLBAR name='gate' size='100;10' min='5' max='10'/>");
        mGUIBar = Id(GUI("bars/volume"));
        mLocationBar = Id(Yard("gate"));
    }
    // Asks for six settings in one expression, such as "scrollBar.getMin(id),
    // scrollBar.getMax(id)", so a single string shows side effects on the other settings too.
    std::string Settings(const std::string& iLibrary, const std::string& iBar)
    {
        std::string list;
        for (const char* name : {"Min", "Max", "Value", "LargeChange", "SmallChange", "BtnSize"})
            list += std::string(list.empty() ? "" : ", ") + iLibrary + ".get" + name + "(" + iBar + ")";
        return Values(list);
    }

    // The IDs are kept as text because they are pasted into script code.
    std::string mGUIBar;
    std::string mLocationBar;
};

TEST_F(ScrollBarLibTest, SettingsFollowTheBarsRules)
{
    EXPECT_EQ(Settings("scrollBar", mGUIBar), "0,100,0,10,1,0");
    // No value was given, so the bar starts at its minimum of 5.
    EXPECT_EQ(Settings("scrollBarLocation", mLocationBar), "5,10,5,0,0,0");
    // Takes out what was noted so far, so that the next check sees the call made by setValue
    // alone.
    mKit.Trace();
    Run("scrollBar.setValue(" + mGUIBar + ", 250)");
    EXPECT_EQ(mKit.Trace(), "volume " + mGUIBar);
    Run("scrollBar.setLargeChange(" + mGUIBar + ", 0) scrollBar.setSmallChange(" + mGUIBar +
        ", 5) scrollBar.setBtnSize(" + mGUIBar + ", 500) scrollBar.setMin(" + mGUIBar + ", 20)");
    // The value 250 was held at the maximum of 100, the large change of 0 became 1, and the button
    // size of 500 was cut to 107.5.
    EXPECT_EQ(Settings("scrollBar", mGUIBar), "20,100,100,1,5,107.5");
    Run("scrollBarLocation.setMax(" + mLocationBar + ", 1) scrollBarLocation.setValue(" + mLocationBar +
        ", 'far')");
    // A maximum of 1 lies below the old minimum of 5 and pulls it down to 1. With both limits at
    // 1, the value ends at 1 even when 'far' is passed.
    EXPECT_EQ(Settings("scrollBarLocation", mLocationBar), "1,1,1,0,0,0");
}

TEST_F(ScrollBarLibTest, TargetsThatAreNoScrollBarsAreNamed)
{
    EXPECT_EQ(ErrorOf("scrollBar.getValue(" + Id(GUI("menu/ok")) + ")"),
              "test:1: scrollBar.CScrollBarLibImpl::getValue failed: Scrollbar not found");
    EXPECT_EQ(ErrorOf("scrollBarLocation.setMin(" + Id(Location("rock")) + ", 1)"),
              "test:1: scrollBarLocation.CScrollBarLibImpl::setMin failed: Scrollbar not found");
    EXPECT_EQ(ErrorOf("scrollBar.setValue(" + mGUIBar + ")"), "test:1: Invalid number of arguments");
    // Twelve entries are a getter and a setter for each of the six settings, so a function added
    // to or lost from either library shows up here.
    EXPECT_EQ(
        Values("(function() local n = 0 for _ in pairs(scrollBar) do n = n + 1 end return n end)(), "
               "(function() local n = 0 for _ in pairs(scrollBarLocation) do n = n + 1 end return n end)()"),
        "12,12");
}

} // namespace
} // namespace Engine::Test
