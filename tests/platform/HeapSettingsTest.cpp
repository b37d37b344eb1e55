#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

#include "platform/posix/HeapSettings.h"

using namespace Engine;

namespace
{

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What a driver does each frame: many mid-sized blocks, each written all over, then all freed.
void FrameOfBlocks(size_t iCount, size_t iBytes)
{
    std::vector<char*> blocks;
    for (size_t i = 0; i < iCount; ++i)
    {
        blocks.push_back(static_cast<char*>(std::malloc(iBytes)));
        std::memset(blocks.back(), int(i), iBytes);
    }
    for (char* block : blocks)
        std::free(block);
}

} // namespace

TEST(HeapSettings, AFrameOfFreedBlocksIsReusedByTheNextWithoutFaultingItsPagesInAgain)
{
    if (!CHeapSettings::KeepFrameMemory())
        GTEST_SKIP() << "this build's heap does not take the settings";
    EXPECT_TRUE(CHeapSettings::KeepFrameMemory());
    // 16 MB in 64 KB blocks; the first frame may fault it all in.
    constexpr size_t kCount = 256, kBytes = 64 << 10;
    FrameOfBlocks(kCount, kBytes);
    long before = MinorFaults();
    for (int frame = 0; frame < 4; ++frame)
        FrameOfBlocks(kCount, kBytes);
    // Handed back each time, the four frames would fault in about 4 × 4,096 pages.
    EXPECT_LT(MinorFaults() - before, 400);
    // A block of several megabytes comes from the heap as well, and is reused.
    FrameOfBlocks(1, size_t(8) << 20);
    before = MinorFaults();
    FrameOfBlocks(1, size_t(8) << 20);
    EXPECT_LT(MinorFaults() - before, 100);
}
