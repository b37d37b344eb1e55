// A saved-state file loaded into a running game. The first byte chooses what the rest is: odd, the blocks
// after the script state (GUI, level, game, animations, hooks, sounds), framed with the running game's own
// first items and a correct header, so the readers behind the checksum are reached; even, a whole file
// as it would lie on disk. A refused file must leave the game able to save; an accepted one too, after
// which the game goes back to its starting state for the next input.

#include "SavedStateKit.h"

using namespace Engine;

namespace
{

Fuzz::CSavedStateKit* gKit = nullptr;
std::string gStart;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    Fuzz::CForeignLeaksIgnored ignored;
    gKit = new Fuzz::CSavedStateKit();
    if (!gKit->IsReady())
        __builtin_trap();
    gStart = gKit->File(gKit->Blocks());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    if (iSize == 0)
        return 0;
    const std::string rest = Fuzz::ToText(iData + 1, iSize - 1);
    const bool loaded = Fuzz::CSavedStateKit::Load((iData[0] & 1) ? gKit->File(rest) : rest);
    // A frame runs on whatever the load left.
    gKit->Application().Frame();
    CMemoryStream again;
    if (!CSaveMan::Instance()->WriteStateFile(again))
        __builtin_trap();
    if (loaded && !Fuzz::CSavedStateKit::Load(gStart))
        __builtin_trap();
    return 0;
}
