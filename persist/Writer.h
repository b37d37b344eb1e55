// Turns one Lua value into the persisted byte format. Runs inside a protected call (Run); every failure
// is a Lua error naming the path of the offending value.
#pragma once

#include "ValuePath.h"

#include <cstddef>
#include <cstdint>

struct lua_State;

namespace Persist
{

class CWriter
{
public:
    CWriter() = default;
    CWriter(const CWriter&) = delete;
    CWriter& operator=(const CWriter&) = delete;
    ~CWriter();

    // The protected entry: arguments (writer as light userdata, permanents value->key, value).
    static int Run(lua_State* iState);

    // The finished blob (header included) after a successful Run.
    const unsigned char* Data() const { return mData; }
    size_t Size() const { return mSize; }

private:
    void WriteValue(lua_State* iState, int iIndex);
    void WriteString(lua_State* iState, int iIndex);
    bool WriteKnown(lua_State* iState, int iIndex);
    void WriteTable(lua_State* iState, int iIndex);
    void WriteFunction(lua_State* iState, int iIndex);
    void WriteChild(lua_State* iState, int iIndex, CValuePath::EKind iKind, int iStepIndex = 0,
                    int iStepExtra = 0);
    void Register(lua_State* iState, int iIndex);
    void FinishHeader(lua_State* iState);

    unsigned char* Reserve(lua_State* iState, size_t iCount);
    void PutByte(lua_State* iState, unsigned char iByte);
    void PutVarint(lua_State* iState, uint32_t iValue);
    void PutBytes(lua_State* iState, const void* iData, size_t iCount);

    static int DumpChunk(lua_State* iState, const void* iData, size_t iSize, void* iWriter);

    // Buffers are malloc'ed: growing them inside the protected call must not throw.
    unsigned char* mData = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
    unsigned char* mDump = nullptr;
    size_t mDumpSize = 0;
    size_t mDumpCapacity = 0;
    bool mDumpFailed = false;

    uint32_t mObjectCount = 0;
    uint32_t mUpvalueCount = 0;
    CValuePath mPath;
};

} // namespace Persist
