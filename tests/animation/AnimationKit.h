#pragma once
// An animation manager with game time on a hand-set clock, a Lua manager whose handlers note what ran in
// a global list, a destroy queue and captured panics; objects are made from description texts.

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "animation/Animation.h"
#include "animation/AnimationMan.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactory.h"
#include "scene/SceneTestKit.h"
#include "script/LuaManFixture.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{

class CAnimationKit
{
public:
    CAnimationKit()
    {
        CAnimationMan::SetInstance(&mAnimations);
        CDestroyQueue::SetInstance(&mQueue);
        CLuaMan::SetInstance(&mLua);
        EXPECT_TRUE(mLua.Init());
        EXPECT_TRUE(mLua.Execute("trace = {} function note(s) trace[#trace + 1] = s end"));
    }
    ~CAnimationKit()
    {
        mQueue.Flush();
        CLuaMan::SetInstance(nullptr);
        CDestroyQueue::SetInstance(nullptr);
        CAnimationMan::SetInstance(nullptr);
    }

    // An object of the kind named by the element's tag, read from the text.
    static std::unique_ptr<CGameObject> Make(const std::string& iXml)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(iXml.c_str(), pugi::parse_default & ~pugi::parse_wconv_attribute));
        pugi::xml_node element = document.document_element();
        std::unique_ptr<CGameObject> object = CreateObjectByName(element.name(), "");
        EXPECT_TRUE(object && object->ReadXml(element)) << iXml;
        return object;
    }

    // Moves game time on and runs one frame of the object's updates and the manager's.
    void Frame(double iSeconds, std::initializer_list<CGameObject*> iObjects)
    {
        mTime.Advance(iSeconds);
        for (CGameObject* object : iObjects)
            object->Update();
        mAnimations.Update();
        mQueue.Flush();
    }

    // The handlers' notes so far, joined with spaces.
    std::string Trace()
    {
        EXPECT_TRUE(mLua.Execute("trace_text = table.concat(trace, ' ')"));
        lua_State* L = mLua.GetState();
        lua_getglobal(L, "trace_text");
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }

    CPanicCapture panics;
    CManualTime mTime;
    CAnimationMan mAnimations;
    CDestroyQueue mQueue;
    CLuaMan mLua;
};

} // namespace Engine::Test
