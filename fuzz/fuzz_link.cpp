// The link file that utility.openLink reads: whatever its bytes, only a single web or mail link is ever
// accepted for the desktop's opener.

#include <cctype>
#include <string>
#include <string_view>

#include "FuzzKit.h"
#include "script/UtilityLib.h"

using namespace Engine;

namespace
{

bool StartsWithNoCase(std::string_view iText, std::string_view iPrefix)
{
    if (iText.size() < iPrefix.size())
        return false;
    for (size_t i = 0; i < iPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(iText[i])) != iPrefix[i])
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    const std::string link = Fuzz::ToText(iData, iSize);
    if (!CUtilityLib::IsOpenableLink(link))
        return 0;
    // Accepted: one of the three schemes, and nothing that could split it into several arguments.
    const bool scheme = StartsWithNoCase(link, "http://") || StartsWithNoCase(link, "https://") ||
                        StartsWithNoCase(link, "mailto:");
    for (char character : link)
        if (static_cast<unsigned char>(character) <= ' ' || character == '\x7f')
            __builtin_trap();
    if (!scheme)
        __builtin_trap();
    return 0;
}
