/*
 * Checks the listener list on order, repeated entries and removal, first with a short fixed
 * sequence and then against a plain vector put through the same operations. Listeners serve only
 * as distinct addresses, since no notification is ever sent. The second test draws from a fixed
 * seed, so a failing step number can be reproduced.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "resources/ResourceListener.h"
#include "resources/ResourceListenerList.h"

using namespace Engine;

namespace
{

struct CQuietListener : IResourceListener
{
    void OnResourceLoaded(CResource*) override {}
    void OnResourceUnloaded(CResource*) override {}
};

} // namespace

TEST(ResourceListenerList, KeepsTheOrderAddedAndTakesEveryOccurrenceOfARemovedListener)
{
    CQuietListener a, b, c;
    CResourceListenerList list;
    for (IResourceListener* listener : {&a, &b, &a, &c})
        list.Add(listener);
    list.Add(nullptr);
    EXPECT_EQ(list.GetListeners(), (std::vector<IResourceListener*>{&a, &b, &a, &c}));
    list.Remove(&a);
    EXPECT_FALSE(list.Contains(&a));
    EXPECT_TRUE(list.Contains(&c));
    EXPECT_EQ(list.GetListeners(), (std::vector<IResourceListener*>{&b, &c}));
    // By now the list no longer holds this listener, so removing it again must change nothing; the
    // add that follows puts it at the end, not in its old place.
    list.Remove(&a);
    list.Add(&a);
    EXPECT_EQ(list.GetListeners(), (std::vector<IResourceListener*>{&b, &c, &a}));
    EXPECT_EQ(list.GetCount(), 3u);
}

// Thousands of sprites on one texture come and go in every order: the list answers what a plain list,
// searched and erased each time, would.
TEST(ResourceListenerList, AnswersLikeAPlainListThroughLongRunsOfAddsAndRemovals)
{
    // Sized once, so the addresses stay valid; 500 adds in a row from 300 listeners must repeat
    // some.
    std::vector<CQuietListener> pool(300);
    CResourceListenerList list;
    std::vector<IResourceListener*> plain;
    std::mt19937 random(7);
    auto check = [&](int iStep)
    {
        // A failed assertion leaves only this lambda, so the loop below carries on.
        ASSERT_EQ(list.GetListeners(), plain) << "after step " << iStep;
        ASSERT_EQ(list.GetCount(), plain.size());
        for (CQuietListener& listener : pool)
            ASSERT_EQ(list.Contains(&listener), std::count(plain.begin(), plain.end(), &listener) > 0)
                << "after step " << iStep;
    };
    for (int step = 0; step < 6000; ++step)
    {
        IResourceListener* listener = &pool[random() % pool.size()];
        // Runs of adds, then runs of removals in the order added, in reverse, and at random.
        int phase = step / 500 % 4;
        if (phase == 0 || (phase == 3 && random() % 2 == 0))
        {
            list.Add(listener);
            plain.push_back(listener);
        }
        else if (!plain.empty())
        {
            if (phase == 1)
                listener = plain.front();
            else if (phase == 2)
                listener = plain.back();
            list.Remove(listener);
            // Erases every occurrence, matching what Remove promises.
            std::erase(plain, listener);
        }
        if (step % 97 == 0)
            check(step);
    }
    // The last check inside the loop is at step 5917 (61 * 97); this one covers the steps after
    // it.
    check(6000);
}
