// The body of a saved Lua state: the input is the body alone, given a correct header (length and
// checksum computed from it), so every input reaches the value reader.

#include <vector>

#include "Format.h"
#include "FuzzKit.h"
#include "PersistKit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Persist::SetFunctionLoader(&Engine::Fuzz::OpaqueFunctionLoader);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    std::vector<unsigned char> blob(Persist::kHeaderSize + iSize);
    std::copy(std::begin(Persist::kMagic), std::end(Persist::kMagic), blob.begin());
    Persist::StoreU16(blob.data() + 4, Persist::kVersion);
    Persist::StoreU16(blob.data() + 6, 0);
    Persist::StoreU32(blob.data() + 8, static_cast<uint32_t>(iSize));
    Persist::StoreU32(blob.data() + 12, Persist::Checksum(iData, iSize));
    std::copy(iData, iData + iSize, blob.begin() + Persist::kHeaderSize);
    Engine::Fuzz::UnpersistBlob(blob.data(), blob.size());
    return 0;
}
