#pragma once
// The progress bar operations that `progressBar` (GUI) and `progressBarLocation` share: the range, the
// progress, the direction and the stretching, and for GUI bars the progress material's texture,
// rectangle, colour and alpha. A target that is not a progress bar is "Progressbar not found".

struct lua_State;

namespace Engine
{

class CGameObject;

class CProgressBarLibImpl
{
public:
    // The bar's settings: each getter returns the value, each setter takes it as its one argument.
    static int getMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getProgress(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setProgress(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getVertical(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setVertical(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getStretch(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setStretch(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);

    // getProgressTexture (id) -> name; setProgressTexture (id, name).
    static int getProgressTexture(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setProgressTexture(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // getProgressTexRect (id) -> x, y, width, height; setProgressTexRect (id, x, y, width, height).
    static int getProgressTexRect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setProgressTexRect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // getProgressColor (id) -> r, g, b; setProgressColor (id, r, g, b).
    static int getProgressColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setProgressColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getProgressAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setProgressAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
};

} // namespace Engine
