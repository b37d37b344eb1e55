// The `lightMask` library through a real Lua state, on the game manager's light mask: its settings as
// scripts read them back, the light's shape and the carried copy taken from location and GUI objects,
// the darkness colour's animation on the test's clock, and the errors it raises.
#include <gtest/gtest.h>

#include <string>

#include "game/GameMan.h"
#include "game/LightMask.h"
#include "scene/Sprite.h"
#include "script/FlowScriptKit.h"

namespace Engine::Test
{
namespace
{

// Puts a game manager behind the Lua state for the length of each test, because the library works
// on the light mask that manager owns. Tests change the mask from Lua and read it back both
// through the library and through Mask(). Position belongs to the mask itself, while size, texture
// and the carried object come from a source object. Colour animation needs two steps before a
// read: Advance moves the clock and UpdateLightMask brings the colour up to it.
class LightMaskLibTest : public CFlowScriptTest
{
protected:
    void SetUp() override
    {
        CFlowScriptTest::SetUp();
        // A fatal assertion in the base setup only returns from that function, so this one has to
        // check for it and stop by itself.
        if (HasFatalFailure())
            return;
        mGame = std::make_unique<CGameMan>(std::vector<IInputHandler*>{});
        // The instance is a plain pointer; the fixture keeps the ownership in mGame.
        CGameMan::SetInstance(mGame.get());
    }
    void TearDown() override
    {
        // The pointer is withdrawn before the manager is destroyed, so that it never points to a
        // dead object. The order is the reverse of the setup. This also runs after a failed setup,
        // where mGame is still empty and the reset does nothing.
        CGameMan::SetInstance(nullptr);
        mGame.reset();
        CFlowScriptTest::TearDown();
    }
    CLightMask& Mask() { return mGame->GetLightMask(); }

    std::unique_ptr<CGameMan> mGame;
};

TEST_F(LightMaskLibTest, SettingsComeBackAsTheyWereSet)
{
    // A new mask is off and its clear colour is opaque black, with alpha as the last of the four
    // numbers.
    EXPECT_EQ(Values("lightMask.isEnabled(), lightMask.getClearColor()"), "false,0,0,0,255");
    EXPECT_EQ(Values("lightMask.getMaskPosition()"), "0,0");
    EXPECT_EQ(Values("lightMask.getMaskTexture()"), "");
    // setEnabled(1) reads back false, although Lua itself counts 1 as true. Colours are cut to
    // whole numbers, so 7.9 gives 7, but positions keep fractions and negative values, as 12.5 and
    // -3 show. An unknown texture reads back as empty text.
    const struct
    {
        const char* code;
        const char* read;
        const char* expected;
    } cases[] = {
        {"lightMask.setEnabled(true)", "lightMask.isEnabled()", "true"},
        {"lightMask.setEnabled(false)", "lightMask.isEnabled()", "false"},
        {"lightMask.setEnabled(1)", "lightMask.isEnabled()", "false"},
        // Stored in argument order, each clamped to 0..255; a word is 0.
        {"lightMask.setClearColor(10, 20, 30, 40)", "lightMask.getClearColor()", "10,20,30,40"},
        {"lightMask.setClearColor(-5, 300, 7.9, 'x')", "lightMask.getClearColor()", "0,255,7,0"},
        {"lightMask.setMaskPosition(12.5, -3)", "lightMask.getMaskPosition()", "12.5,-3"},
        {"lightMask.setMaskPosition('a', 4)", "lightMask.getMaskPosition()", "0,4"},
        {"lightMask.setMaskTexture('no such texture')", "lightMask.getMaskTexture()", ""},
    };
    for (const auto& c : cases)
    {
        Run(c.code);
        EXPECT_EQ(Values(c.read), c.expected) << c.code;
    }
    // The last colour and position rows are still in force and are checked on the mask itself.
    EXPECT_EQ(Mask().GetClearColor(), CRGBA(0, 255, 7, 0));
    EXPECT_EQ(Mask().GetMaskPosition(), CVector2(0, 4));
}

TEST_F(LightMaskLibTest, TheLightAndItsCopyComeFromLocationAndGUIObjects)
{
    // The position is set first to show that taking the shape of an object leaves it alone: the
    // size becomes the rock's 10 by 10, and the place stays 30, 40.
    Run("lightMask.setMaskPosition(30, 40)");
    Run(With("lightMask.setMaskPropertiesLocation(%hall/layer/rock)"));
    auto* rock = dynamic_cast<CSprite*>(Object("hall/layer/rock"));
    ASSERT_TRUE(rock);
    EXPECT_EQ(Mask().GetMaskSprite().GetSize(), CVector2(10, 10));
    EXPECT_EQ(Mask().GetMaskSprite().GetPosition(), CVector2(30, 40));
    CTexture* texture = rock->GetMaterial(0)->GetTexture();
    // The rock may have no texture, and the library is then expected to give empty text.
    EXPECT_EQ(Values("lightMask.getMaskTexture()"), texture ? texture->GetId() : std::string());

    CGameObject* ok = GUI("menu/ok");
    ASSERT_TRUE(ok);
    Run(With("lightMask.setMaskPropertiesGUI(@menu/ok)"));
    EXPECT_EQ(Mask().GetMaskSprite().GetSize(), CVector2(40, 40));

    Run(With("lightMask.setObjectLocation(%hall/layer/rock)"));
    ASSERT_TRUE(Mask().GetCarriedObject());
    EXPECT_EQ(Mask().GetCarriedObject()->GetKind(), rock->GetKind());
    // The carried object stands at the mask's position, not at that of its source.
    EXPECT_EQ(Mask().GetCarriedObject()->GetPosition(), CVector2(30, 40));
    Run(With("lightMask.setObjectGUI(@menu/ok)"));
    ASSERT_TRUE(Mask().GetCarriedObject());
    EXPECT_EQ(Mask().GetCarriedObject()->GetKind(), ok->GetKind());
    Run("lightMask.resetObject()");
    EXPECT_FALSE(Mask().GetCarriedObject());
}

TEST_F(LightMaskLibTest, MissingObjectsRaiseTheirReason)
{
    // Unknown IDs, text, nil and an object of the wrong kind share one reason, so a script cannot
    // tell them apart by the message.
    const struct
    {
        std::string code;
        std::string error;
    } cases[] = {
        {"lightMask.setMaskPropertiesLocation(999)",
         "lightMask.CLightMaskLib::setMaskPropertiesLocation failed: Object not found"},
        // An object that is no sprite has no light shape.
        {"lightMask.setMaskPropertiesLocation(%hall/layer/plain)",
         "lightMask.CLightMaskLib::setMaskPropertiesLocation failed: Object not found"},
        {"lightMask.setMaskPropertiesGUI(999)",
         "lightMask.CLightMaskLib::setMaskPropertiesGUI failed: Object not found"},
        {"lightMask.setObjectLocation('rock')",
         "lightMask.CLightMaskLib::setObjectLocation failed: Object not found"},
        {"lightMask.setObjectGUI(nil)", "lightMask.CLightMaskLib::setObjectGUI failed: Object not found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(With(c.code)), "test:1: " + c.error) << c.code;
    // None of the refused calls left a carried object behind.
    EXPECT_FALSE(Mask().GetCarriedObject());
}

TEST_F(LightMaskLibTest, TheClearColourAnimatesOnRealTime)
{
    Run("lightMask.setClearColor(0, 0, 0, 255) lightMask.animateClearColor(200, 100, 0, 55, 2)");
    // One second is half of the two-second animation, so each channel is halfway: 200 gives 100,
    // 100 gives 50, and alpha goes from 255 towards 55 and reaches 155.
    Advance(1.0);
    mGame->UpdateLightMask();
    EXPECT_EQ(Values("lightMask.getClearColor()"), "100,50,0,155");
    Run("lightMask.stopAnimationClearColor()");
    // Five seconds would have carried the animation past its end. The unchanged colour shows that
    // stopping keeps the value reached and does not jump to the target.
    Advance(5.0);
    mGame->UpdateLightMask();
    EXPECT_EQ(Values("lightMask.getClearColor()"), "100,50,0,155");
    Run("lightMask.animateClearColor(1, 2, 3, 4, 0.5)");
    // One second is twice the duration of 0.5. The colour ends exactly on the target; going on at
    // the same rate would have taken red from 100 to -98.
    Advance(1.0);
    mGame->UpdateLightMask();
    EXPECT_EQ(Values("lightMask.getClearColor()"), "1,2,3,4");
}

TEST_F(LightMaskLibTest, ArgumentCountsAreChecked)
{
    const std::string cases[] = {
        "lightMask.isEnabled(1)",
        "lightMask.setEnabled()",
        "lightMask.getClearColor(1)",
        "lightMask.setClearColor(1, 2, 3)",
        "lightMask.getMaskPosition(1)",
        "lightMask.setMaskPosition(1)",
        "lightMask.getMaskTexture(1)",
        "lightMask.setMaskTexture()",
        "lightMask.setMaskPropertiesLocation()",
        "lightMask.setMaskPropertiesGUI(1, 2)",
        "lightMask.setObjectLocation()",
        "lightMask.setObjectGUI(1, 2)",
        "lightMask.resetObject(1)",
        "lightMask.animateClearColor(1, 2, 3, 4)",
        "lightMask.stopAnimationClearColor(1)",
    };
    for (const std::string& code : cases)
        EXPECT_EQ(ErrorOf(code), "test:1: Invalid number of arguments") << code;
    // The rows above name each of the 15 functions once, so a new function changes this number and
    // needs a row of its own.
    EXPECT_EQ(Values("(function() local n = 0 for _ in pairs(lightMask) do n = n + 1 end return n end)()"),
              "15");
}

} // namespace
} // namespace Engine::Test
