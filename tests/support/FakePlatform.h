/*
 * Answers the engine's platform calls from public fields that a test sets beforehand, and notes
 * calls in other fields that it reads afterwards. Queued messages reach the handler at the next
 * pump, whose result turns false once a quit has been posted. Sleeping just adds up the requested
 * time, so no test waits for it.
 */
#pragma once
// A platform for tests: folders in a temporary directory, focus and quit requests under the test's control.

#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/TextConversion.h"

namespace Engine::Test
{

class CFakePlatform : public CPlatform
{
public:
    CFakePlatform(std::string iApplicationFolder, std::string iDocumentsFolder)
        : mApplicationFolder(std::move(iApplicationFolder)), mDocumentsFolder(std::move(iDocumentsFolder))
    {
    }

    bool PumpMessages(IWindowMessageHandler& iHandler) override
    {
        for (const CWindowMessage& message : messages)
            iHandler.HandleWindowMessage(message);
        // Emptied after the loop, so a handler must not add to messages while it runs: growth
        // could invalidate the loop's iterators.
        messages.clear();
        ++pumps;
        return !quitPosted;
    }
    void PostQuit() override
    {
        quitPosted = true;
        ++quitCount;
    }
    bool IsForeground() override { return foregroundSource ? foregroundSource() : foreground; }
    void Sleep(uint32_t iMilliseconds) override { slept += iMilliseconds; }
    std::u16string GetApplicationFolder() override { return ToWide(mApplicationFolder) + u"/"; }
    std::u16string GetDocumentsFolder() override
    {
        // An empty folder stays empty; with the slash added it would name the root.
        return mDocumentsFolder.empty() ? std::u16string() : ToWide(mDocumentsFolder) + u"/";
    }
    bool OpenLink(const std::u16string& iLink) override
    {
        links.push_back(iLink);
        return true;
    }
    void ShowMessage(const std::string& iText, const std::string&) override { shown.push_back(iText); }
    bool IsHeadless() const override { return true; }
    int32_t KeyCodeFromName(const std::string& iName) override
    {
        if (iName == "Escape")
            return 1;
        if (iName == "Left Shift" || iName == "Right Shift")
            return 42;
        if (iName == "M")
            return 50;
        // Code 0 is a real key here, so an unknown name is told by -1 and not by zero.
        return iName == "A" ? 0 : -1;
    }

    std::vector<CWindowMessage> messages;
    bool foreground = true;
    // When set, answers IsForeground instead of foreground (focus that changes from pass to pass).
    std::function<bool()> foregroundSource;
    int pumps = 0;
    bool quitPosted = false;
    int quitCount = 0;
    uint32_t slept = 0;
    std::vector<std::u16string> links;
    std::vector<std::string> shown;

private:
    std::string mApplicationFolder;
    std::string mDocumentsFolder;
};

} // namespace Engine::Test
