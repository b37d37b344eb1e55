/*
 * Runs the two directions of the conversion as protected Lua calls and turns their failures into
 * false plus a message in oError. Persist resolves its stack indices, lets a CWriter fill its own
 * buffer inside lua_pcall and copies that buffer out afterwards. Unpersist checks the header
 * against the data first and only then hands the body to a CReader. Writer and reader objects live
 * outside the protected call, so their destructors run even when a Lua error unwinds through it.
 */
#include "Persist.h"

#include "Format.h"
#include "Reader.h"
#include "Writer.h"

#include <lua.hpp>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace Persist
{

namespace
{

// Turns a relative stack index into an absolute one; false when it names no value.
bool ResolveIndex(lua_State* iState, int& ioIndex)
{
    const int top = lua_gettop(iState);
    // With five values on the stack, -2 becomes 4, while -6 becomes 0 and is turned down by the
    // range test below. Pseudo-indices at or below LUA_REGISTRYINDEX pass through unchanged.
    if (ioIndex < 0 && ioIndex > LUA_REGISTRYINDEX)
        ioIndex = top + ioIndex + 1;
    if (ioIndex > LUA_REGISTRYINDEX && (ioIndex <= 0 || ioIndex > top))
        return false;
    return lua_type(iState, ioIndex) != LUA_TNONE;
}

// Takes the error value of a failed protected call off the stack.
void TakeError(lua_State* iState, int iTop, std::string& oError)
{
    size_t length = 0;
    const char* message = lua_type(iState, -1) == LUA_TSTRING ? lua_tolstring(iState, -1, &length) : nullptr;
    try
    {
        // The text is copied before lua_settop drops the string, since Lua may collect it after
        // that. If the copy fails, the error stays empty and the caller still returns false.
        oError = message ? std::string(message, length) : std::string("unknown Lua error");
    }
    catch (const std::bad_alloc&)
    {
        oError.clear();
    }
    lua_settop(iState, iTop);
}

bool CheckHeader(const unsigned char* iData, size_t iSize, std::string& oError)
{
    if (iSize < kHeaderSize)
    {
        oError = "data too short to be a persisted Lua value";
        return false;
    }
    if (std::memcmp(iData, kMagic, sizeof kMagic) != 0)
    {
        oError = "not a persisted Lua value (bad magic)";
        return false;
    }
    const uint16_t version = LoadU16(iData + 4);
    if (version != kVersion || LoadU16(iData + 6) != 0)
    {
        char text[96];
        std::snprintf(text, sizeof text, "unsupported persisted Lua value version %u (flags %u)", version,
                      LoadU16(iData + 6));
        oError = text;
        return false;
    }
    const uint32_t bodySize = LoadU32(iData + 8);
    // An exact match is required, so extra bytes at the end are refused as well as missing ones.
    if (bodySize != iSize - kHeaderSize)
    {
        char text[128];
        std::snprintf(text, sizeof text, "persisted Lua value is %zu bytes long, its header says %u",
                      iSize - kHeaderSize, bodySize);
        oError = text;
        return false;
    }
    if (Checksum(iData + kHeaderSize, bodySize) != LoadU32(iData + 12))
    {
        oError = "persisted Lua value is corrupt (checksum mismatch)";
        return false;
    }
    return true;
}

} // namespace

uint32_t Checksum(const unsigned char* iData, size_t iSize)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    while (iSize > 0)
    {
        // crc32 takes its length as a uInt, so large input goes in pieces of at most 1 GiB. The
        // running value carries over, which gives the same result as a single pass.
        const uInt chunk = iSize > 0x40000000u ? 0x40000000u : static_cast<uInt>(iSize);
        crc = crc32(crc, iData, chunk);
        iData += chunk;
        iSize -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

bool Persist(lua_State* iState, int iPermanents, int iValue, std::string& oBytes, std::string& oError)
{
    oError.clear();
    const int top = lua_gettop(iState);
    if (!ResolveIndex(iState, iPermanents) || !ResolveIndex(iState, iValue))
    {
        oError = "bad stack index";
        return false;
    }
    if (!lua_istable(iState, iPermanents))
    {
        oError = "permanents must be a table";
        return false;
    }
    std::unique_ptr<CWriter> writer(new (std::nothrow) CWriter());
    if (!writer || !lua_checkstack(iState, 4))
    {
        oError = "out of memory";
        return false;
    }
    lua_pushcfunction(iState, &CWriter::Run);
    lua_pushlightuserdata(iState, writer.get());
    lua_pushvalue(iState, iPermanents);
    lua_pushvalue(iState, iValue);
    if (lua_pcall(iState, 3, 0, 0) != 0)
    {
        TakeError(iState, top, oError);
        return false;
    }
    lua_settop(iState, top);
    try
    {
        // oBytes is first touched here, so a failed write leaves its old contents.
        oBytes.assign(reinterpret_cast<const char*>(writer->Data()), writer->Size());
    }
    catch (const std::bad_alloc&)
    {
        oError = "out of memory";
        return false;
    }
    return true;
}

bool Unpersist(lua_State* iState, int iPermanents, const void* iData, size_t iSize, std::string& oError)
{
    oError.clear();
    const int top = lua_gettop(iState);
    const unsigned char* data = static_cast<const unsigned char*>(iData);
    // Null with a size of zero gets past this test and fails in CheckHeader as too short.
    if (!data && iSize > 0)
    {
        oError = "no data";
        return false;
    }
    if (!ResolveIndex(iState, iPermanents))
    {
        oError = "bad stack index";
        return false;
    }
    if (!lua_istable(iState, iPermanents))
    {
        oError = "permanents must be a table";
        return false;
    }
    // The whole blob is checked before any of it is read: corruption never reaches the bytecode loader.
    if (!CheckHeader(data, iSize, oError))
        return false;
    // The reader keeps a pointer into the caller's bytes rather than a copy, so iData must stay
    // valid until this call returns.
    std::unique_ptr<CReader> reader(new (std::nothrow) CReader(data + kHeaderSize, iSize - kHeaderSize));
    if (!reader || !lua_checkstack(iState, 3))
    {
        oError = "out of memory";
        return false;
    }
    lua_pushcfunction(iState, &CReader::Run);
    lua_pushlightuserdata(iState, reader.get());
    lua_pushvalue(iState, iPermanents);
    if (lua_pcall(iState, 2, 1, 0) != 0)
    {
        TakeError(iState, top, oError);
        return false;
    }
    return true;
}

} // namespace Persist
