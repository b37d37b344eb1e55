#pragma once
// The process-level services of the operating system that the application needs: the message pump,
// focus, folders, links, message boxes and sleeping.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/WindowMessage.h"

namespace Engine
{

class CPlatform
{
public:
    virtual ~CPlatform() = default;

    // Hands every waiting message to iHandler without blocking; false once the quit request was seen.
    virtual bool PumpMessages(IWindowMessageHandler& iHandler) = 0;
    // Asks the run loop to end: the next pump reports it.
    virtual void PostQuit() = 0;
    // Whether the game window has the input focus (true while there is no window).
    virtual bool IsForeground() = 0;
    virtual void Sleep(uint32_t iMilliseconds) = 0;
    // The folder of the executable, or the one given on the command line.
    virtual std::u16string GetApplicationFolder() = 0;
    // The per-user application-data folder, created if missing; empty when there is none.
    virtual std::u16string GetDocumentsFolder() = 0;
    // Opens a document or link with the desktop's default handler.
    virtual bool OpenLink(const std::u16string& iLink) = 0;
    // A modal box where a display is there; otherwise standard error.
    virtual void ShowMessage(const std::string& iText, const std::string& iCaption) = 0;
    virtual bool IsHeadless() const = 0;
    // The engine key code of a key named as the platform names it ("Escape", "Left Shift", "M"):
    // 0 for a known key without a code, -1 for a name the platform does not know.
    virtual int32_t KeyCodeFromName(const std::string& iName) = 0;
};

} // namespace Engine
