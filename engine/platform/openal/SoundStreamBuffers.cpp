/*
 * Moves two OpenAL buffers between a free list and a queued list while decoded sound passes
 * through a staging area. Decode reads from the owner's reader into staging, UploadDecoded copies
 * that into the free buffers, and Queue hands them to the source. Service runs this cycle for
 * buffers the source has finished, after Unqueue has made them free again. Upload and queueing
 * both take buffers from the front of the free list, so the list must not change between them.
 */
#include "platform/openal/SoundStreamBuffers.h"

#include <AL/al.h>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/openal/OpenALSoundSample.h"
#include "sound/SoundDataSourceReader.h"

namespace Engine
{

namespace
{
ALint SourceValue(uint32_t iAlSource, ALenum iParameter)
{
    ALint value = 0;
    alGetSourcei(iAlSource, iParameter, &value);
    return value;
}
} // namespace

CSoundStreamBuffers::CSoundStreamBuffers(COpenALSoundSample& iOwner, uint32_t iAlSource, int32_t iBufferSize)
    : mOwner(iOwner), mAlSource(iAlSource), mBufferSize(uint32_t(std::max(iBufferSize, 0))),
      mStaging(1024, nullptr, 2 * mBufferSize)
{
    alGenBuffers(2, mBuffers.data());
    RebuildFree();
}

CSoundStreamBuffers::~CSoundStreamBuffers()
{
    // OpenAL refuses to delete a buffer that is still attached to a source, so the queue is
    // emptied first.
    Unqueue(int32_t(mQueued.size()));
    for (uint32_t name : mBuffers)
        if (alIsBuffer(name))
            alDeleteBuffers(1, &name);
}

void CSoundStreamBuffers::RebuildFree()
{
    // Free buffers follow the order of mBuffers, not the order in which they finished playing.
    mFree.clear();
    for (uint32_t name : mBuffers)
        if (std::find(mQueued.begin(), mQueued.end(), name) == mQueued.end())
            mFree.push_back(name);
}

int32_t CSoundStreamBuffers::FillFree()
{
    Decode(int32_t(mFree.size()));
    return UploadDecoded();
}

int32_t CSoundStreamBuffers::Decode(int32_t iCount)
{
    mDecodedCount = 0;
    uint32_t size = mBufferSize;
    CSoundDataSourceReader* reader = mOwner.mReader.get();
    // Buffers OpenAL refused to fill would still hold another sound.
    if (mOwner.mFormat == 0)
        return 0;
    int32_t count = std::min<int32_t>(iCount, int32_t(mBuffers.size()));
    for (int32_t index = 0; index < count; ++index)
    {
        if (!reader || size == 0)
            break;
        uint8_t* staging = mStaging.GetData() + size_t(index) * size;
        uint32_t sum = 0;
        uint32_t read = 0;
        do
        {
            // A looped sound wraps inside a buffer: with size 1000 and 300 bytes left, 300 are
            // read, the reader rewinds and 700 more follow. A read of 0 ends the loop, so an empty
            // looped sound cannot spin here.
            if (reader->GetPosition() >= reader->GetTotal())
            {
                if (!mOwner.mLoop)
                    break;
                reader->Seek(0, CSoundDataSourceReader::OriginStart);
            }
            read = reader->Read(staging + sum, size - sum);
            sum += read;
        } while (read != 0 && sum < size);
        if (sum == 0)
            break;
        // The last buffer of an unlooped sound may be short, so its real length is kept for the
        // upload.
        mDecoded[size_t(index)] = sum;
        ++mDecodedCount;
    }
    return mDecodedCount;
}

int32_t CSoundStreamBuffers::UploadDecoded()
{
    int32_t count = std::min(mDecodedCount, int32_t(mFree.size()));
    for (int32_t index = 0; index < count; ++index)
        alBufferData(mFree[size_t(index)], mOwner.mFormat, mStaging.GetData() + size_t(index) * mBufferSize,
                     ALsizei(mDecoded[size_t(index)]), mOwner.mFrequency);
    // Cleared so that the same decoded data is not uploaded twice.
    mDecodedCount = 0;
    return count;
}

void CSoundStreamBuffers::Queue(int32_t iCount)
{
    int32_t count = std::min(iCount, int32_t(mFree.size()));
    if (count <= 0)
        return;
    alSourceQueueBuffers(mAlSource, count, mFree.data());
    mQueued.insert(mQueued.end(), mFree.begin(), mFree.begin() + count);
    RebuildFree();
}

void CSoundStreamBuffers::Unqueue(int32_t iCount)
{
    int32_t count = std::min(iCount, int32_t(mQueued.size()));
    if (count <= 0)
        return;
    // The owner may already have cleared the source's buffer, which empties OpenAL's queue while
    // mQueued still lists names; then only the lists need updating.
    ALint queued = SourceValue(mAlSource, AL_BUFFERS_QUEUED);
    bool drained = true;
    if (count == 1)
    {
        if (queued > 0)
            drained = UnqueueAndWait(mQueued.data(), 1);
        mQueued.erase(mQueued.begin());
    }
    else
    {
        if (queued > 0)
            drained = UnqueueAndWait(mQueued.data(), std::min<int32_t>(queued, 2));
        mQueued.clear();
    }
    if (!drained)
    {
        // OpenAL kept buffers it had not finished; a stopped source without a buffer holds none, so the
        // names can be filled and queued again.
        alSourceStop(mAlSource);
        alSourcei(mAlSource, AL_BUFFER, 0);
        mQueued.clear();
    }
    RebuildFree();
}

bool CSoundStreamBuffers::UnqueueAndWait(uint32_t* iNames, int32_t iCount)
{
    ALint before = SourceValue(mAlSource, AL_BUFFERS_QUEUED);
    alSourceUnqueueBuffers(mAlSource, iCount, iNames);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainLimitMs);
    while (before - SourceValue(mAlSource, AL_BUFFERS_QUEUED) < iCount)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kDrainPollMs));
    }
    return true;
}

bool CSoundStreamBuffers::Service()
{
    // Kept for the owner's Update, which restarts a stopped source when both buffers had run out.
    mProcessed = SourceValue(mAlSource, AL_BUFFERS_PROCESSED);
    if (mProcessed > 0)
    {
        Unqueue(mProcessed);
        int32_t filled = FillFree();
        if (filled > 0)
            Queue(filled);
    }
    // At the end of an unlooped sound nothing is refilled, but this stays true until the last
    // queued buffer has played.
    return !mQueued.empty();
}

} // namespace Engine
