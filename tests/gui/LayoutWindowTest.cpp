// The layout window: its grid of items in rows or columns and the content sized to it, items copied from
// location and GUI objects and known by their sources' IDs (replaced, deleted, cleared, given children),
// the item handlers with the item's name as a Lua string, items deleted from their own handlers, the
// description, copies, and the saved record with its bookkeeping checked as it is read back.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GUITestKit.h"
#include "gui/GUIImage.h"
#include "gui/GUILayoutWindow.h"
#include "scene/DestroyQueue.h"
#include "script/LuaMan.h"
#include "storage/MemoryStream.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

class LayoutWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLua = std::make_unique<CLuaMan>();
        CLuaMan::SetInstance(mLua.get());
        ASSERT_TRUE(mLua->Init());
        mQueue = std::make_unique<CDestroyQueue>();
        CDestroyQueue::SetInstance(mQueue.get());
        ASSERT_TRUE(mLua->Execute("trace = {} function note(s) trace[#trace + 1] = s end"));
        // drop(id) and clear() act on the window under test as the item libraries do.
        lua_State* L = mLua->GetState();
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(
            L,
            [](lua_State* S)
            {
                auto* self = static_cast<LayoutWindowTest*>(lua_touserdata(S, lua_upvalueindex(1)));
                lua_pushboolean(S, self->mWindow->DeleteItem(int32_t(lua_tointeger(S, 1)), false));
                return 1;
            },
            1);
        lua_setglobal(L, "drop");
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(
            L,
            [](lua_State* S)
            {
                static_cast<LayoutWindowTest*>(lua_touserdata(S, lua_upvalueindex(1)))->mWindow->ClearItems();
                return 0;
            },
            1);
        lua_setglobal(L, "clear");
        mWindow = std::make_unique<CGUILayoutWindow>("bag");
        mWindow->mSize.SetValue({300, 200});
        mWindow->mPivot.SetValue({-150, -100});
        mWindow->UpdateWorldTransform();
    }
    void TearDown() override
    {
        mWindow.reset();
        mSources.clear();
        mQueue->Flush();
        CDestroyQueue::SetInstance(nullptr);
        mQueue.reset();
        CLuaMan::SetInstance(nullptr);
        mLua.reset();
    }

    // A source object as a pack holds it: a GUI image with its registry ID.
    CGUIImage* Source(int32_t iId, const std::string& iName)
    {
        auto image = std::make_unique<CGUIImage>(iName);
        image->SetId(iId);
        mSources.push_back(std::move(image));
        return static_cast<CGUIImage*>(mSources.back().get());
    }
    // Items copied from GUI sources 1..n named card_0 ...
    void Fill(int iCount)
    {
        for (int i = 0; i < iCount; ++i)
            ASSERT_TRUE(mWindow->AddItem(Source(i + 1, "card_" + std::to_string(i)), false));
    }
    std::string Trace()
    {
        EXPECT_TRUE(mLua->Execute("traced = table.concat(trace, ' ') trace = {}"));
        lua_State* L = mLua->GetState();
        lua_getglobal(L, "traced");
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 1);
        return text;
    }
    // The item's top-left corner in the content.
    static CVector2 Corner(const CGameObject& iItem)
    {
        const CRectF& box = iItem.GetLocalBounds();
        return {iItem.GetPosition().x + box.x1, iItem.GetPosition().y + box.y2};
    }

    std::unique_ptr<CLuaMan> mLua;
    std::unique_ptr<CDestroyQueue> mQueue;
    std::unique_ptr<CGUILayoutWindow> mWindow;
    std::vector<std::unique_ptr<CGameObject>> mSources;
};

TEST_F(LayoutWindowTest, ItemsFillRowsOrColumns)
{
    const struct
    {
        bool vertical;
        int32_t rowSize;
        int count;
        CVector2 contentSize;
        std::vector<CVector2> corners;
    } cases[] = {
        // Rows of 3, 3 and 1.
        {false,
         3,
         7,
         {340, 340},
         {{10, -10}, {120, -10}, {230, -10}, {10, -120}, {120, -120}, {230, -120}, {10, -230}}},
        // Columns of 3, 3 and 1.
        {true,
         3,
         7,
         {340, 340},
         {{10, -10}, {10, -120}, {10, -230}, {120, -10}, {120, -120}, {120, -230}, {230, -10}}},
        {false, 3, 6, {340, 230}, {{10, -10}, {120, -10}, {230, -10}, {10, -120}, {120, -120}, {230, -120}}},
        {true, 5, 2, {120, 560}, {{10, -10}, {10, -120}}},
        // An empty grid still has one row.
        {false, 3, 0, {340, 120}, {}},
        // A row size of 0 is 1.
        {false, 0, 3, {120, 340}, {{10, -10}, {10, -120}, {10, -230}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << ", row size " << c.rowSize << ", "
                                        << c.count << " items");
        mWindow->ClearItems();
        mWindow->mRowSize.SetValue(c.rowSize);
        mWindow->mVertical.SetValue(c.vertical);
        Fill(c.count);
        EXPECT_EQ(mWindow->mRowSize.GetValue(), std::max(c.rowSize, 1));
        EXPECT_EQ(mWindow->mContentSize.GetValue(), c.contentSize);
        EXPECT_EQ(mWindow->GetContent().GetSize(), c.contentSize);
        ASSERT_EQ(mWindow->GetItems().size(), c.corners.size());
        for (size_t i = 0; i < c.corners.size(); ++i)
        {
            const CGUILayoutWindow::CItem& item = mWindow->GetItems()[i];
            EXPECT_EQ(item.index, int32_t(i));
            EXPECT_EQ(item.object->GetSize(), CVector2(100, 100));
            EXPECT_EQ(Corner(*item.object), c.corners[i]) << "item " << i;
        }
    }
    // The content's corner is the window's top-left corner less the scroll position.
    mWindow->mScrollPosition.SetValue({20, 30});
    const CGameObject& first = *mWindow->GetItems()[0].object;
    EXPECT_EQ(first.LocalToWorld({first.GetLocalBounds().x1, first.GetLocalBounds().y2}), CVector2(-10, 220));

    // Each setting lays the grid out again.
    mWindow->mItemSize.SetValue({50, 40});
    mWindow->mItemOffset.SetValue({0, 5});
    mWindow->mContentOffset.SetValue({2, 3});
    EXPECT_EQ(Corner(*mWindow->GetItems()[2].object), CVector2(2, -93));
    EXPECT_EQ(mWindow->mContentSize.GetValue(), CVector2(52, 138));
}

TEST_F(LayoutWindowTest, ItemsAreCopiesKnownByTheirSourcesIds)
{
    CGUIImage* card = Source(5, "card");
    auto gem = std::make_unique<CGUIImage>("gem");
    gem->SetId(50);
    ASSERT_TRUE(card->GetChildren().Add(gem.release()));
    ASSERT_TRUE(mWindow->AddItem(card, false));
    const CGUILayoutWindow::CItem* item = mWindow->FindItem(5, false);
    ASSERT_TRUE(item);
    CGameObject* copy = item->object;
    EXPECT_NE(copy, card);
    EXPECT_EQ(copy->GetParent(), &mWindow->GetContent());
    EXPECT_EQ(copy->GetName(), "card");
    EXPECT_EQ(copy->GetEventListener(), mWindow.get());
    EXPECT_EQ(item->guiId, 5);
    EXPECT_EQ(item->locationId, -1);
    EXPECT_EQ(mWindow->FindItem(5, true), nullptr);
    CGameObject* gemCopy = mWindow->FindObject(50, false);
    ASSERT_TRUE(gemCopy);
    EXPECT_EQ(gemCopy->GetParent(), copy);
    EXPECT_EQ(mWindow->FindObject(50, true), nullptr);

    // The same source again replaces the item: the old copy leaves at once and goes at the frame's end.
    card->mSize.SetValue({7, 7});
    ASSERT_TRUE(mWindow->AddItem(card, false));
    ASSERT_EQ(mWindow->GetItems().size(), 1u);
    EXPECT_NE(mWindow->GetItems()[0].object, copy);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_TRUE(mQueue->Contains(copy));
    EXPECT_NE(mWindow->FindObject(50, false), gemCopy);
    EXPECT_EQ(mWindow->GetContent().GetChildren().GetCount(), 1u);

    // The same ID in the other space is another item; its name may not repeat a sibling's, so a location
    // object named like a GUI item is refused and leaves nothing behind.
    CGUIImage* rock = Source(5, "rock");
    ASSERT_TRUE(mWindow->AddItem(rock, true));
    EXPECT_EQ(mWindow->GetItems().size(), 2u);
    EXPECT_EQ(mWindow->FindItem(5, true)->locationId, 5);
    EXPECT_FALSE(mWindow->AddItem(Source(9, "rock"), true));
    EXPECT_EQ(mWindow->GetItems().size(), 2u);
    EXPECT_EQ(mWindow->GetContent().GetChildren().GetCount(), 2u);
    EXPECT_EQ(mWindow->FindObject(9, true), nullptr);
    EXPECT_FALSE(mWindow->AddItem(nullptr, true));
    EXPECT_FALSE(mWindow->AddItem(Source(-1, "nobody"), true));

    // Deleting: unknown IDs are refused; a deleted item's objects are forgotten and the grid closes up.
    EXPECT_TRUE(mWindow->DeleteItem(5, true));
    EXPECT_FALSE(mWindow->DeleteItem(5, true));
    EXPECT_FALSE(mWindow->DeleteItem(6, false));
    ASSERT_EQ(mWindow->GetItems().size(), 1u);
    EXPECT_EQ(Corner(*mWindow->GetItems()[0].object), CVector2(10, -10));
    CGameObject* last = mWindow->GetItems()[0].object;
    EXPECT_TRUE(mWindow->DeleteItem(5, false));
    EXPECT_TRUE(mWindow->GetItems().empty());
    EXPECT_EQ(mWindow->FindObject(50, false), nullptr);
    EXPECT_TRUE(mQueue->Contains(last));
    mQueue->Flush();
    EXPECT_EQ(mWindow->GetContent().GetChildren().GetCount(), 0u);
}

TEST_F(LayoutWindowTest, ChildrenAreAddedAndDeletedUnderTheirParent)
{
    Fill(2);
    CGameObject* first = mWindow->FindItem(1, false)->object;
    CGameObject* second = mWindow->FindItem(2, false)->object;
    ASSERT_TRUE(mWindow->AddChild(Source(70, "badge"), 1, false, true));
    CGameObject* badge = mWindow->FindObject(70, true);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->GetParent(), first);
    ASSERT_TRUE(mWindow->AddChild(Source(71, "pin"), 70, true, false));
    EXPECT_EQ(mWindow->FindObject(71, false)->GetParent(), badge);
    // Unknown targets are refused, as is a second child of the same name.
    EXPECT_FALSE(mWindow->AddChild(Source(72, "x"), 99, false, true));
    EXPECT_FALSE(mWindow->AddChild(Source(73, "badge"), 1, false, true));
    EXPECT_EQ(mWindow->FindObject(73, true), nullptr);
    EXPECT_EQ(first->GetChildren().GetCount(), 1u);

    // A child is deleted only under its own parent.
    EXPECT_FALSE(mWindow->DeleteChild(70, true, 2, false));
    EXPECT_FALSE(mWindow->DeleteChild(70, false, 1, false));
    EXPECT_EQ(badge->GetParent(), first);
    EXPECT_TRUE(mWindow->DeleteChild(70, true, 1, false));
    EXPECT_EQ(badge->GetParent(), nullptr);
    EXPECT_EQ(mWindow->FindObject(70, true), nullptr);
    EXPECT_EQ(mWindow->FindObject(71, false), nullptr);

    ASSERT_TRUE(mWindow->AddChild(Source(80, "a"), 2, false, false));
    ASSERT_TRUE(mWindow->AddChild(Source(81, "b"), 2, false, false));
    EXPECT_TRUE(mWindow->ClearChildren(2, false));
    EXPECT_TRUE(second->GetChildren().IsEmpty());
    EXPECT_EQ(mWindow->FindObject(80, false), nullptr);
    EXPECT_EQ(mWindow->FindObject(81, false), nullptr);
    EXPECT_FALSE(mWindow->ClearChildren(99, false));
    EXPECT_EQ(mWindow->FindObject(2, false), second);
}

TEST_F(LayoutWindowTest, ItemHandlersGetTheItemsNameAsALuaString)
{
    mWindow->mOnItemClick.SetValue("note('click ' .. {0})");
    mWindow->mOnItemMouseDown.SetValue("note('down ' .. {0})");
    mWindow->mOnItemMouseUp.SetValue("note('up ' .. {0})");
    Fill(3);
    CGameObject* card = mWindow->FindItem(3, false)->object;
    card->OnMouseDown(2);
    card->OnMouseUp(2);
    card->OnClick(2);
    card->OnMouseMove();
    EXPECT_EQ(Trace(), "down card_2 up card_2 click card_2");

    // Quotes, backslashes and brackets in a name stay one literal text.
    for (const std::string name : {"it's", "a\\\"b", "x]]..note('bad')--", "line\nbreak"})
    {
        ASSERT_TRUE(mWindow->AddItem(Source(40, name), false));
        mWindow->FindItem(40, false)->object->OnClick(2);
        EXPECT_EQ(Trace(), "click " + name);
    }
}

TEST_F(LayoutWindowTest, AnItemMayDeleteItselfOrAllItemsFromItsHandlers)
{
    Fill(3);
    CGameObject* card = mWindow->FindItem(2, false)->object;
    // From the window's handler for the item.
    mWindow->mOnItemClick.SetValue("note(tostring(drop(2)))");
    card->OnClick(2);
    EXPECT_EQ(Trace(), "true");
    EXPECT_EQ(mWindow->GetItems().size(), 2u);
    EXPECT_EQ(card->GetParent(), nullptr);
    mQueue->Flush();

    // From the item's own handler: it no longer speaks for an item, so the window's handler is not run.
    card = mWindow->FindItem(3, false)->object;
    card->mOnClick.SetValue("drop(3)");
    mWindow->mOnItemClick.SetValue("note('window ' .. {0})");
    card->OnClick(2);
    EXPECT_EQ(Trace(), "");
    EXPECT_EQ(mWindow->GetItems().size(), 1u);
    mQueue->Flush();

    // Clearing from a handler.
    Fill(3);
    card = mWindow->GetItems()[1].object;
    mWindow->mOnItemMouseDown.SetValue("clear() note('cleared')");
    card->OnMouseDown(2);
    card->OnMouseUp(2);
    EXPECT_EQ(Trace(), "cleared");
    EXPECT_TRUE(mWindow->GetItems().empty());
    EXPECT_TRUE(mWindow->GetContent().GetChildren().IsEmpty());
    EXPECT_EQ(mWindow->FindObject(1, false), nullptr);
    mQueue->Flush();
}

TEST_F(LayoutWindowTest, ContentReadFromTheDescriptionHearsTheWindow)
{
    auto read = ReadControl("<LAYOUTWINDOW name='bag' size='300;200' row_size='2' item_size='50;50' "
                            "on_item_click=\"note('click ' .. {0})\"><INTERNAL><WINDOW name='content'>"
                            "<IMAGE name='a'/><IMAGE name='b'/><IMAGE name='c'/></WINDOW></INTERNAL>"
                            "</LAYOUTWINDOW>");
    auto* window = dynamic_cast<CGUILayoutWindow*>(read.get());
    ASSERT_TRUE(window);
    // Offsets not given are 0.
    EXPECT_EQ(window->mContentSize.GetValue(), CVector2(100, 100));
    CGameObject* c = Child<CGameObject>(window->GetContent(), "c");
    ASSERT_TRUE(c);
    EXPECT_EQ(Corner(*c), CVector2(0, -50));
    c->OnClick(2);
    EXPECT_EQ(Trace(), "click c");
    // Without the attribute, the row size is 1.
    read = ReadControl("<LAYOUTWINDOW name='bag'/>");
    EXPECT_EQ(dynamic_cast<CGUILayoutWindow*>(read.get())->mRowSize.GetValue(), 1);
}

TEST_F(LayoutWindowTest, ACopyKeepsItsItemsAndTheirObjects)
{
    Fill(2);
    ASSERT_TRUE(mWindow->AddChild(Source(70, "badge"), 2, false, true));
    std::unique_ptr<CGameObject> object = CreateObjectByKind(CGUILayoutWindow::kKind, "");
    auto* copy = dynamic_cast<CGUILayoutWindow*>(object.get());
    ASSERT_TRUE(copy);
    copy->CopyFrom(*mWindow);
    copy->OnLoaded();
    ASSERT_EQ(copy->GetItems().size(), 2u);
    const CGUILayoutWindow::CItem* item = copy->FindItem(2, false);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->object->GetParent(), &copy->GetContent());
    EXPECT_NE(item->object, mWindow->FindItem(2, false)->object);
    EXPECT_EQ(copy->FindObject(70, true)->GetParent(), item->object);
    EXPECT_EQ(item->object->GetEventListener(), copy);
}

class LayoutWindowRecord : public LayoutWindowTest
{
protected:
    // A window with two GUI items, one location item and a child of the second, saved.
    std::string Saved()
    {
        Fill(2);
        EXPECT_TRUE(mWindow->AddItem(Source(30, "stone"), true));
        EXPECT_TRUE(mWindow->AddChild(Source(70, "badge"), 2, false, true));
        mWindow->mOnItemClick.SetValue("note('click ' .. {0})");
        CMemoryStream stream;
        EXPECT_TRUE(SerializeObject(*mWindow, stream));
        return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
    }
    bool Load(const std::string& iRecord, CGUILayoutWindow& oWindow)
    {
        CMemoryStream stream(1024, iRecord.data(), uint32_t(iRecord.size()));
        CPanicCapture panics;
        return DeserializeObject(oWindow, stream);
    }
};

TEST_F(LayoutWindowRecord, TheBookkeepingComesBackWithTheRecord)
{
    const std::string record = Saved();
    CGUILayoutWindow loaded;
    ASSERT_TRUE(Load(record, loaded));
    ASSERT_EQ(loaded.GetItems().size(), 3u);
    const CGUILayoutWindow::CItem* second = loaded.FindItem(2, false);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->object->GetName(), "card_1");
    EXPECT_EQ(second->object->GetParent(), &loaded.GetContent());
    EXPECT_EQ(loaded.FindItem(30, true)->object->GetName(), "stone");
    EXPECT_EQ(loaded.FindObject(70, true)->GetParent(), second->object);
    EXPECT_EQ(Corner(*loaded.FindItem(30, true)->object), CVector2(230, -10));
    second->object->OnClick(2);
    EXPECT_EQ(Trace(), "click card_1");
    // The loaded window goes on as the saved one did.
    EXPECT_TRUE(loaded.DeleteItem(1, false));
    EXPECT_EQ(Corner(*loaded.FindItem(2, false)->object), CVector2(10, -10));
}

TEST_F(LayoutWindowRecord, ARecordWhoseIdsNoLongerMatchIsRefused)
{
    std::string record = Saved();
    // A path that leads nowhere.
    std::string renamed = record;
    const size_t at = renamed.rfind("/card_1/badge");
    ASSERT_NE(at, std::string::npos);
    renamed[at + 6] = '7';
    CGUILayoutWindow first;
    EXPECT_FALSE(Load(renamed, first));
    EXPECT_TRUE(first.GetItems().empty());
    EXPECT_EQ(first.FindObject(1, false), nullptr);

    // An object whose ID is not the one stored with it.
    mWindow->ClearItems();
    mQueue->Flush();
    record = Saved();
    CGUILayoutWindow second;
    ASSERT_TRUE(Load(record, second));
    mWindow->FindObject(70, true)->SetId(71);
    record = [&]
    {
        CMemoryStream stream;
        EXPECT_TRUE(SerializeObject(*mWindow, stream));
        return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
    }();
    CGUILayoutWindow third;
    EXPECT_FALSE(Load(record, third));
    EXPECT_TRUE(third.GetItems().empty());

    // An item pair naming no item, or both spaces at once.
    for (const std::pair<int32_t, int32_t>& pair : {std::pair{99, -1}, std::pair{1, 2}, std::pair{-1, -1}})
    {
        std::string changed = Saved();
        const size_t tail = changed.size() - 8;
        std::memcpy(&changed[tail], &pair.first, 4);
        std::memcpy(&changed[tail + 4], &pair.second, 4);
        CGUILayoutWindow fourth;
        EXPECT_FALSE(Load(changed, fourth)) << pair.first << " " << pair.second;
        mWindow->ClearItems();
        mQueue->Flush();
    }
    // A record cut short.
    CGUILayoutWindow fifth;
    record = Saved();
    EXPECT_FALSE(Load(record.substr(0, record.size() - 2), fifth));
}

} // namespace
} // namespace Engine::Test
