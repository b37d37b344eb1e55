#pragma once
// The known name closest to a misspelt one, for "did you mean" hints.

#include <string>
#include <vector>

namespace Engine
{

// The candidate fewest single-character edits (insert, delete, replace, swap of neighbours) away from
// iName, when it is close enough to be a likely slip: at most a third of the name's length, and at least
// one edit allowed. Case is ignored when comparing. Empty when none is that close.
std::string FindNearestName(const std::string& iName, const std::vector<std::string>& iCandidates);

// The number of such edits between two texts.
size_t EditDistance(const std::string& iFirst, const std::string& iSecond);

} // namespace Engine
