#pragma once
// The executable's options: --root DIR, --headless, --frames N, --frame-time MS, --check, --json,
// --watch, --help, --version, and the start target.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{

struct CCommandLine
{
    std::string root;
    bool headless = false;
    uint32_t frames = 0;
    // Milliseconds every frame lasts (0: the time that really passed).
    uint32_t frameTime = 0;
    std::string screenshot;
    std::string inputFile;
    // Check the game's assets and end instead of running it; --json gives the problems as JSON.
    bool check = false;
    bool json = false;
    // Take up changed asset files while the game runs.
    bool watch = false;
    bool help = false;
    bool version = false;
    // Argument 0 and every argument that is not an option (the key=value start targets).
    std::vector<std::string> arguments;
    // Set when the options cannot be understood.
    std::string error;

    static CCommandLine Parse(int iCount, const char* const* iValues);
    static const char* Usage();
};

} // namespace Engine
