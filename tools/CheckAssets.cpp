// Checks a game's assets without running it: every description, manifest, resource file and script is
// read with the engine's own readers, and each problem is printed as "FILE:LINE: what is wrong".
// Usage: CheckAssets [--json] ROOT   (ROOT holds Assets.zip or Assets/)
// Exit status: 0 when clean, 1 with problems, 2 for bad usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/AssetChecker.h"

using namespace Engine;

int main(int argc, char** argv)
{
    bool json = false;
    bool usable = true;
    std::string root;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (argv[i][0] != '-' && root.empty())
            root = argv[i];
        else
            usable = false;
    }
    if (!usable || root.empty())
    {
        std::fprintf(stderr, "Usage: CheckAssets [--json] ROOT\n");
        return 2;
    }
    std::vector<CAssetProblem> problems = CAssetChecker(root).Check();
    std::fputs((json ? CAssetChecker::ToJson(problems) : CAssetChecker::ToText(problems)).c_str(), stdout);
    return problems.empty() ? 0 : 1;
}
