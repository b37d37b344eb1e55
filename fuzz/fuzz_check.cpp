// The asset checker on a small game whose one file comes from the input: the first byte picks which
// (0: a location's "location.xml", 1: a GUI pack's "gui.xml", 2: "level.xml", 3: "Application.xml",
// 4: "textures.xml", 5: "Cursors/Cursors.xml", 6: the animation library, 7: a location's script), the
// rest is its text. Every other file of the game stays as it is, so what the input names can be found
// or missed; the report is then written both ways.

#include <string>

#include "FuzzKit.h"
#include "GameKit.h"
#include "app/AssetChecker.h"

using namespace Engine;

namespace
{

const char* const kFiles[] = {"Locations/square/location.xml",
                              "GUI/hud/gui.xml",
                              "Levels/town/level.xml",
                              "Application/Application.xml",
                              "textures.xml",
                              "Cursors/Cursors.xml",
                              "Animations/Animations.xml",
                              "Locations/square/Scripts/square.lua"};
constexpr size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);

// What every input starts from: the small game with the files the checker reads beside it.
std::string& Original(size_t iFile)
{
    static std::string originals[kFileCount];
    return originals[iFile];
}

void Put(size_t iFile, const std::string& iText)
{
    Fuzz::CGameKit::Put(kFiles[iFile], iText);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    Fuzz::WriteSmallGame();
    Original(0) = "<PACK><LOCATION name='square'><LAYER name='layer'><SPRITE name='fountain' "
                  "default_texture='stone' cursor='hand' on_click='c = {0}'/></LAYER></LOCATION>"
                  "<SCRIPTS><SCRIPT name='square.lua'/></SCRIPTS></PACK>";
    Original(1) = "<PACK><GUI><DESKTOP name='hud'><PROGRESSBAR name='bar'/></DESKTOP></GUI></PACK>";
    Original(2) = "<LEVEL name='town' start_location='square' on_init='a = 1'><LOCATIONS><LOCATION "
                  "name='square'/><LOCATION name='inn'/></LOCATIONS><GUIS><GUI name='hud'/></GUIS></LEVEL>";
    Original(3) = "<APPLICATION on_load='b = 2'><LOADER_SCREENS><SCREEN name='loading' guipack='hud' "
                  "progressbar='hud/bar'/></LOADER_SCREENS></APPLICATION>";
    Original(4) = "<TEXTURES><TEXTURE ID='stone' path='Textures/stone.png'/></TEXTURES>";
    Original(5) =
        "<CURSORS default_cursor='hand'><LAYER><SPRITE name='hand' default_texture='stone'/></LAYER>"
        "</CURSORS>";
    Original(6) =
        "<LIBRARY><ANIMATIONS><COLOR_PROPERTY name='blink' property='default_color' duration='1'>"
        "<KEYS><KEY time='0' value='255;255;255;255'/></KEYS></COLOR_PROPERTY></ANIMATIONS></LIBRARY>";
    Original(7) = "square = {}\nfunction square.enter() return 1 end\n";
    for (size_t i = 0; i < kFileCount; ++i)
        Put(i, Original(i));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    if (iSize < 1)
        return 0;
    const size_t file = iData[0] % kFileCount;
    Put(file, Fuzz::ToText(iData + 1, iSize - 1));
    std::vector<CAssetProblem> problems = CAssetChecker(Fuzz::Scratch().Path()).Check();
    // Every report names a file of the game and can be printed both ways.
    for (const CAssetProblem& problem : problems)
        if (problem.file.empty() || problem.line < 0 || problem.message.empty())
            __builtin_trap();
    if (CAssetChecker::ToJson(problems).empty() ||
        (problems.empty() != CAssetChecker::ToText(problems).empty()))
        __builtin_trap();
    Put(file, Original(file));
    return 0;
}
