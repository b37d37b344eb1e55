#pragma once
// Lends the device's samples by priority (0 most urgent, 4 least). When none is free, a request takes the
// oldest sample of the least urgent priority present that is not more urgent than its own, and tells the
// sample's holder. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine
{

class CSoundSample;
class ISoundSampleHolder;

class CSoundSamplePool
{
public:
    static constexpr int32_t kPriorityCount = 5;

    explicit CSoundSamplePool(std::vector<CSoundSample*> iSamples);
    CSoundSamplePool(const CSoundSamplePool&) = delete;
    CSoundSamplePool& operator=(const CSoundSamplePool&) = delete;

    // A sample lent to iHolder at iPriority (clamped to 0..4), or null when every sample plays something
    // at least as urgent.
    CSoundSample* Acquire(int32_t iPriority, ISoundSampleHolder* iHolder = nullptr);
    // Takes iSample back and stops it. False when it is not lent, or when iHolder is given and the sample
    // has since gone to someone else: a holder can only give back what it still holds.
    bool Release(CSoundSample* iSample, const ISoundSampleHolder* iHolder = nullptr);
    void ReleaseAll();

    bool IsLent(const CSoundSample* iSample) const;
    // Null for a free sample or one lent without a holder.
    ISoundSampleHolder* GetHolder(const CSoundSample* iSample) const;
    size_t GetFreeCount() const { return mFree.size(); }
    size_t GetUsedCount() const { return mUsed.size(); }
    // Lent samples of one priority, oldest first.
    const std::vector<CSoundSample*>& GetLent(int32_t iPriority) const;

private:
    struct SLoan
    {
        CSoundSample* sample;
        ISoundSampleHolder* holder;
    };

    std::vector<SLoan>::iterator FindLoan(const CSoundSample* iSample);
    std::vector<SLoan>::const_iterator FindLoan(const CSoundSample* iSample) const;

    std::vector<CSoundSample*> mAll;
    // Kept in the device's order, so lending is repeatable.
    std::vector<CSoundSample*> mFree;
    // In lending order.
    std::vector<SLoan> mUsed;
    std::array<std::vector<CSoundSample*>, kPriorityCount> mByPriority;
};

} // namespace Engine
