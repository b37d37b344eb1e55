// Text styles from "Text/TextStyles.xml": each names a font resolved through the resource manager and a
// colour; the first style of a name wins; a style's name cannot change; changing its font resolves again.
// Also: the demo game's fonts load.
#include "FontTestKit.h"
#include "platform/TextConversion.h"
#include "storage/FileSystemSource.h"
#include "text/TextStyleTable.h"

namespace Engine::Test
{
namespace
{

// The first test puts one style table through a load, lookups, edits and a second load; the style
// pointers it gets from Find are the ones it later edits, so its steps depend on their order. The
// second test copies real font files from the source tree into the fixture and lays out a word
// with each font. In both, the fonts are set up before anything asks for them, and a CPanicCapture
// records the messages reported from its construction on.
class TextStyleTest : public CFontFixture
{
};

TEST_F(TextStyleTest, StylesResolveTheirFontsAndTheFirstOfANameWins)
{
    StartWithFonts({{"sans", CFontPlan{}}, {"bitmap", CFontPlan{CFontImp::KindDefault}}});
    const std::string xml = "<STYLES>"
                            "<STYLE name=\"title\" font=\"sans\" color=\"255;10;20;30\"/>"
                            "<STYLE name=\"body\" font=\"bitmap\"/>"
                            "<STYLE name=\"title\" font=\"bitmap\" color=\"255;1;1;1\"/>"
                            "<STYLE name=\"ghost\" font=\"nowhere\"/>"
                            "<!-- a comment is no style -->"
                            "</STYLES>";
    CMemoryStream stream(1024, xml.data(), uint32_t(xml.size()));
    CTextStyleTable styles;
    styles.Load(&stream);
    // Four STYLE elements give three styles: the second "title" is dropped, while "ghost" counts
    // even though its font is unknown.
    EXPECT_EQ(styles.GetCount(), 3u);
    const CTextStyle* title = styles.Find("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetFontId(), "sans");
    // The attribute puts alpha first and CRGBA takes it last, so "255;10;20;30" becomes (10, 20,
    // 30, 255).
    EXPECT_EQ(title->GetColor(), CRGBA(10, 20, 30, 255));
    EXPECT_EQ(title->GetFont(), Font("sans"));
    EXPECT_TRUE(title->GetFont()->IsLoaded());
    const CTextStyle* body = styles.Find("body");
    ASSERT_TRUE(body);
    // Without a color attribute the style is black.
    EXPECT_EQ(body->GetColor(), CRGBA::Black());
    EXPECT_EQ(body->GetFont(), Font("bitmap"));
    const CTextStyle* ghost = styles.Find("ghost");
    ASSERT_TRUE(ghost);
    // An unknown font leaves the id empty, not "nowhere", and the font null, so a caller has to
    // test GetFont before using it.
    EXPECT_EQ(ghost->GetFontId(), "");
    EXPECT_FALSE(ghost->GetFont());
    EXPECT_FALSE(styles.Find("nothing"));

    CTextStyle* editable = const_cast<CTextStyle*>(title);
    CPanicCapture panics;
    // The refused write leaves the old value in place and reports a panic under the module
    // "TextStyle".
    editable->mName.SetValue("renamed");
    EXPECT_EQ(title->GetName(), "title");
    EXPECT_TRUE(panics.Has("Name is read-only"));
    EXPECT_EQ(panics.Modules().back(), "TextStyle");
    editable->mFontId.SetValue("bitmap");
    EXPECT_EQ(title->GetFont(), Font("bitmap"));
    EXPECT_EQ(title->GetFontId(), "bitmap");

    // A file that does not parse leaves no styles.
    const std::string broken = "<STYLES><STYLE name=";
    CMemoryStream brokenStream(1024, broken.data(), uint32_t(broken.size()));
    // The table still holds three styles here, so a count of 0 shows that a failed load also drops
    // the earlier ones.
    styles.Load(&brokenStream);
    EXPECT_EQ(styles.GetCount(), 0u);
}

TEST_F(TextStyleTest, TheDemoGamesFontsLoad)
{
    CFileSystemSource assets(ToWide(std::string(QM_SOURCE_DIR) + "/games/quillmere/Assets"));
    std::unique_ptr<CMemoryStream> manifest = assets.Open(u"fonts.xml");
    ASSERT_TRUE(manifest);
    PutFile(u"fonts.xml",
            std::string(reinterpret_cast<const char*>(manifest->GetData()), manifest->GetSize()));
    for (const char16_t* name : {u"Fonts/sans.font", u"Fonts/sans_small.font"})
    {
        std::unique_ptr<CMemoryStream> file = assets.Open(name);
        ASSERT_TRUE(file);
        PutFile(name, std::string(reinterpret_cast<const char*>(file->GetData()), file->GetSize()));
    }
    // The manifest and both font files have to be in place by now, as the fonts are looked up
    // right after.
    Start();
    CPanicCapture panics;
    for (const char* id : {"sans", "sans_small"})
    {
        SCOPED_TRACE(id);
        CSharedPtr<CFont> font = Font(id);
        ASSERT_TRUE(font && font->IsLoaded());
        auto text = MakeText(font, u"Quillmere");
        // One placed glyph for each of the nine letters, all drawn by a single operation.
        EXPECT_EQ(text->GetPlaced().size(), 9u);
        EXPECT_EQ(text->GetOperationCount(), 1u);
    }
    EXPECT_TRUE(panics.Messages().empty());
}

} // namespace
} // namespace Engine::Test
