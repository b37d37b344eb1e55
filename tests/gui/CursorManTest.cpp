// The cursor manager over a real assets folder: game cursors from their description, system cursors from
// ".cur" files, the primary slot's choice among hovered, script and default cursors, the lock, visibility,
// the mouse leaving the window, objects destroyed while they are pointers, and the saved-state record.

#include <gtest/gtest.h>

#include <functional>

#include "game/LevelTestKit.h"
#include "input/CursorMan.h"
#include "resources/CursorFileKit.h"
#include "scene/GameObject.h"
#include "storage/MemoryStream.h"
#include "support/RecordingCursorDevice.h"

namespace Engine::Test
{
namespace
{

using Ref = CPrimaryCursorSlot::Reference;
using CLog = CRecordingCursorDevice::CLog;

// Returns the bytes of a cursor file with one square PNG picture in a single colour. The side is
// stored in one byte, so it has to stay between 1 and 255; 256 would wrap to 0. The tests tell the
// files apart by size and hotspot, not by picture.
std::string CursorFile(int iSide, uint16_t iHotspotX, uint16_t iHotspotY)
{
    CBitmap picture(iSide, iSide);
    for (int y = 0; y < iSide; ++y)
        for (int x = 0; x < iSide; ++x)
            picture.SetColor(x, y, 0xFFC80A0Au);
    CCursorEntryPlan entry;
    entry.width = uint8_t(iSide);
    entry.height = uint8_t(iSide);
    entry.hotspotX = iHotspotX;
    entry.hotspotY = iHotspotY;
    entry.image = WriteCursorPng(picture);
    return WriteCursorFile({entry});
}

// Three usable cursors and one element of an unknown kind, which must be skipped. "busy" names no
// system cursor and so falls back on the default one. The on_update scripts leave a note, which
// lets a test see which cursor was updated.
const char* const kCursors = R"xml(<CURSORS default_cursor="arrow" default_system_cursor="pointer.cur">
  <LAYER>
    <OBJECT name="arrow" system_cursor="pointer.cur" on_update="note('arrow')"/>
    <OBJECT name="hand" system_cursor="hand.cur" on_update="note('hand')"/>
    <OBJECT name="busy" on_update="note('busy')"/>
    <NO_SUCH_KIND name="ghost"/>
  </LAYER>
</CURSORS>)xml";

class Cursors : public ::testing::Test
{
protected:
    void SetUp() override { Start(kCursors); }

    // The files have to be in place before the kit starts, and Init then loads the cursors from
    // them. A failed ASSERT here returns only from this helper, but it still keeps the test body
    // from running.
    void Start(const std::string& iCursors)
    {
        mKit.Put("Cursors/Cursors.xml", iCursors);
        mKit.Put("SystemCursors/pointer.cur", CursorFile(16, 1, 2));
        mKit.Put("SystemCursors/hand.cur", CursorFile(32, 9, 3));
        // An empty file with the right extension, and below it a text file with the wrong one:
        // neither may turn into a system cursor.
        mKit.Put("SystemCursors/empty.cur", "");
        mKit.Put("SystemCursors/notes.txt", "not a cursor");
        mKit.Start(std::make_unique<CRecordingCursorDevice>(mLog));
        ASSERT_TRUE(mKit.GUI().Init());
    }

    CCursorMan& Man() { return mKit.GUI().GetCursorMan(); }
    CPrimaryCursorSlot& Primary() { return Man().GetPrimary(); }
    CGameObject* Cursor(const std::string& iName) { return Man().FindGameCursor(iName); }
    // Names the object held by the slot's drawn cursor. It may hold one even while the platform
    // pointer is the active one, so this has to be read together with SystemActive.
    std::string Shown()
    {
        return Primary().GetGameCursor().GetObject() ? Primary().GetGameCursor().GetObject()->GetName() : "";
    }
    // The slot has a drawn and a system cursor; comparing addresses tells which of them is active.
    bool SystemActive() { return Primary().GetActive() == &Primary().GetSystemCursor(); }
    // The system cursor in place, by file name ("" for the arrow).
    std::string SystemShown()
    {
        const CSystemCursorEntry* current = Primary().GetSystemCursor().GetCurrent();
        for (const char* name : {"pointer.cur", "hand.cur"})
            if (current == Man().FindSystemCursor(name))
                return name;
        return "";
    }

    // Shared with the device, which is handed over to the kit, so the tests can still read what
    // the device was asked to do.
    std::shared_ptr<CLog> mLog = std::make_shared<CLog>();
    CLevelKit mKit;
};

// An object of the scene whose "cursor" names a game cursor (or none).
std::unique_ptr<CGameObject> Hoverable(const std::string& iCursor)
{
    // The caller owns the object and must keep it alive for as long as the manager holds it as
    // hovered.
    auto object = std::make_unique<CGameObject>("thing");
    object->mCursorName.SetValue(iCursor);
    return object;
}

TEST_F(Cursors, LoadsGameAndSystemCursors)
{
    EXPECT_EQ(Man().GetGameCursors().size(), 3u);
    for (const char* name : {"arrow", "hand", "busy"})
    {
        ASSERT_TRUE(Cursor(name)) << name;
        EXPECT_TRUE(Man().IsGameCursor(Cursor(name)));
    }
    EXPECT_FALSE(Cursor("ghost"));
    // Two readable files; the empty one and the text file are left out.
    ASSERT_EQ(Man().GetSystemCursors().size(), 2u);
    // The device made exactly two cursors, so the files left out did not leave a stray one behind.
    ASSERT_EQ(mLog->made.size(), 2u);
    const CSystemCursorEntry* hand = Man().FindSystemCursor("hand.cur");
    ASSERT_TRUE(hand);
    // The handle is opaque to the manager. This cast is valid only because the recording device
    // made the cursor itself.
    auto* made = static_cast<CRecordingCursorDevice::CMade*>(hand->handle);
    EXPECT_EQ(made->width, 32);
    EXPECT_EQ(made->hotspotX, 9);
    EXPECT_EQ(made->hotspotY, 3);
    EXPECT_FALSE(Man().FindSystemCursor("hand")) << "looked up with the extension";
    // The default cursor is drawn, its object visible; the platform pointer hides inside the window.
    EXPECT_EQ(Shown(), "arrow");
    EXPECT_FALSE(SystemActive());
    EXPECT_TRUE(Cursor("arrow")->IsVisible());
    EXPECT_FALSE(mLog->shown);
    // The skipped element, the empty file and the text file are passed over without a message,
    // unlike the damaged cursor file tested further down.
    EXPECT_TRUE(mKit.Panics().Messages().empty());
}

// Each row sets the three possible sources and the system flag, updates once, and checks both
// halves of the slot. The order is hovered, script, default: with "hand", "busy" and "arrow" all
// given, "hand" is drawn.
TEST_F(Cursors, ChoosesHoveredThenScriptThenDefault)
{
    struct CCase
    {
        const char* what;
        const char* hovered; // the hovered object's "cursor"; null: nothing hovered
        const char* script;
        const char* defaultCursor;
        bool useSystem;
        const char* drawn; // the object shown by the drawn cursor ("" for none)
        bool systemActive;
        const char* system; // the system cursor in place ("" for the arrow)
    };
    const CCase cases[] = {
        {"only the default", nullptr, "", "arrow", false, "arrow", false, "pointer.cur"},
        {"the script's over the default", nullptr, "busy", "arrow", false, "busy", false, "pointer.cur"},
        {"the hovered object's over the script's", "hand", "busy", "arrow", false, "hand", false, "hand.cur"},
        {"a hovered object without cursor", "", "busy", "arrow", false, "busy", false, "pointer.cur"},
        {"none at all: the platform pointer", "", "", "", false, "", true, "pointer.cur"},
        {"system cursors: the chosen one's file", "hand", "", "arrow", true, "hand", true, "hand.cur"},
        {"system cursors: a cursor without file", nullptr, "busy", "arrow", true, "busy", true,
         "pointer.cur"},
    };
    for (const CCase& item : cases)
    {
        SCOPED_TRACE(item.what);
        // A null name means that nothing is hovered; an empty name means a hovered object without
        // a cursor of its own. Both must fall through to the script's cursor.
        std::unique_ptr<CGameObject> hovered = item.hovered ? Hoverable(item.hovered) : nullptr;
        Man().SetHovered(hovered.get());
        // For an empty name the lookup finds nothing, which clears the reference, so nothing
        // carries over from the row before.
        Primary().SetReference(Ref::ScriptCursor, Cursor(item.script));
        Primary().SetReference(Ref::DefaultCursor, Cursor(item.defaultCursor));
        Primary().SetUseSystemCursor(item.useSystem);
        Man().Update();
        EXPECT_EQ(Shown(), item.drawn);
        // The platform pointer takes over in two ways: when it is asked for, and when there is no
        // object left to draw, as in the row with no cursor at all, where the flag is false.
        EXPECT_EQ(SystemActive(), item.systemActive);
        // The system cursor follows the choice even while it is not the active one: hovering
        // "hand" puts hand.cur in place although the drawn cursor is showing.
        EXPECT_EQ(SystemShown(), item.system);
        // The chosen object is visible only while drawn; the platform pointer shows exactly when in use.
        if (*item.drawn)
        {
            EXPECT_EQ(Cursor(item.drawn)->IsVisible(), !item.systemActive);
        }
        EXPECT_EQ(mLog->shown, item.systemActive);
        EXPECT_EQ(mLog->current, Primary().GetSystemCursor().GetCurrent()->handle);
        // The hovered object is destroyed at the end of this round, so the manager has to let go
        // of it first.
        Man().SetHovered(nullptr);
    }
}

TEST_F(Cursors, LockKeepsTheHoveredCursorUntilUnlocked)
{
    auto door = Hoverable("hand");
    auto wall = Hoverable("");
    Man().SetHovered(door.get());
    Man().Update();
    EXPECT_EQ(Shown(), "hand");
    // Locked after the update that chose "hand", so that is the choice being held.
    Primary().Lock();
    // Without the lock this object, having no cursor, would bring back the default "arrow".
    Man().SetHovered(wall.get());
    Man().Update();
    EXPECT_EQ(Shown(), "hand");
    Man().SetHovered(nullptr);
    Man().Update();
    EXPECT_EQ(Shown(), "hand");
    Primary().Unlock();
    // Nothing is hovered any more, so the choice made after unlocking falls to the default.
    Man().Update();
    EXPECT_EQ(Shown(), "arrow");
}

TEST_F(Cursors, VisibilityAndTheWindowDecideWhatIsUpdatedAndShown)
{
    // Reading the trace also empties it, so this call throws away the notes left from starting up.
    mKit.Trace();
    Man().Update();
    // Only the cursor being shown is updated; "hand" and "busy" leave no note.
    EXPECT_EQ(mKit.Trace(), "arrow");
    Primary().SetVisible(false);
    // Visibility reaches the object at once, without waiting for an update.
    EXPECT_FALSE(Cursor("arrow")->IsVisible());
    Man().Update();
    EXPECT_EQ(mKit.Trace(), "");
    Primary().SetVisible(true);
    EXPECT_TRUE(Cursor("arrow")->IsVisible());

    // Outside the window the platform pointer shows and the drawn one waits.
    Man().OnMouseLeave();
    EXPECT_TRUE(mLog->shown);
    Man().Update();
    EXPECT_EQ(mKit.Trace(), "");
    Man().OnMouseEnter();
    EXPECT_FALSE(mLog->shown);
    Man().Update();
    EXPECT_EQ(mKit.Trace(), "arrow");

    // A hidden system pointer stays hidden in the window, and shows outside it.
    Primary().SetUseSystemCursor(true);
    // The platform pointer appears as soon as the flag is set; no update comes in between.
    EXPECT_TRUE(mLog->shown);
    Primary().SetVisible(false);
    EXPECT_FALSE(mLog->shown);
    Man().OnMouseLeave();
    EXPECT_TRUE(mLog->shown);
    Man().OnMouseEnter();
    EXPECT_FALSE(mLog->shown);
    // Show and hide reach the platform only when they change something.
    const int calls = mLog->showCalls;
    Primary().SetVisible(false);
    Man().OnMouseEnter();
    EXPECT_EQ(mLog->showCalls, calls);
}

// A scene object used as a pointer is moved and made visible, so its own position and visibility
// must come back when it is released. One object starts hidden and the other visible, to show that
// the old value is restored and not a fixed one.
TEST_F(Cursors, ObjectsLentAsPointersGetTheirPlaceBack)
{
    auto item = std::make_unique<CGameObject>("key");
    item->mPosition.SetValue({5.0f, 6.0f});
    item->mVisible.SetValue(false);
    auto lamp = std::make_unique<CGameObject>("lamp");
    lamp->mPosition.SetValue({7.0f, 8.0f});

    Primary().SetReference(Ref::ScriptCursor, item.get());
    Man().GetSecondary().SetObject(lamp.get());
    EXPECT_TRUE(item->IsVisible());
    EXPECT_TRUE(Man().IsCursorObject(item.get()));
    EXPECT_TRUE(Man().IsCursorObject(lamp.get()));
    std::vector<CGameObject*> hits{lamp.get(), Cursor("hand"), item.get()};
    Man().RemoveCursorObjects(hits);
    // "hand" stays in the list: it is a game cursor but not a pointer at the moment. Only the
    // objects in use as pointers are taken out, which reduces three hits to one.
    EXPECT_EQ(hits, std::vector<CGameObject*>{Cursor("hand")});

    // Letting go of both objects is what restores them, before any update. With the script's
    // reference empty, the primary slot returns to "arrow".
    Primary().SetReference(Ref::ScriptCursor, nullptr);
    Man().GetSecondary().SetObject(nullptr);
    EXPECT_EQ(item->GetPosition(), CVector2(5.0f, 6.0f));
    EXPECT_FALSE(item->IsVisible());
    EXPECT_EQ(lamp->GetPosition(), CVector2(7.0f, 8.0f));
    EXPECT_TRUE(lamp->IsVisible());
    EXPECT_EQ(Shown(), "arrow");
}

// When a pointer object is destroyed the slots must drop it without giving back its old place,
// since that would write to an object on its way out. Both slots are tried.
TEST_F(Cursors, ADestroyedPointerIsForgottenWithoutBeingWrittenTo)
{
    for (bool secondary : {false, true})
    {
        SCOPED_TRACE(secondary ? "secondary" : "primary");
        auto item = std::make_unique<CGameObject>("key");
        item->mPosition.SetValue({5.0f, 6.0f});
        item->mVisible.SetValue(false);
        if (secondary)
            Man().GetSecondary().SetObject(item.get());
        else
            Primary().SetReference(Ref::ScriptCursor, item.get());
        // Kept for comparison: the object was hidden at (5, 6) before it was lent, so any attempt
        // to restore it would change its visibility or its position.
        const CVector2 asPointer = item->GetPosition();
        ASSERT_TRUE(item->IsVisible());
        // What destruction tells the listeners first; the object is gone afterwards.
        item->NotifyDestroyed();
        EXPECT_EQ(item->GetPosition(), asPointer);
        EXPECT_TRUE(item->IsVisible());
        EXPECT_FALSE(Man().IsCursorObject(item.get()));
        EXPECT_EQ(Shown(), "arrow");
        item.reset();
        // An update after the object is gone would use a dangling pointer if the manager still
        // held one.
        Man().Update();
    }
    // Destroying an object that every reference points at.
    auto busy = std::make_unique<CGameObject>("busy");
    Primary().SetReference(Ref::ScriptCursor, busy.get());
    Primary().SetReference(Ref::DefaultCursor, busy.get());
    busy.reset();
    EXPECT_FALSE(Primary().GetReference(Ref::ScriptCursor));
    EXPECT_FALSE(Primary().GetReference(Ref::DefaultCursor));
    // With both references cleared there is nothing to draw, so the platform pointer takes over at
    // once.
    EXPECT_TRUE(SystemActive());
}

// Two records are taken, one with the script's cursor a game cursor and one with it an object from
// elsewhere. Both are read back after the cursors have been loaded anew, so the values checked
// have to come from the records.
TEST_F(Cursors, SavedStateRestoresCursorsFlagsAndGameCursorReferences)
{
    auto lent = std::make_unique<CGameObject>("key");
    Primary().SetReference(Ref::DefaultCursor, Cursor("busy"));
    Primary().SetReference(Ref::ScriptCursor, Cursor("hand"));
    Primary().Lock();
    Primary().SetVisible(false);
    Man().GetSecondary().SetVisible(false);
    Cursor("hand")->mPivot.SetValue({3.0f, 4.0f});
    CMemoryStream saved;
    ASSERT_TRUE(SerializeObject(Man(), saved));

    // Another game in between; a script cursor lent from a location is not part of the record.
    Primary().Unlock();
    Primary().SetVisible(true);
    Man().GetSecondary().SetVisible(true);
    Primary().SetReference(Ref::ScriptCursor, lent.get());
    CMemoryStream other;
    ASSERT_TRUE(SerializeObject(Man(), other));
    // Reloading discards the changed pivot, so finding (3, 4) later proves that it was in the
    // record. The references are checked against fresh lookups by name for the same reason.
    Man().LoadCursors();

    saved.Seek(0, 0);
    ASSERT_TRUE(DeserializeObject(Man(), saved));
    // The record has to be used up exactly; leftover bytes would mean that writing and reading
    // disagree.
    EXPECT_EQ(saved.Remaining(), 0u);
    EXPECT_EQ(Man().GetGameCursors().size(), 3u);
    EXPECT_EQ(Cursor("hand")->GetPivot(), CVector2(3.0f, 4.0f));
    EXPECT_EQ(Primary().GetReference(Ref::DefaultCursor), Cursor("busy"));
    EXPECT_EQ(Primary().GetReference(Ref::ScriptCursor), Cursor("hand"));
    EXPECT_TRUE(Primary().IsLocked());
    EXPECT_FALSE(Primary().IsVisible());
    EXPECT_FALSE(Man().GetSecondary().IsVisible());
    EXPECT_EQ(Shown(), "hand");
    // "hand" is the chosen cursor but stays invisible, because the slot was hidden when the record
    // was written.
    EXPECT_FALSE(Cursor("hand")->IsVisible());

    other.Seek(0, 0);
    ASSERT_TRUE(DeserializeObject(Man(), other));
    // The lent object is not among the game cursors, so its reference comes back empty and the
    // default "busy" is drawn.
    EXPECT_EQ(Primary().GetReference(Ref::ScriptCursor), nullptr);
    EXPECT_EQ(Shown(), "busy");
    EXPECT_EQ(lent->GetPosition(), CVector2(0.0f, 0.0f));

    // Cut short anywhere: refused.
    for (uint32_t size = 0; size < saved.GetSize(); size += 7)
    {
        CMemoryStream cut(64, saved.GetData(), size);
        cut.Seek(0, 0);
        EXPECT_FALSE(Man().Deserialize(cut)) << size;
    }
    // A count the bytes cannot hold is refused before anything is made.
    CMemoryStream huge;
    // The record starts with a count. This one promises 2147483647 entries with no byte after it,
    // so trusting it would mean a huge loop or allocation.
    huge.WriteValue(uint32_t(0x7FFFFFFF));
    huge.Seek(0, 0);
    EXPECT_FALSE(Man().Deserialize(huge));
}

// Clears the system cursors while one of them is in use. Both must be destroyed, the device must
// be back on its arrow, and the arrow itself must be left alone.
TEST_F(Cursors, SystemCursorsAreDestroyedButNeverTheArrow)
{
    Primary().SetUseSystemCursor(true);
    EXPECT_EQ(SystemShown(), "pointer.cur");
    Man().ClearSystemCursors();
    EXPECT_TRUE(Man().GetSystemCursors().empty());
    ASSERT_EQ(mLog->made.size(), 2u);
    EXPECT_TRUE(mLog->made[0]->destroyed);
    EXPECT_TRUE(mLog->made[1]->destroyed);
    EXPECT_EQ(mLog->CurrentIndex(), -1);
    EXPECT_EQ(mLog->destroyedArrow, 0);
}

// Faulty descriptions must not stop the start: Init succeeds in each case, and only the number of
// cursors and the one drawn differ. A new kit and log per row keep the cases apart.
TEST(CursorsLoading, DamagedAndMissingDescriptionsAndFiles)
{
    struct CCase
    {
        const char* what;
        const char* cursors; // null: no file
        size_t gameCursors;
        const char* drawn;
    };
    const CCase cases[] = {
        {"no description", nullptr, 0, ""},
        {"not well-formed", "<CURSORS default_cursor='a'><LAYER>", 0, ""},
        {"no layer", "<CURSORS default_cursor='a'><OBJECT name='a'/></CURSORS>", 0, ""},
        {"an unknown default", "<C default_cursor='b'><LAYER><OBJECT name='a'/></LAYER></C>", 1, ""},
        {"the later of two names wins",
         "<C default_cursor='a'><LAYER><OBJECT name='a'/><OBJECT name='a' pivot='2;2'/></LAYER></C>", 1, "a"},
    };
    for (const CCase& item : cases)
    {
        SCOPED_TRACE(item.what);
        auto log = std::make_shared<CLog>();
        CLevelKit kit;
        if (item.cursors)
            kit.Put("Cursors/Cursors.xml", item.cursors);
        // A cursor file has a 6-byte header and a 16-byte entry for its picture, so 30 bytes keep
        // those 22 whole and leave only 8 bytes of the picture.
        kit.Put("SystemCursors/broken.cur", CursorFile(16, 1, 2).substr(0, 30));
        kit.Start(std::make_unique<CRecordingCursorDevice>(log));
        ASSERT_TRUE(kit.GUI().Init());
        CCursorMan& man = kit.GUI().GetCursorMan();
        EXPECT_EQ(man.GetGameCursors().size(), item.gameCursors);
        CGameObject* drawn = man.GetPrimary().GetGameCursor().GetObject();
        EXPECT_EQ(drawn ? drawn->GetName() : "", item.drawn);
        if (drawn)
        {
            // Only the last row draws anything, and there the pivot of 2;2 belongs to the second
            // "a", which shows that the later object replaced the earlier one.
            EXPECT_EQ(drawn->GetPivot(), CVector2(2.0f, 2.0f));
        }
        // The damaged file is named, left out, and the arrow is in place.
        EXPECT_TRUE(man.GetSystemCursors().empty());
        // Exactly one message, the one about the cursor file, so a missing or malformed
        // description adds none of its own.
        ASSERT_EQ(kit.Panics().Messages().size(), 1u);
        EXPECT_NE(kit.Panics().Messages()[0].find("SystemCursors/broken.cur"), std::string::npos);
        EXPECT_EQ(log->CurrentIndex(), -1);
    }
}

} // namespace
} // namespace Engine::Test
