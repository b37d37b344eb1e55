// The assets watcher: what it reports after files below its folder change, appear or go, and when it looks.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AssetWatcher.h"
#include "support/StepClock.h"
#include "support/TempDir.h"

using namespace Engine;
using Engine::Test::CStepClock;
using Engine::Test::CTempDir;
namespace fs = std::filesystem;

namespace
{

// An assets folder with a few files in folders of their own.
struct CWatchedFolder
{
    CWatchedFolder()
    {
        dir.Write("Assets/textures.xml", "<TEXTURES/>");
        dir.Write("Assets/Pictures/red.png", "red pixels");
        dir.Write("Assets/Locations/hall/location.xml", "<PACK/>");
        dir.Write("Assets/Locations/hall/Scripts/hall.lua", "print('hall')");
    }
    std::string Path(const std::string& iName) const { return dir / ("Assets/" + iName); }

    CTempDir dir;
    fs::path folder = fs::path(dir.Path()) / "Assets";
};

} // namespace

TEST(AssetWatcher, UnchangedFilesAreNotReported)
{
    CWatchedFolder assets;
    CAssetWatcher watcher(assets.folder);
    EXPECT_EQ(watcher.GetFileCount(), 4u);
    EXPECT_TRUE(watcher.Scan().empty());
    // Reading a file, or rewriting it with the same bytes and time, is no change.
    fs::file_time_type time = fs::last_write_time(assets.Path("Pictures/red.png"));
    assets.dir.Write("Assets/Pictures/red.png", "red pixels");
    fs::last_write_time(assets.Path("Pictures/red.png"), time);
    EXPECT_TRUE(watcher.Scan().empty());
    // A folder without files is nothing to take up.
    fs::create_directories(assets.Path("Sounds/empty"));
    EXPECT_TRUE(watcher.Scan().empty());
}

TEST(AssetWatcher, ChangesAdditionsAndRemovalsAreReportedOnceSortedByPath)
{
    CWatchedFolder assets;
    CAssetWatcher watcher(assets.folder);

    // Another size at the same time, the same size at another time, a new file in a new folder, a file
    // gone.
    fs::file_time_type time = fs::last_write_time(assets.Path("Locations/hall/location.xml"));
    assets.dir.Write("Assets/Locations/hall/location.xml", "<PACK><LOCATION/></PACK>");
    fs::last_write_time(assets.Path("Locations/hall/location.xml"), time);
    fs::file_time_type scriptTime = fs::last_write_time(assets.Path("Locations/hall/Scripts/hall.lua"));
    assets.dir.Write("Assets/Locations/hall/Scripts/hall.lua", "print('HALL')");
    fs::last_write_time(assets.Path("Locations/hall/Scripts/hall.lua"), scriptTime + std::chrono::seconds(1));
    assets.dir.Write("Assets/GUI/menu/gui.xml", "<PACK/>");
    fs::remove(assets.Path("Pictures/red.png"));

    std::vector<CAssetWatcher::CChange> expected = {
        {"GUI/menu/gui.xml", CAssetWatcher::Added},
        {"Locations/hall/Scripts/hall.lua", CAssetWatcher::Changed},
        {"Locations/hall/location.xml", CAssetWatcher::Changed},
        {"Pictures/red.png", CAssetWatcher::Removed},
    };
    EXPECT_EQ(watcher.Scan(), expected);
    EXPECT_EQ(watcher.GetFileCount(), 4u);
    // What was seen is the new snapshot: nothing is reported twice.
    EXPECT_TRUE(watcher.Scan().empty());

    // A file that comes back is an addition again.
    assets.dir.Write("Assets/Pictures/red.png", "new red");
    std::vector<CAssetWatcher::CChange> back = {{"Pictures/red.png", CAssetWatcher::Added}};
    EXPECT_EQ(watcher.Scan(), back);
}

TEST(AssetWatcher, PollLooksOnlyOnceTheIntervalHasPassed)
{
    CWatchedFolder assets;
    CStepClock clock(1000);
    CAssetWatcher watcher(assets.folder, 250, &clock);
    assets.dir.Write("Assets/textures.xml", "<TEXTURES><TEXTURE/></TEXTURES>");

    clock.Step(249);
    EXPECT_TRUE(watcher.Poll().empty());
    clock.Step(1);
    std::vector<CAssetWatcher::CChange> changed = {{"textures.xml", CAssetWatcher::Changed}};
    EXPECT_EQ(watcher.Poll(), changed);

    // A look on demand starts the interval again.
    clock.Step(200);
    assets.dir.Write("Assets/fonts.xml", "<FONTS/>");
    std::vector<CAssetWatcher::CChange> added = {{"fonts.xml", CAssetWatcher::Added}};
    EXPECT_EQ(watcher.Scan(), added);
    assets.dir.Write("Assets/fonts.xml", "<FONTS></FONTS>");
    clock.Step(249);
    EXPECT_TRUE(watcher.Poll().empty());
    clock.Step(1);
    std::vector<CAssetWatcher::CChange> again = {{"fonts.xml", CAssetWatcher::Changed}};
    EXPECT_EQ(watcher.Poll(), again);
}

TEST(AssetWatcher, AMissingFolderWatchesNothingUntilItAppears)
{
    CTempDir dir;
    CAssetWatcher watcher(fs::path(dir.Path()) / "Assets");
    EXPECT_EQ(watcher.GetFileCount(), 0u);
    EXPECT_TRUE(watcher.Scan().empty());
    dir.Write("Assets/config.xml", "<ROOT/>");
    std::vector<CAssetWatcher::CChange> added = {{"config.xml", CAssetWatcher::Added}};
    EXPECT_EQ(watcher.Scan(), added);
}
