#pragma once
// The application's platform services over SDL events and POSIX.

#include <memory>

#include "platform/Platform.h"
#include "platform/sdl/KeyTableSDL.h"

namespace Engine
{

class CPlatformSDL : public CPlatform
{
public:
    // Starts SDL's event and video subsystems; none when SDL cannot start. iRoot, when not empty,
    // replaces the executable's folder as the application folder.
    static std::unique_ptr<CPlatformSDL> Create(const std::string& iRoot, bool iHeadless);
    ~CPlatformSDL() override;

    bool PumpMessages(IWindowMessageHandler& iHandler) override;
    void PostQuit() override;
    bool IsForeground() override;
    void Sleep(uint32_t iMilliseconds) override;
    std::u16string GetApplicationFolder() override;
    std::u16string GetDocumentsFolder() override;
    bool OpenLink(const std::u16string& iLink) override;
    void ShowMessage(const std::string& iText, const std::string& iCaption) override;
    bool IsHeadless() const override { return mHeadless; }
    int32_t KeyCodeFromName(const std::string& iName) override;

    // Whether a display can be reached; without one the run is headless.
    static bool HasDisplay();
    // Selects SDL's offscreen video driver unless the environment chose one.
    static void SelectOffscreenVideo();

private:
    CPlatformSDL(const std::string& iRoot, bool iHeadless);

    std::string mRoot;
    bool mHeadless;
    uint32_t mQuitEvent = 0;
    CKeyTableSDL mKeys;
};

} // namespace Engine
