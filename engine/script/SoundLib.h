#pragma once
// The `sound` script library: the three volumes, sounds played by data name (fire-and-forget) or loaded
// to be played by ID, and everything about one sound found by its ID in the sound manager's registry.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CSoundLib
{
public:
    static constexpr const char* kName = "sound";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    static int getSystemVolume(lua_State* L);
    static int setSystemVolume(lua_State* L);
    static int getSoundVolume(lua_State* L);
    static int setSoundVolume(lua_State* L);
    static int getMusicVolume(lua_State* L);
    static int setMusicVolume(lua_State* L);
    // playSound (dataName [, channel, fadeIn, fadeOut]) → ID of a sound destroyed after it stops.
    static int playSound(lua_State* L);
    // playMusic (dataName [, fadeIn, fadeOut]): playSound on channel 0.
    static int playMusic(lua_State* L);
    // load (dataName) → ID of a sound kept until unload or unloadAll.
    static int load(lua_State* L);
    static int isLoaded(lua_State* L);
    static int unload(lua_State* L);
    static int unloadAll(lua_State* L);
    static int stopAll(lua_State* L);
    // The sound ID of a sound object, by its location or GUI ID.
    static int getIDFromLocation(lua_State* L);
    static int getIDFromGUI(lua_State* L);
    static int isValid(lua_State* L);
    // play (id [, channel, fadeIn, fadeOut]): from the start, on channel 1..4 (default 4).
    static int play(lua_State* L);
    // resume (id [, channel, fadeIn, fadeOut]): from where it is, on the channel as given (default 4).
    static int resume(lua_State* L);
    static int playMusicByID(lua_State* L);
    // stop (id [, fadeOut]).
    static int stop(lua_State* L);
    static int isPlaying(lua_State* L);
    static int getPlayingMusic(lua_State* L);
    static int getPlayingSound(lua_State* L);
    static int getDuration(lua_State* L);
    static int getProgress(lua_State* L);
    static int setProgress(lua_State* L);
    static int getVolume(lua_State* L);
    static int setVolume(lua_State* L);
    static int getLoop(lua_State* L);
    static int setLoop(lua_State* L);
};

} // namespace Engine
