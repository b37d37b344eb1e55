#pragma once
// The functions the `location` and `guiPack` libraries share: packs found by ID or by name in their
// manager, object paths inside a pack, loading and unloading, and the settings a pack's root holds
// (visibility, hint colours and font, resource loading). The library supplies its global name (kName),
// its class name (kClassName) and the kind of pack (kPackKind) for its messages, the pack and root types,
// and how its manager finds, loads and unloads packs.

#include <cstdint>
#include <string>

#include <lua.hpp>

#include "core/RGBA.h"
#include "core/Registry.h"
#include "scene/GameObject.h"
#include "script/ScriptArgs.h"

namespace Engine
{

template <class TLibrary> class CPackLibImpl
{
public:
    using Pack = typename TLibrary::Pack;
    using Root = typename TLibrary::Root;

    // The pack whose ID is argument 1, or null.
    static Pack* FindPack(lua_State* L)
    {
        return TLibrary::FindPackById(static_cast<int32_t>(CScriptArgs::ReadId(L, 1)));
    }

    // Raises "<library>.<class>::<operation> failed: <reason>".
    [[noreturn]] static void Fail(lua_State* L, const char* iOperation, const std::string& iReason)
    {
        const std::string qualified = std::string("Engine::") + TLibrary::kClassName + "::" + iOperation;
        CScriptArgs::Fail(L, TLibrary::kName, qualified.c_str(), iReason);
    }

    static Pack& NeedPack(lua_State* L, const char* iOperation)
    {
        Pack* pack = FindPack(L);
        if (!pack)
            Fail(L, iOperation, std::string(TLibrary::kPackKind) + " not found");
        return *pack;
    }

    // A registered pack always has its root; one without is no pack scripts can work on.
    static Root& NeedRoot(lua_State* L, const char* iOperation)
    {
        Root* root = TLibrary::GetRoot(NeedPack(L, iOperation));
        if (!root)
            Fail(L, iOperation, std::string(TLibrary::kPackKind) + " not found");
        return *root;
    }

    static int getIDByName(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {1});
        Pack* pack = TLibrary::FindPackByName(CScriptArgs::TextOr(L, 1, std::string()));
        CScriptArgs::PushId(L, pack ? pack->GetId() : CRegistryObject::kNoId);
        return 1;
    }

    // The path is taken inside the pack, below its root ("panel/ok" of the pack whose root is "menu" is
    // the object registered as "menu/panel/ok").
    static int getObjectIDByPath(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {2});
        Pack* pack = FindPack(L);
        Root* root = pack ? TLibrary::GetRoot(*pack) : nullptr;
        CRegistry* registry = TLibrary::GetObjectRegistry();
        CGameObject* object = nullptr;
        if (root && registry)
            object = registry->template FindByName<CGameObject>(root->GetPath() + "/" +
                                                                CScriptArgs::TextOr(L, 2, std::string()));
        // Names are compared by their CRC only: what was found must really lie in this pack.
        if (object && !object->IsDescendantOf(root))
            object = nullptr;
        CScriptArgs::PushId(L, object ? object->GetId() : CRegistryObject::kNoId);
        return 1;
    }

    static int load(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {1});
        const std::string name = CScriptArgs::TextOr(L, 1, std::string());
        if (!TLibrary::LoadPack(name))
            Fail(L, "load", "Error loading " + std::string(TLibrary::kPackKind) + " '" + name + "'");
        return 0;
    }

    // The pack leaves its manager's registries at once and is destroyed at the end of the frame, so a
    // handler of its own objects may unload it.
    static int unload(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {1});
        TLibrary::UnloadPack(&NeedPack(L, "unload"));
        return 0;
    }

    static int getVisible(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {1});
        lua_pushboolean(L, NeedRoot(L, "getVisible").IsVisible());
        return 1;
    }

    static int setVisible(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {2});
        NeedRoot(L, "setVisible").mVisible.SetValue(CScriptArgs::BoolOr(L, 2, false));
        return 0;
    }

    static int getHintTextColor(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {1});
        return PushColor(L, NeedRoot(L, "getHintTextColor").mHintTextColor.GetValue());
    }

    static int setHintTextColor(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {4});
        Root& root = NeedRoot(L, "setHintTextColor");
        root.mHintTextColor.SetValue(ReadColor(L, root.mHintTextColor.GetValue()));
        return 0;
    }

    // The background is the one hint colour whose alpha scripts set, so it is given back too.
    static int getHintBackColor(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {1});
        const CRGBA& color = NeedRoot(L, "getHintBackColor").mHintBackColor.GetValue();
        PushColor(L, color);
        lua_pushnumber(L, color.a);
        return 4;
    }

    // Without the alpha argument the alpha stays as it is.
    static int setHintBackColor(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {4, 5});
        Root& root = NeedRoot(L, "setHintBackColor");
        CRGBA color = ReadColor(L, root.mHintBackColor.GetValue());
        if (lua_gettop(L) == 5)
            color.a = CScriptArgs::ByteOr(L, 5, 0);
        root.mHintBackColor.SetValue(color);
        return 0;
    }

    static int getHintFont(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {1});
        const std::string& font = NeedRoot(L, "getHintFont").mHintFontId.GetValue();
        lua_pushlstring(L, font.data(), font.size());
        return 1;
    }

    static int setHintFont(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {2});
        NeedRoot(L, "setHintFont").mHintFontId.SetValue(CScriptArgs::TextOr(L, 2, std::string()));
        return 0;
    }

    static int isLoadResources(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {1});
        lua_pushboolean(L, NeedRoot(L, "isLoadResources").mLoadResources.GetValue());
        return 1;
    }

    static int isDeferredResourceLoading(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {1});
        lua_pushboolean(L, NeedRoot(L, "isDeferredResourceLoading").mDeferredResourceLoading.GetValue());
        return 1;
    }

    static int preloadResources(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {2});
        NeedRoot(L, "preloadResources").PreloadResources(CScriptArgs::BoolOr(L, 2, false));
        return 0;
    }

    static constexpr luaL_Reg kFunctions[] = {
        {"getIDByName", &getIDByName},
        {"getObjectIDByPath", &getObjectIDByPath},
        {"load", &load},
        {"unload", &unload},
        {"getVisible", &getVisible},
        {"setVisible", &setVisible},
        {"getHintTextColor", &getHintTextColor},
        {"setHintTextColor", &setHintTextColor},
        {"getHintBackColor", &getHintBackColor},
        {"setHintBackColor", &setHintBackColor},
        {"getHintFont", &getHintFont},
        {"setHintFont", &setHintFont},
        {"isLoadResources", &isLoadResources},
        {"isDeferredResourceLoading", &isDeferredResourceLoading},
        {"preloadResources", &preloadResources},
    };

private:
    static int PushColor(lua_State* L, const CRGBA& iColor)
    {
        lua_pushnumber(L, iColor.r);
        lua_pushnumber(L, iColor.g);
        lua_pushnumber(L, iColor.b);
        return 3;
    }

    // Red, green and blue from arguments 2 to 4; the alpha stays.
    static CRGBA ReadColor(lua_State* L, CRGBA iColor)
    {
        iColor.r = CScriptArgs::ByteOr(L, 2, 0);
        iColor.g = CScriptArgs::ByteOr(L, 3, 0);
        iColor.b = CScriptArgs::ByteOr(L, 4, 0);
        return iColor;
    }
};

} // namespace Engine
