#pragma once
// The `utility` script library: the clocks, angle conversion, random numbers, rounding, segment
// crossing, the command queues of the Lua manager, localised texts, the credits, links and trimming.

#include <string>

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CUtilityLib
{
public:
    static constexpr const char* kName = "utility";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // Whether a text read from a link file may be handed to the desktop's opener: an http, https or
    // mailto link without spaces or control characters.
    static bool IsOpenableLink(const std::string& iLink);

    static int getTime(lua_State* L);
    static int getIdleTime(lua_State* L);
    static int degToRad(lua_State* L);
    static int radToDeg(lua_State* L);
    // rand (): 0..1, both ends included, from the engine's generator.
    static int rand(lua_State* L);
    // randIntRange (min, max): min..max from the engine's generator; at most 32767 values apart.
    static int randIntRange(lua_State* L);
    // round (x [, digits]): to the nearest integer, or to 1..8 decimal digits; halves go up.
    static int round(lua_State* L);
    static int intersectsLines(lua_State* L);
    static int appendCommand(lua_State* L);
    static int deleteCommand(lua_State* L);
    // scheduleCommand (delay, code [, keep])
    static int scheduleCommand(lua_State* L);
    static int deleteScheduledCommand(lua_State* L);
    static int clearCommands(lua_State* L);
    static int clearScheduledCommands(lua_State* L);
    static int getStringByID(lua_State* L);
    static int fillGUIControlByCredits(lua_State* L);
    // openLink (name): opens the link written in that file of the application folder.
    static int openLink(lua_State* L);
    static int trimString(lua_State* L);
    // Kept for old scripts: they check their arguments and do nothing.
    static int getChilds(lua_State* L);
    static int getParent(lua_State* L);
    static int findObject(lua_State* L);
};

} // namespace Engine
