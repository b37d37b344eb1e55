/*
 * Checks how CStore::Init chooses the source of the assets and prepares the personal folder. Each
 * test lays out files in a temporary directory, builds a store on Base() and runs it through
 * Start; the outcome shows in the printed text, the result and the panic messages. An archive that
 * can be read replaces the assets folder completely, and a damaged one gives way to it. The start
 * fails when neither is usable or when the personal folder can't be made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/TextConversion.h"
#include "storage/Store.h"
#include "storage/ZipWriter.h"
#include "support/PanicCapture.h"
#include "support/TempDir.h"

using namespace Engine;
using namespace Engine::Test;

namespace
{

std::string Text(const std::unique_ptr<CMemoryStream>& iStream)
{
    return iStream ? std::string(reinterpret_cast<const char*>(iStream->GetData()), iStream->GetSize())
                   : std::string("<none>");
}

class StoreTest : public ::testing::Test
{
protected:
    StoreTest() : mDocuments(ToWide(mDir / "documents"))
    {
        std::filesystem::create_directories(mDir / "documents");
    }

    // The game folder must exist already, since std::ofstream creates no folders. The temporary
    // stream is closed at the end of the statement, so the file is complete before a store opens
    // it.
    void WriteArchive(const std::string& iDescription)
    {
        CZipWriter writer;
        writer.AddFile("Application/Application.xml", iDescription.data(), uint32_t(iDescription.size()));
        std::unique_ptr<CMemoryStream> archive = writer.Finish();
        std::ofstream(mDir / "game/Assets.zip", std::ios::binary)
            .write(reinterpret_cast<const char*>(archive->GetData()), archive->GetSize());
    }

    // Runs Init and returns what it printed.
    std::string Start(CStore& iStore, bool& oResult)
    {
        ::testing::internal::CaptureStdout();
        // Only what Init prints falls between the two capture calls, which lets the tests compare
        // the text exactly.
        oResult = iStore.Init();
        return ::testing::internal::GetCapturedStdout();
    }

    // The trailing slash is part of the value: paths such as "Logos/a.png" are expected to follow
    // it directly.
    std::u16string Base() const { return ToWide(mDir / "game") + u"/"; }

    // Has to be declared before mDocuments, which is constructed from a path inside this
    // directory.
    CTempDir mDir;
    CFileSystemSource mDocuments;
    CPanicCapture mPanics;
};

} // namespace

// The folder holds another Application.xml and one extra file. Reading "<ZIP/>" and not finding
// the extra file shows that the archive isn't merged with the folder, for either source.
TEST_F(StoreTest, ArchiveHidesTheFolderOnBothAssetsSources)
{
    mDir.Write("game/Assets/Application/Application.xml", "<FOLDER/>");
    mDir.Write("game/Assets/only_in_folder.txt", "x");
    std::filesystem::create_directories(mDir / "game");
    WriteArchive("<ZIP/>");

    CStore store(Base(), u"Larkspindle", &mDocuments);
    bool started = false;
    EXPECT_EQ(Start(store, started), "\nZip source added\n");
    ASSERT_TRUE(started);
    ASSERT_NE(store.GetAssetsSource(), nullptr);
    ASSERT_NE(store.GetBackgroundAssetsSource(), nullptr);
    EXPECT_NE(store.GetAssetsSource(), store.GetBackgroundAssetsSource());
    for (CSource* source : {store.GetAssetsSource(), store.GetBackgroundAssetsSource()})
    {
        EXPECT_EQ(source->GetKind(), CSource::KindZip);
        EXPECT_EQ(Text(source->Open(u"Application/Application.xml")), "<ZIP/>");
        EXPECT_FALSE(source->FileExists(u"only_in_folder.txt"));
    }
    EXPECT_EQ(store.GetLogosSource()->GetFullPath(u"a.png"), Base() + u"Logos/a.png");
    EXPECT_TRUE(mPanics.Messages().empty());
}

TEST_F(StoreTest, FolderIsUsedWithoutArchive)
{
    mDir.Write("game/Assets/Application/Application.xml", "<FOLDER/>");
    CStore store(Base(), u"Larkspindle", &mDocuments);
    bool started = false;
    EXPECT_EQ(Start(store, started), "\nFile system source added\n");
    ASSERT_TRUE(started);
    for (CSource* source : {store.GetAssetsSource(), store.GetBackgroundAssetsSource()})
    {
        EXPECT_EQ(source->GetKind(), CSource::KindFolder);
        EXPECT_EQ(Text(source->Open(u"Application/Application.xml")), "<FOLDER/>");
    }
    EXPECT_NE(store.GetAssetsSource(), store.GetBackgroundAssetsSource());
}

TEST_F(StoreTest, StartFailsWithoutAnyAssets)
{
    std::filesystem::create_directories(mDir / "game");
    CStore store(Base(), u"Larkspindle", &mDocuments);
    // Begins as true, so the check below proves that Init itself reported the failure.
    bool started = true;
    Start(store, started);
    EXPECT_FALSE(started);
    EXPECT_EQ(mPanics.Messages(), std::vector<std::string>{"Game assets not found"});
    EXPECT_EQ(mPanics.Modules(), std::vector<std::string>{"Store"});
}

TEST_F(StoreTest, DamagedArchiveIsReportedOnceAndTheFolderServes)
{
    // A hundred equal bytes contain no zip record, so the archive exists but can't be read.
    mDir.Write("game/Assets.zip", std::string(100, 'z'));
    mDir.Write("game/Assets/Application/Application.xml", "<FOLDER/>");
    CStore store(Base(), u"Larkspindle", &mDocuments);
    bool started = false;
    EXPECT_EQ(Start(store, started), "\nFile system source added\n");
    ASSERT_TRUE(started);
    EXPECT_EQ(Text(store.GetBackgroundAssetsSource()->Open(u"Application/Application.xml")), "<FOLDER/>");
    // The store serves two assets sources, yet the damage is reported a single time.
    ASSERT_EQ(mPanics.Messages().size(), 1u);
    EXPECT_EQ(mPanics.Modules()[0], "ZipSource");
    EXPECT_NE(mPanics.Messages()[0].find("Assets.zip"), std::string::npos);

    // Without the folder the start ends after the archive's report.
    std::filesystem::remove_all(mDir / "game/Assets");
    // A new capture sees the second start alone, so exactly two messages are due: the archive's
    // report, then the store's own.
    CPanicCapture panics;
    CStore bare(Base(), u"Larkspindle", &mDocuments);
    Start(bare, started);
    EXPECT_FALSE(started);
    ASSERT_EQ(panics.Messages().size(), 2u);
    EXPECT_EQ(panics.Messages()[1], "Game assets not found");
}

TEST_F(StoreTest, PersonalFolderIsCreatedOrReused)
{
    mDir.Write("game/Assets/a.txt", "a");
    {
        // The block ends the first store's life before the file is read back, so the checks after
        // it rely on what is on disk.
        CStore store(Base(), u"Larkspindle", &mDocuments);
        bool started = false;
        Start(store, started);
        ASSERT_TRUE(started);
        EXPECT_TRUE(std::filesystem::is_directory(mDir / "documents/Larkspindle"));
        CSource* personal = store.GetPersonalSource();
        ASSERT_NE(personal, nullptr);
        EXPECT_EQ(personal->GetKind(), CSource::KindFolder);
        CMemoryStream stream(16, "kept", 4);
        EXPECT_TRUE(personal->SaveFile(u"", u"profiles.bin", &stream));
    }
    std::ifstream written(mDir / "documents/Larkspindle/profiles.bin");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "kept");

    // A second start finds the folder and leaves what is in it.
    CStore again(Base(), u"Larkspindle", &mDocuments);
    bool started = false;
    Start(again, started);
    ASSERT_TRUE(started);
    EXPECT_EQ(Text(again.GetPersonalSource()->Open(u"profiles.bin")), "kept");
    EXPECT_TRUE(mPanics.Messages().empty());
}

TEST_F(StoreTest, PersonalFolderThatCannotBeMadeStopsTheStart)
{
    mDir.Write("game/Assets/a.txt", "a");
    mDir.Write("documents/AFile", "not a folder");
    CFileSystemSource missingDocuments(ToWide(mDir / "no/such/folder"));
    // The names are empty, climb out of documents, span two levels or belong to a regular file;
    // the last two cases have a documents folder that doesn't exist and none at all. Assets are
    // present, so they can't be what stops the start.
    const struct
    {
        const char16_t* name;
        CFileSystemSource* documents;
    } cases[] = {
        {u"", &mDocuments},      {u"../Escape", &mDocuments},         {u"a/b", &mDocuments},
        {u"AFile", &mDocuments}, {u"Larkspindle", &missingDocuments}, {u"Larkspindle", nullptr},
    };
    for (const auto& c : cases)
    {
        CPanicCapture panics;
        CStore store(Base(), c.name, c.documents);
        bool started = true;
        Start(store, started);
        EXPECT_FALSE(started) << ToNarrow(c.name);
        EXPECT_EQ(panics.Messages(), std::vector<std::string>{"Error creating personal folder"})
            << ToNarrow(c.name);
    }
    // "documents/../Escape" would land here, next to documents, so this shows that the refused
    // name left nothing behind.
    EXPECT_FALSE(std::filesystem::exists(mDir / "Escape"));
}
