// progressBar and progressBarLocation through a real Lua state: the range, progress, direction and
// stretching of bars in a GUI pack and in a location, the GUI bars' progress material, and the reason
// given for a target that is no progress bar.
#include <gtest/gtest.h>

#include <string>

#include "gui/GUIProgressBar.h"
#include "script/SceneScriptKit.h"

namespace Engine::Test
{
namespace
{

// Adds one bar on a GUI desktop and one in a location, so the two libraries can be tried on the
// kind of object each serves. The bars' IDs are kept as text because they are pasted into Lua
// source.
class ProgressBarLibTest : public CSceneScriptTest
{
protected:
    void SetUp() override
    {
        CSceneScriptTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this check the
        // packs would be loaded into a game that is not fully set up.
        if (HasFatalFailure())
            return;
        // The colour is written with alpha first: 200 is read back as the alpha and 10,20,30 as
        // the colour. The GUI bar is given no range, so its minimum of 0 in the first test is the
        // default.
        LoadBarPacks("<PROGRESSBAR name='health' size='100;10' progressmat_texture='stone' "
                     "progressmat_color='200;10;20;30'/>",
                     "<PROGRESSBAR name='growth' min='10' max='20' progress='15'/>");
        mGUIBar = Id(GUI("bars/health"));
        mLocationBar = Id(Yard("growth"));
    }

    std::string mGUIBar;
    std::string mLocationBar;
};

TEST_F(ProgressBarLibTest, RangeAndProgressKeepEachOtherInOrder)
{
    // The rows build on each other, since the bars keep their state between them. The location bar
    // starts at 15 in 10 to 20; progress 99 is held at 20, a minimum of 30 lifts all three values
    // to 30, and a maximum of 5 pulls all three down to 5.
    const struct
    {
        const char* library;
        const std::string* bar;
        const char* code;
        // Minimum, maximum, progress, vertical and stretch, in that order.
        const char* expected;
    } cases[] = {
        {"progressBarLocation", &mLocationBar, "", "10,20,15,false,false"},
        {"progressBarLocation", &mLocationBar, "setProgress(B, 99)", "10,20,20,false,false"},
        // A minimum above the maximum raises it, and the progress with it.
        {"progressBarLocation", &mLocationBar, "setMin(B, 30)", "30,30,30,false,false"},
        {"progressBarLocation", &mLocationBar, "setMax(B, 5)", "5,5,5,false,false"},
        {"progressBar", &mGUIBar, "setMax(B, 50) setProgress(B, 25) setVertical(B, true) setStretch(B, true)",
         "0,50,25,true,true"},
        // A value that is no number leaves the setting as it was.
        {"progressBar", &mGUIBar, "setProgress(B, 'far')", "0,50,25,true,true"},
    };
    for (const auto& c : cases)
    {
        std::string code = c.code, prefix = std::string(c.library) + ".";
        // The insertion moves the found "set" along by the prefix length, so the search goes on
        // one character past its new place; otherwise it would find the same one for ever. With
        // the 12 characters of "progressBar.", a call at 0 moves to 12 and the search resumes at
        // 13.
        for (size_t at = code.find("set"); at != std::string::npos;
             at = code.find("set", at + prefix.size() + 1))
            code.insert(at, prefix);
        // Looking for the bracket together with B leaves any other capital B alone. The ID put in
        // its place does not start with B, so searching again from the same position ends.
        for (size_t at = code.find("(B"); at != std::string::npos; at = code.find("(B", at))
            code.replace(at + 1, 1, *c.bar);
        Run(code);
        const std::string get = std::string(c.library) + ".get";
        // All five settings are read after every row, so a setter that disturbs another setting is
        // noticed.
        EXPECT_EQ(Values(get + "Min(" + *c.bar + "), " + get + "Max(" + *c.bar + "), " + get + "Progress(" +
                         *c.bar + "), " + get + "Vertical(" + *c.bar + "), " + get + "Stretch(" + *c.bar +
                         ")"),
                  c.expected)
            << c.library << " " << c.code;
    }
}

TEST_F(ProgressBarLibTest, TheProgressMaterialOfGUIBars)
{
    EXPECT_EQ(Values("progressBar.getProgressTexture(" + mGUIBar + ")"), "stone");
    EXPECT_EQ(Values("progressBar.getProgressColor(" + mGUIBar + ")"), "10,20,30");
    EXPECT_EQ(Values("progressBar.getProgressAlpha(" + mGUIBar + ")"), "200");
    Run("progressBar.setProgressTexture(" + mGUIBar + ", 'moss') progressBar.setProgressTexRect(" + mGUIBar +
        ", 0.25, 0, 0.5, 1) progressBar.setProgressColor(" + mGUIBar +
        ", 1, 2, 3) progressBar.setProgressAlpha(" + mGUIBar + ", 4)");
    EXPECT_EQ(Values("progressBar.getProgressTexture(" + mGUIBar + ")"), "moss");
    EXPECT_EQ(Values("progressBar.getProgressTexRect(" + mGUIBar + ")"), "0.25,0,0.5,1");
    // Reads the object itself, past the library's getters. The cast gives null for a missing
    // object or one of another type, which the assertion stops before it is used.
    auto* bar = dynamic_cast<CGUIProgressBar*>(GUI("bars/health"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetProgressMaterial().GetColor(), CRGBA(1, 2, 3, 4));
    // Location bars have no progress material functions.
    EXPECT_EQ(Values("tostring(progressBarLocation.getProgressColor)"), "nil");
}

TEST_F(ProgressBarLibTest, TargetsThatAreNoProgressBarsAreNamed)
{
    // The button exists, so the error is about its type and not about a wrong ID.
    EXPECT_EQ(ErrorOf("progressBar.getMin(" + Id(GUI("menu/ok")) + ")"),
              "test:1: progressBar.CProgressBarLibImpl::getMin failed: Progressbar not found");
    EXPECT_EQ(ErrorOf("progressBarLocation.setStretch(" + Id(Location("rock")) + ", true)"),
              "test:1: progressBarLocation.CProgressBarLibImpl::setStretch failed: Progressbar not found");
    // The ID and three numbers make four arguments, one short of a rectangle.
    EXPECT_EQ(ErrorOf("progressBar.setProgressTexRect(" + mGUIBar + ", 1, 2, 3)"),
              "test:1: Invalid number of arguments");
    // The eight functions that only the GUI library has are the getters and setters of the
    // progress texture, its rectangle, the colour and the alpha.
    EXPECT_EQ(
        Values(
            "(function() local n = 0 for _ in pairs(progressBar) do n = n + 1 end return n end)(), "
            "(function() local n = 0 for _ in pairs(progressBarLocation) do n = n + 1 end return n end)()"),
        "18,10");
}

} // namespace
} // namespace Engine::Test
