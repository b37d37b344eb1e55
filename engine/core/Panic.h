#pragma once
// The report of a fatal inconsistency: one line on standard error and, where a display is there,
// a modal message box. It never ends the process; the caller carries on along its failure path.

#include <functional>
#include <string>

namespace Engine
{

// Reports iMessage from module iModule at line iLine. Safe to call from any thread.
void Panic(const std::string& iMessage, const char* iModule, int iLine);

// Where the message box comes from: the platform layer sets it when a display is there and the
// run is not headless. It receives the text and the caption.
// The box is shown only on the thread that set it; reports from other threads are queued for
// ShowQueuedPanics, which that thread calls once per frame.
using PanicBoxFunction = std::function<void(const std::string& iText, const std::string& iCaption)>;
void SetPanicBox(PanicBoxFunction iBox);
void ShowQueuedPanics();

// Tests capture panics instead of printing them; every report goes to the capture while it is set.
using PanicCaptureFunction = std::function<void(const std::string& iMessage, const std::string& iModule)>;
void SetPanicCapture(PanicCaptureFunction iCapture);

} // namespace Engine
