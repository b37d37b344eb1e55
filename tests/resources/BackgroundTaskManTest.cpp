#include <map>
// The loading thread: order, delivery on the main thread, cancellation, the cap on waiting results and
// shutdown.

#include "ResourceTestKit.h"

#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

// Remembers what it was told and on which thread.
class CTaskListener : public IBackgroundTaskListener
{
public:
    void OnTaskComplete(CBackgroundTask* iTask) override
    {
        mCompleted.push_back(static_cast<CNamedTask*>(iTask)->mName);
        mThreads.push_back(std::this_thread::get_id());
    }
    // Told from the task's destructor, when only the base part is left: the name comes from the
    // record made when the task was queued.
    void OnTaskReleased(CBackgroundTask* iTask) override
    {
        auto found = mNames.find(iTask);
        mReleased.push_back(found != mNames.end() ? found->second : std::string("?"));
    }

    std::map<const CBackgroundTask*, std::string> mNames;
    std::vector<std::string> mCompleted;
    std::vector<std::string> mReleased;
    std::vector<std::thread::id> mThreads;
};

class BackgroundTaskManTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        mMan = std::make_unique<CBackgroundTaskMan>();
        CBackgroundTaskMan::SetInstance(mMan.get());
    }
    void TearDown() override
    {
        mGate.Open();
        mMan.reset();
        CBackgroundTaskMan::SetInstance(nullptr);
    }

    // A task owned by the manager once queued; the raw pointer stays for cancelling and checking.
    CNamedTask* Queue(const std::string& iName, CGate* iGate = nullptr, bool iListen = true)
    {
        auto task = std::make_unique<CNamedTask>(iName, iGate, &mCounters, &mRunLog, &mRunLogMutex);
        if (iListen)
        {
            task->SetListener(&mListener);
            mListener.mNames[task.get()] = iName;
        }
        CNamedTask* raw = task.get();
        EXPECT_TRUE(mMan->Enqueue(std::move(task)));
        return raw;
    }
    std::vector<std::string> RunLog()
    {
        std::lock_guard<std::mutex> lock(mRunLogMutex);
        return mRunLog;
    }
    bool DeliverAll()
    {
        return WaitUntil(
            [this]
            {
                mMan->DeliverCompleted();
                return mCounters.destroyed.load() == mCounters.created.load();
            });
    }

    CTaskCounters mCounters;
    CGate mGate;
    CTaskListener mListener;
    std::mutex mRunLogMutex;
    std::vector<std::string> mRunLog;
    std::unique_ptr<CBackgroundTaskMan> mMan;
};

TEST_F(BackgroundTaskManTest, RunsInOrderOnTheWorkerAndDeliversOnTheCallingThread)
{
    CNamedTask* first = Queue("a");
    Queue("b");
    Queue("c");
    ASSERT_TRUE(WaitUntil([&] { return mMan->GetFinishedCount() == 3; }));
    // Nothing reaches a listener before the main thread asks for it.
    EXPECT_TRUE(mListener.mCompleted.empty());
    EXPECT_NE(first->mRunThread, std::this_thread::get_id());

    mMan->DeliverCompleted();
    EXPECT_EQ(RunLog(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(mListener.mCompleted, (std::vector<std::string>{"a", "b", "c"}));
    for (std::thread::id thread : mListener.mThreads)
        EXPECT_EQ(thread, std::this_thread::get_id());
    // Delivered tasks are destroyed while the listener is still attached, so it hears that too.
    EXPECT_EQ(mListener.mReleased, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(mCounters.destroyed.load(), 3);
}

TEST_F(BackgroundTaskManTest, RefusesNullAndCancelsOnlyWhatItStillQueues)
{
    EXPECT_FALSE(mMan->Enqueue(nullptr));
    EXPECT_EQ(mMan->Cancel(nullptr), nullptr);
    CTaskCounters strangerCounters;
    CNamedTask stranger("stranger", nullptr, &strangerCounters, nullptr, nullptr);
    EXPECT_EQ(mMan->Cancel(&stranger), nullptr);

    CNamedTask* running = Queue("running", &mGate);
    ASSERT_TRUE(mGate.AwaitArrivals(1));
    CNamedTask* queued = Queue("queued");

    // Still queued: handed back, never run.
    std::unique_ptr<CBackgroundTask> back = mMan->Cancel(queued);
    ASSERT_EQ(back.get(), queued);
    back->SetListener(nullptr);
    back.reset();

    // Already taken by the worker: stays with the manager, runs to the end, is delivered unheard.
    running->SetListener(nullptr);
    EXPECT_EQ(mMan->Cancel(running), nullptr);
    mGate.Open();
    ASSERT_TRUE(DeliverAll());
    EXPECT_EQ(RunLog(), std::vector<std::string>{"running"});
    EXPECT_TRUE(mListener.mCompleted.empty());
    EXPECT_TRUE(mListener.mReleased.empty());
    EXPECT_EQ(mCounters.runs.load(), 1);
}

TEST_F(BackgroundTaskManTest, EnqueueingAQueuedTaskMovesItToTheBack)
{
    Queue("hold", &mGate);
    ASSERT_TRUE(mGate.AwaitArrivals(1));
    CNamedTask* a = Queue("a");
    Queue("b");
    EXPECT_TRUE(mMan->Enqueue(std::unique_ptr<CBackgroundTask>(a)));
    EXPECT_EQ(mMan->GetQueuedCount(), 2u);

    mGate.Open();
    ASSERT_TRUE(DeliverAll());
    EXPECT_EQ(RunLog(), (std::vector<std::string>{"hold", "b", "a"}));
    EXPECT_EQ(mCounters.runs.load(), 3);
}

TEST_F(BackgroundTaskManTest, HoldsBackWhileSevenResultsWait)
{
    for (int i = 0; i < 7; ++i)
        Queue("r" + std::to_string(i));
    ASSERT_TRUE(WaitUntil([&] { return mMan->GetFinishedCount() == 7; }));
    Queue("eighth");
    // The worker has looked at the full list at least once since the eighth task arrived.
    uint64_t holds = mMan->GetHoldCount();
    ASSERT_TRUE(WaitUntil([&] { return mMan->GetHoldCount() > holds + 1; }));
    EXPECT_EQ(mCounters.runs.load(), 7);
    EXPECT_EQ(mMan->GetQueuedCount(), 1u);

    mMan->DeliverCompleted();
    ASSERT_TRUE(DeliverAll());
    EXPECT_EQ(mCounters.runs.load(), 8);
    EXPECT_EQ(mListener.mCompleted.back(), "eighth");
}

TEST_F(BackgroundTaskManTest, ShutdownFinishesTheRunningTaskAndDropsTheQueuedOnesUnrun)
{
    CPanicCapture panics;
    Queue("running", &mGate);
    ASSERT_TRUE(mGate.AwaitArrivals(1));
    Queue("q1");
    Queue("q2");

    mMan->RequestStop();
    mGate.Open();
    mMan.reset();
    CBackgroundTaskMan::SetInstance(nullptr);

    EXPECT_EQ(RunLog(), std::vector<std::string>{"running"});
    EXPECT_EQ(mCounters.destroyed.load(), 3);
    // Nobody was told of a completion; every waiting listener heard that its task went away.
    EXPECT_TRUE(mListener.mCompleted.empty());
    std::vector<std::string> released = mListener.mReleased;
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<std::string>{"q1", "q2", "running"}));
    EXPECT_TRUE(panics.Messages().empty());
}

TEST_F(BackgroundTaskManTest, ListenersMayQueueAndCancelWhileTheyAreTold)
{
    // Queues a follow-up task and cancels a queued one while it is being told.
    struct CChainListener : IBackgroundTaskListener
    {
        BackgroundTaskManTest* test = nullptr;
        CNamedTask* victim = nullptr;
        int completed = 0;
        void OnTaskComplete(CBackgroundTask*) override
        {
            ++completed;
            test->Queue("follow-up", nullptr, false);
            victim->SetListener(nullptr);
            EXPECT_NE(test->mMan->Cancel(victim), nullptr);
        }
        void OnTaskReleased(CBackgroundTask*) override {}
    } chain;
    chain.test = this;

    auto first = std::make_unique<CNamedTask>("first", nullptr, &mCounters, &mRunLog, &mRunLogMutex);
    first->SetListener(&chain);
    mMan->Enqueue(std::move(first));
    ASSERT_TRUE(WaitUntil([&] { return mMan->GetFinishedCount() == 1; }));
    Queue("hold", &mGate);
    ASSERT_TRUE(mGate.AwaitArrivals(1));
    chain.victim = Queue("victim");

    mMan->DeliverCompleted();
    mGate.Open();
    ASSERT_TRUE(DeliverAll());
    EXPECT_EQ(chain.completed, 1);
    EXPECT_EQ(RunLog(), (std::vector<std::string>{"first", "hold", "follow-up"}));
}

} // namespace
} // namespace Engine::Test
