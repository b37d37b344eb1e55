// Process entry: options, the single-instance check, then the application's life.
#include <cstdio>

#include "app/Application.h"
#include "app/AssetChecker.h"
#include "app/CommandLine.h"
#include "core/StartupTimes.h"
#include "platform/posix/Folders.h"
#include "platform/posix/HeapSettings.h"
#include "platform/posix/InstanceLock.h"
#include "platform/sdl/PlatformSDL.h"
#include "render/Renderer.h"

using namespace Engine;

// Turns the command line into an exit status, trying the requests that need no window first: a
// parse error, help, version, then the asset check. Past those, control goes through the instance
// lock, the platform and the optional replay into the application, which takes over the last two.
// Status 2 means a bad command line or replay file, 1 a failed start, a failed screenshot or
// problems found by the check, and 0 anything else, including a refused second copy.
int main(int argc, char** argv)
{
    CStartupTimes::Begin();
    CHeapSettings::KeepFrameMemory();
    CCommandLine line = CCommandLine::Parse(argc, argv);
    if (!line.error.empty())
    {
        std::fprintf(stderr, "quillmere: %s\n%s", line.error.c_str(), CCommandLine::Usage());
        return 2;
    }
    if (line.help)
    {
        std::fputs(CCommandLine::Usage(), stdout);
        return 0;
    }
    if (line.version)
    {
        std::printf("quillmere %s\n", QM_VERSION);
        return 0;
    }

    // Before any window or instance lock: checking a game must work beside a running copy of it.
    if (line.check)
    {
        std::string root = line.root;
        if (root.empty())
            root = GetExecutableFolder();
        std::vector<CAssetProblem> problems = CAssetChecker(root).Check();
        std::fputs((line.json ? CAssetChecker::ToJson(problems) : CAssetChecker::ToText(problems)).c_str(),
                   stdout);
        std::fflush(stdout);
        return problems.empty() ? 0 : 1;
    }

    // A machine without a display runs headless even when the option was not given.
    bool headless = line.headless || !CPlatformSDL::HasDisplay();
    if (headless)
        CPlatformSDL::SelectOffscreenVideo();

    // Held in a local of main, so the lock outlasts the application declared in the inner block
    // below.
    std::unique_ptr<CInstanceLock> lock = CInstanceLock::Acquire("Quillmere_game");
    if (!lock)
    {
        std::fprintf(stderr, "Another copy of 'Quillmere' already running\n");
        if (!headless)
        {
            // This platform exists just to show the message; if it cannot be created, the line on
            // stderr has already told the user.
            if (auto platform = CPlatformSDL::Create(line.root, false))
                platform->ShowMessage("Another copy of 'Quillmere' already running", "Quillmere");
        }
        return 0;
    }

    std::printf("\n");
    std::unique_ptr<CPlatformSDL> platform = CPlatformSDL::Create(line.root, headless);
    if (!platform)
        return 1;

    std::unique_ptr<CInputReplay> replay;
    if (!line.inputFile.empty())
    {
        replay = std::make_unique<CInputReplay>();
        std::string error;
        // Parsing needs the platform, so it must come before the platform is moved into the
        // application.
        if (!replay->Load(line.inputFile, *platform, error))
        {
            std::fprintf(stderr, "quillmere: %s\n", error.c_str());
            return 2;
        }
    }

    int status = 0;
    {
        // The block ends the application's life before the final flush and the return.
        CApplication application(line.arguments, std::move(platform));
        application.SetFrameLimit(line.frames);
        application.SetFrameTime(line.frameTime);
        application.SetWatchAssets(line.watch);
        application.SetInputReplay(std::move(replay));
        if (!application.Init())
        {
            status = 1;
        }
        else
        {
            // Has to be set before Run, since SaveLastFrame is called after it.
            if (!line.screenshot.empty())
                CRenderer::Instance()->SetKeepLastFrame(true);
            application.Run();
            if (!line.screenshot.empty() && !CRenderer::Instance()->SaveLastFrame(line.screenshot))
            {
                std::fprintf(stderr, "quillmere: could not write the screenshot '%s'\n",
                             line.screenshot.c_str());
                status = 1;
            }
        }
    }
    std::fflush(stdout);
    return status;
}
