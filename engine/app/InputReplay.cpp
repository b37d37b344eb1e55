/*
 * Turns a script of timed input into window messages and replays them frame by frame. Load passes
 * a file's bytes to Parse, which checks the text line by line and appends the resulting messages
 * to mFrames under their frame number. The map sorts the frames, so lines may come in any frame
 * order, while lines of one frame keep theirs. Deliver only looks frames up, so a successful Load
 * or Parse has to come first.
 */
#include "app/InputReplay.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/TextConversion.h"

namespace Engine
{

namespace
{

// Accepts iText only when the whole of it is a number from iMin to iMax: "12x" leaves a rest,
// while "+5", an empty text or a value beyond 64 bits gives an error. On failure oValue is
// untouched.
bool ParseNumber(const std::string& iText, int64_t iMin, int64_t iMax, int64_t& oValue)
{
    int64_t value = 0;
    auto result = std::from_chars(iText.data(), iText.data() + iText.size(), value);
    if (result.ec != std::errc() || result.ptr != iText.data() + iText.size() || value < iMin || value > iMax)
        return false;
    oValue = value;
    return true;
}

std::vector<std::string> SplitWords(const std::string& iText)
{
    std::vector<std::string> words;
    std::istringstream stream(iText);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

} // namespace

bool CInputReplay::Load(const std::string& iPath, CPlatform& iPlatform, std::string& oError)
{
    std::ifstream file(iPath, std::ios::binary);
    if (!file)
    {
        oError = iPath + ": cannot be opened";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return Parse(text.str(), iPath, iPlatform, oError);
}

bool CInputReplay::Parse(const std::string& iText, const std::string& iName, CPlatform& iPlatform,
                         std::string& oError)
{
    mFrames.clear();
    std::istringstream lines(iText);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        // A '\r' from a Windows line end would otherwise be typed by 'text' and stay in key names,
        // whose trimming removes only spaces and tabs.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Drops the frames read so far, so a script with an error leaves nothing to deliver; its
        // false is Parse's own result.
        auto fail = [&](const std::string& iWhat) {
            oError = iName + ":" + std::to_string(lineNumber) + ": " + iWhat;
            mFrames.clear();
            return false;
        };
        // Blank means no words at all, whatever white space (vertical tab, form feed) the line holds.
        std::vector<std::string> words = SplitWords(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        int64_t frame;
        if (!ParseNumber(words[0], 1, UINT32_MAX, frame))
            return fail("the frame must be a whole number from 1, not '" + words[0] + "'");
        if (words.size() < 2)
            return fail("an event is missing after the frame");
        const std::string& event = words[1];
        // The entry is made before the event is checked. No empty frame remains, since a valid
        // event adds at least one message and a failing one clears the map.
        std::vector<CWindowMessage>& messages = mFrames[static_cast<uint32_t>(frame)];

        // The point must end the line: for "5 move 10 20" iAt is 2 and there are 4 words, so a
        // missing or extra word fails. Testing the size first guards the indexed reads.
        auto readPoint = [&](size_t iAt, CWindowMessage& ioMessage) {
            int64_t x, y;
            if (words.size() != iAt + 2 || !ParseNumber(words[iAt], INT32_MIN, INT32_MAX, x) ||
                !ParseNumber(words[iAt + 1], INT32_MIN, INT32_MAX, y))
                return false;
            ioMessage.x = static_cast<int32_t>(x);
            ioMessage.y = static_cast<int32_t>(y);
            return true;
        };
        auto readButton = [&](CWindowMessage& ioMessage) {
            const std::string& name = words.size() > 2 ? words[2] : std::string();
            ioMessage.button = name == "left" ? 2 : name == "middle" ? 4 : name == "right" ? 8 : 0;
            return ioMessage.button != 0;
        };

        CWindowMessage message;
        if (event == "move")
        {
            message.type = CWindowMessage::MouseMove;
            if (!readPoint(2, message))
                return fail("'move' takes X Y");
            messages.push_back(message);
        }
        else if (event == "down" || event == "up" || event == "click")
        {
            if (!readButton(message))
                return fail("'" + event + "' takes a button: left, middle or right");
            if (!readPoint(3, message))
                return fail("'" + event + "' takes BUTTON X Y");
            // A click is neither "up" nor "down", so it passes both tests and gives a press, then
            // a release, at one point in one frame.
            if (event != "up")
            {
                message.type = CWindowMessage::ButtonDown;
                messages.push_back(message);
            }
            if (event != "down")
            {
                message.type = CWindowMessage::ButtonUp;
                messages.push_back(message);
            }
        }
        else if (event == "keydown" || event == "keyup")
        {
            // Key names may hold spaces ("Left Shift").
            size_t at = line.find(event, line.find(words[0]) + words[0].size()) + event.size();
            // For "12 keydown Left Shift" the search starts after "12", so at is 10 and the rest,
            // " Left Shift", is trimmed to the name.
            std::string name = line.substr(at);
            name.erase(0, name.find_first_not_of(" \t"));
            name.erase(name.find_last_not_of(" \t") + 1);
            if (name.empty())
                return fail("'" + event + "' takes a key name");
            int32_t code = iPlatform.KeyCodeFromName(name);
            if (code < 0)
                return fail("unknown key name '" + name + "'");
            message.type = event == "keydown" ? CWindowMessage::KeyDown : CWindowMessage::KeyUp;
            message.key = code;
            messages.push_back(message);
        }
        else if (event == "text")
        {
            size_t at = line.find("text", line.find(words[0]) + words[0].size()) + 4;
            // Only one separator is dropped and further blanks are typed: "3 text" followed by two
            // spaces and "hi" gives three messages, the first a space.
            if (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
                ++at;
            std::u16string text = ToWide(line.substr(at));
            if (text.empty())
                return fail("'text' takes the text to type");
            message.type = CWindowMessage::Character;
            for (char16_t unit : text)
            {
                message.character = unit;
                messages.push_back(message);
            }
        }
        else
        {
            return fail("unknown event '" + event + "' (move, down, up, click, keydown, keyup, text)");
        }
    }
    return true;
}

void CInputReplay::Deliver(uint32_t iFrame, IWindowMessageHandler& iHandler) const
{
    auto found = mFrames.find(iFrame);
    if (found == mFrames.end())
        return;
    for (const CWindowMessage& message : found->second)
        iHandler.HandleWindowMessage(message);
}

} // namespace Engine
