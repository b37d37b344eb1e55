// The text input: editing keys and typed characters as a table of cases (the caret, the filter, the
// length limit, line feeds, surrogate pairs as one character), texts replaced from outside, a disabled
// or fontless input, the caret where the next character goes, its blinking, and its pixels.
#include <gtest/gtest.h>

#include "GUITestKit.h"
#include "app/Clock.h"
#include "app/TimeMan.h"
#include "gui/GUIInput.h"
#include "input/Input.h"
#include "text/CharImp.h"
#include "text/FontTestKit.h"

namespace Engine::Test
{
namespace
{

// A clock the test sets, in milliseconds.
class CManualClock : public IClock
{
public:
    // The clock keeps a reference, so the test moves time by changing its own counter and never
    // touches the clock again.
    explicit CManualClock(uint64_t& iNow) : mNow(iNow) {}
    uint64_t GetCounter() override { return mNow; }
    // 1000 counts a second make one count a millisecond.
    uint64_t GetFrequency() override { return 1000; }

private:
    // Belongs to the fixture and must outlive this clock.
    uint64_t& mNow;
};

class InputTest : public CFontFixture
{
protected:
    void SetUp() override
    {
        CFontFixture::SetUp();
        StartWithFonts({{"sans", CFontPlan{}}});
        mTime = std::make_unique<CTimeMan>(std::make_unique<CManualClock>(mNow));
        CTimeMan::SetInstance(mTime.get());
        mTime->Reset();
        mTime->Tick();
    }

    void TearDown() override
    {
        // The static instance is cleared while the manager still lives, so it never points at a
        // freed object.
        CTimeMan::SetInstance(nullptr);
        mTime.reset();
        CFontFixture::TearDown();
    }

    // Builds an input from a description; iAttributes goes in as raw XML attributes after the
    // fixed ones. All four components of default_color are 0 and the text is white, which the
    // pixel test relies on.
    std::unique_ptr<CGUIInput> MakeInput(const std::string& iAttributes = "",
                                         const std::string& iFont = "sans")
    {
        std::unique_ptr<CGameObject> object =
            ReadControl("<INPUT position='64;48' size='120;44' font='" + iFont +
                        "' default_color='0;0;0;0'"
                        " text_color='255;255;255;255' aligment='1' " +
                        iAttributes + "/>");
        // The cast comes before the release: if the control is of another type, the unique_ptr
        // still owns it and frees it.
        auto* input = dynamic_cast<CGUIInput*>(object.get());
        EXPECT_TRUE(input);
        if (!input)
            return nullptr;
        // Ownership passes to the pointer returned below.
        object.release();
        input->Update();
        return std::unique_ptr<CGUIInput>(input);
    }

    // Moves the counter first, then ticks, so the manager picks up the new time. The input reacts
    // only at its next Update, which the caller has to run.
    void Advance(uint64_t iMilliseconds)
    {
        mNow += iMilliseconds;
        mTime->Tick();
    }

    // Declared before mTime, so it is destroyed after the clock that refers to it.
    uint64_t mNow = 1000;
    std::unique_ptr<CTimeMan> mTime;
};

// One action on the input: with key set, code is a key for OnKeyDown; otherwise it is one UTF-16
// unit for OnChar.
struct CStep
{
    bool key;
    int32_t code;
};

CStep Key(int32_t iKey)
{
    return {true, iKey};
}

CStep Char(char16_t iCharacter)
{
    // char16_t is unsigned, so surrogate halves widen to positive numbers and the cast back in the
    // loop restores them.
    return {false, int32_t(iCharacter)};
}

struct CEditCase
{
    const char* name;
    std::u16string start;
    const char* attributes;
    std::vector<CStep> steps;
    std::u16string text;
    // Counted in UTF-16 units, not characters: after "a" and a pair the caret is at 3.
    size_t caret;
};

TEST_F(InputTest, KeysAndCharactersEditAtTheCaret)
{
    const CStep left = Key(CInput::KeyLeft), right = Key(CInput::KeyRight);
    const CStep back = Key(CInput::KeyBackspace), del = Key(CInput::KeyDelete), enter = Key(CInput::KeyEnter);
    // The two halves of U+10300: less 0x10000 it is 0x300, whose upper ten bits are 0 (0xD800 + 0)
    // and lower ten 0x300 (0xDC00 + 0x300 = 0xDF00).
    const char16_t high = 0xD800, low = 0xDF00;
    const std::u16string pair = u"\U00010300";
    // Steps start with the caret at the end of the start text. For "a", pair, "b" (4 units) the
    // keys left, left, right, left take it 4, 3, 1, 3, 1. With a limit of 2, "a" and a pair would
    // need 3 units, so both halves are refused and the "b" after them still fits.
    const std::vector<CEditCase> cases = {
        {"typing inserts at the caret", u"ac", "", {left, Char('b')}, u"abc", 2},
        {"space and punctuation are refused",
         u"",
         "",
         {Char(' '), Char('!'), Char('/'), Char(':'), Char('@'), Char('['), Char('^'), Char('\t'), Char(1)},
         u"",
         0},
        {"letters, digits, _ ` { and beyond go in",
         u"",
         "",
         {Char('_'), Char('`'), Char('{'), Char(u'\u0436'), Char('7'), Char('Z'), Char('~')},
         u"_`{\u04367Z~",
         7},
        {"the length limit refuses typing and Enter",
         u"abc",
         "maxlength='3' multiline='1'",
         {Char('d'), enter},
         u"abc",
         3},
        {"Backspace at the start and Delete at the end change nothing",
         u"ab",
         "",
         {del, left, left, back},
         u"ab",
         0},
        {"Backspace and Delete remove around the caret", u"abc", "", {left, back, del}, u"a", 1},
        {"the caret stops at both ends", u"ab", "", {right, left, left, left}, u"ab", 0},
        {"Enter starts a line in a multi-line input", u"ab", "multiline='1'", {left, enter}, u"a\nb", 2},
        {"Enter does nothing in a one-line input", u"ab", "", {left, enter}, u"ab", 1},
        {"a pair is typed as one character", u"a", "", {Char(high), Char(low)}, u"a" + pair, 3},
        {"the caret moves over a pair at once",
         u"a" + pair + u"b",
         "",
         {left, left, right, left},
         u"a" + pair + u"b",
         1},
        {"Backspace removes a whole pair", u"a" + pair, "", {back}, u"a", 1},
        {"Delete removes a whole pair", pair + u"b", "", {left, left, del}, u"b", 0},
        {"a pair that does not fit is refused whole",
         u"a",
         "maxlength='2'",
         {Char(high), Char(low), Char('b')},
         u"ab",
         2},
        {"a lone low half is refused", u"", "", {Char(low)}, u"", 0},
        {"a high half without its low half is dropped", u"", "", {Char(high), Char('x')}, u"x", 1},
    };
    for (const CEditCase& editCase : cases)
    {
        SCOPED_TRACE(editCase.name);
        std::unique_ptr<CGUIInput> input = MakeInput(editCase.attributes);
        ASSERT_TRUE(input);
        input->mTextProperty.SetValue(editCase.start);
        EXPECT_EQ(input->GetCaretIndex(), editCase.start.size());
        // A key must be answered with true even where it changes nothing, such as Delete at the
        // end. The answer of OnChar is left to the next test.
        for (const CStep& step : editCase.steps)
            if (step.key)
                EXPECT_TRUE(input->OnKeyDown(step.code));
            else
                input->OnChar(char16_t(step.code));
        EXPECT_EQ(input->GetCurrentText(), editCase.text);
        // Edits must reach the property too, not only the text being shown.
        EXPECT_EQ(input->mTextProperty.GetValue(), editCase.text);
        EXPECT_EQ(input->GetCaretIndex(), editCase.caret);
    }
}

TEST_F(InputTest, TypingAnswersWhetherACharacterWentIn)
{
    std::unique_ptr<CGUIInput> input = MakeInput("maxlength='1'");
    EXPECT_FALSE(input->OnChar(' '));
    // A high half alone inserts nothing yet, so the answer is false. The low half completes the
    // pair, but its 2 units exceed the limit of 1.
    EXPECT_FALSE(input->OnChar(0xD800));
    EXPECT_FALSE(input->OnChar(0xDF00));
    EXPECT_TRUE(input->OnChar('a'));
    EXPECT_FALSE(input->OnChar('b'));
    // A value below 0 is stored as 0.
    input->mMaxLength.SetValue(-5);
    EXPECT_EQ(input->mMaxLength.GetValue(), 0);
}

TEST_F(InputTest, ADisabledOrFontlessInputTakesKeysButChangesNothing)
{
    std::unique_ptr<CGUIInput> disabled = MakeInput("enabled='0'");
    disabled->mTextProperty.SetValue(u"ab");
    // The key is still taken, although the text and caret stay as they were.
    EXPECT_TRUE(disabled->OnKeyDown(CInput::KeyBackspace));
    EXPECT_TRUE(disabled->OnKeyDown(CInput::KeyLeft));
    EXPECT_FALSE(disabled->OnChar('c'));
    EXPECT_EQ(disabled->GetCurrentText(), u"ab");
    EXPECT_EQ(disabled->GetCaretIndex(), 2u);

    std::unique_ptr<CGUIInput> fontless = MakeInput("", "");
    EXPECT_FALSE(fontless->OnChar('c'));
    EXPECT_TRUE(fontless->OnKeyDown(CInput::KeyDelete));
    EXPECT_EQ(fontless->GetCurrentText(), u"");
}

TEST_F(InputTest, ReplacedTextsPassTheFilterAndTheLimit)
{
    struct CCase
    {
        const char* attributes;
        std::u16string given;
        std::u16string kept;
    };
    // The limit counts units and never splits a pair: with 2, "a" leaves room for only one half,
    // so the pair is dropped; with 3 it fits exactly and "z" is cut. Unpaired halves are filtered
    // out. The escape \xDC00 ends before "y" because that is no hex digit.
    for (const CCase& replaceCase :
         {CCase{"", u"a b!c\td", u"abcd"}, CCase{"maxlength='3'", u"abcdef", u"abc"},
          CCase{"maxlength='2'", u"a\U00010300", u"a"},
          CCase{"maxlength='3'", u"a\U00010300z", u"a\U00010300"}, CCase{"", u"x\xDC00y\xD800", u"xy"},
          CCase{"", u"", u""}})
    {
        std::unique_ptr<CGUIInput> input = MakeInput(replaceCase.attributes);
        input->mTextProperty.SetValue(u"old");
        // Puts the caret at 2, inside the old text, so that for "abcd" the replacement has to move
        // it to 4.
        input->OnKeyDown(CInput::KeyLeft);
        input->ReplaceText(replaceCase.given);
        EXPECT_EQ(input->GetCurrentText(), replaceCase.kept);
        // A change from outside puts the caret at the end.
        EXPECT_EQ(input->GetCaretIndex(), replaceCase.kept.size());
    }
}

TEST_F(InputTest, TheCaretStandsWhereTheNextCharacterGoes)
{
    std::unique_ptr<CGUIInput> input = MakeInput("multiline='1'");
    const CRectF box = input->GetTextRect();
    // Empty: at the box's top-left, as high as a line, 8 units wide.
    input->Update();
    CRectF caret = input->GetCaretRect();
    EXPECT_FLOAT_EQ(caret.x1, box.x1);
    EXPECT_FLOAT_EQ(caret.y2, box.y2);
    EXPECT_FLOAT_EQ(caret.x2 - caret.x1, CGUIInput::kCaretWidth);
    EXPECT_FLOAT_EQ(caret.y2 - caret.y1, float(Font("sans")->GetImp()->GetLineHeight()));
    // After typing: past the last character by its advance.
    input->OnChar('W');
    // Read without an Update in between: the caret must follow an edit at once.
    EXPECT_FLOAT_EQ(input->GetCaretRect().x1,
                    box.x1 + float(Font("sans")->GetImp()->FindGlyph(u'W')->glyph->advance));
    // On the empty line after a line feed: back at the left, one line lower.
    input->OnKeyDown(CInput::KeyEnter);
    const CFontImp& imp = *Font("sans")->GetImp();
    EXPECT_FLOAT_EQ(input->GetCaretRect().x1, box.x1);
    // y points up, so a lower line has a smaller y2.
    EXPECT_FLOAT_EQ(input->GetCaretRect().y2, box.y2 - float(imp.GetLineHeight() + imp.GetLineSpacing()));
}

TEST_F(InputTest, AFocusedCaretBlinksOnTheRealClock)
{
    std::unique_ptr<CGUIInput> input = MakeInput();
    input->Update();
    EXPECT_FALSE(input->IsCaretVisible());
    // Focus shows the caret at once, before time moves or Update runs.
    input->SetFocused(true);
    EXPECT_TRUE(input->IsCaretVisible());
    struct CBlink
    {
        // Milliseconds since the previous step, not since the focus.
        uint64_t after;
        bool visible;
    };
    // A flip only once more than a quarter second has passed since the last one.
    for (const CBlink& blink :
         {CBlink{100, true}, CBlink{150, true}, CBlink{1, false}, CBlink{250, false}, CBlink{1, true}})
    {
        // 100 + 150 makes 250, which is not yet more than a quarter second; 1 more hides the caret
        // and starts the count again. The next 250 leave it hidden and 1 more shows it.
        Advance(blink.after);
        input->Update();
        EXPECT_EQ(input->IsCaretVisible(), blink.visible) << "after " << blink.after << " ms";
    }
    EXPECT_EQ(input->GetCaretColor(), CRGBA(255, 255, 255, 255));
    // The caret was visible after the last step, so it is the lost focus that hides it here.
    input->SetFocused(false);
    EXPECT_FALSE(input->IsCaretVisible());
}

TEST_F(InputTest, AFocusedInputDrawsItsCaretAfterItsText)
{
    std::unique_ptr<CGUIInput> input = MakeInput();
    input->mTextProperty.SetValue(u"HI");
    input->SetFocused(true);
    Renderer().SetModelViewMatrix(CMatrix3());
    Renderer().Clear(CRGBA::Black(), 1.0f);
    input->Update();
    input->Render();
    std::unique_ptr<CBitmap> screen = Screen();
    // The caret's middle, in window rows counted from the top (design units are pixels, y up).
    CRectF caret = input->GetCaretRect();
    const CVector2 world = input->GetWorldMatrix().Transform(
        CVector2((caret.x1 + caret.x2) / 2.0f, (caret.y1 + caret.y2) / 2.0f));
    // Flips y: in a bitmap 100 rows high, world y 0 is row 99. The point is reused below, since
    // the text and so the caret's place do not change.
    const int32_t x = int32_t(world.x), y = screen->GetHeight() - 1 - int32_t(world.y);
    EXPECT_TRUE(PixelNear(*screen, x, y, 0xFFFFFFFF));
    // Hidden by the blink, the caret is gone and the text stays.
    Advance(300);
    // Without clearing again, the white caret of the first drawing would still be on the screen.
    Renderer().Clear(CRGBA::Black(), 1.0f);
    input->Update();
    input->Render();
    screen = Screen();
    EXPECT_TRUE(PixelNear(*screen, x, y, 0xFF000000));
}

} // namespace
} // namespace Engine::Test
