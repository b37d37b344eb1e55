// Rebuilds one Lua value from the body of a persisted blob whose header was already checked. Runs inside
// a protected call (Run); every length, count and reference is checked against the data before use.
#pragma once

#include "ValuePath.h"

#include <cstddef>
#include <cstdint>

struct lua_State;

namespace Persist
{

class CReader
{
public:
    CReader(const unsigned char* iBody, size_t iSize) : mData(iBody), mSize(iSize) {}
    CReader(const CReader&) = delete;
    CReader& operator=(const CReader&) = delete;

    // The protected entry: arguments (reader as light userdata, permanents key->value); returns the value.
    static int Run(lua_State* iState);

private:
    void ReadValue(lua_State* iState);
    void ReadChild(lua_State* iState, CValuePath::EKind iKind, int iStepIndex = 0, int iStepExtra = 0);
    void ReadTable(lua_State* iState);
    void ReadFunction(lua_State* iState);
    void ReadPermanent(lua_State* iState);
    void Register(lua_State* iState);

    size_t Remaining() const { return mSize - mPosition; }
    unsigned char GetByte(lua_State* iState);
    uint32_t GetVarint(lua_State* iState);
    uint32_t GetU32(lua_State* iState);
    const unsigned char* GetBytes(lua_State* iState, size_t iCount);

    // Raises "<path>: corrupt data at byte N: <what>".
    [[noreturn]] void Corrupt(lua_State* iState, const char* iWhat);

    const unsigned char* mData;
    size_t mSize;
    size_t mPosition = 0;
    int mObjectCount = 0;
    int mUpvalueCount = 0;
    CValuePath mPath;
};

} // namespace Persist
