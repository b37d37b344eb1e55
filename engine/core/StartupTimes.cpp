/*
 * Prints the time since the previous mark and since the start for each start-up step, until the
 * first frame sets sDone and ends the report.
 */
#include "core/StartupTimes.h"

#include <cstdio>
#include <cstdlib>

namespace Engine
{

bool CStartupTimes::IsOn()
{
    // The environment is read once, at the first call; later changes to the variable have no
    // effect.
    static const bool sOn = std::getenv("QM_STARTUP_TIMES") != nullptr;
    return sOn;
}

void CStartupTimes::Begin()
{
    if (sStarted)
        return;
    sStarted = true;
    sStart = sLast = Clock::now();
}

void CStartupTimes::Print(const char* iStep)
{
    // Sets the start if no one has yet; that first line then shows about zero.
    Begin();
    Clock::time_point now = Clock::now();
    auto milliseconds = [](Clock::duration iDuration)
    { return std::chrono::duration<double, std::milli>(iDuration).count(); };
    std::fprintf(stderr, "startup: %-32s %8.1f ms  (%8.1f ms since start)\n", iStep,
                 milliseconds(now - sLast), milliseconds(now - sStart));
    sLast = now;
}

void CStartupTimes::Mark(const char* iStep)
{
    if (!sDone && IsOn())
        Print(iStep);
}

void CStartupTimes::FirstFrame()
{
    if (sDone || !IsOn())
        return;
    Print("first frame presented");
    sDone = true;
}

} // namespace Engine
