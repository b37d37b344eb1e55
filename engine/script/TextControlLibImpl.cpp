/*
 * Reads and writes the font, text, colours, alignment, wrapping and style of a text control for
 * several script libraries. The calling library finds the object; Need then turns it into a text
 * control or raises an error in that library's name. Getters push the property's value and return
 * the number of results, while setters read their values from the stack after iIndex and store
 * them through the property. Texts are wide inside the control and narrow in Lua, so they are
 * converted on the way.
 */
#include "script/TextControlLibImpl.h"

#include <string>

#include <lua.hpp>

#include "gui/GUITextControl.h"
#include "platform/TextConversion.h"
#include "script/ScriptArgs.h"
#include "text/TextMan.h"
#include "text/TextStyle.h"

namespace Engine
{

namespace
{

// The cast gives null both for a null object and for one of another type, so both end in the same
// error. Since Fail does not return, callers can use the reference at once. iOperation is the bare
// method name; the class prefix is added here.
CGUITextControl& Need(const char* iLibrary, CGameObject* iObject, lua_State* L, const char* iOperation)
{
    auto* control = dynamic_cast<CGUITextControl*>(iObject);
    if (!control)
        CScriptArgs::Fail(L, iLibrary, (std::string("Engine::CTextControlLibImpl::") + iOperation).c_str(),
                          "text control not found");
    return *control;
}

// Alpha is not pushed, which matches SetColor taking three values: a script can pass the results
// of a colour getter straight to the setter.
int PushColor(lua_State* L, const CRGBA& iColor)
{
    lua_pushnumber(L, iColor.r);
    lua_pushnumber(L, iColor.g);
    lua_pushnumber(L, iColor.b);
    return 3;
}

// Red, green and blue from the three arguments after iIndex; the alpha stays.
void SetColor(CSimpleProperty<CRGBA>& ioProperty, lua_State* L, int iIndex)
{
    // Starting from the current colour is what keeps the alpha. With (10, 20, 30, 128) stored and
    // the arguments 255, 0, 64, the property becomes (255, 0, 64, 128). The single SetValue at the
    // end means the property never holds a half-changed colour.
    CRGBA color = ioProperty.GetValue();
    color.r = CScriptArgs::ByteOr(L, iIndex + 1, 0);
    color.g = CScriptArgs::ByteOr(L, iIndex + 2, 0);
    color.b = CScriptArgs::ByteOr(L, iIndex + 3, 0);
    ioProperty.SetValue(color);
}

} // namespace

int CTextControlLibImpl::getFont(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptArgs::PushText(L, Need(iLibrary, iObject, L, "getFont").mFontName.GetValue());
}

int CTextControlLibImpl::setFont(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // With iIndex 1 the name is read from stack position 2. A missing name is stored as an empty
    // one, so the call still changes the property.
    Need(iLibrary, iObject, L, "setFont")
        .mFontName.SetValue(CScriptArgs::TextOr(L, iIndex + 1, std::string()));
    return 0;
}

// Gives the text property as stored. getCurrentText asks the control for its current text instead,
// so the two are separate queries.
int CTextControlLibImpl::getText(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptArgs::PushText(L, ToNarrow(Need(iLibrary, iObject, L, "getText").mTextProperty.GetValue()));
}

int CTextControlLibImpl::setText(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGUITextControl& control = Need(iLibrary, iObject, L, "setText");
    control.mTextProperty.SetValue(ToWide(CScriptArgs::TextOr(L, iIndex + 1, std::string())));
    return 0;
}

int CTextControlLibImpl::getTextID(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptArgs::PushText(L, Need(iLibrary, iObject, L, "getTextID").mTextId.GetValue());
}

// Writes only the ID property; the text property that getText reads is not assigned here.
int CTextControlLibImpl::setTextID(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    Need(iLibrary, iObject, L, "setTextID")
        .mTextId.SetValue(CScriptArgs::TextOr(L, iIndex + 1, std::string()));
    return 0;
}

int CTextControlLibImpl::getCurrentText(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptArgs::PushText(L, ToNarrow(Need(iLibrary, iObject, L, "getCurrentText").GetCurrentText()));
}

int CTextControlLibImpl::getTextColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return PushColor(L, Need(iLibrary, iObject, L, "getTextColor").mTextColor.GetValue());
}

int CTextControlLibImpl::setTextColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    SetColor(Need(iLibrary, iObject, L, "setTextColor").mTextColor, L, iIndex);
    return 0;
}

int CTextControlLibImpl::getTextColorDisabled(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return PushColor(L, Need(iLibrary, iObject, L, "getTextColorDisabled").mTextColorDisabled.GetValue());
}

int CTextControlLibImpl::setTextColorDisabled(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                              int iIndex)
{
    SetColor(Need(iLibrary, iObject, L, "setTextColorDisabled").mTextColorDisabled, L, iIndex);
    return 0;
}

int CTextControlLibImpl::getAligment(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushnumber(L, Need(iLibrary, iObject, L, "getAligment").mAlignment.GetValue());
    return 1;
}

// Alignment passes between script and control as a plain number in both directions, and 0 is
// stored when the argument gives none.
int CTextControlLibImpl::setAligment(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    Need(iLibrary, iObject, L, "setAligment").mAlignment.SetValue(CScriptArgs::IntOr(L, iIndex + 1, 0));
    return 0;
}

int CTextControlLibImpl::getWrap(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushboolean(L, Need(iLibrary, iObject, L, "getWrap").mWrap.GetValue());
    return 1;
}

int CTextControlLibImpl::setWrap(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    Need(iLibrary, iObject, L, "setWrap").mWrap.SetValue(CScriptArgs::BoolOr(L, iIndex + 1, false));
    return 0;
}

// A style name the text manager does not know changes nothing.
int CTextControlLibImpl::applyStyle(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // The control is resolved before the style, so a missing control raises an error even when the
    // style name is unknown.
    CGUITextControl& control = Need(iLibrary, iObject, L, "applyStyle");
    CTextMan* texts = CTextMan::Instance();
    const CTextStyle* style =
        texts ? texts->GetTextStyle(CScriptArgs::TextOr(L, iIndex + 1, std::string())) : nullptr;
    if (style)
        style->ApplyTo(control.GetProperties());
    return 0;
}

} // namespace Engine
