#pragma once
// Turns byte offsets into a text into line numbers (1 for the first line), for reports that point into
// a description.

#include <cstddef>
#include <string_view>
#include <vector>

namespace Engine
{

class CXmlLineMap
{
public:
    CXmlLineMap() = default;
    explicit CXmlLineMap(std::string_view iText);

    // The line holding the byte at iOffset; offsets past the end give the last line, negative ones 1.
    int GetLine(std::ptrdiff_t iOffset) const;

private:
    // Offsets of the first byte of every line after the first.
    std::vector<std::ptrdiff_t> mLineStarts;
};

} // namespace Engine
