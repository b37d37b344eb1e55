// The level's effects in whole saved states: a fade, a cross-fade between two objects and the light
// mask's colour animation saved in the middle of their runs come back where they stood and run on, in
// an application whose frames each last a tenth of a second.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "app/AppFixture.h"
#include "game/GameMan.h"
#include "game/LevelMan.h"
#include "game/LightMask.h"
#include "game/ObjectTransitionAlpha.h"
#include "render/FadePostEffect.h"
#include "scene/GameObject.h"
#include "script/LuaMan.h"

namespace Engine::Test
{
namespace
{

class EffectSaves : public ::testing::Test
{
protected:
    EffectSaves() : mApp("<ROOT><CONFIG start_level='town'/></ROOT>") { mApp.application->SetFrameTime(100); }

    void SetUp() override
    {
        mApp.dir.Write("app/Assets/Application/Application.xml",
                       "<APPLICATION on_load=\"if not profile.exists('p') then profile.create('p') end"
                       " profile.setCurrent('p')\"/>");
        mApp.dir.Write("app/Assets/Levels/town/level.xml",
                       "<LEVEL name='town' start_location='square'>"
                       "<LOCATIONS><LOCATION name='square'/></LOCATIONS></LEVEL>");
        mApp.dir.Write(
            "app/Assets/Locations/square/location.xml",
            "<PACK><LOCATION name='square' size='1024;768' pivot='-512;-384'><LAYER name='ground'>"
            "<SPRITE name='day' size='1024;768'/><SPRITE name='night' size='1024;768' visible='0'/>"
            "</LAYER></LOCATION></PACK>");
        ASSERT_TRUE(mApp.application->Init());
        for (int frame = 0; frame < 10 && !(CLevelMan::Instance() && CLevelMan::Instance()->GetCurrentPack());
             ++frame)
            mApp.application->Frame();
        ASSERT_TRUE(CLevelMan::Instance()->GetCurrentPack());
    }

    void Run(const std::string& iCode) { ASSERT_TRUE(CLuaMan::Instance()->Execute(iCode)) << iCode; }
    void Frames(int iCount)
    {
        for (int i = 0; i < iCount; ++i)
            mApp.application->Frame();
    }
    // Where each effect stands: the fade's alpha, the cross-fade's share, the darkness's alpha.
    std::string Effects()
    {
        CLevelMan& level = *CLevelMan::Instance();
        auto* fade = dynamic_cast<CFadePostEffect*>(level.GetPostEffect());
        // A cross-fade's share, or a slide's place of the object it leaves.
        std::string transition = "none";
        if (auto* alpha = dynamic_cast<CObjectTransitionAlpha*>(level.GetTransition()))
            transition = std::to_string(alpha->GetAlpha());
        else if (level.GetTransition())
            transition = std::to_string(level.GetTransition()->GetFrom()->GetPosition().x);
        return (fade ? std::to_string(fade->GetColor().a) : "none") + " " + transition + " " +
               std::to_string(CGameMan::Instance()->GetLightMask().GetClearColor().a);
    }

    CAppFixture mApp;
};

TEST_F(EffectSaves, EffectsResumeWhereTheyWereSaved)
{
    // With a cross-fade, then with a slide, beside the fade and the darkness's colour animation.
    for (const char* transition : {"level.alphaObjectTransition(day, night, 4)",
                                   "level.moveObjectTransition(day, night, 4, 0, 0, 400, 0, -400, 0, 0, 0)"})
    {
        SCOPED_TRACE(transition);
        Run("local day, night = object.getIDByPath('square/ground/day'), "
            "object.getIDByPath('square/ground/night')"
            " level.fadeOut(4) " +
            std::string(transition) +
            " lightMask.setEnabled(true)"
            " lightMask.setClearColor(0, 0, 0, 255) lightMask.animateClearColor(0, 0, 0, 55, 4)");
        Frames(10);
        Run("game.saveState('dusk')");
        Frames(1);
        const std::string saved = Effects();
        Frames(1);
        const std::string afterSaved = Effects();
        EXPECT_NE(saved, afterSaved) << "every effect is still running";
        Frames(10);
        EXPECT_NE(Effects(), afterSaved);

        Run("game.loadState('dusk')");
        Frames(1);
        EXPECT_EQ(Effects(), saved);
        // The first frame of a loaded game adds no time; from then on the runs go on as after the save.
        Frames(1);
        EXPECT_EQ(Effects(), saved);
        Frames(1);
        EXPECT_EQ(Effects(), afterSaved);
        // The runs go on to their ends from there: the fade goes, the transition ends on the night.
        Frames(30);
        EXPECT_EQ(Effects(), "none none 55");
        Run("assert(not object.getVisible(object.getIDByPath('square/ground/day')))"
            " assert(object.getVisible(object.getIDByPath('square/ground/night')))"
            " object.setVisible(object.getIDByPath('square/ground/day'), true)"
            " object.setVisible(object.getIDByPath('square/ground/night'), false)");
    }
}

} // namespace
} // namespace Engine::Test
