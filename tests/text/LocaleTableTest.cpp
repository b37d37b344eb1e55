/*
 * Checks how spreadsheet XML becomes rows of cells, and how those rows become localized texts and
 * credits. The tests feed XML from memory, made by MakeSpreadsheet where the cell contents matter
 * and written out by hand where the structure does. The locale table takes a row's first two cells
 * as id and text, the credits take them as style and text. A panic capture collects the reports,
 * so a test can demand an exact message or silence. Loading again replaces what an object held
 * before.
 */
#include <gtest/gtest.h>

#include "core/Crc32.h"
#include "storage/MemoryStream.h"
#include "support/CrcCollision.h"
#include "support/PanicCapture.h"
#include "text/CreditsMan.h"
#include "text/LocaleTable.h"
#include "text/Spreadsheet.h"
#include "text/SpreadsheetReader.h"

using namespace Engine;
using namespace Engine::Test;

namespace
{

// The size is passed explicitly, so an empty text gives a stream with no bytes, which is a
// different case from a null stream.
CMemoryStream Stream(const std::string& iText)
{
    return CMemoryStream(1024, iText.data(), static_cast<uint32_t>(iText.size()));
}

// The stream ends with this call, so the table must have taken all it needs by the time Load
// returns.
void Load(CLocaleTable& ioTable, const std::string& iXml)
{
    CMemoryStream stream = Stream(iXml);
    ioTable.Load(&stream);
}

} // namespace

// A row counts when both its id and its text are present and not empty; other rows are dropped
// without a report. The heading row gets no special treatment and is stored as "ID" with "Text".
TEST(LocaleTable, ReadsTheFirstTwoCellsOfEachRow)
{
    CPanicCapture panics;
    CLocaleTable table;
    Load(table, MakeSpreadsheet({
                    {"ID", "Text"},
                    {"NEW_GAME", "New game", "ignored third cell"},
                    {"ONLY_ID"},
                    {"EMPTY_TEXT", ""},
                    {"NO_DATA", std::nullopt},
                    {std::nullopt, "text without id"},
                    {"", "text with empty id"},
                    {"GREETING_RU", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"},
                    {"EMOJI", "\xf0\x9f\x8e\xb2 dice"},
                    {"ESCAPED", "Tom &amp; Jerry &lt;3"},
                }));
    EXPECT_EQ(table.GetText("ID"), u"Text");
    EXPECT_EQ(table.GetText("NEW_GAME"), u"New game");
    EXPECT_EQ(table.GetText("GREETING_RU"), u"\u041f\u0440\u0438\u0432\u0435\u0442");
    // This character lies beyond U+FFFF, so its four UTF-8 bytes must turn into two UTF-16 units,
    // D83C and DFB2.
    EXPECT_EQ(table.GetText("EMOJI"), u"\U0001F3B2 dice");
    EXPECT_EQ(table.GetText("ESCAPED"), u"Tom & Jerry <3");
    // GetText gives an empty string for an unknown id, so HasText is checked as well. "new_game"
    // shows that ids are case-sensitive.
    for (const char* unknown : {"ONLY_ID", "EMPTY_TEXT", "NO_DATA", "", "new_game", "MISSING"})
    {
        EXPECT_FALSE(table.HasText(unknown)) << unknown;
        EXPECT_EQ(table.GetText(unknown), u"") << unknown;
    }
    // Ten rows went in; ID, NEW_GAME, GREETING_RU, EMOJI and ESCAPED remain.
    EXPECT_EQ(table.GetCount(), 5u);
    EXPECT_TRUE(panics.Messages().empty());

    // Numbers are read as their text too.
    Load(table, MakeSpreadsheet({{"YEAR", "1987"}}, "Number"));
    EXPECT_EQ(table.GetText("YEAR"), u"1987");
    EXPECT_FALSE(table.HasText("NEW_GAME"));
}

// Row numbers in the report start at 0 and count every row of the file, including the heading and
// "D", which has no text. The second TITLE is therefore row 7; counting stored texts alone would
// give 6.
TEST(LocaleTable, DuplicateIdKeepsTheFirstTextAndReportsTheLaterRows)
{
    CPanicCapture panics;
    CLocaleTable table;
    Load(table, MakeSpreadsheet({{"ID", "Text"},
                                 {"A", "a"},
                                 {"B", "b"},
                                 {"TITLE", "first"},
                                 {"C", "c"},
                                 {"D"},
                                 {"E", "e"},
                                 {"TITLE", "second"},
                                 {"A", "again"}}));
    EXPECT_EQ(table.GetText("TITLE"), u"first");
    EXPECT_EQ(table.GetText("A"), u"a");
    EXPECT_EQ(table.GetText("E"), u"e");
    // One report once the whole table was read, one line per later row.
    EXPECT_EQ(panics.Messages(), std::vector<std::string>{"Dublicate id in locale table (row 7): TITLE\n"
                                                          "Dublicate id in locale table (row 8): A\n"});
    EXPECT_EQ(panics.Modules(), std::vector<std::string>{"LocaleTable"});
}

// Guards against a table that tells ids apart by checksum alone. With one id loaded, looking up
// the other must find nothing. With both loaded, each keeps its own text and the second is not
// reported as a duplicate.
TEST(LocaleTable, IdsWithEqualCrcAreDifferentIds)
{
    auto [first, second] = FindCrcCollision("TXT_", "", [](const std::string& iId) { return Crc32(iId); });
    // An empty result means that no colliding pair was found, and the test would then prove
    // nothing.
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(Crc32(first), Crc32(second));
    CPanicCapture panics;
    CLocaleTable table;
    Load(table, MakeSpreadsheet({{first, "one"}}));
    EXPECT_EQ(table.GetText(first), u"one");
    EXPECT_EQ(table.GetText(second), u"");
    Load(table, MakeSpreadsheet({{first, "one"}, {second, "two"}}));
    EXPECT_EQ(table.GetText(first), u"one");
    EXPECT_EQ(table.GetText(second), u"two");
    EXPECT_TRUE(panics.Messages().empty());
}

TEST(LocaleTable, UnreadableFilesAreReportedAndLeaveTheTableEmpty)
{
    // The error names the outermost element that is missing: the <Book> document does contain a
    // worksheet and a table, but fails at its root. A null xml stands for a null stream.
    const struct
    {
        const char* xml;
        const char* error;
    } cases[] = {
        {nullptr, "Stream null"},
        {"not xml at all <", "Error parsing xml"},
        {"", "Error parsing xml"},
        {"<Book><Worksheet><Table/></Worksheet></Book>", "<Workbook> not found"},
        {"<Workbook><Sheet><Table/></Sheet></Workbook>", "<WorkSheet> not found"},
        {"<Workbook><Worksheet><Rows/></Worksheet></Workbook>", "<Table> not found"},
    };
    for (const auto& c : cases)
    {
        CLocaleTable table;
        // The table is filled first, so that a count of 0 afterwards proves the failed load
        // cleared it.
        Load(table, MakeSpreadsheet({{"KEPT", "no"}}));
        ASSERT_TRUE(table.HasText("KEPT"));
        // Created after the good load, so it holds just the messages of the failing one.
        CPanicCapture panics;
        if (c.xml)
        {
            Load(table, c.xml);
        }
        else
        {
            table.Load(nullptr);
        }
        EXPECT_EQ(table.GetCount(), 0u) << c.error;
        EXPECT_EQ(panics.Messages(),
                  std::vector<std::string>{std::string("Error loading locale table, ") + c.error});
        EXPECT_EQ(panics.Modules(), std::vector<std::string>{"LocaleTable"});

        // The reader, used directly, must give the same error text, without the prefix that the
        // locale table puts before it. It gets a fresh stream because the load above has already
        // read from its own.
        CSpreadsheetReader reader;
        CMemoryStream stream = Stream(c.xml ? c.xml : "");
        EXPECT_FALSE(reader.Read(c.xml ? &stream : nullptr));
        EXPECT_EQ(reader.GetError(), c.error);
    }
    // An empty table is not an error.
    CPanicCapture panics;
    CLocaleTable table;
    Load(table, "<Workbook><Worksheet><Table/></Worksheet></Workbook>");
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_TRUE(panics.Messages().empty());
}

// The first table has two rows, as <Other/> is skipped and the empty <Row/> is kept. The second
// table and the second sheet would add four more if they were read.
TEST(SpreadsheetReader, KeepsCellsInOrderAndTheirTypes)
{
    CMemoryStream stream = Stream("<Workbook><Worksheet><Table>"
                                  "<Row><Cell ss:Index=\"3\"><Data ss:Type=\"Number\">5</Data></Cell><Cell/>"
                                  "<Cell><Data ss:Type=\"String\">s</Data></Cell>"
                                  "<Cell><Data ss:Type=\"Boolean\">1</Data></Cell></Row>"
                                  "<Other/><Row/></Table><Table><Row/><Row/><Row/></Table></Worksheet>"
                                  "<Worksheet><Table><Row/></Table></Worksheet></Workbook>");
    CSpreadsheetReader reader;
    ASSERT_TRUE(reader.Read(&stream));
    // Only the first table of the first sheet; index attributes do not move cells.
    ASSERT_EQ(reader.GetRows().size(), 2u);
    // The first cell asks for column 3 but still lands at position 0. The bare <Cell/> keeps its
    // place with an empty text, so the cells after it do not move up.
    const auto& row = reader.GetRows()[0];
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0].text, "5");
    EXPECT_EQ(row[0].type, CSpreadsheetReader::CellNumber);
    EXPECT_EQ(row[1].text, "");
    EXPECT_EQ(row[2].type, CSpreadsheetReader::CellString);
    EXPECT_EQ(row[3].type, CSpreadsheetReader::CellOther);
    EXPECT_TRUE(reader.GetRows()[1].empty());
}

// A credits row needs a style but no text: "heading" alone is kept with an empty text, where the
// locale table would drop such a row. The two rows without a style vanish, so five rows give three
// entries and "name" comes third.
TEST(CreditsMan, ReadsStyleAndTextRows)
{
    CPanicCapture panics;
    CCreditsMan credits;
    CMemoryStream stream = Stream(MakeSpreadsheet({{"title", "Quillmere"},
                                                   {"heading"},
                                                   {"", "no style"},
                                                   {std::nullopt, "no style either"},
                                                   {"name", "\xc3\x89mile", "extra"}}));
    credits.Load(&stream);
    ASSERT_EQ(credits.GetCredits().size(), 3u);
    EXPECT_EQ(credits.GetCredits()[0].style, "title");
    EXPECT_EQ(credits.GetCredits()[0].text, u"Quillmere");
    EXPECT_EQ(credits.GetCredits()[1].style, "heading");
    EXPECT_EQ(credits.GetCredits()[1].text, u"");
    EXPECT_EQ(credits.GetCredits()[2].text, u"\u00c9mile");
    EXPECT_TRUE(panics.Messages().empty());

    // A sheet without a table is an error, and the failed load must also clear the three entries
    // read before.
    CMemoryStream broken = Stream("<Workbook><Worksheet/></Workbook>");
    credits.Load(&broken);
    EXPECT_TRUE(credits.GetCredits().empty());
    EXPECT_EQ(panics.Messages(), std::vector<std::string>{"Error loading credits table, <Table> not found"});
    EXPECT_EQ(panics.Modules(), std::vector<std::string>{"CreditsMan"});
}
