// Text layout through the fonts: lines, word wrap, alignment, spacing, dropped characters and surrogate
// pairs, as a table of cases over a font that renders on demand; then the same rules seen through the
// pre-rendered kinds, measuring, and a text letting go of its font's tables while the font is away.
#include <algorithm>

#include "FontTestKit.h"
#include "text/CharImp.h"
#include "text/Utf16.h"

namespace Engine::Test
{
namespace
{

class TextLayoutTest : public CFontFixture
{
protected:
    // The placed characters by line: a line is the set of characters sharing a baseline.
    static std::vector<std::vector<const CText::CPlaced*>> Lines(const CText& iText)
    {
        std::vector<std::vector<const CText::CPlaced*>> lines;
        int32_t baseline = 0;
        for (const CText::CPlaced& placed : iText.GetPlaced())
        {
            int32_t here = placed.y + placed.entry->glyph->bearingY;
            if (lines.empty() || here != baseline)
                lines.emplace_back();
            baseline = here;
            lines.back().push_back(&placed);
        }
        return lines;
    }

    // The text the placed characters of a line stand for, "?" for an entry the font does not have.
    static std::u16string LineText(const CFontImp& iFont, const std::vector<const CText::CPlaced*>& iLine)
    {
        std::u16string text;
        for (const CText::CPlaced* placed : iLine)
        {
            bool found = false;
            for (char32_t character :
                 {char32_t(placed->entry->code), char32_t(0x10300 + (placed->entry->code - 0x0300))})
                if (iFont.Find(character) == placed->entry)
                {
                    if (character >= 0x10000)
                    {
                        text += char16_t(0xD800 + ((character - 0x10000) >> 10));
                        text += char16_t(0xDC00 + ((character - 0x10000) & 0x3FF));
                    }
                    else
                        text += char16_t(character);
                    found = true;
                    break;
                }
            if (!found)
                text += u'?';
        }
        return text;
    }
};

struct CLayoutCase
{
    const char* name;
    std::u16string text;
    int32_t boxWidth;
    bool wrap;
    std::vector<std::u16string> lines;
};

TEST_F(TextLayoutTest, CasesLayOutIntoTheExpectedLines)
{
    StartWithFonts({{"sans", CFontPlan{}}});
    CSharedPtr<CFont> font = Font("sans");
    ASSERT_TRUE(font->Load(false));
    CFontImp& imp = *font->GetImp();
    // "Old Italic" letters lie beyond the code units; the face has them. U+1D11E it has not, nor U+4E00.
    const std::u16string oldItalicA = u"\U00010300";
    const std::u16string emoji = u"\U0001D11E";
    const int32_t wordWidth = imp.MeasureText(u"Quill").width;
    ASSERT_GT(wordWidth, 20);

    const std::vector<CLayoutCase> cases = {
        {"empty text", u"", 200, false, {u""}},
        {"only spaces", u"   ", 200, false, {u"   "}},
        {"explicit new lines", u"ab\ncd\n\nef", 200, false, {u"ab", u"cd", u"", u"ef"}},
        {"carriage return and new line", u"ab\r\ncd", 200, false, {u"ab", u"cd"}},
        {"missing characters dropped", u"a\u4E00b" + emoji + u"c", 200, false, {u"abc"}},
        {"surrogate pair as one character", u"x" + oldItalicA + u"y", 200, false, {u"x" + oldItalicA + u"y"}},
        {"lone surrogate dropped", u"x\xD800y", 200, false, {u"xy"}},
        {"no wrap keeps a long line", u"Quill Quill Quill", wordWidth, false, {u"Quill Quill Quill"}},
        {"wrap at the spaces, which go",
         u"Quill Quill Quill",
         wordWidth + 8,
         true,
         {u"Quill", u"Quill", u"Quill"}},
        {"wrap keeps what fits", u"ab cd ef", 400, true, {u"ab cd ef"}},
        {"a word longer than the width is cut", u"Quillmere", wordWidth / 2, true, {u"Quil", u"lmer", u"e"}},
        {"a box narrower than a character", u"abc", 1, true, {u"a", u"b", u"c"}},
        {"wrap after explicit lines", u"Quill Quill\nab", wordWidth + 8, true, {u"Quill", u"Quill", u"ab"}},
    };
    for (const CLayoutCase& layoutCase : cases)
    {
        SCOPED_TRACE(layoutCase.name);
        auto text = MakeText(font, layoutCase.text, 0.0f, float(layoutCase.boxWidth), 200.0f,
                             CText::AlignTopLeft, layoutCase.wrap);
        auto lines = Lines(*text);
        // Empty lines place nothing: count the lines that have characters.
        std::vector<std::u16string> expected;
        for (const std::u16string& line : layoutCase.lines)
            if (!line.empty())
                expected.push_back(line);
        std::vector<std::u16string> actual;
        for (const auto& line : lines)
            actual.push_back(LineText(imp, line));
        if (layoutCase.name == std::string("a word longer than the width is cut"))
        {
            // Where exactly the cut falls depends on the glyphs; every line but the last is full.
            ASSERT_GE(actual.size(), 2u);
            std::u16string joined;
            for (size_t i = 0; i < actual.size(); ++i)
            {
                joined += actual[i];
                EXPECT_GE(actual[i].size(), 1u);
                EXPECT_LE(imp.MeasureText(actual[i]).width,
                          std::max(layoutCase.boxWidth, imp.MeasureText(actual[i].substr(0, 1)).width));
                if (i + 1 < actual.size())
                {
                    EXPECT_GT(imp.MeasureText(actual[i] + actual[i + 1].substr(0, 1)).width,
                              layoutCase.boxWidth);
                }
            }
            EXPECT_EQ(joined, u"Quillmere");
            continue;
        }
        EXPECT_EQ(actual, expected);
        // Lines follow each other by the line height; the gap shows where an empty line was.
        size_t row = 0;
        for (size_t i = 0, placedLine = 0; i < layoutCase.lines.size(); ++i)
        {
            if (layoutCase.lines[i].empty())
                continue;
            const CText::CPlaced& first = *lines[placedLine++][0];
            EXPECT_EQ(first.y + first.entry->glyph->bearingY,
                      int32_t(i) * (imp.GetLineHeight() + imp.GetLineSpacing()) + 15)
                << "line " << i;
            ++row;
        }
        // Every line starts at the left edge (bearing aside) and the pen only moves right.
        for (const auto& line : lines)
            for (size_t i = 1; i < line.size(); ++i)
                EXPECT_GT(line[i]->x - line[i]->entry->glyph->bearingX,
                          line[i - 1]->x - line[i - 1]->entry->glyph->bearingX);
    }
}

TEST_F(TextLayoutTest, SpacesKeepTheirAdvanceAndWordsStayApart)
{
    StartWithFonts({{"sans", CFontPlan{}}});
    CSharedPtr<CFont> font = Font("sans");
    auto joined = MakeText(font, u"ab");
    auto spaced = MakeText(font, u"a b");
    ASSERT_EQ(joined->GetPlaced().size(), 2u);
    ASSERT_EQ(spaced->GetPlaced().size(), 3u);
    const CFontImp::CEntry* space = font->GetImp()->FindGlyph(32);
    ASSERT_TRUE(space);
    EXPECT_GT(space->glyph->advance, 2);
    EXPECT_EQ(space->glyph->width, 0);
    EXPECT_EQ(spaced->GetPlaced()[2].x - joined->GetPlaced()[1].x, space->glyph->advance);
    EXPECT_EQ(font->MeasureText(u"a b").width - font->MeasureText(u"ab").width, space->glyph->advance);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheBox)
{
    StartWithFonts({{"bitmap", CFontPlan{CFontImp::KindDefault}}});
    CSharedPtr<CFont> font = Font("bitmap");
    const CFontImp& imp = *font->GetImp();
    const int32_t boxWidth = 100, boxHeight = 60;
    CFontImp::CSize size = font->MeasureText(u"Hi");
    ASSERT_EQ(size.height, imp.GetLineHeight());
    struct CAlignCase
    {
        int32_t code;
        int32_t x;
        int32_t y;
    };
    const std::vector<CAlignCase> cases = {
        {1, 0, 0},
        {2, (boxWidth - size.width) / 2, 0},
        {4, boxWidth - size.width, 0},
        {16, 0, (boxHeight - size.height) / 2},
        {32, (boxWidth - size.width) / 2, (boxHeight - size.height) / 2},
        {64, boxWidth - size.width, (boxHeight - size.height) / 2},
        {256, 0, boxHeight - size.height},
        {512, (boxWidth - size.width) / 2, boxHeight - size.height},
        {1024, boxWidth - size.width, boxHeight - size.height},
        {8, 0, 0},
        {0, 0, 0},
    };
    for (const CAlignCase& alignCase : cases)
    {
        SCOPED_TRACE("alignment " + std::to_string(alignCase.code));
        auto text = MakeText(font, u"Hi", 0.0f, float(boxWidth), float(boxHeight), alignCase.code);
        ASSERT_EQ(text->GetPlaced().size(), 2u);
        EXPECT_EQ(text->GetPlaced()[0].x, alignCase.x);
        EXPECT_EQ(text->GetPlaced()[0].y, alignCase.y);
    }
}

TEST_F(TextLayoutTest, MeasuringFollowsTheLinesAndNeverWraps)
{
    StartWithFonts({{"spaced", CFontPlan{CFontImp::KindDefault, 16, "32-126", 0, true, 5}}});
    CSharedPtr<CFont> font = Font("spaced");
    const CFontImp& imp = *font->GetImp();
    EXPECT_EQ(imp.GetLineSpacing(), 5);
    EXPECT_EQ(font->MeasureText(u""), (CFontImp::CSize{0, 0}));
    CFontImp::CSize one = font->MeasureText(u"Quill");
    EXPECT_EQ(one.height, imp.GetLineHeight());
    CFontImp::CSize three = font->MeasureText(u"Quill\nQ\nQuillQuill");
    EXPECT_EQ(three.height, 3 * imp.GetLineHeight() + 2 * 5);
    EXPECT_EQ(three.width, font->MeasureText(u"QuillQuill").width);
    auto text = MakeText(font, u"Quill Quill", 0.0f, 10.0f, 100.0f, CText::AlignTopLeft, true);
    EXPECT_EQ(text->MeasureText(), font->MeasureText(u"Quill Quill"));
    // A kind 0 line is its cells less the overlap between them.
    const CFontImp::CEntry* q = imp.FindGlyph(u'Q');
    const CFontImp::CEntry* u = imp.FindGlyph(u'u');
    EXPECT_EQ(font->MeasureText(u"Qu").width, q->glyph->width + u->glyph->width - 2);
    // Two lines: the second starts a line height and the spacing lower.
    auto lines = MakeText(font, u"Q\nQ");
    ASSERT_EQ(lines->GetPlaced().size(), 2u);
    EXPECT_EQ(lines->GetPlaced()[1].y - lines->GetPlaced()[0].y, imp.GetLineHeight() + 5);
}

TEST_F(TextLayoutTest, CaretStandsWhereTheNextCharacterGoes)
{
    StartWithFonts({{"sans", CFontPlan{}}});
    CSharedPtr<CFont> font = Font("sans");
    const CFontImp& imp = *font->GetImp();
    const float top = float(kHeight);
    const float line = float(imp.GetLineHeight() + imp.GetLineSpacing());
    // Code units: a, high, low, U+4E00 (no glyph), b.
    auto text = MakeText(font, u"a\U00010300\u4E00b", 10.0f);
    ASSERT_EQ(text->GetPlaced().size(), 3u);
    const float afterA = 10.0f + float(imp.FindGlyph(u'a')->glyph->advance);
    struct CCaretCase
    {
        size_t index;
        float x;
    };
    const float bX = text->GetCaretRect(4).x1;
    for (const CCaretCase& caretCase : {CCaretCase{0, 10.0f}, CCaretCase{3, bX}})
    {
        SCOPED_TRACE(caretCase.index);
        CRectF caret = text->GetCaretRect(caretCase.index);
        EXPECT_FLOAT_EQ(caret.x1, caretCase.x);
        EXPECT_FLOAT_EQ(caret.y2, top);
        EXPECT_FLOAT_EQ(caret.y2 - caret.y1, float(imp.GetLineHeight()));
    }
    // The pair is one character: the caret before it is after "a", the one after it past its advance.
    EXPECT_FLOAT_EQ(text->GetCaretRect(1).x1, afterA);
    EXPECT_GT(text->GetCaretRect(3).x1, text->GetCaretRect(1).x1);
    EXPECT_LT(text->GetCaretRect(4).x1, text->GetCaretRect(5).x1);
    // At the end: after the last character, still on its line.
    EXPECT_FLOAT_EQ(text->GetCaretRect(5).y2, top);

    // After a line break and on an empty line: the next line's start, one line lower.
    auto broken = MakeText(font, u"ab\n", 10.0f);
    EXPECT_FLOAT_EQ(broken->GetCaretRect(3).x1, 10.0f);
    EXPECT_FLOAT_EQ(broken->GetCaretRect(3).y2, top - line);
    EXPECT_FLOAT_EQ(broken->GetCaretRect(2).y2, top);
    EXPECT_GT(broken->GetCaretRect(2).x1, 10.0f);
    // Centred, an empty text's caret stands at the box's middle.
    auto empty = MakeText(font, u"", 10.0f, 200.0f, float(kHeight), CText::AlignTopCentre);
    EXPECT_FLOAT_EQ(empty->GetCaretRect(0).x1, 110.0f);
    EXPECT_FLOAT_EQ(empty->GetCaretRect(0).y2, top);
    // Wrapped: the caret after the space wrapped at is at the start of the next line.
    auto wrapped = MakeText(font, u"aaaa bbbb", 0.0f, float(font->MeasureText(u"aaaa b").width - 1),
                            float(kHeight), CText::AlignTopLeft, true);
    EXPECT_FLOAT_EQ(wrapped->GetCaretRect(5).x1, 0.0f);
    EXPECT_FLOAT_EQ(wrapped->GetCaretRect(5).y2, top - line);
}

TEST_F(TextLayoutTest, TextLetsGoOfAnUnloadedFontAndLaysOutWhenItReturns)
{
    StartWithFonts({{"sans", CFontPlan{}}, {"bitmap", CFontPlan{CFontImp::KindDefault}}});
    for (const char* id : {"sans", "bitmap"})
    {
        SCOPED_TRACE(id);
        CSharedPtr<CFont> font = Font(id);
        auto text = MakeText(font, u"Hello");
        ASSERT_EQ(text->GetPlaced().size(), 5u);
        std::vector<int32_t> before;
        for (const CText::CPlaced& placed : text->GetPlaced())
            before.push_back(placed.x);
        font->Unload();
        EXPECT_FALSE(font->GetImp());
        EXPECT_TRUE(text->GetPlaced().empty());
        EXPECT_EQ(text->GetOperationCount(), 0u);
        EXPECT_EQ(text->MeasureText(), (CFontImp::CSize{0, 0}));
        // Deferred: the text lays out once the result arrives.
        ASSERT_TRUE(font->Load(true));
        ASSERT_TRUE(DeliverUntil([&] { return font->IsLoaded(); }));
        ASSERT_EQ(text->GetPlaced().size(), 5u);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(text->GetPlaced()[i].x, before[i]);
        for (const CText::CPlaced& placed : text->GetPlaced())
            EXPECT_TRUE(font->GetImp()->FindGlyph(placed.entry->code) == placed.entry);
        // Drawing loads a font that went.
        font->Unload();
        text->Draw();
        EXPECT_TRUE(font->IsLoaded());
        EXPECT_EQ(text->GetPlaced().size(), 5u);
    }
}

TEST_F(TextLayoutTest, UpdatesWaitForTheEnd)
{
    StartWithFonts({{"sans", CFontPlan{}}});
    CSharedPtr<CFont> font = Font("sans");
    auto text = MakeText(font, u"ab");
    text->BeginUpdate();
    text->SetText(u"abc");
    text->SetAlignment(CText::AlignTopRight);
    EXPECT_EQ(text->GetPlaced().size(), 2u);
    text->EndUpdate();
    ASSERT_EQ(text->GetPlaced().size(), 3u);
    EXPECT_GT(text->GetPlaced()[0].x, 0);
}

} // namespace
} // namespace Engine::Test
