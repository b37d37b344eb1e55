// The `profile` library through a real Lua state, on a profile manager over a temporary personal folder:
// results, names in UTF-8, the key-value store and the library's errors.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "game/ProfileKit.h"
#include "script/LuaManFixture.h"

namespace Engine::Test
{
namespace
{

// Each test starts from a running Lua state and a started profile kit holding no profiles. Calls
// go in through Lua, and the results are read back both through the library and directly from the
// manager behind mKit, so an error made the same way in a setter and its getter still shows.
class ProfileLibTest : public CLuaManTest
{
protected:
    void SetUp() override
    {
        CLuaManTest::SetUp();
        // The Lua state comes first, from the base fixture. A failure here is fatal, so the test
        // body does not run without a manager.
        ASSERT_TRUE(mKit.Start());
    }

    std::string ErrorOf(const std::string& iCode) { return LuaErrorOf(State(), iCode); }
    // The results of an expression list as texts joined by ",", nil and booleans included.
    std::string Values(const std::string& iExpression)
    {
        // select('#', ...) counts nils too, and the loop runs to t.n, so a nil at the end is not
        // lost as it could be with the # operator. tostring is needed because table.concat refuses
        // nil and booleans. With no profiles, getCount, exists and getCurrent give "0,false,nil".
        const std::string error = ErrorOf("local function pack(...) return {n = select('#', ...), ...} end "
                                          "local t = pack(" +
                                          iExpression +
                                          ") local s = {} for i = 1, t.n do s[i] = tostring(t[i]) end "
                                          "r = table.concat(s, ',')");
        // The chunk leaves its text in the global r. A chunk that failed gives its message
        // instead, so a failing comparison prints the reason.
        return error.empty() ? Global("r") : "error: " + error;
    }

    CProfileKit mKit;
};

TEST_F(ProfileLibTest, ProfilesAreMadeFoundAndDeletedByName)
{
    EXPECT_EQ(Values("profile.getCount(), profile.exists('Zo\u00eb'), profile.getCurrent()"), "0,false,nil");
    // The number 42 is taken as the name "42", and exists(42) below finds it the same way.
    Run("profile.create('Zo\u00eb') profile.create('Bert') profile.create(42)");
    EXPECT_EQ(mKit->GetCount(), 3u);
    EXPECT_EQ(mKit->GetProfile(0)->GetDisplayName(), u"Zo\u00eb") << "UTF-8 in Lua, UTF-16 in the manager";
    // Names are compared with case: only the first letter differs in the second lookup, and it
    // fails.
    EXPECT_EQ(
        Values(
            "profile.getCount(), profile.exists('Zo\u00eb'), profile.exists('zo\u00eb'), profile.exists(42)"),
        "3,true,false,true");
    // An index with a fraction is cut down: 2.9 becomes 2, the third profile, whose name is 42.
    EXPECT_EQ(Values("profile.getDisplayName(0), profile.getDirectoryName(0), profile.getDisplayName(2.9)"),
              "Zo\u00eb,prof_0,42");
    EXPECT_EQ(Values("profile.getDirectoryName('1')"), "prof_1");
    EXPECT_EQ(Values("profile.getDisplayName({})"), "Zo\u00eb") << "an index that is no number is 0";

    // Deleting from the front moves the later profiles down, so Bert goes from index 1 to index 0.
    // Scripts cannot keep an index across a deletion.
    Run("profile.delete('Zo\u00eb')");
    EXPECT_EQ(Values("profile.getCount(), profile.getDisplayName(0), profile.exists('Zo\u00eb')"),
              "2,Bert,false");
    Run("profile.create('Cleo')");
    // Cleo is third in the list, after Bert and 42, yet gets prof_0, the folder freed by the
    // deletion above. Folder numbers are reused and do not follow the list index.
    EXPECT_EQ(Values("profile.getDirectoryName(2)"), "prof_0");
    Run("profile.clear()");
    EXPECT_EQ(Values("profile.getCount()"), "0");
    EXPECT_EQ(mKit.Folders(), std::vector<std::string>{});
}

TEST_F(ProfileLibTest, TheCurrentProfileAndItsValues)
{
    Run("profile.create('Anna') profile.create('Bert')");
    // Values belong to the current profile, so setCurrent has to come before the setValue calls.
    Run("profile.setCurrent('Anna') profile.setValue('door', 'open') profile.setValue('coins', 12)");
    EXPECT_EQ(Values("profile.getCurrent(), profile.containsValue('door'), profile.getValue('coins')"),
              "Anna,true,12");
    // A missing key reads as an empty string, not nil, so only containsValue tells it from a key
    // holding empty text.
    EXPECT_EQ(Values("profile.getValue('missing'), profile.containsValue('missing')"), ",false");
    Run("profile.setValue('door', 'shut') profile.deleteValue('coins') profile.deleteValue('never')");
    EXPECT_EQ(mKit->GetValue("door"), "shut");
    EXPECT_FALSE(mKit->ContainsValue("coins"));
    Run("profile.setValue('flag', true)");
    EXPECT_EQ(Values("profile.getValue('flag')"), "") << "a value that is no text is empty";

    // The key door was set while Anna was current: Bert does not have it, and it is there again
    // once Anna is current.
    Run("profile.setCurrent('Bert')");
    EXPECT_EQ(Values("profile.getCurrent(), profile.containsValue('door')"), "Bert,false");
    Run("profile.setCurrent('Anna')");
    EXPECT_EQ(Values("profile.getValue('door')"), "shut");
    Run("profile.clearValues()");
    EXPECT_EQ(Values("profile.containsValue('door')"), "false");

    // A name no profile has leaves none current.
    Run("profile.setCurrent('Nobody')");
    EXPECT_EQ(Values("profile.getCurrent()"), "nil");
    EXPECT_EQ(mKit->GetCurrent(), nullptr);
}

TEST_F(ProfileLibTest, SaveAndLoadAnswerWhetherTheListWasWrittenOrReadWhole)
{
    Run("profile.create('Anna') profile.setCurrent('Anna')");
    EXPECT_EQ(Values("profile.save()"), "true");
    // Writing a file makes a folder prof_9 that belongs to no profile in the list.
    mKit.Write("prof_9/data.bin", "");
    EXPECT_EQ(Values("profile.save()"), "true");
    EXPECT_FALSE(mKit.Exists("prof_9")) << "save also removes orphan folders";
    // The list is loaded before the other two calls are evaluated, so they show what came from the
    // file: the current profile is restored along with the list.
    EXPECT_EQ(Values("profile.load(), profile.getCurrent(), profile.getCount()"), "true,Anna,1");

    // One byte is not a whole list. The load answers false and leaves no profiles, and the save
    // after it is refused too.
    mKit.Write("profiles.bin", "\x01");
    EXPECT_EQ(Values("profile.load(), profile.getCount(), profile.save()"), "false,0,false");
    EXPECT_EQ(LastPanic(), "Error loading profiles: " + mKit.At("profiles.bin"));
}

TEST_F(ProfileLibTest, FailuresRaiseTheLibrarysReasons)
{
    Run("profile.create('Anna')");
    // All rows run against a list holding only Anna at index 0, so index 1 is already past the
    // end. The number 2^32 would become 0 if cut to 32 bits and would then find Anna; the expected
    // error rules that out. NaN is refused as well, while a table as index counts as 0.
    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"profile.create('Anna')", "profile.CProfileLib::create failed: Error creating profile"},
        {"profile.create('')", "profile.CProfileLib::create failed: Error creating profile"},
        {"profile.create(nil)", "profile.CProfileLib::create failed: Error creating profile"},
        {"profile.create('a\\nb')", "profile.CProfileLib::create failed: Error creating profile"},
        {"profile.delete('Nobody')", "profile.CProfileLib::delete_ failed: Error deleting profile"},
        {"profile.delete('')", "profile.CProfileLib::delete_ failed: Error deleting profile"},
        {"profile.getDisplayName(1)", "profile.CProfileLib::getDisplayName failed: profile not found"},
        {"profile.getDisplayName(-1)", "profile.CProfileLib::getDisplayName failed: profile not found"},
        {"profile.getDirectoryName(2^32)", "profile.CProfileLib::getDirectoryName failed: profile not found"},
        {"profile.getDirectoryName(0/0)", "profile.CProfileLib::getDirectoryName failed: profile not found"},
    };
    // The prefix is the chunk name and line that Lua puts in front of the message.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.code), std::string("test:1: ") + c.error) << c.code;

    // A manager that could not read its list refuses to change anything.
    mKit.Write("profiles.bin", "\x01");
    EXPECT_EQ(Values("profile.load()"), "false");
    EXPECT_EQ(ErrorOf("profile.clear()"),
              "test:1: profile.CProfileLib::clear failed: Error deleting all profiles");
    EXPECT_EQ(ErrorOf("profile.create('Bert')"),
              "test:1: profile.CProfileLib::create failed: Error creating profile");

    // With the kit stopped there is no manager to ask, and the library has to report that as an
    // ordinary Lua error.
    mKit.Stop();
    EXPECT_EQ(ErrorOf("profile.getCount()"),
              "test:1: profile.CProfileLib::getCount failed: profiles are not available");
}

TEST_F(ProfileLibTest, ArgumentCountsAreChecked)
{
    // Every function of the library appears here with too few or too many arguments; exists and
    // setValue appear with both.
    const char* cases[] = {
        "profile.exists()",
        "profile.exists('a', 'b')",
        "profile.create()",
        "profile.delete()",
        "profile.save(1)",
        "profile.load(1)",
        "profile.clear(1)",
        "profile.getCurrent(1)",
        "profile.setCurrent()",
        "profile.getCount(1)",
        "profile.getDirectoryName()",
        "profile.getDisplayName(0, 1)",
        "profile.containsValue()",
        "profile.getValue()",
        "profile.setValue('k')",
        "profile.setValue('k', 1, 2)",
        "profile.deleteValue()",
        "profile.clearValues(1)",
    };
    for (const char* code : cases)
        EXPECT_EQ(ErrorOf(code), "test:1: Invalid number of arguments") << code;
    // A call refused for its argument count must have no effect: no profile was made and no key k
    // was stored.
    EXPECT_EQ(mKit->GetCount(), 0u);
    EXPECT_FALSE(mKit->ContainsValue("k"));
}

TEST_F(ProfileLibTest, TheLibraryHasItsSixteenFunctions)
{
    // Values takes an expression, so the counting loop is wrapped in a function that is called on
    // the spot. Adding or removing a library function changes this number.
    EXPECT_EQ(Values("(function() local n = 0 for _ in pairs(profile) do n = n + 1 end return n end)()"),
              "16");
}

} // namespace
} // namespace Engine::Test
