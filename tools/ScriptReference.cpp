// Writes the Markdown reference of the script libraries: every library and function the engine registers,
// each with its description from the hand-written notes. Notes for a function that is not registered are
// an error, so the reference can neither miss a function nor describe one that is gone. The file is
// rewritten only when its text changes.
// Usage: ScriptReference NOTES.md OUT.md
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "ScriptReferenceWriter.h"
#include "ToolFiles.h"
#include "script/LuaMan.h"

using namespace Engine;
namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "Usage: ScriptReference NOTES.md OUT.md\n");
        return 2;
    }
    const fs::path notesPath = argv[1], outPath = argv[2];
    std::string notesText;
    if (!Tools::ReadWhole(notesPath, notesText))
    {
        std::fprintf(stderr, "ScriptReference: cannot read %s\n", notesPath.c_str());
        return 1;
    }
    const std::string notesName = notesPath.filename().string();
    std::vector<std::string> errors;
    Tools::CScriptNotes notes;
    std::string markdown;
    // The libraries come from a manager that is never initialised: its tables need no Lua state.
    const CLuaMan lua;
    if (Tools::ParseScriptNotes(notesText, notesName, notes, errors))
        Tools::WriteScriptReference(lua.GetLibraries(), CLuaMan::GetConstants(), notes, notesName, markdown,
                                    errors);
    if (!errors.empty())
    {
        for (const std::string& error : errors)
            std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::string old;
    if (Tools::ReadWhole(outPath, old) && old == markdown)
        return 0;
    // Written beside the old file and renamed over it, so a failed write never leaves half a reference.
    fs::path temporary = outPath;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(markdown.data(), static_cast<std::streamsize>(markdown.size()));
        file.flush();
        if (!file)
        {
            std::fprintf(stderr, "ScriptReference: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    std::error_code error;
    fs::rename(temporary, outPath, error);
    if (error)
    {
        std::fprintf(stderr, "ScriptReference: cannot replace %s: %s\n", outPath.c_str(),
                     error.message().c_str());
        fs::remove(temporary, error);
        return 1;
    }
    std::printf("ScriptReference: wrote %s\n", outPath.c_str());
    return 0;
}
