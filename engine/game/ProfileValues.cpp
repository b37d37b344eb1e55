/*
 * Keeps the pairs in a list for their order and an index of list iterators for lookup; both hold
 * the same keys, so each change must update both. Read and Write share one layout: a count, the
 * pairs, then a checksum.
 */
#include "game/ProfileValues.h"

#include "core/Serializable.h"
#include "storage/FileChecksum.h"

namespace Engine
{

namespace
{

// A pair is at least its two byte counts.
constexpr uint32_t kSmallestPair = 8;

} // namespace

const std::string* CProfileValues::Find(const std::string& iKey) const
{
    auto found = mIndex.find(iKey);
    // The pointer leads into the stored pair, so it is valid only until that key is set again,
    // deleted or cleared.
    return found == mIndex.end() ? nullptr : &found->second->second;
}

void CProfileValues::Set(const std::string& iKey, const std::string& iValue)
{
    // Setting a=1, b=2 and then a=3 leaves b=2, a=3.
    Delete(iKey);
    mPairs.emplace_back(iKey, iValue);
    mIndex[iKey] = std::prev(mPairs.end());
}

bool CProfileValues::Delete(const std::string& iKey)
{
    auto found = mIndex.find(iKey);
    if (found == mIndex.end())
        return false;
    // The pair goes first, since the iterator to it is held by the index entry.
    mPairs.erase(found->second);
    mIndex.erase(found);
    return true;
}

void CProfileValues::Clear()
{
    mIndex.clear();
    mPairs.clear();
}

bool CProfileValues::Read(CStream& iStream)
{
    uint32_t count = 0;
    if (!iStream.ReadValue(count) || count > iStream.Remaining() / kSmallestPair)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string key, value;
        if (!ReadString(iStream, key) || !ReadString(iStream, value))
            return false;
        // Pairs join those already held, and a key repeated in the file keeps its last value.
        Set(key, value);
    }
    return CFileChecksum::Verify(iStream);
}

std::unique_ptr<CMemoryStream> CProfileValues::Write() const
{
    auto stream = std::make_unique<CMemoryStream>(kGrowStep);
    const uint32_t count = static_cast<uint32_t>(mPairs.size());
    bool ok = stream->WriteValue(count);
    for (const CPair& pair : mPairs)
        ok = ok && WriteString(*stream, pair.first) && WriteString(*stream, pair.second);
    ok = ok && CFileChecksum::Append(*stream);
    return ok ? std::move(stream) : nullptr;
}

} // namespace Engine
