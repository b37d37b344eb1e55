/*
 * Records where each line after the first begins, then finds a line by binary search over those
 * ascending offsets.
 */
#include "app/XmlLineMap.h"

#include <algorithm>

namespace Engine
{

CXmlLineMap::CXmlLineMap(std::string_view iText)
{
    for (size_t i = 0; i < iText.size(); ++i)
        if (iText[i] == '\n')
            mLineStarts.push_back(static_cast<std::ptrdiff_t>(i + 1));
}

int CXmlLineMap::GetLine(std::ptrdiff_t iOffset) const
{
    if (iOffset < 0)
        return 1;
    auto after = std::upper_bound(mLineStarts.begin(), mLineStarts.end(), iOffset);
    return static_cast<int>(after - mLineStarts.begin()) + 1;
}

} // namespace Engine
