// The "did you mean" name: the fewest edits away, only when that is few enough to be a slip.
#include <gtest/gtest.h>

#include "core/NearestName.h"

using namespace Engine;

namespace
{

struct CDistanceCase
{
    const char* first;
    const char* second;
    size_t distance;
};

TEST(NearestName, EditDistanceCountsInsertsDeletesReplacementsAndSwaps)
{
    const CDistanceCase cases[] = {
        {"", "", 0},
        {"abc", "", 3},
        {"", "abc", 3},
        {"sprite", "sprite", 0},
        {"sprit", "sprite", 1},
        {"spritee", "sprite", 1},
        {"sprote", "sprite", 1},
        {"defualt", "default", 1},
        {"SPRITE", "sprite", 0},
        {"abc", "cab", 2},
        {"kitten", "sitting", 3},
    };
    for (const CDistanceCase& c : cases)
        EXPECT_EQ(EditDistance(c.first, c.second), c.distance) << c.first << " / " << c.second;
}

TEST(NearestName, SuggestsOnlyCloseNames)
{
    const std::vector<std::string> known = {"default_texture", "default_color", "position", "size"};
    EXPECT_EQ(FindNearestName("defualt_texture", known), "default_texture");
    EXPECT_EQ(FindNearestName("default_colour", known), "default_color");
    EXPECT_EQ(FindNearestName("sise", known), "size");
    // Too far from every name to be a slip, the exact name itself, or nothing to choose from.
    EXPECT_EQ(FindNearestName("wobble", known), "");
    EXPECT_EQ(FindNearestName("size", known), "");
    EXPECT_EQ(FindNearestName("size", {}), "");
    // The nearest of two close names wins, the first of equals.
    EXPECT_EQ(FindNearestName("positon", {"positions", "position"}), "position");
    EXPECT_EQ(FindNearestName("ab", {"ax", "ay"}), "ax");
}

} // namespace
