/*
 * Reports an error either to the capture function alone or to stderr and then the box, with one
 * mutex guarding both functions.
 */
#include "app/Panic.h"

#include <cstdio>
#include <mutex>

#include "app/Format.h"

namespace Engine
{

namespace
{
std::mutex& PanicMutex()
{
    static std::mutex mutex;
    return mutex;
}
PanicBoxFunction gPanicBox;
PanicCaptureFunction gPanicCapture;
} // namespace

void SetPanicBox(PanicBoxFunction iBox)
{
    std::lock_guard<std::mutex> lock(PanicMutex());
    gPanicBox = std::move(iBox);
}

void SetPanicCapture(PanicCaptureFunction iCapture)
{
    std::lock_guard<std::mutex> lock(PanicMutex());
    gPanicCapture = std::move(iCapture);
}

void Panic(const std::string& iMessage, const char* iModule, int iLine)
{
    const char* module = iModule ? iModule : "";
    std::string caption = Format("Panic. File: %s line: %i", module, iLine);
    PanicBoxFunction box;
    {
        std::lock_guard<std::mutex> lock(PanicMutex());
        // The capture runs with the mutex held, so it must not call Panic or the setters:
        // std::mutex cannot be locked twice by one thread.
        if (gPanicCapture)
        {
            gPanicCapture(iMessage, module);
            return;
        }
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), iMessage.c_str());
        std::fflush(stderr);
        // Copied under the lock, so SetPanicBox may replace the original while the copy runs.
        box = gPanicBox;
    }
    // The box is modal and may take long; other threads may report meanwhile.
    if (box)
        box(iMessage, caption);
}

} // namespace Engine
