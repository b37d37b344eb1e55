// The link file that utility.openLink reads: whatever its bytes, only a single web or mail link is ever
// accepted for the desktop's opener.

#include <algorithm>
#include <cctype>
#include <string>

#include "FuzzKit.h"
#include "script/UtilityLib.h"

using namespace Engine;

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
    std::string head = link.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char iChar) { return char(std::tolower(iChar)); });
    const bool scheme =
        head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0 || head.rfind("mailto:", 0) == 0;
    for (char character : link)
        if (static_cast<unsigned char>(character) <= ' ' || character == '\x7f')
            __builtin_trap();
    if (!scheme)
        __builtin_trap();
    return 0;
}
