/*
 * Pins down the behaviour that callers of the streams rely on. A read or write that doesn't fit
 * fails without a partial result, and a seek can't leave the position outside the data. Memory
 * streams grow when they own their buffer, while a bound one keeps to the caller's memory. The
 * string helpers build on this by checking a stored length against what remains in the stream.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "core/Serializable.h"
#include "storage/BindableMemoryStream.h"
#include "storage/FileStream.h"
#include "storage/MemoryStream.h"
#include "support/PanicCapture.h"

using namespace Engine;

// Origins 0, 1 and 2 count from the start, the current position and the end of a 20-byte stream. A
// target outside 0 to 20 goes to the end even if it lies before the start: -11 from position 10
// gives 20, not 0.
TEST(MemoryStream, SeekTable)
{
    struct Case
    {
        int32_t offset;
        int origin;
        uint32_t from;
        uint32_t expected;
    } cases[] = {
        {5, 0, 0, 5},     {25, 0, 0, 20}, {-1, 0, 0, 20}, {3, 1, 10, 13}, {-4, 1, 10, 6},
        {-11, 1, 10, 20}, {0, 2, 0, 20},  {-5, 2, 0, 15}, {1, 2, 0, 20},
    };
    for (const Case& c : cases)
    {
        CMemoryStream stream(0, nullptr, 20);
        // Sets the starting position, which matters for the cases with origin 1.
        stream.Seek(c.from, 0);
        stream.Seek(c.offset, c.origin);
        EXPECT_EQ(stream.GetPosition(), c.expected) << c.offset << " from " << c.origin;
    }
}

TEST(MemoryStream, ReadsPastTheEndFailWithoutMoving)
{
    const char bytes[] = "0123456789";
    CMemoryStream stream(0, bytes, 10);
    char out[16] = {};
    ASSERT_TRUE(stream.Read(out, 8));
    // Two bytes remain, so a request for 3 fails and the position stays at 8. The next read can
    // still fetch "89".
    EXPECT_FALSE(stream.Read(out, 3));
    EXPECT_EQ(stream.GetPosition(), 8u);
    EXPECT_TRUE(stream.Read(out, 2));
    EXPECT_TRUE(stream.Read(out, 0)) << "reading nothing at the end succeeds";
    EXPECT_EQ(std::memcmp(out, "89", 2), 0);
}

TEST(MemoryStream, WritesOverwriteAndGrow)
{
    CMemoryStream stream(0, nullptr, 20);
    char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    stream.Seek(5, 0);
    // 5 + 10 ends at 15, inside the 20 bytes, so the size stays. The write from 18 ends at 28 and
    // takes the size with it.
    ASSERT_TRUE(stream.Write(ten, 10));
    EXPECT_EQ(stream.GetSize(), 20u);
    stream.Seek(18, 0);
    ASSERT_TRUE(stream.Write(ten, 10));
    EXPECT_EQ(stream.GetSize(), 28u);
    EXPECT_EQ(stream.GetData()[27], 10);

    CMemoryStream growing(1000);
    ASSERT_TRUE(growing.Write(ten, 10));
    EXPECT_EQ(growing.GetCapacity(), 1000u) << "grows by the step";
    std::vector<char> big(5000, 'x');
    // 5010 bytes are more than five steps of 1000, so one write has to be able to grow the buffer
    // by more than a single step.
    ASSERT_TRUE(growing.Write(big.data(), 5000));
    EXPECT_EQ(growing.GetSize(), 5010u);
}

TEST(MemoryStream, FromAnotherStream)
{
    CMemoryStream source(0, "abc", 3);
    // Without the cast, overload resolution would prefer the copy constructor to the one that
    // reads from any CStream.
    CMemoryStream copy(static_cast<CStream&>(source));
    EXPECT_TRUE(copy.IsOk());
    EXPECT_EQ(copy.GetSize(), 3u);
    CMemoryStream empty(0, nullptr, 0);
    CMemoryStream none(static_cast<CStream&>(empty));
    EXPECT_FALSE(none.IsOk()) << "an empty stream gives an unusable copy";
    CFileStream closed(nullptr);
    CMemoryStream fromClosed(closed);
    EXPECT_FALSE(fromClosed.IsOk());
}

TEST(MemoryStream, EmptyingKeepsItsOwnBufferAndLetsAGivenOneGo)
{
    CMemoryStream stream(16);
    ASSERT_TRUE(stream.Write("abcdefgh", 8));
    const uint8_t* buffer = stream.GetData();
    stream.Empty();
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.GetPosition(), 0u);
    // The same address shows that the memory is kept for the next write instead of being freed.
    EXPECT_EQ(stream.GetData(), buffer);
    EXPECT_TRUE(stream.IsOk());
    ASSERT_TRUE(stream.Write("xy", 2));
    EXPECT_EQ(stream.GetSize(), 2u);
    EXPECT_EQ(std::memcmp(stream.GetData(), "xy", 2), 0);

    // A stream over a caller's buffer writes nothing into it after emptying.
    char outside[4] = {'a', 'b', 'c', 'd'};
    CBindableMemoryStream bound;
    ASSERT_TRUE(bound.Bind(outside, sizeof(outside)));
    bound.Empty();
    EXPECT_EQ(bound.GetSize(), 0u);
    EXPECT_FALSE(bound.Write("z", 1));
    EXPECT_EQ(outside[0], 'a');
}

TEST(BindableMemoryStream, WorksInPlaceWithoutGrowing)
{
    char buffer[8] = {};
    CBindableMemoryStream stream;
    ASSERT_TRUE(stream.Bind(buffer, sizeof(buffer)));
    ASSERT_TRUE(stream.Write("abcdef", 6));
    // 6 + 3 would pass the 8 bound bytes, so the write is refused. The size is that of the buffer,
    // not of what has been written.
    EXPECT_FALSE(stream.Write("xyz", 3));
    EXPECT_EQ(stream.GetSize(), 8u);
    EXPECT_EQ(std::memcmp(buffer, "abcdef", 6), 0);
    stream.Seek(0, 0);
    char out[4];
    ASSERT_TRUE(stream.Read(out, 4));
    EXPECT_EQ(std::memcmp(out, "abcd", 4), 0);

    CBindableMemoryStream zero;
    // A length of zero can't be bound, and the stream then refuses reads and writes like one that
    // was never bound.
    EXPECT_FALSE(zero.Bind(buffer, 0));
    EXPECT_FALSE(zero.Read(out, 1));
    EXPECT_FALSE(zero.Write("a", 1));
}

TEST(StreamHelpers, StringLengthsAreChecked)
{
    CMemoryStream stream;
    // The explicit length keeps the zero byte in the middle; built from a plain literal, the
    // string would end after "a".
    ASSERT_TRUE(WriteString(stream, std::string("a\0b", 3)));
    // The second character needs two UTF-16 units, so the text has three units for two characters.
    ASSERT_TRUE(WriteWString(stream, u"\u00e9\U0001F600"));
    stream.Seek(0, 0);
    std::string text;
    std::u16string wide;
    ASSERT_TRUE(ReadString(stream, text));
    ASSERT_TRUE(ReadWString(stream, wide));
    EXPECT_EQ(text, std::string("a\0b", 3));
    EXPECT_EQ(wide, u"\u00e9\U0001F600");

    // A length far beyond what remains fails before anything is allocated.
    CMemoryStream bogus;
    uint32_t huge = 0xFFFFFFFFu;
    bogus.WriteValue(huge);
    bogus.Write("abc", 3);
    bogus.Seek(0, 0);
    EXPECT_FALSE(ReadString(bogus, text));
    // Back to the length field, so that the wide variant meets the same bogus value whatever the
    // first attempt consumed.
    bogus.Seek(0, 0);
    EXPECT_FALSE(ReadWString(bogus, wide));
    EXPECT_EQ(text, std::string("a\0b", 3)) << "a failed read leaves the target alone";
}

// There is no file behind the stream; writing is refused with a panic message as well as a false
// result.
TEST(FileStream, RefusesWrites)
{
    Engine::Test::CPanicCapture panics;
    CFileStream stream(nullptr);
    EXPECT_FALSE(stream.Write("a", 1));
    EXPECT_TRUE(panics.Has("Write not supported"));
}
