#pragma once
// The managers a level needs, over an assets folder in the process's scratch folder, made afresh for
// each input and taken down after it. There is no Lua manager: handler and hook texts from fuzzed
// descriptions are kept but never run. Game time stands still until a harness steps it, so a finding
// replays the same.

#include <memory>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "animation/AnimationMan.h"
#include "app/TimeMan.h"
#include "game/GUIPack.h"
#include "game/LevelMan.h"
#include "game/LocationPack.h"
#include "gui/GUIMan.h"
#include "resources/ResourceMan.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObject.h"
#include "storage/FileSystemSource.h"
#include "storage/Store.h"
#include "support/StepClock.h"

namespace Engine::Fuzz
{

// Game time on a clock that moves one frame (1/60 s) per Step, and the animation manager; the current
// ones while the kit lives.
class CAnimationKit
{
public:
    CAnimationKit()
    {
        auto clock = std::make_unique<Test::CStepClock>(60);
        mClock = clock.get();
        mTime = std::make_unique<CTimeMan>(std::move(clock));
        CTimeMan::SetInstance(mTime.get());
        mTime->Tick();
        mAnimations = std::make_unique<CAnimationMan>();
        CAnimationMan::SetInstance(mAnimations.get());
    }
    // Whatever holds animations goes first.
    ~CAnimationKit()
    {
        CAnimationMan::SetInstance(nullptr);
        mAnimations.reset();
        CTimeMan::SetInstance(nullptr);
        mTime.reset();
    }
    CAnimationKit(const CAnimationKit&) = delete;
    CAnimationKit& operator=(const CAnimationKit&) = delete;

    void Step()
    {
        mClock->Step();
        mTime->Tick();
    }
    CAnimationMan& Animations() { return *mAnimations; }

private:
    Test::CStepClock* mClock = nullptr;
    std::unique_ptr<CTimeMan> mTime;
    std::unique_ptr<CAnimationMan> mAnimations;
};

// The textures frame sequences name ("wall", "door", "sky"), known by ID and never loaded: there is no
// renderer to load them into.
class CTextureKit
{
public:
    static constexpr const char* kIds[] = {"wall", "door", "sky"};

    CTextureKit()
    {
        std::string manifest = "<TEXTURES>";
        for (const char* id : kIds)
            manifest += std::string("<TEXTURE ID='") + id + "' path='Textures/" + id + ".png'/>";
        mSource.Put(u"textures.xml", manifest + "</TEXTURES>");
        mResources =
            std::make_unique<CResourceMan>(&mSource, &mSource, CResourceMan::GetStandardRegistries());
        CResourceMan::SetInstance(mResources.get());
        mResources->Init();
        mResources->PushLoadOnRequest(false);
    }
    ~CTextureKit()
    {
        CResourceMan::SetInstance(nullptr);
        mResources.reset();
    }
    CTextureKit(const CTextureKit&) = delete;
    CTextureKit& operator=(const CTextureKit&) = delete;

private:
    CMapSource mSource;
    std::unique_ptr<CResourceMan> mResources;
};

// The object and every object under it, parents first.
inline void CollectTree(CGameObject& iRoot, std::vector<CGameObject*>& oObjects)
{
    oObjects.push_back(&iRoot);
    for (CGameObject* child : iRoot.GetChildren().GetObjects())
        CollectTree(*child, oObjects);
}

// iFrames frames of what a running game does to restored objects: game time moves on, each object
// advances its attached animations, the manager lets finished temporary ones go.
inline void RunFrames(CAnimationKit& iKit, CGameObject& iRoot, int iFrames)
{
    std::vector<CGameObject*> objects;
    CollectTree(iRoot, objects);
    for (int i = 0; i < iFrames; ++i)
    {
        iKit.Step();
        for (CGameObject* object : objects)
            object->Update();
        iKit.Animations().Update();
    }
}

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
        mAnimationKit = std::make_unique<CAnimationKit>();
        mAnimationKit->Animations().Init();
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
        mAnimationKit.reset();
        CStore::SetInstance(nullptr);
        mStore.reset();
    }

    CGameKit(const CGameKit&) = delete;
    CGameKit& operator=(const CGameKit&) = delete;

    CLevelMan& Level() { return *mLevel; }
    CGUIMan& GUI() { return *mGUI; }
    CAnimationKit& Animations() { return *mAnimationKit; }

private:
    std::unique_ptr<CFileSystemSource> mDocuments;
    std::unique_ptr<CStore> mStore;
    std::unique_ptr<CAnimationKit> mAnimationKit;
    std::unique_ptr<CDestroyQueue> mQueue;
    std::unique_ptr<CGUIMan> mGUI;
    std::unique_ptr<CLevelMan> mLevel;
};

// Animations of every kind the library and objects declare: a float, a vector, a colour and a rectangle
// keyframe animation, a move, a frame sequence, and a composite holding two moves on one track and a
// colour on another.
inline constexpr const char* kAnimations =
    "<ANIMATIONS>"
    "<FLOAT_PROPERTY name='spin' property='angle' duration='2' loop='1'><KEYS><KEY time='0' value='0'/>"
    "<KEY time='2' value='360'/></KEYS></FLOAT_PROPERTY>"
    "<VECTOR2_PROPERTY name='grow' property='scale' duration='1'><KEYS><KEY time='0' value='1;1'/>"
    "<KEY time='0.5' value='2;2'/><KEY time='1' value='1;1'/></KEYS></VECTOR2_PROPERTY>"
    "<COLOR_PROPERTY name='fade' property='default/color' duration='1.5' on_stop='f = 1'><KEYS>"
    "<KEY time='0' value='255;255;255;255'/><KEY time='1.5' value='0;255;0;0'/></KEYS></COLOR_PROPERTY>"
    "<RECTF_PROPERTY name='crop' property='default_texrect' duration='1'><KEYS>"
    "<KEY time='0' value='0;0;1;1'/><KEY time='1' value='0.25;0.25;0.75;0.75'/></KEYS></RECTF_PROPERTY>"
    "<MOVE name='hop' property='position' duration='0.5' start_playing='1'><KEYS><KEY time='0' value='0;0'/>"
    "<KEY time='0.25' value='0;-20'/><KEY time='0.5' value='0;0'/></KEYS></MOVE>"
    "<FRAMESEQUENCE name='flicker' duration='0.3' loop='1' smooth='1' smooth_factor='0.5'><FRAMES>"
    "<FRAME texture='wall'/><FRAME texture='door'/><FRAME texture='sky'/><FRAME texture='none'/></FRAMES>"
    "</FRAMESEQUENCE>"
    "<COMPOSITE name='walk' duration='3' start_playing='1' on_start='w = 1'><INTERNAL><ANIMATIONS>"
    "<MOVE name='left' property='position' duration='1'><KEYS><KEY time='0' value='0;0'/>"
    "<KEY time='1' value='-50;0'/></KEYS></MOVE>"
    "<MOVE name='right' property='position' duration='1' loop='1'><KEYS><KEY time='0' value='0;0'/>"
    "<KEY time='1' value='50;0'/></KEYS></MOVE>"
    "<COLOR_PROPERTY name='blush' property='default_color' duration='3'><KEYS>"
    "<KEY time='0' value='255;255;255;255'/><KEY time='3' value='255;255;128;128'/></KEYS></COLOR_PROPERTY>"
    "</ANIMATIONS><ANIM_OFFSETS><OFFSET animation='left' offset='0'/><OFFSET animation='right' offset='1.5'/>"
    "<OFFSET animation='blush' offset='0'/></ANIM_OFFSETS></INTERNAL></COMPOSITE>"
    "</ANIMATIONS>";

// The small game's global animation library.
inline void WriteAnimationLibrary()
{
    CGameKit::Put(CAnimationMan::kLibraryPath, std::string("<LIBRARY>") + kAnimations + "</LIBRARY>");
}

// A small game: a level of two locations and a GUI pack, the global animation library, the same files
// MakeSeeds describes its seeds with.
inline void WriteSmallGame()
{
    WriteAnimationLibrary();
    CGameKit::Put("Levels/town/level.xml",
                  "<LEVEL name='town' start_location='square' on_init='a = 1' on_load='b = 2'>"
                  "<LOCATIONS><LOCATION name='square'/><LOCATION name='inn'/></LOCATIONS>"
                  "<GUIS><GUI name='hud'/></GUIS></LEVEL>");
    CGameKit::Put("Locations/square/location.xml",
                  "<PACK><LOCATION name='square' size='1024;768' pivot='-512;-384'><LAYER name='layer'>"
                  "<SPRITE name='fountain' position='100;200' on_click='c = 3'>" +
                      std::string(kAnimations) +
                      "</SPRITE>"
                      "<OBJECT name='bench'><OBJECT name='cat'/></OBJECT></LAYER></LOCATION></PACK>");
    CGameKit::Put("Locations/inn/location.xml",
                  "<PACK><LOCATION name='inn' size='640;480'><LAYER name='layer'><SPRITE name='table'/>"
                  "</LAYER></LOCATION></PACK>");
    CGameKit::Put("GUI/hud/gui.xml",
                  "<PACK><GUI><DESKTOP name='hud'><PROGRESSBAR name='bar'/></DESKTOP></GUI></PACK>");
    Scratch().Write("personal/.keep", "");
}

} // namespace Engine::Fuzz
