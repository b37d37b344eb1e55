// A saved Lua state as found on disk: the header (magic, version, flags, length, checksum) is checked
// before the body is read.

#include "FuzzKit.h"
#include "PersistKit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Persist::SetFunctionLoader(&Engine::Fuzz::OpaqueFunctionLoader);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    Engine::Fuzz::UnpersistBlob(iData, iSize);
    return 0;
}
