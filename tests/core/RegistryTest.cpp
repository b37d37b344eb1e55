#include <gtest/gtest.h>
#include <limits>
#include <list>
#include <map>
#include <sys/resource.h>

#include "core/Crc32.h"
#include "core/Registry.h"
#include "support/PanicCapture.h"

using namespace Engine;

namespace
{

// Returns the current value of the field, so a test can rename an object after it was registered.
struct CNamed : CRegistryObject
{
    std::string name;
    explicit CNamed(std::string iName) : name(std::move(iName)) {}
    std::string GetRegistryName() const override { return name; }
};

struct CRecorder : IRegistryListener
{
    std::vector<std::string> log;
    void OnObjectAdded(CRegistry&, CRegistryObject& iObject) override
    {
        log.push_back("+" + iObject.GetRegistryName());
    }
    void OnObjectRemoved(CRegistry&, CRegistryObject& iObject) override
    {
        log.push_back("-" + iObject.GetRegistryName());
    }
    void OnObjectsAdded(CRegistry&, const std::vector<CRegistryEntry>&) override {}
    void OnObjectsRemoved(CRegistry&, const std::vector<CRegistryEntry>& iEntries) override
    {
        // A bulk removal leaves one entry with the count, which tells it apart from a series of
        // "-name" entries.
        log.push_back("clear " + std::to_string(iEntries.size()));
    }
};

} // namespace

TEST(Crc32, StandardCheckValues)
{
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32(""), 0u);
    EXPECT_EQ(Crc32("a"), 0xE8B7BE43u);
    EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(Registry, IdsCountUpAndAreNotReused)
{
    CRegistry registry;
    CRecorder recorder;
    registry.SetListener(&recorder);
    CNamed a("a"), b("b"), c("c"), d("d"), e("e");
    EXPECT_EQ(registry.Add(&a), 0);
    EXPECT_EQ(registry.Add(&b), 1);
    EXPECT_EQ(registry.Add(&c), 2);
    EXPECT_TRUE(registry.Remove(&b));
    EXPECT_EQ(b.GetId(), -1);
    // ID 1 is free again by now, yet the counter goes on to 3.
    EXPECT_EQ(registry.Add(&d), 3);
    EXPECT_FALSE(registry.Remove(&b));
    EXPECT_EQ(registry.FindById(1), nullptr);
    EXPECT_EQ(registry.FindByName("d"), &d);
    EXPECT_EQ(registry.FindByObject(&c), &c);
    registry.Clear();
    EXPECT_EQ(a.GetId(), -1);
    EXPECT_EQ(registry.FindByName("a"), nullptr);
    EXPECT_EQ(registry.Add(&e), 4) << "Clear keeps the counter";
    // When Clear runs, a, c and d are left, hence "clear 3"; b went earlier with an entry of its
    // own.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"+a", "+b", "+c", "-b", "+d", "clear 3", "+e"}));
}

TEST(Registry, AddWithIdMovesTheCounterUpOnly)
{
    CRegistry registry;
    CNamed objects[4] = {CNamed("0"), CNamed("1"), CNamed("2"), CNamed("3")};
    for (CNamed& object : objects)
        registry.Add(&object);
    CNamed restored("restored");
    restored.SetId(10);
    ASSERT_TRUE(registry.AddWithId(&restored));
    CNamed next("next");
    // The four adds took 0 to 3, so the counter stood at 4; the restored 10 lifts it to 11.
    EXPECT_EQ(registry.Add(&next), 11);

    // A restored object with a small ID never lowers the next free ID.
    CNamed low("low");
    // ID 1 must be freed first, or adding low under it would clash.
    registry.Remove(&objects[1]);
    low.SetId(1);
    ASSERT_TRUE(registry.AddWithId(&low));
    CNamed after("after");
    EXPECT_EQ(registry.Add(&after), 12);

    Engine::Test::CPanicCapture panics;
    CNamed clash("clash");
    clash.SetId(10);
    EXPECT_FALSE(registry.AddWithId(&clash));
    EXPECT_TRUE(panics.Has("ID already exists"));
    CNamed none("none");
    EXPECT_FALSE(registry.AddWithId(&none)) << "an object without an ID cannot be added by ID";
}

TEST(Registry, TheLargestIdFromASavedStateLeavesTheCounterAlone)
{
    CRegistry registry;
    CNamed first("first");
    EXPECT_EQ(registry.Add(&first), 0);
    CNamed restored("restored");
    restored.SetId(std::numeric_limits<int32_t>::max());
    ASSERT_TRUE(registry.AddWithId(&restored));
    CNamed next("next");
    // One past the largest int32_t would overflow, so the counter stays at 1, where the first add
    // left it.
    EXPECT_EQ(registry.Add(&next), 1);
    EXPECT_EQ(registry.FindById(std::numeric_limits<int32_t>::max()), &restored);
}

namespace
{

long PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST(Registry, FindByIdFollowsAddsRemovalsRestoresAndClear)
{
    CRegistry registry;
    std::list<CNamed> objects;
    std::map<int32_t, CRegistryObject*> registered;
    auto make = [&] { return &objects.emplace_back("o" + std::to_string(objects.size())); };
    auto add = [&](int32_t iExpectedId)
    {
        CNamed* object = make();
        ASSERT_EQ(registry.Add(object), iExpectedId);
        registered[iExpectedId] = object;
    };
    auto restore = [&](int32_t iId)
    {
        CNamed* object = make();
        object->SetId(iId);
        ASSERT_TRUE(registry.AddWithId(object));
        registered[iId] = object;
    };
    auto remove = [&](int32_t iId)
    {
        ASSERT_TRUE(registry.Remove(registered.at(iId)));
        registered.erase(iId);
    };
    // Every registered object is found under its ID, and each unregistered probe finds nothing.
    auto expectExactly = [&](const std::vector<int32_t>& iUnregistered)
    {
        EXPECT_EQ(registry.GetCount(), registered.size());
        for (const auto& [id, object] : registered)
            EXPECT_EQ(registry.FindById(id), object) << "ID " << id;
        for (int32_t id : iUnregistered)
            EXPECT_EQ(registry.FindById(id), nullptr) << "ID " << id;
    };

    for (int32_t id = 0; id < 100; ++id)
        add(id);
    remove(7);
    remove(99);
    expectExactly({7, 99, 100, -2, std::numeric_limits<int32_t>::min()});

    // Restored past what the few objects justify, then in-order IDs after it until the lookup must
    // reach it by the same road as its neighbours.
    restore(5000);
    expectExactly({4999, 5001});
    for (int32_t id = 5001; id <= 5800; ++id)
        add(id);
    expectExactly({7, 99, 100, 4999, 5801});

    // An ID from a saved state far beyond the rest: found, later Adds continue past it, and nothing of
    // the size of its value is allocated (a table reaching it would take 16 GB).
    const long peakBefore = PeakMemoryKb();
    restore(2'000'000'000);
    add(2'000'000'001);
    expectExactly({7, 5801, 1'999'999'999, 2'000'000'002, -2});
    EXPECT_LT(PeakMemoryKb() - peakBefore, 256 * 1024);

    std::vector<int32_t> wereRegistered;
    for (const auto& [id, object] : registered)
        wereRegistered.push_back(id);
    registry.Clear();
    registered.clear();
    expectExactly(wereRegistered);

    // Old IDs given again after the Clear find only their new objects.
    restore(8);
    restore(5000);
    expectExactly({0, 7, 9, 4999, 5001, 2'000'000'000});

    // Emptied one object at a time, then filled again from where the count stands: the new IDs are
    // found, the old ones are not.
    remove(8);
    remove(5000);
    for (int32_t id = 2'000'000'002; id < 2'000'000'102; ++id)
        add(id);
    remove(2'000'000'050);
    expectExactly({8, 5000, 2'000'000'001, 2'000'000'050, 2'000'000'102});
}

TEST(Registry, NamesAreUniqueByCrc)
{
    Engine::Test::CPanicCapture panics;
    CRegistry registry;
    CNamed first("door"), second("door");
    EXPECT_EQ(registry.Add(&first), 0);
    EXPECT_EQ(registry.Add(&second), -1);
    EXPECT_EQ(second.GetId(), -1);
    EXPECT_TRUE(panics.Has("String already exists"));
    // "plumless" and "buckeroo" share a CRC-32: the second counts as the same name.
    ASSERT_EQ(Crc32("plumless"), Crc32("buckeroo"));
    CNamed plumless("plumless"), buckeroo("buckeroo");
    EXPECT_GE(registry.Add(&plumless), 0);
    EXPECT_EQ(registry.Add(&buckeroo), -1);
    // Lookup goes by checksum too, so the refused name finds the object that holds the shared
    // value.
    EXPECT_EQ(registry.FindByName("buckeroo"), &plumless);

    // A rename after registration is invisible: the old name stays taken.
    first.name = "gate";
    EXPECT_EQ(registry.FindByName("gate"), nullptr);
    EXPECT_EQ(registry.FindByName("door"), &first);
    // Removal has to release the name taken at registration, "door", although the object now
    // reports "gate".
    EXPECT_TRUE(registry.Remove(&first));
    EXPECT_EQ(registry.FindByName("door"), nullptr);
}
