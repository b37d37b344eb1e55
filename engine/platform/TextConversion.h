#pragma once
// UTF-8 narrow strings to UTF-16 wide strings and back. Invalid input becomes U+FFFD.

#include <string>
#include <string_view>

namespace Engine
{

std::u16string ToWide(std::string_view iText);
std::string ToNarrow(std::u16string_view iText);

} // namespace Engine
