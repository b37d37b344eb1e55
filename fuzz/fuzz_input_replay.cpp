// The input replay text file: lines "FRAME EVENT ARGS" turned into window messages per frame.

#include "FuzzKit.h"
#include "app/InputReplay.h"
#include "support/FakePlatform.h"

using namespace Engine;

namespace
{
class CCounter : public IWindowMessageHandler
{
public:
    bool HandleWindowMessage(const CWindowMessage&) override
    {
        ++count;
        return true;
    }
    size_t count = 0;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    // Knows "Escape", "Left Shift", "Right Shift", "M" and "A", like the test platform.
    Test::CFakePlatform platform(Fuzz::Scratch().Path(), std::string());
    CInputReplay replay;
    std::string error;
    if (!replay.Parse(Fuzz::ToText(iData, iSize), "input.txt", platform, error))
    {
        if (error.empty() || replay.GetLastFrame() != 0)
            __builtin_trap();
        return 0;
    }
    // The first frames as a run plays them, and the last one (frames may be far apart).
    CCounter handler;
    for (uint32_t frame = 1; frame <= replay.GetLastFrame() && frame <= 64; ++frame)
        replay.Deliver(frame, handler);
    replay.Deliver(replay.GetLastFrame(), handler);
    return 0;
}
