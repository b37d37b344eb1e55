/*
 * Checks how a locale is chosen by name, how its prefix is recognised, how listeners hear of a
 * change, and how the text manager follows along. The first tests need nothing but a locale
 * manager. The later ones go through TextManTest, which wires the managers together by their
 * global instances over a temporary folder. There a test writes its spreadsheet files first and
 * then makes the text manager read them, by LoadTables or by a change of locale.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/ConfigMan.h"
#include "platform/TextConversion.h"
#include "storage/Store.h"
#include "support/PanicCapture.h"
#include "support/TempDir.h"
#include "text/LocaleMan.h"
#include "text/Spreadsheet.h"
#include "text/TextMan.h"

using namespace Engine;
using namespace Engine::Test;

namespace
{

// Passes each notification on to a function. What that function captures by reference must outlive
// the listener's registration.
class CRecordingListener : public ILocaleManListener
{
public:
    explicit CRecordingListener(std::function<void()> iOnChange) : mOnChange(std::move(iOnChange)) {}
    void OnLocaleChanged() override { mOnChange(); }

private:
    std::function<void()> mOnChange;
};

} // namespace

TEST(LocaleMan, UnknownNamesSelectTheBaseLocale)
{
    CLocaleMan locales;
    EXPECT_EQ(locales.GetLocaleName(), "en");
    EXPECT_EQ(locales.GetLocalePrefix(), "");
    // The cases run on one manager, so each starts from the locale the last one left. "xx" after
    // "ru" has to give "en", which shows that an unknown name resets the choice instead of keeping
    // it. "RU" and "de_" show that names must match exactly, in case and length.
    const struct
    {
        const char* name;
        const char* selected;
        const char* prefix;
    } cases[] = {
        {"ru", "ru", "ru_"}, {"xx", "en", ""},    {"pt", "pt", "pt_"}, {"RU", "en", ""},
        {"", "en", ""},      {"ja", "ja", "ja_"}, {"de_", "en", ""},   {"en", "en", ""},
    };
    for (const auto& c : cases)
    {
        locales.SetLocale(c.name);
        EXPECT_EQ(locales.GetLocaleName(), c.selected) << c.name;
        EXPECT_EQ(locales.GetLocalePrefix(), c.prefix) << c.name;
    }
    EXPECT_EQ(locales.GetLocales().size(), 9u);
}

TEST(LocaleMan, OnlyNonBasePrefixesCount)
{
    CLocaleMan locales;
    // A prefix is a locale name plus an underscore at the very start of the text. "de_" alone is
    // enough, "ru" lacks the underscore, and "xru_" has it too late. "en_x" does not count because
    // the base locale has an empty prefix.
    const struct
    {
        const char* text;
        bool prefixed;
    } cases[] = {
        {"ru_x", true},  {"en_x", false}, {"de_", true},   {"pt_menu_bg", true}, {"ru", false},
        {"RU_x", false}, {"", false},     {"xru_", false}, {"_ru_", false},      {"it-x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(locales.IsLocalePrefix(c.text), c.prefixed) << c.text;
}

TEST(LocaleMan, ListenersAreToldOfRealChangesInOrder)
{
    CLocaleMan locales;
    std::vector<std::string> calls;
    // The first listener's function needs the address of a listener built after it, so it captures
    // this pointer by reference. It is set before the first notification.
    CRecordingListener* second = nullptr;
    CRecordingListener first(
        [&]
        {
            calls.push_back("first:" + locales.GetLocaleName());
            // A listener that takes another one out while being told.
            if (locales.GetLocaleName() == "fr")
                locales.RemoveListener(second);
        });
    CRecordingListener secondListener([&] { calls.push_back("second:" + locales.GetLocaleName()); });
    second = &secondListener;
    locales.AddListener(&first);
    locales.AddListener(&secondListener);
    // Adding the same listener twice must not get it told twice: the expected calls hold a single
    // "first:" entry for each change.
    locales.AddListener(&first);

    // Traced: "de" tells both, and the repeated "de" tells nobody. "xx" resolves to "en", a real
    // change, so the "en" after it is silent. On "fr" the first listener removes the second before
    // its turn, so the second hears neither "fr" nor "es".
    locales.SetLocale("de");
    locales.SetLocale("de");
    locales.SetLocale("xx");
    locales.SetLocale("en");
    locales.SetLocale("fr");
    locales.SetLocale("es");
    EXPECT_EQ(calls, (std::vector<std::string>{"first:de", "second:de", "first:en", "second:en", "first:fr",
                                               "first:es"}));
}

namespace
{

// Managers wired by hand: configuration, locales and a store over a temporary game folder.
class TextManTest : public ::testing::Test
{
protected:
    // Each manager is published as the global instance before the next one is made. The text
    // manager comes last and is handed nothing, as its configuration, locales and files come from
    // the managers before it.
    void Start()
    {
        std::filesystem::create_directories(mDir / "documents");
        mDir.Write("game/Assets/.keep", "");
        mDocuments = std::make_unique<CFileSystemSource>(ToWide(mDir / "documents"));
        mConfig = std::make_unique<CConfigMan>(nullptr);
        CConfigMan::SetInstance(mConfig.get());
        mLocales = std::make_unique<CLocaleMan>();
        CLocaleMan::SetInstance(mLocales.get());
        mStore = std::make_unique<CStore>(ToWide(mDir / "game"), u"Personal", mDocuments.get());
        CStore::SetInstance(mStore.get());
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(mStore->Init());
        ::testing::internal::GetCapturedStdout();
        mText = std::make_unique<CTextMan>();
        CTextMan::SetInstance(mText.get());
    }

    // The instances are cleared in reverse order while the managers still exist, so no global
    // pointer is left to an object that dies with the fixture.
    void TearDown() override
    {
        CTextMan::SetInstance(nullptr);
        CStore::SetInstance(nullptr);
        CLocaleMan::SetInstance(nullptr);
        CConfigMan::SetInstance(nullptr);
    }

    void WriteTable(const std::string& iName, const std::vector<CSheetRow>& iRows)
    {
        mDir.Write("game/Assets/Locale/" + iName, MakeSpreadsheet(iRows));
    }

    // Members are destroyed in reverse order of declaration: the store goes before the document
    // source whose raw pointer it was given, and the temporary folder outlasts all the managers.
    CTempDir mDir;
    CPanicCapture mPanics;
    std::unique_ptr<CFileSystemSource> mDocuments;
    std::unique_ptr<CConfigMan> mConfig;
    std::unique_ptr<CLocaleMan> mLocales;
    std::unique_ptr<CStore> mStore;
    std::unique_ptr<CTextMan> mText;
};

} // namespace

TEST_F(TextManTest, LocalizedTablesFallBackToTheBaseTables)
{
    WriteTable("localeTable.xml", {{"TITLE", "Quill"}, {"PLAY", "Play"}});
    // These bytes are the UTF-8 form of the four Cyrillic letters expected below as UTF-16.
    WriteTable("ru_localeTable.xml", {{"TITLE", "\xd0\x9f\xd0\xb5\xd1\x80\xd0\xbe"}});
    WriteTable("credits.xml", {{"title", "Made by us"}});
    WriteTable("de_credits.xml", {{"title", "Von uns"}});
    Start();
    mConfig->titleId.StoreValue("TITLE");
    mText->LoadTables();
    EXPECT_EQ(mText->GetText("TITLE"), u"Quill");
    EXPECT_EQ(mText->GetWindowTitle(), u"Quill");

    // A locale change reloads before the listeners hear of it.
    std::u16string seen;
    // Reads the text from inside the notification: it would still see "Quill" if the tables were
    // reloaded after this listener was told.
    CRecordingListener listener([&] { seen = mText->GetText("TITLE"); });
    mLocales->AddListener(&listener);
    mLocales->SetLocale("ru");
    EXPECT_EQ(seen, u"\u041f\u0435\u0440\u043e");
    EXPECT_EQ(mText->GetWindowTitle(), u"\u041f\u0435\u0440\u043e");
    // The localized table replaces the base one entirely.
    EXPECT_EQ(mText->GetText("PLAY"), u"");
    // The fallback is decided for each file by itself. There is no ru_credits.xml, so the base
    // credits stay although the texts are now Russian.
    ASSERT_EQ(mText->GetCredits().size(), 1u);
    EXPECT_EQ(mText->GetCredits()[0].text, u"Made by us");

    // No "de_" table: the base table; but "de_" credits.
    mLocales->SetLocale("de");
    EXPECT_EQ(mText->GetText("TITLE"), u"Quill");
    EXPECT_EQ(mText->GetText("PLAY"), u"Play");
    ASSERT_EQ(mText->GetCredits().size(), 1u);
    EXPECT_EQ(mText->GetCredits()[0].text, u"Von uns");
    // The listener is a local and dies before the locale manager, so it has to be taken out first.
    mLocales->RemoveListener(&listener);
    EXPECT_TRUE(mPanics.Messages().empty());
}

TEST_F(TextManTest, WindowTitleComesFromTheTitleIdOrTheTitle)
{
    WriteTable("localeTable.xml", {{"TITLE", "From table"}});
    Start();
    // A title id that is not empty wins even when the table lacks it: "UNKNOWN" gives an empty
    // title, not "Plain". The plain title counts when the id is empty.
    const struct
    {
        const char* titleId;
        const char16_t* title;
        const char16_t* shown;
    } cases[] = {
        {"TITLE", u"Plain", u"From table"},
        {"UNKNOWN", u"Plain", u""},
        {"", u"Plain", u"Plain"},
        {"", u"", u""},
    };
    for (const auto& c : cases)
    {
        mConfig->titleId.StoreValue(c.titleId);
        mConfig->title.StoreValue(c.title);
        mText->LoadTables();
        EXPECT_EQ(mText->GetWindowTitle(), c.shown) << c.titleId;
    }
}

TEST_F(TextManTest, MissingFilesLeaveEmptyTablesSilently)
{
    Start();
    EXPECT_EQ(mText->GetText("TITLE"), u"");
    EXPECT_TRUE(mText->GetCredits().empty());
    // A table that vanishes on a locale change does not linger.
    WriteTable("localeTable.xml", {{"TITLE", "Quill"}});
    mLocales->SetLocale("fr");
    EXPECT_EQ(mText->GetText("TITLE"), u"Quill");
    std::filesystem::remove(mDir / "game/Assets/Locale/localeTable.xml");
    // This has to be a real change, from "fr" to "en": setting "fr" again would notify nobody and
    // so reload nothing.
    mLocales->SetLocale("en");
    EXPECT_EQ(mText->GetText("TITLE"), u"");
    EXPECT_TRUE(mPanics.Messages().empty());
}
