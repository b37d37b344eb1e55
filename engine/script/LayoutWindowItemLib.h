#pragma once
// What `layoutWindow.location` and `layoutWindow.gui` share: the items of a layout window designated by
// two arguments, the window's GUI ID and the ID of the object an item (or an object inside one) was
// copied from, in the library's ID space. The library class supplies its global name (kName), its class
// name for messages (kClassName), its module for panics (kModule), its ID space (kFromLocation) and the
// registry its IDs come from (GetRegistry()).
//
// The item functions (getItemIndex, isIDValid, addItem, deleteItem, the child functions, clearChilds)
// raise "Layout window not found" for a missing window, "item not found" for a missing item and "Child
// not found" for a missing child. The shared object, sprite, particle and text operations raise their own
// reasons for a missing item or one of the wrong kind; for a missing window the panic "Layout window not
// found" is shown first and "Item not found" raised.

#include <string>
#include <vector>

#include <lua.hpp>

#include "core/Panic.h"
#include "core/Registry.h"
#include "gui/GUILayoutWindow.h"
#include "scene/GameObject.h"
#include "script/GUILib.h"
#include "script/ObjectLib.h"
#include "script/ScriptArgs.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

template <class TLibrary> class CLayoutWindowItemLib
{
public:
    static constexpr int kTargetArguments = 2;

    static CGUILayoutWindow* FindWindow(lua_State* L)
    {
        return CGUILib::GetRegistry().FindById<CGUILayoutWindow>(
            static_cast<int32_t>(CScriptArgs::ReadId(L, 1)));
    }

    // The object argument 2 names inside the window of argument 1, or null. A missing window is reported
    // here, since the operations only know about their target.
    static CGameObject* FindTarget(lua_State* L)
    {
        CGUILayoutWindow* window = FindWindow(L);
        if (!window)
        {
            Panic("Layout window not found", TLibrary::kModule, 22);
            Fail(L, CalledName(L), "Item not found");
        }
        return window->FindObject(static_cast<int32_t>(CScriptArgs::ReadId(L, 2)), TLibrary::kFromLocation);
    }

    // getItemIndex (window, id): the position of the item copied from that object.
    static int getItemIndex(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {2});
        const CGUILayoutWindow::CItem* item =
            NeedWindow(L, "getItemIndex").FindItem(Id(L, 2), TLibrary::kFromLocation);
        if (!item)
            Fail(L, "getItemIndex", "item not found");
        lua_pushinteger(L, item->index);
        return 1;
    }

    // isIDValid (window, id): whether some object inside the window has the ID; never an error.
    static int isIDValid(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {2});
        CGUILayoutWindow* window = FindWindow(L);
        lua_pushboolean(L, window && window->FindObject(Id(L, 2), TLibrary::kFromLocation) != nullptr);
        return 1;
    }

    // addItem (window, id): a copy of that object of the library's ID space becomes the window's item,
    // replacing an item copied from the same object.
    static int addItem(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {2});
        CGUILayoutWindow& window = NeedWindow(L, "addItem");
        CGameObject* source = TLibrary::GetRegistry().template FindById<CGameObject>(Id(L, 2));
        if (!source || !window.AddItem(source, TLibrary::kFromLocation))
            Fail(L, "addItem", "item not found");
        return 0;
    }

    // deleteItem (window, id).
    static int deleteItem(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {2});
        if (!NeedWindow(L, "deleteItem").DeleteItem(Id(L, 2), TLibrary::kFromLocation))
            Fail(L, "deleteItem", "item not found");
        return 0;
    }

    // addChildFromLocation / addChildFromGUI (window, target id, source id): a copy of the source
    // (a location or GUI object) is attached to the object inside the window.
    static int addChildFromLocation(lua_State* L) { return AddChild(L, "addChildFromLocation", true); }
    static int addChildFromGUI(lua_State* L) { return AddChild(L, "addChildFromGUI", false); }

    // deleteChildLocation / deleteChildGUI (window, child id, parent id): the child, copied from a
    // location or GUI object, is taken from its parent inside the window and destroyed.
    static int deleteChildLocation(lua_State* L) { return DeleteChild(L, "deleteChildLocation", true); }
    static int deleteChildGUI(lua_State* L) { return DeleteChild(L, "deleteChildGUI", false); }

    // clearChilds (window, id): the object's children are destroyed.
    static int clearChilds(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {2});
        if (!NeedWindow(L, "clearChilds").ClearChildren(Id(L, 2), TLibrary::kFromLocation))
            Fail(L, "clearChilds", "item not found");
        return 0;
    }

    static constexpr luaL_Reg kItemFunctions[] = {
        {"getItemIndex", &getItemIndex},
        {"isIDValid", &isIDValid},
        {"addItem", &addItem},
        {"deleteItem", &deleteItem},
        {"addChildFromLocation", &addChildFromLocation},
        {"addChildFromGUI", &addChildFromGUI},
        {"deleteChildLocation", &deleteChildLocation},
        {"deleteChildGUI", &deleteChildGUI},
        {"clearChilds", &clearChilds},
    };

    // The item functions, then the shared operations the catalogue offers on items, with the text
    // control operations when iWithText; ended by the empty pair.
    static std::vector<luaL_Reg> MakeFunctions(bool iWithText)
    {
        using F = CScriptFrontEnd<TLibrary>;
        const std::vector<luaL_Reg> object = F::Pick(F::kObjectFunctions, {"getName",
                                                                           "getPosition",
                                                                           "setPosition",
                                                                           "getAngle",
                                                                           "setAngle",
                                                                           "getScale",
                                                                           "setScale",
                                                                           "getSize",
                                                                           "setSize",
                                                                           "getVisible",
                                                                           "setVisible",
                                                                           "getClickAlways",
                                                                           "setClickAlways",
                                                                           "getOnClick",
                                                                           "setOnClick",
                                                                           "getOnRightClick",
                                                                           "setOnRightClick",
                                                                           "getOnMouseDown",
                                                                           "setOnMouseDown",
                                                                           "getOnMouseUp",
                                                                           "setOnMouseUp",
                                                                           "getOnMouseEnter",
                                                                           "setOnMouseEnter",
                                                                           "getOnMouseLeave",
                                                                           "setOnMouseLeave",
                                                                           "getOnUpdate",
                                                                           "setOnUpdate",
                                                                           "isLuaHandlersEnabled",
                                                                           "setLuaHandlersEnabled",
                                                                           "getHintText",
                                                                           "setHintText",
                                                                           "getHintTextID",
                                                                           "setHintTextID",
                                                                           "getAnimationByName",
                                                                           "playGlobalAnimation",
                                                                           "isAnimationPlaying",
                                                                           "move",
                                                                           "rotate",
                                                                           "scale",
                                                                           "size"});
        const std::vector<luaL_Reg> sprite =
            F::Pick(F::kSpriteFunctions,
                    {"getTexture", "setTexture", "getTextureRect", "setTextureRect", "getColor", "setColor",
                     "getAlpha", "setAlpha", "animateColor", "animateTexture", "animateTexRect"});
        const std::vector<luaL_Reg> particles =
            F::Pick(F::kParticleSystemFunctions, {"start",
                                                  "stop",
                                                  "isPlaying",
                                                  "getInterrupt",
                                                  "setInterrupt",
                                                  "getSpacePath",
                                                  "setSpacePath",
                                                  "setSpace",
                                                  "getParticleSystem",
                                                  "setParticleSystem",
                                                  "getEmitter",
                                                  "setEmitter",
                                                  "getEmitterScale",
                                                  "setEmitterScale",
                                                  "getMoveParticlesTogether",
                                                  "setMoveParticlesTogether",
                                                  "getRotateParticlesTogether",
                                                  "setRotateParticlesTogether",
                                                  "getProgress",
                                                  "setProgress",
                                                  "getInterval1",
                                                  "setInterval1",
                                                  "getInterval2",
                                                  "setInterval2",
                                                  "getRandom",
                                                  "setRandom",
                                                  "getLoopMode",
                                                  "setLoopMode",
                                                  "getColorMode",
                                                  "setColorMode",
                                                  "getTint",
                                                  "setTint",
                                                  "getTintStrength",
                                                  "setTintStrength"});
        if (!iWithText)
            return F::Join({kItemFunctions, object, sprite, particles});
        const std::vector<luaL_Reg> text =
            F::Pick(F::kTextControlFunctions,
                    {"getFont", "setFont", "getText", "setText", "getTextID", "setTextID", "getTextColor",
                     "setTextColor", "getTextColorDisabled", "setTextColorDisabled", "getAligment",
                     "setAligment", "getWrap", "setWrap", "applyStyle"});
        return F::Join({kItemFunctions, object, sprite, particles, text});
    }

private:
    static int32_t Id(lua_State* L, int iIndex)
    {
        return static_cast<int32_t>(CScriptArgs::ReadId(L, iIndex));
    }

    [[noreturn]] static void Fail(lua_State* L, const std::string& iOperation, const char* iReason)
    {
        CScriptArgs::Fail(L, TLibrary::kName,
                          ("Engine::" + std::string(TLibrary::kClassName) + "::" + iOperation).c_str(),
                          iReason);
    }

    // The name the running function was called by, for the messages of the shared operations.
    static std::string CalledName(lua_State* L)
    {
        lua_Debug info{};
        if (lua_getstack(L, 0, &info) && lua_getinfo(L, "n", &info) && info.name)
            return info.name;
        return "item";
    }

    static CGUILayoutWindow& NeedWindow(lua_State* L, const char* iOperation)
    {
        CGUILayoutWindow* window = FindWindow(L);
        if (!window)
            Fail(L, iOperation, "Layout window not found");
        return *window;
    }

    static int AddChild(lua_State* L, const char* iOperation, bool iSourceFromLocation)
    {
        CScriptArgs::CheckCount(L, {3});
        CGUILayoutWindow& window = NeedWindow(L, iOperation);
        const int32_t target = Id(L, 2);
        if (!window.FindObject(target, TLibrary::kFromLocation))
            Fail(L, iOperation, "item not found");
        CRegistry& sources = iSourceFromLocation ? CObjectLib::GetRegistry() : CGUILib::GetRegistry();
        CGameObject* source = sources.FindById<CGameObject>(Id(L, 3));
        if (!source || !window.AddChild(source, target, TLibrary::kFromLocation, iSourceFromLocation))
            Fail(L, iOperation, "Child not found");
        return 0;
    }

    static int DeleteChild(lua_State* L, const char* iOperation, bool iChildFromLocation)
    {
        CScriptArgs::CheckCount(L, {3});
        if (!NeedWindow(L, iOperation)
                 .DeleteChild(Id(L, 2), iChildFromLocation, Id(L, 3), TLibrary::kFromLocation))
            Fail(L, iOperation, "Child not found");
        return 0;
    }
};

} // namespace Engine
