#include "platform/openal/OpenALSoundSample.h"

#include <AL/al.h>
#include <cstdio>
#include <mutex>

#include "platform/openal/SoundStreamBuffers.h"
#include "sound/SoundDataSource.h"
#include "sound/SoundDataSourceReader.h"

namespace Engine
{

namespace
{
// Sample then device, the order every thread takes them in.
class CSampleAndDeviceLock
{
public:
    CSampleAndDeviceLock(CCountedLock& iSampleLock, CCountedLock& iDeviceLock)
        : mSample(iSampleLock), mDevice(iDeviceLock)
    {
    }

private:
    // Members are built in this order and destroyed in reverse, so swapping the two declarations
    // would swap the locking order.
    std::lock_guard<CCountedLock> mSample;
    std::lock_guard<CCountedLock> mDevice;
};

// Any channel count other than 1 is taken as stereo. A depth other than 8 or 16 bits gives 0,
// which OnAttach and the stream's FillFree both take as nothing to play.
ALenum FormatOf(int32_t iBitsPerSample, int32_t iChannels)
{
    if (iBitsPerSample == 8)
        return iChannels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
    if (iBitsPerSample == 16)
        return iChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    return 0;
}
} // namespace

COpenALSoundSample::COpenALSoundSample(int32_t iBufferSize, CCountedLock& iDeviceLock)
    : CSoundSample(iBufferSize), mDeviceLock(iDeviceLock)
{
    std::lock_guard<CCountedLock> lock(mDeviceLock);
    alGenSources(1, &mAlSource);
    alSourcei(mAlSource, AL_LOOPING, AL_FALSE);
    alSourcef(mAlSource, AL_REFERENCE_DISTANCE, 1.0f);
    // The source has to exist first, because the stream buffers keep its name and queue on it.
    mStream = std::make_unique<CSoundStreamBuffers>(*this, mAlSource, iBufferSize);
    mInitialized = alIsSource(mAlSource) == AL_TRUE;
}

COpenALSoundSample::~COpenALSoundSample()
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    bool isSource = alIsSource(mAlSource) == AL_TRUE;
    if (isSource)
    {
        // A playing source would keep its buffers.
        alSourceStop(mAlSource);
        alSourcei(mAlSource, AL_BUFFER, 0);
    }
    // The stream goes between the two source steps: OpenAL will not delete buffers a source still
    // uses, and the stream's destructor still asks the source for its queue.
    mStream.reset();
    if (isSource)
        alDeleteSources(1, &mAlSource);
}

void COpenALSoundSample::Play()
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    // A stream reads its new data while the source still plays what it had, so a restart is silent only
    // for the stop and the upload.
    if (mStreaming)
        mStream->Decode(2);
    alSourceStop(mAlSource);
    mIsPlaying = false;
    if (mStreaming)
    {
        alSourcei(mAlSource, AL_BUFFER, 0);
        mStream->Unqueue(int32_t(mStream->GetQueuedCount()));
        mStream->Queue(mStream->UploadDecoded());
    }
    else
    {
        // Nothing of the attached sound is in the buffer: whatever it still holds belongs to another sound.
        if (mBufferedBytes == 0)
            return;
        uint32_t offset = mStartOffset;
        if (offset >= mBufferedBytes)
        {
            if (!mLoop)
                return;
            offset = 0;
        }
        alSourcei(mAlSource, AL_BUFFER, ALint(mStream->GetBuffer(0)));
        alSourcei(mAlSource, AL_BYTE_OFFSET, ALint(offset));
    }
    alSourcePlay(mAlSource);
    mIsPlaying = true;
}

void COpenALSoundSample::Stop()
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    alSourceStop(mAlSource);
    if (mStreaming)
        mStream->Unqueue(int32_t(mStream->GetQueuedCount()));
    alSourcei(mAlSource, AL_BUFFER, 0);
    mIsPlaying = false;
}

void COpenALSoundSample::Pause()
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    alSourcePause(mAlSource);
}

void COpenALSoundSample::Rewind()
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    alSourceRewind(mAlSource);
}

void COpenALSoundSample::Seek(float iSeconds)
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    // The reader only feeds the buffers, so it may move while the source plays; Play restarts from it.
    CSoundSample::Seek(iSeconds);
    mStartOffset = mSource ? mSource->BytePosition(iSeconds) : 0;
    if (mIsPlaying)
        Play();
}

void COpenALSoundSample::SetGain(float iGain)
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    mGain = iGain;
    alSourcef(mAlSource, AL_GAIN, iGain);
}

void COpenALSoundSample::SetLooping(bool iLooping)
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    mLoop = iLooping;
    // A stream loops by rewinding its reader; OpenAL would only repeat the two buffers.
    alSourcei(mAlSource, AL_LOOPING, mLoop && !mStreaming ? AL_TRUE : AL_FALSE);
}

void COpenALSoundSample::SetStreaming(bool iStreaming)
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    if (mStreaming)
        mStream->Unqueue(int32_t(mStream->GetQueuedCount()));
    mStreaming = iStreaming;
    // The loop flag depends on the mode as well as on mLoop, so it is set again whenever the mode
    // changes.
    alSourcei(mAlSource, AL_LOOPING, mLoop && !mStreaming ? AL_TRUE : AL_FALSE);
}

bool COpenALSoundSample::IsStreaming() const
{
    std::lock_guard<CCountedLock> lock(mSampleLock);
    return mStreaming;
}

// False means there is no stream to serve, not that the sound has ended: a whole-buffer sound
// answers false while it plays.
bool COpenALSoundSample::Update()
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    if (!mIsPlaying || !mStreaming)
        return false;
    bool alive = mStream->Service();
    if (alive && mStream->GetProcessed() == 2)
    {
        // Both buffers ran out before this pass: the source may have stopped for want of data.
        ALint state = 0;
        alGetSourcei(mAlSource, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            alSourcePlay(mAlSource);
        std::printf("\n-- 2 processed buffers.-----------------------------------\n");
    }
    // Nothing is queued and nothing more could be read, so the stream has played to its end.
    if (!alive)
        Stop();
    return alive;
}

void COpenALSoundSample::OnDetach(CSoundDataSource*)
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    Stop();
    mFormat = 0;
    mFrequency = 0;
    mBufferedBytes = 0;
    mStartOffset = 0;
}

void COpenALSoundSample::OnAttach(CSoundDataSource* iNewSource)
{
    CSampleAndDeviceLock lock(mSampleLock, mDeviceLock);
    mFormat = 0;
    mFrequency = 0;
    mBufferedBytes = 0;
    mStartOffset = 0;
    // OpenAL refuses new data for a buffer that a source still uses, so the source lets go before
    // the buffer is filled below.
    alSourcei(mAlSource, AL_BUFFER, 0);
    alSourcei(mAlSource, AL_BYTE_OFFSET, 0);
    mStream->Unqueue(int32_t(mStream->GetQueuedCount()));
    if (!iNewSource)
        return;
    mFrequency = iNewSource->GetSampleRate();
    mFormat = FormatOf(iNewSource->GetBitsPerSample(), iNewSource->GetChannels());
    // A sound of exactly the buffer size still fits: with 65536 bytes of buffer, 65536 are decoded
    // whole and 65537 are streamed.
    SetStreaming(uint32_t(mBufferSize) < iNewSource->GetDecodedSize());
    // A depth OpenAL cannot take stays silent rather than playing what the buffer held before.
    if (mStreaming || !mReader || mFormat == 0)
        return;
    mReader->Seek(0, CSoundDataSourceReader::OriginStart);
    uint32_t count = mReader->Read(mStream->GetStaging(), uint32_t(mBufferSize));
    // mBufferedBytes is still 0 here, which makes Play return without starting the source.
    if (count == 0)
        return;
    alBufferData(mStream->GetBuffer(0), mFormat, mStream->GetStaging(), ALsizei(count), mFrequency);
    alSourcei(mAlSource, AL_BUFFER, ALint(mStream->GetBuffer(0)));
    mBufferedBytes = count;
}

} // namespace Engine
