#pragma once
// The managers a level needs, over an assets folder in the process's scratch folder, made afresh for
// each input and taken down after it. There is no Lua manager: handler and hook texts from fuzzed
// descriptions are kept but never run.

#include <memory>
#include <string>

#include "FuzzKit.h"
#include "game/GUIPack.h"
#include "game/LevelMan.h"
#include "game/LocationPack.h"
#include "gui/GUIMan.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObject.h"
#include "storage/FileSystemSource.h"
#include "storage/Store.h"

namespace Engine::Fuzz
{

class CGameKit
{
public:
    // Writes an assets file, relative to the assets root.
    static void Put(const std::string& iName, const std::string& iContent)
    {
        Scratch().Write("Assets/" + iName, iContent);
    }

    CGameKit()
    {
        mDocuments = std::make_unique<CFileSystemSource>(ToU16(Scratch().Path()));
        mStore = std::make_unique<CStore>(ToU16(Scratch().Path()), u"personal", mDocuments.get());
        CStore::SetInstance(mStore.get());
        mStore->Init();
        mQueue = std::make_unique<CDestroyQueue>();
        CDestroyQueue::SetInstance(mQueue.get());
        mGUI = std::make_unique<CGUIMan>();
        CGUIMan::SetInstance(mGUI.get());
        mLevel = std::make_unique<CLevelMan>();
        CLevelMan::SetInstance(mLevel.get());
    }

    ~CGameKit()
    {
        mLevel->Reset();
        mLevel->EndFrame();
        mGUI->PurgeDeleted();
        mQueue->Flush();
        CLevelMan::SetInstance(nullptr);
        mLevel.reset();
        CGUIMan::SetInstance(nullptr);
        mGUI.reset();
        mQueue->Flush();
        CDestroyQueue::SetInstance(nullptr);
        mQueue.reset();
        CStore::SetInstance(nullptr);
        mStore.reset();
    }

    CGameKit(const CGameKit&) = delete;
    CGameKit& operator=(const CGameKit&) = delete;

    CLevelMan& Level() { return *mLevel; }
    CGUIMan& GUI() { return *mGUI; }

private:
    std::unique_ptr<CFileSystemSource> mDocuments;
    std::unique_ptr<CStore> mStore;
    std::unique_ptr<CDestroyQueue> mQueue;
    std::unique_ptr<CGUIMan> mGUI;
    std::unique_ptr<CLevelMan> mLevel;
};

// A small game: a level of two locations and a GUI pack, the same files MakeSeeds describes its seeds
// with.
inline void WriteSmallGame()
{
    CGameKit::Put("Levels/town/level.xml",
                  "<LEVEL name='town' start_location='square' on_init='a = 1' on_load='b = 2'>"
                  "<LOCATIONS><LOCATION name='square'/><LOCATION name='inn'/></LOCATIONS>"
                  "<GUIS><GUI name='hud'/></GUIS></LEVEL>");
    CGameKit::Put("Locations/square/location.xml",
                  "<PACK><LOCATION name='square' size='1024;768' pivot='-512;-384'><LAYER name='layer'>"
                  "<SPRITE name='fountain' position='100;200' on_click='c = 3'/>"
                  "<OBJECT name='bench'><OBJECT name='cat'/></OBJECT></LAYER></LOCATION></PACK>");
    CGameKit::Put("Locations/inn/location.xml",
                  "<PACK><LOCATION name='inn' size='640;480'><LAYER name='layer'><SPRITE name='table'/>"
                  "</LAYER></LOCATION></PACK>");
    CGameKit::Put("GUI/hud/gui.xml",
                  "<PACK><GUI><DESKTOP name='hud'><PROGRESSBAR name='bar'/></DESKTOP></GUI></PACK>");
    Scratch().Write("personal/.keep", "");
}

} // namespace Engine::Fuzz
