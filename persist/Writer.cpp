/*
 * Walks a value depth first and appends its tagged form to a growing byte buffer. WriteValue
 * handles plain values itself, tries WriteKnown for what may be shared or a permanent, and passes
 * tables and Lua functions on to methods that come back through WriteChild. Ids for objects and
 * numbers for upvalues are handed out in the order the reader will meet them, so moving a Register
 * call changes the format. Run reserves the header first and FinishHeader fills it in once the
 * body is complete.
 */
#include "Writer.h"

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Persist
{

namespace
{

// Stack slots of the protected call.
constexpr int kPermanentsIndex = 2;
constexpr int kRootIndex = 3;
constexpr int kObjectsIndex = 4;  // object -> id, for everything already written
constexpr int kUpvaluesIndex = 5; // upvalue identity (light userdata) -> upvalue number

// Doubles from at least 4096 until iNeeded fits: 10000 bytes from an empty buffer give 16384.
bool GrowBuffer(unsigned char*& ioData, size_t& ioCapacity, size_t iNeeded)
{
    size_t capacity = ioCapacity < 4096 ? 4096 : ioCapacity;
    while (capacity < iNeeded)
    {
        if (capacity > SIZE_MAX / 2)
            return false;
        capacity *= 2;
    }
    void* grown = std::realloc(ioData, capacity);
    // realloc leaves the old block alone when it fails, so the caller's pointer and capacity
    // remain valid and the destructor still frees it.
    if (!grown)
        return false;
    ioData = static_cast<unsigned char*>(grown);
    ioCapacity = capacity;
    return true;
}

// Array positions 1..iLength are written in the array section; the pair section skips them.
bool IsArrayKey(lua_State* iState, int iIndex, size_t iLength)
{
    // lua_tonumber would also accept the string "1", which is a different key from the number 1.
    if (lua_type(iState, iIndex) != LUA_TNUMBER)
        return false;
    const double key = lua_tonumber(iState, iIndex);
    return key >= 1 && key <= static_cast<double>(iLength) && key == std::floor(key);
}

} // namespace

CWriter::~CWriter()
{
    std::free(mData);
    std::free(mDump);
}

int CWriter::Run(lua_State* iState)
{
    CWriter& writer = *static_cast<CWriter*>(lua_touserdata(iState, 1));
    // Slots 1 to 3 hold the arguments; the two new tables become slots 4 and 5, as the constants
    // above require.
    lua_settop(iState, kRootIndex);
    lua_newtable(iState);
    lua_newtable(iState);
    writer.Reserve(iState, kHeaderSize);
    writer.WriteValue(iState, kRootIndex);
    writer.FinishHeader(iState);
    return 0;
}

// The result is good only until the next Reserve, because growing may move the buffer. Keep an
// offset, as WriteTable does, to reach earlier bytes later.
unsigned char* CWriter::Reserve(lua_State* iState, size_t iCount)
{
    if (mCapacity - mSize < iCount)
    {
        if (iCount > SIZE_MAX - mSize || !GrowBuffer(mData, mCapacity, mSize + iCount))
            mPath.Raise(iState, "out of memory");
    }
    unsigned char* target = mData + mSize;
    mSize += iCount;
    return target;
}

void CWriter::PutByte(lua_State* iState, unsigned char iByte)
{
    *Reserve(iState, 1) = iByte;
}

// 300 becomes 0xAC 0x02: the low seven bits, 44, with the top bit set, then 2. The do loop makes
// zero one byte long.
void CWriter::PutVarint(lua_State* iState, uint32_t iValue)
{
    unsigned char bytes[kMaxVarintBytes];
    size_t count = 0;
    do
    {
        unsigned char byte = iValue & 0x7f;
        iValue >>= 7;
        if (iValue)
            byte |= 0x80;
        bytes[count++] = byte;
    } while (iValue);
    PutBytes(iState, bytes, count);
}

void CWriter::PutBytes(lua_State* iState, const void* iData, size_t iCount)
{
    if (iCount)
        std::memcpy(Reserve(iState, iCount), iData, iCount);
}

void CWriter::FinishHeader(lua_State* iState)
{
    const size_t bodySize = mSize - kHeaderSize;
    if (bodySize > UINT32_MAX)
        mPath.Raise(iState, "the persisted value is larger than 4 GiB");
    std::memcpy(mData, kMagic, sizeof kMagic);
    StoreU16(mData + 4, kVersion);
    StoreU16(mData + 6, 0);
    StoreU32(mData + 8, static_cast<uint32_t>(bodySize));
    // The checksum covers the body with its pair counts already filled in, so nothing may change
    // there afterwards.
    StoreU32(mData + 12, Checksum(mData + kHeaderSize, bodySize));
}

// The object itself is the key, so lookup goes by identity, and the table keeps temporary values
// such as bytecode strings alive until the call ends.
void CWriter::Register(lua_State* iState, int iIndex)
{
    if (mObjectCount >= INT_MAX)
        mPath.Raise(iState, "too many objects");
    lua_pushvalue(iState, iIndex);
    lua_pushinteger(iState, ++mObjectCount);
    lua_rawset(iState, kObjectsIndex);
}

void CWriter::WriteChild(lua_State* iState, int iIndex, CValuePath::EKind iKind, int iStepIndex,
                         int iStepExtra)
{
    mPath.Push(iState, iKind, iStepIndex, iStepExtra);
    WriteValue(iState, iIndex);
    mPath.Pop();
}

// iIndex must be absolute. The methods below push values before they use it again, when -1 would
// mean something else.
void CWriter::WriteValue(lua_State* iState, int iIndex)
{
    switch (lua_type(iState, iIndex))
    {
    case LUA_TNIL:
        PutByte(iState, kTagNil);
        return;
    case LUA_TBOOLEAN:
        PutByte(iState, lua_toboolean(iState, iIndex) ? kTagTrue : kTagFalse);
        return;
    case LUA_TNUMBER:
    {
        const double number = lua_tonumber(iState, iIndex);
        uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        unsigned char bytes[9];
        bytes[0] = kTagNumber;
        for (int i = 0; i < 8; ++i)
            bytes[1 + i] = static_cast<unsigned char>(bits >> (8 * i));
        PutBytes(iState, bytes, sizeof bytes);
        return;
    }
    case LUA_TSTRING:
        WriteString(iState, iIndex);
        return;
    default:
        break;
    }

    // Asked before the types below are refused, so that a C function or coroutine among the
    // permanents is written by name.
    if (WriteKnown(iState, iIndex))
        return;

    switch (lua_type(iState, iIndex))
    {
    case LUA_TTABLE:
        WriteTable(iState, iIndex);
        return;
    case LUA_TFUNCTION:
        if (lua_iscfunction(iState, iIndex))
            mPath.Raise(iState, "C function not among permanents");
        WriteFunction(iState, iIndex);
        return;
    case LUA_TTHREAD:
        mPath.Raise(iState, "coroutine not among permanents");
    case LUA_TUSERDATA:
        mPath.Raise(iState, "userdata not among permanents");
    case LUA_TLIGHTUSERDATA:
        mPath.Raise(iState, "light userdata not among permanents");
    default:
    {
        char reason[64];
        std::snprintf(reason, sizeof reason, "%s not among permanents",
                      lua_typename(iState, lua_type(iState, iIndex)));
        mPath.Raise(iState, reason);
    }
    }
}

void CWriter::WriteString(lua_State* iState, int iIndex)
{
    lua_pushvalue(iState, iIndex);
    lua_rawget(iState, kObjectsIndex);
    // Lua treats equal strings as one key, so the second occurrence of a text costs just a tag and
    // an id. Strings skip the permanents: one listed there is still written out the first time.
    if (lua_type(iState, -1) == LUA_TNUMBER)
    {
        const uint32_t id = static_cast<uint32_t>(lua_tointeger(iState, -1));
        lua_pop(iState, 1);
        PutByte(iState, kTagReference);
        PutVarint(iState, id);
        return;
    }
    lua_pop(iState, 1);
    size_t length = 0;
    const char* text = lua_tolstring(iState, iIndex, &length);
    if (length > UINT32_MAX)
        mPath.Raise(iState, "string longer than 4 GiB");
    Register(iState, iIndex);
    PutByte(iState, kTagString);
    PutVarint(iState, static_cast<uint32_t>(length));
    PutBytes(iState, text, length);
}

// Objects already written become references; values found among the permanents become their key.
bool CWriter::WriteKnown(lua_State* iState, int iIndex)
{
    lua_pushvalue(iState, iIndex);
    lua_rawget(iState, kObjectsIndex);
    if (lua_type(iState, -1) == LUA_TNUMBER)
    {
        const uint32_t id = static_cast<uint32_t>(lua_tointeger(iState, -1));
        lua_pop(iState, 1);
        PutByte(iState, kTagReference);
        PutVarint(iState, id);
        return true;
    }
    lua_pop(iState, 1);

    lua_pushvalue(iState, iIndex);
    lua_rawget(iState, kPermanentsIndex);
    if (lua_isnil(iState, -1))
    {
        lua_pop(iState, 1);
        return false;
    }
    const int keyType = lua_type(iState, -1);
    if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER && keyType != LUA_TBOOLEAN)
        mPath.Raise(iState, "permanent name must be a string, number or boolean");
    PutByte(iState, kTagPermanent);
    WriteChild(iState, lua_gettop(iState), CValuePath::EKind::PermanentKey);
    lua_pop(iState, 1);
    // Registered after its name, the order in which the reader comes to know both.
    Register(iState, iIndex);
    return true;
}

void CWriter::WriteTable(lua_State* iState, int iIndex)
{
    // Registered before the contents, so a table that reaches itself becomes a reference instead
    // of endless recursion.
    Register(iState, iIndex);
    // For {10, 20, x = 5} this is 2: both items go to the array section and the pair count ends up
    // as 1.
    const size_t arrayLength = lua_objlen(iState, iIndex);
    if (arrayLength > INT_MAX)
        mPath.Raise(iState, "table too large");
    PutByte(iState, kTagTable);
    PutVarint(iState, static_cast<uint32_t>(arrayLength));
    const size_t pairCountAt = mSize;
    Reserve(iState, 4);

    for (int i = 1; i <= static_cast<int>(arrayLength); ++i)
    {
        // A border may leave holes below it; they travel as nil.
        lua_rawgeti(iState, iIndex, i);
        WriteChild(iState, lua_gettop(iState), CValuePath::EKind::ArrayItem, i);
        lua_pop(iState, 1);
    }

    uint32_t pairCount = 0;
    // nil starts the traversal. lua_next needs the previous key unchanged on top of the stack,
    // which is why only the value is popped at the end of a round.
    lua_pushnil(iState);
    while (lua_next(iState, iIndex))
    {
        const int key = lua_gettop(iState) - 1;
        if (!IsArrayKey(iState, key, arrayLength))
        {
            if (pairCount == UINT32_MAX)
                mPath.Raise(iState, "table too large");
            WriteChild(iState, key, CValuePath::EKind::KeyItself);
            // The key's slot goes into the step, so an error inside the value can name it.
            WriteChild(iState, key + 1, CValuePath::EKind::Key, key);
            ++pairCount;
        }
        lua_pop(iState, 1);
    }
    StoreU32(mData + pairCountAt, pairCount);

    if (lua_getmetatable(iState, iIndex))
    {
        WriteChild(iState, lua_gettop(iState), CValuePath::EKind::Metatable);
        lua_pop(iState, 1);
    }
    else
    {
        // The reader expects a value here in any case; nil stands for no metatable.
        PutByte(iState, kTagNil);
    }
}

// lua_dump hands over the bytecode in pieces, which are appended to mDump. A non-zero result stops
// it, and mDumpFailed lets WriteFunction tell lack of memory from a function that cannot be
// dumped.
int CWriter::DumpChunk(lua_State*, const void* iData, size_t iSize, void* iWriter)
{
    CWriter& writer = *static_cast<CWriter*>(iWriter);
    if (writer.mDumpCapacity - writer.mDumpSize < iSize &&
        (iSize > SIZE_MAX - writer.mDumpSize ||
         !GrowBuffer(writer.mDump, writer.mDumpCapacity, writer.mDumpSize + iSize)))
    {
        writer.mDumpFailed = true;
        return 1;
    }
    std::memcpy(writer.mDump + writer.mDumpSize, iData, iSize);
    writer.mDumpSize += iSize;
    return 0;
}

void CWriter::WriteFunction(lua_State* iState, int iIndex)
{
    // The bytecode travels as an ordinary string, so closures made from the same function text share it.
    mDumpSize = 0;
    mDumpFailed = false;
    lua_pushvalue(iState, iIndex);
    const int dumped = lua_dump(iState, &CWriter::DumpChunk, this);
    lua_pop(iState, 1);
    if (dumped != 0 || mDumpFailed)
        mPath.Raise(iState, mDumpFailed ? "out of memory" : "the function cannot be dumped");
    PutByte(iState, kTagFunction);
    // The dump moves into a Lua string before anything nested is written, because a function among
    // the upvalues reuses mDump.
    lua_pushlstring(iState, reinterpret_cast<const char*>(mDump), mDumpSize);
    WriteChild(iState, lua_gettop(iState), CValuePath::EKind::Bytecode);
    lua_pop(iState, 1);

    // Registered only after its bytecode: the reader cannot make the function before it has the code.
    Register(iState, iIndex);

    lua_Debug info;
    lua_pushvalue(iState, iIndex);
    lua_getinfo(iState, ">u", &info);
    if (info.nups > 255)
        mPath.Raise(iState, "function has too many upvalues");
    PutByte(iState, static_cast<unsigned char>(info.nups));

    for (int i = 1; i <= info.nups; ++i)
    {
        // An upvalue seen before (shared with a closure already written) is written as its number.
        lua_pushlightuserdata(iState, lua_upvalueid(iState, iIndex, i));
        lua_rawget(iState, kUpvaluesIndex);
        if (lua_type(iState, -1) == LUA_TNUMBER)
        {
            const uint32_t number = static_cast<uint32_t>(lua_tointeger(iState, -1));
            lua_pop(iState, 1);
            PutVarint(iState, number);
            continue;
        }
        lua_pop(iState, 1);
        if (mUpvalueCount >= INT_MAX / 2)
            mPath.Raise(iState, "too many upvalues");
        lua_pushlightuserdata(iState, lua_upvalueid(iState, iIndex, i));
        // Numbered before its value is written. For a recursive local function f as the root, the
        // bytecode is object 1 and f is 2; its upvalue gives 0, then a reference to 2.
        lua_pushinteger(iState, ++mUpvalueCount);
        lua_rawset(iState, kUpvaluesIndex);
        PutVarint(iState, 0);
        lua_getupvalue(iState, iIndex, i);
        WriteChild(iState, lua_gettop(iState), CValuePath::EKind::Upvalue, iIndex, i);
        lua_pop(iState, 1);
    }

    // Unless the environment is a permanent or already written, its whole contents are written
    // here.
    lua_getfenv(iState, iIndex);
    WriteChild(iState, lua_gettop(iState), CValuePath::EKind::Environment);
    lua_pop(iState, 1);
}

} // namespace Persist
