#pragma once
// A level manager and a GUI manager over a real store (an assets folder written by the test), a real
// Lua manager whose scripts note what ran in a global list, a destroy queue and captured panics.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "app/Clock.h"
#include "app/TimeMan.h"
#include "game/LevelMan.h"
#include "gui/GUIMan.h"
#include "scene/DestroyQueue.h"
#include "script/LuaMan.h"
#include "storage/FileSystemSource.h"
#include "storage/Store.h"
#include "support/PanicCapture.h"
#include "support/TempDir.h"

namespace Engine::Test
{

class CFixedClock : public IClock
{
public:
    uint64_t GetCounter() override { return 0; }
    uint64_t GetFrequency() override { return 1000; }
};

class CLevelKit
{
public:
    CLevelKit()
    {
        mDir.Write("personal/.keep", "");
        mDocuments = std::make_unique<CFileSystemSource>(ToU16(mDir.Path()));
    }
    ~CLevelKit() { Stop(); }

    // An assets file, relative to the assets root.
    void Put(const std::string& iName, const std::string& iContent)
    {
        mDir.Write("Assets/" + iName, iContent);
    }

    // Creates the managers once the assets are written.
    // iCursorDevice: the GUI manager's pointer device; the platform's when none is given.
    void Start(std::unique_ptr<CCursorDevice> iCursorDevice = nullptr)
    {
        mStore = std::make_unique<CStore>(ToU16(mDir.Path()), u"personal", mDocuments.get());
        CStore::SetInstance(mStore.get());
        ASSERT_TRUE(mStore->Init());
        ASSERT_TRUE(mStore->GetAssetsSource());
        mTime = std::make_unique<CTimeMan>(std::make_unique<CFixedClock>());
        CTimeMan::SetInstance(mTime.get());
        mTime->Reset();
        mTime->Tick();
        mLua = std::make_unique<CLuaMan>();
        CLuaMan::SetInstance(mLua.get());
        ASSERT_TRUE(mLua->Init());
        mQueue = std::make_unique<CDestroyQueue>();
        CDestroyQueue::SetInstance(mQueue.get());
        mGUI = std::make_unique<CGUIMan>(std::move(iCursorDevice));
        CGUIMan::SetInstance(mGUI.get());
        mLevel = std::make_unique<CLevelMan>();
        CLevelMan::SetInstance(mLevel.get());
        ASSERT_TRUE(mLua->Execute("trace = {} function note(s) trace[#trace + 1] = s end"));
    }

    void Stop()
    {
        if (mLevel)
            CLevelMan::SetInstance(nullptr);
        mLevel.reset();
        if (mGUI)
            CGUIMan::SetInstance(nullptr);
        mGUI.reset();
        if (mQueue)
            CDestroyQueue::SetInstance(nullptr);
        mQueue.reset();
        if (mLua)
            CLuaMan::SetInstance(nullptr);
        mLua.reset();
        if (mTime)
            CTimeMan::SetInstance(nullptr);
        mTime.reset();
        if (mStore)
            CStore::SetInstance(nullptr);
        mStore.reset();
    }

    // What the scripts noted, joined by spaces; the list is emptied.
    std::string Trace()
    {
        lua_State* L = mLua->GetState();
        EXPECT_TRUE(mLua->Execute("traced = table.concat(trace, ' ') trace = {}"));
        lua_getglobal(L, "traced");
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 1);
        return text;
    }

    // The end of a frame: what was dropped during it is destroyed.
    void EndFrame()
    {
        mLevel->EndFrame();
        mGUI->PurgeDeleted();
        mQueue->Flush();
    }

    CLevelMan& Level() { return *mLevel; }
    CGUIMan& GUI() { return *mGUI; }
    CLuaMan& Lua() { return *mLua; }
    CDestroyQueue& Queue() { return *mQueue; }
    CPanicCapture& Panics() { return mPanics; }

    static std::u16string ToU16(const std::string& iText)
    {
        return std::u16string(iText.begin(), iText.end());
    }

private:
    CTempDir mDir;
    CPanicCapture mPanics;
    std::unique_ptr<CFileSystemSource> mDocuments;
    std::unique_ptr<CStore> mStore;
    std::unique_ptr<CTimeMan> mTime;
    std::unique_ptr<CLuaMan> mLua;
    std::unique_ptr<CDestroyQueue> mQueue;
    std::unique_ptr<CGUIMan> mGUI;
    std::unique_ptr<CLevelMan> mLevel;
};

// A location pack description: a location with one layer holding the given objects.
inline std::string LocationXml(const std::string& iName, const std::string& iAttributes,
                               const std::string& iObjects, const std::string& iScripts = "")
{
    return "<PACK><LOCATION name='" + iName + "' size='1024;768' pivot='-512;-384' " + iAttributes +
           "><LAYER name='layer'>" + iObjects + "</LAYER></LOCATION>" +
           (iScripts.empty() ? "" : "<SCRIPTS>" + iScripts + "</SCRIPTS>") + "</PACK>";
}

} // namespace Engine::Test
