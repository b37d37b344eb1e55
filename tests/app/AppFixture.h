#pragma once
// An application over a fake platform in a temporary folder, with hooks recorded instead of run.

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "support/AnimationLibrary.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include <filesystem>

namespace Engine::Test
{

struct CAppFixture
{
    CTempDir dir;
    CFakePlatform* platform = nullptr;
    std::unique_ptr<CApplication> application;
    std::vector<std::string> hooks;
    bool hookResult = true;

    explicit CAppFixture(const std::string& iConfig = "<ROOT/>",
                         std::vector<std::string> iArguments = {"quillmere"})
    {
        dir.Write("app/config.xml", iConfig);
        dir.Write("app/Assets/.keep", "");
        WriteAnimationLibrary(dir, "app/Assets");
        auto fake = std::make_unique<CFakePlatform>(dir / "app", dir / "data");
        platform = fake.get();
        std::filesystem::create_directories(dir / "data");
        application = std::make_unique<CApplication>(std::move(iArguments), std::move(fake));
    }

    // Starts the application, then records hooks instead of handing them to the Lua manager.
    bool Init()
    {
        bool ok = application->Init();
        application->SetHookRunner(
            [this](const std::string& iText)
            {
                hooks.push_back(iText);
                return hookResult;
            });
        return ok;
    }
};

} // namespace Engine::Test
