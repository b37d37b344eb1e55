// The memory budget: the configured limit and reserve, and which resources the check unloads.

#include "ResourceTestKit.h"

#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

constexpr uint64_t kMb = uint64_t(1) << 20;

struct CBudgetConfigCase
{
    int32_t limitMb;
    int32_t reserveMb;
    uint64_t limit;
    uint64_t reserve;
};

class BudgetConfigTest : public CResourceFixture, public ::testing::WithParamInterface<CBudgetConfigCase>
{
};

TEST_P(BudgetConfigTest, LimitAndReserveComeFromTheConfiguration)
{
    Start(GetParam().limitMb, GetParam().reserveMb);
    EXPECT_EQ(mResources->GetMemoryLimit(), GetParam().limit);
    EXPECT_EQ(mResources->GetMemoryReserve(), GetParam().reserve);
}

INSTANTIATE_TEST_SUITE_P(Values, BudgetConfigTest,
                         ::testing::Values(CBudgetConfigCase{512, 32, 512 * kMb, 32 * kMb},
                                           // Beyond 32 bits of bytes.
                                           CBudgetConfigCase{5000, 32, 5000 * kMb, 32 * kMb},
                                           // A reserve above the limit holds back the whole limit.
                                           CBudgetConfigCase{10, 50, 10 * kMb, 10 * kMb},
                                           CBudgetConfigCase{-5, -1, 0, 0}));

// One resource of the budget scenarios: size in MB, whether it is sound data, whether a user holds it.
struct CItem
{
    std::string id;
    int sizeMb;
    bool sound = false;
    bool held = true;
};

class BudgetTest : public CResourceFixture
{
protected:
    void Put(const std::vector<CItem>& iItems)
    {
        std::string manifest = "<TEXTURES>";
        for (const CItem& item : iItems)
        {
            manifest += std::string(item.sound ? "<SOUND" : "<TEXTURE") + " ID=\"" + item.id + "\" path=\"" +
                        item.id + ".txt\"/>";
            PutFile(std::u16string(item.id.begin(), item.id.end()) + u".txt", std::to_string(item.sizeMb));
            mHeld[item.id] = item.held;
        }
        PutFile(u"textures.xml", manifest + "</TEXTURES>");
    }
    // Loads through the manager; a held resource keeps a user's reference.
    void Load(const std::string& iId)
    {
        CSharedPtr<CResource> resource = mResources->GetTexture(iId);
        ASSERT_TRUE(resource && resource->IsLoaded()) << iId;
        if (mHeld[iId])
            mUsers.push_back(resource);
    }
    std::string Unloaded(const std::vector<std::string>& iIds)
    {
        std::string result;
        for (const std::string& id : iIds)
            if (!Texture(id)->IsLoaded())
                result += result.empty() ? id : " " + id;
        return result;
    }
    void CheckBooks()
    {
        uint64_t total = 0;
        for (const CSharedPtr<CResource>& resource :
             mResources->GetRegistry(CResourceMan::TextureRegistry)->GetResources())
        {
            EXPECT_EQ(mResources->IsInLoadedList(resource.Get()), resource->IsLoaded()) << resource->GetId();
            if (resource->IsLoaded())
                total += resource->GetMemorySize();
        }
        EXPECT_EQ(mResources->GetTotalMemory(), total);
    }

    std::map<std::string, bool> mHeld;
    std::vector<CSharedPtr<CResource>> mUsers;
};

TEST_F(BudgetTest, FreesDownToLimitMinusReserveOldestFirst)
{
    Put({{"a", 3}, {"b", 3}, {"c", 3}, {"d", 3}});
    Start(10, 2);
    for (const char* id : {"a", "b", "c"})
        Load(id);
    EXPECT_EQ(Unloaded({"a", "b", "c"}), "");
    Load("d");
    // 12 MB is 2 over the limit, but the check goes on to 8 MB: freeing "a" alone would have done for
    // the limit.
    EXPECT_EQ(Unloaded({"a", "b", "c", "d"}), "a b");
    EXPECT_EQ(mResources->GetTotalMemory(), 6 * kMb);
    EXPECT_EQ(mResources->GetKindMemory(CResource::KindSimpleTexture), 6 * kMb);
    CheckBooks();
}

TEST_F(BudgetTest, OldestFirstStepPassesOverSoundData)
{
    Put({{"a", 3, true}, {"b", 3}, {"c", 3}, {"d", 3}});
    Start(10, 2);
    for (const char* id : {"a", "b", "c", "d"})
        Load(id);
    EXPECT_EQ(Unloaded({"a", "b", "c", "d"}), "b c");
    EXPECT_EQ(mResources->GetKindMemory(CResource::KindSoundData), 3 * kMb);
    EXPECT_EQ(mResources->GetKindMemory(CResource::KindSimpleTexture), 3 * kMb);
    CheckBooks();
}

TEST_F(BudgetTest, UnusedStepTakesWhatOnlyTheResourceSystemHoldsSoundIncluded)
{
    Put({{"a", 3, true, false}, {"b", 3, false, false}, {"c", 3}, {"d", 3}});
    Start(10, 2);
    for (const char* id : {"a", "b", "c", "d"})
        Load(id);
    EXPECT_EQ(Unloaded({"a", "b", "c", "d"}), "a b");
    CheckBooks();
}

TEST_F(BudgetTest, UnusedStepSparesWhatIsInUse)
{
    Put({{"a", 3, false, false}, {"b", 4, false, false}, {"c", 3}, {"d", 3}});
    Start(10, 1);
    Load("a");
    Texture("a")->mInUse = true;
    Load("b");
    Load("c");
    Load("d");
    // "a" is in use, so the unused step frees only "b"; that is enough.
    EXPECT_EQ(Unloaded({"a", "b", "c", "d"}), "b");
}

TEST_F(BudgetTest, ByAgeStepTakesOldResourcesEvenWhenHeld)
{
    Put({{"a", 4, true}, {"b", 3}, {"c", 2}, {"d", 2}});
    Start(10, 2);
    Load("a");
    for (int i = 0; i < 100; ++i)
        mTime->Tick();
    Load("b");
    Load("c");
    Load("d");
    // "a" was last used 100 frames ago: older than the 60-frame window.
    EXPECT_EQ(Unloaded({"a", "b", "c", "d"}), "a");
    EXPECT_EQ(mResources->GetTotalMemory(), 7 * kMb);
    // A use reloads it.
    Load("a");
    EXPECT_TRUE(Texture("a")->IsLoaded());
}

TEST_F(BudgetTest, UseAfterTheCurrentFrameCountsAsOld)
{
    Put({{"a", 4}, {"b", 3}, {"d", 4}});
    Start(10, 2);
    for (int i = 0; i < 100; ++i)
        mTime->Tick();
    Load("a");
    mTime->Reset();
    Load("b");
    Load("d");
    EXPECT_EQ(Unloaded({"a", "b", "d"}), "a");
}

TEST_F(BudgetTest, AResourceLargerThanTheBudgetStillLoads)
{
    Put({{"a", 3}, {"big", 12, false, false}, {"later", 14, false, false}});
    Start(10, 2);
    Load("a");
    EXPECT_TRUE(Texture("big")->Load(false));
    EXPECT_TRUE(Texture("big")->IsLoaded());
    EXPECT_EQ(Unloaded({"a"}), "a");
    EXPECT_EQ(mResources->GetTotalMemory(), 12 * kMb);

    // The same through the loading thread: the check after the load spares what just arrived, though
    // nobody holds it yet.
    EXPECT_TRUE(Texture("later")->Load(true));
    ASSERT_TRUE(Drain());
    EXPECT_TRUE(Texture("later")->IsLoaded());
    EXPECT_FALSE(Texture("big")->IsLoaded());
    CheckBooks();
}

TEST_F(BudgetTest, SparesWhatTheLoadingResourceIsBuiltOn)
{
    Put({{"atlas", 3, false, false}, {"y", 1, false, false}, {"t", 3}});
    Start(5, 1);
    Load("atlas");
    Load("y");
    Texture("t")->mBacking = Texture("atlas");
    Load("t");
    // Over the limit: the unused "y" goes, the unused "atlas" under "t" stays.
    EXPECT_EQ(Unloaded({"atlas", "y", "t"}), "y");
    CheckBooks();
}

TEST_F(BudgetTest, CheckWaitsUntilTheNotificationsInProgressAreOver)
{
    Put({{"a", 3, false, false}, {"b", 3, false, false}});
    Start(5, 1);
    CTestResource* a = Texture("a");
    CTestResource* b = Texture("b");
    // Loads "b" while "a" is announced as loaded; a listener after it looks at "a".
    struct CChain : CRecordingListener
    {
        CResource* other = nullptr;
        void OnResourceLoaded(CResource* iResource) override
        {
            CRecordingListener::OnResourceLoaded(iResource);
            other->Load(false);
        }
    } chain;
    chain.other = b;
    struct CObserver : CRecordingListener
    {
        std::vector<bool> seenLoaded;
        void OnResourceLoaded(CResource* iResource) override { seenLoaded.push_back(iResource->IsLoaded()); }
    } observer;
    a->AddListener(&chain);
    a->AddListener(&observer);

    EXPECT_TRUE(a->Load(false));
    // "b" pushed the total over the limit in the middle of the loaded round of "a"; had the check run
    // there, the unused "a" would already have been gone for the listener after.
    EXPECT_EQ(observer.seenLoaded, std::vector<bool>{true});
    EXPECT_TRUE(a->IsLoaded());
    EXPECT_TRUE(b->IsLoaded());
    CheckBooks();
    a->RemoveListener(&chain);
    a->RemoveListener(&observer);
}

} // namespace
} // namespace Engine::Test
