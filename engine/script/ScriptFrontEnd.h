/*
 * Most of the work here is settled at compile time: each table entry names an instance of Call or
 * CallWithRegistry, which has the plain signature Lua expects and carries the operation and its
 * permitted counts as template arguments. When a script calls such a function, the count is
 * checked, the target is looked up in the library's registry, and the operation reads its
 * remaining arguments straight from the Lua stack and returns its number of results. A front end
 * passes the tables it offers to Join, optionally thinned out by Pick, and registers the result.
 * The template holds no changeable state of its own.
 */
#pragma once
// The glue every library front end registers: check the argument counts, find the object named by the
// ID in argument 1 in the library's registry, and hand both to a shared operation; and the lists of the
// shared operations with their argument counts, so that every library offering them registers the same.
// The front end class supplies its global name (kName) and the registry its targets live in
// (GetRegistry()). A library whose target takes more than one argument to designate (the items of a
// layout window: the window and the item) also supplies kTargetArguments and its own FindTarget; the
// operations then read their values after those arguments and accept as many more.

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "core/Registry.h"
#include "scene/GameObject.h"
#include "script/ObjectLibImpl.h"
#include "script/ParticleSystemLibImpl.h"
#include "script/ProgressBarLibImpl.h"
#include "script/ScriptArgs.h"
#include "script/ScrollBarLibImpl.h"
#include "script/ShapeLibImpl.h"
#include "script/SpriteLibImpl.h"
#include "script/TextControlLibImpl.h"

namespace Engine
{

// Not meant to be instantiated as an object: everything is static, and TLibrary only supplies
// names and lookups. Because the class is a template, each library gets its own set of functions,
// so the same operation registered by two libraries reports errors under the right kName and
// searches the right registry. A table's entries are compiled only for the libraries that use that
// table, so a library needs to satisfy just the operations it really registers.
template <class TLibrary> class CScriptFrontEnd
{
public:
    using Operation = int (*)(const char*, CGameObject*, lua_State*, int);
    using RegistryOperation = int (*)(const char*, CGameObject*, lua_State*, int, CRegistry&);

    // How many arguments designate the target; the operations' counts below are for one.
    static constexpr int kTargetArguments = []
    {
        // The member is optional, and its absence selects 1 without any error. A misspelled or
        // private member counts as absent too, so a library with a wider target must declare it
        // publicly under exactly this name. The value has to be a compile-time constant, since the
        // count lists below are computed from it.
        if constexpr (requires { TLibrary::kTargetArguments; })
            return TLibrary::kTargetArguments;
        else
            return 1;
    }();

    // The object whose ID is argument 1, or null: a missing target is the operation's error to raise.
    static CGameObject* FindTarget(lua_State* L)
    {
        // This test is separate from the one for kTargetArguments, so a library with its own
        // lookup has to keep the two in agreement: if FindTarget reads two arguments but the
        // constant stays at 1, the operations take the second one for their first value. The
        // default lookup reads argument 1 alone. An argument that is not a usable number becomes
        // kNoId, which the cast turns into -1, and 4294967294 becomes -2, the signed form in which
        // the registry is asked.
        if constexpr (requires { TLibrary::FindTarget(L); })
            return TLibrary::FindTarget(L);
        else
            return TLibrary::GetRegistry().template FindById<CGameObject>(
                static_cast<int32_t>(CScriptArgs::ReadId(L, 1)));
    }

    // A luaL_Reg holds just a name and a function pointer, with no place for the operation or its
    // counts. Making them template arguments gives every combination a function of its own with
    // the lua_CFunction signature. Several counts mean several accepted call forms, not a range:
    // <3, 6> allows three or six arguments and refuses four and five. The operation must have the
    // exact Operation signature; one that also takes the registry goes through CallWithRegistry.
    template <Operation iOperation, int... iCounts> static int Call(lua_State* L)
    {
        // The counts in the tables include one argument for the target, hence the minus one. With
        // a one-argument target a count of 3 stays 3; with a target of two arguments it becomes 3
        // + 2 - 1 = 4. The check comes before the lookup, so a call with a wrong count raises
        // "Invalid number of arguments" whether or not the object exists, and the operation may
        // rely on the number of arguments it finds.
        CScriptArgs::CheckCount(L, {(iCounts + kTargetArguments - 1)...});
        // The last argument is the index of the last target argument, which the operations receive
        // as iIndex; their first value is at the index after it. The target may be null here and
        // is passed on unchecked.
        return iOperation(TLibrary::kName, FindTarget(L), L, kTargetArguments);
    }

    // For operations that look further objects up in the same registry.
    template <RegistryOperation iOperation, int... iCounts> static int CallWithRegistry(lua_State* L)
    {
        // The same shift as in Call: moveOnPath, listed with 3 and 6, accepts 4 or 7 arguments in
        // a library whose target takes two.
        CScriptArgs::CheckCount(L, {(iCounts + kTargetArguments - 1)...});
        // The registry is the one the default FindTarget searches, so a second ID given by the
        // script, such as the other object of link, is resolved among the same objects as the
        // target. IDs of another library's registry mean nothing here.
        return iOperation(TLibrary::kName, FindTarget(L), L, kTargetArguments, TLibrary::GetRegistry());
    }

    // getIDByPath (path): the ID registered under the path, -1 when there is none; never an error.
    static int getIDByPath(lua_State* L)
    {
        // The count is a fixed 1 and is not shifted by kTargetArguments, because the argument is a
        // path and not a target. A wrong count still raises.
        CScriptArgs::CheckCount(L, {1});
        // An argument that is neither text nor a number is looked up as an empty path instead of
        // raising an error. A number is looked up by its text.
        CRegistryObject* object =
            TLibrary::GetRegistry().FindByName(CScriptArgs::TextOr(L, 1, std::string()));
        // Scripts get the unsigned form of the ID, so a registered object never looks like the -1
        // that stands for none. The number can be given back as argument 1 of any function that
        // uses the default FindTarget.
        CScriptArgs::PushId(L, object ? object->GetId() : CRegistryObject::kNoId);
        return 1;
    }

    // isIDValid (id): whether the ID is registered; never an error.
    static int isIDValid(lua_State* L)
    {
        CScriptArgs::CheckCount(L, {1});
        // Going through FindTarget applies the same lookup the operations use, so a true answer
        // means that they would receive an object. Whether that object has the class an operation
        // needs is not tested: a sprite's ID is valid here and still fails in getMin of a progress
        // bar.
        lua_pushboolean(L, FindTarget(L) != nullptr);
        return 1;
    }

    // The object operations; each library adds the object functions it answers itself (getIDByPath,
    // isIDValid, delete, unlink, isUnderCursor), which differ by the manager behind the registry.
    static constexpr luaL_Reg kObjectFunctions[] = {
        {"getType", &Call<&CObjectLibImpl::getType, 1>},
        {"checkClass", &Call<&CObjectLibImpl::checkClass, 2>},
        {"getName", &Call<&CObjectLibImpl::getName, 1>},
        {"getPosition", &Call<&CObjectLibImpl::getPosition, 1>},
        {"setPosition", &Call<&CObjectLibImpl::setPosition, 3>},
        {"getWorldPosition", &Call<&CObjectLibImpl::getWorldPosition, 1>},
        {"setWorldPosition", &Call<&CObjectLibImpl::setWorldPosition, 3>},
        {"getAngle", &Call<&CObjectLibImpl::getAngle, 1>},
        {"setAngle", &Call<&CObjectLibImpl::setAngle, 2>},
        {"getScale", &Call<&CObjectLibImpl::getScale, 1>},
        {"setScale", &Call<&CObjectLibImpl::setScale, 3>},
        {"getSize", &Call<&CObjectLibImpl::getSize, 1>},
        {"setSize", &Call<&CObjectLibImpl::setSize, 3>},
        {"getPivot", &Call<&CObjectLibImpl::getPivot, 1>},
        {"setPivot", &Call<&CObjectLibImpl::setPivot, 3>},
        {"getVisible", &Call<&CObjectLibImpl::getVisible, 1>},
        {"setVisible", &Call<&CObjectLibImpl::setVisible, 2>},
        {"getNearThanParent", &Call<&CObjectLibImpl::getNearThanParent, 1>},
        {"setNearThanParent", &Call<&CObjectLibImpl::setNearThanParent, 2>},
        {"containsPoint", &Call<&CObjectLibImpl::containsPoint, 3>},
        {"containsPointInBox", &Call<&CObjectLibImpl::containsPointInBox, 3>},
        {"containsObject", &CallWithRegistry<&CObjectLibImpl::containsObject, 2>},
        {"intersectsObject", &CallWithRegistry<&CObjectLibImpl::intersectsObject, 2>},
        {"link", &CallWithRegistry<&CObjectLibImpl::link, 2>},
        {"bringToFront", &Call<&CObjectLibImpl::bringToFront, 1>},
        {"sendToBack", &Call<&CObjectLibImpl::sendToBack, 1>},
        {"setDepth", &CallWithRegistry<&CObjectLibImpl::setDepth, 2>},
        {"getParentID", &CallWithRegistry<&CObjectLibImpl::getParentID, 1>},
        {"getChildID", &Call<&CObjectLibImpl::getChildID, 2>},
        {"getChilds", &Call<&CObjectLibImpl::getChilds, 1>},
        {"getPath", &Call<&CObjectLibImpl::getPath, 1>},
        {"getClickAlways", &Call<&CObjectLibImpl::getClickAlways, 1>},
        {"setClickAlways", &Call<&CObjectLibImpl::setClickAlways, 2>},
        {"getOnClick", &Call<&CObjectLibImpl::getOnClick, 1>},
        {"setOnClick", &Call<&CObjectLibImpl::setOnClick, 2>},
        {"getOnRightClick", &Call<&CObjectLibImpl::getOnRightClick, 1>},
        {"setOnRightClick", &Call<&CObjectLibImpl::setOnRightClick, 2>},
        {"getOnMouseDown", &Call<&CObjectLibImpl::getOnMouseDown, 1>},
        {"setOnMouseDown", &Call<&CObjectLibImpl::setOnMouseDown, 2>},
        {"getOnMouseUp", &Call<&CObjectLibImpl::getOnMouseUp, 1>},
        {"setOnMouseUp", &Call<&CObjectLibImpl::setOnMouseUp, 2>},
        {"getOnMouseEnter", &Call<&CObjectLibImpl::getOnMouseEnter, 1>},
        {"setOnMouseEnter", &Call<&CObjectLibImpl::setOnMouseEnter, 2>},
        {"getOnMouseLeave", &Call<&CObjectLibImpl::getOnMouseLeave, 1>},
        {"setOnMouseLeave", &Call<&CObjectLibImpl::setOnMouseLeave, 2>},
        {"getOnUpdate", &Call<&CObjectLibImpl::getOnUpdate, 1>},
        {"setOnUpdate", &Call<&CObjectLibImpl::setOnUpdate, 2>},
        {"isLuaHandlersEnabled", &Call<&CObjectLibImpl::isLuaHandlersEnabled, 1>},
        {"setLuaHandlersEnabled", &Call<&CObjectLibImpl::setLuaHandlersEnabled, 2>},
        {"preloadResources", &Call<&CObjectLibImpl::preloadResources, 2>},
        {"getHintText", &Call<&CObjectLibImpl::getHintText, 1>},
        {"setHintText", &Call<&CObjectLibImpl::setHintText, 2>},
        {"getHintTextID", &Call<&CObjectLibImpl::getHintTextID, 1>},
        {"setHintTextID", &Call<&CObjectLibImpl::setHintTextID, 2>},
        {"getCursor", &Call<&CObjectLibImpl::getCursor, 1>},
        {"setCursor", &Call<&CObjectLibImpl::setCursor, 2>},
        {"getAnimationByName", &Call<&CObjectLibImpl::getAnimationByName, 2>},
        {"playGlobalAnimation", &Call<&CObjectLibImpl::playGlobalAnimation, 2>},
        {"isAnimationPlaying", &Call<&CObjectLibImpl::isAnimationPlaying, 1>},
        {"move", &Call<&CObjectLibImpl::move, 6>},
        {"rotate", &Call<&CObjectLibImpl::rotate, 4>},
        {"scale", &Call<&CObjectLibImpl::scale, 6>},
        {"size", &Call<&CObjectLibImpl::size, 6>},
        {"moveOnPath", &CallWithRegistry<&CObjectLibImpl::moveOnPath, 3, 6>},
        {"abortAllAnimations", &Call<&CObjectLibImpl::abortAllAnimations, 1>},
        {"worldToLocal", &Call<&CObjectLibImpl::worldToLocal, 3>},
        {"localToWorld", &Call<&CObjectLibImpl::localToWorld, 3>},
        {"screenToLocal", &Call<&CObjectLibImpl::screenToLocal, 3>},
        {"localToScreen", &Call<&CObjectLibImpl::localToScreen, 3>},
    };

    // The sprite operations; the texture, rectangle, colour and alpha ones take an optional last state.
    static constexpr luaL_Reg kSpriteFunctions[] = {
        {"getTexture", &Call<&CSpriteLibImpl::getTexture, 1, 2>},
        {"setTexture", &Call<&CSpriteLibImpl::setTexture, 2, 3>},
        {"getTextureRect", &Call<&CSpriteLibImpl::getTextureRect, 1, 2>},
        {"setTextureRect", &Call<&CSpriteLibImpl::setTextureRect, 5, 6>},
        {"getColor", &Call<&CSpriteLibImpl::getColor, 1, 2>},
        {"setColor", &Call<&CSpriteLibImpl::setColor, 4, 5>},
        {"getAlpha", &Call<&CSpriteLibImpl::getAlpha, 1, 2>},
        {"setAlpha", &Call<&CSpriteLibImpl::setAlpha, 2, 3>},
        {"animateColor", &Call<&CSpriteLibImpl::animateColor, 10>},
        {"animateTexture", &Call<&CSpriteLibImpl::animateTexture, 4>},
        {"animateTexRect", &Call<&CSpriteLibImpl::animateTexRect, 10>},
        {"getChangeMaterialWhenAnimation", &Call<&CSpriteLibImpl::getChangeMaterialWhenAnimation, 1>},
        {"setChangeMaterialWhenAnimation", &Call<&CSpriteLibImpl::setChangeMaterialWhenAnimation, 2>},
    };

    // The particle system operations.
    static constexpr luaL_Reg kParticleSystemFunctions[] = {
        {"start", &Call<&CParticleSystemLibImpl::start, 1>},
        {"stop", &Call<&CParticleSystemLibImpl::stop, 1>},
        {"isPlaying", &Call<&CParticleSystemLibImpl::isPlaying, 1>},
        {"getInterrupt", &Call<&CParticleSystemLibImpl::getInterrupt, 1>},
        {"setInterrupt", &Call<&CParticleSystemLibImpl::setInterrupt, 2>},
        {"getUseRandomDelay", &Call<&CParticleSystemLibImpl::getUseRandomDelay, 1>},
        {"setUseRandomDelay", &Call<&CParticleSystemLibImpl::setUseRandomDelay, 2>},
        {"getRandomDelayMin", &Call<&CParticleSystemLibImpl::getRandomDelayMin, 1>},
        {"setRandomDelayMin", &Call<&CParticleSystemLibImpl::setRandomDelayMin, 2>},
        {"getRandomDelayMax", &Call<&CParticleSystemLibImpl::getRandomDelayMax, 1>},
        {"setRandomDelayMax", &Call<&CParticleSystemLibImpl::setRandomDelayMax, 2>},
        {"getSpacePath", &Call<&CParticleSystemLibImpl::getSpacePath, 1>},
        {"setSpacePath", &Call<&CParticleSystemLibImpl::setSpacePath, 2>},
        {"getParticleSystem", &Call<&CParticleSystemLibImpl::getParticleSystem, 1>},
        {"setParticleSystem", &Call<&CParticleSystemLibImpl::setParticleSystem, 2>},
        {"getEmitter", &Call<&CParticleSystemLibImpl::getEmitter, 1>},
        {"setEmitter", &Call<&CParticleSystemLibImpl::setEmitter, 2>},
        {"getEmitterScale", &Call<&CParticleSystemLibImpl::getEmitterScale, 1>},
        {"setEmitterScale", &Call<&CParticleSystemLibImpl::setEmitterScale, 2>},
        {"getMoveParticlesTogether", &Call<&CParticleSystemLibImpl::getMoveParticlesTogether, 1>},
        {"setMoveParticlesTogether", &Call<&CParticleSystemLibImpl::setMoveParticlesTogether, 2>},
        {"getRotateParticlesTogether", &Call<&CParticleSystemLibImpl::getRotateParticlesTogether, 1>},
        {"setRotateParticlesTogether", &Call<&CParticleSystemLibImpl::setRotateParticlesTogether, 2>},
        {"getProgress", &Call<&CParticleSystemLibImpl::getProgress, 1>},
        {"setProgress", &Call<&CParticleSystemLibImpl::setProgress, 2>},
        {"getInterval1", &Call<&CParticleSystemLibImpl::getInterval1, 1>},
        {"setInterval1", &Call<&CParticleSystemLibImpl::setInterval1, 2>},
        {"getInterval2", &Call<&CParticleSystemLibImpl::getInterval2, 1>},
        {"setInterval2", &Call<&CParticleSystemLibImpl::setInterval2, 2>},
        {"getRandom", &Call<&CParticleSystemLibImpl::getRandom, 1>},
        {"setRandom", &Call<&CParticleSystemLibImpl::setRandom, 2>},
        {"getLoopMode", &Call<&CParticleSystemLibImpl::getLoopMode, 1>},
        {"setLoopMode", &Call<&CParticleSystemLibImpl::setLoopMode, 2>},
        {"getColorMode", &Call<&CParticleSystemLibImpl::getColorMode, 1>},
        {"setColorMode", &Call<&CParticleSystemLibImpl::setColorMode, 2>},
        {"getTintStrength", &Call<&CParticleSystemLibImpl::getTintStrength, 1>},
        {"setTintStrength", &Call<&CParticleSystemLibImpl::setTintStrength, 2>},
        {"getTint", &Call<&CParticleSystemLibImpl::getTint, 1>},
        {"setTint", &Call<&CParticleSystemLibImpl::setTint, 4>},
        {"setSpace", &CallWithRegistry<&CParticleSystemLibImpl::setSpace, 2>},
    };

    // The progress bar operations, and the progress material's that only GUI bars offer.
    static constexpr luaL_Reg kProgressBarFunctions[] = {
        {"getMin", &Call<&CProgressBarLibImpl::getMin, 1>},
        {"setMin", &Call<&CProgressBarLibImpl::setMin, 2>},
        {"getMax", &Call<&CProgressBarLibImpl::getMax, 1>},
        {"setMax", &Call<&CProgressBarLibImpl::setMax, 2>},
        {"getProgress", &Call<&CProgressBarLibImpl::getProgress, 1>},
        {"setProgress", &Call<&CProgressBarLibImpl::setProgress, 2>},
        {"getVertical", &Call<&CProgressBarLibImpl::getVertical, 1>},
        {"setVertical", &Call<&CProgressBarLibImpl::setVertical, 2>},
        {"getStretch", &Call<&CProgressBarLibImpl::getStretch, 1>},
        {"setStretch", &Call<&CProgressBarLibImpl::setStretch, 2>},
    };
    // Kept apart from the settings above so that a library can offer the settings alone, as
    // progressBarLocation does. The counts follow the script's view: a rectangle is the ID and
    // four numbers, a colour the ID and three channels, with alpha having its own pair of
    // functions.
    static constexpr luaL_Reg kProgressMaterialFunctions[] = {
        {"getProgressTexture", &Call<&CProgressBarLibImpl::getProgressTexture, 1>},
        {"setProgressTexture", &Call<&CProgressBarLibImpl::setProgressTexture, 2>},
        {"getProgressTexRect", &Call<&CProgressBarLibImpl::getProgressTexRect, 1>},
        {"setProgressTexRect", &Call<&CProgressBarLibImpl::setProgressTexRect, 5>},
        {"getProgressColor", &Call<&CProgressBarLibImpl::getProgressColor, 1>},
        {"setProgressColor", &Call<&CProgressBarLibImpl::setProgressColor, 4>},
        {"getProgressAlpha", &Call<&CProgressBarLibImpl::getProgressAlpha, 1>},
        {"setProgressAlpha", &Call<&CProgressBarLibImpl::setProgressAlpha, 2>},
    };

    // The scroll bar operations.
    static constexpr luaL_Reg kScrollBarFunctions[] = {
        {"getMin", &Call<&CScrollBarLibImpl::getMin, 1>},
        {"setMin", &Call<&CScrollBarLibImpl::setMin, 2>},
        {"getMax", &Call<&CScrollBarLibImpl::getMax, 1>},
        {"setMax", &Call<&CScrollBarLibImpl::setMax, 2>},
        {"getValue", &Call<&CScrollBarLibImpl::getValue, 1>},
        {"setValue", &Call<&CScrollBarLibImpl::setValue, 2>},
        {"getLargeChange", &Call<&CScrollBarLibImpl::getLargeChange, 1>},
        {"setLargeChange", &Call<&CScrollBarLibImpl::setLargeChange, 2>},
        {"getSmallChange", &Call<&CScrollBarLibImpl::getSmallChange, 1>},
        {"setSmallChange", &Call<&CScrollBarLibImpl::setSmallChange, 2>},
        {"getBtnSize", &Call<&CScrollBarLibImpl::getBtnSize, 1>},
        {"setBtnSize", &Call<&CScrollBarLibImpl::setBtnSize, 2>},
    };

    // The text control operations. The strings in these tables are the names scripts call, so
    // changing the spelling of one, for instance getAligment, breaks every script that uses it.
    // The second part of an entry may change freely as long as the count still matches what the
    // operation reads.
    static constexpr luaL_Reg kTextControlFunctions[] = {
        {"getFont", &Call<&CTextControlLibImpl::getFont, 1>},
        {"setFont", &Call<&CTextControlLibImpl::setFont, 2>},
        {"getText", &Call<&CTextControlLibImpl::getText, 1>},
        {"setText", &Call<&CTextControlLibImpl::setText, 2>},
        {"getTextID", &Call<&CTextControlLibImpl::getTextID, 1>},
        {"setTextID", &Call<&CTextControlLibImpl::setTextID, 2>},
        {"getCurrentText", &Call<&CTextControlLibImpl::getCurrentText, 1>},
        {"getTextColor", &Call<&CTextControlLibImpl::getTextColor, 1>},
        {"setTextColor", &Call<&CTextControlLibImpl::setTextColor, 4>},
        {"getTextColorDisabled", &Call<&CTextControlLibImpl::getTextColorDisabled, 1>},
        {"setTextColorDisabled", &Call<&CTextControlLibImpl::setTextColorDisabled, 4>},
        {"getAligment", &Call<&CTextControlLibImpl::getAligment, 1>},
        {"setAligment", &Call<&CTextControlLibImpl::setAligment, 2>},
        {"getWrap", &Call<&CTextControlLibImpl::getWrap, 1>},
        {"setWrap", &Call<&CTextControlLibImpl::setWrap, 2>},
        {"applyStyle", &Call<&CTextControlLibImpl::applyStyle, 2>},
    };

    // The colour of a shape (polygons, lines, bands, splines).
    static constexpr luaL_Reg kShapeColorFunctions[] = {
        {"getColor", &Call<&CShapeLibImpl::getColor, 1>},
        {"setColor", &Call<&CShapeLibImpl::setColor, 4>},
        {"getAlpha", &Call<&CShapeLibImpl::getAlpha, 1>},
        {"setAlpha", &Call<&CShapeLibImpl::setAlpha, 2>},
    };

    // The same under the names the GUI library gives them, beside its sprite colour functions.
    static constexpr luaL_Reg kPolylineColorFunctions[] = {
        {"getPolylineColor", &Call<&CShapeLibImpl::getColor, 1>},
        {"setPolylineColor", &Call<&CShapeLibImpl::setColor, 4>},
        {"getPolylineAlpha", &Call<&CShapeLibImpl::getAlpha, 1>},
        {"setPolylineAlpha", &Call<&CShapeLibImpl::setAlpha, 2>},
    };

    // The points of polylines and textured polylines.
    static constexpr luaL_Reg kVertexFunctions[] = {
        {"clearVertices", &Call<&CShapeLibImpl::clearVertices, 1>},
        {"addVertex", &Call<&CShapeLibImpl::addVertex, 3>},
        {"insertVertex", &Call<&CShapeLibImpl::insertVertex, 4>},
        {"deleteVertex", &Call<&CShapeLibImpl::deleteVertex, 2>},
        {"getVertex", &Call<&CShapeLibImpl::getVertex, 2>},
        {"setVertex", &Call<&CShapeLibImpl::setVertex, 4>},
        {"getVertexCount", &Call<&CShapeLibImpl::getVertexCount, 1>},
    };

    // The functions of iList with the given names, in the order of the names; a name the list does not
    // have is left out (the registration tests compare every library with its catalogue).
    static std::vector<luaL_Reg> Pick(std::span<const luaL_Reg> iList,
                                      std::initializer_list<const char*> iNames)
    {
        // The result has no closing empty pair, so it has to go through Join before it is
        // registered. It copies the entries, whose name pointers refer to string literals and
        // therefore stay valid.
        std::vector<luaL_Reg> functions;
        functions.reserve(iNames.size());
        // The names drive the outer loop, which is what gives the result their order. A name given
        // twice is added twice.
        for (const char* name : iNames)
            for (const luaL_Reg& function : iList)
                if (std::string_view(function.name) == name)
                {
                    // The comparison above is by content, not by pointer. It reads every name up
                    // to the match, so iList must not contain the empty pair: a null name cannot
                    // be made into a string_view.
                    functions.push_back(function);
                    // Leaves only the search for this name; the first entry that matches wins and
                    // the next name starts again at the front.
                    break;
                }
        return functions;
    }

    // A registration list of the given lists in order, ended by the empty pair luaL_register expects.
    static std::vector<luaL_Reg> Join(std::initializer_list<std::span<const luaL_Reg>> iLists)
    {
        // Starts at one to leave room for the closing pair. For the progress bar's 10 settings and
        // 8 material functions the total is 1 + 10 + 8 = 19.
        size_t count = 1;
        for (std::span<const luaL_Reg> list : iLists)
            count += list.size();
        std::vector<luaL_Reg> functions;
        functions.reserve(count);
        // Order matters when two lists share a name, such as getColor in the sprite and shape
        // tables: luaL_register sets the fields one after the other, so the later entry replaces
        // the earlier one. The lists themselves must come without an empty pair, which would end
        // the registration in the middle.
        for (std::span<const luaL_Reg> list : iLists)
            for (const luaL_Reg& function : list)
                functions.push_back(function);
        // luaL_register gets no length and stops at the first null name; without this entry it
        // would read past the end of the vector.
        functions.push_back({nullptr, nullptr});
        // The caller must keep the vector alive as long as a pointer from data() is in use. The
        // front ends store it in a static local for that reason, since GetFunctions returns the
        // bare pointer.
        return functions;
    }
};

} // namespace Engine
