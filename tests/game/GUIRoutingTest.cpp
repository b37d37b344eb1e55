// The GUI manager's routing through the game manager's chain, as the main task sends events: the focus
// goes to a clicked input and keys reach it after the top desktop's Enter and Escape texts, a disabled
// control runs nothing, removals clear what the manager points at, an object and its pack dropped in one
// frame are freed once, and the state handlers run in pack and tree order.
#include <gtest/gtest.h>

#include "game/GUIPack.h"
#include "game/GameMan.h"
#include "game/LevelTestKit.h"
#include "game/PlayerKit.h"
#include "gui/GUIInput.h"
#include "gui/GUILabel.h"
#include "input/Input.h"
#include "scene/GameObject.h"
#include "text/LocaleMan.h"
#include "text/Spreadsheet.h"
#include "text/TextMan.h"

namespace Engine::Test
{
namespace
{

// A desktop with an input "name" around (100, 100), a button "ok" around (300, 100) and a disabled
// button "off" around (500, 100); no renderer, so window pixels are world points.
class GUIRouting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mKit.Put(
            "GUI/menu/gui.xml",
            "<PACK><GUI><DESKTOP name='menu' on_escape=\"note('escape')\" on_savestate=\"note('desk save')\">"
            "<INPUT name='name' position='100;100' size='100;40' text='abc'"
            " on_savestate=\"note('name save {0}')\" on_loadstate=\"note('name load')\"/>"
            "<BUTTON name='ok' position='300;100' size='100;40' on_click=\"note('ok click')\""
            " on_mouse_down=\"note('ok down')\" on_mouse_up=\"note('ok up')\""
            " on_savestate=\"note('ok save')\"/>"
            "<BUTTON name='off' position='500;100' size='100;40' enabled='0' on_click=\"note('off click')\""
            " on_mouse_down=\"note('off down')\" on_mouse_up=\"note('off up')\""
            " on_savestate=\"note('off save')\" lua_handlers_enabled='0'/>"
            "</DESKTOP></GUI></PACK>");
        mKit.Put("GUI/top/gui.xml", "<PACK><GUI><DESKTOP name='top' mouse_transparent='1'"
                                    " on_savestate=\"note('top save')\"/></GUI></PACK>");
        mKit.Start();
        ASSERT_TRUE(mKit.GUI().LoadPack("menu"));
        mPlayer.Start();
        mKit.Trace();
    }

    void TearDown() override
    {
        mPlayer.Stop();
        mKit.Stop();
    }

    CGameObject* Object(const std::string& iPath)
    {
        return mKit.GUI().GetObjectRegistry().FindByName<CGameObject>(iPath);
    }

    void Frame(int32_t iX, int32_t iY) { mPlayer.Frame(iX, iY); }
    void Click()
    {
        mPlayer.Press();
        mPlayer.Release();
    }

    CLevelKit mKit;
    CPlayerKit mPlayer{mKit};
};

TEST_F(GUIRouting, AClickedInputTakesTheFocusAndKeysReachItAfterTheDesktopTexts)
{
    auto* input = dynamic_cast<CGUIInput*>(Object("menu/name"));
    ASSERT_TRUE(input);
    // Without a focus keys go nowhere, but Escape runs the desktop's text.
    Frame(900, 700);
    EXPECT_FALSE(mPlayer.Game().OnKeyDown(CInput::KeyBackspace));
    EXPECT_TRUE(mPlayer.Game().OnKeyDown(CInput::KeyEscape));
    EXPECT_EQ(mKit.Trace(), "escape");

    Frame(100, 100);
    Click();
    EXPECT_EQ(mKit.GUI().GetFocus(), input);
    EXPECT_TRUE(input->IsFocused());
    EXPECT_TRUE(mPlayer.Game().OnKeyDown(CInput::KeyBackspace));
    EXPECT_EQ(input->GetCurrentText(), u"ab");
    // Escape has a text: the desktop takes it. Enter has none: it reaches the input, which takes every key.
    EXPECT_TRUE(mPlayer.Game().OnKeyDown(CInput::KeyEscape));
    EXPECT_TRUE(mPlayer.Game().OnKeyDown(CInput::KeyEnter));
    EXPECT_EQ(mKit.Trace(), "escape");
    EXPECT_EQ(input->GetCurrentText(), u"ab");
    // A replaced text passes the typing filter.
    EXPECT_TRUE(mKit.GUI().SetFocusedText(u"new name!"));
    EXPECT_EQ(input->GetCurrentText(), u"newname");

    // Clicking a button keeps the focus; only inputs take it.
    Frame(300, 100);
    Click();
    EXPECT_EQ(mKit.Trace(), "ok down ok click ok up");
    EXPECT_EQ(mKit.GUI().GetFocus(), input);
    EXPECT_FALSE(mKit.GUI().SetFocus(Object("menu/ok")));
    EXPECT_EQ(mKit.GUI().GetFocus(), input);
    mKit.GUI().ResetFocus();
    EXPECT_FALSE(input->IsFocused());
    EXPECT_FALSE(mPlayer.Game().OnKeyDown(CInput::KeyDelete));
    EXPECT_FALSE(mKit.GUI().SetFocusedText(u"x"));
}

TEST_F(GUIRouting, ADisabledControlRunsNothing)
{
    Frame(500, 100);
    ASSERT_EQ(mKit.GUI().GetHovered(), Object("menu/off"));
    // The GUI still shields the location below.
    EXPECT_TRUE(mPlayer.Game().OnMouseDown(2));
    EXPECT_TRUE(mPlayer.Game().OnClick(2));
    EXPECT_TRUE(mPlayer.Game().OnMouseUp(2));
    EXPECT_EQ(mKit.Trace(), "");
}

TEST_F(GUIRouting, RemovingAPackClearsItsHoveredCapturedAndFocusedObjects)
{
    Frame(100, 100);
    Click();
    Frame(300, 100);
    Object("menu/ok")->mMouseCapture.SetValue(true);
    mPlayer.Game().OnMouseDown(2);
    ASSERT_EQ(mKit.GUI().GetCaptured(), Object("menu/ok"));
    auto* input = dynamic_cast<CGUIInput*>(mKit.GUI().GetFocus());
    ASSERT_TRUE(input);
    ASSERT_TRUE(mKit.GUI().RemovePack(mKit.GUI().FindPackByName("menu")));
    EXPECT_EQ(mKit.GUI().GetHovered(), nullptr);
    EXPECT_EQ(mKit.GUI().GetCaptured(), nullptr);
    EXPECT_EQ(mKit.GUI().GetFocus(), nullptr);
    EXPECT_FALSE(input->IsFocused());
    // The release that follows reaches nothing that went.
    EXPECT_FALSE(mPlayer.Game().OnMouseUp(2));
    EXPECT_EQ(mKit.Trace(), "ok down");
    mKit.EndFrame();
}

TEST_F(GUIRouting, AnObjectAndItsPackDroppedInOneFrameAreFreedOnce)
{
    Frame(100, 100);
    Click();
    CGameObject* input = Object("menu/name");
    mKit.GUI().DeleteObject(input);
    EXPECT_EQ(mKit.GUI().GetFocus(), nullptr);
    EXPECT_EQ(Object("menu/name"), nullptr);
    ASSERT_TRUE(mKit.GUI().RemovePack(mKit.GUI().FindPackByName("menu")));
    // The object left its tree when it was dropped: the pack frees the rest, the queue the object.
    EXPECT_TRUE(mKit.Queue().Contains(input));
    mKit.EndFrame();
    EXPECT_EQ(mKit.Queue().GetCount(), 0u);
    EXPECT_EQ(mKit.GUI().GetPendingCount(), 0u);
}

TEST_F(GUIRouting, StateHandlersRunInPackAndTreeOrderWithTheirIds)
{
    ASSERT_TRUE(mKit.GUI().LoadPack("top"));
    mKit.Trace();
    const int32_t id = Object("menu/name")->GetId();
    mKit.GUI().RunSaveStateHandlers();
    // "off" has its handlers off; the desktops come before their children, the lower pack first.
    EXPECT_EQ(mKit.Trace(), "desk save name save " + std::to_string(id) + " ok save top save");
    mKit.GUI().RunLoadStateHandlers();
    EXPECT_EQ(mKit.Trace(), "name load");
}

TEST_F(GUIRouting, CreditsReplaceAControlsChildrenWithStyledLabels)
{
    mKit.Put("Locale/credits.xml",
             MakeSpreadsheet(
                 {{"title", "Quillmere"}, {"", "skipped"}, {"body", "Made here"}, {"unknown", "Plain"}}));
    mKit.Put("Text/TextStyles.xml", "<STYLES><STYLE name='title' color='255;200;100;50'/></STYLES>");
    mKit.Put("GUI/roll/gui.xml", "<PACK><GUI><DESKTOP name='roll'><CONTROL name='list' position='400;300'"
                                 " size='200;10'><IMAGE name='old'/></CONTROL></DESKTOP></GUI></PACK>");
    CTextMan texts;
    CTextMan::SetInstance(&texts);
    ASSERT_TRUE(mKit.GUI().LoadPack("roll"));
    CGameObject* list = Object("roll/list");
    EXPECT_FALSE(mKit.GUI().FillWithCredits(nullptr));
    ASSERT_TRUE(mKit.GUI().FillWithCredits(list));
    EXPECT_EQ(Object("roll/list/old"), nullptr);
    // Three rows: 25 high each, 10 between.
    EXPECT_FLOAT_EQ(list->GetSize().y, 95.0f);
    const std::u16string expected[] = {u"Quillmere", u"Made here", u"Plain"};
    for (int i = 0; i < 3; ++i)
    {
        auto* label = dynamic_cast<CGUILabel*>(Object("roll/list/label_" + std::to_string(i)));
        ASSERT_TRUE(label) << i;
        EXPECT_EQ(label->GetCurrentText(), expected[i]);
        EXPECT_FLOAT_EQ(label->GetSize().x, 200.0f);
        EXPECT_FLOAT_EQ(label->GetSize().y, 25.0f);
        EXPECT_EQ(label->mAlignment.GetValue(), 32);
        // The first fills the top of the control, each next one 35 lower.
        EXPECT_FLOAT_EQ(label->GetWorldPosition().y, 300.0f + 47.5f - 12.5f - 35.0f * float(i));
        EXPECT_FLOAT_EQ(label->GetWorldPosition().x, 400.0f);
        EXPECT_EQ(label->mTextColor.GetValue(), i == 0 ? CRGBA(200, 100, 50, 255) : CRGBA(0, 0, 0, 255));
    }
    EXPECT_EQ(Object("roll/list/label_3"), nullptr);
    mKit.EndFrame();
    CTextMan::SetInstance(nullptr);
}

} // namespace
} // namespace Engine::Test

namespace Engine::Test
{
namespace
{

TEST(GUILocale, ChangingTheLocaleShowsTheNewTextsInEveryPack)
{
    CLocaleMan locale;
    CLocaleMan::SetInstance(&locale);
    {
        CLevelKit kit;
        kit.Put("Locale/localeTable.xml", MakeSpreadsheet({{"PLAY", "Play"}}));
        kit.Put("Locale/de_localeTable.xml", MakeSpreadsheet({{"PLAY", "Spielen"}}));
        kit.Put("GUI/menu/gui.xml", "<PACK><GUI><DESKTOP name='menu'><LABEL name='play' text_id='PLAY'/>"
                                    "<IMAGE name='sign' hint_text_id='PLAY'/></DESKTOP></GUI></PACK>");
        kit.Start();
        CTextMan texts;
        CTextMan::SetInstance(&texts);
        ASSERT_TRUE(kit.GUI().LoadPack("menu"));
        auto* label = kit.GUI().GetObjectRegistry().FindByName<CGUILabel>("menu/play");
        auto* sign = kit.GUI().GetObjectRegistry().FindByName<CGameObject>("menu/sign");
        ASSERT_TRUE(label && sign);
        EXPECT_EQ(label->GetCurrentText(), u"Play");
        locale.SetLocale("de");
        EXPECT_EQ(label->GetCurrentText(), u"Spielen");
        EXPECT_EQ(sign->GetHintText(), u"Spielen");
        CTextMan::SetInstance(nullptr);
    }
    // The GUI manager is gone: telling the listeners must not reach it.
    locale.SetLocale("fr");
    CLocaleMan::SetInstance(nullptr);
}

} // namespace
} // namespace Engine::Test
