// Readers and positions: byte positions of times land on frame starts within the sound, WAV and Ogg
// readers seek from each origin and keep within the sound, an Ogg reader sought to the middle continues
// exactly where decoding from the start would be, and readers forget a source that changes or goes away,
// also while another thread reads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SoundDataKit.h"
#include "sound/SoundDataSource.h"
#include "sound/SoundDataSourceListener.h"
#include "sound/SoundDataSourceReader.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

std::unique_ptr<CSoundDataSource> OpenSource(const std::string& iFile)
{
    auto source = std::make_unique<CSoundDataSource>();
    CMemoryStream stream(1024, iFile.data(), uint32_t(iFile.size()));
    source->Open(stream);
    return source;
}

std::string Read(CSoundDataSourceReader& iReader, uint32_t iCount)
{
    std::string bytes(iCount, '\0');
    bytes.resize(iReader.Read(bytes.data(), iCount));
    return bytes;
}

// The Ogg file the seeking tests share: one second of stereo at 22 050 Hz, made once.
const std::string& SharedOgg()
{
    static const std::string file = OggTone(2, 22050, 22050);
    return file;
}

TEST(SoundDataReaderTest, BytePositionIsTheStartOfTheFrameAtThatTime)
{
    // 22 050 Hz stereo 16-bit: 88 200 bytes a second; 2.5 s of sound.
    std::unique_ptr<CSoundDataSource> stereo = OpenSource(PcmWav(2, 22050, 16, PcmPattern(220500)));
    // 11 025 Hz mono 8-bit: one byte a frame.
    std::unique_ptr<CSoundDataSource> mono = OpenSource(PcmWav(1, 11025, 8, PcmPattern(11025)));
    ASSERT_TRUE(stereo->IsLoaded());
    ASSERT_TRUE(mono->IsLoaded());
    ASSERT_EQ(mono->GetBlockAlign(), 1);
    struct CCase
    {
        CSoundDataSource* source;
        double seconds;
        uint32_t expected;
    } cases[] = {
        {stereo.get(), 1.0, 88200},
        {stereo.get(), 0.0, 0},
        {stereo.get(), -2.0, 0},
        {stereo.get(), 2.5, 220500},
        {stereo.get(), 3.0, 220500},
        {stereo.get(), 1e30, 220500},
        {stereo.get(), std::numeric_limits<double>::infinity(), 220500},
        {stereo.get(), std::numeric_limits<double>::quiet_NaN(), 0},
        // 1 / 22050 s is one frame; a bit less still rounds to it, half of it rounds down to a frame start.
        {stereo.get(), 1.0 / 22050, 4},
        {stereo.get(), 0.9 / 22050, 4},
        {stereo.get(), 0.5 / 22050, 0},
        {stereo.get(), 0.1, 8820},
        {mono.get(), 0.5, 5513},
        {mono.get(), 0.25, 2756},
        {mono.get(), 5.0, 11025},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.source->GetSampleRate() << " Hz");
        EXPECT_EQ(c.source->BytePosition(c.seconds), c.expected);
    }
    EXPECT_FLOAT_EQ(stereo->Duration(stereo->GetDecodedSize()), 2.5f);
    EXPECT_FLOAT_EQ(mono->Duration(5513), 5513.0f / 11025.0f);

    // The end of a sound whose length is no whole number of frames of the rounding: still a frame start.
    std::unique_ptr<CSoundDataSource> odd = OpenSource(PcmWav(2, 8000, 16, PcmPattern(4002)));
    EXPECT_EQ(odd->GetDecodedSize(), 4000u);
    EXPECT_EQ(odd->BytePosition(100.0), 4000u);

    CSoundDataSource empty;
    EXPECT_EQ(empty.BytePosition(1.0), 0u);
    EXPECT_EQ(empty.Duration(1000), 0.0f);
}

TEST(SoundDataReaderTest, WavReaderSeeksFromEachOriginWithinTheSound)
{
    const std::string pcm = PcmPattern(400);
    std::unique_ptr<CSoundDataSource> source = OpenSource(PcmWav(1, 8000, 16, pcm));
    std::unique_ptr<CSoundDataSourceReader> reader = source->CreateReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetSource(), source.get());
    EXPECT_EQ(reader->GetTotal(), 400u);
    struct CCase
    {
        uint32_t start;
        uint32_t offset;
        int origin;
        uint32_t expected;
    } cases[] = {
        {0, 100, CSoundDataSourceReader::OriginStart, 100},
        {50, 100, CSoundDataSourceReader::OriginStart, 100},
        {0, 1000, CSoundDataSourceReader::OriginStart, 400},
        {0, 0xFFFFFFFF, CSoundDataSourceReader::OriginStart, 400},
        {50, 100, CSoundDataSourceReader::OriginCurrent, 150},
        {350, 100, CSoundDataSourceReader::OriginCurrent, 400},
        {390, 0xFFFFFFFF, CSoundDataSourceReader::OriginCurrent, 400},
        {50, 100, CSoundDataSourceReader::OriginEnd, 300},
        {50, 0, CSoundDataSourceReader::OriginEnd, 400},
        {50, 500, CSoundDataSourceReader::OriginEnd, 0},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.offset << " from " << c.origin);
        reader->Seek(c.start, CSoundDataSourceReader::OriginStart);
        reader->Seek(c.offset, c.origin);
        EXPECT_EQ(reader->GetPosition(), c.expected);
        EXPECT_EQ(Read(*reader, 30), pcm.substr(c.expected, 30));
        EXPECT_EQ(reader->GetPosition(), std::min<uint32_t>(c.expected + 30, 400));
    }
    // Reading on at the end delivers nothing.
    reader->Seek(0, CSoundDataSourceReader::OriginEnd);
    EXPECT_EQ(Read(*reader, 10), "");
    EXPECT_EQ(reader->GetPosition(), 400u);
}

TEST(SoundDataReaderTest, OggReaderSoughtToTheMiddleContinuesAtThatFrame)
{
    std::unique_ptr<CSoundDataSource> source = OpenSource(SharedOgg());
    ASSERT_TRUE(source->IsLoaded()) << source->GetError();
    ASSERT_EQ(source->GetDecodedSize(), 88200u);
    std::unique_ptr<CSoundDataSourceReader> straight = source->CreateReader();
    const std::string whole = Read(*straight, 100000);
    ASSERT_EQ(whole.size(), 88200u);
    EXPECT_EQ(straight->GetPosition(), 88200u);

    std::unique_ptr<CSoundDataSourceReader> reader = source->CreateReader();
    // Frame starts spread over the sound, each sought from a different place, a position inside a frame
    // going back to that frame's start.
    struct CCase
    {
        uint32_t offset;
        int origin;
        uint32_t expected;
    } cases[] = {
        {44100, CSoundDataSourceReader::OriginStart, 44100},
        {44102, CSoundDataSourceReader::OriginStart, 44100},
        {4, CSoundDataSourceReader::OriginStart, 4},
        {40000, CSoundDataSourceReader::OriginCurrent, 40004 + 4000},
        {30000, CSoundDataSourceReader::OriginEnd, 58200},
        {0, CSoundDataSourceReader::OriginStart, 0},
        {87000, CSoundDataSourceReader::OriginStart, 87000},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
        reader->Seek(c.offset, c.origin);
        EXPECT_EQ(reader->GetPosition(), c.expected);
        const std::string got = Read(*reader, 4000);
        const std::string want = whole.substr(c.expected, 4000);
        EXPECT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want) << "decoded bytes differ after seeking to " << c.expected;
        EXPECT_EQ(reader->GetPosition(), c.expected + uint32_t(want.size()));
    }
}

TEST(SoundDataReaderTest, ReadersFollowTheirSourceThroughReopenAndDestruction)
{
    for (bool ogg : {false, true})
    {
        SCOPED_TRACE(ogg ? "Ogg" : "WAV");
        const std::string file = ogg ? SharedOgg() : PcmWav(2, 22050, 16, PcmPattern(88200));
        auto source = OpenSource(file);
        std::unique_ptr<CSoundDataSourceReader> kept = source->CreateReader();
        std::unique_ptr<CSoundDataSourceReader> dropped = source->CreateReader();
        ASSERT_NE(kept, nullptr);
        kept->Seek(400, CSoundDataSourceReader::OriginStart);
        EXPECT_EQ(Read(*kept, 40).size(), 40u);
        // A reader that goes first leaves the source's list: the source's end does not reach it.
        dropped.reset();

        // New data: the old positions mean nothing.
        CMemoryStream again(1024, file.data(), uint32_t(file.size()));
        ASSERT_TRUE(source->Open(again));
        EXPECT_EQ(kept->GetPosition(), 0u);
        EXPECT_EQ(kept->GetTotal(), 0u);
        EXPECT_EQ(kept->GetSource(), source.get());

        std::unique_ptr<CSoundDataSourceReader> fresh = source->CreateReader();
        fresh->Seek(100, CSoundDataSourceReader::OriginStart);
        source.reset();
        for (CSoundDataSourceReader* reader : {kept.get(), fresh.get()})
        {
            EXPECT_EQ(reader->GetSource(), nullptr);
            EXPECT_EQ(reader->GetPosition(), 0u);
            EXPECT_EQ(reader->GetTotal(), 0u);
            EXPECT_EQ(Read(*reader, 100), "");
            reader->Seek(10, CSoundDataSourceReader::OriginStart);
            EXPECT_EQ(reader->GetPosition(), 0u);
        }
    }
}

// Notes what a source tells it.
class CRecordingListener : public ISoundDataSourceListener
{
public:
    void OnSourceChanged(CSoundDataSource* iSource) override
    {
        mLog += iSource == mExpected ? "changed " : "?";
    }
    void OnSourceDestroyed(CSoundDataSource* iSource) override
    {
        mLog += iSource == mExpected ? "destroyed " : "?";
        // Leaving the list while hearing of the end is allowed.
        iSource->RemoveListener(this);
    }
    CSoundDataSource* mExpected = nullptr;
    std::string mLog;
};

TEST(SoundDataReaderTest, ListenersAreKeptOnceAndHearChangesAndTheEnd)
{
    auto source = std::make_unique<CSoundDataSource>();
    CRecordingListener twice, removed, failed;
    for (CRecordingListener* listener : {&twice, &removed, &failed})
        listener->mExpected = source.get();
    source->AddListener(&twice);
    source->AddListener(&twice);
    source->AddListener(&removed);
    source->AddListener(&failed);
    source->RemoveListener(&removed);

    const std::string file = PcmWav(1, 8000, 8, PcmPattern(10));
    CMemoryStream good(1024, file.data(), uint32_t(file.size()));
    EXPECT_TRUE(source->Open(good));
    const std::string junk = "JUNKJUNK";
    CMemoryStream bad(1024, junk.data(), uint32_t(junk.size()));
    // A failed open is a change too: the old data is gone.
    EXPECT_FALSE(source->Open(bad));
    EXPECT_FALSE(source->IsLoaded());
    source.reset();
    EXPECT_EQ(twice.mLog, "changed changed destroyed ");
    EXPECT_EQ(failed.mLog, "changed changed destroyed ");
    EXPECT_EQ(removed.mLog, "");
}

// Like a sample, which drops its reader when its source goes: a listener told first that destroys a
// reader told later.
class CReaderOwner : public ISoundDataSourceListener
{
public:
    void OnSourceChanged(CSoundDataSource*) override {}
    void OnSourceDestroyed(CSoundDataSource* iSource) override
    {
        mReader.reset();
        iSource->RemoveListener(this);
    }
    std::unique_ptr<CSoundDataSourceReader> mReader;
};

TEST(SoundDataReaderTest, AListenerThatLeftWhileOthersWereToldIsNotToldAnyMore)
{
    for (bool ogg : {false, true})
    {
        SCOPED_TRACE(ogg ? "Ogg" : "WAV");
        const std::string file = ogg ? SharedOgg() : PcmWav(1, 8000, 16, PcmPattern(800));
        auto source = OpenSource(file);
        CReaderOwner owner;
        source->AddListener(&owner);
        // Made after the owner listened: told after it.
        owner.mReader = source->CreateReader();
        ASSERT_NE(owner.mReader, nullptr);
        source.reset();
        EXPECT_EQ(owner.mReader, nullptr);
    }
}

// The sound thread reads while the main thread opens the source again and finally destroys it: the
// reader either delivers or stops, and neither side waits on the other for ever.
TEST(SoundDataReaderTest, ReadingOnAnotherThreadWhileTheSourceChangesAndGoes)
{
    for (bool ogg : {false, true})
    {
        SCOPED_TRACE(ogg ? "Ogg" : "WAV");
        const std::string file = ogg ? SharedOgg() : PcmWav(2, 22050, 16, PcmPattern(88200));
        auto source = OpenSource(file);
        std::unique_ptr<CSoundDataSourceReader> reader = source->CreateReader();
        std::atomic<bool> stop{false};
        std::atomic<int> reads{0};
        std::thread soundThread(
            [&]
            {
                std::string buffer(4096, '\0');
                while (!stop)
                {
                    reader->Read(buffer.data(), uint32_t(buffer.size()));
                    if (reader->GetPosition() >= 80000)
                        reader->Seek(0, CSoundDataSourceReader::OriginStart);
                    ++reads;
                }
            });
        for (int round = 0; round < 20; ++round)
        {
            CMemoryStream again(1024, file.data(), uint32_t(file.size()));
            EXPECT_TRUE(source->Open(again));
            int before = reads;
            while (reads < before + 2)
                std::this_thread::yield();
        }
        source.reset();
        int before = reads;
        while (reads < before + 2)
            std::this_thread::yield();
        stop = true;
        soundThread.join();
        EXPECT_EQ(reader->GetSource(), nullptr);
        EXPECT_EQ(Read(*reader, 10), "");
    }
}

} // namespace
} // namespace Engine::Test
