#pragma once
// A check appended to the player's small binary files (the profile list, a profile's values): a tag and
// the CRC-32 of everything before it. Readers that stop after the last field never see it; this engine's
// readers refuse a file whose check does not match, so one changed byte cannot pass for other names or
// folders. A file without the check (written before it existed) is taken as it is.

#include <cstdint>

namespace Engine
{

class CMemoryStream;
class CStream;

class CFileChecksum
{
public:
    static constexpr char kTag[4] = {'Q', 'M', 'C', 'K'};
    static constexpr uint32_t kSize = sizeof(kTag) + sizeof(uint32_t);

    // Appends the check over the stream's bytes so far.
    static bool Append(CMemoryStream& ioStream);
    // After a reader has read every field: true when nothing follows, or exactly a matching check.
    static bool Verify(CStream& iStream);
};

} // namespace Engine
