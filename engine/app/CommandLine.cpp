/*
 * Turns the program's arguments into a CCommandLine in one pass from left to right, and holds the
 * help text. The first mistake sets error and ends the pass, so callers must look at error before
 * they trust the other fields, which may be only partly filled. Values are stored as given:
 * whether a folder or file exists is not looked at here.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstring>

namespace Engine
{

CCommandLine CCommandLine::Parse(int iCount, const char* const* iValues)
{
    CCommandLine line;
    // Argument 0 is filled in even when the system passes none, so arguments has at least one
    // element and start targets begin at index 1.
    line.arguments.push_back(iCount > 0 && iValues[0] ? iValues[0] : "quillmere");
    // Moves the caller's loop index on to the value, so the loop does not read it again as an
    // option. The next argument is taken whatever it looks like: "--root --headless" sets root to
    // "--headless" and leaves headless off.
    auto value = [&](int& ioIndex, const char* iOption, std::string& oValue)
    {
        if (ioIndex + 1 >= iCount)
        {
            line.error = std::string(iOption) + " needs a value";
            return false;
        }
        oValue = iValues[++ioIndex];
        return true;
    };
    // An option given twice keeps its last value. Anything that is not an option, including a lone
    // "-", is kept in arguments in its order.
    for (int i = 1; i < iCount && line.error.empty(); ++i)
    {
        std::string argument = iValues[i];
        if (argument == "--root")
            value(i, "--root", line.root);
        else if (argument == "--headless")
            line.headless = true;
        else if (argument == "--watch")
            line.watch = true;
        else if (argument == "--screenshot")
            value(i, "--screenshot", line.screenshot);
        else if (argument == "--input")
            value(i, "--input", line.inputFile);
        else if (argument == "--frames" || argument == "--frame-time")
        {
            // Both number options share this branch, which picks the field to assign at its end.
            // When the value is missing, the lambda has already set error.
            std::string text;
            if (!value(i, argument.c_str(), text))
                break;
            uint32_t number = 0;
            auto result = std::from_chars(text.data(), text.data() + text.size(), number);
            // The whole text must be a number that fits 32 bits: "12x" stops before the x, "-5"
            // and "" do not parse, and "4294967296" is out of range. 0 is refused because it is
            // the fields' default and stands for the option not being given.
            if (result.ec != std::errc() || result.ptr != text.data() + text.size() || number == 0)
                line.error = argument + " needs a whole number above 0, not '" + text + "'";
            else
                (argument == "--frames" ? line.frames : line.frameTime) = number;
        }
        else if (argument == "--check")
            line.check = true;
        else if (argument == "--json")
            line.json = true;
        else if (argument == "--help" || argument == "-h")
            line.help = true;
        else if (argument == "--version")
            line.version = true;
        else if (argument.size() > 1 && argument[0] == '-')
            line.error = "unknown option '" + argument + "'";
        else
            line.arguments.push_back(argument);
    }
    // Tested after the loop so that --json may come before --check. An earlier error is kept.
    if (line.error.empty() && line.json && !line.check)
        line.error = "--json goes with --check";
    return line;
}

// The adjacent literals join into one static string, which the caller must not free. An option
// added to Parse needs its line here too.
const char* CCommandLine::Usage()
{
    return "Usage: quillmere [options] [level=NAME | location=NAME | gui=NAME]\n"
           "  --root DIR         folder with config.xml, Assets.zip or Assets/, and Logos/\n"
           "                     (default: the executable's folder)\n"
           "  --headless         run without a window (offscreen video, no vsync)\n"
           "  --frames N         quit after N frames\n"
           "  --frame-time MS    let every frame last MS milliseconds of game time, whatever the\n"
           "                     machine's speed (reproducible runs and recordings)\n"
           "  --screenshot FILE  write the last frame as a PNG picture\n"
           "  --input FILE       play the input listed in FILE: lines 'FRAME EVENT ARGS' with the events\n"
           "                     move X Y | down|up|click left|middle|right X Y | keydown|keyup KEY | text "
           "TEXT\n"
           "  --check            check the game's descriptions, manifests, resources and scripts without\n"
           "                     running it: one line 'FILE:LINE: problem' each; exit status 0 when clean,\n"
           "                     1 with problems\n"
           "  --json             with --check: print the problems as a JSON array of {file, line, message}\n"
           "  --watch            take up pictures, locations, GUI packs and scripts changed in the\n"
           "                     Assets/ folder while the game runs\n"
           "  --help             show this text\n"
           "  --version          show the engine's version\n";
}

} // namespace Engine
