// The asset checker on small games written into temporary folders: each kind of mistake a game maker can
// make is reported as exactly the expected "FILE:LINE: message" lines, a clean game gives nothing, and the
// demo game checks clean.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AssetChecker.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/ZipWriter.h"
#include "support/TempDir.h"

using namespace Engine;
using Engine::Test::CTempDir;

namespace
{

// Builds small games in temporary folders, runs the asset checker over them and compares the text
// of the reported problems, in order, with the lines expected. Most tests start from one clean
// game whose files refer to each other, then overwrite or add a few files, so whatever is reported
// comes from that change. The table-driven cases hold such changes as data, while tests that need
// binary files, an archive, an empty folder or the JSON form are written out separately. Expected
// line numbers are counted by hand in the XML and Lua text, so moving a line in a fixture moves
// the expected number too.
const char* const kLocaleTable = "<?xml version=\"1.0\"?>\n"
                                 "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                                 "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                                 " <Worksheet ss:Name=\"Texts\">\n"
                                 "  <Table>\n"
                                 "   <Row><Cell><Data ss:Type=\"String\">ID</Data></Cell><Cell><Data "
                                 "ss:Type=\"String\">Text</Data></Cell></Row>\n"
                                 "   <Row><Cell><Data ss:Type=\"String\">HELLO</Data></Cell><Cell><Data "
                                 "ss:Type=\"String\">Hello</Data></Cell></Row>\n"
                                 "  </Table>\n"
                                 " </Worksheet>\n"
                                 "</Workbook>\n";

// Every reference here is met by another file of the clean game: texture sky by textures.xml,
// HELLO by the locale table, cursor pointer by Cursors.xml, and meadow.lua by the Scripts folder
// beside this file. Renaming one of them needs the same change on the other side, or the clean
// game starts to report problems. The {0} in the handler also parses as plain Lua, as a table
// holding 0.
const char* const kLocation =
    "<LOCATION_PACK>\n"
    "  <LOCATION name=\"meadow\" size=\"1024;768\">\n"
    "    <LAYER name=\"back\">\n"
    "      <SPRITE name=\"sky\" size=\"64;64\" default_texture=\"sky\" hint_text_id=\"HELLO\"\n"
    "              cursor=\"pointer\" on_click=\"local id = {0}; print(id)\"/>\n"
    "    </LAYER>\n"
    "  </LOCATION>\n"
    "  <SCRIPTS>\n"
    "    <SCRIPT name=\"meadow.lua\"/>\n"
    "  </SCRIPTS>\n"
    "</LOCATION_PACK>\n";

// A location pack whose one layer holds iObjects, from line 4 on.
std::string LocationWith(const std::string& iObjects)
{
    // The three fixed lines before iObjects are what puts its first line at 4, so two one-line
    // objects are reported at 4 and 5. The caller ends each line with a newline itself; without
    // the last one, the closing LAYER tag would share the final object's line.
    return "<LOCATION_PACK>\n"
           "  <LOCATION name=\"meadow\">\n"
           "    <LAYER name=\"back\">\n" +
           iObjects +
           "    </LAYER>\n"
           "  </LOCATION>\n"
           "</LOCATION_PACK>\n";
}

// A game with a level, a location, a GUI pack, cursors, a locale table, one texture and scripts, in which
// nothing is wrong.
void WriteCleanGame(const CTempDir& iDir)
{
    // Files below this prefix are reported as "Assets/...", while config.xml lies one level up,
    // beside the folder, and is reported by its bare name.
    const std::string assets = "game/Assets/";
    iDir.Write("game/config.xml", "<QUILLMERE><CONFIG start_level=\"first\"/></QUILLMERE>");
    iDir.Write(assets + "textures.xml",
               "<TEXTURES>\n  <TEXTURE ID=\"sky\" path=\"Textures/sky.png\"/>\n</TEXTURES>\n");
    // A real picture is needed, because the contents of declared files are checked as well as
    // their presence: the sun.png case expects a damaged file to be reported.
    CBitmap picture(4, 4);
    // Puts the Textures folder in place first, since SavePng below is handed a bare path and is
    // not relied on to create folders.
    iDir.Write(assets + "Textures/.keep", "");
    // ASSERT_TRUE returns from the enclosing function on failure, which is why this helper returns
    // void. It leaves only the helper: the calling test is marked as failed but runs on with a
    // half-written game.
    ASSERT_TRUE(CPictureLoader().SavePng(picture, iDir / (assets + "Textures/sky.png")));
    iDir.Write(assets + "Locale/localeTable.xml", kLocaleTable);
    // The cursor's own sprite uses texture sky, so a case that replaces textures.xml has to keep
    // sky declared for this file as well as for the location.
    iDir.Write(assets + "Cursors/Cursors.xml",
               "<CURSORS default_cursor=\"pointer\">\n"
               "  <LAYER>\n"
               "    <SPRITE name=\"pointer\" size=\"32;32\" default_texture=\"sky\"/>\n"
               "  </LAYER>\n"
               "</CURSORS>\n");
    iDir.Write(assets + "Application/Application.xml", "<APPLICATION on_load=\"start()\">\n"
                                                       "  <SCRIPTS>\n"
                                                       "    <SCRIPT name=\"common.lua\"/>\n"
                                                       "  </SCRIPTS>\n"
                                                       "</APPLICATION>\n");
    iDir.Write(assets + "Application/Scripts/common.lua", "function start()\n  print('hello')\nend\n");
    // The level ties the game together: config.xml starts it by its folder name, first, and it
    // names the meadow location and the menu GUI written below.
    iDir.Write(assets + "Levels/first/level.xml", "<LEVEL name=\"first\" start_location=\"meadow\">\n"
                                                  "  <LOCATIONS>\n"
                                                  "    <LOCATION name=\"meadow\"/>\n"
                                                  "  </LOCATIONS>\n"
                                                  "  <GUIS>\n"
                                                  "    <GUI name=\"menu\"/>\n"
                                                  "  </GUIS>\n"
                                                  "</LEVEL>\n");
    iDir.Write(assets + "Locations/meadow/location.xml", kLocation);
    iDir.Write(assets + "Locations/meadow/Scripts/meadow.lua", "meadow = {}\n");
    iDir.Write(assets + "GUI/menu/gui.xml",
               "<GUI_PACK>\n"
               "  <GUI>\n"
               "    <DESKTOP name=\"menu\">\n"
               "      <LABEL name=\"title\" size=\"100;30\" text_id=\"HELLO\"/>\n"
               "    </DESKTOP>\n"
               "  </GUI>\n"
               "</GUI_PACK>\n");
}

// Turns the problems into text in the order the checker gives them, without sorting, so the
// comparisons in the tests also pin down that order. iRoot is the folder that holds config.xml and
// Assets or Assets.zip, not the assets folder itself.
std::vector<std::string> CheckLines(const std::string& iRoot)
{
    std::vector<std::string> lines;
    for (const CAssetProblem& problem : CAssetChecker(iRoot).Check())
        lines.push_back(problem.ToText());
    return lines;
}

// One row of the table: a mistake described as file replacements, plus the complete report it must
// cause.
struct CBrokenGame
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores only.
    const char* name;
    // Files replaced in the clean game (paths relative to its Assets folder).
    std::vector<std::pair<std::string, std::string>> files;
    // The whole report in order, not a selection: an extra problem fails the case just as a
    // missing one does. The rows with several problems list them by path and then by line, such as
    // sounds.xml before textures.xml.
    std::vector<std::string> expected;
};

// Starts at the game's root, as reported paths do, whereas the paths in CBrokenGame::files leave
// out "Assets/". It must stay defined above kBrokenGames, which builds its expected strings from
// it during static initialization.
const std::string kMeadow = "Assets/Locations/meadow/location.xml";

class AssetCheckerCase : public ::testing::TestWithParam<CBrokenGame>
{
};

TEST_P(AssetCheckerCase, ReportsExactlyTheMistake)
{
    CTempDir dir;
    WriteCleanGame(dir);
    // Runs after the clean game is written, so these contents win over the clean ones. A path that
    // the clean game lacks, such as sounds.xml, adds a file, and "../config.xml" climbs out of
    // Assets to reach the configuration.
    for (const auto& [path, content] : GetParam().files)
        dir.Write("game/Assets/" + path, content);
    EXPECT_EQ(CheckLines(dir / "game"), GetParam().expected);
}

const CBrokenGame kBrokenGames[] = {
    {"XmlThatDoesNotParse",
     {{"Locations/meadow/location.xml", "<LOCATION_PACK>\n  <LOCATION name=\"meadow\">\n</LOCATION_PACK>\n"}},
     {kMeadow + ":3: XML error: Start-end tags mismatch"}},
    {"ConfigurationNamesAMissingLevel",
     {{"../config.xml",
       "<QUILLMERE>\n  <CONFIG start_level=\"forest\" tittle=\"Quillmere\"/>\n</QUILLMERE>\n"}},
     {"config.xml:2: unknown attribute \"tittle\" on CONFIG (did you mean \"title\"?)",
      "config.xml:2: level \"forest\" not found (no Levels/forest/level.xml)"}},
    {"LocationWithAChildThatIsNoLayer",
     {{"Locations/meadow/location.xml", "<LOCATION_PACK>\n  <LOCATION name=\"meadow\">\n    <SPRITE "
                                        "name=\"a\"/>\n  </LOCATION>\n</LOCATION_PACK>\n"}},
     {kMeadow +
      ":3: element \"SPRITE\" in LOCATION: a location holds only LAYER elements, so it is not loaded"}},
    {"UnknownAttributeWithSuggestion",
     {{"Locations/meadow/location.xml",
       LocationWith("      <SPRITE name=\"a\" defualt_texture=\"sky\"/>\n")}},
     {kMeadow + ":4: unknown attribute \"defualt_texture\" on SPRITE (did you mean \"default_texture\"?)"}},
    {"UnknownAttributeFarFromAnyName",
     {{"Locations/meadow/location.xml", LocationWith("      <SPRITE name=\"a\" wobble=\"1\"/>\n")}},
     {kMeadow + ":4: unknown attribute \"wobble\" on SPRITE"}},
    {"UnknownElementWithSuggestion",
     {{"Locations/meadow/location.xml", LocationWith("      <SPRIT name=\"a\"/>\n")}},
     {kMeadow + ":4: unknown element \"SPRIT\" in LAYER (did you mean \"SPRITE\"?)"}},
    {"TextureNotDeclared",
     {{"Locations/meadow/location.xml",
       LocationWith("      <SPRITE name=\"a\" default_texture=\"moon\"/>\n")}},
     {kMeadow + ":4: texture \"moon\" is not declared in textures.xml"}},
    {"FontNotDeclared",
     {{"GUI/menu/gui.xml",
       "<GUI_PACK>\n  <GUI>\n    <DESKTOP name=\"menu\">\n      <LABEL name=\"t\" font=\"sans\"/>\n"
       "    </DESKTOP>\n  </GUI>\n</GUI_PACK>\n"}},
     {"Assets/GUI/menu/gui.xml:4: font \"sans\" is not declared in fonts.xml"}},
    {"EffectNotDeclared",
     {{"Locations/meadow/location.xml",
       LocationWith("      <PARTICLE_SYSTEM name=\"smoke\" particle_system=\"village\"/>\n")}},
     {kMeadow + ":4: effect \"village\" is not declared in particles.xml"}},
    {"SoundNotDeclared",
     {{"Locations/meadow/location.xml",
       LocationWith(
           "      <SOUNDOBJECT name=\"music\">\n        <SOUND data=\"theme\"/>\n      </SOUNDOBJECT>\n")}},
     {kMeadow + ":5: sound \"theme\" is not declared in sounds.xml"}},
    {"CursorNotDeclared",
     {{"Locations/meadow/location.xml", LocationWith("      <OBJECT name=\"door\" cursor=\"hand\"/>\n")}},
     {kMeadow + ":4: cursor \"hand\" is not declared in Cursors/Cursors.xml"}},
    {"AnimationNotDeclared",
     {{"Locations/meadow/location.xml",
       LocationWith("      <SPRITE name=\"key\">\n"
                    "        <ANIMATIONS>\n"
                    "          <COMPOSITE name=\"pickup\" duration=\"1\">\n"
                    "            <INTERNAL>\n"
                    "              <ANIMATIONS>\n"
                    "                <MOVE name=\"lift\" property=\"position\" duration=\"1\"/>\n"
                    "              </ANIMATIONS>\n"
                    "              <ANIM_OFFSETS>\n"
                    "                <OFFSET animation=\"lfit\" offset=\"0\"/>\n"
                    "              </ANIM_OFFSETS>\n"
                    "            </INTERNAL>\n"
                    "          </COMPOSITE>\n"
                    "        </ANIMATIONS>\n"
                    "      </SPRITE>\n")}},
     {kMeadow + ":12: animation \"lfit\" is not declared in this composite"}},
    {"LevelNamesMissingLocationAndLoaderScreen",
     {{"Levels/first/level.xml", "<LEVEL name=\"first\" start_location=\"hall\" loader_screen=\"loading\">\n"
                                 "  <LOCATIONS>\n"
                                 "    <LOCATION name=\"meadow\"/>\n"
                                 "    <LOCATION name=\"cellar\"/>\n"
                                 "  </LOCATIONS>\n"
                                 "</LEVEL>\n"}},
     {"Assets/Levels/first/level.xml:1: start location \"hall\" is not one of the level's locations",
      "Assets/Levels/first/level.xml:1: loader screen \"loading\" is not declared in "
      "Application/Application.xml",
      "Assets/Levels/first/level.xml:4: location \"cellar\" not found (no Locations/cellar/location.xml)"}},
    {"DeclaredResourceFilesMissingOrDamaged",
     {{"textures.xml", "<TEXTURES>\n"
                       "  <TEXTURE ID=\"sky\" path=\"Textures/sky.png\"/>\n"
                       "  <TEXTURE ID=\"moon\" path=\"Textures/moon.png\"/>\n"
                       "  <TEXTURE ID=\"sun\" path=\"Textures/sun.png\"/>\n"
                       "</TEXTURES>\n"},
      {"Textures/sun.png", "\x89PNG\r\n\x1a\nthis is not a picture"},
      {"sounds.xml", "<SOUNDS>\n  <SOUND ID=\"click\" path=\"Sounds/click.wav\"/>\n</SOUNDS>\n"},
      {"Sounds/click.wav", "RIFF....WAVEnot a sound"}},
     {"Assets/sounds.xml:2: file \"Sounds/click.wav\" of sound \"click\" is damaged or of a kind the engine "
      "does "
      "not read",
      "Assets/textures.xml:3: file \"Textures/moon.png\" of texture \"moon\" not found",
      "Assets/textures.xml:4: file \"Textures/sun.png\" of texture \"sun\" is damaged or of a kind the "
      "engine does "
      "not read"}},
    {"AtlasEntryOfAnUndeclaredAtlas",
     {{"textures.xml", "<TEXTURES>\n"
                       "  <TEXTURE ID=\"sky\" path=\"Textures/sky.png\"/>\n"
                       "  <ATLAS_TEXTURE ID=\"key\" atlas_id=\"items\" entry_index=\"0\"/>\n"
                       "</TEXTURES>\n"}},
     {"Assets/textures.xml:3: atlas \"items\" is not declared in atlases.xml"}},
    {"DuplicateNames",
     {{"textures.xml", "<TEXTURES>\n"
                       "  <TEXTURE ID=\"sky\" path=\"Textures/sky.png\"/>\n"
                       "  <TEXTURE ID=\"sky\" path=\"Textures/sky.png\"/>\n"
                       "</TEXTURES>\n"},
      {"Locations/meadow/location.xml",
       LocationWith("      <SPRITE name=\"tree\"/>\n      <OBJECT name=\"tree\"/>\n")}},
     {kMeadow + ":5: duplicate name \"tree\" among the children of meadow/back (first at line 4)",
      "Assets/textures.xml:3: duplicate texture ID \"sky\" (first at line 2)"}},
    {"DuplicateAnimationNames",
     {{"Locations/meadow/location.xml",
       LocationWith("      <SPRITE name=\"sun\">\n"
                    "        <ANIMATIONS>\n"
                    "          <MOVE name=\"rise\" property=\"position\" duration=\"1\"/>\n"
                    "          <MOVE name=\"rise\" property=\"position\" duration=\"2\"/>\n"
                    "        </ANIMATIONS>\n"
                    "      </SPRITE>\n")}},
     {kMeadow +
      ":7: duplicate animation name \"rise\" among the animations of meadow/back/sun (first at line 6)"}},
    {"LuaSyntaxErrorInScript",
     {{"Locations/meadow/Scripts/meadow.lua", "meadow = {}\nfunction meadow.walk(\n  x = 1\nend\n"}},
     {"Assets/Locations/meadow/Scripts/meadow.lua:3: Lua syntax error: ')' expected near '='"}},
    {"LuaSyntaxErrorInHandler",
     {{"Locations/meadow/location.xml",
       LocationWith("      <SPRITE name=\"sun\"\n              on_click=\"local sun = {0}\n"
                    "                        if sun then\"/>\n")}},
     {kMeadow +
      ":6: Lua syntax error in handler \"on_click\" of meadow/back/sun: 'end' expected near '<eof>'"}},
    {"ScriptNotFound",
     {{"Application/Application.xml",
       "<APPLICATION>\n  <SCRIPTS>\n    <SCRIPT name=\"common.lua\"/>\n    <SCRIPT name=\"extra.lua\"/>\n"
       "  </SCRIPTS>\n</APPLICATION>\n"}},
     {"Assets/Application/Application.xml:4: script \"extra.lua\" not found (no "
      "Application/Scripts/extra.lua)"}},
    {"LocaleIdMissing",
     {{"GUI/menu/gui.xml", "<GUI_PACK>\n  <GUI>\n    <DESKTOP name=\"menu\">\n"
                           "      <LABEL name=\"t\" text_id=\"GOODBYE\"/>\n"
                           "    </DESKTOP>\n  </GUI>\n</GUI_PACK>\n"}},
     {"Assets/GUI/menu/gui.xml:4: text ID \"GOODBYE\" is missing from the locale table"}},
};

// Names each run after its row instead of its index, so a failure reads as
// ReportsExactlyTheMistake/TextureNotDeclared and can be picked out with a filter.
INSTANTIATE_TEST_SUITE_P(BrokenGames, AssetCheckerCase, ::testing::ValuesIn(kBrokenGames),
                         [](const ::testing::TestParamInfo<CBrokenGame>& iInfo) { return iInfo.param.name; });

// The baseline for the other cases: if this fails, their reports carry extra lines too. It also
// shows that leaving out fonts.xml, sounds.xml, particles.xml and atlases.xml is no problem while
// nothing refers to them.
TEST(AssetChecker, CleanGameGivesNothing)
{
    CTempDir dir;
    WriteCleanGame(dir);
    EXPECT_EQ(CheckLines(dir / "game"), std::vector<std::string>());
}

TEST(AssetChecker, AtlasEntryBeyondTheAtlas)
{
    CTempDir dir;
    WriteCleanGame(dir);
    // The demo's atlas holds six pictures.
    std::ifstream atlas(std::string(QM_SOURCE_DIR) + "/games/quillmere/Assets/Atlases/items.atlas",
                        std::ios::binary);
    // The atlas is binary, so it is opened in binary mode and copied byte for byte through a
    // string that keeps its length, zero bytes included.
    dir.Write("game/Assets/Atlases/items.atlas",
              std::string(std::istreambuf_iterator<char>(atlas), std::istreambuf_iterator<char>()));
    dir.Write("game/Assets/atlases.xml",
              "<ATLASES>\n  <ATLAS ID=\"items\" path=\"Atlases/items.atlas\"/>\n</ATLASES>\n");
    dir.Write("game/Assets/textures.xml",
              "<TEXTURES>\n"
              "  <TEXTURE ID=\"sky\" path=\"Textures/sky.png\"/>\n"
              "  <ATLAS_TEXTURE ID=\"key\" atlas_id=\"items\" entry_index=\"5\"/>\n"
              "  <ATLAS_TEXTURE ID=\"lamp\" atlas_id=\"items\" entry_index=\"6\"/>\n"
              "</TEXTURES>\n");
    EXPECT_EQ(CheckLines(dir / "game"),
              std::vector<std::string>{"Assets/textures.xml:4: atlas \"items\" has no entry 6 (it has 6)"});
}

TEST(AssetChecker, EmitterTheEffectDoesNotHave)
{
    CTempDir dir;
    WriteCleanGame(dir);
    // The demo's effect has the emitters "smoke" and "sparkle".
    std::ifstream effect(std::string(QM_SOURCE_DIR) + "/games/quillmere/Assets/Effects/village.effect",
                         std::ios::binary);
    dir.Write("game/Assets/Effects/village.effect",
              std::string(std::istreambuf_iterator<char>(effect), std::istreambuf_iterator<char>()));
    dir.Write("game/Assets/particles.xml",
              "<PARTICLES>\n  <EFFECT ID=\"village\" path=\"Effects/village.effect\"/>\n</PARTICLES>\n");
    dir.Write(
        "game/Assets/Locations/meadow/location.xml",
        LocationWith("      <PARTICLE_SYSTEM name=\"a\" particle_system=\"village\" emitter=\"smoke\"/>\n"
                     "      <PARTICLE_SYSTEM name=\"b\" particle_system=\"village\" emitter=\"smok\"/>\n"));
    EXPECT_EQ(CheckLines(dir / "game"),
              std::vector<std::string>{kMeadow +
                                       ":5: effect \"village\" has no emitter \"smok\" (did you mean "
                                       "\"smoke\"?)"});
}

// Entry names in the archive start below Assets, and reports put "Assets.zip/" in front of them.
// The game has no config.xml, level or textures.xml, yet one problem is expected: the location is
// checked although no level names it, and the absent files are not reported themselves.
TEST(AssetChecker, ReadsAnArchiveAsTheEngineDoes)
{
    CTempDir dir;
    CZipWriter writer;
    const std::string location = LocationWith("      <SPRITE name=\"a\" default_texture=\"moon\"/>\n");
    ASSERT_TRUE(writer.AddFile("Locations/meadow/location.xml", location.data(), uint32_t(location.size())));
    std::unique_ptr<CMemoryStream> archive = writer.Finish();
    dir.Write("game/Assets.zip",
              std::string(reinterpret_cast<const char*>(archive->GetData()), archive->GetSize()));
    EXPECT_EQ(CheckLines(dir / "game"),
              std::vector<std::string>{"Assets.zip/Locations/meadow/location.xml:4: texture \"moon\" is not "
                                       "declared in textures.xml"});
}

TEST(AssetChecker, NoAssetsIsOneProblem)
{
    CTempDir dir;
    EXPECT_EQ(CheckLines(dir.Path()), std::vector<std::string>{"Assets:0: no Assets.zip or Assets/ folder"});
}

// The first message ends in a backslash after a quoted word, so both characters must come out
// escaped. The text is compared exactly, down to the line break and space between entries and the
// final newline, which an empty list has as well.
TEST(AssetChecker, JsonListsEveryProblem)
{
    std::vector<CAssetProblem> problems = {{"Assets/a.xml", 3, "say \"hi\"\\"}, {"Assets/b.xml", 0, "x"}};
    EXPECT_EQ(CAssetChecker::ToJson(problems),
              "[{\"file\": \"Assets/a.xml\", \"line\": 3, \"message\": \"say \\\"hi\\\"\\\\\"},\n"
              " {\"file\": \"Assets/b.xml\", \"line\": 0, \"message\": \"x\"}]\n");
    EXPECT_EQ(CAssetChecker::ToJson({}), "[]\n");
}

// Checks the demo in the source tree itself, not a copy, so an edit to its assets can fail this
// test without any change to the checker.
TEST(AssetChecker, DemoGameChecksClean)
{
    EXPECT_EQ(CheckLines(std::string(QM_SOURCE_DIR) + "/games/quillmere"), std::vector<std::string>());
}

} // namespace
