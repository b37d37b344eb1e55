#pragma once
// Scripts run against a small game: the level kit's managers over an assets folder with a resource
// manager (textures and fonts known by ID, their files absent so nothing is decoded), a text manager
// with text styles and a locale table, a location "hall" and a GUI pack "menu" loaded from their
// descriptions.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/LevelTestKit.h"
#include "resources/ResourceMan.h"
#include "scene/GameObject.h"
#include "script/LuaManFixture.h"
#include "text/Spreadsheet.h"
#include "text/TextMan.h"

namespace Engine::Test
{

class CSceneScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mKit.Put("textures.xml", "<TEXTURES><TEXTURE ID='stone' path='Pictures/stone.png'/>"
                                 "<TEXTURE ID='moss' path='Pictures/moss.png'/>"
                                 "<TEXTURE ID='sky' path='Pictures/sky.png'/>"
                                 "<TEXTURE ID='sun' path='Pictures/sun.png'/></TEXTURES>");
        mKit.Put("fonts.xml", "<FONTS><FONT ID='serif' path='Fonts/serif.font'/>"
                              "<FONT ID='sans' path='Fonts/sans.font'/></FONTS>");
        mKit.Put("Text/TextStyles.xml", "<STYLES><STYLE name='title' font='serif' color='255;10;20;30'/>"
                                        "<STYLE name='ghost' font='nowhere' color='128;1;2;3'/></STYLES>");
        mKit.Put("Locale/localeTable.xml", MakeSpreadsheet({{"ID", "Text"}, {"greeting", "Hello \xd0\xb6"}}));
        mKit.Put("Locations/hall/location.xml",
                 LocationXml("hall", "",
                             "<SPRITE name='rock' size='10;10' default_texture='stone'/>"
                             "<LABEL name='sign' size='100;20'/>"
                             "<BUTTON name='door' size='10;10'/>"
                             "<CONTROL name='lever'/>"
                             "<OBJECT name='plain'/>"));
        // Two overlapping controls at the origin, where the mouse is without an input manager (the
        // front one is the later child); the others are out of the way.
        mKit.Put("GUI/menu/gui.xml",
                 "<PACK><GUI><DESKTOP name='menu' hint_back_color='0;9;9;9' load_resources='0'>"
                 "<IMAGE name='back' size='100;100' click_always='1' on_click=\"note('back')\"/>"
                 "<BUTTON name='ok' size='40;40'/>"
                 "<CHECKBOX name='tick' position='500;500'/>"
                 "<LABEL name='title' size='100;20' position='500;500'/>"
                 "<IMAGE name='pic' position='500;500'/>"
                 "<CONTROL name='panel' position='500;500'><BUTTON name='inner'/></CONTROL>"
                 "<INPUT name='entry' position='500;500'/>"
                 "</DESKTOP></GUI></PACK>");
        mKit.Put("GUI/hud/gui.xml", "<PACK><GUI><DESKTOP name='hud' mouse_transparent='1' "
                                    "deferred_resource_loading='1'><CONTROL name='gauge' size='10;10'/>"
                                    "<CONTROL name='panel'><BUTTON name='inner'/></CONTROL>"
                                    "</DESKTOP></GUI></PACK>");
        mKit.Start();
        ::testing::internal::CaptureStdout();
        mResources = std::make_unique<CResourceMan>();
        CResourceMan::SetInstance(mResources.get());
        ASSERT_TRUE(mResources->Init());
        ::testing::internal::GetCapturedStdout();
        mText = std::make_unique<CTextMan>();
        CTextMan::SetInstance(mText.get());
        ASSERT_TRUE(mKit.Level().LoadLocationPack("hall"));
        ASSERT_TRUE(mKit.GUI().LoadPack("menu"));
    }

    void TearDown() override
    {
        // Nothing else is expected to go wrong on the engine's side.
        for (const std::string& message : mKit.Panics().Messages())
            if (std::find(mExpectedPanics.begin(), mExpectedPanics.end(), message) == mExpectedPanics.end())
                ADD_FAILURE() << "panic: " << message;
        // The objects hold resources: they go first.
        mKit.Stop();
        CTextMan::SetInstance(nullptr);
        mText.reset();
        CResourceMan::SetInstance(nullptr);
        mResources.reset();
    }

    lua_State* State() { return mKit.Lua().GetState(); }

    // One more GUI pack, "bars" (a desktop of that name holding iDesktopObjects), and one more location,
    // "yard" (holding iYardObjects), loaded beside the others.
    void LoadBarPacks(const std::string& iDesktopObjects, const std::string& iYardObjects)
    {
        mKit.Put("GUI/bars/gui.xml",
                 "<PACK><GUI><DESKTOP name='bars'>" + iDesktopObjects + "</DESKTOP></GUI></PACK>");
        mKit.Put("Locations/yard/location.xml", LocationXml("yard", "", iYardObjects));
        ASSERT_TRUE(mKit.GUI().LoadPack("bars"));
        ASSERT_TRUE(mKit.Level().LoadLocationPack("yard"));
    }
    CGameObject* Yard(const std::string& iPath)
    {
        return mKit.Level().GetObjectRegistry().FindByName<CGameObject>("yard/layer/" + iPath);
    }

    std::string ErrorOf(const std::string& iCode) { return LuaErrorOf(State(), iCode); }

    // Runs a chunk that must succeed.
    void Run(const std::string& iCode) { EXPECT_EQ(ErrorOf(iCode), "") << iCode; }

    // The values an expression yields, as Lua prints them, joined by ",".
    std::string Values(const std::string& iExpression)
    {
        const std::string error =
            ErrorOf("local t = {" + iExpression + "} for i = 1, #t do t[i] = tostring(t[i]) end " +
                    "result_ = table.concat(t, ',')");
        if (!error.empty())
            return "error: " + error;
        lua_State* L = State();
        lua_getglobal(L, "result_");
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 1);
        return text;
    }

    CGameObject* Location(const std::string& iPath)
    {
        return mKit.Level().GetObjectRegistry().FindByName<CGameObject>("hall/layer/" + iPath);
    }
    CGameObject* GUI(const std::string& iPath)
    {
        return mKit.GUI().GetObjectRegistry().FindByName<CGameObject>(iPath);
    }
    static std::string Id(const CGameObject* iObject)
    {
        return iObject ? std::to_string(iObject->GetId()) : std::string("'missing object'");
    }

    CLevelKit mKit;
    // Panics a test provokes on purpose.
    std::vector<std::string> mExpectedPanics;
    std::unique_ptr<CResourceMan> mResources;
    std::unique_ptr<CTextMan> mText;
};

} // namespace Engine::Test
