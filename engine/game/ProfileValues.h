#pragma once
// The current profile's key-value store: texts that scripts keep for progress and options, in the order
// they were last set, and their file form "data.bin".

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "storage/MemoryStream.h"

namespace Engine
{

class CProfileValues
{
public:
    using CPair = std::pair<std::string, std::string>;

    CProfileValues() = default;
    CProfileValues(const CProfileValues&) = delete;
    CProfileValues& operator=(const CProfileValues&) = delete;

    bool Contains(const std::string& iKey) const { return mIndex.count(iKey) != 0; }
    // Null when the key is not set.
    const std::string* Find(const std::string& iKey) const;
    // A key set again moves to the end with its new value.
    void Set(const std::string& iKey, const std::string& iValue);
    bool Delete(const std::string& iKey);
    void Clear();
    bool IsEmpty() const { return mPairs.empty(); }
    size_t GetCount() const { return mPairs.size(); }
    const std::list<CPair>& GetPairs() const { return mPairs; }

    // Sets the pairs of a "data.bin" in file order. False for a damaged or truncated file; the pairs read
    // before the damage are kept.
    bool Read(CStream& iStream);
    // The pairs in their order, as "data.bin".
    std::unique_ptr<CMemoryStream> Write() const;

    // Writing reallocates rarely even for a large store.
    static constexpr uint32_t kGrowStep = 2 * 1024 * 1024;

private:
    std::list<CPair> mPairs;
    // Keys are compared as texts: two keys whose hashes meet are still two keys.
    std::unordered_map<std::string, std::list<CPair>::iterator> mIndex;
};

} // namespace Engine
