/*
 * Compiles a script text in a Lua state of its own and turns the compiler's message into a line
 * number and a bare reason. The state is made once, reused by each Check and closed with the
 * object. Check pops whatever the load left on the stack, so repeated calls do not fill it.
 */
#include "script/LuaSyntaxCheck.h"

#include <cstdlib>
#include <lua.hpp>

namespace Engine
{

CLuaSyntaxCheck::CLuaSyntaxCheck() : mState(luaL_newstate()) {}

CLuaSyntaxCheck::~CLuaSyntaxCheck()
{
    if (mState)
        lua_close(mState);
}

bool CLuaSyntaxCheck::Check(const std::string& iText, int& oLine, std::string& oMessage)
{
    oLine = 0;
    oMessage.clear();
    if (!mState)
    {
        oMessage = "no Lua state";
        return false;
    }
    // An empty chunk name makes the compiler's messages start with ":LINE: ", which is easy to take apart.
    int status = luaL_loadbufferx(mState, iText.data(), iText.size(), "=", "t");
    if (status == 0)
    {
        lua_pop(mState, 1);
        return true;
    }
    size_t length = 0;
    const char* text = lua_tolstring(mState, -1, &length);
    std::string message = text ? std::string(text, length) : std::string("unknown error");
    lua_pop(mState, 1);
    oLine = 1;
    if (message.size() > 1 && message[0] == ':')
    {
        char* end = nullptr;
        long line = std::strtol(message.c_str() + 1, &end, 10);
        if (end && *end == ':' && line > 0)
        {
            oLine = static_cast<int>(line);
            message.erase(0, static_cast<size_t>(end - message.c_str()) + 1);
            if (!message.empty() && message[0] == ' ')
                message.erase(0, 1);
        }
    }
    oMessage = message;
    return false;
}

} // namespace Engine
