#pragma once
// Compiles Lua source texts without running them, to find syntax errors in scripts and handler texts
// before the game does.

#include <string>

struct lua_State;

namespace Engine
{

class CLuaSyntaxCheck
{
public:
    CLuaSyntaxCheck();
    ~CLuaSyntaxCheck();
    CLuaSyntaxCheck(const CLuaSyntaxCheck&) = delete;
    CLuaSyntaxCheck& operator=(const CLuaSyntaxCheck&) = delete;

    // True when iText compiles as the engine compiles it (source text only). Otherwise oLine is the line
    // of the error within iText (1 for the first) and oMessage the compiler's reason without any chunk
    // name.
    bool Check(const std::string& iText, int& oLine, std::string& oMessage);

private:
    lua_State* mState;
};

} // namespace Engine
