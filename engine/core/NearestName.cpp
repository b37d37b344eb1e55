/*
 * Measures edit distances without regard to case and picks the closest candidate within a limit
 * that grows with the name's length. Among equally close candidates the first one stays.
 */
#include "core/NearestName.h"

#include <algorithm>
#include <cctype>

namespace Engine
{

namespace
{

char Lower(char iChar)
{
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(iChar)));
}

} // namespace

size_t EditDistance(const std::string& iFirst, const std::string& iSecond)
{
    const size_t n = iFirst.size(), m = iSecond.size();
    // Three rows of the optimal string alignment table are enough.
    std::vector<size_t> before(m + 1), previous(m + 1), current(m + 1);
    // Row 0: an empty text needs j inserts to become j characters.
    for (size_t j = 0; j <= m; ++j)
        previous[j] = j;
    for (size_t i = 1; i <= n; ++i)
    {
        current[0] = i;
        for (size_t j = 1; j <= m; ++j)
        {
            size_t cost = Lower(iFirst[i - 1]) == Lower(iSecond[j - 1]) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // A swap of neighbours adds one edit to the row two back: "ab" to "ba" costs before[0]
            // + 1 = 1, not 2.
            if (i > 1 && j > 1 && Lower(iFirst[i - 1]) == Lower(iSecond[j - 2]) &&
                Lower(iFirst[i - 2]) == Lower(iSecond[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // After both swaps current holds the oldest row, which the next pass overwrites.
        before.swap(previous);
        previous.swap(current);
    }
    return previous[m];
}

std::string FindNearestName(const std::string& iName, const std::vector<std::string>& iCandidates)
{
    // Nine letters allow 3 edits, two letters still 1.
    const size_t limit = std::max<size_t>(1, iName.size() / 3);
    std::string best;
    size_t bestDistance = limit + 1;
    for (const std::string& candidate : iCandidates)
    {
        // The name itself is no hint, but a candidate differing only in case has distance 0 and
        // qualifies.
        if (candidate == iName)
            continue;
        size_t distance = EditDistance(iName, candidate);
        if (distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace Engine
