#pragma once
// Where the time to the first frame goes. With QM_STARTUP_TIMES set in the environment, each step of the
// start-up prints to standard error how long it took and how long the process has been starting; the
// first frame presented ends the report. Without it, marking costs a flag test.

#include <chrono>

namespace Engine
{

class CStartupTimes
{
public:
    // The clock starts at the first call of any of these (the entry point calls Begin first thing).
    static void Begin();
    static void Mark(const char* iStep);
    // The first presented frame: its line, then nothing more is marked.
    static void FirstFrame();

private:
    static bool IsOn();
    static void Print(const char* iStep);

    using Clock = std::chrono::steady_clock;
    static inline Clock::time_point sStart{};
    static inline Clock::time_point sLast{};
    static inline bool sStarted = false;
    static inline bool sDone = false;
};

} // namespace Engine
