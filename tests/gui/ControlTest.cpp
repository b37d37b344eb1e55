// The window, image and text controls without drawing: their kinds, what their elements set, how text
// and text ID replace each other, their binary records, and what the mouse does to buttons, check boxes
// and disabled controls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "GUITestKit.h"
#include "animation/SimplePropertyAnimation.h"
#include "app/TimeMan.h"
#include "gui/GUIButton.h"
#include "gui/GUICheckBox.h"
#include "gui/GUIImage.h"
#include "gui/GUILabel.h"
#include "gui/GUIWindow.h"
#include "storage/MemoryStream.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

// Makes each control once by its XML tag and once by its number, then checks that both ways give
// the same type name. Kind code and class flags are compared on the tagged object only. The flags
// add up along the inheritance chain: BUTTON is 0x8000 + 0x4000 + 0x1000 + 0x10 + 0x1 = 0xD011,
// and CHECKBOX adds 0x10000 to that, giving 0x1D011.
TEST(GUIControlKinds, TagsAndCodesMakeTheControls)
{
    struct CCase
    {
        const char* tag;
        int32_t code;
        uint32_t flags;
    };
    // Each class bit ORed with its bases': sprite 0x10, control 0x1000, text control 0x4000.
    for (const CCase& item : {CCase{"IMAGE", 12, 0x2000 | 0x1000 | 0x10 | 0x1},
                              CCase{"BUTTON", 14, 0x8000 | 0x4000 | 0x1000 | 0x10 | 0x1},
                              CCase{"CHECKBOX", 15, 0x10000 | 0x8000 | 0x4000 | 0x1000 | 0x10 | 0x1},
                              CCase{"LABEL", 16, 0x20000 | 0x4000 | 0x1000 | 0x10 | 0x1},
                              CCase{"WINDOW", 18, 0x80000 | 0x1000 | 0x10 | 0x1}})
    {
        SCOPED_TRACE(item.tag);
        auto byTag = CreateObjectByName(item.tag, "n");
        auto byCode = CreateObjectByKind(item.code, "");
        // Both pointers are dereferenced below, so a null here ends the whole test and not just
        // this round of the loop.
        ASSERT_TRUE(byTag && byCode);
        EXPECT_STREQ(byTag->GetTypeName(), item.tag);
        EXPECT_STREQ(byCode->GetTypeName(), item.tag);
        EXPECT_EQ(byTag->GetKind(), item.code);
        EXPECT_EQ(byTag->GetClassFlags(), item.flags);
        // The bit registered for the kind must be contained in the object's flags. Comparing with
        // the bit itself, not with zero, would also hold if a kind registered more than one bit.
        EXPECT_EQ(FindObjectKind(item.code)->classBit & item.flags, FindObjectKind(item.code)->classBit);
    }
    // The text control is only a base.
    EXPECT_EQ(CreateObjectByName("TEXTCONTROL", ""), nullptr);
    EXPECT_EQ(CreateObjectByKind(13, ""), nullptr);
}

// Each row pairs one XML element with a check of the object read from it. A new attribute is
// tested by adding a row; the loop at the end needs no change.
TEST(GUIControlXml, ElementsSetTheTextControlProperties)
{
    using CCheck = std::function<void(CGameObject&)>;
    struct CCase
    {
        const char* xml;
        CCheck check;
    };
    // A cast to a reference throws std::bad_cast on the wrong type, so an element that makes the
    // wrong control fails the test instead of yielding a null pointer.
    auto label = [](CGameObject& iObject) -> CGUILabel& { return dynamic_cast<CGUILabel&>(iObject); };
    auto button = [](CGameObject& iObject) -> CGUIButton& { return dynamic_cast<CGUIButton&>(iObject); };
    // The checks capture the two cast helpers by reference, so the helpers must be declared before
    // this table and outlive it.
    const CCase cases[] = {
        {"<LABEL/>",
         [&](CGameObject& iObject)
         {
             CGUILabel& l = label(iObject);
             EXPECT_EQ(l.mTextProperty.GetValue(), u"");
             EXPECT_EQ(l.mTextId.GetValue(), "");
             EXPECT_EQ(l.mFontName.GetValue(), "");
             EXPECT_EQ(l.mTextColor.GetValue(), CRGBA(0, 0, 0, 255));
             EXPECT_EQ(l.mTextColorDisabled.GetValue(), CRGBA(128, 128, 128, 255));
             EXPECT_EQ(l.mAlignment.GetValue(), 16);
             EXPECT_TRUE(l.mWrap.GetValue());
             EXPECT_EQ(l.mTextPadding.GetValue(), CRect());
             EXPECT_TRUE(l.IsEnabled());
         }},
        {"<LABEL text='Hello &#x436;' aligment='2' wrap='0' text_padding='1;2;3;4' text_color='255;10;20;30'"
         " text_color_disabled='128;1;2;3' enabled='0' font='nowhere'/>",
         [&](CGameObject& iObject)
         {
             CGUILabel& l = label(iObject);
             // The character reference &#x436; has to arrive as the single UTF-16 unit U+0436, not
             // as the characters that spell it.
             EXPECT_EQ(l.mTextProperty.GetValue(), u"Hello \u0436");
             EXPECT_EQ(l.GetCurrentText(), u"Hello \u0436");
             EXPECT_EQ(l.mAlignment.GetValue(), 2);
             EXPECT_FALSE(l.mWrap.GetValue());
             EXPECT_EQ(l.mTextPadding.GetValue(), CRect(1, 2, 3, 4));
             // Colour attributes are written with alpha first, while the CRGBA constructor takes
             // it last: '255;10;20;30' becomes red 10, green 20, blue 30, alpha 255.
             EXPECT_EQ(l.mTextColor.GetValue(), CRGBA(10, 20, 30, 255));
             EXPECT_EQ(l.mTextColorDisabled.GetValue(), CRGBA(1, 2, 3, 128));
             EXPECT_FALSE(l.IsEnabled());
             // No resource manager holds that font: the text stays undrawn.
             EXPECT_EQ(l.mFontName.GetValue(), "nowhere");
             EXPECT_FALSE(l.GetTextLayout().GetFont());
         }},
        // The misspelt attribute is the one read.
        {"<LABEL alignment='1'/>",
         [&](CGameObject& iObject) { EXPECT_EQ(label(iObject).mAlignment.GetValue(), 16); }},
        // A text ID wins over a literal text in the same element.
        {"<LABEL text='literal' text_id='GREETING'/>",
         [&](CGameObject& iObject)
         {
             // The ID is kept and the literal is emptied, so the result is the same as setting the
             // text first and the ID second.
             EXPECT_EQ(label(iObject).mTextId.GetValue(), "GREETING");
             EXPECT_EQ(label(iObject).mTextProperty.GetValue(), u"");
             EXPECT_NE(label(iObject).GetCurrentText(), u"literal");
         }},
        {"<BUTTON/>",
         [&](CGameObject& iObject)
         {
             CGUIButton& b = button(iObject);
             // A button starts centred, but an element without the attribute gets the default.
             EXPECT_EQ(CGUIButton().mAlignment.GetValue(), 32);
             EXPECT_EQ(b.mAlignment.GetValue(), 16);
             EXPECT_EQ(b.mTextColorPressed.GetValue(), CRGBA(0, 0, 0, 255));
             EXPECT_EQ(b.mTextColorHover.GetValue(), CRGBA(0, 0, 0, 255));
             EXPECT_FALSE(b.IsPressed());
         }},
        {"<BUTTON aligment='1' text_color_pressed='255;1;2;3' text_color_hover='255;4;5;6' "
         "default_color='255;0;0;1'"
         " disabled_color='255;0;0;2' hover_color='255;0;0;3' pressed_color='255;0;0;4' "
         "hover_texrect='0;0;0.5;1'/>",
         [&](CGameObject& iObject)
         {
             CGUIButton& b = button(iObject);
             EXPECT_EQ(b.mAlignment.GetValue(), 1);
             EXPECT_EQ(b.mTextColorPressed.GetValue(), CRGBA(1, 2, 3, 255));
             EXPECT_EQ(b.mTextColorHover.GetValue(), CRGBA(4, 5, 6, 255));
             // Pins the order of the material indexes as well as the colours. The blue values 1 to
             // 4 were given to default, disabled, hover and pressed, so index 2 must be the hover
             // material with CRGBA(0, 0, 3, 255). Reordering the indexes breaks this loop.
             for (int32_t index = 0; index < 4; ++index)
                 EXPECT_EQ(b.GetMaterial(index)->GetColor(), CRGBA(0, 0, uint8_t(index + 1), 255)) << index;
             EXPECT_EQ(b.GetMaterial(CGUIButton::MaterialHover)->GetTexRect(), CRectF(0, 0, 0.5f, 1));
             // Scripts and animations reach the state materials by their attribute names.
             ASSERT_TRUE(b.FindProperty("pressed_color"));
             // Addresses are compared, not values: a write through the found property has to
             // change the material's own colour, and a copy with an equal colour would not do.
             EXPECT_EQ(b.FindProperty("pressed_color"), &b.GetMaterial(CGUIButton::MaterialPressed)->mColor);
             EXPECT_EQ(b.FindProperty("default_color"), &b.GetMaterial(CGUIButton::MaterialBase)->mColor);
         }},
        {"<CHECKBOX/>",
         [&](CGameObject& iObject)
         {
             auto& box = dynamic_cast<CGUICheckBox&>(iObject);
             // Without the attribute the box is unchecked and released.
             EXPECT_FALSE(box.IsChecked());
             EXPECT_FALSE(box.IsPressed());
             EXPECT_EQ(CGUICheckBox().mAlignment.GetValue(), 32);
         }},
        // A checked box starts with the pressed look.
        {"<CHECKBOX checked='1' pressed_color='255;9;9;9'/>",
         [&](CGameObject& iObject)
         {
             auto& box = dynamic_cast<CGUICheckBox&>(iObject);
             EXPECT_TRUE(box.IsChecked());
             EXPECT_TRUE(box.IsPressed());
             // The pressed material is in use although no mouse has touched the box; the checked
             // attribute alone brings it about.
             EXPECT_EQ(&box.GetStateMaterial(), box.GetMaterial(CGUIButton::MaterialPressed));
         }},
        {"<IMAGE size='10;20' default_color='128;1;2;3' enabled='0'/>",
         [&](CGameObject& iObject)
         {
             auto& image = dynamic_cast<CGUIImage&>(iObject);
             EXPECT_EQ(image.GetSize(), CVector2(10, 20));
             EXPECT_EQ(image.GetMaterial(0)->GetColor(), CRGBA(1, 2, 3, 128));
             EXPECT_FALSE(image.IsEnabled());
         }},
        {"<WINDOW name='w' size='50;40'><LABEL name='a'/><IMAGE name='b'/><CHECKBOX name='c'/></WINDOW>",
         [&](CGameObject& iObject)
         {
             // A failed ASSERT inside a check returns from that lambda only, so the loop still
             // goes on to the remaining rows.
             ASSERT_TRUE(dynamic_cast<CGUIWindow*>(&iObject));
             EXPECT_EQ(iObject.GetChildren().GetCount(), 3u);
             EXPECT_TRUE(Child<CGUILabel>(iObject, "a"));
             EXPECT_TRUE(Child<CGUIImage>(iObject, "b"));
             EXPECT_TRUE(Child<CGUICheckBox>(iObject, "c"));
         }},
    };
    for (const CCase& item : cases)
    {
        // Prints the element with any failure, since a line number inside a shared helper would
        // not tell which row was being read.
        SCOPED_TRACE(item.xml);
        std::unique_ptr<CGameObject> object = ReadControl(item.xml);
        ASSERT_TRUE(object);
        item.check(*object);
    }
}

TEST(GUITextControl, TextAndTextIdReplaceEachOther)
{
    CGUILabel label;
    // Both setters are exercised in turn: ID, then text, which clears the ID, then ID again, which
    // clears the text. At most one of the two is therefore set, and the one set last counts.
    label.mTextId.SetValue("SOMETHING");
    label.mTextProperty.SetValue(u"shown");
    EXPECT_EQ(label.mTextId.GetValue(), "");
    EXPECT_EQ(label.GetCurrentText(), u"shown");
    // Without a locale table the ID shows nothing, and the literal text is gone.
    label.mTextId.SetValue("SOMETHING");
    EXPECT_EQ(label.mTextProperty.GetValue(), u"");
    EXPECT_EQ(label.GetCurrentText(), u"");
}

TEST(GUITextControl, TheTextBoxIsTheControlsBoxLessItsPadding)
{
    // The pivot of minus half the size moves the local origin to the box's corner, which keeps the
    // expected numbers simple. The position of 100;50 must not show up in the result, because the
    // text box is in local coordinates.
    std::unique_ptr<CGameObject> object =
        ReadControl("<LABEL position='100;50' size='40;20' pivot='-20;-10' text_padding='1;2;3;4'/>");
    auto& label = dynamic_cast<CGUILabel&>(*object);
    // The box spans (0, 0)..(40, 20) locally; left 1, top 2, right 3, bottom 4 move those edges in.
    EXPECT_EQ(label.GetTextRect(), CRectF(1, 4, 37, 18));
    // Paddings of 30 on both sides ask for 60 from a box of 40 by 20. Simple subtraction would
    // turn the edges round (30 and 10 across, a width of -20), so the box must collapse to zero
    // size instead.
    label.mTextPadding.SetValue(CRect(30, 30, 30, 30));
    CRectF collapsed = label.GetTextRect();
    EXPECT_FLOAT_EQ(collapsed.x2 - collapsed.x1, 0.0f);
    EXPECT_FLOAT_EQ(collapsed.y2 - collapsed.y1, 0.0f);
    // A box no screen holds still gives a finite text box.
    label.mSize.SetValue(CVector2(std::numeric_limits<float>::infinity(), 1e30f));
    CRectF rect = label.GetTextRect();
    EXPECT_TRUE(std::isfinite(rect.x1) && std::isfinite(rect.x2) && std::isfinite(rect.y1) &&
                std::isfinite(rect.y2));
}

// Checks the binary record in three steps: a tree read from XML is written and read into an empty
// window, the restored tree is written again and compared byte by byte, and shortened records are
// offered to fresh windows.
TEST(GUIControlState, ATreeOfControlsWritesAndReadsBack)
{
    // The values differ from the defaults wherever possible, such as wrap off, alignment 4 and a
    // disabled check box, so a property missing from the record shows up as a default in the copy.
    std::unique_ptr<CGameObject> tree = ReadControl(
        "<WINDOW name='w' size='200;100' default_color='255;1;1;1'>"
        "<IMAGE name='img' size='10;10' default_color='255;2;2;2'/>"
        "<LABEL name='lbl' text='Hi' aligment='4' wrap='0' text_padding='1;2;3;4' text_color='255;5;6;7'/>"
        "<BUTTON name='btn' text_id='OK' hover_color='255;0;255;0' pressed_color='255;255;0;0'"
        " disabled_color='255;3;3;3' text_color_hover='255;8;8;8' text_color_pressed='255;9;9;9'/>"
        "<CHECKBOX name='chk' checked='1' text='Sound' enabled='0'/>"
        "</WINDOW>");
    ASSERT_TRUE(tree);
    CMemoryStream stream;
    ASSERT_TRUE(SerializeObject(*tree, stream));
    // Writing leaves the position at the end, so the stream has to be rewound before it is read.
    stream.Seek(0, 0);
    // Kind 18 is the window, the type of the tree's root. Only the root is made here; its four
    // children have to come out of the record.
    std::unique_ptr<CGameObject> copy = CreateObjectByKind(18, "");
    ASSERT_TRUE(copy && DeserializeObject(*copy, stream));

    auto* label = Child<CGUILabel>(*copy, "lbl");
    auto* button = Child<CGUIButton>(*copy, "btn");
    auto* box = Child<CGUICheckBox>(*copy, "chk");
    ASSERT_TRUE(Child<CGUIImage>(*copy, "img") && label && button && box);
    EXPECT_EQ(label->GetCurrentText(), u"Hi");
    EXPECT_EQ(label->mAlignment.GetValue(), 4);
    EXPECT_FALSE(label->mWrap.GetValue());
    EXPECT_EQ(label->mTextPadding.GetValue(), CRect(1, 2, 3, 4));
    EXPECT_EQ(label->mTextColor.GetValue(), CRGBA(5, 6, 7, 255));
    // The button was given an ID and no literal, so it is the ID that must survive, whatever text
    // it would show.
    EXPECT_EQ(button->mTextId.GetValue(), "OK");
    EXPECT_EQ(button->GetMaterial(CGUIButton::MaterialHover)->GetColor(), CRGBA(0, 255, 0, 255));
    EXPECT_EQ(button->GetMaterial(CGUIButton::MaterialPressed)->GetColor(), CRGBA(255, 0, 0, 255));
    EXPECT_EQ(button->GetMaterial(CGUIButton::MaterialDisabled)->GetColor(), CRGBA(3, 3, 3, 255));
    EXPECT_EQ(button->mTextColorPressed.GetValue(), CRGBA(9, 9, 9, 255));
    // A restored checked box shows the pressed look again.
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(box->IsPressed());
    EXPECT_FALSE(box->IsEnabled());

    // The restored tree writes the same bytes.
    CMemoryStream again;
    ASSERT_TRUE(SerializeObject(*copy, again));
    // The sizes must match before the bytes are compared, because std::equal in this form reads as
    // many bytes from the second buffer as the first one has.
    ASSERT_EQ(again.GetSize(), stream.GetSize());
    EXPECT_TRUE(std::equal(stream.GetData(), stream.GetData() + stream.GetSize(), again.GetData()));

    // A record cut short is refused.
    CPanicCapture panics;
    // One cut drops just the last byte, the other ends about halfway: a record of 200 bytes would
    // be tried at 199 and at 100. The first shows that even a nearly whole record is not accepted.
    for (uint32_t cut : {stream.GetSize() - 1, stream.GetSize() / 2})
    {
        CMemoryStream truncated;
        truncated.Write(stream.GetData(), cut);
        truncated.Seek(0, 0);
        // Each cut gets a new window, so nothing left over from one failed read can influence the
        // next. Only the refusal is checked, not what the window holds afterwards.
        std::unique_ptr<CGameObject> broken = CreateObjectByKind(18, "");
        EXPECT_FALSE(DeserializeObject(*broken, truncated)) << cut;
    }
}

// Copies a check box without going through a record. The checks come after both CopyFrom and
// OnLoaded, so the pressed look is promised only once both have run, in that order.
TEST(GUIControlState, CopiesCarryTheStateMaterials)
{
    std::unique_ptr<CGameObject> source =
        ReadControl("<CHECKBOX name='c' checked='1' hover_color='255;0;255;0' text='Copy me'/>");
    // The target must be made with the source's own kind, 15 for a check box, or the cast below
    // would throw.
    std::unique_ptr<CGameObject> copy = CreateObjectByKind(15, "");
    copy->CopyFrom(*source);
    copy->OnLoaded();
    auto& box = dynamic_cast<CGUICheckBox&>(*copy);
    EXPECT_EQ(box.GetMaterial(CGUIButton::MaterialHover)->GetColor(), CRGBA(0, 255, 0, 255));
    EXPECT_EQ(box.GetCurrentText(), u"Copy me");
    EXPECT_TRUE(box.IsPressed());
}

// A 100 × 40 button around (50, 20) in a desktop-sized window.
class ButtonMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window's pivot puts its corner at (0, 0), so it spans 0 to 400 both ways. The button
        // covers x 0 to 100 and the check box x 200 to 300, both y 0 to 40. A point such as (50,
        // 300) is therefore in the window but on neither control.
        mRoot = ReadControl("<WINDOW name='root' size='400;400' pivot='-200;-200' default_color='0;0;0;0'>"
                            "<BUTTON name='b' position='50;20' size='100;40'/>"
                            "<CHECKBOX name='c' position='250;20' size='100;40'/>"
                            "</WINDOW>");
        // After a fatal failure in SetUp the test body is not run, so the tests can use these
        // pointers without checking them again.
        ASSERT_TRUE(mRoot);
        mButton = Child<CGUIButton>(*mRoot, "b");
        mBox = Child<CGUICheckBox>(*mRoot, "c");
        ASSERT_TRUE(mButton && mBox);
        // Only the button reports to the log; what happens to the check box is not recorded.
        mButton->SetEventListener(&mLog);
        mMouse = std::make_unique<CMouse>(*mRoot);
    }
    CMaterial* Material(CGUIButton& iButton, int32_t iIndex) { return iButton.GetMaterial(iIndex); }

    // Declared before the mouse and so destroyed after it, because the mouse is built on this
    // tree. The two control pointers below are borrowed from the tree.
    std::unique_ptr<CGameObject> mRoot;
    CGUIButton* mButton = nullptr;
    CGUICheckBox* mBox = nullptr;
    CEventLog mLog;
    std::unique_ptr<CMouse> mMouse;
};

// Follows one button through hover, press, release and leaving, checking the chosen material after
// the steps, and the complete list of events at the end.
TEST_F(ButtonMouse, HoverPressAndLeaveChangeTheState)
{
    EXPECT_EQ(&mButton->GetStateMaterial(), Material(*mButton, CGUIButton::MaterialBase));
    mMouse->MoveTo(50, 20);
    ASSERT_EQ(mMouse->GetHovered(), mButton);
    EXPECT_EQ(&mButton->GetStateMaterial(), Material(*mButton, CGUIButton::MaterialHover));
    mMouse->Press();
    EXPECT_TRUE(mButton->IsPressed());
    EXPECT_EQ(&mButton->GetStateMaterial(), Material(*mButton, CGUIButton::MaterialPressed));
    // The right button does not release it.
    mMouse->Release(8);
    EXPECT_TRUE(mButton->IsPressed());
    mMouse->Release();
    EXPECT_FALSE(mButton->IsPressed());
    // After the release the mouse is still over the button, so the look goes back to hover and not
    // to base.
    EXPECT_EQ(&mButton->GetStateMaterial(), Material(*mButton, CGUIButton::MaterialHover));

    // Pressed, then the mouse leaves: the button lets go.
    mMouse->Press();
    mMouse->MoveTo(50, 300);
    EXPECT_FALSE(mButton->IsPressed());
    EXPECT_FALSE(mButton->IsHovered());
    EXPECT_EQ(&mButton->GetStateMaterial(), Material(*mButton, CGUIButton::MaterialBase));
    using E = IGameObjectEventListener;
    // By step: the move gives enter and move, the press gives down, and both releases give click
    // and then up, the right button's included. The second press gives down, and moving away gives
    // only leave, with no click or up for the press that was dropped.
    EXPECT_EQ(mLog.mEvents, (std::vector<int>{E::EventMouseEnter, E::EventMouseMove, E::EventMouseDown,
                                              E::EventClick, E::EventMouseUp, E::EventClick, E::EventMouseUp,
                                              E::EventMouseDown, E::EventMouseLeave}));
}

// With change_material_when_animation cleared, a button keeps its base look while one of its animations
// plays, unless the game is paused.
TEST_F(ButtonMouse, APlayingAnimationCanKeepTheBaseLook)
{
    // A local clock is installed for this test so that its paused state can be set freely. It has
    // to be taken out again before it goes out of scope.
    CTimeMan time;
    CTimeMan::SetInstance(&time);
    time.Reset();
    auto animation = std::make_unique<CSimplePropertyAnimation<float>>("spin", mButton);
    // The plain pointer is taken before the move, because the unique_ptr is null once the button's
    // list has taken the animation.
    CAnimation* spin = animation.get();
    mButton->GetAnimations().Add(std::move(animation));
    mMouse->MoveTo(50, 20);
    // The button is hovered and disabled at once, and disabled wins. The cases then choose between
    // the disabled and base looks, and a hover look would be wrong in either.
    mButton->mEnabled.SetValue(false);
    spin->StartPlaying();
    struct CCase
    {
        // The state look is expected when changeMaterial is set, when nothing plays, or when the
        // game is paused. Only the second row has none of the three: changeMaterial false, playing
        // true, paused false gives the base look.
        bool changeMaterial;
        bool playing;
        bool paused;
        bool stateLook;
    } cases[] = {{true, true, false, true},
                 {false, true, false, false},
                 {false, false, false, true},
                 {false, true, true, true}};
    for (const CCase& c : cases)
    {
        mButton->mChangeMaterialWhenAnimation.SetValue(c.changeMaterial);
        // All three conditions are set afresh in each round, so no case relies on what the one
        // before it left behind.
        spin->SetStarted(c.playing);
        time.SetActualPaused(c.paused);
        EXPECT_EQ(&mButton->GetStateMaterial(),
                  Material(*mButton, c.stateLook ? CGUIButton::MaterialDisabled : CGUIButton::MaterialBase))
            << c.changeMaterial << c.playing << c.paused;
        // The text colour has to follow the same decision as the material, or a button in its base
        // look could carry disabled text.
        EXPECT_EQ(mButton->GetStateTextColor(),
                  c.stateLook ? mButton->mTextColorDisabled.GetValue() : mButton->mTextColor.GetValue());
    }
    // Removes the pointer to the local clock before that clock is destroyed. The checks above are
    // EXPECTs, which carry on after a failure, so this line is still reached.
    CTimeMan::SetInstance(nullptr);
}

TEST_F(ButtonMouse, ADisabledButtonGetsNothing)
{
    mButton->mEnabled.SetValue(false);
    mMouse->MoveTo(50, 20);
    // Whatever the first move reported is dropped; the test is about the press, the release and
    // the second move.
    mLog.mEvents.clear();
    EXPECT_FALSE(mMouse->Press());
    EXPECT_FALSE(mButton->IsPressed());
    EXPECT_FALSE(mMouse->Release());
    // Still inside the button, so an enabled button would be told of this move.
    mMouse->MoveTo(51, 21);
    EXPECT_TRUE(mLog.mEvents.empty());
    // Hovered or not, it keeps the disabled look.
    EXPECT_EQ(&mButton->GetStateMaterial(), Material(*mButton, CGUIButton::MaterialDisabled));
    mButton->mEnabled.SetValue(true);
    // No mouse movement comes between enabling and this check, so the button must have kept track
    // of being hovered while it was disabled.
    EXPECT_EQ(&mButton->GetStateMaterial(), Material(*mButton, CGUIButton::MaterialHover));
}

// Checked and pressed are separate states. Setting checked also presses the box, but a release
// clears only the pressed one.
TEST_F(ButtonMouse, ACheckedBoxLooksPressedUntilTheNextRelease)
{
    mBox->mChecked.SetValue(true);
    EXPECT_EQ(&mBox->GetStateMaterial(), Material(*mBox, CGUIButton::MaterialPressed));
    mMouse->MoveTo(250, 20);
    // Pressed goes before hover, so moving over a checked box does not change its look.
    EXPECT_EQ(&mBox->GetStateMaterial(), Material(*mBox, CGUIButton::MaterialPressed));
    // Clicking does not toggle it by itself.
    mMouse->Press();
    mMouse->Release();
    EXPECT_TRUE(mBox->IsChecked());
    // From here on the box is checked but no longer looks it: the release let go of the press and
    // nothing has set it again.
    EXPECT_FALSE(mBox->IsPressed());
    EXPECT_EQ(&mBox->GetStateMaterial(), Material(*mBox, CGUIButton::MaterialHover));
}

} // namespace
} // namespace Engine::Test
