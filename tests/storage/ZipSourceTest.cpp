/*
 * Tests reading through CZipSource and, at the end, what CZipWriter accepts. Well-formed archives
 * mostly come from the writer, unusual and damaged ones from BuildRawZip; the fixture's Load puts
 * the bytes into a temporary file and opens a source on it. Two kinds of failure are kept apart: a
 * bad directory or end record makes the whole source invalid while loading, whereas a bad entry
 * fails only when it is opened. Either way one panic message is expected, so a local CPanicCapture
 * has to exist before the call that may report.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/Crc32.h"
#include "platform/TextConversion.h"
#include "storage/RawZip.h"
#include "storage/ZipSource.h"
#include "storage/ZipWriter.h"
#include "support/CrcCollision.h"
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

std::string Bytes(const std::unique_ptr<CMemoryStream>& iStream)
{
    return Text(iStream);
}

class ZipSourceTest : public ::testing::Test
{
protected:
    // Each call overwrites the same file, so a test has to finish with one source before it loads
    // the next. The temporary stream is closed at the end of its statement, which puts all bytes
    // on disk before the source opens the file.
    std::unique_ptr<CZipSource> Load(const std::string& iBytes)
    {
        const std::string path = mDir / "Assets.zip";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << iBytes;
        return std::make_unique<CZipSource>(ToWide(path));
    }

    std::string Write(CZipWriter& iWriter) { return Bytes(iWriter.Finish()); }

    CTempDir mDir;
    CPanicCapture mPanics;
};

const std::string kLevel = "<LEVEL name=\"intro\" start=\"hall\"/>";

// 400 lines of 37 bytes, 14800 in all, with only seven different lines. That compresses far enough
// for the size checks to tell deflated data from stored data.
std::string Repetitive()
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "<SPRITE id=\"tree_" + std::to_string(i % 7) + "\" texture=\"tree\"/>\n";
    return text;
}

// An archive made by the writer with a small game layout, stored and deflated entries mixed.
std::string GameArchive(const std::string& iComment = std::string())
{
    // The order of the AddFile calls matters, because the listing test expects the names in this
    // order. No folder entries are added, so folders are known from the file paths alone.
    CZipWriter writer;
    const std::string repetitive = Repetitive();
    EXPECT_TRUE(writer.AddFile("Application/Application.xml", "<APP/>", 6));
    EXPECT_TRUE(writer.AddFile("Levels/intro/level.xml", kLevel.data(), uint32_t(kLevel.size())));
    EXPECT_TRUE(
        writer.AddFile("Levels/intro/objects.xml", repetitive.data(), uint32_t(repetitive.size()), true));
    EXPECT_TRUE(writer.AddFile("Levels/intro/empty.txt", nullptr, 0));
    EXPECT_TRUE(writer.AddFile("Levels/intro/empty_packed.txt", nullptr, 0, true));
    EXPECT_TRUE(writer.AddFile("readme.txt", "hello", 5, true));
    EXPECT_TRUE(writer.SetComment(iComment));
    return Bytes(writer.Finish());
}

} // namespace

TEST_F(ZipSourceTest, StoredAndDeflatedEntriesOpenWithTheirContent)
{
    auto source = Load(GameArchive());
    ASSERT_TRUE(source->IsValid());
    EXPECT_EQ(source->GetKind(), CSource::KindZip);
    EXPECT_EQ(Text(source->Open(u"Application/Application.xml")), "<APP/>");
    EXPECT_EQ(Text(source->Open(u"Levels/intro/level.xml")), kLevel);
    EXPECT_EQ(Text(source->Open(u"Levels/intro/objects.xml")), Repetitive());
    EXPECT_EQ(Text(source->Open(u"readme.txt")), "hello");
    EXPECT_EQ(Text(source->Open(u"Levels/intro/empty.txt")), "");
    EXPECT_EQ(Text(source->Open(u"Levels/intro/empty_packed.txt")), "");
    // The same entry twice, and in between another: every open seeks afresh.
    EXPECT_EQ(Text(source->Open(u"Levels/intro/level.xml")), kLevel);
    EXPECT_EQ(source->GetFullPath(u"readme.txt"), ToWide(mDir / "Assets.zip") + u"/readme.txt");
    EXPECT_TRUE(mPanics.Messages().empty());

    // The deflated entry really is stored compressed.
    bool deflated = false;
    // Finding the right text isn't enough, since a stored entry would read the same. Method 8 and
    // a packed size below a quarter, here under 3700 bytes, prove the compression; if the entry
    // isn't found, the flag stays false and the test fails.
    for (const auto& entry : source->GetEntries())
        if (entry->fullName == u"Levels/intro/objects.xml")
            deflated = entry->method == 8 && entry->compressedSize < entry->size / 4;
    EXPECT_TRUE(deflated);
}

TEST_F(ZipSourceTest, LookupsMatchTheExactFullName)
{
    auto source = Load(GameArchive());
    ASSERT_TRUE(source->IsValid());
    // Names are compared as they stand: another case, backslashes, a leading slash, a trailing
    // space or a missing folder part all count as different names. A folder is not a file, with or
    // without its slash.
    const struct
    {
        const char16_t* name;
        bool found;
    } cases[] = {
        {u"Levels/intro/level.xml", true},
        {u"levels/intro/level.xml", false},
        {u"Levels\\intro\\level.xml", false},
        {u"/Levels/intro/level.xml", false},
        {u"Levels/intro/level.xml ", false},
        {u"level.xml", false},
        {u"Levels/intro", false},
        {u"Levels/intro/", false},
        {u"readme.txt", true},
        {u"", false},
    };
    for (const auto& c : cases)
    {
        std::u16string name = c.name;
        EXPECT_EQ(source->FileExists(name), c.found) << ToNarrow(name);
        // FileExists and Open must give the same answer for each name, so a caller may rely on
        // either.
        EXPECT_EQ(source->Open(name) != nullptr, c.found) << ToNarrow(name);
    }
}

TEST_F(ZipSourceTest, ListingMatchesAFolderSource)
{
    auto source = Load(GameArchive());
    ASSERT_TRUE(source->IsValid());
    // Direct children only, without their folder, in the order in which they were added.
    const std::vector<std::u16string> intro = {u"level.xml", u"objects.xml", u"empty.txt",
                                               u"empty_packed.txt"};
    // The leftover name shows that ListFiles replaces the contents of the vector instead of adding
    // to them.
    std::vector<std::u16string> names = {u"stale"};
    EXPECT_TRUE(source->ListFiles(u"Levels/intro/", names));
    EXPECT_EQ(names, intro);
    EXPECT_TRUE(source->ListFiles(u"Levels/intro", names));
    EXPECT_EQ(names, intro);
    // The root lists readme.txt alone; files deeper down belong to their own folders.
    EXPECT_TRUE(source->ListFiles(u"", names));
    EXPECT_EQ(names, std::vector<std::u16string>{u"readme.txt"});

    // A folder holding only folders exists and lists no files; a missing folder lists as empty too.
    EXPECT_TRUE(source->DirExists(u"Levels"));
    EXPECT_TRUE(source->DirExists(u"Levels/"));
    EXPECT_TRUE(source->ListFiles(u"Levels", names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(source->DirExists(u"Missing"));
    names = {u"stale"};
    EXPECT_TRUE(source->ListFiles(u"Missing", names));
    EXPECT_TRUE(names.empty());
    // The empty path is the root, which exists in a valid archive. Folder names are as strict
    // about case as file names, and the path of a file is not a folder.
    EXPECT_TRUE(source->DirExists(u""));
    EXPECT_TRUE(source->DirExists(u"Levels/intro"));
    EXPECT_FALSE(source->DirExists(u"levels/intro"));
    EXPECT_FALSE(source->DirExists(u"Levels/intro/level.xml"));
}

TEST_F(ZipSourceTest, EmptyArchiveIsValidAndKnowsNoFiles)
{
    CZipWriter writer;
    std::string bytes = Write(writer);
    // With no entries and no comment, only the end record's 22 bytes remain.
    EXPECT_EQ(bytes.size(), 22u);
    auto source = Load(bytes);
    ASSERT_TRUE(source->IsValid());
    std::vector<std::u16string> names;
    EXPECT_TRUE(source->ListFiles(u"", names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(source->FileExists(u"a"));
    EXPECT_TRUE(mPanics.Messages().empty());
}

TEST_F(ZipSourceTest, ArchiveCommentsOfAnyLengthAreAccepted)
{
    // The last comment holds what looks like an end record, which must not be taken for the real one.
    std::string fake = BuildRawZip({}, CRawEnd().Count(7).DirectoryOffset(12345));
    // 65535 is the most that the 16-bit length field can hold, and it puts the end record 65557
    // bytes before the end of the file. A search from the back meets the fake record first; it
    // gives its own comment a length of 0 although " and more" follows, so it doesn't close the
    // file as the real one does.
    for (const std::string& comment : {std::string(), std::string(30, 'c'), std::string(1000, 'x'),
                                       std::string(65535, 'z'), "note " + fake + " and more"})
    {
        auto source = Load(GameArchive(comment));
        ASSERT_TRUE(source->IsValid()) << comment.size();
        EXPECT_EQ(Text(source->Open(u"Levels/intro/level.xml")), kLevel) << comment.size();
    }
    EXPECT_TRUE(mPanics.Messages().empty());
}

// A name that ends in a slash stands for a folder. It makes the folder exist even with nothing
// inside, as for "Empty", but it can't be opened and doesn't appear among the files of its parent.
TEST_F(ZipSourceTest, DirectoryEntriesAnnounceFoldersNotFiles)
{
    CZipWriter writer;
    ASSERT_TRUE(writer.AddFile("Levels/", nullptr, 0));
    ASSERT_TRUE(writer.AddFile("Levels/intro/", nullptr, 0));
    ASSERT_TRUE(writer.AddFile("Levels/intro/level.xml", kLevel.data(), uint32_t(kLevel.size())));
    ASSERT_TRUE(writer.AddFile("Empty/", nullptr, 0));
    auto source = Load(Write(writer));
    ASSERT_TRUE(source->IsValid());
    EXPECT_TRUE(source->DirExists(u"Levels"));
    EXPECT_TRUE(source->DirExists(u"Empty"));
    EXPECT_FALSE(source->FileExists(u"Levels/"));
    EXPECT_EQ(source->Open(u"Levels/"), nullptr);
    std::vector<std::u16string> names;
    EXPECT_TRUE(source->ListFiles(u"Levels", names));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(source->ListFiles(u"Levels/intro", names));
    EXPECT_EQ(names, std::vector<std::u16string>{u"level.xml"});
    EXPECT_TRUE(source->ListFiles(u"", names));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(Text(source->Open(u"Levels/intro/level.xml")), kLevel);
}

TEST_F(ZipSourceTest, DataDescriptorEntriesOpenWithTheirContent)
{
    // The local headers of the first two entries give zero for CRC and sizes, so the right text
    // can come out only if the sizes are taken from the central directory. The entry after them
    // shows that the descriptors in between don't disturb its offset.
    auto source = Load(BuildRawZip({
        CRawEntry("Scripts/main.lua", "print('streamed')").Descriptor(),
        CRawEntry("Scripts/empty.lua", "").Descriptor(),
        CRawEntry("after.txt", "after"),
    }));
    ASSERT_TRUE(source->IsValid());
    EXPECT_EQ(Text(source->Open(u"Scripts/main.lua")), "print('streamed')");
    EXPECT_EQ(Text(source->Open(u"Scripts/empty.lua")), "");
    EXPECT_EQ(Text(source->Open(u"after.txt")), "after");
    EXPECT_TRUE(mPanics.Messages().empty());
}

// An absent archive is a normal case, not damage, so the source is invalid but silent. Even the
// root folder doesn't exist in it.
TEST_F(ZipSourceTest, MissingArchiveIsInvalidWithoutReport)
{
    CZipSource source(ToWide(mDir / "nothing.zip"));
    EXPECT_FALSE(source.IsValid());
    EXPECT_FALSE(source.FileExists(u"a"));
    EXPECT_FALSE(source.DirExists(u""));
    EXPECT_TRUE(mPanics.Messages().empty());
}

// Each case has one fault that must be found while loading, before an entry is asked for. The
// source then knows no files at all, even if some of its records are intact.
TEST_F(ZipSourceTest, DamagedArchivesAreRefusedAsAWhole)
{
    const std::string good = BuildRawZip({CRawEntry("a.txt", "alpha"), CRawEntry("b/c.txt", "gamma")});
    // The two names lie on either side of the limit: 1023 bytes are accepted, 1024 are not.
    const std::string name1023(1023, 'n');
    const std::string name1024(1024, 'n');
    const struct
    {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"not an archive", std::string(500, 'q')},
        {"directory offset past the end",
         BuildRawZip({CRawEntry("a", "1")}, CRawEnd().DirectoryOffset(100000))},
        {"directory size past the end", BuildRawZip({CRawEntry("a", "1")}, CRawEnd().DirectorySize(100000))},
        {"count larger than the directory", BuildRawZip({CRawEntry("a", "1")}, CRawEnd().Count(2))},
        {"count smaller than the directory",
         BuildRawZip({CRawEntry("a", "1"), CRawEntry("b", "2")}, CRawEnd().Count(1))},
        {"foreign record in the directory", BuildRawZip({CRawEntry("a", "1").CentralSignature(0x12345678)})},
        {"record after the directory",
         BuildRawZip({CRawEntry("a", "1")}, CRawEnd().DirectorySize(46 + 1 + 4).Gap("PK\x07\x08"))},
        {"name longer than the directory", BuildRawZip({CRawEntry("a", "1").CentralNameLength(300)})},
        {"name of 1024 bytes", BuildRawZip({CRawEntry(name1024, "1")})},
        {"local header past the directory", BuildRawZip({CRawEntry("a", "1").CentralOffset(70000)})},
        {"4 GiB stored size",
         BuildRawZip(
             {CRawEntry("big.bin", "x").CentralCompressedSize(0xFFFFFFFFu).CentralSize(0xFFFFFFFFu)})},
        {"4 GiB less one stored size",
         BuildRawZip(
             {CRawEntry("big.bin", "x").CentralCompressedSize(0xFFFFFFFEu).CentralSize(0xFFFFFFFEu)})},
        {"stored sizes that differ", BuildRawZip({CRawEntry("a", "abc").CentralSize(4000000)})},
        {"4 GiB deflated size",
         BuildRawZip({CRawEntry("big.bin", std::string("\x03\x00", 2)).Method(8).Size(0xFFFFFFF0u)})},
        {"comment length past the end",
         BuildRawZip({CRawEntry("a", "1")}, CRawEnd().Comment("abc").CommentLength(40))},
        {"empty name", BuildRawZip({CRawEntry("", "1")})},
    };
    for (const auto& c : cases)
    {
        // Created before Load, because the report comes from the source's constructor. Later
        // lookups on the invalid source must not add a second message.
        CPanicCapture panics;
        auto source = Load(c.bytes);
        EXPECT_FALSE(source->IsValid()) << c.label;
        EXPECT_FALSE(source->FileExists(u"a")) << c.label;
        EXPECT_EQ(source->Open(u"a"), nullptr) << c.label;
        ASSERT_EQ(panics.Messages().size(), 1u) << c.label;
        EXPECT_EQ(panics.Modules()[0], "ZipSource") << c.label;
        // rfind with position 0 matches only at the very start, so this checks the beginning of
        // the message and leaves the reason after it open.
        EXPECT_EQ(panics.Messages()[0].rfind("Damaged archive ", 0), 0u)
            << c.label << ": " << panics.Messages()[0];
    }
    // The longest name the format allows here still opens, so the limit above is the only reason.
    auto longName = Load(BuildRawZip({CRawEntry(name1023, "1")}));
    EXPECT_TRUE(longName->IsValid());
    EXPECT_EQ(Text(longName->Open(ToWide(name1023))), "1");

    // Every truncation of a good archive is refused.
    ASSERT_TRUE(Load(good)->IsValid());
    // The archive is 208 bytes long: 82 for the two local entries, 104 for the directory and 22
    // for the end record. It has no comment, so even the cut at 207 damages the end record. Length
    // 0 counts as a damaged file, unlike a file that doesn't exist.
    for (size_t length = 0; length < good.size(); ++length)
    {
        CPanicCapture panics;
        auto source = Load(good.substr(0, length));
        EXPECT_FALSE(source->IsValid()) << length;
        EXPECT_EQ(panics.Messages().size(), 1u) << length;
    }
}

TEST_F(ZipSourceTest, DamagedEntriesFailToOpenAndTheRestStillWorks)
{
    std::string deflated;
    {
        CZipWriter writer;
        const std::string repetitive = Repetitive();
        ASSERT_TRUE(writer.AddFile("p", repetitive.data(), uint32_t(repetitive.size()), true));
        std::string archive = Write(writer);
        // The packed size lies at byte 18 of the local header. The data begins after the 30 fixed
        // bytes and the one-byte name "p", which gives the raw deflate data to build the entries
        // below from.
        const uint32_t packed = Zip::Get32(reinterpret_cast<const uint8_t*>(archive.data()) + 18);
        deflated = archive.substr(30 + 1, packed);
    }
    std::string broken = deflated;
    // Flips bits in every seventh byte from the fifth on, keeping the length, so the sizes in the
    // headers still match and only the packed content is wrong.
    for (size_t i = 4; i < broken.size(); i += 7)
        broken[i] = static_cast<char>(broken[i] ^ 0x5A);
    // Half of the stream runs out before the 14800 bytes that its entry announces.
    std::string cut = deflated.substr(0, deflated.size() / 2);

    // The directory is consistent, so loading succeeds and each fault belongs to one entry. The
    // offset of 2 lies inside the archive but not at a local header, which spoils that entry
    // alone; an offset past the directory would condemn the whole archive. The last entry holds
    // good data but announces 14810 bytes where 14800 come out.
    auto source = Load(BuildRawZip({
        CRawEntry("good.txt", "good"),
        CRawEntry("packed.xml", deflated).Method(8).Size(uint32_t(Repetitive().size())),
        CRawEntry("bad_signature", "x").LocalSignature(0x04034b51),
        CRawEntry("bad_local_method", "x").LocalMethod(8),
        CRawEntry("bzip2", "x").Method(12),
        CRawEntry("encrypted", "x").Flags(1),
        CRawEntry("bogus_offset", "x").CentralOffset(2),
        CRawEntry("broken_deflate", broken).Method(8).Size(uint32_t(Repetitive().size())),
        CRawEntry("short_deflate", cut).Method(8).Size(uint32_t(Repetitive().size())),
        CRawEntry("long_claim", deflated).Method(8).Size(uint32_t(Repetitive().size()) + 10),
    }));
    ASSERT_TRUE(source->IsValid());
    for (const char16_t* name : {u"bad_signature", u"bad_local_method", u"bzip2", u"encrypted",
                                 u"bogus_offset", u"broken_deflate", u"short_deflate", u"long_claim"})
    {
        CPanicCapture panics;
        // The entry is still listed, since its directory record is fine; the fault is found when
        // Open looks at the local header, the method, the flags or the data.
        EXPECT_TRUE(source->FileExists(name)) << ToNarrow(name);
        EXPECT_EQ(source->Open(name), nullptr) << ToNarrow(name);
        ASSERT_EQ(panics.Messages().size(), 1u) << ToNarrow(name);
        EXPECT_EQ(panics.Modules()[0], "ZipSource");
        // The report has to name the entry, so that one bad file can be found in a large archive.
        EXPECT_NE(panics.Messages()[0].find(ToNarrow(name)), std::string::npos) << panics.Messages()[0];
    }
    // Opened after eight failures, to show that they leave the source usable. The packed entry
    // also proves that the deflate data taken from the writer was good before it was altered.
    EXPECT_EQ(Text(source->Open(u"good.txt")), "good");
    EXPECT_EQ(Text(source->Open(u"packed.xml")), Repetitive());
}

TEST_F(ZipSourceTest, RepeatedNamesKeepTheLaterEntryListedOnce)
{
    auto source = Load(BuildRawZip({
        CRawEntry("dir/a.txt", "first"),
        CRawEntry("dir/b.txt", "bee"),
        CRawEntry("dir/a.txt", "second"),
    }));
    ASSERT_TRUE(source->IsValid());
    EXPECT_EQ(Text(source->Open(u"dir/a.txt")), "second");
    EXPECT_EQ(Text(source->Open(u"dir/b.txt")), "bee");
    std::vector<std::u16string> names;
    EXPECT_TRUE(source->ListFiles(u"dir", names));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a.txt", u"b.txt"}));
}

TEST_F(ZipSourceTest, NamesWithEqualCrcAreToldApart)
{
    // Hashes the UTF-16 form of the name, two bytes for each unit. The collision has to be found
    // for these bytes; two names whose UTF-8 forms collide would generally differ here.
    auto key = [](const std::string& iName)
    {
        std::u16string wide = ToWide(iName);
        return Crc32(wide.data(), wide.size() * 2);
    };
    auto [first, second] = FindCrcCollision("Levels/", ".xml", key);
    // These checks guard the test itself: without two different names of equal CRC, the rest would
    // pass without proving anything.
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, second);
    ASSERT_EQ(key(first), key(second));

    // With both names present, neither may hide or replace the other, so lookup can't stop at an
    // equal CRC.
    auto both = Load(BuildRawZip({CRawEntry(first, "one"), CRawEntry(second, "two")}));
    ASSERT_TRUE(both->IsValid());
    EXPECT_EQ(Text(both->Open(ToWide(first))), "one");
    EXPECT_EQ(Text(both->Open(ToWide(second))), "two");
    std::vector<std::u16string> names;
    EXPECT_TRUE(both->ListFiles(u"Levels", names));
    EXPECT_EQ(names.size(), 2u);

    // The harder case: the second name finds a record with its CRC, and only comparing the full
    // name shows that it is a different file.
    auto one = Load(BuildRawZip({CRawEntry(first, "one")}));
    ASSERT_TRUE(one->IsValid());
    EXPECT_FALSE(one->FileExists(ToWide(second)));
    EXPECT_EQ(one->Open(ToWide(second)), nullptr);

    // Folders are looked up the same way.
    auto [dirA, dirB] = FindCrcCollision("d", "", key);
    // The folder exists only through the path of the file in it. Its key is the name without the
    // slash, which is the form the collision was made for.
    auto folders = Load(BuildRawZip({CRawEntry(dirA + "/f", "f")}));
    ASSERT_TRUE(folders->IsValid());
    EXPECT_TRUE(folders->DirExists(ToWide(dirA)));
    EXPECT_FALSE(folders->DirExists(ToWide(dirB)));
}

// Each refused call reports once, so the messages come in the order of the calls. The archive is
// unchanged afterwards, as the last check shows.
TEST_F(ZipSourceTest, WritingOperationsAreRefused)
{
    auto source = Load(GameArchive());
    ASSERT_TRUE(source->IsValid());
    CMemoryStream stream(16, "x", 1);
    std::vector<std::u16string> names;
    EXPECT_FALSE(source->SaveFile(u"", u"new.txt", &stream));
    EXPECT_FALSE(source->DeleteFile(u"readme.txt"));
    EXPECT_FALSE(source->CreateDir(u"", u"New"));
    EXPECT_FALSE(source->DeleteDir(u"Levels"));
    EXPECT_FALSE(source->ListDirs(u"", names));
    EXPECT_EQ(mPanics.Messages(),
              (std::vector<std::string>{"Cannot save file info archive", "Cannot delete file from archive",
                                        "Cannot create dir in archive", "Cannot delete dir from archive",
                                        "Function not implemented"}));
    EXPECT_TRUE(source->FileExists(u"readme.txt"));
}

// Refused are a repeated name, an empty one, paths that climb, start at the root or use
// backslashes, a folder entry with data, and a name over the reader's limit of 1023 bytes.
TEST(ZipWriter, RefusesWhatTheReaderCouldNotServe)
{
    CZipWriter writer;
    EXPECT_TRUE(writer.AddFile("a/b.txt", "b", 1));
    EXPECT_FALSE(writer.AddFile("a/b.txt", "c", 1));
    EXPECT_FALSE(writer.AddFile("", "c", 1));
    EXPECT_FALSE(writer.AddFile("../up.txt", "c", 1));
    EXPECT_FALSE(writer.AddFile("/abs.txt", "c", 1));
    EXPECT_FALSE(writer.AddFile("a\\b.txt", "c", 1));
    EXPECT_FALSE(writer.AddFile("dir/", "c", 1));
    EXPECT_FALSE(writer.AddFile(std::string(1024, 'n'), "c", 1));
    EXPECT_TRUE(writer.AddFile(std::string(1023, 'n'), "c", 1));
    // One byte more than the 16-bit comment length can express.
    EXPECT_FALSE(writer.SetComment(std::string(65536, 'c')));
    // Only the two accepted files count, so a refused call leaves no trace in the writer.
    EXPECT_EQ(writer.GetEntryCount(), 2u);
}

TEST(ZipWriter, SameInputGivesTheSameBytes)
{
    // Covers a stored, a deflated and a non-ASCII entry, each time with a new writer, so that
    // nothing such as the current time may find its way into the bytes.
    auto build = []
    {
        CZipWriter writer;
        const std::string repetitive = Repetitive();
        writer.AddFile("x/one.txt", "one", 3);
        writer.AddFile("x/two.xml", repetitive.data(), uint32_t(repetitive.size()), true);
        writer.AddFile("\xc3\xa9t\xc3\xa9.txt", "summer", 6);
        std::unique_ptr<CMemoryStream> archive = writer.Finish();
        return std::string(reinterpret_cast<const char*>(archive->GetData()), archive->GetSize());
    };
    std::string first = build();
    EXPECT_EQ(first, build());
    // Non-ASCII names are flagged as UTF-8 and come back as the same text.
    CTempDir dir;
    std::ofstream(dir / "u.zip", std::ios::binary) << first;
    CZipSource source(ToWide(dir / "u.zip"));
    ASSERT_TRUE(source.IsValid());
    EXPECT_EQ(Text(source.Open(u"\u00e9t\u00e9.txt")), "summer");
}
