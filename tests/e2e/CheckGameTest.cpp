// "quillmere --check" on a broken and on a clean game: the exit status, the problem lines and the JSON
// form, which is read back here with a strict little reader.
#include <gtest/gtest.h>

#include <cctype>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "support/Process.h"
#include "support/TempDir.h"

using Engine::Test::CProcess;
using Engine::Test::CProcessResult;
using Engine::Test::CTempDir;

namespace
{

struct CProblem
{
    std::string file;
    long line = -1;
    std::string message;
    // Compares all three fields, which lets whole problem lists be compared with EXPECT_EQ.
    bool operator==(const CProblem&) const = default;
};

// Reads the array of {"file", "line", "message"} objects the checker prints; false on anything else.
class CJsonProblems
{
public:
    explicit CJsonProblems(const std::string& iText) : mText(iText) {}

    // The keys must come in the order file, line, message. Problems are appended as they are read,
    // so after a failure the list may hold those before the bad spot.
    bool Read(std::vector<CProblem>& oProblems)
    {
        if (!Expect('['))
            return false;
        // The loop below demands at least one object, so the empty array is handled first.
        if (Peek() == ']')
            return Expect(']') && AtEnd();
        do
        {
            CProblem problem;
            if (!Expect('{') || !Key("file") || !String(problem.file) || !Expect(',') || !Key("line") ||
                !Number(problem.line) || !Expect(',') || !Key("message") || !String(problem.message) ||
                !Expect('}'))
                return false;
            oProblems.push_back(problem);
        } while (Peek() == ',' && Expect(','));
        // A trailing comma never gets here: the loop goes round again and fails to find an opening
        // brace. Text after the closing bracket is refused as well.
        return Expect(']') && AtEnd();
    }

private:
    void Skip()
    {
        while (mAt < mText.size() && std::isspace(static_cast<unsigned char>(mText[mAt])))
            ++mAt;
    }
    // Skips white space first and returns a zero character at the end of the text, so callers need
    // no bounds check.
    char Peek()
    {
        Skip();
        return mAt < mText.size() ? mText[mAt] : '\0';
    }
    // Consumes the character only on a match.
    bool Expect(char iChar)
    {
        if (Peek() != iChar)
            return false;
        ++mAt;
        return true;
    }
    bool AtEnd()
    {
        Skip();
        return mAt == mText.size();
    }
    bool Key(const std::string& iName)
    {
        std::string name;
        return String(name) && name == iName && Expect(':');
    }
    bool String(std::string& oText)
    {
        if (!Expect('"'))
            return false;
        for (; mAt < mText.size(); ++mAt)
        {
            char c = mText[mAt];
            if (c == '"')
            {
                ++mAt;
                return true;
            }
            if (c != '\\')
            {
                oText += c;
                continue;
            }
            // Steps onto the escaped character; a backslash that ends the text has none.
            if (++mAt == mText.size())
                return false;
            char escaped = mText[mAt];
            if (escaped == 'n')
                oText += '\n';
            else if (escaped == '"' || escaped == '\\' || escaped == '/')
                oText += escaped;
            else
                return false;
        }
        // The text ended before a closing quote.
        return false;
    }
    // Takes digits only, so a line of -1 would be refused.
    bool Number(long& oValue)
    {
        Skip();
        size_t start = mAt;
        while (mAt < mText.size() && std::isdigit(static_cast<unsigned char>(mText[mAt])))
            ++mAt;
        if (start == mAt)
            return false;
        oValue = std::stol(mText.substr(start, mAt - start));
        return true;
    }

    // A reference, not a copy: the text must outlive the reader.
    const std::string& mText;
    size_t mAt = 0;
};

struct CCheckGame
{
    CTempDir dir;
    std::vector<std::string> environment;
    CCheckGame()
    {
        dir.Write("game/config.xml", "<ROOT/>");
        dir.Write("game/Assets/Locations/hall/location.xml",
                  "<LOCATION_PACK>\n"
                  "  <LOCATION name=\"hall\">\n"
                  "    <LAYER name=\"front\">\n"
                  "      <SPRITE name=\"lamp\" default_texture=\"lamp\"\n"
                  "              on_click=\"x = \"/>\n"
                  "    </LAYER>\n"
                  "  </LOCATION>\n"
                  "</LOCATION_PACK>\n");
        // Keeps runtime and data files inside the temporary directory and needs no display. The
        // lock test relies on the runtime directory being this one.
        environment = {"XDG_RUNTIME_DIR=" + dir.Path(), "XDG_DATA_HOME=" + (dir / "data"),
                       "SDL_VIDEODRIVER=offscreen"};
    }
    CProcessResult Check(const std::vector<std::string>& iExtra = {}) const
    {
        std::vector<std::string> arguments = {"--check", "--root", dir / "game"};
        arguments.insert(arguments.end(), iExtra.begin(), iExtra.end());
        return CProcess::Run(arguments, environment);
    }
};

// The order counts, since both output forms are compared with this list as a sequence.
const std::vector<CProblem> kHallProblems = {
    {"Assets/Locations/hall/location.xml", 4, "texture \"lamp\" is not declared in textures.xml"},
    {"Assets/Locations/hall/location.xml", 5,
     "Lua syntax error in handler \"on_click\" of hall/front/lamp: unexpected symbol near '<eof>'"}};

} // namespace

TEST(CheckGame, ReportsProblemsAsLinesAndExitsOne)
{
    CCheckGame game;
    CProcessResult result = game.Check();
    // Status 1 means problems were found; bad usage gives 2 and a clean game 0.
    EXPECT_EQ(result.status, 1) << result.err;
    std::string expected;
    for (const CProblem& problem : kHallProblems)
        expected += problem.file + ":" + std::to_string(problem.line) + ": " + problem.message + "\n";
    EXPECT_EQ(result.out, expected);
}

TEST(CheckGame, JsonParsesAsTheProblems)
{
    CCheckGame game;
    CProcessResult result = game.Check({"--json"});
    EXPECT_EQ(result.status, 1) << result.err;
    std::vector<CProblem> problems;
    // The whole output has to parse, so a stray message printed beside the array fails here.
    ASSERT_TRUE(CJsonProblems(result.out).Read(problems)) << result.out;
    EXPECT_EQ(problems, kHallProblems);
}

TEST(CheckGame, CleanGameExitsZeroWithNothingPrinted)
{
    CCheckGame game;
    // Replaces the broken location with one that has no sprite and no handler.
    game.dir.Write("game/Assets/Locations/hall/location.xml",
                   "<LOCATION_PACK><LOCATION name=\"hall\"/></LOCATION_PACK>");
    CProcessResult result = game.Check();
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    result = game.Check({"--json"});
    EXPECT_EQ(result.status, 0);
    std::vector<CProblem> problems;
    // The plain form prints nothing for a clean game, but the JSON form must still print a valid,
    // empty array.
    ASSERT_TRUE(CJsonProblems(result.out).Read(problems)) << result.out;
    EXPECT_TRUE(problems.empty());
}

TEST(CheckGame, JsonWithoutCheckIsBadUsage)
{
    CCheckGame game;
    // Starts the process directly because Check() would add --check.
    CProcessResult result = CProcess::Run({"--json", "--root", game.dir / "game"}, game.environment);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--json goes with --check"), std::string::npos) << result.err;
}

TEST(CheckGame, RunsBesideARunningCopy)
{
    CCheckGame game;
    // The lock a running copy holds.
    int fd = ::open((game.dir / "Quillmere_game.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes a lock held elsewhere fail the test at once instead of blocking it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The descriptor stays open during the run, because closing it gives up the lock.
    CProcessResult result = game.Check();
    ::close(fd);
    // The usual status and the lamp problem show that the check really ran and was not turned away
    // by the lock.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err.find("already running"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("texture \"lamp\" is not declared"), std::string::npos) << result.out;
}
