// Every script library of the catalogue: registered under its global name with exactly its functions,
// each reachable from Lua and checking its argument count before anything else.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "script/LuaManFixture.h"

namespace Engine::Test
{
namespace
{

// The number of functions the catalogue gives each library.
const std::map<std::string, int> kCatalogue = {
    {"object", 74},
    {"sprite", 13},
    {"text", 16},
    {"polygon", 4},
    {"polyline", 11},
    {"texturedPolyline", 17},
    {"spline", 10},
    {"particleSystem", 40},
    {"camera", 15},
    {"progressBarLocation", 10},
    {"utility", 21},
    {"gui", 142},
    {"cursor", 3},
    {"cursor.primary", 15},
    {"cursor.secondary", 11},
    {"control", 2},
    {"controlLocation", 2},
    {"textControl", 16},
    {"checkBox", 2},
    {"scrollBar", 12},
    {"scrollBarLocation", 12},
    {"progressBar", 18},
    {"listBox", 20},
    {"scrollableWindow", 12},
    {"layoutWindow", 17},
    {"layoutWindow.location", 94},
    {"layoutWindow.gui", 109},
    {"level", 10},
    {"location", 20},
    {"guiPack", 19},
    {"animation", 14},
    {"sound", 30},
    {"system", 13},
    {"game", 29},
    {"profile", 16},
    {"lightMask", 15},
};

// Pushes the table of a library, following a dotted name through its parent.
void PushLibrary(lua_State* L, const std::string& iName)
{
    const size_t dot = iName.find('.');
    lua_getglobal(L, iName.substr(0, dot).c_str());
    if (dot != std::string::npos && lua_istable(L, -1))
    {
        lua_getfield(L, -1, iName.substr(dot + 1).c_str());
        lua_remove(L, -2);
    }
}

// The C function a library entry on top of the stack calls: itself, or for an entry with a direct path
// (a Lua function in front of it), the one that function forwards to as its upvalue "full".
lua_CFunction SeenFunction(lua_State* L)
{
    if (lua_iscfunction(L, -1))
        return lua_tocfunction(L, -1);
    lua_CFunction forwarded = nullptr;
    for (int i = 1; lua_isfunction(L, -1); ++i)
    {
        const char* name = lua_getupvalue(L, -1, i);
        if (!name)
            break;
        if (std::string(name) == "full")
            forwarded = lua_tocfunction(L, -1);
        lua_pop(L, 1);
    }
    return forwarded;
}

} // namespace

TEST_F(CLuaManTest, EveryLibraryOfTheCatalogueHasExactlyItsFunctions)
{
    lua_State* L = State();
    const auto& libraries = mLua->GetLibraries();
    ASSERT_EQ(libraries.size(), kCatalogue.size());
    int total = 0;
    for (const auto& library : libraries)
    {
        SCOPED_TRACE(library.name);
        const auto expected = kCatalogue.find(library.name);
        ASSERT_NE(expected, kCatalogue.end()) << "not in the catalogue";
        std::set<std::string> names;
        int count = 0;
        PushLibrary(L, library.name);
        ASSERT_TRUE(lua_istable(L, -1));
        for (const luaL_Reg* function = library.functions; function->name; ++function, ++count)
        {
            EXPECT_TRUE(names.insert(function->name).second) << function->name << " registered twice";
            lua_getfield(L, -1, function->name);
            EXPECT_EQ(SeenFunction(L), function->func) << function->name << " is not what Lua sees";
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        EXPECT_EQ(count, expected->second);
        total += count;
    }
    std::cout << "[ catalogue ] " << libraries.size() << " libraries, " << total << " functions\n";
}

TEST_F(CLuaManTest, EveryFunctionRefusesAWrongArgumentCountFirst)
{
    lua_State* L = State();
    // No function takes twenty arguments; the count is checked before any target is looked up, so this
    // needs no level, GUI or sound.
    std::string arguments = "nil";
    for (int i = 1; i < 20; ++i)
        arguments += ", nil";
    for (const auto& library : mLua->GetLibraries())
        for (const luaL_Reg* function = library.functions; function->name; ++function)
        {
            // The one function documented to take whatever it is given: it fails on the missing object.
            if (std::string(library.name) == "object" && std::string(function->name) == "delete")
            {
                EXPECT_EQ(LuaErrorOf(L, "object.delete(" + arguments + ")"),
                          "test:1: object.CObjectLib::delete_ failed: Object not found");
                continue;
            }
            const std::string call =
                std::string(library.name) + "[\"" + function->name + "\"](" + arguments + ")";
            const std::string error = LuaErrorOf(L, call);
            EXPECT_NE(error.find("Invalid number of arguments"), std::string::npos) << call << ": " << error;
        }
}

} // namespace Engine::Test
