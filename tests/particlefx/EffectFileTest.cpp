// Opening effect files through the C interface: the folder walk, emitters simple and nested, their
// copies, the pictures' lifetime, and the refusal of damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "CallLock.h"
#include "EffectFormat.h"
#include "EffectKit.h"
#include "EffectReader.h"

namespace ParticleFx::Test
{
namespace
{

// root: emitter "a", folder "fx" { folder "deep" { emitter "c" }, emitter "b" }, folder "empty"
CFolderDesc Tree()
{
    // Each push_back copies the folder as it stands, so a folder must be complete before it goes
    // into its parent: "deep" already holds "c" when fx takes it, and fx holds both "deep" and "b"
    // when the root takes it.
    CFolderDesc root;
    root.emitters.push_back(MakeEmitter("a", {StillType(10)}));
    CFolderDesc fx;
    fx.name = "fx";
    CFolderDesc deep;
    deep.name = "deep";
    deep.emitters.push_back(MakeEmitter("c", {StillType(10)}));
    fx.folders.push_back(deep);
    fx.emitters.push_back(MakeEmitter("b", {StillType(10)}));
    root.folders.push_back(fx);
    CFolderDesc empty;
    empty.name = "empty";
    root.folders.push_back(empty);
    return root;
}

// The engine's walk: entering each sub-folder as soon as it is found, then carrying on with the search.
void Walk(CEffectFile& iFile, const std::string& iFolder, const std::string& iPath,
          std::vector<std::string>& oFound)
{
    // The name is looked up among the current folder's children, while "" leads to the root, which
    // is how the outermost call starts. ASSERT leaves only this call of Walk; the walks around it
    // go on, with the failure recorded.
    ASSERT_EQ(Magic_SetCurrentFolder(iFile.Handle(), iFolder.c_str()), MAGIC_SUCCESS) << iFolder;
    MAGIC_FIND_DATA data;
    for (const char* name = Magic_FindFirst(iFile.Handle(), &data, MAGIC_FIND_ALL); name;
         name = Magic_FindNext(iFile.Handle(), &data))
    {
        // The engine knows only that the third 32-bit field tells emitters from folders.
        uint32_t fields[3];
        // Copying the bytes reads the third field without naming a member of the struct, just as
        // the engine does; it needs MAGIC_FIND_DATA to be at least 12 bytes long.
        std::memcpy(fields, &data, sizeof fields);
        // The name is copied at once because it is still needed after the nested search below, and
        // the returned pointer need not survive that.
        const std::string entry = name;
        if (fields[2] != 0)
        {
            HM_EMITTER emitter = iFile.Load(entry.c_str());
            ASSERT_NE(emitter, 0u) << entry;
            EXPECT_EQ(Magic_GetEmitterName(emitter), entry);
            oFound.push_back(iPath + entry);
        }
        else
            Walk(iFile, entry, iPath + entry + "/", oFound);
    }
    // The caller is in the middle of its own search, and its next Load looks only in the current
    // folder, so each walk has to step back to the parent before it returns. For the outermost
    // walk this does nothing, as the root's ".." is the root.
    Magic_SetCurrentFolder(iFile.Handle(), "..");
}

TEST(EffectFile, TheFolderWalkFindsEveryEmitter)
{
    CEffectFile file(Tree());
    ASSERT_TRUE(file.IsOpen());
    std::vector<std::string> found;
    Walk(file, "", "", found);
    // Sub-folders are found before emitters. The root gives fx, fx gives deep, deep gives "c";
    // back in fx the search carries on to "b", and back in the root it passes through "empty",
    // which adds nothing, and ends with "a". A nested search that upset the outer one would lose
    // "b" or "a".
    EXPECT_EQ(found, (std::vector<std::string>{"fx/deep/c", "fx/b", "a"}));
}

TEST(EffectFile, FindModesAndFolderMoves)
{
    CEffectFile file(Tree());
    const HM_FILE handle = file.Handle();
    MAGIC_FIND_DATA data;
    // Runs a whole search in whatever folder is current, so each expectation below depends on the
    // last successful SetCurrentFolder.
    auto names = [&](int iMode)
    {
        std::vector<std::string> out;
        for (const char* name = Magic_FindFirst(handle, &data, iMode); name;
             name = Magic_FindNext(handle, &data))
            out.push_back(name);
        return out;
    };
    EXPECT_EQ(names(MAGIC_FIND_FOLDERS), (std::vector<std::string>{"fx", "empty"}));
    EXPECT_EQ(names(MAGIC_FIND_EMITTERS), (std::vector<std::string>{"a"}));
    // The lambda has already run this search to its null; asking once more must give null again
    // and not start over.
    EXPECT_EQ(Magic_FindNext(handle, &data), nullptr);

    EXPECT_EQ(Magic_SetCurrentFolder(handle, ".."), MAGIC_SUCCESS); // stays at the root
    EXPECT_EQ(names(MAGIC_FIND_EMITTERS), (std::vector<std::string>{"a"}));
    // A refused move is expected to leave the current folder alone: "fx" is still found as a child
    // of the root after both failures.
    EXPECT_NE(Magic_SetCurrentFolder(handle, "nowhere"), MAGIC_SUCCESS);
    EXPECT_NE(Magic_SetCurrentFolder(handle, "deep"), MAGIC_SUCCESS); // not a child of the root
    ASSERT_EQ(Magic_SetCurrentFolder(handle, "fx"), MAGIC_SUCCESS);
    ASSERT_EQ(Magic_SetCurrentFolder(handle, "deep"), MAGIC_SUCCESS);
    EXPECT_EQ(names(MAGIC_FIND_ALL), (std::vector<std::string>{"c"}));
    HM_EMITTER emitter = 0;
    EXPECT_NE(Magic_LoadEmitter(handle, "a", &emitter), MAGIC_SUCCESS); // not in this folder
    // From "deep", two levels down, the empty name goes straight to the root, where the "a"
    // refused a moment ago loads.
    ASSERT_EQ(Magic_SetCurrentFolder(handle, ""), MAGIC_SUCCESS);
    EXPECT_NE(file.Load("a"), 0u);
    ASSERT_EQ(Magic_SetCurrentFolder(handle, "empty"), MAGIC_SUCCESS);
    EXPECT_EQ(Magic_FindFirst(handle, &data, MAGIC_FIND_ALL), nullptr);

    // A closed file answers nothing.
    file.Close();
    EXPECT_EQ(Magic_FindFirst(handle, &data, MAGIC_FIND_ALL), nullptr);
    EXPECT_NE(Magic_SetCurrentFolder(handle, ""), MAGIC_SUCCESS);
}

TEST(EffectFile, ASimpleEmitterIsItsOwnSingleInnerEmitter)
{
    CEffectFile file(Tree());
    HM_EMITTER emitter = file.Load("a");
    EXPECT_EQ(Magic_GetEmitterCount(emitter), 1);
    EXPECT_EQ(Magic_GetEmitter(emitter, 0), emitter);
    EXPECT_EQ(Magic_GetEmitter(emitter, 1), 0u);
    EXPECT_EQ(Magic_GetEmitter(emitter, -1), 0u);
    EXPECT_EQ(Magic_GetParticlesTypeCount(emitter), 1);
}

std::shared_ptr<CEmitterDesc> Container()
{
    // Positions and directions of the inner emitters are relative to the container, which has no
    // particle types of its own, only the two inner emitters.
    auto left = MakeEmitter("left", {StillType(10)});
    left->x = -20;
    auto right = MakeEmitter("right", {StillType(20), StillType(5)});
    right->x = 20;
    right->direction = 10;
    auto container = MakeEmitter("pair", {});
    container->inner = {left, right};
    container->x = 100;
    container->y = 50;
    return container;
}

TEST(EffectFile, AContainerRunsAndPlacesItsInnerEmitters)
{
    CEffectFile file(RootWith(Container()));
    HM_EMITTER pair = file.Load("pair");
    ASSERT_EQ(Magic_GetEmitterCount(pair), 2);
    EXPECT_EQ(Magic_GetParticlesTypeCount(pair), 0);
    EXPECT_NE(Magic_LockParticlesType(pair, 0), MAGIC_SUCCESS);
    const HM_EMITTER left = Magic_GetEmitter(pair, 0), right = Magic_GetEmitter(pair, 1);
    ASSERT_NE(left, 0u);
    ASSERT_NE(right, 0u);
    EXPECT_STREQ(Magic_GetEmitterName(right), "right");
    EXPECT_EQ(Magic_GetParticlesTypeCount(right), 2);

    float x = 0, y = 0;
    // The reported position is absolute: 100 + 20 = 120 across, and the container's own 50 down.
    Magic_GetEmitterPosition(right, &x, &y);
    EXPECT_FLOAT_EQ(x, 120);
    EXPECT_FLOAT_EQ(y, 50);
    // Turning the container a quarter carries its inner emitters round it.
    Magic_SetEmitterDirection(pair, 90);
    // The offset (20, 0) turned by 90 becomes (0, -20), so right lands at (100, 50 - 20) = (100,
    // 30), near rather than equal because of the rotation's rounding. Its own direction of 10 adds
    // to the container's 90.
    Magic_GetEmitterPosition(right, &x, &y);
    EXPECT_NEAR(x, 100, 1e-4);
    EXPECT_NEAR(y, 30, 1e-4);
    EXPECT_FLOAT_EQ(Magic_GetEmitterDirection(right), 100);

    // Updating the container alone advances both inner emitters. The counts are 450 ms at 10, 20
    // and 5 particles a second, rounded up: 4.5 gives 5, 9 stays 9, and 2.25 gives 3.
    EXPECT_TRUE(Advance(pair, 450));
    EXPECT_EQ(Count(left), 5u);
    EXPECT_EQ(Count(right, 0), 9u);
    EXPECT_EQ(Count(right, 1), 3u);
    // Interrupting and stopping are also asked of the container only; the inner emitter must
    // report the interruption, and after the stop the next update says there is nothing left to
    // run.
    Magic_SetInterrupt(pair, 1);
    EXPECT_TRUE(Magic_IsInterrupt(left));
    Magic_Stop(pair);
    EXPECT_FALSE(Magic_Update(pair, 10));

    // Unloading the container frees its inner handles; unloading an inner handle does nothing.
    Magic_UnloadEmitter(right);
    EXPECT_STREQ(Magic_GetEmitterName(right), "right");
    HM_EMITTER copy = 0;
    ASSERT_EQ(Magic_DuplicateEmitter(pair, &copy), MAGIC_SUCCESS);
    Magic_UnloadEmitter(copy);
    Magic_UnloadEmitter(pair);
    EXPECT_EQ(Magic_GetEmitterName(right), nullptr);
    EXPECT_EQ(Magic_GetEmitterCount(pair), 0);
}

TEST(EffectFile, PicturesOutliveTheFileAndTheEmitterTheyWereLoadedWith)
{
    auto type = StillType(10);
    // The expected bytes are taken before the file is closed and the emitter unloaded, so the
    // comparison at the end does not lean on anything those calls release.
    const std::string png = type->frames[0]->Bytes();
    CEffectFile file(RootWith(MakeEmitter("a", {type})));
    HM_EMITTER emitter = file.Load("a");
    file.Close();

    ASSERT_EQ(Magic_LockParticlesType(emitter, 0), MAGIC_SUCCESS);
    // The texture calls take no emitter: they act on the type that is locked at the moment, so
    // they have to stand between the lock and the unlock.
    Magic_SetTextureID(7);
    EXPECT_EQ(Magic_GetTextureCount(), 1);
    EXPECT_EQ(Magic_GetTexture(1), nullptr);
    // The pointer is kept beyond the unlock, the copying and the unloading of the emitter it came
    // from, and its contents are read only at the very end.
    const MAGIC_TEXTURE* picture = Magic_GetTexture(0);
    Magic_UnlockParticlesType();
    ASSERT_NE(picture, nullptr);

    HM_EMITTER copy = 0;
    ASSERT_EQ(Magic_DuplicateEmitter(emitter, &copy), MAGIC_SUCCESS);
    file.Keep(copy);
    Magic_UnloadEmitter(emitter);
    EXPECT_EQ(Magic_GetEmitterName(emitter), nullptr);

    ASSERT_EQ(Magic_LockParticlesType(copy, 0), MAGIC_SUCCESS);
    EXPECT_EQ(Magic_GetTextureID(), 7u); // copied with the emitter
    // The same address, not just equal contents: a duplicate shares the picture with its original.
    EXPECT_EQ(Magic_GetTexture(0), picture);
    Magic_UnlockParticlesType();
    ASSERT_EQ(picture->length, png.size());
    EXPECT_EQ(std::string(static_cast<const char*>(picture->data), picture->length), png);
    EXPECT_EQ(picture->width, 4);
    EXPECT_EQ(picture->height, 4);
}

TEST(EffectFile, ADuplicateStartsWhereItsOriginalWasAndGoesItsOwnWay)
{
    CEffectFile file(RootWith(MakeEmitter("a", {StillType(10)}, 1000, MAGIC_LOOP_REPEAT)));
    HM_EMITTER emitter = file.Load("a");
    Magic_SetScale(emitter, 3);
    // At 10 particles a second, 250 ms give 2.5, rounded up to 3. The copy starts with those 3 and
    // reaches 5 at 450 ms, while the original, not updated again, stays at 3.
    Advance(emitter, 250);
    HM_EMITTER copy = 0;
    ASSERT_EQ(Magic_DuplicateEmitter(emitter, &copy), MAGIC_SUCCESS);
    file.Keep(copy);
    EXPECT_NE(copy, emitter);
    EXPECT_EQ(Magic_GetScale(copy), 3);
    EXPECT_EQ(Count(copy), 3u);
    Advance(copy, 200);
    EXPECT_EQ(Count(copy), 5u);
    EXPECT_EQ(Count(emitter), 3u);
    HM_EMITTER none = 0;
    EXPECT_NE(Magic_DuplicateEmitter(0, &none), MAGIC_SUCCESS);
}

TEST(EffectFile, OneTypeIsLockedAtATime)
{
    CEffectFile file(Tree());
    HM_EMITTER a = file.Load("a");
    // Loading the same name twice gives two separate emitters. The lock is one for the whole
    // library, so holding a type of the first keeps out the second.
    HM_EMITTER b = file.Load("a");
    EXPECT_NE(Magic_LockParticlesType(a, 1), MAGIC_SUCCESS);
    EXPECT_NE(Magic_LockParticlesType(a, -1), MAGIC_SUCCESS);
    // This also shows that the two refused indices above left nothing locked.
    ASSERT_EQ(Magic_LockParticlesType(a, 0), MAGIC_SUCCESS);
    EXPECT_NE(Magic_LockParticlesType(b, 0), MAGIC_SUCCESS);
    // Unloading the locked emitter releases the lock rather than leaving it pointing at freed memory.
    Magic_UnloadEmitter(a);
    EXPECT_EQ(Magic_GetNextParticle(), nullptr);
    EXPECT_EQ(Magic_GetTextureCount(), 0);
    EXPECT_EQ(Magic_LockParticlesType(b, 0), MAGIC_SUCCESS);
    Magic_UnlockParticlesType();
}

TEST(EffectFile, UnknownHandlesGiveNeutralAnswers)
{
    // An arbitrary number that no call here handed out, tried both as an emitter and as a file.
    // The calls without a result only have to return.
    const HM_EMITTER unknown = 0xDEAD;
    HM_EMITTER out = 0;
    EXPECT_FALSE(Magic_Update(unknown, 16));
    EXPECT_EQ(Magic_GetEmitterCount(unknown), 0);
    EXPECT_EQ(Magic_GetEmitter(unknown, 0), 0u);
    EXPECT_EQ(Magic_GetEmitterName(unknown), nullptr);
    EXPECT_EQ(Magic_GetDuration(unknown), 0);
    EXPECT_NE(Magic_LoadEmitter(unknown, "a", &out), MAGIC_SUCCESS);
    Magic_SetScale(unknown, 2);
    Magic_UnloadEmitter(unknown);
    EXPECT_NE(Magic_OpenFileInMemory(nullptr, 100, &out), MAGIC_SUCCESS);
}

// ---- refusal ----

uint32_t Get32(const std::string& iBytes, size_t iAt)
{
    // Fields behind a name of odd length are not aligned, hence memcpy. Neither this nor Put32
    // checks its range: iAt + 4 must lie within the string.
    uint32_t value;
    std::memcpy(&value, iBytes.data() + iAt, 4);
    return value;
}

void Put32(std::string& ioBytes, size_t iAt, uint32_t iValue)
{
    std::memcpy(ioBytes.data() + iAt, &iValue, 4);
}

bool Opens(const std::string& iBytes)
{
    // Closes what it opened, so the hundreds of attempts below leave no open files behind.
    HM_FILE file = 0;
    if (Magic_OpenFileInMemory(iBytes.data(), iBytes.size(), &file) != MAGIC_SUCCESS)
        return false;
    Magic_CloseFile(file);
    return true;
}

// Root with no folders and one emitter "e" of one type with one picture: offsets are easy to name.
std::string SmallFile()
{
    return CEffectWriter::Write(RootWith(MakeEmitter("e", {StillType(10)})));
}

TEST(EffectFileRefusal, EveryTruncationAndEveryExtensionIsRefused)
{
    const std::string bytes = SmallFile();
    ASSERT_TRUE(Opens(bytes));
    // Here the header still states the full length, so each cut disagrees with it, as does the
    // single byte added afterwards.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(Opens(bytes.substr(0, length))) << length;
    EXPECT_FALSE(Opens(bytes + '\0'));
    // Even with the stated length mended, a cut anywhere fails a count or an offset.
    for (size_t length = Format::kHeaderSize; length < bytes.size(); ++length)
    {
        std::string cut = bytes.substr(0, length);
        Put32(cut, 8, uint32_t(length));
        EXPECT_FALSE(Opens(cut)) << length;
    }
}

TEST(EffectFileRefusal, DamagedFieldsAreRefused)
{
    // The offsets below repeat the layout that CEffectWriter writes, for this one file; a change
    // to the format has to be followed here, or the cases damage other fields than they name.
    const std::string good = SmallFile();
    const size_t tree = Get32(good, 12);
    const size_t pictures = Get32(good, 20);
    const size_t emitter = tree + 4 + 4 + 4; // root name length, folder count, emitter count
    const size_t duration = emitter + 4 + 1; // after the name "e"
    // The picture table holds a count, then an offset and a length for each picture; the offset
    // counts from the start of the picture section.
    const size_t firstPicture = pictures + Get32(good, pictures + 4);
    // The first two terms are the duration, 8 bytes, and the loop mode, 4 bytes; the rest steps
    // over the emitter's other fixed-size fields.
    const size_t typeCount = duration + 8 + 4 + 16 + 16 + 4 + 4 + 4 + 4 + 4;

    // Some values are chosen to overflow 32-bit sums: a length of 0xFFFFFFF0 added to an offset
    // gives the offset less 16, which looks in range. The duration is a double whose upper half
    // lies at +4; 0x7FF80000 there makes it not a number. In the PNG, byte 12 begins the first
    // chunk's type and byte 16 its width. The frame's picture index is the last field before the
    // picture section, and with one picture only 0 is valid.
    struct CCase
    {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"magic", [](std::string& b) { b[0] = 'X'; }},
        {"version", [](std::string& b) { b[4] = 2; }},
        {"stated length", [](std::string& b) { Put32(b, 8, Get32(b, 8) - 1); }},
        {"tree offset beyond the end", [](std::string& b) { Put32(b, 12, 0x7FFFFFF0); }},
        {"tree offset into the header", [](std::string& b) { Put32(b, 12, 4); }},
        {"tree length wrapping", [](std::string& b) { Put32(b, 16, 0xFFFFFFF0); }},
        {"sections overlapping", [&](std::string& b) { Put32(b, 20, uint32_t(tree)); }},
        {"huge folder count", [&](std::string& b) { Put32(b, tree + 4, 0xFFFFFFFF); }},
        {"folder count beyond the bytes", [&](std::string& b) { Put32(b, tree + 4, 1000); }},
        {"huge emitter count", [&](std::string& b) { Put32(b, tree + 8, 0x40000000); }},
        {"huge name length", [&](std::string& b) { Put32(b, emitter, 0xFFFFFFFF); }},
        {"name with a separator", [&](std::string& b) { b[emitter + 4] = '/'; }},
        {"not-a-number duration", [&](std::string& b) { Put32(b, duration + 4, 0x7FF80000); }},
        {"zero duration", [&](std::string& b) { Put32(b, duration + 4, 0); }},
        {"loop mode", [&](std::string& b) { Put32(b, duration + 8, 9); }},
        {"huge type count", [&](std::string& b) { Put32(b, typeCount, 0xFFFFFF); }},
        {"huge picture count", [&](std::string& b) { Put32(b, pictures, 0xFFFFFFFF); }},
        {"picture offset into the table", [&](std::string& b) { Put32(b, pictures + 4, 4); }},
        {"picture offset beyond the section", [&](std::string& b) { Put32(b, pictures + 4, 0xFFFFFFF0); }},
        {"picture length beyond the section",
         [&](std::string& b) { Put32(b, pictures + 8, Get32(b, pictures + 8) + 1); }},
        {"garbled picture signature", [&](std::string& b) { b[firstPicture + 1] = 'Q'; }},
        {"picture without a header chunk", [&](std::string& b) { b[firstPicture + 12] = 'X'; }},
        {"picture of width 0", [&](std::string& b) { Put32(b, firstPicture + 16, 0); }},
        {"frame naming a missing picture", [&](std::string& b) { Put32(b, pictures - 4, 1); }},
    };
    for (const CCase& c : cases)
    {
        std::string bad = good;
        c.damage(bad);
        // A case that wrote the value already there would prove nothing, so the damage must really
        // change the bytes.
        EXPECT_NE(bad, good) << c.what;
        EXPECT_FALSE(Opens(bad)) << c.what;
        CFolderDesc root;
        std::string error;
        // The reader is also called directly, since the C interface gives only a code: a refusal
        // has to come with a message and leave no emitters in the caller's folder.
        EXPECT_FALSE(CEffectReader::Read(bad.data(), bad.size(), root, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(root.emitters.empty()) << c.what;
    }
}

TEST(EffectFileRefusal, NamesThatWouldConfuseTheWalkAreRefused)
{
    for (const char* name : {"", "..", ".", "a/b", "tab\there"})
    {
        CFolderDesc root = Tree();
        // Replaces the name "fx". An empty name or ".." would clash with the moves to the root and
        // to the parent in SetCurrentFolder.
        root.folders[0].name = name;
        EXPECT_FALSE(Opens(CEffectWriter::Write(root))) << name;
    }
    CFolderDesc twice = Tree();
    // Emitters are loaded by name within a folder, so a second "a" in the root could not be told
    // from the first.
    twice.emitters.push_back(MakeEmitter("a", {}));
    EXPECT_FALSE(Opens(CEffectWriter::Write(twice)));
    CFolderDesc both = RootWith(Container());
    // An emitter has either inner emitters or particle types, not both. The container is copied,
    // given a type and put back in place of the one it was copied from.
    auto mixed = std::make_shared<CEmitterDesc>(*both.emitters[0]);
    mixed->types.push_back(StillType(1));
    both.emitters[0] = mixed;
    EXPECT_FALSE(Opens(CEffectWriter::Write(both)));
}

TEST(CallLock, CountsHoldsAcrossThreadsAndNestsOnOneThread)
{
    CCallLock& lock = CCallLock::Instance();
    EXPECT_EQ(&lock, &CCallLock::Instance());
    // The lock is one object for the whole process, so the counts are compared with the value
    // found here and not with 0.
    const int before = lock.CallsInProgress();
    {
        std::lock_guard outer(lock);
        std::lock_guard inner(lock);
        EXPECT_EQ(lock.CallsInProgress(), before + 2);
        bool taken = true;
        // The attempt needs a thread of its own, because this one already holds the lock and would
        // simply nest. The join comes before taken is read, so the two threads do not race for it.
        std::thread([&] { taken = lock.try_lock(); }).join();
        EXPECT_FALSE(taken);
    }
    EXPECT_EQ(lock.CallsInProgress(), before);
    bool taken = false;
    std::thread(
        [&]
        {
            // With both holds released, another thread can take the lock. It unlocks there too,
            // since a hold belongs to the thread that took it.
            taken = lock.try_lock();
            if (taken)
                lock.unlock();
        })
        .join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(lock.CallsInProgress(), before);
}

} // namespace
} // namespace ParticleFx::Test
