/*
 * Reads, writes and animates the look of sprites for several script libraries. Functions that
 * touch a material go through NeedMaterial, which casts the object to a sprite and picks the
 * material for the optional state; the others call NeedSprite directly. Colours and rectangles are
 * read from the material's current values and written back through its properties. The animate
 * functions work on the sprite itself and hand a temporary animation to the animation manager.
 */
#include "script/SpriteLibImpl.h"

#include <memory>
#include <string>

#include <lua.hpp>

#include "animation/AnimationMan.h"
#include "animation/FrameSequenceAnimation.h"
#include "render/Material.h"
#include "scene/Sprite.h"
#include "script/ScriptArgs.h"
#include "script/TemporaryAnimation.h"

namespace Engine
{

namespace
{

// Getters and setters have always told a missing sprite apart by the case of their reason.
const char* const kGetterReason = "sprite not found";
// The three animate functions report a missing sprite with this one too.
const char* const kSetterReason = "Sprite not found";

// State materials are 0 base, 1 disabled, 2 hover, 3 pressed; anything else means the base.
constexpr int32_t kStateCount = 4;

// Adds the class prefix, so callers pass the bare function name. Being noreturn, it lets them
// dereference their pointer straight after the check.
[[noreturn]] void Fail(lua_State* L, const char* iLibrary, const char* iOperation, const std::string& iReason)
{
    CScriptArgs::Fail(L, iLibrary, (std::string("Engine::CSpriteLibImpl::") + iOperation).c_str(), iReason);
}

CSprite& NeedSprite(const char* iLibrary, CGameObject* iObject, lua_State* L, const char* iOperation,
                    const char* iReason)
{
    // A null object stays null through the cast, so no separate test is needed.
    auto* sprite = dynamic_cast<CSprite*>(iObject);
    if (!sprite)
        Fail(L, iLibrary, iOperation, iReason);
    return *sprite;
}

// The material the optional state argument at iStateIndex chooses; sprites with one material ignore it.
CMaterial& NeedMaterial(const char* iLibrary, CGameObject* iObject, lua_State* L, const char* iOperation,
                        const char* iReason, int iStateIndex)
{
    CSprite& sprite = NeedSprite(iLibrary, iObject, L, iOperation, iReason);
    // The state is optional: absent or not a number means 0, and so does a number outside 0..3,
    // such as 7 or -1.
    int32_t state = CScriptArgs::IntOr(L, iStateIndex, 0);
    if (state < 0 || state >= kStateCount)
        state = 0;
    CMaterial* material = sprite.GetMaterial(state);
    // A sprite that has no material for this state is reported like a missing sprite.
    if (!material)
        Fail(L, iLibrary, iOperation, iReason);
    return *material;
}

// A colour as scripts give it to the animations: alpha, red, green, blue.
CRGBA ReadArgb(lua_State* L, int iIndex)
{
    // Scripts put alpha first, but the CRGBA constructor takes it last, so the order is changed on
    // return.
    uint8_t a = CScriptArgs::ByteOr(L, iIndex, 0);
    uint8_t r = CScriptArgs::ByteOr(L, iIndex + 1, 0);
    uint8_t g = CScriptArgs::ByteOr(L, iIndex + 2, 0);
    uint8_t b = CScriptArgs::ByteOr(L, iIndex + 3, 0);
    return CRGBA(r, g, b, a);
}

// A rectangle as scripts give it: x, y, width, height.
} // namespace

// The state argument comes after the value arguments, so its offset from iIndex is their number
// plus one: 1 for getters, 2 for setTexture and setAlpha, 4 for setColor and 5 for setTextureRect.
// With the ID at index 1, setColor reads its colour from 2 to 4 and its state from 5.
int CSpriteLibImpl::getTexture(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CMaterial& material = NeedMaterial(iLibrary, iObject, L, "getTexture", kGetterReason, iIndex + 1);
    const std::string& name = material.GetImp()->mTextureId.GetValue();
    // Passing the length keeps the name whole even if it holds a zero byte.
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int CSpriteLibImpl::setTexture(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CMaterial& material = NeedMaterial(iLibrary, iObject, L, "setTexture", kSetterReason, iIndex + 2);
    material.GetImp()->mTextureId.SetValue(CScriptArgs::TextOr(L, iIndex + 1, std::string()));
    return 0;
}

// Scripts see a rectangle as x, y, width, height; the material keeps its two corners.
int CSpriteLibImpl::getTextureRect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CMaterial& material = NeedMaterial(iLibrary, iObject, L, "getTextureRect", kGetterReason, iIndex + 1);
    const CRectF& rect = material.GetTexRect();
    lua_pushnumber(L, rect.x1);
    lua_pushnumber(L, rect.y1);
    // Corners (10, 20) and (42, 36) are returned as 10, 20, 32, 16.
    lua_pushnumber(L, rect.x2 - rect.x1);
    lua_pushnumber(L, rect.y2 - rect.y1);
    return 4;
}

int CSpriteLibImpl::setTextureRect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CMaterial& material = NeedMaterial(iLibrary, iObject, L, "setTextureRect", kSetterReason, iIndex + 5);
    material.mTexRect.SetValue(CScriptArgs::RectOr(L, iIndex + 1));
    return 0;
}

int CSpriteLibImpl::getColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    const CRGBA& color = NeedMaterial(iLibrary, iObject, L, "getColor", kGetterReason, iIndex + 1).GetColor();
    lua_pushnumber(L, color.r);
    lua_pushnumber(L, color.g);
    lua_pushnumber(L, color.b);
    return 3;
}

int CSpriteLibImpl::setColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CMaterial& material = NeedMaterial(iLibrary, iObject, L, "setColor", kSetterReason, iIndex + 4);
    // Starts from a copy of the current colour so that alpha survives; setAlpha does the same to
    // keep red, green and blue.
    CRGBA color = material.GetColor();
    color.r = CScriptArgs::ByteOr(L, iIndex + 1, 0);
    color.g = CScriptArgs::ByteOr(L, iIndex + 2, 0);
    color.b = CScriptArgs::ByteOr(L, iIndex + 3, 0);
    material.mColor.SetValue(color);
    return 0;
}

int CSpriteLibImpl::getAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    lua_pushnumber(L, NeedMaterial(iLibrary, iObject, L, "getAlpha", kGetterReason, iIndex + 1).GetColor().a);
    return 1;
}

int CSpriteLibImpl::setAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CMaterial& material = NeedMaterial(iLibrary, iObject, L, "setAlpha", kSetterReason, iIndex + 2);
    CRGBA color = material.GetColor();
    color.a = CScriptArgs::ByteOr(L, iIndex + 1, 0);
    material.mColor.SetValue(color);
    return 0;
}

// Takes the starting colour at offsets 1 to 4, the final colour at 5 to 8 and the duration at 9.
// Both colours are alpha first, unlike setColor, which takes red, green, blue and no alpha.
int CSpriteLibImpl::animateColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSprite& sprite = NeedSprite(iLibrary, iObject, L, "animateColor", kSetterReason);
    CTemporaryAnimation::PlayProperty(L, iLibrary, "Engine::CSpriteLibImpl::animateColor", sprite,
                                      "default_color", ReadArgb(L, iIndex + 1), ReadArgb(L, iIndex + 5),
                                      CScriptArgs::FloatOr(L, iIndex + 9, 0.0f));
    return 0;
}

// The two pictures cross-fade over the middle half of the duration.
int CSpriteLibImpl::animateTexture(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    const char* const operation = "Engine::CSpriteLibImpl::animateTexture";
    CSprite& sprite = NeedSprite(iLibrary, iObject, L, "animateTexture", kSetterReason);
    // The manager is obtained before the animation is built, so nothing is created when there is
    // none to play it.
    CAnimationMan& manager = CTemporaryAnimation::NeedManager(L, iLibrary, operation);
    auto animation = std::make_unique<CFrameSequenceAnimation>(CTemporaryAnimation::kName, &sprite);
    // The frames are added in playing order: the first texture named, then the second.
    animation->AddFrame(CScriptArgs::TextOr(L, iIndex + 1, std::string()));
    animation->AddFrame(CScriptArgs::TextOr(L, iIndex + 2, std::string()));
    animation->mSmooth.SetValue(true);
    animation->mSmoothFactor.SetValue(1.0f);
    animation->mDuration.SetValue(CScriptArgs::FloatOr(L, iIndex + 3, 0.0f));
    // Ownership passes to the manager here, so the animation must be fully set up before this call
    // and not used after it.
    manager.PlayTemporary(&sprite, std::move(animation));
    return 0;
}

// Each rectangle takes four arguments as x, y, width, height, which puts the second at offset 5
// and the duration at 9.
int CSpriteLibImpl::animateTexRect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSprite& sprite = NeedSprite(iLibrary, iObject, L, "animateTexRect", kSetterReason);
    CTemporaryAnimation::PlayProperty(L, iLibrary, "Engine::CSpriteLibImpl::animateTexRect", sprite,
                                      "default_texrect", CScriptArgs::RectOr(L, iIndex + 1),
                                      CScriptArgs::RectOr(L, iIndex + 5),
                                      CScriptArgs::FloatOr(L, iIndex + 9, 0.0f));
    return 0;
}

// The index is unnamed because there are no arguments to read after the ID; it stays so that the
// signature matches the other functions.
int CSpriteLibImpl::getChangeMaterialWhenAnimation(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                                   int)
{
    CSprite& sprite = NeedSprite(iLibrary, iObject, L, "getChangeMaterialWhenAnimation", kGetterReason);
    lua_pushboolean(L, sprite.mChangeMaterialWhenAnimation.GetValue());
    return 1;
}

// The flag belongs to the sprite as a whole, so no state argument is read.
int CSpriteLibImpl::setChangeMaterialWhenAnimation(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                                   int iIndex)
{
    CSprite& sprite = NeedSprite(iLibrary, iObject, L, "setChangeMaterialWhenAnimation", kSetterReason);
    sprite.mChangeMaterialWhenAnimation.SetValue(CScriptArgs::BoolOr(L, iIndex + 1, false));
    return 0;
}

} // namespace Engine
