// The sprite and text control operations through the libraries that offer them: `sprite` and `gui` on
// sprites, `text` and `textControl` on text controls, with the state argument, colour clamping, text
// styles, and the errors for missing targets, targets of the wrong kind and wrong argument counts.
#include <gtest/gtest.h>

#include <string>

#include "gui/GUIButton.h"
#include "gui/GUITextControl.h"
#include "render/Material.h"
#include "scene/Sprite.h"
#include "script/SceneScriptKit.h"
#include "text/Font.h"

using namespace Engine;

namespace
{

// Lets one table of script code serve several targets: the code holds "@" for the target's ID, and
// tests put the library in the Lua global L.
class SpriteTextLibTest : public Engine::Test::CSceneScriptTest
{
protected:
    // Replaces every "@" in the text by the target's ID.
    static std::string With(std::string iCode, const std::string& iId)
    {
        // The search goes on after the inserted ID, so the replaced text is not scanned again and
        // the loop ends whatever the ID contains.
        for (size_t at = iCode.find('@'); at != std::string::npos; at = iCode.find('@', at + iId.size()))
            iCode.replace(at, 1, iId);
        return iCode;
    }
};

// One write and the read that should show its result. Both are script code with "L" for the
// library and "@" for the target.
struct CRoundTrip
{
    const char* set;
    const char* get;
    const char* expected;
};

TEST_F(SpriteTextLibTest, SpriteValuesComeBackAsTheyWereSet)
{
    // The cases run in order on the same object, so state carries over from one to the next.
    // Numbers are cut to whole ones and held to 0..255: 10.9 gives 10, 300 gives 255 and -5 gives
    // 0. The string '20' counts as a number, while 'x' and the not-a-number 0/0 give 0. The
    // material flag takes true alone as true, so 1 reads back as false.
    const CRoundTrip cases[] = {
        {"L.setTexture(@, 'moss')", "L.getTexture(@)", "moss"},
        // An ID the resource manager does not know leaves no texture.
        {"L.setTexture(@, 'nowhere')", "L.getTexture(@)", ""},
        {"L.setTextureRect(@, 0.25, 0.5, 0.25, 0.5)", "L.getTextureRect(@)", "0.25,0.5,0.25,0.5"},
        {"L.setColor(@, 300, -5, 128)", "L.getColor(@)", "255,0,128"},
        {"L.setColor(@, 10.9, '20', 'x')", "L.getColor(@)", "10,20,0"},
        {"L.setColor(@, 1e300, 0/0, -1e300)", "L.getColor(@)", "255,0,0"},
        {"L.setAlpha(@, 77)", "L.getAlpha(@)", "77"},
        {"L.setAlpha(@, 256)", "L.getAlpha(@)", "255"},
        // Colour and alpha are set apart: each keeps the other.
        {"L.setColor(@, 1, 2, 3) L.setAlpha(@, 4)", "L.getAlpha(@), L.getColor(@)", "4,1,2,3"},
        {"L.setAlpha(@, 9) L.setColor(@, 5, 6, 7)", "L.getAlpha(@), L.getColor(@)", "9,5,6,7"},
        {"L.setChangeMaterialWhenAnimation(@, false)", "L.getChangeMaterialWhenAnimation(@)", "false"},
        {"L.setChangeMaterialWhenAnimation(@, true)", "L.getChangeMaterialWhenAnimation(@)", "true"},
        {"L.setChangeMaterialWhenAnimation(@, 1)", "L.getChangeMaterialWhenAnimation(@)", "false"},
    };
    struct CTarget
    {
        const char* library;
        CGameObject* object;
    };
    // The same table runs on a sprite in a location and on one in a GUI pack, because the two
    // libraries have to behave alike.
    for (const CTarget& target : {CTarget{"sprite", Location("rock")}, CTarget{"gui", GUI("menu/pic")}})
    {
        // A missing object would make Id produce text that is no ID, so the test stops here.
        ASSERT_TRUE(target.object) << target.library;
        // Sets L as a global, which stays set for the separate chunks run below.
        Run(std::string("L = ") + target.library);
        for (const CRoundTrip& c : cases)
        {
            // Setting and reading are separate chunks, so the value has to be kept by the object
            // and not by the script.
            Run(With(c.set, Id(target.object)));
            EXPECT_EQ(Values(With(c.get, Id(target.object))), c.expected) << target.library << ": " << c.set;
        }
    }
    // The rectangle is kept by its corners, the colour as a whole.
    auto& rock = dynamic_cast<CSprite&>(*Location("rock"));
    Run(With("sprite.setTextureRect(@, 0.25, 0.5, 0.25, 0.5) sprite.setColor(@, 300, -5, 128)", Id(&rock)));
    EXPECT_EQ(rock.GetMaterial(0)->GetTexRect(), CRectF(0.25f, 0.5f, 0.5f, 1.0f));
    // Alpha 9 is left over from the table's last case that set it: setColor gives three channels
    // and must keep the fourth.
    EXPECT_EQ(rock.GetMaterial(0)->GetColor(), CRGBA(255, 0, 128, 9));
}

TEST_F(SpriteTextLibTest, TheStateArgumentChoosesAButtonsMaterial)
{
    auto& ok = dynamic_cast<CGUIButton&>(*GUI("menu/ok"));
    // The position in this list is the state, so state 2 gets the texture 'sky'.
    const std::string names[] = {"stone", "moss", "sky", "sun"};
    // Gives the four states different values. For state 2 the code is setTexture(id, 'sky', 2),
    // setColor(id, 20, 1, 2, 2), setAlpha(id, 102, 2) and setTextureRect(id, 2, 0, 1, 1, 2), with
    // the state as the last argument.
    for (int state = 0; state < 4; ++state)
        Run(With("gui.setTexture(@, '" + names[state] + "', " + std::to_string(state) +
                     ") "
                     "gui.setColor(@, " +
                     std::to_string(state * 10) + ", 1, 2, " + std::to_string(state) +
                     ") "
                     "gui.setAlpha(@, " +
                     std::to_string(100 + state) + ", " + std::to_string(state) +
                     ") "
                     "gui.setTextureRect(@, " +
                     std::to_string(state) + ", 0, 1, 1, " + std::to_string(state) + ")",
                 Id(&ok)));
    // Checks after all four states are written. In a single loop, a later write that reached an
    // earlier state's material would go unnoticed.
    for (int state = 0; state < 4; ++state)
    {
        CMaterial* material = ok.GetMaterial(state);
        EXPECT_EQ(material->GetImp()->mTextureId.GetValue(), names[state]) << state;
        EXPECT_EQ(material->GetColor(), CRGBA(uint8_t(state * 10), 1, 2, uint8_t(100 + state))) << state;
        // The left edge was set to the state's number, so it tells the four rectangles apart.
        EXPECT_EQ(material->GetTexRect().x1, float(state)) << state;
        const std::string s = std::to_string(state);
        // Reads back through the script as well, so a getter that ignored the state would return
        // the base texture and fail.
        EXPECT_EQ(Values(With("gui.getTexture(@, " + s + "), gui.getAlpha(@, " + s + ")", Id(&ok))),
                  names[state] + "," + std::to_string(100 + state));
    }
    // Outside 0..3, or not a number, the state is the base material.
    EXPECT_EQ(Values(With("gui.getTexture(@, 4), gui.getTexture(@, -1), gui.getTexture(@, 'x'), "
                          "gui.getTexture(@, nil)",
                          Id(&ok))),
              "stone,stone,stone,stone");
    // State 9 is out of range, so this writes to the base material.
    Run(With("gui.setColor(@, 7, 7, 7, 9)", Id(&ok)));
    EXPECT_EQ(ok.GetMaterial(0)->GetColor().r, 7);
    // The pressed-down neighbour of that write, state 3, still has the red value 3 * 10 from the
    // loop.
    EXPECT_EQ(ok.GetMaterial(3)->GetColor().r, 30);

    // The location library reaches a button's state materials the same way.
    auto& door = dynamic_cast<CGUIButton&>(*Location("door"));
    // The last argument is the state. Three channels are given, so the alpha expected below is the
    // material's own 255.
    Run(With("sprite.setColor(@, 1, 2, 3, 3)", Id(&door)));
    EXPECT_EQ(door.GetMaterial(CGUIButton::MaterialPressed)->GetColor(), CRGBA(1, 2, 3, 255));
    // The base material must stay untouched, or the state argument was ignored.
    EXPECT_EQ(door.GetMaterial(CGUIButton::MaterialBase)->GetColor(), CRGBA::White());

    // A sprite with one material ignores the state.
    auto& rock = dynamic_cast<CSprite&>(*Location("rock"));
    // State 2 would choose another material on a button; here the write has to land in material 0.
    Run(With("sprite.setColor(@, 4, 5, 6, 2)", Id(&rock)));
    EXPECT_EQ(rock.GetMaterial(0)->GetColor(), CRGBA(4, 5, 6, 255));
    // Reading follows the same rule: state 3 gives the colour written with state 2.
    EXPECT_EQ(Values(With("sprite.getColor(@, 3)", Id(&rock))), "4,5,6");
}

TEST_F(SpriteTextLibTest, TextControlValuesComeBackAsTheyWereSet)
{
    // Text and text ID exclude each other: setting one leaves the other empty, and getCurrentText
    // gives what is shown in either case. The \x escapes are UTF-8 bytes, so these cases also
    // check that letters outside ASCII survive the way in and out. An alignment of 'x' counts as
    // 0, and a wrap of nil as false.
    const CRoundTrip cases[] = {
        {"L.setFont(@, 'sans')", "L.getFont(@)", "sans"},
        {"L.setText(@, 'h\xc3\xa9llo \xd0\xb6')", "L.getText(@), L.getCurrentText(@), L.getTextID(@)",
         "h\xc3\xa9llo \xd0\xb6,h\xc3\xa9llo \xd0\xb6,"},
        // A text ID replaces the text: the control shows the localised text.
        {"L.setTextID(@, 'greeting')", "L.getTextID(@), L.getText(@), L.getCurrentText(@)",
         "greeting,,Hello \xd0\xb6"},
        {"L.setTextID(@, 'greeting') L.setText(@, 42)", "L.getTextID(@), L.getCurrentText(@)", ",42"},
        {"L.setTextColor(@, 300, -5, 128)", "L.getTextColor(@)", "255,0,128"},
        {"L.setTextColorDisabled(@, 1, 2, 3)", "L.getTextColorDisabled(@)", "1,2,3"},
        {"L.setAligment(@, 1024)", "L.getAligment(@)", "1024"},
        {"L.setAligment(@, 'x')", "L.getAligment(@)", "0"},
        {"L.setWrap(@, false)", "L.getWrap(@)", "false"},
        {"L.setWrap(@, true)", "L.getWrap(@)", "true"},
        {"L.setWrap(@, nil)", "L.getWrap(@)", "false"},
    };
    struct CTarget
    {
        const char* library;
        CGameObject* object;
    };
    // The door is the button of the state test, so `text` has to accept a button as a text control
    // too.
    for (const CTarget& target :
         {CTarget{"text", Location("sign")}, CTarget{"textControl", GUI("menu/title")},
          CTarget{"text", Location("door")}})
    {
        ASSERT_TRUE(target.object) << target.library;
        Run(std::string("L = ") + target.library);
        for (const CRoundTrip& c : cases)
        {
            // Each case starts from what the one before left, which is why setting the text to 42
            // first sets the ID again: the ID must be there to be cleared.
            Run(With(c.set, Id(target.object)));
            EXPECT_EQ(Values(With(c.get, Id(target.object))), c.expected) << target.library << ": " << c.set;
        }
    }
    // The colour's alpha is the control's own; the shown text is what the layout holds.
    auto& sign = dynamic_cast<CGUITextControl&>(*Location("sign"));
    // setTextColor gives no alpha, so the 255 was there before. The other three channels are those
    // of the table's 300, -5, 128 after clamping.
    EXPECT_EQ(sign.mTextColor.GetValue(), CRGBA(255, 0, 128, 255));
    // 42 was the last text set in the table. It was passed as a number and has to arrive in the
    // layout as UTF-16 text.
    EXPECT_EQ(sign.GetTextLayout().GetText(), u"42");
}

TEST_F(SpriteTextLibTest, ApplyStyleGivesTheControlTheStylesFontAndColour)
{
    auto& title = dynamic_cast<CGUITextControl&>(*GUI("menu/title"));
    auto& sign = dynamic_cast<CGUITextControl&>(*Location("sign"));
    // Sets another font first, so the "serif" expected below can have come from the style alone.
    Run(With("textControl.setFont(@, 'sans') textControl.applyStyle(@, 'title')", Id(&title)));
    EXPECT_EQ(title.mFontName.GetValue(), "serif");
    EXPECT_EQ(title.mTextColor.GetValue(), CRGBA(10, 20, 30, 255));
    // Through the font property's setter: the layout now uses the style's font.
    ASSERT_TRUE(title.GetTextLayout().GetFont());
    // Checking the property is not enough: a write past its setter would change the name and leave
    // the layout drawing with the old font.
    EXPECT_EQ(title.GetTextLayout().GetFont()->GetId(), "serif");

    // An unknown style changes nothing.
    Run(With("text.setFont(@, 'sans') text.setTextColor(@, 1, 1, 1) text.applyStyle(@, 'nope')", Id(&sign)));
    // Font and colour were set just before to values of this test's choosing, so a style that
    // reset either of them would show.
    EXPECT_EQ(sign.mFontName.GetValue(), "sans");
    EXPECT_EQ(sign.mTextColor.GetValue(), CRGBA(1, 1, 1, 255));
    // A style whose font was not found carries no font, and its alpha comes along with its colour.
    Run(With("text.applyStyle(@, 'ghost')", Id(&sign)));
    // The font set before must go: an applied style replaces it even when it has none to give, and
    // the layout is then without a font.
    EXPECT_EQ(sign.mFontName.GetValue(), "");
    EXPECT_FALSE(sign.GetTextLayout().GetFont());
    // The alpha of 128 comes from the style and replaces the control's 255, unlike setTextColor,
    // which keeps it.
    EXPECT_EQ(sign.mTextColor.GetValue(), CRGBA(1, 2, 3, 128));
}

TEST_F(SpriteTextLibTest, MissingAndWrongKindTargetsRaiseTheLibrarysReason)
{
    // "plain" exists but is neither a sprite nor a text control, so it tests the wrong kind, while
    // the ID 999 tests a target that does not exist.
    const std::string rock = Id(Location("rock")), plain = Id(Location("plain"));
    const std::string pic = Id(GUI("menu/pic"));
    struct CCase
    {
        std::string code;
        std::string error;
    };
    // The texts are compared exactly, down to the first letter: the getters say "sprite" and the
    // setters and animations say "Sprite". Scripts see these strings, so a change of wording fails
    // here. The same class name appears under `sprite` and `gui`, since both libraries report the
    // shared code that raised the error.
    const CCase cases[] = {
        {"sprite.getTexture(999)", "sprite.CSpriteLibImpl::getTexture failed: sprite not found"},
        {"sprite.getTextureRect(" + plain + ")",
         "sprite.CSpriteLibImpl::getTextureRect failed: sprite not found"},
        {"sprite.getColor(" + plain + ", 2)", "sprite.CSpriteLibImpl::getColor failed: sprite not found"},
        {"sprite.getAlpha(999)", "sprite.CSpriteLibImpl::getAlpha failed: sprite not found"},
        {"sprite.getChangeMaterialWhenAnimation(" + plain + ")",
         "sprite.CSpriteLibImpl::getChangeMaterialWhenAnimation failed: sprite not found"},
        {"sprite.setTexture(999, 'moss')", "sprite.CSpriteLibImpl::setTexture failed: Sprite not found"},
        {"sprite.setTextureRect(" + plain + ", 0, 0, 1, 1)",
         "sprite.CSpriteLibImpl::setTextureRect failed: Sprite not found"},
        {"sprite.setColor(" + plain + ", 1, 2, 3)",
         "sprite.CSpriteLibImpl::setColor failed: Sprite not found"},
        {"sprite.setAlpha(999, 1, 3)", "sprite.CSpriteLibImpl::setAlpha failed: Sprite not found"},
        {"sprite.setChangeMaterialWhenAnimation(999, true)",
         "sprite.CSpriteLibImpl::setChangeMaterialWhenAnimation failed: Sprite not found"},
        {"gui.getTexture(999)", "gui.CSpriteLibImpl::getTexture failed: sprite not found"},
        {"gui.setColor(999, 1, 2, 3, 1)", "gui.CSpriteLibImpl::setColor failed: Sprite not found"},
        // Without an animation manager the animations say so, after the target is checked.
        {"sprite.animateColor(999, 0, 0, 0, 0, 1, 1, 1, 1, 2)",
         "sprite.CSpriteLibImpl::animateColor failed: Sprite not found"},
        {"sprite.animateColor(" + rock + ", 0, 0, 0, 0, 1, 1, 1, 1, 2)",
         "sprite.CSpriteLibImpl::animateColor failed: animations are not available"},
        {"sprite.animateTexture(" + plain + ", 'stone', 'moss', 2)",
         "sprite.CSpriteLibImpl::animateTexture failed: Sprite not found"},
        {"sprite.animateTexture(" + rock + ", 'stone', 'moss', 2)",
         "sprite.CSpriteLibImpl::animateTexture failed: animations are not available"},
        {"gui.animateTexRect(" + pic + ", 0, 0, 1, 1, 0, 0, 2, 2, 2)",
         "gui.CSpriteLibImpl::animateTexRect failed: animations are not available"},
        {"text.getFont(999)", "text.CTextControlLibImpl::getFont failed: text control not found"},
        {"text.setText(" + rock + ", 'x')",
         "text.CTextControlLibImpl::setText failed: text control not found"},
        {"text.applyStyle(" + plain + ", 'title')",
         "text.CTextControlLibImpl::applyStyle failed: text control not found"},
        {"textControl.getCurrentText(" + pic + ")",
         "textControl.CTextControlLibImpl::getCurrentText failed: text control not found"},
        {"textControl.setWrap(999, true)",
         "textControl.CTextControlLibImpl::setWrap failed: text control not found"},
    };
    // ErrorOf gives the message with the chunk's name and line before it, so the table leaves that
    // part out.
    for (const CCase& c : cases)
        EXPECT_EQ(ErrorOf(c.code), "test:1: " + c.error) << c.code;
}

TEST_F(SpriteTextLibTest, ArgumentCountsAreChecked)
{
    // The targets exist and are of the kind each library expects, so the argument count is the
    // sole reason for an error.
    const std::string rock = Id(Location("rock")), sign = Id(Location("sign")), ok = Id(GUI("menu/ok"));
    // Where a state may be given, both limits are tried: setColor takes four or five arguments, so
    // three and six are refused. Functions without a state take an exact count, as setText does
    // with two. A call such as animateTexture with too few arguments must give this error and not
    // the one about missing animations.
    const std::string cases[] = {
        "sprite.getTexture()",
        "sprite.getTexture(" + rock + ", 0, 0)",
        "sprite.setTexture(" + rock + ")",
        "sprite.setTexture(" + rock + ", 'moss', 0, 0)",
        "sprite.setTextureRect(" + rock + ", 0, 0, 1)",
        "sprite.setColor(" + rock + ", 1, 2)",
        "sprite.setColor(" + rock + ", 1, 2, 3, 0, 0)",
        "sprite.getAlpha(" + rock + ", 0, 0)",
        "sprite.animateColor(" + rock + ", 0, 0, 0, 0, 1, 1, 1, 1)",
        "sprite.animateTexture(" + rock + ", 'a', 'b')",
        "sprite.getChangeMaterialWhenAnimation(" + rock + ", 0)",
        "gui.getColor(" + ok + ", 0, 0)",
        "text.getFont()",
        "text.setTextColor(" + sign + ", 1, 2)",
        "text.setText(" + sign + ", 'a', 'b')",
        "textControl.applyStyle(" + ok + ")",
    };
    // One message serves all the calls, and it names neither the library nor the function; the
    // code is added to the failure text to tell which call it was.
    for (const std::string& code : cases)
        EXPECT_EQ(ErrorOf(code), "test:1: Invalid number of arguments") << code;
}

} // namespace
