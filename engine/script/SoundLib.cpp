/*
 * Lets Lua scripts drive the sound manager, with one static function behind each name in
 * kFunctions. A call checks its argument count before it looks for a sound, and a missing manager
 * or sound ends in CScriptArgs::Fail, which does not return; isValid answers false instead. Sounds
 * made from a data name come from MakeSound and go into the manager's temporary or loaded list,
 * and the script gets just the ID. Playing, by name or by ID, ends in Start. Several functions use
 * CSoundMan::Instance() without a null test because Manager, Need or MakeSound has already run, so
 * that order must be kept.
 */
#include "script/SoundLib.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include <lua.hpp>

#include "game/LevelMan.h"
#include "gui/GUIMan.h"
#include "resources/ResourceMan.h"
#include "script/ScriptArgs.h"
#include "sound/Sound.h"
#include "sound/SoundMan.h"
#include "sound/SoundObject.h"

namespace Engine
{

namespace
{

// The names scripts call, paired with their handlers. Lua's registration walks the array until it
// meets a null name, so the empty pair must stay last and new entries go above it.
const luaL_Reg kFunctions[] = {
    {"getSystemVolume", &CSoundLib::getSystemVolume},
    {"setSystemVolume", &CSoundLib::setSystemVolume},
    {"getSoundVolume", &CSoundLib::getSoundVolume},
    {"setSoundVolume", &CSoundLib::setSoundVolume},
    {"getMusicVolume", &CSoundLib::getMusicVolume},
    {"setMusicVolume", &CSoundLib::setMusicVolume},
    {"playSound", &CSoundLib::playSound},
    {"playMusic", &CSoundLib::playMusic},
    {"load", &CSoundLib::load},
    {"isLoaded", &CSoundLib::isLoaded},
    {"unload", &CSoundLib::unload},
    {"unloadAll", &CSoundLib::unloadAll},
    {"stopAll", &CSoundLib::stopAll},
    {"getIDFromLocation", &CSoundLib::getIDFromLocation},
    {"getIDFromGUI", &CSoundLib::getIDFromGUI},
    {"isValid", &CSoundLib::isValid},
    {"play", &CSoundLib::play},
    {"resume", &CSoundLib::resume},
    {"playMusicByID", &CSoundLib::playMusicByID},
    {"stop", &CSoundLib::stop},
    {"isPlaying", &CSoundLib::isPlaying},
    {"getPlayingMusic", &CSoundLib::getPlayingMusic},
    {"getPlayingSound", &CSoundLib::getPlayingSound},
    {"getDuration", &CSoundLib::getDuration},
    {"getProgress", &CSoundLib::getProgress},
    {"setProgress", &CSoundLib::setProgress},
    {"getVolume", &CSoundLib::getVolume},
    {"setVolume", &CSoundLib::setVolume},
    {"getLoop", &CSoundLib::getLoop},
    {"setLoop", &CSoundLib::setLoop},
    {nullptr, nullptr},
};

// Fades at or below this length count as no fade. That covers 0, which a missing fade argument
// becomes, and negative numbers.
constexpr float kShortestFade = 0.0001f;
// Used just when the script passes no channel argument at all; see ChannelOr for an argument that
// is there but is not a number.
constexpr int32_t kDefaultChannel = 4;

// The manager; without one every function fails as for a missing sound.
CSoundMan& Manager(lua_State* L, const char* iOperation, const char* iReason = "Sound not found")
{
    // Passing this test is what allows the code that runs later in the same call to dereference
    // CSoundMan::Instance() directly.
    CSoundMan* sounds = CSoundMan::Instance();
    if (!sounds)
        CScriptArgs::Fail(L, CSoundLib::kName, iOperation, iReason);
    // Reached with a non-null manager only, since Fail does not come back.
    return *sounds;
}

// Checks the count and finds the sound named by argument 1.
CSound& Need(lua_State* L, std::initializer_list<int> iCounts, const char* iOperation)
{
    // The count comes first, so a call with the wrong number of arguments is reported as such and
    // not as a missing sound.
    CScriptArgs::CheckCount(L, iCounts);
    CSound* sound = Manager(L, iOperation).FindById(static_cast<int32_t>(CScriptArgs::ReadId(L, 1)));
    if (!sound)
        CScriptArgs::Fail(L, CSoundLib::kName, iOperation, "Sound not found");
    return *sound;
}

// A registered sound for the data named by argument 1, or the "Sound data not found" error.
CSound& MakeSound(lua_State* L, const char* iOperation)
{
    // The reason is replaced here so that a script sees the same message whether the manager or
    // the data is missing.
    CSoundMan& sounds = Manager(L, iOperation, "Sound data not found");
    CResourceMan* resources = CResourceMan::Instance();
    std::string name = CScriptArgs::TextOr(L, 1, std::string());
    // The data is looked up before CreateSound runs, so an unknown name leaves no half-made sound
    // in the manager.
    if (!resources || !resources->GetSoundData(name))
        CScriptArgs::Fail(L, CSoundLib::kName, iOperation, "Sound data not found");
    // The new sound is in neither the temporary nor the loaded list yet. The caller must add it to
    // one of them, as PlayTemporary and load do.
    CSound* sound = sounds.CreateSound();
    sound->mData.SetValue(name);
    return *sound;
}

// An optional channel: the default when absent, 0 when not a number.
int32_t ChannelOr(lua_State* L, int iIndex)
{
    // The test is on the number of arguments, not on their type: playSound(name) gives 4, while
    // playSound(name, nil) has two arguments and gives 0.
    return lua_gettop(L) >= iIndex ? CScriptArgs::IntOr(L, iIndex, 0) : kDefaultChannel;
}

// Starts the sound with its fade-in, then plans its fade-out to end with the sound.
void Start(CSound& iSound, int32_t iChannel, float iFadeIn, float iFadeOut)
{
    // Needs a manager, which callers have ensured by obtaining iSound from it.
    CSoundMan* sounds = CSoundMan::Instance();
    if (iFadeIn > kShortestFade)
        sounds->PlayWithFadeIn(&iSound, iChannel, iFadeIn);
    else
        sounds->Play(&iSound, iChannel);
    // The plan is set after the sound has started, and its start is counted back from the end: a
    // duration of 10 with a fade-out of 2 begins fading at 8.
    if (iFadeOut > kShortestFade)
        sounds->ScheduleFadeOut(&iSound, iSound.GetDuration() - iFadeOut, iFadeOut);
}

// Shared by playSound and playMusic, whose argument lists differ by the channel. iFadeIndex is the
// position of the fade-in, and the fade-out follows it: 3 and 4 for playSound, 2 and 3 for
// playMusic. The sound joins the temporary list before it starts, and its ID is returned so that
// the script can still reach it while it exists.
int PlayTemporary(lua_State* L, int32_t iChannel, int iFadeIndex, const char* iOperation)
{
    CSound& sound = MakeSound(L, iOperation);
    CSoundMan::Instance()->AddTemporarySound(&sound);
    Start(sound, iChannel, CScriptArgs::FloatOr(L, iFadeIndex, 0.0f),
          CScriptArgs::FloatOr(L, iFadeIndex + 1, 0.0f));
    CScriptArgs::PushId(L, sound.GetId());
    return 1;
}

// play, resume and playMusicByID: the plan dropped, the sound stopped, then started again.
int Restart(lua_State* L, CSound& iSound, bool iFromStart, int32_t iChannel, int iFadeIndex)
{
    CSoundMan* sounds = CSoundMan::Instance();
    // A plan left by an earlier play would otherwise outlive this restart, because Start sets a
    // new one only when a fade-out is asked for.
    sounds->CancelScheduledFadeOut(&iSound);
    sounds->Stop(&iSound);
    // Rewinding comes after the stop and before the start. resume passes false here to keep the
    // current progress.
    if (iFromStart)
        iSound.mProgress.SetValue(0.0f);
    Start(iSound, iChannel, CScriptArgs::FloatOr(L, iFadeIndex, 0.0f),
          CScriptArgs::FloatOr(L, iFadeIndex + 1, 0.0f));
    return 0;
}

// Serves both registries. A null registry, an unknown ID and an object of another class all end in
// the same error, so scripts cannot tell them apart.
int SoundIdOfObject(lua_State* L, CRegistry* iRegistry, const char* iOperation)
{
    CScriptArgs::CheckCount(L, {1});
    CGameObject* object =
        iRegistry ? iRegistry->FindById<CGameObject>(static_cast<int32_t>(CScriptArgs::ReadId(L, 1)))
                  : nullptr;
    // The class bit is what makes the static_cast below valid, so this test must come before it.
    if (!object || !object->IsOfClass(CSoundObject::kClassBit))
        CScriptArgs::Fail(L, CSoundLib::kName, iOperation, "Sound object not found");
    CScriptArgs::PushId(L, static_cast<CSoundObject*>(object)->GetSound()->GetId());
    return 1;
}

// The returned 1 tells Lua how many values on top of the stack are results.
int PushVolume(lua_State* L, float iVolume)
{
    lua_pushnumber(L, iVolume);
    return 1;
}

} // namespace

const luaL_Reg* CSoundLib::GetFunctions()
{
    return kFunctions;
}

int CSoundLib::getSystemVolume(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    return PushVolume(L, Manager(L, "Engine::CSoundLib::getSystemVolume").GetSystemVolume());
}

// An argument that is not a number is taken as 0, as in the other two volume setters.
int CSoundLib::setSystemVolume(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    Manager(L, "Engine::CSoundLib::setSystemVolume").SetSystemVolume(CScriptArgs::FloatOr(L, 1, 0.0f));
    return 0;
}

int CSoundLib::getSoundVolume(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    return PushVolume(L, Manager(L, "Engine::CSoundLib::getSoundVolume").GetSoundVolume());
}

int CSoundLib::setSoundVolume(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    Manager(L, "Engine::CSoundLib::setSoundVolume").SetSoundVolume(CScriptArgs::FloatOr(L, 1, 0.0f));
    return 0;
}

int CSoundLib::getMusicVolume(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    return PushVolume(L, Manager(L, "Engine::CSoundLib::getMusicVolume").GetMusicVolume());
}

int CSoundLib::setMusicVolume(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    Manager(L, "Engine::CSoundLib::setMusicVolume").SetMusicVolume(CScriptArgs::FloatOr(L, 1, 0.0f));
    return 0;
}

// The channel is passed on without the 1..4 limit that play applies, so playSound(name, 0) uses
// the same channel as playMusic.
int CSoundLib::playSound(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1, 2, 3, 4});
    return PlayTemporary(L, ChannelOr(L, 2), 3, "Engine::CSoundLib::playSound");
}

int CSoundLib::playMusic(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1, 2, 3});
    return PlayTemporary(L, 0, 2, "Engine::CSoundLib::playMusic");
}

// Creates the sound without starting it. The script has to keep the returned ID to play or unload
// it.
int CSoundLib::load(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CSound& sound = MakeSound(L, "Engine::CSoundLib::load");
    CSoundMan::Instance()->AddLoadedSound(&sound);
    CScriptArgs::PushId(L, sound.GetId());
    return 1;
}

int CSoundLib::isLoaded(lua_State* L)
{
    // The sound first: it checks the count and that there is a manager at all.
    CSound& sound = Need(L, {1}, "Engine::CSoundLib::isLoaded");
    // Temporary sounds can be asked about too: Need finds them by ID while they are registered,
    // and this checks the loaded list alone.
    lua_pushboolean(L, CSoundMan::Instance()->IsLoadedSound(&sound));
    return 1;
}

int CSoundLib::unload(lua_State* L)
{
    CSound& sound = Need(L, {1, 2}, "Engine::CSoundLib::unload");
    CSoundMan::Instance()->UnloadLoadedSound(&sound);
    return 0;
}

int CSoundLib::unloadAll(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    Manager(L, "Engine::CSoundLib::unloadAll").UnloadLoadedSounds();
    return 0;
}

int CSoundLib::stopAll(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    Manager(L, "Engine::CSoundLib::stopAll").StopAll();
    return 0;
}

// Without a level manager the registry is null, which SoundIdOfObject reports as a missing object.
int CSoundLib::getIDFromLocation(lua_State* L)
{
    CLevelMan* level = CLevelMan::Instance();
    return SoundIdOfObject(L, level ? &level->GetObjectRegistry() : nullptr,
                           "Engine::CSoundLib::getIDFromLocation");
}

int CSoundLib::getIDFromGUI(lua_State* L)
{
    CGUIMan* gui = CGUIMan::Instance();
    return SoundIdOfObject(L, gui ? &gui->GetObjectRegistry() : nullptr, "Engine::CSoundLib::getIDFromGUI");
}

int CSoundLib::isValid(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CSoundMan* sounds = CSoundMan::Instance();
    // The manager is tested first and the && stops there, so a missing manager gives false where
    // the other functions would fail.
    lua_pushboolean(L, sounds && sounds->FindById(static_cast<int32_t>(CScriptArgs::ReadId(L, 1))));
    return 1;
}

// Limits the channel to 1..4, which keeps sounds played this way off channel 0, where music plays:
// 0 becomes 1, 9 becomes 4, and an absent channel stays 4. A channel that is not a number is read
// as 0 and so becomes 1.
int CSoundLib::play(lua_State* L)
{
    CSound& sound = Need(L, {1, 2, 3, 4}, "Engine::CSoundLib::play");
    int32_t channel = ChannelOr(L, 2);
    return Restart(L, sound, true, channel < 1 ? 1 : channel > 4 ? 4 : channel, 3);
}

// Unlike play, it does not limit the channel, so music can be resumed on channel 0 by naming it.
int CSoundLib::resume(lua_State* L)
{
    CSound& sound = Need(L, {1, 2, 3, 4}, "Engine::CSoundLib::resume");
    return Restart(L, sound, false, ChannelOr(L, 2), 3);
}

// There is no channel argument, so the fades are arguments 2 and 3.
int CSoundLib::playMusicByID(lua_State* L)
{
    CSound& sound = Need(L, {1, 2, 3}, "Engine::CSoundLib::playMusicByID");
    return Restart(L, sound, true, 0, 2);
}

int CSoundLib::stop(lua_State* L)
{
    CSound& sound = Need(L, {1, 2}, "Engine::CSoundLib::stop");
    float fade = CScriptArgs::FloatOr(L, 2, 0.0f);
    // With a fade the sound is handed to FadeOut and goes on for that time; without one it stops
    // at once.
    if (fade > kShortestFade)
        CSoundMan::Instance()->FadeOut(&sound, fade);
    else
        CSoundMan::Instance()->Stop(&sound);
    return 0;
}

int CSoundLib::isPlaying(lua_State* L)
{
    lua_pushboolean(L, Need(L, {1}, "Engine::CSoundLib::isPlaying").IsPlaying());
    return 1;
}

// Returns -1 when channel 0 has no sound, so scripts must compare with -1 and not with nil.
int CSoundLib::getPlayingMusic(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CSound* sound = Manager(L, "Engine::CSoundLib::getPlayingMusic").GetPlayingSound(0);
    CScriptArgs::PushId(L, sound ? sound->GetId() : -1);
    return 1;
}

// Works like getPlayingMusic for a channel the script names; an argument that is not a number asks
// about channel -1.
int CSoundLib::getPlayingSound(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CSound* sound =
        Manager(L, "Engine::CSoundLib::getPlayingSound").GetPlayingSound(CScriptArgs::IntOr(L, 1, -1));
    CScriptArgs::PushId(L, sound ? sound->GetId() : -1);
    return 1;
}

int CSoundLib::getDuration(lua_State* L)
{
    lua_pushnumber(L, Need(L, {1}, "Engine::CSoundLib::getDuration").GetDuration());
    return 1;
}

int CSoundLib::getProgress(lua_State* L)
{
    lua_pushnumber(L, Need(L, {1}, "Engine::CSoundLib::getProgress").GetProgress());
    return 1;
}

// Writes the same property that Restart resets to 0 when it plays from the start.
int CSoundLib::setProgress(lua_State* L)
{
    Need(L, {2}, "Engine::CSoundLib::setProgress").mProgress.SetValue(CScriptArgs::FloatOr(L, 2, 0.0f));
    return 0;
}

int CSoundLib::getVolume(lua_State* L)
{
    lua_pushnumber(L, Need(L, {1}, "Engine::CSoundLib::getVolume").GetVolume());
    return 1;
}

int CSoundLib::setVolume(lua_State* L)
{
    Need(L, {2}, "Engine::CSoundLib::setVolume").mVolume.SetValue(CScriptArgs::FloatOr(L, 2, 0.0f));
    return 0;
}

int CSoundLib::getLoop(lua_State* L)
{
    lua_pushboolean(L, Need(L, {1}, "Engine::CSoundLib::getLoop").IsLooping());
    return 1;
}

// An argument that is not a boolean falls back to false.
int CSoundLib::setLoop(lua_State* L)
{
    Need(L, {2}, "Engine::CSoundLib::setLoop").mLoop.SetValue(CScriptArgs::BoolOr(L, 2, false));
    return 0;
}

} // namespace Engine
