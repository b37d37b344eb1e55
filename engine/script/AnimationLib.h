#pragma once
// The `animation` script library: playing, stopping and inspecting one animation, found by its ID in the
// animation manager's registry (declared animations through object.getAnimationByName, script-started
// ones through object.playGlobalAnimation).

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CAnimationLib
{
public:
    static constexpr const char* kName = "animation";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // isValid (id): whether the ID names a live animation; never an error.
    static int isValid(lua_State* L);
    // play (id): attaches the animation in place of a conflicting one and starts it from 0.
    static int play(lua_State* L);
    // resume (id): as play, from the current progress.
    static int resume(lua_State* L);
    // stop (id): stops it where it is; it stays attached and keeps showing its value.
    static int stop(lua_State* L);
    static int setProgress(lua_State* L);
    static int getProgress(lua_State* L);
    static int getDuration(lua_State* L);
    static int setLoop(lua_State* L);
    static int getLoop(lua_State* L);
    static int getName(lua_State* L);
    // Path animations only; the offset is in degrees.
    static int getFollowDirection(lua_State* L);
    static int setFollowDirection(lua_State* L);
    static int getAngleOffset(lua_State* L);
    static int setAngleOffset(lua_State* L);
};

} // namespace Engine
