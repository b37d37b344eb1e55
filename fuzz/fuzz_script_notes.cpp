// The notes of the script reference: "## LIBRARY" and "### LIBRARY.FUNCTION" headings with their text,
// merged with the engine's registration tables into the Markdown reference.

#include <string>
#include <vector>

#include "FuzzKit.h"
#include "ScriptReferenceWriter.h"
#include "script/LuaMan.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    static const CLuaMan lua;
    Tools::CScriptNotes notes;
    std::vector<std::string> errors;
    const bool parsed = Tools::ParseScriptNotes(Fuzz::ToText(iData, iSize), "notes.md", notes, errors);
    // The answer and the messages must agree: a refusal always says why, an acceptance says nothing.
    if (parsed != errors.empty())
        __builtin_trap();
    if (!parsed)
        return 0;
    std::string markdown;
    const bool written = Tools::WriteScriptReference(lua.GetLibraries(), CLuaMan::GetConstants(), notes,
                                                     "notes.md", markdown, errors);
    if (written != errors.empty() || written == markdown.empty())
        __builtin_trap();
    return 0;
}
