// The script reference in docs/: the committed file lists every registered function and is exactly what the
// generator writes from the tables and notes now; the generator refuses notes that describe nothing.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "ScriptReferenceWriter.h"
#include "ToolFiles.h"
#include "script/LuaMan.h"

namespace Engine::Test
{
namespace
{

// QM_SOURCE_DIR is a macro set when the tests are built, so the documents are found in the source
// tree whatever the working directory is. The trailing slash lets a file name be appended
// directly.
const std::string kDocs = std::string(QM_SOURCE_DIR) + "/docs/";

// A valid lua_CFunction for the tables below. Returning 0 tells Lua that it left no results on the
// stack.
int NoOp(lua_State*)
{
    return 0;
}

// The entry with a null name ends the list, as in Lua's own registration tables; a loop such as
// the one in the first test would run past the array without it.
const luaL_Reg kTinyFunctions[] = {{"getSize", &NoOp}, {"setSize", &NoOp}, {nullptr, nullptr}};
const luaL_Reg kTinyPrimaryFunctions[] = {{"show", &NoOp}, {nullptr, nullptr}};
// The second name contains a dot, so a note for tiny.primary.show has to be matched to the library
// tiny.primary and its function show, not to a function of tiny.
const CLuaMan::CLibrary kTinyLibraries[] = {{"tiny", kTinyFunctions},
                                            {"tiny.primary", kTinyPrimaryFunctions}};
// The two values cover both ways of printing a number: 3 is expected in decimal and 0x400 in
// hexadecimal.
const CLuaMan::CConstant kTinyConstants[] = {{"gotTiny", 3}, {"gocTiny", 0x400}};

// Keeps the result of parsing and writing together, so that a test can check that a failed run
// returned no markdown as well as what it reported.
struct CWritten
{
    bool ok = false;
    std::string markdown;
    std::vector<std::string> errors;
};

// Runs notes through both steps of the generator against the small tables. Both steps add to the
// same error list, so a caller need not know which one refused the notes.
CWritten WriteTiny(const std::string& iNotes)
{
    CWritten written;
    Tools::CScriptNotes notes;
    // The && keeps the writer from running on notes that did not parse; markdown then stays empty,
    // as the error test expects.
    written.ok = Tools::ParseScriptNotes(iNotes, "notes.md", notes, written.errors) &&
                 Tools::WriteScriptReference(kTinyLibraries, kTinyConstants, notes, "notes.md",
                                             written.markdown, written.errors);
    return written;
}

// Puts one error on each line for a failure message; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& iLines)
{
    std::string text;
    for (const std::string& line : iLines)
        text += line + "\n";
    return text;
}

} // namespace

TEST(ScriptReferenceTest, CommittedReferenceNamesEveryRegisteredFunction)
{
    std::string committed;
    ASSERT_TRUE(Tools::ReadWhole(kDocs + "script-reference.md", committed))
        << "docs/script-reference.md is missing";
    // The libraries are asked of an instance, so a CLuaMan has to exist here and outlive the loop;
    // the constants below come from a static call.
    const CLuaMan lua;
    for (const CLuaMan::CLibrary& library : lua.GetLibraries())
        for (const luaL_Reg* function = library.functions; function->name; ++function)
        {
            const std::string key = std::string(library.name) + "." + function->name;
            // The newlines on both sides make this match a whole heading. Without the last one, a
            // heading for getSizeX would also satisfy a search for getSize. EXPECT lets the loop
            // go on, so one run names all the missing functions.
            EXPECT_NE(committed.find("\n### " + key + "\n"), std::string::npos)
                << key << " is registered but missing from docs/script-reference.md: describe it in "
                << "docs/script-notes.md and build the target script_reference";
        }
    // Looks for the name's table cell without its value; a stale value is caught by the comparison
    // in the next test.
    for (const CLuaMan::CConstant& constant : CLuaMan::GetConstants())
        EXPECT_NE(committed.find("| `" + std::string(constant.name) + "` |"), std::string::npos)
            << "the constant " << constant.name << " is missing from docs/script-reference.md";
}

TEST(ScriptReferenceTest, CommittedReferenceIsWhatTheGeneratorWritesNow)
{
    std::string notesText, committed;
    ASSERT_TRUE(Tools::ReadWhole(kDocs + "script-notes.md", notesText));
    ASSERT_TRUE(Tools::ReadWhole(kDocs + "script-reference.md", committed));
    const CLuaMan lua;
    Tools::CScriptNotes notes;
    std::vector<std::string> errors;
    std::string markdown;
    ASSERT_TRUE(Tools::ParseScriptNotes(notesText, "script-notes.md", notes, errors)) << Joined(errors);
    ASSERT_TRUE(Tools::WriteScriptReference(lua.GetLibraries(), CLuaMan::GetConstants(), notes,
                                            "script-notes.md", markdown, errors))
        << Joined(errors);
    // Compared line by line, so that a failure names the first stale line instead of printing both files.
    size_t line = 1, position = 0;
    while (position < markdown.size() && position < committed.size())
    {
        const size_t end = markdown.find('\n', position);
        // The length includes the newline, so a line that is merely the beginning of the other
        // does not count as equal. If the committed text ends early, compare uses what is left of
        // it and reports a difference.
        if (end == std::string::npos ||
            markdown.compare(position, end - position + 1, committed, position, end - position + 1) != 0)
            break;
        position = end + 1;
        ++line;
    }
    // Copies position, which is final by now. A last line without a newline still works: find
    // gives npos, and substr cuts the huge length down to the rest of the text.
    const auto lineAt = [position](const std::string& iText)
    {
        return position < iText.size() ? iText.substr(position, iText.find('\n', position) - position)
                                       : "(the end)";
    };
    EXPECT_TRUE(markdown == committed)
        << "docs/script-reference.md differs from the generator's output at line " << line
        << ":\n  generated: " << lineAt(markdown) << "\n  committed: " << lineAt(committed)
        << "\nbuild the target script_reference and commit the result";
}

TEST(ScriptReferenceTest, NotesGoUnderTheirFunctionAndUndescribedFunctionsAreMarked)
{
    // The input mixes a preface, blank lines around a note, a grouping heading and Windows line
    // ends, while setSize and the library tiny.primary are left without text.
    const CWritten written = WriteTiny("Preface, not copied.\n"
                                       "## tiny\nA small library.\n"
                                       "### tiny.getSize\n\n`getSize(id)` → w, h\n\nThe size.\n\n"
                                       "# A grouping heading ends a note.\nNot copied either.\n"
                                       "### tiny.primary.show\r\nShows it.\r\nTwice.\r\n");
    ASSERT_TRUE(written.ok) << Joined(written.errors);
    const std::string& md = written.markdown;
    EXPECT_EQ(md.find("Preface"), std::string::npos);
    EXPECT_EQ(md.find("Not copied"), std::string::npos);
    // One block of expected text fixes the order of the functions, the single blank lines between
    // parts and the marker for setSize, which has no note.
    EXPECT_NE(
        md.find("\n## tiny\n\nA small library.\n\n### tiny.getSize\n\n`getSize(id)` → w, h\n\nThe size.\n"
                "\n### tiny.setSize\n\n*Undescribed.*\n"),
        std::string::npos)
        << md;
    // The carriage returns of the input must be gone, while the line break inside the note stays.
    EXPECT_NE(md.find("\n## tiny.primary\n\n### tiny.primary.show\n\nShows it.\nTwice.\n"), std::string::npos)
        << md;
    // The three functions are getSize, setSize and show; setSize is the one not described.
    EXPECT_NE(md.find("3 functions, 2 described"), std::string::npos) << md;
    // The link target drops the dot from the library's name, while the visible text keeps it.
    EXPECT_NE(md.find("| [tiny.primary](#tinyprimary) | 1 | 1 |"), std::string::npos) << md;
    EXPECT_NE(md.find("| `gotTiny` | 3 |"), std::string::npos) << md;
    EXPECT_NE(md.find("| `gocTiny` | 0x400 |"), std::string::npos) << md;
}

TEST(ScriptReferenceTest, NotesThatDescribeNothingAreErrorsWithTheirLine)
{
    const struct
    {
        const char* notes;
        const char* error;
    } cases[] = {
        {"### tiny.getSize\nx\n### tiny.getWidth\nThe width.\n",
         "notes.md:3: notes for tiny.getWidth, which no library registers"},
        {"\n## tiny.secondary\nAbout it.\n",
         "notes.md:2: notes for the library tiny.secondary, which is not registered"},
        {"### primary.show\nShows.\n", "notes.md:1: notes for primary.show, which no library registers"},
        {"### tiny.getSize\nOne.\n### tiny.getSize\nTwo.\n",
         "notes.md:3: tiny.getSize is described twice (first on line 1)"},
        {"### tiny.setSize\n\n### tiny.getSize\nOne.\n",
         "notes.md:1: tiny.setSize has a heading but no text"},
        {"### getSize\nNo library.\n", "notes.md:1: \"getSize\" is not a library.function name"},
        {"### tiny..getSize\nTwo dots.\n", "notes.md:1: \"tiny..getSize\" is not a library.function name"},
        {"## tiny lib\nA space.\n", "notes.md:1: \"tiny lib\" is not a library name"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.notes);
        const CWritten written = WriteTiny(c.notes);
        EXPECT_FALSE(written.ok);
        EXPECT_TRUE(written.markdown.empty());
        // Exactly one error: a mistake must not bring further messages with it. ASSERT also guards
        // the access to errors[0] below.
        ASSERT_EQ(written.errors.size(), 1u) << Joined(written.errors);
        EXPECT_EQ(written.errors[0], c.error);
    }
}

} // namespace Engine::Test
