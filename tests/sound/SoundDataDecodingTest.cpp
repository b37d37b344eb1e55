// Sound files opened into a data source: WAV variants give their PCM exactly as stored with the right
// format, Ogg Vorbis files their decoded length; every file that is no playable sound (wrong kind, wrong
// format, damaged anywhere, cut short anywhere, sizes far beyond the file) is refused with a reason or
// loads what it holds, never more.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SoundDataKit.h"
#include "sound/SoundDataSource.h"
#include "sound/SoundDataSourceReader.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

std::unique_ptr<CMemoryStream> StreamOf(const std::string& iBytes)
{
    return std::make_unique<CMemoryStream>(1024, iBytes.data(), uint32_t(iBytes.size()));
}

// Opens iFile into a fresh source.
std::unique_ptr<CSoundDataSource> OpenSource(const std::string& iFile)
{
    // The stream dies when this function returns, and iFile may be a temporary such as a cut-off
    // substring, so what the tests read later must come from bytes the source holds itself.
    auto source = std::make_unique<CSoundDataSource>();
    std::unique_ptr<CMemoryStream> stream = StreamOf(iFile);
    // The result of Open is left aside on purpose of both kinds of test: callers judge success by
    // IsLoaded and the reason by GetError, so a refused file still comes back as a source to
    // inspect.
    source->Open(*stream);
    return source;
}

// Everything a reader delivers from the start, in pieces of iPiece bytes.
std::string ReadAll(CSoundDataSource& iSource, uint32_t iPiece = 4096)
{
    std::unique_ptr<CSoundDataSourceReader> reader = iSource.CreateReader();
    std::string bytes;
    // A source that loaded nothing gives no reader. Returning an empty string lets the cut-short
    // test compare refused and loaded files with the same line.
    if (!reader)
        return bytes;
    std::string piece(iPiece, '\0');
    for (;;)
    {
        uint32_t got = reader->Read(piece.data(), iPiece);
        // A read may deliver less than iPiece before the end, so a short read does not stop the
        // loop; a read of 0 bytes does.
        if (got == 0)
            break;
        bytes.append(piece.data(), got);
    }
    return bytes;
}

// The cases are filled in by position, so the member order matters. Here bits come before rate,
// while PcmWav and WavFormat take the rate before the bits; swapping them compiles without
// complaint.
struct CWavCase
{
    const char* name;
    std::string file;
    int32_t channels;
    int32_t bits;
    int32_t rate;
    // Bytes in one frame, which is channels times bits / 8: 16-bit stereo gives 2 * 2 = 4.
    int32_t blockAlign;
    std::string pcm; // what the source holds and a reader delivers
};

std::vector<CWavCase> WavCases()
{
    // 96 divides by the frame sizes used here, 1, 2 and 4, so a full pattern has no partial frame.
    // Cut to 95 bytes it still fits 8-bit mono exactly, but with 4-byte frames it keeps 95 / 4 * 4
    // = 92.
    const std::string pcm = PcmPattern(96);
    const std::string list = WavChunk("LIST", "INFOISFT\x06\0\0\0Tests\0", -1);
    // The padded case has a fmt chunk of 16 + 3 = 19 bytes and a junk chunk of 3, each followed by
    // a zero byte that the size field does not count; stepping by the size alone would look for
    // the next tag one byte early. The size 0xFFFFFFFF reaches WavChunk as a positive 64-bit
    // number, so it is written to the header and not taken for the default of -1.
    std::vector<CWavCase> cases = {
        {"8-bit mono", PcmWav(1, 11025, 8, pcm), 1, 8, 11025, 1, pcm},
        {"8-bit stereo", PcmWav(2, 22050, 8, pcm), 2, 8, 22050, 2, pcm},
        {"16-bit mono", PcmWav(1, 44100, 16, pcm), 1, 16, 44100, 2, pcm},
        {"16-bit stereo", PcmWav(2, 48000, 16, pcm), 2, 16, 48000, 4, pcm},
        {"LIST between fmt and data",
         WavFile(WavChunk("fmt ", WavFormat(1, 2, 22050, 16)) + list + WavChunk("data", pcm)), 2, 16, 22050,
         4, pcm},
        {"18-byte fmt with an extension size",
         WavFile(WavChunk("fmt ", WavFormat(1, 1, 22050, 16, std::string(2, '\0'))) + WavChunk("data", pcm)),
         1, 16, 22050, 2, pcm},
        {"odd-sized fmt extension and odd unknown chunk, each padded",
         WavFile(WavChunk("fmt ", WavFormat(1, 1, 8000, 8, std::string(3, 'x'))) + WavChunk("junk", "abc") +
                 WavChunk("data", pcm.substr(0, 95))),
         1, 8, 8000, 1, pcm.substr(0, 95)},
        {"data before fmt", WavFile(WavChunk("data", pcm) + WavChunk("fmt ", WavFormat(1, 2, 11025, 8))), 2,
         8, 11025, 2, pcm},
        {"a data size past the end keeps what the file holds",
         WavFile(WavChunk("fmt ", WavFormat(1, 1, 11025, 16)) + WavChunk("data", pcm, 0x7FFFFFF0)), 1, 16,
         11025, 2, pcm},
        {"a data size of 0xFFFFFFFF keeps what the file holds",
         WavFile(WavChunk("fmt ", WavFormat(1, 2, 11025, 16)) + WavChunk("data", pcm, 0xFFFFFFFF)), 2, 16,
         11025, 4, pcm},
        {"a partial last frame is dropped",
         WavFile(WavChunk("fmt ", WavFormat(1, 2, 11025, 16)) + WavChunk("data", pcm.substr(0, 95))), 2, 16,
         11025, 4, pcm.substr(0, 92)},
        {"a second data chunk is not read once fmt and data were found",
         PcmWav(1, 8000, 8, pcm) + WavChunk("data", "zz"), 1, 8, 8000, 1, pcm},
    };
    return cases;
}

TEST(SoundDataDecodingTest, WavVariantsHoldTheirPcmAsStoredWithTheirFormat)
{
    for (const CWavCase& c : WavCases())
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CSoundDataSource> source = OpenSource(c.file);
        // An assertion leaves the whole test, so the first case that fails to load also ends the
        // cases after it; the checks below would have nothing to compare.
        ASSERT_TRUE(source->IsLoaded()) << source->GetError();
        EXPECT_EQ(source->GetError(), "");
        EXPECT_EQ(source->GetChannels(), c.channels);
        EXPECT_EQ(source->GetBitsPerSample(), c.bits);
        EXPECT_EQ(source->GetSampleRate(), c.rate);
        EXPECT_EQ(source->GetBlockAlign(), c.blockAlign);
        EXPECT_EQ(source->GetDataSize(), c.pcm.size());
        // For WAV the stored bytes are the PCM, so both sizes agree. For Ogg they differ.
        EXPECT_EQ(source->GetDecodedSize(), c.pcm.size());
        // Pieces of 7 bytes end inside 2-byte and 4-byte frames, so the reader must carry on from
        // a byte position within a frame. 96 bytes take 13 full pieces and a last one of 5.
        EXPECT_EQ(ReadAll(*source, 7), c.pcm);
        std::string direct(c.pcm.size() + 8, '\0');
        // Asks for 8 bytes more than the source holds; the count returned must stop at the end of
        // the sound.
        EXPECT_EQ(source->ReadAt(uint32_t(direct.size()), direct.data(), 0), c.pcm.size());
        EXPECT_EQ(direct.substr(0, c.pcm.size()), c.pcm);
    }
}

TEST(SoundDataDecodingTest, FilesThatAreNoPlayableSoundAreRefusedWithTheReason)
{
    const std::string pcm = PcmPattern(64);
    const std::string fmt = WavChunk("fmt ", WavFormat(1, 2, 22050, 16));
    // Several cases rest on sums. No channels and 4-bit samples both give a frame of 0 bytes, as 0
    // * 2 and 1 * (4 / 8). The data "abc" has 3 bytes where a 16-bit stereo frame needs 4, so no
    // frame is left. A rate of 0x80000000 is one more than a signed 32-bit rate can hold. In the
    // reason, the line break and the byte 0x80 of a chunk name become question marks.
    struct CCase
    {
        const char* name;
        std::string file;
        // The full text expected from GetError, except for the Ogg case, where it is the
        // beginning.
        std::string error;
    } cases[] = {
        {"empty", "", "not a WAV or Ogg Vorbis file"},
        {"three bytes", "RIF", "not a WAV or Ogg Vorbis file"},
        {"ID3 tag", "ID3\x04" + std::string(60, '\0'), "not a WAV or Ogg Vorbis file"},
        {"big-endian RIFX", "RIFX" + PcmWav(1, 8000, 8, pcm).substr(4), "not a WAV or Ogg Vorbis file"},
        {"RIFF without WAVE", "RIFF\x10\0\0\0AVI " + fmt, "no RIFF WAVE header"},
        {"RIFF header cut", "RIFF\x10\0\0\0WAV", "the file ends inside the RIFF header"},
        {"IEEE float", WavFile(WavChunk("fmt ", WavFormat(3, 1, 44100, 32)) + WavChunk("data", pcm)),
         "format 3 is not integer PCM"},
        {"extensible", WavFile(WavChunk("fmt ", WavFormat(0xFFFE, 1, 44100, 16)) + WavChunk("data", pcm)),
         "format 65534 is not integer PCM"},
        {"three channels", PcmWav(3, 44100, 16, pcm), "more than two channels"},
        {"no channels", PcmWav(0, 44100, 16, pcm), "no whole bytes per frame"},
        {"4-bit samples", PcmWav(1, 44100, 4, pcm), "no whole bytes per frame"},
        {"rate 0", PcmWav(1, 0, 16, pcm), "a sample rate of 0"},
        {"rate past 31 bits", PcmWav(1, 0x80000000u, 16, pcm), "sample rate 2147483648"},
        {"empty data", PcmWav(1, 8000, 8, ""), "no sound in the file"},
        {"data shorter than a frame", PcmWav(2, 8000, 16, "abc"), "no sound in the file"},
        {"14-byte fmt",
         WavFile(WavChunk("fmt ", WavFormat(1, 1, 8000, 8).substr(0, 14)) + WavChunk("data", pcm)),
         "the \"fmt \" chunk has only 14 bytes"},
        {"fmt past the end", WavFile(WavChunk("fmt ", WavFormat(1, 1, 8000, 8), 0x1000)),
         "the \"fmt \" chunk runs past the end of the file"},
        {"no data", WavFile(fmt + WavChunk("LIST", "INFO")), "no \"data\" chunk"},
        {"no fmt", WavFile(WavChunk("data", pcm)), "no \"fmt \" chunk"},
        {"two fmt chunks before data", WavFile(fmt + fmt + WavChunk("data", pcm)), "no \"data\" chunk"},
        {"nothing after the header", WavFile(""), "the file ends before the first chunk"},
        {"unknown chunk of 0xFFFFFFF0 bytes",
         WavFile(fmt + WavChunk("junk", "abcd", 0xFFFFFFF0) + WavChunk("data", pcm)),
         "the \"junk\" chunk runs past the end of the file"},
        {"unknown chunk with a line break in its name",
         WavFile(fmt + WavChunk("a\nb\x80", "abcd", 0x10000) + WavChunk("data", pcm)),
         "the \"a?b?\" chunk runs past the end of the file"},
        {"unknown chunk of 0x7FFFFFFF bytes",
         WavFile(WavChunk("LIST", "ab", 0x7FFFFFFF) + fmt + WavChunk("data", pcm)),
         "the \"LIST\" chunk runs past the end of the file"},
        {"Ogg page that is no Vorbis", "OggS" + std::string(200, '\x01'), "not a readable Ogg Vorbis stream"},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CSoundDataSource> source = OpenSource(c.file);
        EXPECT_FALSE(source->IsLoaded());
        // The decoder's own code follows the Ogg reason.
        EXPECT_EQ(source->GetError().substr(0, c.error.size()), c.error);
        // The line above compares the beginning alone; equal lengths make that an exact match.
        // Files starting with OggS are let off because their text goes on.
        EXPECT_TRUE(source->GetError().size() == c.error.size() || c.file.substr(0, 4) == "OggS");
        // A refused file must leave nothing behind, not even a format that was already parsed: the
        // three-channel case has a readable rate of 44100 and still has to report 0.
        EXPECT_EQ(source->GetDataSize(), 0u);
        EXPECT_EQ(source->GetDecodedSize(), 0u);
        EXPECT_EQ(source->GetChannels(), 0);
        EXPECT_EQ(source->GetSampleRate(), 0);
        EXPECT_EQ(source->GetBlockAlign(), 0);
        EXPECT_EQ(source->CreateReader(), nullptr);
        char byte = 0;
        EXPECT_EQ(source->ReadAt(1, &byte, 0), 0u);
        // With rate and frame size both 0 there are no bytes per second to divide by, so the
        // duration is defined as 0.
        EXPECT_EQ(source->Duration(1000), 0.0f);
    }
}

// Every prefix of a good file either is refused or loads a whole-frame prefix of the sound.
TEST(SoundDataDecodingTest, WavCutShortAnywhereIsRefusedOrKeepsWholeFramesOfWhatItHolds)
{
    // Ten frames of 4 bytes.
    const std::string pcm = PcmPattern(40);
    const std::string file = WavFile(WavChunk("fmt ", WavFormat(1, 2, 8000, 16, std::string(2, '\0'))) +
                                     WavChunk("LIST", "INFOabc") + WavChunk("data", pcm));
    // The sound is the tail of the file, which holds because 40 is even and the data chunk gets no
    // pad byte. The parts before it are 12 + 26 + 16 + 8 bytes, so the sound starts at 62 of 102.
    const size_t dataStart = file.size() - pcm.size();
    // The upper bound is included, so the uncut file is checked as well.
    for (size_t length = 0; length <= file.size(); ++length)
    {
        SCOPED_TRACE(length);
        std::unique_ptr<CSoundDataSource> source = OpenSource(file.substr(0, length));
        // Rounds down to whole frames: 65 bytes hold 3 / 4 * 4 = 0 and are refused, 66 hold 4, 69
        // still hold 4. The comparison comes first because the unsigned subtraction would wrap for
        // shorter files.
        size_t held = length > dataStart ? (length - dataStart) / 4 * 4 : 0;
        EXPECT_EQ(source->IsLoaded(), held > 0) << source->GetError();
        EXPECT_EQ(source->GetDecodedSize(), held);
        EXPECT_EQ(ReadAll(*source), pcm.substr(0, held));
    }
}

TEST(SoundDataDecodingTest, OggOfKnownLengthReportsItsDecodedSizeAndDuration)
{
    // 441000 frames at 44100 Hz make 10 seconds, and at 4 bytes a frame 1764000 decoded bytes.
    const std::string file = OggTone(2, 44100, 441000);
    ASSERT_FALSE(file.empty());
    std::unique_ptr<CSoundDataSource> source = OpenSource(file);
    ASSERT_TRUE(source->IsLoaded()) << source->GetError();
    EXPECT_EQ(source->GetChannels(), 2);
    EXPECT_EQ(source->GetSampleRate(), 44100);
    EXPECT_EQ(source->GetBitsPerSample(), 16);
    EXPECT_EQ(source->GetBlockAlign(), 4);
    EXPECT_EQ(source->GetDecodedSize(), 1764000u);
    // The compressed file is what stays in memory.
    EXPECT_EQ(source->GetDataSize(), file.size());
    EXPECT_FLOAT_EQ(source->Duration(source->GetDecodedSize()), 10.0f);
    std::string held(file.size(), '\0');
    // ReadAt gives the stored bytes, which for Ogg are the compressed file and not PCM; decoded
    // sound comes from a reader.
    EXPECT_EQ(source->ReadAt(uint32_t(file.size()), held.data(), 0), file.size());
    EXPECT_EQ(held, file);
}

TEST(SoundDataDecodingTest, OggDecodesToItsWholeLengthInAnyPieceSize)
{
    const std::string file = OggTone(1, 22050, 5000);
    std::unique_ptr<CSoundDataSource> source = OpenSource(file);
    ASSERT_TRUE(source->IsLoaded()) << source->GetError();
    EXPECT_EQ(source->GetDecodedSize(), 10000u);
    std::string whole = ReadAll(*source, 65536);
    EXPECT_EQ(whole.size(), 10000u);
    // Each ReadAll makes a new reader, so both decode from the start. Pieces of 3 bytes split the
    // 2-byte samples, and the reader must deliver the other half next time without loss or
    // repetition.
    EXPECT_EQ(ReadAll(*source, 3), whole);
    // A tone, not silence.
    EXPECT_NE(whole.find_first_not_of('\0'), std::string::npos);
}

// Cut short anywhere, an Ogg file is refused or loads the whole pages it holds, and whatever loads can
// be read and sought through without a fault.
TEST(SoundDataDecodingTest, OggCutShortAnywhereIsRefusedOrReadsCleanly)
{
    // Small pages matter here: 6000 frames in pages of 1024 leave several places where a cut file
    // still has complete sound.
    const std::string file = OggTone(2, 8000, 6000, 0.0f, true);
    std::unique_ptr<CSoundDataSource> whole = OpenSource(file);
    ASSERT_TRUE(whole->IsLoaded());
    const std::string sound = ReadAll(*whole, 65536);
    ASSERT_EQ(sound.size(), 24000u);
    // The decoded sizes met as the cut moves on, noted when they change.
    std::vector<uint32_t> lengths;
    // The uncut file is left out, since the size check below demands less than the whole sound.
    for (size_t length = 0; length < file.size(); ++length)
    {
        SCOPED_TRACE(length);
        std::unique_ptr<CSoundDataSource> source = OpenSource(file.substr(0, length));
        if (!source->IsLoaded())
        {
            EXPECT_FALSE(source->GetError().empty());
            continue;
        }
        // The source keeps the bytes of a page cut in the middle too, though they add nothing to
        // the decoded size.
        EXPECT_EQ(source->GetDataSize(), length);
        ASSERT_LT(source->GetDecodedSize(), sound.size());
        // Many neighbouring cuts decode to the same size, so the full decoding and comparison run
        // once for each change.
        if (lengths.empty() || lengths.back() != source->GetDecodedSize())
        {
            lengths.push_back(source->GetDecodedSize());
            // A new page boundary: what it holds decodes to the start of the whole sound.
            std::string held = ReadAll(*source, 65536);
            // Both sides are limited to the same length, because what is held may be shorter than
            // 4096 bytes, which is 1024 stereo frames.
            EXPECT_EQ(held.substr(0, 4096), sound.substr(0, std::min<size_t>(4096, held.size())));
        }
        std::unique_ptr<CSoundDataSourceReader> reader = source->CreateReader();
        ASSERT_NE(reader, nullptr);
        std::string buffer(4096, '\0');
        // Seeks back and forth in a file whose last page may be incomplete. The reads are not
        // compared with anything; they have to return.
        reader->Seek(source->GetDecodedSize() / 2, CSoundDataSourceReader::OriginStart);
        reader->Read(buffer.data(), uint32_t(buffer.size()));
        // From the end the offset counts backwards, so this stands two 4-byte frames before the
        // end and the next read asks for far more than is left.
        reader->Seek(8, CSoundDataSourceReader::OriginEnd);
        reader->Read(buffer.data(), uint32_t(buffer.size()));
    }
    // Every page of sound that is complete counts: the lengths grow page by page.
    EXPECT_GE(lengths.size(), 3u);
    // Neighbouring entries differ, as a size is noted on change alone, so sorted here means
    // strictly growing: a longer cut does not decode to less.
    EXPECT_TRUE(std::is_sorted(lengths.begin(), lengths.end()));
}

TEST(SoundDataDecodingTest, OggLengthsBeyondWhatFitsAreRefused)
{
    // Just within 32 bits of decoded bytes, and just past them.
    struct CCase
    {
        // Added to the granule position of the sound pages, so the file claims shift + 6000
        // frames.
        uint64_t shift;
        bool loads;
    } cases[] = {
        {(0xFFFFFFFFull / 2) - 6000, true}, {(0xFFFFFFFFull / 2) - 5999, false}, {uint64_t(1) << 40, false}};
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.shift);
        // Made anew for each case because ShiftGranules changes the file in place; with a shared
        // file the shifts would add up.
        std::string file = OggTone(1, 8000, 6000, 0.0f, true);
        ShiftGranules(file, c.shift);
        std::unique_ptr<CSoundDataSource> source = OpenSource(file);
        EXPECT_EQ(source->IsLoaded(), c.loads);
        EXPECT_EQ(source->GetError(), c.loads ? "" : "the sound is too long");
        // The product is taken in 64 bits, so the expected size does not wrap before it is
        // compared.
        EXPECT_EQ(source->GetDecodedSize(), c.loads ? (c.shift + 6000) * 2 : 0);
    }

    // Two chained links whose lengths add up past what the decoder can count: it reports a negative
    // total.
    std::string first = OggTone(1, 8000, 6000, 0.0f, true, 1);
    // The links carry serial numbers 1 and 2, because Ogg tells chained streams apart by their
    // serial number.
    std::string second = OggTone(1, 8000, 6000, 0.0f, true, 2);
    // Each link alone fits a signed 64-bit count, but together they claim 2^63 + 12000 frames,
    // past its largest value of 2^63 - 1.
    ShiftGranules(first, uint64_t(1) << 62);
    ShiftGranules(second, uint64_t(1) << 62);
    std::unique_ptr<CSoundDataSource> source = OpenSource(first + second);
    EXPECT_FALSE(source->IsLoaded());
    EXPECT_EQ(source->GetError(), "the length of the sound is unknown");
}

} // namespace
} // namespace Engine::Test
