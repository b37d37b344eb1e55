// The load/unload state machine of a resource, driven step by step against the real loading thread.

#include "ResourceTestKit.h"

#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

// The moves a case makes on one resource. HoldWorker and AwaitRunning settle whether the task is
// still queued or already taken, which timing would otherwise decide.
enum class Step
{
    LoadNow,
    LoadDeferred,
    Unload,
    HoldWorker,   // the loading thread is busy, so the resource's task stays queued
    AwaitRunning, // the resource's task has been taken and waits on its gate
    Drain         // every gate opens and everything finished is delivered
};

// The table below fills the fields by position, so their order must stay in step with it. The
// state, the events and the counts are compared once, after the last step.
struct CStateCase
{
    // Becomes part of the test's name, so it has to be unique and fit for an identifier.
    const char* name;
    bool filePresent;
    std::vector<Step> steps;
    int32_t state;
    const char* events;
    // "task" or "now", for the way the data came in; empty if nothing was loaded.
    const char* loadedBy;
    int tasksMade;
    // Less than tasksMade when a queued task is dropped before the loading thread takes it.
    int tasksRun;
};

// In the event lists, started and stopped frame the time a background task belongs to the
// resource, whatever its outcome. In LoadNowWhileQueuedDropsTheTask the deferred load logs
// "request started", the immediate one "request stopped loaded afterload", and the one task made
// does not run. A repeated load logs request while loading is under way, but nothing once the
// resource is loaded.
const CStateCase kStateCases[] = {
    {"DeferredLoadCompletes",
     true,
     {Step::LoadDeferred, Step::AwaitRunning, Step::Drain},
     CResource::StateLoaded,
     "request started stopped loaded afterload",
     "task",
     1,
     1},
    {"DeferredTwiceMakesOneTask",
     true,
     {Step::LoadDeferred, Step::LoadDeferred, Step::AwaitRunning, Step::Drain},
     CResource::StateLoaded,
     "request started request stopped loaded afterload",
     "task",
     1,
     1},
    {"LoadNowWhileQueuedDropsTheTask",
     true,
     {Step::HoldWorker, Step::LoadDeferred, Step::LoadNow, Step::Drain},
     CResource::StateLoaded,
     "request started request stopped loaded afterload",
     "now",
     1,
     0},
    {"LoadNowWhileTheTaskRunsIgnoresItsResult",
     true,
     {Step::LoadDeferred, Step::AwaitRunning, Step::LoadNow, Step::Drain},
     CResource::StateLoaded,
     "request started request stopped loaded afterload",
     "now",
     1,
     1},
    {"UnloadWhileTheTaskRuns",
     true,
     {Step::LoadDeferred, Step::AwaitRunning, Step::Unload, Step::Drain},
     CResource::StateUnloaded,
     "request started stopped",
     "",
     1,
     1},
    {"UnloadWhileQueued",
     true,
     {Step::HoldWorker, Step::LoadDeferred, Step::Unload, Step::Drain},
     CResource::StateUnloaded,
     "request started stopped",
     "",
     1,
     0},
    {"LoadNowTwice",
     true,
     {Step::LoadNow, Step::LoadNow},
     CResource::StateLoaded,
     "request loaded afterload",
     "now",
     0,
     0},
    {"UnloadThenReloadInTheBackground",
     true,
     {Step::LoadNow, Step::Unload, Step::LoadDeferred, Step::AwaitRunning, Step::Drain},
     CResource::StateLoaded,
     "request loaded afterload unloaded request started stopped loaded afterload",
     "task",
     1,
     1},
    {"MissingFileLoadNow", false, {Step::LoadNow}, CResource::StateUnloaded, "request", "", 0, 0},
    {"MissingFileDeferred",
     false,
     {Step::LoadDeferred, Step::AwaitRunning, Step::Drain},
     CResource::StateUnloaded,
     "request started stopped",
     "",
     1,
     1},
    {"UnloadOfAnUnloadedResourceSaysNothing", true, {Step::Unload}, CResource::StateUnloaded, "", "", 0, 0},
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second testing::Test
// base next to the one the fixture has.
class ResourceStateTest : public CResourceFixture, public ::testing::WithParamInterface<CStateCase>
{
};

TEST_P(ResourceStateTest, FollowsTheSteps)
{
    const CStateCase& test = GetParam();
    CPanicCapture panics;
    PutFile(u"textures.xml", "<TEXTURES><TEXTURE ID=\"t\" path=\"t.txt\"/></TEXTURES>");
    // The manifest names the file either way, so the resource exists and the missing file shows
    // only when it is loaded.
    if (test.filePresent)
        PutFile(u"t.txt", "3");
    Start();
    CTestResource* resource = Texture("t");
    ASSERT_NE(resource, nullptr);
    // Has to be set before the first step, or a task could run to its end before the step meant to
    // meet it halfway.
    resource->mGate = &mLoadGate;
    CRecordingListener listener;
    resource->AddListener(&listener);

    for (Step step : test.steps)
        switch (step)
        {
        case Step::LoadNow:
            // An immediate load reports whether the data came in. A deferred one returns true even
            // for a missing file, since that failure comes to light later, in the task.
            EXPECT_EQ(resource->Load(false), test.filePresent);
            break;
        case Step::LoadDeferred:
            EXPECT_TRUE(resource->Load(true));
            break;
        case Step::Unload:
            resource->Unload();
            break;
        case Step::HoldWorker:
            HoldWorker();
            break;
        case Step::AwaitRunning:
            ASSERT_TRUE(mLoadGate.AwaitArrivals(1));
            break;
        case Step::Drain:
            ASSERT_TRUE(Drain());
            break;
        }

    EXPECT_EQ(resource->GetState(), test.state);
    EXPECT_EQ(listener.mLog, test.events);
    EXPECT_EQ(resource->mLoadedBy, test.loadedBy);
    // The counters are shared with the loading thread, hence the atomic reads. Whatever HoldWorker
    // keeps the thread busy with is not counted: the queued cases expect one task made.
    EXPECT_EQ(mCounters.created.load(), test.tasksMade);
    EXPECT_EQ(mCounters.runs.load(), test.tasksRun);
    EXPECT_EQ(resource->GetTask(), nullptr);
    // The manager's books agree with the resource.
    bool loaded = test.state == CResource::StateLoaded;
    EXPECT_EQ(mResources->IsInLoadedList(resource), loaded);
    // The file holds 3, charged as 3 << 20 = 3145728 bytes; an unloaded resource must leave
    // nothing in the total or in its kind.
    EXPECT_EQ(mResources->GetTotalMemory(), loaded ? uint64_t(3) << 20 : 0u);
    EXPECT_EQ(mResources->GetKindMemory(CResource::KindSimpleTexture), loaded ? uint64_t(3) << 20 : 0u);
    EXPECT_TRUE(mResources->AreDeferredLoadsDone());
    EXPECT_TRUE(panics.Messages().empty());
    resource->RemoveListener(&listener);
}

INSTANTIATE_TEST_SUITE_P(Steps, ResourceStateTest, ::testing::ValuesIn(kStateCases),
                         [](const ::testing::TestParamInfo<CStateCase>& iInfo) { return iInfo.param.name; });

using ResourceLifecycleTest = CResourceFixture;

TEST_F(ResourceLifecycleTest, LoadingSetTracksTasksInFlight)
{
    PutTextures({{"a", 1}, {"b", 1}});
    Start();
    // Holding a keeps at least one task in flight, so the checks before Drain do not depend on how
    // fast b loads.
    Texture("a")->mGate = &mLoadGate;
    Texture("a")->Load(true);
    Texture("b")->Load(true);
    EXPECT_FALSE(mResources->AreDeferredLoadsDone());
    EXPECT_EQ(Texture("a")->GetState(), CResource::StateLoading);
    ASSERT_TRUE(Drain());
    EXPECT_TRUE(mResources->AreDeferredLoadsDone());
    EXPECT_TRUE(Texture("a")->IsLoaded());
    EXPECT_TRUE(Texture("b")->IsLoaded());
}

TEST_F(ResourceLifecycleTest, ShutdownWithTasksQueuedAndRunningLeavesResourcesUnloaded)
{
    CPanicCapture panics;
    PutTextures({{"running", 1}, {"queued1", 1}, {"queued2", 1}});
    Start();
    CTestResource* running = Texture("running");
    running->mGate = &mLoadGate;
    // Held by pointer, because the resources are given the addresses and a growing vector would
    // move the listeners themselves.
    std::vector<std::unique_ptr<CRecordingListener>> listeners;
    for (const char* id : {"running", "queued1", "queued2"})
    {
        listeners.push_back(std::make_unique<CRecordingListener>());
        Texture(id)->AddListener(listeners.back().get());
    }
    running->Load(true);
    ASSERT_TRUE(mLoadGate.AwaitArrivals(1));
    Texture("queued1")->Load(true);
    Texture("queued2")->Load(true);

    // The stop is requested while the gate is still shut. In the other order the thread could
    // finish the first task and take a queued one, and the count of runs could exceed 1.
    mTasks->RequestStop();
    mLoadGate.Open();
    StopTasks();

    EXPECT_EQ(mCounters.runs.load(), 1);
    // One task ran and two were dropped, yet all three are destroyed. The one that ran leads to no
    // loaded event either, so its log equals the others.
    EXPECT_EQ(mCounters.destroyed.load(), 3);
    for (size_t i = 0; i < listeners.size(); ++i)
        EXPECT_EQ(listeners[i]->mLog, "request started stopped") << i;
    for (const char* id : {"running", "queued1", "queued2"})
    {
        EXPECT_EQ(Texture(id)->GetState(), CResource::StateUnloaded) << id;
        EXPECT_EQ(Texture(id)->GetTask(), nullptr) << id;
    }
    EXPECT_TRUE(mResources->AreDeferredLoadsDone());

    // With the loading thread gone, unloading is harmless and a deferred load happens at once.
    running->Unload();
    EXPECT_TRUE(running->Load(true));
    EXPECT_EQ(running->mLoadedBy, "now");
    EXPECT_TRUE(panics.Messages().empty());
    for (size_t i = 0; i < listeners.size(); ++i)
        Texture(i == 0 ? "running" : i == 1 ? "queued1" : "queued2")->RemoveListener(listeners[i].get());
}

TEST_F(ResourceLifecycleTest, CompletionOfAForeignOrStaleTaskIsIgnored)
{
    PutTextures({{"a", 2}});
    Start();
    CTestResource* resource = Texture("a");
    CTestLoadTask stale(u"a.txt", nullptr, &mCounters);
    // Run here on the test's own thread, so the task is finished and its path is the right one; it
    // is still turned away, because the resource did not start it.
    stale.Run();
    // Not its task, not loading: nothing happens.
    resource->OnTaskComplete(&stale);
    resource->OnTaskReleased(&stale);
    EXPECT_EQ(resource->GetState(), CResource::StateUnloaded);
    EXPECT_FALSE(mResources->IsInLoadedList(resource));
}

TEST_F(ResourceLifecycleTest, DestroyingALoadedResourceUnloadsItAndTellsItsListeners)
{
    PutTextures({{"a", 2}});
    Start();
    // Declared outside the block because the resource still speaks to it from its destructor.
    CRecordingListener listener;
    {
        CTestResource loose(CResource::KindFont, &mCounters);
        loose.SetPath(u"a.txt");
        loose.AddListener(&listener);
        EXPECT_TRUE(loose.Load(false));
        EXPECT_EQ(loose.mLoadedBy, "now");
    }
    EXPECT_EQ(listener.mLog, "request loaded afterload unloaded destroyed");
}

TEST_F(ResourceLifecycleTest, ListenersAreToldOverASnapshot)
{
    PutTextures({{"a", 1}});
    Start();
    CTestResource* resource = Texture("a");
    CRecordingListener second;
    CRecordingListener added;
    // Removes the next listener and adds a new one while it is being told.
    struct CMeddler : CRecordingListener
    {
        CResource* resource = nullptr;
        IResourceListener* remove = nullptr;
        IResourceListener* add = nullptr;
        void OnResourceLoaded(CResource* iResource) override
        {
            // Recording comes first, then the list changes in the middle of the loaded round.
            CRecordingListener::OnResourceLoaded(iResource);
            resource->RemoveListener(remove);
            resource->AddListener(add);
        }
    } meddler;
    meddler.resource = resource;
    meddler.remove = &second;
    meddler.add = &added;
    resource->AddListener(&meddler);
    // Listeners are told in the order they were added: second must follow meddler to be removed
    // before its turn.
    resource->AddListener(&second);

    resource->Load(false);
    EXPECT_EQ(meddler.mLog, "request loaded afterload");
    // Removed before its turn: not told any more.
    EXPECT_EQ(second.mLog, "request");
    // Added during the loaded round: hears the rounds after it.
    EXPECT_EQ(added.mLog, "afterload");
    resource->RemoveListener(&meddler);
    resource->RemoveListener(&added);
}

TEST_F(ResourceLifecycleTest, AListenerAddedTwiceIsToldTwiceAndRemovedAtOnce)
{
    PutTextures({{"a", 1}});
    Start();
    CTestResource* resource = Texture("a");
    CRecordingListener listener;
    resource->AddListener(&listener);
    resource->AddListener(&listener);
    resource->Load(false);
    EXPECT_EQ(listener.mLog, "request request loaded loaded afterload afterload");
    // One call removes both entries; a remaining one would log unloaded in the next step.
    resource->RemoveListener(&listener);
    resource->Unload();
    EXPECT_EQ(listener.mLog, "request request loaded loaded afterload afterload");
}

} // namespace
} // namespace Engine::Test
