#pragma once
// The two OpenAL buffers of one sample with the staging area they are decoded into: which are queued on
// the sample's source, which are free, and the refill that keeps a stream going. Used only inside the
// sample's operations, so under its lock and the device lock.

#include <array>
#include <cstdint>
#include <vector>

#include "storage/MemoryStream.h"

namespace Engine
{

class COpenALSoundSample;

class CSoundStreamBuffers
{
public:
    // How long an unqueue may wait for OpenAL to let go of its buffers before the source is cleared.
    static constexpr uint32_t kDrainLimitMs = 500;
    static constexpr uint32_t kDrainPollMs = 20;

    CSoundStreamBuffers(COpenALSoundSample& iOwner, uint32_t iAlSource, int32_t iBufferSize);
    ~CSoundStreamBuffers();
    CSoundStreamBuffers(const CSoundStreamBuffers&) = delete;
    CSoundStreamBuffers& operator=(const CSoundStreamBuffers&) = delete;

    void RebuildFree();
    // Decodes into the free buffers in order; answers how many were filled.
    int32_t FillFree();
    // Decodes up to iCount buffers' worth into the staging area without touching OpenAL, so a restart can
    // read its data while the source still plays; answers how many were decoded.
    int32_t Decode(int32_t iCount);
    // Fills the free buffers in order from what Decode left; answers how many were filled.
    int32_t UploadDecoded();
    // Queues the first iCount free buffers.
    void Queue(int32_t iCount);
    // Takes the iCount oldest buffers off the source.
    void Unqueue(int32_t iCount);
    // One refill pass; true while something is still queued.
    bool Service();

    uint32_t GetBuffer(size_t iIndex) const { return mBuffers[iIndex]; }
    // Room for one buffer's worth at least.
    uint8_t* GetStaging() { return mStaging.GetData(); }
    size_t GetQueuedCount() const { return mQueued.size(); }
    int32_t GetProcessed() const { return mProcessed; }

private:
    // False when OpenAL still held the buffers after kDrainLimitMs.
    bool UnqueueAndWait(uint32_t* iNames, int32_t iCount);

    COpenALSoundSample& mOwner;
    uint32_t mAlSource;
    uint32_t mBufferSize;
    // One buffer's worth for each buffer, in their order.
    CMemoryStream mStaging;
    std::array<uint32_t, 2> mBuffers{};
    std::array<uint32_t, 2> mDecoded{};
    int32_t mDecodedCount = 0;
    std::vector<uint32_t> mQueued;
    std::vector<uint32_t> mFree;
    int32_t mProcessed = 0;
};

} // namespace Engine
