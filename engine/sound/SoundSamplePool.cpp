/*
 * Moves samples between mFree and the pair mUsed and mByPriority: a lent sample is in both of the
 * latter, a free one in neither. When nothing is free, Acquire first puts a victim through
 * Release, then lends the front of mFree as usual. Release finds the priority list through the
 * sample's own priority value, so that value must stay unchanged for as long as the sample is
 * lent.
 */
#include "sound/SoundSamplePool.h"

#include <algorithm>
#include <cstdio>

#include "core/Panic.h"
#include "sound/SoundSample.h"
#include "sound/SoundSampleHolder.h"

namespace Engine
{

CSoundSamplePool::CSoundSamplePool(std::vector<CSoundSample*> iSamples)
    : mAll(std::move(iSamples)), mFree(mAll)
{
}

std::vector<CSoundSamplePool::SLoan>::iterator CSoundSamplePool::FindLoan(const CSoundSample* iSample)
{
    return std::find_if(mUsed.begin(), mUsed.end(),
                        [iSample](const SLoan& iLoan) { return iLoan.sample == iSample; });
}

std::vector<CSoundSamplePool::SLoan>::const_iterator
CSoundSamplePool::FindLoan(const CSoundSample* iSample) const
{
    return std::find_if(mUsed.begin(), mUsed.end(),
                        [iSample](const SLoan& iLoan) { return iLoan.sample == iSample; });
}

CSoundSample* CSoundSamplePool::Acquire(int32_t iPriority, ISoundSampleHolder* iHolder)
{
    int32_t priority = std::clamp(iPriority, 0, kPriorityCount - 1);
    if (mFree.empty())
    {
        // Walks from the least urgent priority up to the request's own. A request at 2 looks at 4,
        // 3 and 2, so a sample lent at 1 is out of its reach, while one lent at 2 can be taken.
        for (int32_t q = kPriorityCount - 1; q >= priority; --q)
        {
            if (mByPriority[q].empty())
                continue;
            std::printf("--not enough free samples. Interrupting sound with lower priority...\n");
            CSoundSample* victim = mByPriority[q].front();
            // Read before Release, which erases the loan that names the holder.
            ISoundSampleHolder* loser = GetHolder(victim);
            if (!Release(victim))
                Panic("Error freeing sample", "SoundSamplePool", __LINE__);
            // Told after the sample is back in the pool, so a holder that tries to give it back is refused.
            else if (loser)
                loser->OnSampleLost(victim);
            break;
        }
    }
    // Still empty if every loan is more urgent, if the pool was built without samples, or if the
    // holder just told has acquired the sample again from its callback.
    if (mFree.empty())
        return nullptr;
    CSoundSample* sample = mFree.front();
    mFree.erase(mFree.begin());
    sample->SetPriority(priority);
    mByPriority[priority].push_back(sample);
    mUsed.push_back({sample, iHolder});
    return sample;
}

bool CSoundSamplePool::Release(CSoundSample* iSample, const ISoundSampleHolder* iHolder)
{
    auto loan = FindLoan(iSample);
    // Without a holder, whoever has the loan is accepted. An unlent pointer is turned away here,
    // before iSample is dereferenced.
    if (loan == mUsed.end() || (iHolder && loan->holder != iHolder))
        return false;
    mUsed.erase(loan);
    int32_t priority = std::clamp(iSample->GetPriority(), 0, kPriorityCount - 1);
    std::erase(mByPriority[priority], iSample);
    // Back in device order.
    auto position = std::find(mAll.begin(), mAll.end(), iSample);
    // Finds the first free sample that comes later in mAll. With mAll A, B, C, D and mFree A, D, a
    // returned C goes in front of D; if none comes later, it goes at the end.
    auto before = std::find_if(mFree.begin(), mFree.end(),
                               [&](CSoundSample* iFree)
                               { return std::find(mAll.begin(), mAll.end(), iFree) > position; });
    mFree.insert(before, iSample);
    // Stopped once the lists already show it as free.
    iSample->Stop();
    return true;
}

void CSoundSamplePool::ReleaseAll()
{
    // Works on a copy because Release erases from mUsed, which would invalidate the iteration.
    // Holders are not told through OnSampleLost here.
    std::vector<SLoan> used = mUsed;
    for (const SLoan& loan : used)
        if (!Release(loan.sample))
            Panic("Error freeing sample", "SoundSamplePool", __LINE__);
}

bool CSoundSamplePool::IsLent(const CSoundSample* iSample) const
{
    return FindLoan(iSample) != mUsed.end();
}

ISoundSampleHolder* CSoundSamplePool::GetHolder(const CSoundSample* iSample) const
{
    auto loan = FindLoan(iSample);
    return loan == mUsed.end() ? nullptr : loan->holder;
}

const std::vector<CSoundSample*>& CSoundSamplePool::GetLent(int32_t iPriority) const
{
    return mByPriority[std::clamp(iPriority, 0, kPriorityCount - 1)];
}

} // namespace Engine
