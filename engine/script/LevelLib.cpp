/*
 * Gives Lua scripts a thin layer over the level manager: every script function checks its argument
 * count, reads its arguments by position and forwards them to CLevelMan::Instance(). The manager
 * may be absent; loading, naming and fading then do nothing or answer an empty string, while the
 * object transitions raise an error because no object can be found. The two fades share Fade. The
 * two transitions share StartTransition, which takes a transition built by its caller, fills in
 * the objects and duration, and passes ownership to the manager.
 */
#include "script/LevelLib.h"

#include <memory>
#include <string>

#include <lua.hpp>

#include "game/LevelMan.h"
#include "game/LoaderScreen.h"
#include "game/ObjectTransitionAlpha.h"
#include "game/ObjectTransitionMove.h"
#include "render/FadePostEffect.h"
#include "scene/GameObject.h"
#include "script/ScriptArgs.h"

namespace Engine
{

namespace
{

// New entries go above the null pair: the list is handed out as a bare pointer without a length,
// so that pair alone marks its end.
const luaL_Reg kFunctions[] = {
    {"load", &CLevelLib::load},
    {"unload", &CLevelLib::unload},
    {"getCurrentName", &CLevelLib::getCurrentName},
    {"setCurrentName", &CLevelLib::setCurrentName},
    {"getLoaderScreen", &CLevelLib::getLoaderScreen},
    {"setLoaderScreen", &CLevelLib::setLoaderScreen},
    {"alphaObjectTransition", &CLevelLib::alphaObjectTransition},
    {"moveObjectTransition", &CLevelLib::moveObjectTransition},
    {"fadeIn", &CLevelLib::fadeIn},
    {"fadeOut", &CLevelLib::fadeOut},
    {nullptr, nullptr},
};

// A fade to or from opaque black over the duration; a fade in stays black once done, a fade out goes.
int Fade(lua_State* L, const CRGBA& iFrom, const CRGBA& iTo, bool iRemoveWhenDone)
{
    CScriptArgs::CheckCount(L, {1});
    float duration = CScriptArgs::FloatOr(L, 1, 0.0f);
    CLevelMan* level = CLevelMan::Instance();
    if (!level)
        return 0;
    auto fade = std::make_unique<CFadePostEffect>();
    fade->SetColors(iFrom, iTo);
    level->SetRemovePostEffectWhenDone(iRemoveWhenDone);
    // The manager owns the effect from here on. The duration is passed beside it, not stored in it
    // by this function.
    level->SetPostEffect(std::move(fade), duration);
    return 0;
}

// Starts a transition between two location objects; the optional last argument runs it backwards.
int StartTransition(lua_State* L, std::unique_ptr<CObjectTransition> iTransition, int iBackwardArgument,
                    const char* iOperation)
{
    CLevelMan* level = CLevelMan::Instance();
    // Without a level manager the registry is null, so both searches below give null and the call
    // ends in the same error as an unknown ID.
    CRegistry* registry = level ? &level->GetObjectRegistry() : nullptr;
    auto find = [&](int iArgument)
    {
        return registry
                   ? registry->FindById<CGameObject>(static_cast<int32_t>(CScriptArgs::ReadId(L, iArgument)))
                   : nullptr;
    };
    CGameObject* from = find(1);
    CGameObject* to = find(2);
    // The lines below use from, to and level unchecked, so they rely on Fail not returning.
    if (!from || !to)
        CScriptArgs::Fail(L, CLevelLib::kName, iOperation, "Object(s) not found");
    iTransition->SetObjects(from, to);
    // Both transitions take the duration third, right after the two IDs; only the place of the
    // backward flag differs, 4 for alpha and 12 for move.
    iTransition->SetDuration(CScriptArgs::FloatOr(L, 3, 0.0f));
    level->SetTransition(std::move(iTransition), CScriptArgs::BoolOr(L, iBackwardArgument, false));
    return 0;
}

} // namespace

const luaL_Reg* CLevelLib::GetFunctions()
{
    return kFunctions;
}

// The level being replaced is dropped at once but destroyed only at the end of the frame, so a handler
// of one of its objects may load another level.
int CLevelLib::load(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1, 2});
    const std::string name = CScriptArgs::TextOr(L, 1, std::string());
    const std::string start = CScriptArgs::TextOr(L, 2, std::string());
    // For example, load("Forest", "gate") asks for "Levels/Forest" with start "gate"; with one
    // argument the start is empty.
    if (CLevelMan* level = CLevelMan::Instance())
        level->LoadLevel("Levels/" + name, start);
    return 0;
}

int CLevelLib::unload(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    if (CLevelMan* level = CLevelMan::Instance())
        level->Reset();
    return 0;
}

int CLevelLib::getCurrentName(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CLevelMan* level = CLevelMan::Instance();
    return CScriptArgs::PushText(L, level ? level->GetName() : std::string());
}

int CLevelLib::setCurrentName(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    if (CLevelMan* level = CLevelMan::Instance())
        level->SetName(CScriptArgs::TextOr(L, 1, std::string()));
    return 0;
}

int CLevelLib::getLoaderScreen(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CLevelMan* level = CLevelMan::Instance();
    // A missing manager and a missing screen look the same to the script: both give an empty
    // string.
    CLoaderScreen* screen = level ? level->GetLoaderScreen() : nullptr;
    return CScriptArgs::PushText(L, screen ? screen->GetName() : std::string());
}

int CLevelLib::setLoaderScreen(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    if (CLevelMan* level = CLevelMan::Instance())
        level->SetLoaderScreen(CScriptArgs::TextOr(L, 1, std::string()));
    return 0;
}

int CLevelLib::alphaObjectTransition(lua_State* L)
{
    CScriptArgs::CheckCount(L, {3, 4});
    return StartTransition(L, std::make_unique<CObjectTransitionAlpha>(), 4,
                           "Engine::CLevelLib::alphaObjectTransition");
}

int CLevelLib::moveObjectTransition(lua_State* L)
{
    CScriptArgs::CheckCount(L, {11, 12});
    auto transition = std::make_unique<CObjectTransitionMove>();
    // Each point takes two arguments: after the IDs (1, 2) and the duration (3), the four points
    // start at 4, 6, 8 and 10 and end at 11, which leaves 12 for the flag.
    transition->SetPath(CScriptArgs::PointOr(L, 4), CScriptArgs::PointOr(L, 6), CScriptArgs::PointOr(L, 8),
                        CScriptArgs::PointOr(L, 10));
    return StartTransition(L, std::move(transition), 12, "Engine::CLevelLib::moveObjectTransition");
}

int CLevelLib::fadeIn(lua_State* L)
{
    // The name refers to the black cover, not to the picture: alpha rises from 0 to 255, so the
    // scene darkens.
    return Fade(L, CRGBA(0, 0, 0, 0), CRGBA(0, 0, 0, 255), false);
}

int CLevelLib::fadeOut(lua_State* L)
{
    // Alpha falls from 255 to 0, so the effect covers nothing at its end and can be removed
    // without a visible change.
    return Fade(L, CRGBA(0, 0, 0, 255), CRGBA(0, 0, 0, 0), true);
}

} // namespace Engine
