#include "core/Panic.h"

#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Format.h"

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
// The thread that set the box: the only one that may show it (a window system's modal box belongs
// to the thread running its event loop).
std::thread::id gBoxThread;
struct CQueuedBox
{
    std::string text;
    std::string caption;
};
std::vector<CQueuedBox> gQueuedBoxes;
} // namespace

void SetPanicBox(PanicBoxFunction iBox)
{
    std::lock_guard<std::mutex> lock(PanicMutex());
    gPanicBox = std::move(iBox);
    gBoxThread = std::this_thread::get_id();
    if (!gPanicBox)
        gQueuedBoxes.clear();
}

void ShowQueuedPanics()
{
    std::vector<CQueuedBox> queued;
    PanicBoxFunction box;
    {
        std::lock_guard<std::mutex> lock(PanicMutex());
        if (std::this_thread::get_id() != gBoxThread)
            return;
        queued.swap(gQueuedBoxes);
        box = gPanicBox;
    }
    if (box)
        for (const CQueuedBox& entry : queued)
            box(entry.text, entry.caption);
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
        if (gPanicCapture)
        {
            gPanicCapture(iMessage, module);
            return;
        }
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), iMessage.c_str());
        std::fflush(stderr);
        box = gPanicBox;
        if (box && std::this_thread::get_id() != gBoxThread)
        {
            // A worker never opens the box itself: the main thread shows it at its next frame.
            gQueuedBoxes.push_back({iMessage, caption});
            return;
        }
    }
    // The box is modal and may take long; other threads may report meanwhile.
    if (box)
        box(iMessage, caption);
}

} // namespace Engine
