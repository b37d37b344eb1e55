// Where the writer or the reader currently is inside the value tree, so that a failure can name the spot
// ("inventory.onUse.<upvalue counter>: ..."). Lives outside the protected call; everything it does inside
// the call is free of C++ allocation, so a Lua error may unwind through it.
#pragma once

#include "Format.h"

#include <cstddef>

struct lua_State;

namespace Persist
{

class CValuePath
{
public:
    enum class EKind : unsigned char
    {
        ArrayItem, // mIndex: the array position
        Key,       // mIndex: stack index of the key whose value is being handled
        KeyItself, // a table key is being handled
        Metatable,
        Upvalue, // mIndex: stack index of the function, mExtra: upvalue number
        Environment,
        PermanentKey, // the key a permanent is stored under
        Bytecode,
    };

    // Adds a step; a step past kMaxDepth (or a Lua stack that cannot grow) raises the nesting error.
    void Push(lua_State* iState, EKind iKind, int iIndex = 0, int iExtra = 0);
    void Pop() { --mDepth; }

    // Raises a Lua error "<path>: <reason>" ("<root>" when nothing is open). The reason is copied.
    [[noreturn]] void Raise(lua_State* iState, const char* iReason);

    // A short readable form of a key or permanent name: identifiers bare, other strings quoted and
    // escaped, numbers and booleans as Lua writes them, anything else as "<type>".
    static void Describe(lua_State* iState, int iIndex, bool iQuoteStrings, char* oText, size_t iSize);

private:
    struct SStep
    {
        EKind mKind;
        int mIndex;
        int mExtra;
    };

    // Renders one step into oText; returns its length.
    size_t RenderStep(lua_State* iState, const SStep& iStep, char* oText, size_t iSize) const;

    static constexpr size_t kMaxPath = 640;
    static constexpr size_t kMaxMessage = 1024;

    SStep mSteps[kMaxDepth];
    int mDepth = 0;
    char mPath[kMaxPath];
    char mMessage[kMaxMessage];
};

} // namespace Persist
