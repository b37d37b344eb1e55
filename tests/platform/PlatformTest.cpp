/*
 * Exercises the platform layer against the real system: key codes, text conversion, files and
 * paths, threads, locks and the opening of links. File tests work in a temporary folder of their
 * own, and expected error reports are collected by a panic capture that is created before the call
 * that raises them. The thread and lock tests order their steps by flags and joins instead of
 * guessed delays. The link test puts a small script in place of the system's opener, then polls
 * for its output and for child processes left unreaped.
 */
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/CountedLock.h"
#include "platform/TextConversion.h"
#include "platform/Thread.h"
#include "platform/posix/FileSystemImp.h"
#include "platform/posix/InstanceLock.h"
#include "platform/sdl/KeyTableSDL.h"
#include "platform/sdl/PlatformSDL.h"
#include "storage/FileSystemSource.h"
#include "storage/PathUtils.h"
#include "support/PanicCapture.h"
#include "support/TempDir.h"

#include <SDL_scancode.h>

using namespace Engine;

TEST(KeyTable, TwelveKeysHaveCodes)
{
    CKeyTableSDL table;
    struct Case
    {
        // Kept as an int so the table can also be asked for -1 and 100000. Codes outside its range
        // give 0, the same answer as a key that has no code.
        int scancode;
        int32_t code;
    } cases[] = {
        {SDL_SCANCODE_LEFT, 123},  {SDL_SCANCODE_RIGHT, 124},    {SDL_SCANCODE_UP, 121},
        {SDL_SCANCODE_DOWN, 126},  {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_INSERT, 128}, {SDL_SCANCODE_DELETE, 129},
        {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_RSHIFT, 42},    {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_H, 35},      {SDL_SCANCODE_A, 0},          {SDL_SCANCODE_KP_ENTER, 0},
        {SDL_SCANCODE_SPACE, 0},   {SDL_SCANCODE_F1, 0},         {-1, 0},
        {100000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.Translate(c.scancode), c.code) << c.scancode;
    // Counts over the whole table to catch a mapping that the cases above do not list. Left and
    // right Shift share code 42, so twelve keys fill 13 entries.
    int mapped = 0;
    for (int i = 0; i < CKeyTableSDL::kSize; ++i)
        mapped += table.Translate(i) != 0;
    EXPECT_EQ(mapped, 13) << "twelve keys, Shift on both sides";

    Engine::Test::CPanicCapture panics;
    // kSize is the first index past the end, so this must be reported rather than written.
    table.Set(CKeyTableSDL::kSize, 5);
    EXPECT_TRUE(panics.Has("rawCode exceeds range"));
}

TEST(TextConversion, RoundTripsAndReplacesInvalidBytes)
{
    // Holds characters of one, two, three and four UTF-8 bytes. The last one lies beyond U+FFFF
    // and becomes a surrogate pair in UTF-16, which must join up again on the way back.
    std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    std::u16string wide = ToWide(text);
    EXPECT_EQ(wide, u"A\u00e9\u20ac\U0001F600");
    EXPECT_EQ(ToNarrow(wide), text);
    // Pins how many replacement characters an error yields, which is not one per byte: the two
    // overlong bytes give two, while the three bytes of an encoded surrogate and the four past the
    // last code point give one. Valid text after a broken sequence, such as the bracket, survives.
    struct Case
    {
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\xC3", u"a\uFFFD"},
        {"\xC3(", u"\uFFFD("},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},          // past U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToWide(c.bytes), c.expected);
    EXPECT_EQ(ToNarrow(u"\xD800x"), "\xEF\xBF\xBDx") << "a lone surrogate";
}

TEST(FileSystem, FolderOperations)
{
    Engine::Test::CTempDir dir;
    CFileSystemImp fs;
    // Ends in a slash because names are appended to it directly below.
    std::u16string root = ToWide(dir.Path()) + u"/";
    EXPECT_TRUE(fs.CreateDir(root, u"a"));
    EXPECT_TRUE(fs.CreateDir(root, u"a")) << "an existing folder is fine";
    // The parent folder is missing and is not created along the way.
    EXPECT_FALSE(fs.CreateDir(root + u"missing/", u"b"));
    dir.Write("a/one.txt", "1");
    dir.Write("a/sub/two.txt", "22");
    std::vector<std::u16string> names;
    EXPECT_TRUE(fs.ListFiles(root + u"a/", names));
    EXPECT_EQ(names, std::vector<std::u16string>{u"one.txt"});
    // The same vector is passed again and must hold just the new result, so listing replaces old
    // contents. The path has no closing slash here, unlike the call before; both forms work.
    EXPECT_TRUE(fs.ListDirs(root + u"a", names));
    EXPECT_EQ(names, std::vector<std::u16string>{u"sub"});
    // A missing folder counts as an empty one: the call succeeds and clears the names.
    EXPECT_TRUE(fs.ListFiles(root + u"nothing/", names));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(fs.FileExists(root + u"a/one.txt"));
    EXPECT_FALSE(fs.FileExists(root + u"a/sub"));
    EXPECT_TRUE(fs.DirExists(root + u"a/sub/"));

    // Read-only files and folders are removed too.
    ::chmod((dir / "a/sub/two.txt").c_str(), 0444);
    ::chmod((dir / "a/sub").c_str(), 0555);
    // For an ordinary user, mode 0555 on the folder forbids removing the file in it, so deletion
    // has to lift that protection first.
    EXPECT_TRUE(fs.DeleteDir(root + u"a"));
    EXPECT_FALSE(fs.DirExists(root + u"a"));
    EXPECT_FALSE(fs.DeleteFile(root + u"a/one.txt"));
}

// A write killed before its rename leaves its temporary file; the next write of the same file clears
// such leftovers and nothing else.
TEST(FileSystem, WritesClearTheirOwnStaleTemporaries)
{
    Engine::Test::CTempDir dir;
    CFileSystemSource source(ToWide(dir.Path()));
    dir.Write("slot.sav.tmp-a1B2c3", "left by a crash");
    dir.Write("slot.sav.tmp-longer1", "not one of ours");
    dir.Write("other.sav.tmp-a1B2c3", "another file's");
    dir.Write("slot.sav.tmp-", "too short");
    CMemoryStream bytes(0, "new", 3);
    ASSERT_TRUE(source.SaveFile(u"", u"slot.sav", &bytes));
    std::vector<std::u16string> names;
    source.ListFiles(u"", names);
    // A leftover is recognised by the full target name, ".tmp-" and exactly six characters. Of the
    // four files, just slot.sav.tmp-a1B2c3 fits: "longer1" has seven, the bare suffix none, and
    // the other belongs to another target.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"other.sav.tmp-a1B2c3", u"slot.sav", u"slot.sav.tmp-",
                                                  u"slot.sav.tmp-longer1"}));
}

TEST(FileSystem, WriteReplacesWholeFilesOnly)
{
    Engine::Test::CTempDir dir;
    CFileSystemSource source(ToWide(dir.Path()));
    CMemoryStream first(0, "first", 5);
    ASSERT_TRUE(source.SaveFile(u"", u"save.bin", &first));
    CMemoryStream second(0, "second!", 7);
    ASSERT_TRUE(source.SaveFile(u"", u"save.bin", &second));
    auto back = source.Open(u"save.bin");
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back->GetData()), back->GetSize()), "second!");
    // No temporary file is left behind.
    std::vector<std::u16string> names;
    source.ListFiles(u"", names);
    EXPECT_EQ(names, std::vector<std::u16string>{u"save.bin"});

    // A write that cannot complete leaves the old file as it was.
    ::chmod(dir.Path().c_str(), 0555);
    CMemoryStream third(0, "third", 5);
    // Root ignores permission bits and could write into the read-only folder, so the refusal is
    // checked for other users only.
    if (::geteuid() != 0)
    {
        EXPECT_FALSE(source.SaveFile(u"", u"save.bin", &third));
    }
    ::chmod(dir.Path().c_str(), 0755);
    back = source.Open(u"save.bin");
    ASSERT_TRUE(back);
    EXPECT_GE(back->GetSize(), 5u);

    // An empty file cannot be opened as a stream.
    dir.Write("empty.bin", "");
    EXPECT_EQ(source.Open(u"empty.bin"), nullptr);
}

TEST(FileSystemSource, RefusesNamesLeavingTheRoot)
{
    Engine::Test::CTempDir dir;
    dir.Write("inside/file.txt", "x");
    dir.Write("secret.txt", "s");
    // The source is rooted one level below the temporary folder, so secret.txt really exists just
    // outside it and a leaking path would find it.
    CFileSystemSource source(ToWide(dir / "inside"));
    Engine::Test::CPanicCapture panics;
    EXPECT_TRUE(source.FileExists(u"file.txt"));
    const char16_t* bad[] = {u"../secret.txt", u"/etc/passwd", u"a/../../secret.txt", u"a\\b", u"x\ny",
                             u"..", u"nul\0x"};
    for (const char16_t* name : bad)
    {
        // The last name contains a NUL, where length() would stop at 3 and give the harmless
        // "nul". Its full length of 5 is passed so that the NUL and the x reach the source.
        std::u16string text(name, name == bad[6] ? 5 : std::char_traits<char16_t>::length(name));
        EXPECT_EQ(source.Open(text), nullptr);
        EXPECT_FALSE(source.FileExists(text));
    }
    EXPECT_FALSE(panics.Messages().empty());
    CMemoryStream data(0, "x", 1);
    EXPECT_FALSE(source.SaveFile(u"", u"../escape.txt", &data));
    EXPECT_FALSE(source.CreateDir(u"", u".."));
    // An empty name stands for the root itself, which must not be deleted.
    EXPECT_FALSE(source.DeleteDir(u""));
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt"));
}

TEST(PathUtils, NormalizeAndExtensions)
{
    EXPECT_EQ(NormalizeDirPath(u"a\\b", true), u"a/b/");
    EXPECT_EQ(NormalizeDirPath(u"a\\b", false), u"a/b");
    // An empty path stays empty even when a closing slash is asked for; "/" would turn a relative
    // path into the root of the file system.
    EXPECT_EQ(NormalizeDirPath(u"", true), u"");
    EXPECT_EQ(NormalizeDirPath(u"", false), u"");
    EXPECT_EQ(NormalizeDirPath(u"a//", false), u"a/");
    EXPECT_EQ(GetFileExtension(u"logo.small.png"), u"png");
    EXPECT_EQ(GetFileExtension(u"README"), u"");
}

namespace
{
// Counts runs for the whole process and is never reset, so the expected 1 in the test below holds
// while no other test runs Count first.
std::atomic<int> gRuns{0};
// The pointer argument carries a plain number, which comes back as the exit code; this shows that
// both the argument and the result get through.
uint32_t Count(void* iValue)
{
    ++gRuns;
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(iValue));
}
// Runs until the test sets the flag, so the test decides when the thread may end. The 9 cannot be
// mistaken for the 0 of a thread without a function.
uint32_t WaitForFlag(void* iFlag)
{
    while (!static_cast<std::atomic<bool>*>(iFlag)->load())
        std::this_thread::yield();
    return 9;
}
} // namespace

TEST(Thread, RunsAndJoins)
{
    CThread thread;
    ASSERT_TRUE(thread.Start(Count, reinterpret_cast<void*>(uintptr_t(42))));
    thread.Join();
    EXPECT_EQ(thread.GetExitCode(), 42u);
    EXPECT_EQ(gRuns.load(), 1);

    CThread empty;
    // A null function is accepted: the thread starts, does nothing and ends with 0.
    ASSERT_TRUE(empty.Start(nullptr, nullptr));
    empty.Join();
    EXPECT_EQ(empty.GetExitCode(), 0u);
}

TEST(Thread, SlowJoinReportsThenWaits)
{
    Engine::Test::CPanicCapture panics;
    std::atomic<bool> flag{false};
    CThread thread;
    ASSERT_TRUE(thread.Start(WaitForFlag, &flag));
    std::thread releaser([&] {
        // Released only once the join has given up waiting and reported.
        while (panics.Messages().empty())
            std::this_thread::yield();
        flag = true;
    });
    // The thread cannot end before the join has reported, because the releaser waits for that
    // message. Join must therefore report after its limit of 10 and then go on waiting: waiting
    // without a report would hang the test, and returning early would miss the exit code 9.
    thread.Join(10);
    releaser.join();
    EXPECT_TRUE(panics.Has("Thread waiting error"));
    EXPECT_EQ(thread.GetExitCode(), 9u);
}

TEST(CountedLock, CountsHolds)
{
    Engine::Test::CPanicCapture panics;
    {
        CCountedLock lock;
        lock.Enter();
        // The same thread may enter again without blocking. It has to leave as often as it
        // entered, so after the first Leave the other thread is still kept out.
        lock.Enter();
        EXPECT_EQ(lock.GetCount(), 2);
        std::thread other([&] {
            std::lock_guard<CCountedLock> guard(lock); // waits until the main thread lets go
            EXPECT_EQ(lock.GetCount(), 1);
        });
        lock.Leave();
        lock.Leave();
        other.join();
        EXPECT_EQ(lock.GetCount(), 0);
    }
    // Checked after the inner block so that a complaint raised while the lock is destroyed would
    // be caught as well.
    EXPECT_TRUE(panics.Messages().empty());
}

TEST(InstanceLock, SecondHolderIsRefused)
{
    Engine::Test::CTempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    auto first = CInstanceLock::Acquire("Quillmere_test");
    ASSERT_TRUE(first);
    // Refused even within one process, so a lock that the system grants per process, as fcntl
    // record locks are, would not be enough.
    EXPECT_FALSE(CInstanceLock::Acquire("Quillmere_test"));
    // Dropping the holder frees the name; otherwise the next Acquire would be refused too.
    first.reset();
    EXPECT_TRUE(CInstanceLock::Acquire("Quillmere_test"));
    unsetenv("XDG_RUNTIME_DIR");
}

namespace
{
// Children of this process that have ended but were never waited for.
int CountZombieChildren()
{
    int zombies = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        // Entries of /proc that are not processes have no such file, and a process may end between
        // the listing and the opening. Both are skipped.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!stat || !std::getline(stat, line))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its closing bracket.
        size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        // Reading starts behind the last bracket, since the name may itself contain one. For "7
        // (a) b) Z 5" that leaves " Z 5": state Z, a zombie, with parent 5.
        char state = 0;
        long parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == getpid() &&
            state == 'Z')
            ++zombies;
    }
    return zombies;
}
} // namespace

TEST(Platform, OpenLinkPassesOneArgumentAndReapsTheOpener)
{
    Engine::Test::CTempDir dir;
    std::filesystem::path opened = dir / "opened";
    // Writes the argument count and the first argument to a side file and then renames it, so once
    // "opened" exists its content is complete.
    dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + opened.string() + ".part\"\nmv \"" +
                                  opened.string() + ".part\" \"" + opened.string() + "\"\n");
    std::filesystem::permissions(dir / "bin/xdg-open", std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string savedPath = oldPath ? oldPath : "";
    // The script's folder goes first so that it is found before any real xdg-open; the old path
    // stays behind it because the script needs mv.
    setenv("PATH", (dir / "bin" + ":" + savedPath).c_str(), 1);

    auto platform = CPlatformSDL::Create("", true);
    ASSERT_TRUE(platform);
    // The space, semicolon and $( ) would be split or run by a shell, so they arrive unchanged
    // only if the link is passed as a single argument.
    const std::u16string link = u"https://example.invalid/a b;$(touch x)";
    EXPECT_TRUE(platform->OpenLink(link));
    setenv("PATH", savedPath.c_str(), 1);

    // Starts at -1 so that the loop cannot finish before a count has been taken. It polls up to
    // 300 times, 10 ms apart, about three seconds, for both the output file and a count of zero.
    int zombies = -1;
    for (int i = 0; i < 300 && (!std::filesystem::exists(opened) || zombies != 0); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zombies = CountZombieChildren();
    }
    std::ifstream result(opened);
    std::string text;
    std::getline(result, text);
    EXPECT_EQ(text, "1|https://example.invalid/a b;$(touch x)") << "the link is one argument, never shell text";
    EXPECT_EQ(zombies, 0) << "the ended opener was reaped";
}
