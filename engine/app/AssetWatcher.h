#pragma once
// Notices which files below an assets folder were changed, added or removed since it last looked, by
// comparing each file's modification time and size with a snapshot, so a running game can take them up.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Clock.h"

namespace Engine
{

class CAssetWatcher
{
public:
    enum ChangeKind
    {
        Changed,
        Added,
        Removed
    };
    struct CChange
    {
        // Relative to the watched folder, with "/" between folders.
        std::string path;
        ChangeKind kind;
        bool operator==(const CChange&) const = default;
    };

    // Takes the first snapshot. Poll looks again only once iIntervalMs of iClock have passed since the
    // last look (the machine's clock when none is given; a given clock is not owned).
    explicit CAssetWatcher(std::filesystem::path iFolder, uint32_t iIntervalMs = 250,
                           IClock* iClock = nullptr);
    ~CAssetWatcher();
    CAssetWatcher(const CAssetWatcher&) = delete;
    CAssetWatcher& operator=(const CAssetWatcher&) = delete;

    // What Scan gives, when the interval has passed since the last look; nothing otherwise.
    std::vector<CChange> Poll();
    // Looks now: the changes since the last look, sorted by path; the snapshot becomes what was seen.
    std::vector<CChange> Scan();

    const std::filesystem::path& GetFolder() const { return mFolder; }
    size_t GetFileCount() const { return mFiles.size(); }

private:
    struct CStamp
    {
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        bool operator==(const CStamp&) const = default;
    };
    using CSnapshot = std::map<std::string, CStamp>;

    CSnapshot TakeSnapshot() const;
    uint64_t NowMs() const;

    std::filesystem::path mFolder;
    uint32_t mIntervalMs;
    std::unique_ptr<IClock> mOwnedClock;
    IClock* mClock;
    uint64_t mLastLookMs = 0;
    CSnapshot mFiles;
};

} // namespace Engine
