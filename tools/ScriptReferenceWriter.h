#pragma once
// Builds the Markdown reference of the script libraries from the engine's own registration tables and a
// hand-written notes file, so that the reference lists exactly what a script can call.
//
// The notes file: a line "## LIBRARY" starts the introduction of a library, a line "### LIBRARY.FUNCTION"
// the description of one function; each runs to the next line that starts with "#". Everything before the
// first of them is the file's own preface and is not copied.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "script/LuaMan.h"

namespace Engine::Tools
{

struct CScriptNote
{
    std::string text;
    // 1-based line of its heading, for error messages.
    int line = 0;
};

struct CScriptNotes
{
    // Keyed by library name.
    std::map<std::string, CScriptNote> libraries;
    // Keyed by "library.function".
    std::map<std::string, CScriptNote> functions;
};

namespace Detail
{

inline std::string_view TrimBlankLines(std::string_view iText)
{
    while (!iText.empty() && (iText.front() == '\n' || iText.front() == '\r' || iText.front() == ' '))
    {
        const size_t end = iText.find('\n');
        // Only whole blank lines are dropped, so an indented first line keeps its indent.
        if (iText.substr(0, end).find_first_not_of(" \r") != std::string_view::npos)
            break;
        iText.remove_prefix(end == std::string_view::npos ? iText.size() : end + 1);
    }
    while (!iText.empty() && (iText.back() == '\n' || iText.back() == '\r' || iText.back() == ' '))
        iText.remove_suffix(1);
    return iText;
}

inline bool IsNameText(std::string_view iName)
{
    if (iName.empty() || iName.front() == '.' || iName.back() == '.' ||
        iName.find("..") != std::string_view::npos)
        return false;
    for (const char c : iName)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.')
            return false;
    return true;
}

// The anchor a Markdown viewer gives a heading: lower case, spaces as dashes, other punctuation dropped.
inline std::string AnchorOf(std::string_view iHeading)
{
    std::string anchor;
    for (const char c : iHeading)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
            anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c == ' ')
            anchor += '-';
    return anchor;
}

inline std::string NumberText(double iValue)
{
    char text[32];
    // Checked before the cast: a double beyond the integer range has no integer to become.
    const bool isWhole = std::fabs(iValue) < 1e15 && std::floor(iValue) == iValue;
    const long long whole = isWhole ? static_cast<long long>(iValue) : 0;
    if (isWhole)
        std::snprintf(text, sizeof(text), whole >= 0x100 ? "0x%llX" : "%lld", whole);
    else
        std::snprintf(text, sizeof(text), "%.17g", iValue);
    return text;
}

} // namespace Detail

// Reads the notes. Every problem goes to oErrors as "FILE:LINE: message" (iFileName names the file); the
// answer is whether there was none.
inline bool ParseScriptNotes(std::string_view iText, const std::string& iFileName, CScriptNotes& oNotes,
                             std::vector<std::string>& oErrors)
{
    const size_t errorsBefore = oErrors.size();
    CScriptNote* current = nullptr;
    std::string currentKey;
    const char* bodyStart = nullptr;
    const auto finish = [&](const char* iEnd)
    {
        if (!current)
            return;
        current->text = std::string(
            Detail::TrimBlankLines(std::string_view(bodyStart, static_cast<size_t>(iEnd - bodyStart))));
        // A file saved with CRLF line ends gives the same reference as one with LF.
        std::erase(current->text, '\r');
        if (current->text.empty())
            oErrors.push_back(iFileName + ":" + std::to_string(current->line) + ": " + currentKey +
                              " has a heading but no text");
        current = nullptr;
    };
    int lineNumber = 0;
    size_t position = 0;
    while (position < iText.size())
    {
        const size_t end = std::min(iText.find('\n', position), iText.size());
        std::string_view line = iText.substr(position, end - position);
        const char* lineStart = iText.data() + position;
        position = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() != '#')
            continue;
        finish(lineStart);
        const bool isLibrary = line.starts_with("## ");
        const bool isFunction = line.starts_with("### ");
        if (!isLibrary && !isFunction)
            continue;
        const std::string key(line.substr(isFunction ? 4 : 3));
        const std::string where = iFileName + ":" + std::to_string(lineNumber) + ": ";
        if (!Detail::IsNameText(key) || (isFunction && key.find('.') == std::string::npos))
        {
            oErrors.push_back(where + "\"" + key + "\" is not a " +
                              (isFunction ? "library.function name" : "library name"));
            continue;
        }
        auto& notes = isFunction ? oNotes.functions : oNotes.libraries;
        const auto [entry, added] = notes.try_emplace(key);
        if (!added)
        {
            oErrors.push_back(where + key + " is described twice (first on line " +
                              std::to_string(entry->second.line) + ")");
            continue;
        }
        entry->second.line = lineNumber;
        current = &entry->second;
        currentKey = key;
        bodyStart = iText.data() + std::min(position, iText.size());
    }
    finish(iText.data() + iText.size());
    return oErrors.size() == errorsBefore;
}

// The whole reference. Notes that name a library or function no table registers are errors, as
// "FILE:LINE: message"; a registered function without notes is listed and marked as undescribed.
inline bool WriteScriptReference(std::span<const CLuaMan::CLibrary> iLibraries,
                                 std::span<const CLuaMan::CConstant> iConstants, const CScriptNotes& iNotes,
                                 const std::string& iNotesName, std::string& oMarkdown,
                                 std::vector<std::string>& oErrors)
{
    const size_t errorsBefore = oErrors.size();
    std::set<std::string> libraries, functions;
    size_t described = 0;
    for (const CLuaMan::CLibrary& library : iLibraries)
    {
        libraries.insert(library.name);
        for (const luaL_Reg* function = library.functions; function->name; ++function)
        {
            const std::string key = std::string(library.name) + "." + function->name;
            functions.insert(key);
            described += iNotes.functions.count(key);
        }
    }
    for (const auto& [name, note] : iNotes.libraries)
        if (!libraries.count(name))
            oErrors.push_back(iNotesName + ":" + std::to_string(note.line) + ": notes for the library " +
                              name + ", which is not registered");
    for (const auto& [key, note] : iNotes.functions)
        if (!functions.count(key))
            oErrors.push_back(iNotesName + ":" + std::to_string(note.line) + ": notes for " + key +
                              ", which no library registers");
    if (oErrors.size() != errorsBefore)
        return false;

    std::string& out = oMarkdown;
    out = "# Script reference\n\n";
    out += "<!-- Written by tools/ScriptReference from the engine's registration tables and " + iNotesName +
           ". Do not edit: change the notes, then build the target script_reference. -->\n\n";
    out += "Every library a script can call, with every function it registers, in registration order. " +
           std::to_string(iLibraries.size()) + " libraries, " + std::to_string(functions.size()) +
           " functions, " + std::to_string(described) + " described.\n\n";
    out += "| Library | Functions | Described |\n|---|---|---|\n";
    for (const CLuaMan::CLibrary& library : iLibraries)
    {
        size_t count = 0, withNotes = 0;
        for (const luaL_Reg* function = library.functions; function->name; ++function, ++count)
            withNotes += iNotes.functions.count(std::string(library.name) + "." + function->name);
        out += "| [" + std::string(library.name) + "](#" + Detail::AnchorOf(library.name) + ") | " +
               std::to_string(count) + " | " + std::to_string(withNotes) + " |\n";
    }
    out +=
        "\n## Constants\n\nGlobal numbers: the object kinds that `object.getType` answers (`got…`) and the "
        "class bits that `object.checkClass` tests (`goc…`).\n\n| Name | Value |\n|---|---|\n";
    for (const CLuaMan::CConstant& constant : iConstants)
        out += "| `" + std::string(constant.name) + "` | " + Detail::NumberText(constant.value) + " |\n";
    for (const CLuaMan::CLibrary& library : iLibraries)
    {
        out += "\n## " + std::string(library.name) + "\n";
        if (const auto note = iNotes.libraries.find(library.name); note != iNotes.libraries.end())
            out += "\n" + note->second.text + "\n";
        for (const luaL_Reg* function = library.functions; function->name; ++function)
        {
            const std::string key = std::string(library.name) + "." + function->name;
            out += "\n### " + key + "\n\n";
            const auto note = iNotes.functions.find(key);
            out +=
                (note != iNotes.functions.end() ? note->second.text : std::string("*Undescribed.*")) + "\n";
        }
    }
    return true;
}

} // namespace Engine::Tools
