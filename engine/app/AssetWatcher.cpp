#include "app/AssetWatcher.h"

#include "app/SteadyClock.h"

namespace Engine
{

namespace fs = std::filesystem;

CAssetWatcher::CAssetWatcher(fs::path iFolder, uint32_t iIntervalMs, IClock* iClock)
    : mFolder(std::move(iFolder)), mIntervalMs(iIntervalMs), mClock(iClock)
{
    if (!mClock)
    {
        mOwnedClock = std::make_unique<CSteadyClock>();
        mClock = mOwnedClock.get();
    }
    mFiles = TakeSnapshot();
    mLastLookMs = NowMs();
}

CAssetWatcher::~CAssetWatcher() = default;

uint64_t CAssetWatcher::NowMs() const
{
    uint64_t frequency = mClock->GetFrequency();
    uint64_t counter = mClock->GetCounter();
    // Whole seconds and the rest apart, so a nanosecond counter never overflows the product.
    return frequency == 0 ? 0 : counter / frequency * 1000 + counter % frequency * 1000 / frequency;
}

CAssetWatcher::CSnapshot CAssetWatcher::TakeSnapshot() const
{
    CSnapshot files;
    std::error_code error;
    fs::recursive_directory_iterator it(mFolder, fs::directory_options::skip_permission_denied, error);
    // Files may come and go while the folder is read (an editor saving): whatever cannot be read now is
    // left for the next look.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        CStamp stamp;
        stamp.time = it->last_write_time(fileError);
        if (fileError)
            continue;
        stamp.size = it->file_size(fileError);
        if (fileError)
            continue;
        files[it->path().lexically_relative(mFolder).generic_string()] = stamp;
    }
    return files;
}

std::vector<CAssetWatcher::CChange> CAssetWatcher::Poll()
{
    if (NowMs() - mLastLookMs < mIntervalMs)
        return {};
    return Scan();
}

std::vector<CAssetWatcher::CChange> CAssetWatcher::Scan()
{
    CSnapshot files = TakeSnapshot();
    mLastLookMs = NowMs();
    std::vector<CChange> changes;
    // Both snapshots are sorted by path: one merge pass finds every difference.
    auto old = mFiles.begin();
    auto now = files.begin();
    while (old != mFiles.end() || now != files.end())
    {
        if (now == files.end() || (old != mFiles.end() && old->first < now->first))
            changes.push_back({(old++)->first, Removed});
        else if (old == mFiles.end() || now->first < old->first)
            changes.push_back({(now++)->first, Added});
        else
        {
            if (!(old->second == now->second))
                changes.push_back({now->first, Changed});
            ++old;
            ++now;
        }
    }
    mFiles = std::move(files);
    return changes;
}

} // namespace Engine
