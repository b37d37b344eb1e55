#pragma once
// printf-style formatting into a narrow string of at most 1023 characters.

#include <string>

namespace Engine
{

std::string Format(const char* iFormat, ...) __attribute__((format(printf, 1, 2)));

} // namespace Engine
