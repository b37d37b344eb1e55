#pragma once
// The `textControl` script library: the text control operations on text controls of GUI packs, found
// by ID in the GUI manager's registry.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CTextControlLib
{
public:
    static constexpr const char* kName = "textControl";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // GUI objects: the GUI manager's registry.
    static CRegistry& GetRegistry();
};

} // namespace Engine
