/*
 * Rebuilds a value by recursive descent: ReadValue takes one tag and pushes one Lua value, and
 * tables, functions and permanents come back to it through ReadChild for their parts. Objects and
 * new upvalues carry no numbers in the data; both sides count them as they meet them, so the order
 * of Register calls here must match the writer's. Run sets up the two tables that hold those
 * numbers at fixed stack slots. A failure raises a Lua error through mPath, which ends the
 * protected call.
 */
#include "Reader.h"

#include "Persist.h"

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Persist
{

namespace
{

// Stack slots of the protected call.
constexpr int kPermanentsIndex = 2;
constexpr int kObjectsIndex = 3;  // id -> object, in the order the writer registered them
constexpr int kUpvaluesIndex = 4; // [2n-1] the function that first held upvalue n, [2n] its position there

// Mode "b": the loader takes bytecode only, never source text.
int LoadBytecode(lua_State* iState, const char* iCode, size_t iLength)
{
    return luaL_loadbufferx(iState, iCode, iLength, "=persisted", "b");
}

FunctionLoader sFunctionLoader = &LoadBytecode;

} // namespace

void SetFunctionLoader(FunctionLoader iLoader)
{
    sFunctionLoader = iLoader ? iLoader : &LoadBytecode;
}

int CReader::Run(lua_State* iState)
{
    CReader& reader = *static_cast<CReader*>(lua_touserdata(iState, 1));
    // Cutting the stack to two slots makes the new tables land in slots 3 and 4, where
    // kObjectsIndex and kUpvaluesIndex expect them.
    lua_settop(iState, kPermanentsIndex);
    lua_newtable(iState);
    lua_newtable(iState);
    reader.ReadValue(iState);
    if (reader.Remaining() != 0)
    {
        char what[64];
        std::snprintf(what, sizeof what, "%zu bytes left after the value", reader.Remaining());
        reader.Corrupt(iState, what);
    }
    return 1;
}

// The offset counts from the start of the blob, header included, and tells how far reading had
// come. An unknown tag has already been consumed, so the offset given is one past it; a length
// that is too large is reported before its bytes are taken.
void CReader::Corrupt(lua_State* iState, const char* iWhat)
{
    char reason[512];
    std::snprintf(reason, sizeof reason, "corrupt data at byte %zu: %s", kHeaderSize + mPosition, iWhat);
    mPath.Raise(iState, reason);
}

unsigned char CReader::GetByte(lua_State* iState)
{
    if (Remaining() < 1)
        Corrupt(iState, "truncated");
    return mData[mPosition++];
}

// Seven bits per byte, lowest group first, with the top bit set while more follow. The bytes 0xAC
// 0x02 give 44 + (2 << 7) = 300.
uint32_t CReader::GetVarint(lua_State* iState)
{
    uint32_t value = 0;
    for (int i = 0; i < kMaxVarintBytes; ++i)
    {
        const unsigned char byte = GetByte(iState);
        // Four groups fill 28 of the 32 bits, so a fifth byte may add just four more and must not
        // announce another.
        if (i == kMaxVarintBytes - 1 && byte > 0x0f)
            Corrupt(iState, "number out of range");
        value |= static_cast<uint32_t>(byte & 0x7f) << (7 * i);
        if (!(byte & 0x80))
            return value;
    }
    Corrupt(iState, "number out of range");
}

uint32_t CReader::GetU32(lua_State* iState)
{
    return LoadU32(GetBytes(iState, 4));
}

const unsigned char* CReader::GetBytes(lua_State* iState, size_t iCount)
{
    // Testing before moving keeps mPosition at or below mSize; past it, Remaining would wrap to a
    // huge number.
    if (Remaining() < iCount)
    {
        char what[96];
        std::snprintf(what, sizeof what, "length %zu exceeds the %zu bytes left", iCount, Remaining());
        Corrupt(iState, what);
    }
    const unsigned char* bytes = mData + mPosition;
    mPosition += iCount;
    return bytes;
}

void CReader::Register(lua_State* iState)
{
    if (mObjectCount == INT_MAX)
        Corrupt(iState, "too many objects");
    lua_pushvalue(iState, -1);
    lua_rawseti(iState, kObjectsIndex, ++mObjectCount);
}

void CReader::ReadChild(lua_State* iState, CValuePath::EKind iKind, int iStepIndex, int iStepExtra)
{
    mPath.Push(iState, iKind, iStepIndex, iStepExtra);
    ReadValue(iState);
    mPath.Pop();
}

void CReader::ReadValue(lua_State* iState)
{
    const unsigned char tag = GetByte(iState);
    switch (tag)
    {
    case kTagNil:
        lua_pushnil(iState);
        return;
    case kTagFalse:
    case kTagTrue:
        lua_pushboolean(iState, tag == kTagTrue);
        return;
    case kTagNumber:
    {
        const unsigned char* bytes = GetBytes(iState, 8);
        uint64_t bits = 0;
        // The low byte comes first whatever the byte order of the machine; 1.0 arrives as six zero
        // bytes, then 0xF0 and 0x3F.
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
        double number = 0;
        std::memcpy(&number, &bits, sizeof number);
        lua_pushnumber(iState, number);
        return;
    }
    case kTagString:
    {
        const uint32_t length = GetVarint(iState);
        const unsigned char* text = GetBytes(iState, length);
        lua_pushlstring(iState, reinterpret_cast<const char*>(text), length);
        Register(iState);
        return;
    }
    case kTagTable:
        ReadTable(iState);
        return;
    case kTagFunction:
        ReadFunction(iState);
        return;
    case kTagReference:
    {
        const uint32_t id = GetVarint(iState);
        // Ids start at 1, so 0 is invalid. With three objects read, 1 to 3 are accepted, including
        // a table that is still being filled, which is how cycles are closed.
        if (id == 0 || id > static_cast<uint32_t>(mObjectCount))
        {
            char what[96];
            std::snprintf(what, sizeof what, "reference %u to an object not read yet (%d read)", id,
                          mObjectCount);
            Corrupt(iState, what);
        }
        lua_rawgeti(iState, kObjectsIndex, static_cast<int>(id));
        return;
    }
    case kTagPermanent:
        ReadPermanent(iState);
        return;
    default:
    {
        char what[48];
        std::snprintf(what, sizeof what, "unknown tag %u", tag);
        Corrupt(iState, what);
    }
    }
}

void CReader::ReadTable(lua_State* iState)
{
    const uint32_t arrayLength = GetVarint(iState);
    // Fixed width rather than a varint, because the writer fills this count in after the pairs are
    // written.
    const uint32_t pairCount = GetU32(iState);
    // Every array item takes at least one byte and every pair two, so the counts are checked against
    // what is left before the table is sized.
    if (arrayLength > Remaining() || arrayLength > INT_MAX || pairCount > (Remaining() - arrayLength) / 2)
        Corrupt(iState, "table size exceeds the data left");
    lua_createtable(iState, static_cast<int>(arrayLength), static_cast<int>(pairCount));
    const int table = lua_gettop(iState);
    // Registered while still empty, so that its contents can refer to it. For a root table t with
    // t.self = t, t is 1, the string "self" is 2 and the value is a reference to 1.
    Register(iState);

    for (int i = 1; i <= static_cast<int>(arrayLength); ++i)
    {
        ReadChild(iState, CValuePath::EKind::ArrayItem, i);
        lua_rawseti(iState, table, i);
    }

    for (uint32_t i = 0; i < pairCount; ++i)
    {
        ReadChild(iState, CValuePath::EKind::KeyItself);
        const int key = lua_gettop(iState);
        // lua_rawset would raise its own error for such a key, without the path.
        if (lua_isnil(iState, key) ||
            (lua_type(iState, key) == LUA_TNUMBER && std::isnan(lua_tonumber(iState, key))))
            Corrupt(iState, "table key is nil or NaN");
        ReadChild(iState, CValuePath::EKind::Key, key);
        lua_rawset(iState, table);
    }

    ReadChild(iState, CValuePath::EKind::Metatable);
    if (lua_isnil(iState, -1))
        lua_pop(iState, 1);
    else if (lua_istable(iState, -1))
        lua_setmetatable(iState, table);
    else
        Corrupt(iState, "metatable is not a table");
}

void CReader::ReadFunction(lua_State* iState)
{
    ReadChild(iState, CValuePath::EKind::Bytecode);
    if (lua_type(iState, -1) != LUA_TSTRING)
        Corrupt(iState, "function bytecode is not a string");
    size_t length = 0;
    // The string stays on the stack while the loader uses its bytes, since Lua could otherwise
    // collect it.
    const char* code = lua_tolstring(iState, -1, &length);
    if (length < sizeof kBytecodeSignature ||
        std::memcmp(code, kBytecodeSignature, sizeof kBytecodeSignature) != 0)
        Corrupt(iState, "function is not LuaJIT bytecode");
    if (sFunctionLoader(iState, code, length) != 0)
    {
        char what[320];
        const char* message = lua_tostring(iState, -1);
        std::snprintf(what, sizeof what, "bytecode refused: %s", message ? message : "unknown error");
        Corrupt(iState, what);
    }
    lua_remove(iState, -2);
    const int function = lua_gettop(iState);
    // Registered before the upvalues, so that a recursive local function can find itself in its
    // own upvalue.
    Register(iState);

    lua_Debug info;
    lua_pushvalue(iState, function);
    lua_getinfo(iState, ">u", &info);
    const unsigned char upvalues = GetByte(iState);
    if (upvalues != info.nups)
    {
        char what[96];
        std::snprintf(what, sizeof what, "function has %d upvalues, the data gives %u", info.nups, upvalues);
        Corrupt(iState, what);
    }

    for (int i = 1; i <= info.nups; ++i)
    {
        // 0 announces a new upvalue followed by its value; a larger n means the nth one met so
        // far. Two closures over one counter give 0 plus the value, then 1.
        const uint32_t shared = GetVarint(iState);
        if (shared == 0)
        {
            // A new upvalue: remember where it lives before reading its value, which may hold closures
            // that share it.
            if (mUpvalueCount >= INT_MAX / 2)
                Corrupt(iState, "too many upvalues");
            ++mUpvalueCount;
            lua_pushvalue(iState, function);
            lua_rawseti(iState, kUpvaluesIndex, 2 * mUpvalueCount - 1);
            lua_pushinteger(iState, i);
            lua_rawseti(iState, kUpvaluesIndex, 2 * mUpvalueCount);
            ReadChild(iState, CValuePath::EKind::Upvalue, function, i);
            if (!lua_setupvalue(iState, function, i))
                Corrupt(iState, "upvalue cannot be set");
            continue;
        }
        if (shared > static_cast<uint32_t>(mUpvalueCount))
        {
            char what[96];
            std::snprintf(what, sizeof what, "shared upvalue %u not read yet (%d read)", shared,
                          mUpvalueCount);
            Corrupt(iState, what);
        }
        lua_rawgeti(iState, kUpvaluesIndex, 2 * static_cast<int>(shared) - 1);
        lua_rawgeti(iState, kUpvaluesIndex, 2 * static_cast<int>(shared));
        const int position = static_cast<int>(lua_tointeger(iState, -1));
        lua_pop(iState, 1);
        // Joining, unlike copying the value, makes both functions use one variable, so an
        // assignment in one is seen by the other.
        lua_upvaluejoin(iState, function, i, lua_gettop(iState), position);
        lua_pop(iState, 1);
    }

    ReadChild(iState, CValuePath::EKind::Environment);
    if (!lua_istable(iState, -1))
        Corrupt(iState, "function environment is not a table");
    if (!lua_setfenv(iState, function))
        Corrupt(iState, "function environment cannot be set");
}

void CReader::ReadPermanent(lua_State* iState)
{
    ReadChild(iState, CValuePath::EKind::PermanentKey);
    const int keyType = lua_type(iState, -1);
    if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER && keyType != LUA_TBOOLEAN)
        Corrupt(iState, "permanent name is not a string, number or boolean");
    if (keyType == LUA_TNUMBER && std::isnan(lua_tonumber(iState, -1)))
        Corrupt(iState, "permanent name is NaN");
    // lua_rawget replaces the key it is given, so a copy is used and the name remains for the
    // error text.
    lua_pushvalue(iState, -1);
    lua_rawget(iState, kPermanentsIndex);
    if (lua_isnil(iState, -1))
    {
        char name[200];
        CValuePath::Describe(iState, -2, true, name, sizeof name);
        char reason[256];
        std::snprintf(reason, sizeof reason, "permanent %s is not among the permanents of this state", name);
        mPath.Raise(iState, reason);
    }
    lua_remove(iState, -2);
    // The name, if it is a new string, took its id inside ReadChild, so the permanent gets a later
    // one, as in the writer.
    Register(iState);
}

} // namespace Persist
