#pragma once
// Turns any text into a Lua string literal that reads back as exactly that text, for texts that are
// spliced into Lua source (handler arguments, generated commands).

#include <string>
#include <string_view>

namespace Engine
{

// The text between double quotes, with quotes, backslashes, control characters and zero bytes escaped.
// Bytes from 0x80 up pass unchanged, so UTF-8 stays readable in error messages.
std::string QuoteLuaString(std::string_view iText);

} // namespace Engine
