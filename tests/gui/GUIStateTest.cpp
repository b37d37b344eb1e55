// The GUI manager's part of a saved state: every registered pack with its objects, the shown stack in
// order, IDs kept across a restore, the loader listener told once per pack, and states that are cut
// short, flipped or contradict themselves failing without leaving a pack half in place.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/LoaderListener.h"
#include "game/GUIPack.h"
#include "game/LevelTestKit.h"
#include "game/PackListener.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIInput.h"
#include "gui/GUILabel.h"
#include "input/Input.h"
#include "scene/GameObjectCollectVisitor.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

class CProgressCount : public ILoaderListener
{
public:
    void OnLoadProgress() override { ++mCalls; }
    int mCalls = 0;
};

class CPackWatch : public IPackListener
{
public:
    void OnPackDestroyed(CPack* iPack) override { mDestroyed.push_back(iPack); }
    std::vector<CPack*> mDestroyed;
};

std::vector<CGameObject*> Tree(CGUIPack& iPack)
{
    CGameObjectCollectVisitor visitor;
    iPack.GetRoot()->Accept(visitor);
    return visitor.GetObjects();
}

// Registry name to ID, for the packs and for the objects.
std::map<std::string, int32_t> Ids(const CRegistry& iRegistry)
{
    std::map<std::string, int32_t> ids;
    for (CRegistryObject* object : iRegistry.GetObjects())
        ids[object->GetRegistryName()] = object->GetId();
    return ids;
}

std::vector<std::string> Stack(const CGUIMan& iGUI)
{
    std::vector<std::string> names;
    for (CGUIPack* pack : iGUI.GetPacks())
        names.push_back(pack->GetRegistryName());
    return names;
}

// What must hold whatever a restore made of the manager: every pack reachable by ID is owned, whole and
// under its own ID; the objects of shown packs are registered under the IDs they carry (or carry none),
// the objects of hidden packs carry none, and nothing else is in the object registry.
void ExpectWhole(CGUIMan& iGUI)
{
    size_t objects = 0;
    for (CRegistryObject* entry : iGUI.GetPackRegistry().GetObjects())
    {
        auto* pack = dynamic_cast<CGUIPack*>(entry);
        ASSERT_TRUE(pack);
        ASSERT_TRUE(pack->GetDesktop());
        EXPECT_EQ(iGUI.FindPackById(pack->GetId()), pack);
        EXPECT_EQ(iGUI.FindPackByName(pack->GetRegistryName()), pack);
        const bool shown = iGUI.IsShown(pack);
        for (CGameObject* object : Tree(*pack))
        {
            if (!shown || object->GetId() == CRegistryObject::kNoId)
            {
                EXPECT_EQ(object->GetId(), CRegistryObject::kNoId) << object->GetRegistryName();
                EXPECT_EQ(iGUI.GetObjectRegistry().FindByObject(object), nullptr);
                continue;
            }
            EXPECT_EQ(iGUI.GetObjectRegistry().FindById(object->GetId()), object)
                << object->GetRegistryName();
            ++objects;
        }
    }
    for (CGUIPack* pack : iGUI.GetPacks())
        EXPECT_TRUE(iGUI.IsRegistered(pack));
    EXPECT_EQ(iGUI.GetObjectRegistry().GetCount(), objects);
}

// Two shown packs, stacked against the order they were loaded in, and one registered but hidden, with
// IDs that do not start at 0 and have a gap.
class GUIState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mKit.Put("GUI/menu/gui.xml", "<PACK><GUI><DESKTOP name='menu' on_escape=\"note('escape')\">"
                                     "<LABEL name='title' text='Hello' position='100;50' size='200;40'/>"
                                     "<BUTTON name='ok' position='300;100' size='100;40'/>"
                                     "<LABEL name='spare'/>"
                                     "<WINDOW name='box' position='500;300' size='200;200'>"
                                     "<LABEL name='inner' text='Inside'/><IMAGE name='icon'/></WINDOW>"
                                     "</DESKTOP></GUI></PACK>");
        mKit.Put("GUI/hud/gui.xml",
                 "<PACK><GUI><DESKTOP name='hud' mouse_transparent='1'>"
                 "<BUTTON name='map' position='900;50' size='80;40'/></DESKTOP></GUI></PACK>");
        mKit.Put(
            "GUI/options/gui.xml",
            "<PACK><GUI><DESKTOP name='options'><LABEL name='volume' text='Volume'/></DESKTOP></GUI></PACK>");
        mKit.Put("GUI/extra/gui.xml", "<PACK><GUI><DESKTOP name='extra'><INPUT name='search' size='100;40'/>"
                                      "</DESKTOP></GUI></PACK>");
        mKit.Start();
        CGUIMan& gui = mKit.GUI();
        // Used and gone: the IDs below start past it.
        ASSERT_TRUE(gui.LoadPack("extra"));
        gui.RemovePack(gui.FindPackByName("extra"));
        mKit.EndFrame();

        ASSERT_TRUE(gui.LoadPack("menu"));
        ASSERT_TRUE(gui.RegisterPack(Read("options")));
        ASSERT_TRUE(gui.LoadPack("hud"));
        gui.SendPackToBack(gui.FindPackByName("hud"));
        gui.DeleteObject(Object("menu/spare"));
        mKit.EndFrame();

        Label("menu/title")->mTextProperty.SetValue(u"Changed");
        Object("menu/ok")->mPosition.SetValue({320, 140});
        Object("menu/box/icon")->mVisible.SetValue(false);
        mPacks = Ids(gui.GetPackRegistry());
        mObjects = Ids(gui.GetObjectRegistry());
        ASSERT_EQ(mPacks.size(), 3u);
        ASSERT_EQ(mObjects.size(), 8u);
        ASSERT_EQ(Stack(gui), (std::vector<std::string>{"hud", "menu"}));
        ASSERT_TRUE(SerializeObject(gui, mSaved));
    }

    std::unique_ptr<CGUIPack> Read(const std::string& iName)
    {
        auto pack = std::make_unique<CGUIPack>();
        EXPECT_TRUE(pack->LoadFromFolder("GUI/" + iName)) << iName;
        return pack;
    }

    CGameObject* Object(const std::string& iPath, CGUIMan* iGUI = nullptr)
    {
        return (iGUI ? *iGUI : mKit.GUI()).GetObjectRegistry().FindByName<CGameObject>(iPath);
    }

    CGUILabel* Label(const std::string& iPath, CGUIMan* iGUI = nullptr)
    {
        return dynamic_cast<CGUILabel*>(Object(iPath, iGUI));
    }

    CMemoryStream Copy(uint32_t iLength) const { return CMemoryStream(1024, mSaved.GetData(), iLength); }

    // Everything the saved GUI had, in iGUI.
    void ExpectRestored(CGUIMan& iGUI)
    {
        EXPECT_EQ(Ids(iGUI.GetPackRegistry()), mPacks);
        EXPECT_EQ(Ids(iGUI.GetObjectRegistry()), mObjects);
        for (const auto& [path, id] : mObjects)
        {
            CGameObject* object = Object(path, &iGUI);
            ASSERT_TRUE(object) << path;
            EXPECT_EQ(object->GetId(), id) << path;
            EXPECT_EQ(iGUI.GetObjectRegistry().FindById(id), object) << path;
        }
        for (const auto& [name, id] : mPacks)
            EXPECT_EQ(iGUI.FindPackById(id), iGUI.FindPackByName(name)) << name;
        EXPECT_EQ(Stack(iGUI), (std::vector<std::string>{"hud", "menu"}));
        CGUIPack* options = iGUI.FindPackByName("options");
        ASSERT_TRUE(options);
        EXPECT_FALSE(iGUI.IsShown(options));
        EXPECT_EQ(Object("options/volume", &iGUI), nullptr);
        EXPECT_EQ(Tree(*options).back()->GetId(), CRegistryObject::kNoId);

        ASSERT_TRUE(Label("menu/title", &iGUI) && Label("menu/box/inner", &iGUI));
        EXPECT_EQ(Label("menu/title", &iGUI)->mTextProperty.GetValue(), u"Changed");
        EXPECT_EQ(Label("menu/title", &iGUI)->GetCurrentText(), u"Changed");
        EXPECT_EQ(Label("menu/box/inner", &iGUI)->GetCurrentText(), u"Inside");
        EXPECT_EQ(Object("menu/ok", &iGUI)->GetPosition(), CVector2(320, 140));
        EXPECT_FALSE(Object("menu/box/icon", &iGUI)->IsVisible());
        EXPECT_TRUE(Object("menu/box", &iGUI)->IsVisible());
        EXPECT_EQ(Object("menu/spare", &iGUI), nullptr);
        EXPECT_TRUE(iGUI.FindPackByName("hud")->GetDesktop()->IsMouseTransparent());
        EXPECT_EQ(iGUI.FindPackByName("menu")->GetDesktop()->mOnEscape.GetValue(), "note('escape')");
        ExpectWhole(iGUI);
    }

    CLevelKit mKit;
    CMemoryStream mSaved;
    std::map<std::string, int32_t> mPacks;
    std::map<std::string, int32_t> mObjects;
};

TEST_F(GUIState, AFreshManagerGetsThePacksStackIdsAndObjectsBack)
{
    // What a new run that loads the save has: an empty GUI manager.
    CGUIMan fresh;
    CProgressCount progress;
    fresh.SetLoaderListener(&progress);
    mSaved.Seek(0, 0);
    ASSERT_TRUE(DeserializeObject(fresh, mSaved));
    EXPECT_EQ(mSaved.Remaining(), 0u);
    EXPECT_EQ(progress.mCalls, 3);
    ExpectRestored(fresh);
    // Two managers at once means two system cursors, which is reported; nothing else may be.
    EXPECT_EQ(mKit.Panics().Messages(), std::vector<std::string>{"System cursor instance must only single"});

    // The same bytes again.
    CMemoryStream again;
    ASSERT_TRUE(SerializeObject(fresh, again));
    ASSERT_EQ(again.GetSize(), mSaved.GetSize());
    EXPECT_EQ(std::memcmp(again.GetData(), mSaved.GetData(), again.GetSize()), 0);

    // What comes after the restore gets IDs past everything restored.
    int32_t lastObject = 0, lastPack = 0;
    for (const auto& [path, id] : mObjects)
        lastObject = std::max(lastObject, id);
    for (const auto& [name, id] : mPacks)
        lastPack = std::max(lastPack, id);
    ASSERT_TRUE(fresh.ShowPack(fresh.FindPackByName("options")));
    ASSERT_TRUE(Object("options/volume", &fresh));
    EXPECT_GT(Object("options", &fresh)->GetId(), lastObject);
    EXPECT_GT(Object("options/volume", &fresh)->GetId(), lastObject);
    ASSERT_TRUE(fresh.AddPack(Read("extra")));
    EXPECT_GT(fresh.FindPackByName("extra")->GetId(), lastPack);
    EXPECT_GT(Object("extra/search", &fresh)->GetId(), Object("options/volume", &fresh)->GetId());
    EXPECT_EQ(Stack(fresh), (std::vector<std::string>{"hud", "menu", "options", "extra"}));
    ExpectWhole(fresh);
}

TEST_F(GUIState, ARestoreReplacesThePacksOfTheRunningGUI)
{
    CGUIMan& gui = mKit.GUI();
    // Something else entirely in between: the saved packs gone, another one shown with the focus.
    gui.Reset();
    mKit.EndFrame();
    ASSERT_TRUE(gui.LoadPack("extra"));
    CGUIPack* old = gui.FindPackByName("extra");
    CPackWatch watch;
    old->SetListener(&watch);
    ASSERT_TRUE(gui.SetFocus(Object("extra/search")));
    mKit.Trace();

    CProgressCount progress;
    gui.SetLoaderListener(&progress);
    mSaved.Seek(0, 0);
    ASSERT_TRUE(gui.Deserialize(mSaved));
    // The replaced pack is gone at once, and its follower heard of it.
    EXPECT_EQ(watch.mDestroyed, std::vector<CPack*>{old});
    EXPECT_EQ(gui.GetPendingCount(), 0u);
    EXPECT_EQ(gui.FindPackByName("extra"), nullptr);
    EXPECT_EQ(gui.GetFocus(), nullptr);
    EXPECT_EQ(progress.mCalls, 3);
    ExpectRestored(gui);
    // Restoring runs no handler text.
    EXPECT_EQ(mKit.Trace(), "");

    // The restored packs work: the top desktop's Escape text runs, the hidden pack can be shown.
    gui.UpdateTargets();
    EXPECT_TRUE(gui.OnKeyDown(CInput::KeyEscape));
    EXPECT_EQ(mKit.Trace(), "escape");
    EXPECT_TRUE(gui.ShowPack(gui.FindPackByName("options")));
    gui.SetLoaderListener(nullptr);
    EXPECT_EQ(gui.GetLoaderListener(), nullptr);
    ExpectWhole(gui);
    mKit.EndFrame();
}

TEST_F(GUIState, AStateCutShortAtAnyLengthFailsAndLeavesOnlyWholePacks)
{
    CGUIMan& gui = mKit.GUI();
    CProgressCount progress;
    gui.SetLoaderListener(&progress);
    for (uint32_t length = 0; length < mSaved.GetSize(); ++length)
    {
        SCOPED_TRACE(length);
        progress.mCalls = 0;
        CMemoryStream cut = Copy(length);
        EXPECT_FALSE(DeserializeObject(gui, cut));
        ExpectWhole(gui);
        // Once per pack that made it, never for one that did not.
        EXPECT_EQ(size_t(progress.mCalls), gui.GetPackRegistry().GetCount());
        EXPECT_LE(gui.GetPackRegistry().GetCount(), 3u);
        gui.UpdateTargets();
        gui.Update();
        mKit.EndFrame();
    }
    // The panics of the failed reads only.
    for (const std::string& message : mKit.Panics().Messages())
        EXPECT_EQ(message, "Deserialization error");
    // The whole state still reads after all of that.
    CMemoryStream whole = Copy(mSaved.GetSize());
    progress.mCalls = 0;
    ASSERT_TRUE(gui.Deserialize(whole));
    EXPECT_EQ(progress.mCalls, 3);
    ExpectRestored(gui);
}

TEST_F(GUIState, FlippedBytesNeverBreakTheManager)
{
    CGUIMan& gui = mKit.GUI();
    for (uint32_t at = 0; at < mSaved.GetSize(); ++at)
        for (uint8_t mask : {uint8_t(0xFF), uint8_t(0x01), uint8_t(0x80)})
        {
            SCOPED_TRACE(testing::Message() << at << " ^ " << int(mask));
            CMemoryStream flipped = Copy(mSaved.GetSize());
            flipped.GetData()[at] ^= mask;
            if (gui.Deserialize(flipped))
            {
                // Whatever was accepted saves again.
                CMemoryStream again;
                EXPECT_TRUE(gui.Serialize(again));
            }
            ExpectWhole(gui);
            gui.UpdateTargets();
            gui.Update();
            mKit.EndFrame();
        }
}

// A pack's record as a saved state holds it.
std::vector<uint8_t> Record(CPack& iPack)
{
    CMemoryStream record;
    EXPECT_TRUE(SerializeObject(iPack, record));
    return std::vector<uint8_t>(record.GetData(), record.GetData() + record.GetSize());
}

// A state written by hand from real pack records, to say what contradicts itself.
class CStateWriter
{
public:
    // A GUI record opens with the cursors' record: no game cursors, both slots visible, no lock, no
    // default or script cursor.
    CStateWriter()
    {
        const uint8_t noCursors[] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        mStream.Write(noCursors, sizeof noCursors);
    }
    CStateWriter& Count(uint32_t iCount)
    {
        mStream.WriteValue(iCount);
        return *this;
    }
    CStateWriter& Id(int32_t iId)
    {
        mStream.WriteValue(iId);
        return *this;
    }
    // A pack record, under another pack ID when one is given (the ID comes first in the record).
    CStateWriter& Pack(std::vector<uint8_t> iRecord, std::optional<int32_t> iId = std::nullopt)
    {
        if (iId)
            std::memcpy(iRecord.data(), &*iId, sizeof(int32_t));
        mStream.Write(iRecord.data(), uint32_t(iRecord.size()));
        return *this;
    }
    CMemoryStream& Stream()
    {
        mStream.Seek(0, 0);
        return mStream;
    }

private:
    CMemoryStream mStream;
};

TEST_F(GUIState, RecordsThatContradictEachOtherAreRefused)
{
    CGUIMan& gui = mKit.GUI();
    const int32_t menuId = mPacks.at("menu"), hudId = mPacks.at("hud");
    const std::vector<uint8_t> menu = Record(*gui.FindPackByName("menu"));
    const std::vector<uint8_t> hud = Record(*gui.FindPackByName("hud"));
    // A pack whose root is no desktop.
    CGUIPack stray;
    stray.SetRoot(std::make_unique<CGUILabel>("stray"));
    stray.SetId(40);
    const std::vector<uint8_t> notDesktop = Record(stray);

    struct CCase
    {
        const char* what;
        std::function<void(CStateWriter&)> write;
        bool read;
        std::vector<std::string> packs;
        std::vector<std::string> stack;
        const char* panic;
    };
    const CCase cases[] = {
        {"both packs, the hud shown",
         [&](CStateWriter& w) { w.Count(2).Pack(menu).Pack(hud).Count(1).Id(hudId); },
         true,
         {"menu", "hud"},
         {"hud"},
         nullptr},
        {"a shown ID no pack has",
         [&](CStateWriter& w) { w.Count(2).Pack(menu).Pack(hud).Count(1).Id(99); },
         false,
         {"menu", "hud"},
         {},
         nullptr},
        {"a pack shown twice",
         [&](CStateWriter& w) { w.Count(2).Pack(menu).Pack(hud).Count(2).Id(menuId).Id(menuId); },
         false,
         {"menu", "hud"},
         {"menu"},
         nullptr},
        {"two packs under one ID",
         [&](CStateWriter& w) { w.Count(2).Pack(menu).Pack(hud, menuId).Count(0); },
         false,
         {"menu"},
         {},
         "ID already exists"},
        {"one pack twice under two IDs",
         [&](CStateWriter& w) { w.Count(2).Pack(hud).Pack(hud, 77).Count(0); },
         false,
         {"hud"},
         {},
         "String already exists"},
        {"a pack without ID",
         [&](CStateWriter& w) { w.Count(2).Pack(menu).Pack(hud, -1).Count(0); },
         false,
         {"menu"},
         {},
         nullptr},
        {"a root that is no desktop",
         [&](CStateWriter& w) { w.Count(2).Pack(menu).Pack(notDesktop).Count(0); },
         false,
         {"menu"},
         {},
         nullptr},
        {"more packs than bytes",
         [&](CStateWriter& w) { w.Count(1000).Pack(menu).Count(0); },
         false,
         {},
         {},
         nullptr},
        {"more shown packs than bytes",
         [&](CStateWriter& w) { w.Count(1).Pack(menu).Count(0xFFFFFFFFu).Id(menuId); },
         false,
         {"menu"},
         {},
         nullptr},
    };
    for (const CCase& item : cases)
    {
        SCOPED_TRACE(item.what);
        CPanicCapture panics;
        CProgressCount progress;
        gui.SetLoaderListener(&progress);
        CStateWriter writer;
        item.write(writer);
        EXPECT_EQ(gui.Deserialize(writer.Stream()), item.read);
        std::vector<std::string> packs;
        for (CRegistryObject* pack : gui.GetPackRegistry().GetObjects())
            packs.push_back(pack->GetRegistryName());
        EXPECT_EQ(packs, item.packs);
        EXPECT_EQ(Stack(gui), item.stack);
        EXPECT_EQ(size_t(progress.mCalls), packs.size());
        if (item.panic)
        {
            EXPECT_TRUE(panics.Has(item.panic));
        }
        ExpectWhole(gui);
        gui.SetLoaderListener(nullptr);
        mKit.EndFrame();
    }
}

TEST_F(GUIState, ObjectsWhoseIdsAreTakenAreShownWithoutAnId)
{
    CGUIMan& gui = mKit.GUI();
    // Another run that numbered its objects differently: its hud's objects carry IDs that the saved menu's
    // objects carry too.
    CGUIMan other;
    ASSERT_TRUE(other.AddPack(Read("menu")));
    ASSERT_TRUE(other.AddPack(Read("hud")));
    CGUIPack& otherHud = *other.FindPackByName("hud");
    std::map<int32_t, std::string> menuById;
    for (const auto& [path, id] : mObjects)
        if (path.rfind("menu", 0) == 0)
            menuById[id] = path;
    std::vector<std::string> takenBy;
    for (CGameObject* object : Tree(otherHud))
        if (menuById.count(object->GetId()))
            takenBy.push_back(menuById[object->GetId()]);
    ASSERT_EQ(takenBy.size(), 2u);

    CPanicCapture panics;
    CStateWriter writer;
    writer.Count(2)
        .Pack(Record(*gui.FindPackByName("menu")))
        .Pack(Record(otherHud), 50)
        .Count(2)
        .Id(mPacks.at("menu"))
        .Id(50);
    ASSERT_TRUE(gui.Deserialize(writer.Stream()));
    EXPECT_TRUE(panics.Has("ID already exists"));
    EXPECT_EQ(Stack(gui), (std::vector<std::string>{"menu", "hud"}));
    CGUIPack* restoredHud = gui.FindPackById(50);
    ASSERT_TRUE(restoredHud);
    // The menu's objects keep their IDs; the hud's are in no registry and carry none.
    for (const std::string& path : takenBy)
        EXPECT_EQ(Object(path)->GetId(), mObjects.at(path)) << path;
    for (CGameObject* object : Tree(*restoredHud))
    {
        EXPECT_EQ(object->GetId(), CRegistryObject::kNoId) << object->GetRegistryName();
        EXPECT_EQ(gui.GetObjectRegistry().FindByObject(object), nullptr);
    }
    ExpectWhole(gui);
    mKit.EndFrame();
}

} // namespace
} // namespace Engine::Test

namespace Engine::Test
{

TEST_F(GUIState, TheFocusLetsGoOfAnInputThatGoesAwayUnregistered)
{
    // Inputs inside list boxes and layout windows are in no registry: their end alone must clear the
    // focus, or the next key would reach freed memory.
    CGUIMan& gui = mKit.GUI();
    auto input = std::make_unique<CGUIInput>("loose");
    ASSERT_TRUE(gui.SetFocus(input.get()));
    input.reset();
    EXPECT_EQ(gui.GetFocus(), nullptr);
    EXPECT_FALSE(gui.OnKeyDown(CInput::KeyBackspace));

    // Moving the focus on leaves the earlier input alone when it goes.
    auto first = std::make_unique<CGUIInput>("first");
    auto second = std::make_unique<CGUIInput>("second");
    ASSERT_TRUE(gui.SetFocus(first.get()));
    ASSERT_TRUE(gui.SetFocus(second.get()));
    first.reset();
    EXPECT_EQ(gui.GetFocus(), second.get());
    EXPECT_TRUE(second->IsFocused());
    gui.ResetFocus();
    second.reset();
    EXPECT_EQ(gui.GetFocus(), nullptr);
}

} // namespace Engine::Test
