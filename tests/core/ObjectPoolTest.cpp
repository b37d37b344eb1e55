// The object pool: places of one size reused, sizes kept apart, objects made one after another lying
// one after another, the large ones on the heap; and game objects made in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/ObjectPool.h"
#include "platform/posix/LargePages.h"
#include "scene/Sprite.h"

namespace Engine::Test
{
namespace
{

bool StartsBlock(const void* iPlace)
{
    return reinterpret_cast<uintptr_t>(iPlace) % CLargePages::kBlockBytes == 0;
}

TEST(ObjectPool, ReusesFreedPlacesBySizeAndKeepsEveryLivePlaceApart)
{
    if (!CObjectPool::IsPooling())
        GTEST_SKIP() << "this build puts every object on the heap";
    // Sizes in the same step of 64 bytes share places; others do not.
    void* a = CObjectPool::Allocate(4400);
    CObjectPool::Release(a, 4400);
    void* b = CObjectPool::Allocate(4390);
    EXPECT_EQ(b, a);
    void* c = CObjectPool::Allocate(200);
    EXPECT_NE(c, a);
    CObjectPool::Release(b, 4390);
    void* d = CObjectPool::Allocate(4500);
    EXPECT_NE(d, a) << "a place of another size";

    // Many live places of mixed sizes, each filled with its own byte: none overlaps another, and the
    // places released and taken again keep the others intact.
    std::vector<std::pair<unsigned char*, size_t>> places;
    for (size_t i = 0; i < 3000; ++i)
    {
        size_t bytes = 24 + (i * 37) % 5000;
        auto* place = static_cast<unsigned char*>(CObjectPool::Allocate(bytes));
        std::memset(place, int(i % 251), bytes);
        places.emplace_back(place, bytes);
    }
    for (size_t i = 0; i < places.size(); i += 3)
    {
        CObjectPool::Release(places[i].first, places[i].second);
        places[i].first = static_cast<unsigned char*>(CObjectPool::Allocate(places[i].second));
        std::memset(places[i].first, int(i % 251), places[i].second);
    }
    for (size_t i = 0; i < places.size(); ++i)
        for (size_t k = 0; k < places[i].second; ++k)
            ASSERT_EQ(places[i].first[k], i % 251) << "place " << i << " byte " << k;
    for (auto& [place, bytes] : places)
        CObjectPool::Release(place, bytes);
    CObjectPool::Release(c, 200);
    CObjectPool::Release(d, 4500);
}

TEST(ObjectPool, PlacesMadeInTurnLieInTurnAndLargeOnesGoToTheHeap)
{
    if (!CObjectPool::IsPooling())
        GTEST_SKIP() << "this build puts every object on the heap";
    // A size no other test frees, and a new one each time the test runs, so that the places are new.
    static size_t run = 0;
    const size_t bytes = 6000 + 64 * (run++ % 100);
    const size_t step = (bytes + 63) / 64 * 64;
    std::vector<char*> places;
    for (int i = 0; i < 40; ++i)
        places.push_back(static_cast<char*>(CObjectPool::Allocate(bytes)));
    for (size_t i = 1; i < places.size(); ++i)
        EXPECT_TRUE(places[i] == places[i - 1] + step || StartsBlock(places[i])) << "place " << i;
    for (char* place : places)
        CObjectPool::Release(place, bytes);

    size_t reserved = CObjectPool::GetReservedBytes();
    void* large = CObjectPool::Allocate(CObjectPool::kLargest + 1);
    std::memset(large, 1, CObjectPool::kLargest + 1);
    CObjectPool::Release(large, CObjectPool::kLargest + 1);
    EXPECT_EQ(CObjectPool::GetReservedBytes(), reserved);
}

TEST(ObjectPool, GameObjectsOfEveryKindAreMadeThere)
{
    if (!CObjectPool::IsPooling())
        GTEST_SKIP() << "this build puts every object on the heap";
    // A sprite freed through its base gives its place back under its own size: the next sprite takes it.
    CGameObject* first = new CSprite("first");
    delete first;
    auto* second = new CSprite("second");
    EXPECT_EQ(static_cast<CGameObject*>(second), first);
    EXPECT_EQ(second->GetName(), "second");
    delete second;
    EXPECT_GT(CObjectPool::GetReservedBytes(), 0u);
}

} // namespace
} // namespace Engine::Test
