// The same small game served from its Assets/ folder and from the archive that PackAssets makes of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/TextConversion.h"
#include "storage/RunProcess.h"
#include "storage/Store.h"
#include "storage/ZipRecords.h"
#include "storage/ZipSource.h"
#include "support/AnimationLibrary.h"
#include "support/FakePlatform.h"
#include "support/PanicCapture.h"
#include "support/TempDir.h"
#include "text/LocaleMan.h"
#include "text/TextMan.h"

using namespace Engine;
using namespace Engine::Test;

namespace
{

// Writes a small game into a temporary folder, starts it from its Assets folder and again from the
// packed archive, and checks that both give the same result. WriteGame lays out the files, Pack
// runs the packing tool on them, and StartApplication starts the application inside the test and
// copies what it loaded into a CStartState, which can be compared as a whole. Another test does
// the same with the built executable and compares its console output. The folder is removed after
// packing and before the second start, so that only the archive can supply the content.
const std::string kPackAssets = QM_BINARY_DIR "/tools/PackAssets";
// QM_BINARY_DIR has to be a string literal, since the compiler joins it to the text that follows.
const std::string kExecutable = QM_BINARY_DIR "/main/quillmere";

// Builds a workbook with one sheet, where each pair becomes a row of two cells, the ID first and
// then the text. Both go in unescaped, so they must not contain characters such as < or &.
std::string Spreadsheet(const std::vector<std::pair<std::string, std::string>>& iRows)
{
    std::string xml =
        "<?xml version=\"1.0\"?>\n<Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
        "<Worksheet ss:Name=\"Sheet1\"><Table>";
    for (const auto& [id, text] : iRows)
        xml += "<Row><Cell><Data ss:Type=\"String\">" + id + "</Data></Cell><Cell><Data ss:Type=\"String\">" +
               text + "</Data></Cell></Row>";
    return xml + "</Table></Worksheet></Workbook>";
}

// A small game: configuration, application description with hooks and scripts, locale tables.
void WriteGame(const CTempDir& iDir)
{
    // Lies beside Assets, so it is not packed and is still there once the folder is removed. The
    // title ID and the locale together lead to the German title, and the folder name shows up
    // later as documents/Saves.
    iDir.Write("game/config.xml",
               "<ROOT><CONFIG title_id=\"GAME_TITLE\" locale=\"de\" personal_folder_name=\"Saves\" "
               "show_console=\"1\"/></ROOT>");
    WriteAnimationLibrary(iDir, "game/Assets");
    // Of the children, only main.lua, helpers.lua and missing.lua should become scripts. Entries
    // with an empty name or none are skipped, the comment is ignored, and the element called ANY
    // counts like the others. The on_load text holds a raw line break, which a conforming XML
    // parser would turn into a space; the first test expects it to be kept.
    iDir.Write("game/Assets/Application/Application.xml",
               "<APPLICATION on_load=\"start()\nlog('two lines')\" on_exit=\"return true\">\n"
               "  <SCRIPTS>\n"
               "    <SCRIPT name=\"main.lua\"/>\n"
               "    <SCRIPT name=\"\"/>\n"
               "    <SCRIPT/>\n"
               "    <!-- a comment is not a script -->\n"
               "    <ANY name=\"helpers.lua\"/>\n"
               "    <SCRIPT name=\"missing.lua\"/>\n"
               "  </SCRIPTS>\n"
               "</APPLICATION>");
    iDir.Write("game/Assets/Application/Scripts/main.lua", "function start() helpers.greet() end\n");
    iDir.Write("game/Assets/Application/Scripts/helpers.lua", "helpers = { greet = function() end }\n");
    // The base table has the same IDs as the German one but other texts, so a result from the
    // wrong table is noticed.
    iDir.Write("game/Assets/Locale/localeTable.xml",
               Spreadsheet({{"GAME_TITLE", "The Quill"}, {"NEW", "New game"}}));
    iDir.Write("game/Assets/Locale/de_localeTable.xml",
               Spreadsheet({{"GAME_TITLE", "Die Feder"}, {"NEW", "Neues Spiel"}}));
    iDir.Write("game/Assets/Levels/intro/level.xml", "<LEVEL/>");
    // An entry of length zero, to take the packer and the archive reader through that case.
    iDir.Write("game/Assets/Levels/intro/empty.txt", "");
}

// What the application made of the game at start-up.
struct CStartState
{
    bool started = false;
    int sourceKind = 0;
    std::vector<std::pair<std::string, std::string>> hooks;
    std::vector<std::pair<std::string, std::string>> scripts;
    std::string locale;
    std::u16string title;
    std::u16string newGame;
    std::vector<std::u16string> levelFiles;

    // Compares every field, sourceKind included, so the first test has to level that one before it
    // compares folder and archive.
    bool operator==(const CStartState&) const = default;
};

// Everything is copied into the state while the application is still alive, because it is
// destroyed on return. If Init fails, the other fields keep their defaults, so callers check
// started before they index into the lists.
CStartState StartApplication(const CTempDir& iDir)
{
    CStartState state;
    // Does nothing if the folder exists, which lets a test start twice in the same directory.
    std::filesystem::create_directories(iDir / "documents");
    auto platform = std::make_unique<CFakePlatform>(iDir / "game", iDir / "documents");
    CApplication application({"quillmere"}, std::move(platform));
    application.SetQueueDefaultTasks(false);
    ::testing::internal::CaptureStdout();
    state.started = application.Init();
    ::testing::internal::GetCapturedStdout();
    if (!state.started)
        return state;
    state.sourceKind = CStore::Instance()->GetAssetsSource()->GetKind();
    // The cast is unchecked: it relies on every property of the application being a string
    // property. One of another type would have to be filtered out here.
    for (CProperty* hook : application.GetProperties().GetProperties())
        state.hooks.emplace_back(hook->GetName(),
                                 static_cast<CSimpleProperty<std::string>*>(hook)->GetValue());
    for (const CApplication::CScript& script : application.GetScripts())
        state.scripts.emplace_back(script.name, script.text);
    state.locale = CLocaleMan::Instance()->GetLocaleName();
    state.title = CTextMan::Instance()->GetWindowTitle();
    state.newGame = CTextMan::Instance()->GetText("NEW");
    // The order of the list is compared too, so folder and archive must list files alike.
    CStore::Instance()->GetAssetsSource()->ListFiles(u"Levels/intro", state.levelFiles);
    return state;
}

// Returns the tool's exit status and leaves judging it to the caller: 0 for success, 1 when the
// folder does not exist.
int Pack(const CTempDir& iDir, const std::string& iFolder, const std::string& iOutput)
{
    return RunProcess({kPackAssets, iFolder, iOutput}, {}, iDir.Path()).status;
}

} // namespace

TEST(AssetsEndToEnd, ApplicationStartsTheSameFromFolderAndArchive)
{
    ASSERT_TRUE(std::filesystem::exists(kPackAssets)) << "build the PackAssets target first";
    CTempDir dir;
    WriteGame(dir);
    CPanicCapture panics;

    CStartState fromFolder = StartApplication(dir);
    // Fatal, because the hooks are indexed below and the list is empty after a failed start.
    ASSERT_TRUE(fromFolder.started);
    EXPECT_EQ(fromFolder.sourceKind, CSource::KindFolder);
    // What the description and the tables say, read through the folder.
    EXPECT_EQ(fromFolder.hooks[0],
              (std::pair<std::string, std::string>{"on_load", "start()\nlog('two lines')"}));
    EXPECT_EQ(fromFolder.hooks[2], (std::pair<std::string, std::string>{"on_exit", "return true"}));
    // The description has no attribute for this hook, so it exists with an empty text.
    EXPECT_EQ(fromFolder.hooks[3].second, "");
    const std::vector<std::pair<std::string, std::string>> scripts = {
        {"main.lua", "function start() helpers.greet() end\n"},
        {"helpers.lua", "helpers = { greet = function() end }\n"},
        {"missing.lua", ""}};
    EXPECT_EQ(fromFolder.scripts, scripts);
    EXPECT_EQ(fromFolder.locale, "de");
    EXPECT_EQ(fromFolder.title, u"Die Feder");
    EXPECT_EQ(fromFolder.newGame, u"Neues Spiel");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "documents/Saves"));

    // The archive goes beside the folder, where the second start finds it.
    ASSERT_EQ(Pack(dir, dir / "game/Assets", dir / "game/Assets.zip"), 0);
    std::filesystem::remove_all(dir / "game/Assets");
    CStartState fromArchive = StartApplication(dir);
    EXPECT_EQ(fromArchive.sourceKind, CSource::KindZip);
    // The kind of source is the one field meant to differ, so it is made equal before the whole
    // states are compared.
    fromArchive.sourceKind = fromFolder.sourceKind;
    EXPECT_TRUE(fromArchive == fromFolder);
    // Already covered by the comparison above, which can only say true or false; these checks show
    // which part differs.
    EXPECT_EQ(fromArchive.scripts, scripts);
    EXPECT_EQ(fromArchive.levelFiles, fromFolder.levelFiles);
    EXPECT_EQ(fromArchive.title, u"Die Feder");
    EXPECT_TRUE(panics.Messages().empty()) << panics.Messages()[0];
}

TEST(AssetsEndToEnd, DescriptionMissingOrBrokenGivesEmptyHooksAndNoScripts)
{
    // No file at all, a tag cut off in the middle, and text that is not XML. The cast gives the
    // list a single element type, which a bare nullptr beside string literals would not.
    for (const char* description :
         {static_cast<const char*>(nullptr), "<APPLICATION on_load=\"x\"", "not xml"})
    {
        // A new directory for each case, so that no description is left over from the one before.
        CTempDir dir;
        dir.Write("game/config.xml", "<ROOT><CONFIG locale=\"xx\" title=\"Plain\"/></ROOT>");
        WriteAnimationLibrary(dir, "game/Assets");
        // The script is on disk but no readable description names it, so it must not be loaded.
        dir.Write("game/Assets/Application/Scripts/main.lua", "x = 1");
        if (description)
            dir.Write("game/Assets/Application/Application.xml", description);
        CStartState state = StartApplication(dir);
        ASSERT_TRUE(state.started);
        EXPECT_TRUE(state.scripts.empty());
        for (const auto& hook : state.hooks)
            EXPECT_EQ(hook.second, "") << hook.first;
        // An unknown configured locale is the base one; without a title ID the title is taken as written.
        EXPECT_EQ(state.locale, "en");
        EXPECT_EQ(state.title, u"Plain");
    }
}

TEST(AssetsEndToEnd, PackAssetsWritesTheSameStoredArchiveEveryTime)
{
    ASSERT_TRUE(std::filesystem::exists(kPackAssets)) << "build the PackAssets target first";
    CTempDir dir;
    WriteGame(dir);
    const std::string folder = dir / "game/Assets";
    ASSERT_EQ(Pack(dir, folder, dir / "first.zip"), 0);
    // Different modification times and a re-created file do not change the result.
    std::filesystem::last_write_time(folder + "/Levels/intro/level.xml",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(300));
    dir.Write("game/Assets/Application/Scripts/main.lua", "function start() helpers.greet() end\n");
    ASSERT_EQ(Pack(dir, folder, dir / "second.zip"), 0);
    // The archive being written into the folder itself is not packed into it.
    ASSERT_EQ(Pack(dir, folder, folder + "/Assets.zip"), 0);
    const std::string first = ReadFileText(dir / "first.zip");
    // Fatal, as the pointer arithmetic below needs real content.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ReadFileText(dir / "second.zip"));
    EXPECT_EQ(first, ReadFileText(folder + "/Assets.zip"));

    // Every file is there, stored, with the fixed time and without extra fields, in sorted order.
    CZipSource archive(ToWide(dir / "first.zip"));
    ASSERT_TRUE(archive.IsValid());
    std::vector<std::string> names;
    for (const auto& entry : archive.GetEntries())
    {
        names.push_back(ToNarrow(entry->fullName));
        EXPECT_EQ(entry->method, Zip::kMethodStored);
        // Opens each entry by its own name and compares it with the file it came from, which is
        // why the folder is kept in this test.
        auto content = archive.Open(entry->fullName);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(content->GetData()), content->GetSize()),
                  ReadFileText(folder + "/" + names.back()));
    }
    // Eight files and no entries for the folders themselves.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Animations/Animations.xml", "Application/Application.xml",
                                        "Application/Scripts/helpers.lua", "Application/Scripts/main.lua",
                                        "Levels/intro/empty.txt", "Levels/intro/level.xml",
                                        "Locale/de_localeTable.xml", "Locale/localeTable.xml"}));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(first.data());
    // The end record is taken to be the last kEndSize bytes, which holds only for an archive
    // without a trailing comment. It tells where the central directory starts.
    size_t central = Zip::Get32(bytes + first.size() - Zip::kEndSize + Zip::kEndDirectoryOffset);
    for (size_t i = 0; i < names.size(); ++i)
    {
        const uint8_t* header = bytes + central;
        // Fatal, because at a wrong position the fields read below would mean nothing.
        ASSERT_EQ(Zip::Get32(header), Zip::kCentralSignature);
        EXPECT_EQ(Zip::Get16(header + 12), 0) << "time";
        // The packed date holds years since 1980 from bit 9, the month from bit 5 and the day
        // below that. Year 0, month 1, day 1 gives 32 + 1 = 0x21, the earliest valid value.
        EXPECT_EQ(Zip::Get16(header + 14), 0x21) << "date";
        EXPECT_EQ(Zip::Get16(header + Zip::kCentralExtraLength), 0);
        // The local header has an extra field length of its own, so it is checked separately.
        const uint8_t* local = bytes + Zip::Get32(header + Zip::kCentralLocalOffset);
        EXPECT_EQ(Zip::Get16(local + Zip::kLocalExtraLength), 0);
        // Steps over the fixed part and the name. An extra field or an entry comment would have to
        // be added here, but these records have neither.
        central += Zip::kCentralSize + Zip::Get16(header + Zip::kCentralNameLength);
    }

    // With the output argument left out, the tool prints its usage to the error stream and ends
    // with 2.
    CProcessResult usage = RunProcess({kPackAssets, folder}, {}, dir.Path());
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("Usage: PackAssets ASSETS_DIR OUT.zip"), std::string::npos);
    EXPECT_EQ(RunProcess({kPackAssets, dir / "missing", dir / "x.zip"}, {}, dir.Path()).status, 1);
}

TEST(AssetsEndToEnd, ExecutableRunsTheSameFromFolderAndArchive)
{
    ASSERT_TRUE(std::filesystem::exists(kExecutable)) << "build the quillmere target first";
    ASSERT_TRUE(std::filesystem::exists(kPackAssets)) << "build the PackAssets target first";
    CTempDir dir;
    WriteGame(dir);
    // Both folders stand in for the user's own, so the program writes inside the temporary
    // directory.
    std::filesystem::create_directories(dir / "runtime");
    std::filesystem::create_directories(dir / "data");
    // Both runs use the same arguments and environment, so the assets are all that changes. Five
    // frames make the program end by itself, and the offscreen video and null audio drivers let it
    // run without a display or sound hardware.
    auto run = [&]
    {
        return RunProcess({kExecutable, "--headless", "--frames", "5", "--root", dir / "game"},
                          {"XDG_RUNTIME_DIR=" + (dir / "runtime"), "XDG_DATA_HOME=" + (dir / "data"),
                           "SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"},
                          dir.Path());
    };
    CProcessResult folder = run();
    EXPECT_EQ(folder.status, 0) << folder.err;
    // The folder name comes from config.xml, its parent from XDG_DATA_HOME.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data/Saves"));

    ASSERT_EQ(Pack(dir, dir / "game/Assets", dir / "game/Assets.zip"), 0);
    std::filesystem::remove_all(dir / "game/Assets");
    CProcessResult archive = run();
    EXPECT_EQ(archive.status, 0) << archive.err;

    // The line breaks on both sides make the search match a whole line only.
    const std::string folderLine = "\nFile system source added\n";
    const std::string archiveLine = "\nZip source added\n";
    size_t at = folder.out.find(folderLine);
    // Fatal, because replace() throws when given npos as its position.
    ASSERT_NE(at, std::string::npos) << folder.out;
    // Swaps the one line expected to differ, after which the outputs must match character for
    // character.
    folder.out.replace(at, folderLine.size(), archiveLine);
    EXPECT_EQ(folder.out, archive.out);
    EXPECT_EQ(folder.err, archive.err);

    // Without either form of the assets the start fails with the report.
    std::filesystem::remove(dir / "game/Assets.zip");
    // The folder was removed before the second run and the archive just now, so neither is left to
    // be found.
    CProcessResult none = run();
    EXPECT_NE(none.status, 0);
    EXPECT_NE(none.err.find("Game assets not found"), std::string::npos) << none.err;
}
