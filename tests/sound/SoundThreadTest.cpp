// The sound thread: its list, its passes, its prompt stop, and streaming that goes on while the main
// thread seeks, stops, detaches and destroys (run under ThreadSanitizer as well).
#include <gtest/gtest.h>

#include <future>
#include <random>

#include "SoundDataKit.h"
#include "SoundDeviceKit.h"
#include "platform/openal/OpenALSoundDevice.h"
#include "platform/openal/OpenALSoundSample.h"
#include "sound/NullSoundDevice.h"
#include "sound/SoundSample.h"
#include "sound/SoundSamplePool.h"
#include "sound/SoundThread.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

// A sample that wants the thread for a given number of passes and counts them.
class CCountingSample : public CSoundSample
{
public:
    // The wanted count is fixed here and not written again, so it needs no atomic.
    explicit CCountingSample(int iPassesWanted) : CSoundSample(0), mPassesWanted(iPassesWanted) {}
    void Play() override {}
    void Stop() override {}
    void Pause() override {}
    void Rewind() override {}
    void SetGain(float) override {}
    void SetLooping(bool) override {}
    // True asks for another pass, false means done. With 3 wanted the answers are true, true,
    // false, so the sample ends with exactly three passes.
    bool Update() override { return ++mPasses < mPassesWanted; }
    int Passes() const { return mPasses; }

protected:
    void OnDetach(CSoundDataSource*) override {}
    void OnAttach(CSoundDataSource*) override {}

private:
    int mPassesWanted;
    // Atomic because Update runs on the sound thread while the test reads Passes() on its own.
    std::atomic<int> mPasses{0};
};

// Polls iDone on the calling thread about once a millisecond. A condition that already holds
// returns at once, and one that does not come true within the limit gives false, so a stuck thread
// fails the test instead of hanging it.
bool WaitUntil(const std::function<bool()>& iDone, int iLimitMs = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(iLimitMs);
    while (!iDone())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        SleepMs(1);
    }
    return true;
}

TEST(SoundThreadTest, ListKeepsEachSampleOnceAndDropsThoseThatAreDone)
{
    // Declared before the thread, so they are destroyed after it and the thread does not outlive a
    // sample on its list. The count for forever is far beyond what the test can reach.
    CCountingSample once(1), thrice(3), forever(1 << 30);
    auto thread = std::make_unique<CSoundThread>();
    thread->SetPeriod(1);
    thread->Add(&forever);
    thread->Add(&once);
    // Neither a second Add of the same sample nor a null one counts, which leaves two.
    thread->Add(&forever);
    thread->Add(nullptr);
    EXPECT_EQ(thread->GetCount(), 2u);
    // Added before Start, so the pass counts below begin from the first pass.
    thread->Add(&thrice);
    ASSERT_TRUE(thread->Start());
    // One sample leaves after its first pass and another after its third; only forever remains.
    ASSERT_TRUE(WaitUntil([&] { return thread->GetCount() == 1; }));
    EXPECT_TRUE(thread->Contains(&forever));
    EXPECT_EQ(once.Passes(), 1);
    EXPECT_EQ(thrice.Passes(), 3);
    int seen = forever.Passes();
    ASSERT_TRUE(WaitUntil([&] { return forever.Passes() > seen + 2; }));

    thread->Remove(&forever);
    EXPECT_EQ(thread->GetCount(), 0u);
    thread->Add(&forever);
    thread->Clear();
    EXPECT_FALSE(thread->Contains(&forever));
    // Nothing serviced after Clear returned.
    uint64_t passes = thread->GetPassCount();
    seen = forever.Passes();
    // Lets the thread make at least three more passes, so that a sample still being serviced would
    // show a higher count.
    ASSERT_TRUE(WaitUntil([&] { return thread->GetPassCount() > passes + 2; }));
    EXPECT_EQ(forever.Passes(), seen);
}

TEST(SoundThreadTest, StopsAtOnceEvenWithALongPeriodAndSaysSo)
{
    ::testing::internal::CaptureStdout();
    auto thread = std::make_unique<CSoundThread>();
    // Ten minutes, far longer than the ten seconds allowed for stopping below.
    thread->SetPeriod(600000);
    ASSERT_TRUE(thread->Start());
    // Waits for the first pass, so that the stop request meets a thread that is really running.
    ASSERT_TRUE(WaitUntil([&] { return thread->GetPassCount() > 0; }));
    // Destroys the thread from another one so the wait can have a limit. The future is declared
    // after the pointer and its destructor waits for the task, so the captured reference stays
    // valid.
    auto stopped = std::async(std::launch::async, [&] { thread.reset(); });
    bool ended = stopped.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    std::string console = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended) << "the stop request does not wait out the period";
    EXPECT_EQ(console, "Sound thread started\nSound thread stopped\n");
}

// Streams from WAV and Ogg sources on the sound thread while the main thread does what the sound
// manager does, and what it should not (touching listed samples), and finally destroys the device
// while samples stream.
TEST(SoundThreadTest, StreamingSurvivesSeeksStopsDetachesAndDestruction)
{
    CPanicCapture panics;
    auto device = std::make_unique<COpenALSoundDevice>();
    ASSERT_TRUE(device->Init());
    // This reference and the pool's are good only until the device is reset at the end.
    CSoundThread& thread = *device->GetThread();
    thread.SetPeriod(1);
    CSoundSamplePool& pool = *device->GetPool();

    const std::vector<uint8_t> wav = ToneWav(2.5, [](double) { return 6000.0; });
    const std::string ogg = OggTone(2, 44100, 44100 * 3);
    const std::vector<uint8_t> shortWav = ToneWav(0.2, [](double) { return 6000.0; });
    std::vector<std::unique_ptr<CSoundDataSource>> sources;
    sources.push_back(OpenSource(wav));
    sources.push_back(OpenSource(ogg));
    sources.push_back(OpenSource(shortWav));
    std::vector<CSoundSample*> samples;
    for (int i = 0; i < 6; ++i)
    {
        // Six samples over three sources: each source plays once looping, on samples 0, 2 and 4,
        // and once not, on samples 1, 3 and 5.
        CSoundSample* sample = pool.Acquire(i % 5);
        sample->SetSource(sources[size_t(i) % sources.size()].get());
        sample->SetLooping(i % 2 == 0);
        sample->Play();
        thread.Add(sample);
        samples.push_back(sample);
    }

    // A fixed seed repeats the same choices, though how they fall between the thread's passes
    // still varies.
    std::mt19937 random(12345);
    auto pick = [&](size_t iCount) { return size_t(random() % iCount); };
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        CSoundSample* sample = samples[pick(samples.size())];
        switch (pick(8))
        {
        case 0:
            // Targets run from 0 to 2.999, so some lie beyond the end of the shorter sources. The
            // sample may be on the thread's list at this moment.
            sample->Seek(float(pick(3000)) / 1000.0f);
            break;
        case 1:
            // As the manager does: off the list, then stop, seek and start again.
            thread.Remove(sample);
            sample->Stop();
            sample->Seek(float(pick(2000)) / 1000.0f);
            sample->Play();
            thread.Add(sample);
            break;
        case 2:
            sample->SetLooping(pick(2) == 0);
            sample->SetGain(float(pick(100)) / 100.0f);
            break;
        case 3:
            // Stopped without being taken off the list, so the thread may still come to it.
            sample->Stop();
            break;
        case 4:
            sample->SetSource(nullptr);
            sample->SetSource(sources[pick(sources.size())].get());
            sample->Play();
            // The thread may have dropped the sample while it had no source. If it did not, the
            // second Add changes nothing.
            thread.Add(sample);
            break;
        case 5:
        {
            // The data goes away under the samples playing it, and comes back.
            size_t which = pick(sources.size());
            CSoundDataSource* old = sources[which].get();
            // The new source is opened before the assignment destroys the old one, so the two
            // cannot share an address and the comparison with old below is sound. old is only
            // compared, not dereferenced.
            sources[which] = which == 1 ? OpenSource(ogg) : OpenSource(which == 0 ? wav : shortWav);
            for (CSoundSample* other : samples)
                EXPECT_NE(other->GetSource(), old);
            sample->SetSource(sources[which].get());
            sample->Play();
            thread.Add(sample);
            break;
        }
        case 6:
            pool.Release(sample);
            // A returned sample is the first to be lent again, so the pointer kept in samples
            // remains the right one.
            EXPECT_EQ(pool.Acquire(2), sample);
            sample->Play();
            thread.Add(sample);
            break;
        default:
            SleepMs(2);
            break;
        }
        ++rounds;
    }
    EXPECT_GT(thread.GetPassCount(), 50u);
    EXPECT_GT(rounds, 50);
    // All six get a looping source, so none can run out before the device is destroyed.
    for (CSoundSample* sample : samples)
    {
        sample->SetSource(sources[0].get());
        sample->SetLooping(true);
        sample->Play();
        thread.Add(sample);
    }
    SleepMs(50);
    // Everything still streams when the device goes.
    device.reset();
    sources.clear();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(panics.Messages().empty()) << panics.Messages().front();
}

// The same on the null device, where the thread's passes are cheap and meet the main thread often.
TEST(SoundThreadTest, NullSamplesComeAndGoWhileTheThreadRuns)
{
    CPanicCapture panics;
    CNullSoundDevice device;
    ASSERT_TRUE(device.Init());
    // No pause between passes, to make them meet the calls below as often as possible.
    device.GetThread()->SetPeriod(0);
    // Declared after the device and therefore destroyed before it, the reverse of the order in the
    // streaming test.
    auto source = OpenSource(ToneWav(0.5, [](double) { return 6000.0; }));
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round)
    {
        CSoundSample* sample = device.GetSamples()[random() % 16].get();
        switch (random() % 4)
        {
        case 0:
            // Half the time this takes the data away, possibly from a sample the thread is
            // servicing.
            sample->SetSource(random() % 2 ? source.get() : nullptr);
            break;
        case 1:
            sample->Play();
            device.GetThread()->Add(sample);
            break;
        case 2:
            device.GetThread()->Remove(sample);
            sample->Stop();
            break;
        default:
            sample->Seek(0.1f);
            break;
        }
    }
    // Nothing here turns looping on, so the half-second tone is expected to end on every sample
    // and the thread to empty its list by itself.
    ASSERT_TRUE(WaitUntil([&] { return device.GetThread()->GetCount() == 0; }));
    for (const auto& sample : device.GetSamples())
        EXPECT_FALSE(sample->IsPlaying());
    EXPECT_TRUE(panics.Messages().empty());
}

} // namespace
} // namespace Engine::Test
