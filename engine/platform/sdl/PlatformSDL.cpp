/*
 * Runs the application's side of SDL and POSIX: start and shutdown, the event loop, folders, links
 * and message boxes. Create settles the video driver before SDL starts, and the constructor then
 * reserves a private quit event and installs the panic box. PumpMessages turns queued SDL events
 * into window messages for the handler; only the private event, which PostQuit pushes, makes it
 * return false. A headless run shows no message boxes and always counts as being in front.
 */
#include "platform/sdl/PlatformSDL.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "core/Panic.h"
#include "platform/TextConversion.h"
#include "platform/posix/Folders.h"
#include "platform/sdl/WindowSDL.h"
#include "storage/PathUtils.h"

extern char** environ;

namespace Engine
{

bool CPlatformSDL::HasDisplay()
{
    // An empty variable counts as unset, and either X11 or Wayland is enough. Only the variables
    // are read; no connection is tried.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

void CPlatformSDL::SelectOffscreenVideo()
{
    // The final 0 leaves an existing value alone. SDL reads the variable while it starts, so this
    // has to run before SDL_Init.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

std::unique_ptr<CPlatformSDL> CPlatformSDL::Create(const std::string& iRoot, bool iHeadless)
{
    if (iHeadless)
        SelectOffscreenVideo();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // The environment can select the offscreen driver without iHeadless being set, and such a run
    // is headless too.
    bool headless = iHeadless || (driver && std::string(driver) == "offscreen");
    return std::unique_ptr<CPlatformSDL>(new CPlatformSDL(iRoot, headless));
}

CPlatformSDL::CPlatformSDL(const std::string& iRoot, bool iHeadless) : mRoot(iRoot), mHeadless(iHeadless)
{
    // SDL hands out an event type of its own, so a decided quit cannot be confused with SDL_QUIT,
    // which only asks the game to close.
    mQuitEvent = SDL_RegisterEvents(1);
    // A window close is a request the game answers, not an automatic quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (!mHeadless)
        SetPanicBox(
            [](const std::string& iText, const std::string& iCaption)
            {
                // The window is looked up when the panic happens, not when the box is installed,
                // so a panic before the window exists shows a box without a parent.
                SDL_ShowSimpleMessageBox(0, iCaption.c_str(), iText.c_str(),
                                         CWindowSDL::Instance() ? CWindowSDL::Instance()->GetHandle()
                                                                : nullptr);
            });
}

CPlatformSDL::~CPlatformSDL()
{
    // The box goes first because it calls SDL, which must not happen once SDL has shut down.
    SetPanicBox(nullptr);
    SDL_Quit();
}

bool CPlatformSDL::PumpMessages(IWindowMessageHandler& iHandler)
{
    bool running = true;
    SDL_Event event;
    // Empties the queue without waiting for more. Events queued behind the private quit event
    // still reach the handler before false is returned.
    while (SDL_PollEvent(&event))
    {
        CWindowMessage message;
        switch (event.type)
        {
        case SDL_QUIT:
            // Also what an interrupt signal becomes: treated like closing the window.
            message.type = CWindowMessage::Close;
            iHandler.HandleWindowMessage(message);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            message.type = event.type == SDL_KEYDOWN ? CWindowMessage::KeyDown : CWindowMessage::KeyUp;
            // A key without an engine code is still reported, with key 0. The repeats SDL sends
            // for a held key arrive as further KeyDown messages.
            message.key = mKeys.Translate(event.key.keysym.scancode);
            iHandler.HandleWindowMessage(message);
            break;
        case SDL_TEXTINPUT:
        {
            // Each UTF-16 unit is one character event; a surrogate pair stays in order.
            message.type = CWindowMessage::Character;
            // For example, U+1F600 arrives as two messages, 0xD83D and then 0xDE00.
            for (char16_t unit : ToWide(event.text.text))
            {
                message.character = unit;
                iHandler.HandleWindowMessage(message);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            message.type = CWindowMessage::MouseMove;
            message.x = event.motion.x;
            message.y = event.motion.y;
            iHandler.HandleWindowMessage(message);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            // Each button has a bit of its own: left 2, middle 4, right 8. Other buttons, such as
            // the side ones, give 0 and send no message.
            uint32_t mask = event.button.button == SDL_BUTTON_LEFT     ? 2
                            : event.button.button == SDL_BUTTON_MIDDLE ? 4
                            : event.button.button == SDL_BUTTON_RIGHT  ? 8
                                                                       : 0;
            if (mask == 0)
                break;
            message.type =
                event.type == SDL_MOUSEBUTTONDOWN ? CWindowMessage::ButtonDown : CWindowMessage::ButtonUp;
            message.button = mask;
            message.x = event.button.x;
            message.y = event.button.y;
            iHandler.HandleWindowMessage(message);
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            {
                message.type = CWindowMessage::Close;
                iHandler.HandleWindowMessage(message);
            }
            else if (event.window.event == SDL_WINDOWEVENT_LEAVE)
            {
                message.type = CWindowMessage::MouseLeave;
                iHandler.HandleWindowMessage(message);
            }
            else if (event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
            {
                // The engine switches to full screen itself instead of a maximised window.
                if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID))
                    SDL_RestoreWindow(window);
                message.type = CWindowMessage::Maximise;
                iHandler.HandleWindowMessage(message);
            }
            break;
        default:
            // The type is only known at run time, so it cannot be a case label and is compared
            // here.
            if (event.type == mQuitEvent)
                running = false;
            break;
        }
    }
    return running;
}

void CPlatformSDL::PostQuit()
{
    // SDL copies the event into its queue, so a local one is enough. The quit takes effect when
    // PumpMessages reaches it, not at once.
    SDL_Event event{};
    event.type = mQuitEvent;
    SDL_PushEvent(&event);
}

bool CPlatformSDL::IsForeground()
{
    // Without a window, or without a screen to show it on, the game always counts as in front.
    CWindowSDL* window = CWindowSDL::Instance();
    if (mHeadless || !window)
        return true;
    return window->HasFocus();
}

int32_t CPlatformSDL::KeyCodeFromName(const std::string& iName)
{
    SDL_Scancode scancode = SDL_GetScancodeFromName(iName.c_str());
    // A name SDL does not know gives -1, while a known key without an engine code gives 0: "Left"
    // returns KeyLeft, "F1" returns 0.
    return scancode == SDL_SCANCODE_UNKNOWN ? -1 : mKeys.Translate(scancode);
}

void CPlatformSDL::Sleep(uint32_t iMilliseconds)
{
    SDL_Delay(iMilliseconds);
}

std::u16string CPlatformSDL::GetApplicationFolder()
{
    std::string folder = mRoot.empty() ? GetExecutableFolder() : mRoot;
    return NormalizeDirPath(ToWide(folder), true);
}

std::u16string CPlatformSDL::GetDocumentsFolder()
{
    return ToWide(GetUserDataFolder());
}

bool CPlatformSDL::OpenLink(const std::u16string& iLink)
{
    std::string link = ToNarrow(iLink);
    if (link.empty())
        return false;
    // The link is one argument of the opener, never text for a shell.
    char program[] = "xdg-open";
    // posix_spawnp takes writable strings and a list ended by null, hence the local array and
    // link.data(). The link string must outlive the call.
    char* arguments[] = {program, link.data(), nullptr};
    pid_t child;
    if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0)
        return false;
    // The opener may run for as long as the browser it starts; a waiter reaps it whenever it ends,
    // so no finished opener lingers as a zombie.
    std::thread(
        [child]
        {
            // The pid is captured by value because this thread outlives the function. A signal can
            // interrupt waitpid, so EINTR waits again, while any other error ends the thread.
            int status;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
    SDL_Delay(100);
    // True means that the opener was started, not that the link opened; its exit status is
    // dropped.
    return true;
}

void CPlatformSDL::ShowMessage(const std::string& iText, const std::string& iCaption)
{
    // The text reaches stderr in a headless run as well, but the caption appears only in the box.
    std::fprintf(stderr, "%s\n", iText.c_str());
    if (!mHeadless)
        SDL_ShowSimpleMessageBox(0, iCaption.c_str(), iText.c_str(), nullptr);
}

} // namespace Engine
