// Changed asset files handed to the reloader of a running game: descriptions become new packs, listed
// scripts run again, files that no longer read are reported by file and line and change nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "app/AssetReloader.h"
#include "core/XmlAttribute.h"
#include "game/LevelTestKit.h"
#include "game/LocationPack.h"
#include "scene/Location.h"

namespace Engine::Test
{
namespace
{

// Runs CAssetReloader against a level that is loaded and current. SetUp puts a level, two location
// packs and their scripts into the kit, loads Levels/first and drops what that load traced. A test
// then puts new content under a path, hands the path to Apply, and compares the result, both
// output streams and the notes the scripts left in the trace. Reading the trace also empties it,
// so each reading covers what ran since the one before. The last test needs no level and checks
// the line numbers ParseXml gives for broken text.
class AssetReloader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mKit.Put("Levels/first/level.xml", "<LEVEL name='first' start_location='hall'>"
                                           "<LOCATIONS><LOCATION name='hall'/></LOCATIONS>"
                                           "<SCRIPTS><SCRIPT name='first.lua'/></SCRIPTS></LEVEL>");
        mKit.Put("Levels/first/Scripts/first.lua", "note('first')");
        PutHall();
        mKit.Put("Locations/hall/Scripts/hall.lua", "note('hall')");
        mKit.Put("Locations/hall/Scripts/spare.lua", "note('spare')");
        // No level names the cellar, so its description is there while its pack stays unloaded.
        mKit.Put("Locations/cellar/location.xml", LocationXml("cellar", "", ""));
        mKit.Start();
        ASSERT_TRUE(mKit.Level().LoadLevel("Levels/first", ""));
        // Loading has already run scripts; without this reading their notes would stand in front
        // of the first expected trace.
        mKit.Trace();
    }
    // An empty argument means the standard hall, so a description that is really empty has to be
    // put with mKit.Put, as the table of broken files does.
    void PutHall(const std::string& iDescription = std::string())
    {
        mKit.Put("Locations/hall/location.xml",
                 !iDescription.empty() ? iDescription
                                       : LocationXml("hall", "on_setcurrent=\"note('hall current')\"",
                                                     "<OBJECT name='o'/>", "<SCRIPT name='hall.lua'/>"));
    }
    // Applies one file; what went to standard output and standard error.
    bool Apply(const std::string& iPath, std::string& oOut, std::string& oErr)
    {
        // Both captures end before the function returns, as GoogleTest allows one capture per
        // stream at a time and the callers' own failures must still be printed.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool applied = mReloader.Apply(iPath);
        oOut = testing::internal::GetCapturedStdout();
        oErr = testing::internal::GetCapturedStderr();
        return applied;
    }

    CLevelKit mKit;
    // Paths given to Apply are relative to this folder, and reports put it in front:
    // Locations/hall/location.xml is reported as Assets/Locations/hall/location.xml.
    CAssetReloader mReloader{"Assets"};
};

TEST_F(AssetReloader, ADescriptionThatReadsReplacesItsPack)
{
    // Kept to compare addresses only; it must not be dereferenced once the pack has been replaced.
    CLocationPack* old = mKit.Level().GetCurrentPack();
    std::string out, err;
    ASSERT_TRUE(Apply("Locations/hall/location.xml", out, err)) << err;
    EXPECT_EQ(out, "reloaded Assets/Locations/hall/location.xml\n");
    EXPECT_EQ(err, "");
    // "hall" comes from hall.lua of the new pack, "hall current" from its on_setcurrent, so the
    // script runs before the pack becomes current.
    EXPECT_EQ(mKit.Trace(), "hall hall current");
    EXPECT_NE(mKit.Level().GetCurrentPack(), old);
    EXPECT_EQ(mKit.Level().GetCurrentPack(), mKit.Level().FindPackByFolder("Locations/hall"));
}

TEST_F(AssetReloader, FilesThatNoLongerReadAreReportedByFileAndLine)
{
    CLocationPack* old = mKit.Level().GetCurrentPack();
    struct Case
    {
        const char* path;
        const char* content;
        // Start of the expected report; where it ends in a colon and a space, the parser's own
        // wording after it is left open.
        const char* report;
    } cases[] = {
        {"Locations/hall/location.xml", "<PACK>\n<LOCATION name='hall'>\n\n</PACK>",
         "Assets/Locations/hall/location.xml:4: "},
        {"Locations/hall/location.xml", "\n<PACK>\n  <GUI/>\n</PACK>",
         "Assets/Locations/hall/location.xml:2: no location could be read from the description"},
        {"Locations/hall/location.xml", "", "Assets/Locations/hall/location.xml:1: "},
        {"Locations/hall/Scripts/hall.lua", "note('x')\n\nnote(",
         "Assets/Locations/hall/Scripts/hall.lua:3: "},
        {"Levels/first/Scripts/first.lua", "for", "Assets/Levels/first/Scripts/first.lua:1: "},
    };
    for (const Case& c : cases)
    {
        // The cases share one level and the broken files stay in place. hall.lua is still taken as
        // a listed script after location.xml has become empty, so that list cannot depend on the
        // file's present content.
        mKit.Put(c.path, c.content);
        std::string out, err;
        EXPECT_FALSE(Apply(c.path, out, err)) << c.content;
        // Searching backwards from position 0 can match only there, so this tests that the report
        // starts with the expected text.
        EXPECT_EQ(err.rfind(c.report, 0), 0u) << err;
        // One line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_EQ(out, "");
        // The broken hall.lua begins with a valid note('x'), yet nothing is traced: a script has
        // to compile as a whole before any of it runs.
        EXPECT_EQ(mKit.Trace(), "") << c.content;
        EXPECT_EQ(mKit.Level().GetCurrentPack(), old);
        EXPECT_EQ(mKit.Level().GetPendingCount(), 0u);
    }
}

TEST_F(AssetReloader, OnlyScriptsTheGameListsRunAgain)
{
    struct Case
    {
        const char* path;
        bool applied;
        const char* trace;
    } cases[] = {
        {"Locations/hall/Scripts/hall.lua", true, "hall"},
        {"Levels/first/Scripts/first.lua", true, "first"},
        // Not listed by the hall, or in a pack the game has not loaded, or not a pack's script at all.
        {"Locations/hall/Scripts/spare.lua", false, ""},
        {"Locations/cellar/Scripts/hall.lua", false, ""},
        {"Locations/hall/hall.lua", false, ""},
        // Files the reloader does not take up, and a description of a pack the game has not loaded.
        {"Locations/hall/notes.txt", false, ""},
        {"Locations/hall/Scripts/location.xml", false, ""},
        {"Locations/cellar/location.xml", false, ""},
    };
    // These files exist so that a refusal comes from the path not being taken up, not from a file
    // that cannot be opened.
    mKit.Put("Locations/cellar/Scripts/hall.lua", "note('cellar')");
    mKit.Put("Locations/hall/hall.lua", "note('loose')");
    mKit.Put("Locations/hall/notes.txt", "notes");
    for (const Case& c : cases)
    {
        std::string out, err;
        EXPECT_EQ(Apply(c.path, out, err), c.applied) << c.path;
        EXPECT_EQ(out, c.applied ? "reloaded Assets/" + std::string(c.path) + "\n" : "") << c.path;
        // A file that is not taken up returns false in silence, unlike a broken one, which returns
        // false with a report.
        EXPECT_EQ(err, "") << c.path;
        EXPECT_EQ(mKit.Trace(), c.trace) << c.path;
    }

    // A removal leaves the game as it is.
    testing::internal::CaptureStdout();
    // hall.lua is still there, so its silence comes from the Removed mark and not from a failed
    // read.
    mReloader.Apply({{"Locations/hall/Scripts/hall.lua", CAssetWatcher::Removed},
                     {"Levels/first/Scripts/first.lua", CAssetWatcher::Changed}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "reloaded Assets/Levels/first/Scripts/first.lua\n");
    EXPECT_EQ(mKit.Trace(), "first");
}

TEST(XmlErrors, TheLineOfTheFirstFaultIsCounted)
{
    struct Case
    {
        const char* text;
        int32_t line;
    } cases[] = {
        {"<A>\n<B>\n</A>", 3}, {"<A/>\n<", 2}, {"", 1}, {"\n\n<A>", 3}, {"<A x='1\n2'>\n<B x=1/></A>", 3},
    };
    for (const Case& c : cases)
    {
        pugi::xml_document document;
        // No case expects -1, so a match shows that ParseXml has set the line.
        int32_t line = -1;
        std::string message;
        EXPECT_FALSE(ParseXml(document, c.text, std::strlen(c.text), line, message)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_FALSE(message.empty()) << c.text;
    }
    pugi::xml_document document;
    int32_t line = -1;
    // Success must overwrite both results: the message is emptied and the line becomes 0, which is
    // no line, as lines count from 1.
    std::string message = "old";
    EXPECT_TRUE(ParseXml(document, "<A/>", 4, line, message));
    EXPECT_EQ(line, 0);
    EXPECT_EQ(message, "");
}

} // namespace
} // namespace Engine::Test
