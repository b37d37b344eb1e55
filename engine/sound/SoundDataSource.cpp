/*
 * Holds one sound file in memory and serves its bytes and format to readers. Open picks an
 * implementation by the file's signature, lets it parse the stream, and accepts the result only if
 * the format can be played. Readers made by CreateReader are registered as listeners, so they hear
 * when the content changes or the source goes. One lock guards the content and the listener list;
 * it is taken again by calls made while it is held, so it must allow re-entry, and it is released
 * before listeners are called.
 */
#include "sound/SoundDataSource.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "sound/SoundDataSourceImpOgg.h"
#include "sound/SoundDataSourceImpWav.h"
#include "sound/SoundDataSourceListener.h"
#include "sound/SoundDataSourceReader.h"
#include "storage/MemoryStream.h"

namespace Engine
{

namespace
{
// The file kind from its first four bytes; null for anything that is not a sound.
std::unique_ptr<CSoundDataSourceImp> Recognise(const CMemoryStream& iStream)
{
    // The size is checked first because the comparisons below read four bytes.
    if (!iStream.IsOk() || iStream.GetSize() < 4 || !iStream.GetData())
        return nullptr;
    if (std::memcmp(iStream.GetData(), "OggS", 4) == 0)
        return std::make_unique<CSoundDataSourceImpOgg>();
    if (std::memcmp(iStream.GetData(), "RIFF", 4) == 0)
        return std::make_unique<CSoundDataSourceImpWav>();
    return nullptr;
}
} // namespace

CSoundDataSource::CSoundDataSource() = default;

CSoundDataSource::~CSoundDataSource()
{
    // Listeners are told before anything is freed and before the lock is taken, so they can still
    // call this source, for instance to remove themselves.
    Notify(&ISoundDataSourceListener::OnSourceDestroyed);
    std::lock_guard<CCountedLock> lock(mSourceLock);
    mListeners.clear();
    mData.reset();
    mImp.reset();
}

void CSoundDataSource::Notify(void (ISoundDataSourceListener::*iCall)(CSoundDataSource*))
{
    // Told from a copy and without the lock: a reader busy on the sound thread holds its own lock and
    // then asks for this one. A listener may leave, or make another one leave (a sample drops its
    // reader), while it hears this; one that has left is not told any more, as it may be gone.
    std::vector<ISoundDataSourceListener*> listeners;
    {
        std::lock_guard<CCountedLock> lock(mSourceLock);
        listeners = mListeners;
    }
    for (ISoundDataSourceListener* listener : listeners)
    {
        {
            std::lock_guard<CCountedLock> lock(mSourceLock);
            if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
                continue;
        }
        (listener->*iCall)(this);
    }
}

// The caller must hold mSourceLock. mError is left alone, so that Open can clear a refused file's
// content and still keep the reason.
void CSoundDataSource::ClearContent()
{
    mData.reset();
    mImp.reset();
    mLoaded = false;
    mDataSize = 0;
    mDecodedSize = 0;
    mChannels = 0;
    mBitsPerSample = 0;
    mSampleRate = 0;
    mBlockAlign = 0;
}

bool CSoundDataSource::Open(CMemoryStream& iStream)
{
    bool loaded = false;
    {
        std::lock_guard<CCountedLock> lock(mSourceLock);
        ClearContent();
        mError.clear();
        mImp = Recognise(iStream);
        if (!mImp)
            mError = "not a WAV or Ogg Vorbis file";
        else
        {
            mData = mImp->Open(iStream);
            if (!mData)
                mError = mImp->GetError();
            else
            {
                mDataSize = mData->GetSize();
                mDecodedSize = mImp->GetDecodedSize();
                mSampleRate = mImp->GetSampleRate();
                mChannels = mImp->GetChannels();
                mBitsPerSample = mImp->GetBitsPerSample();
                // Bytes in one frame: 16-bit stereo gives 2 * (16 / 8) = 4. Fewer than 8 bits, or
                // no channels, gives 0, which is refused below because BytePosition and Duration
                // divide by it.
                mBlockAlign = mChannels * (mBitsPerSample / 8);
                if (mChannels > 2)
                    mError = "more than two channels";
                else if (mSampleRate == 0)
                    mError = "a sample rate of 0";
                else if (mBlockAlign == 0)
                    mError = "no whole bytes per frame";
                else if (mDecodedSize == 0)
                    mError = "no sound in the file";
                else
                    mLoaded = true;
            }
        }
        // A refused file leaves no half-filled format behind: the numbers go back to 0, and a
        // reader cannot be created.
        if (!mLoaded)
            ClearContent();
        loaded = mLoaded;
    }
    // Sent after a failure too, since the former content is gone in either case.
    Notify(&ISoundDataSourceListener::OnSourceChanged);
    return loaded;
}

uint32_t CSoundDataSource::ReadAt(uint32_t iCount, void* oDestination, uint32_t iOffset)
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    if (!mLoaded || !mData || iOffset >= mDataSize || !oDestination)
        return 0;
    // The offset is known to be below mDataSize, so the subtraction cannot wrap: 32 bytes asked at
    // offset 90 of 100 become 10. Offsets count bytes of the held data, not of decoded sound.
    uint32_t count = std::min(iCount, mDataSize - iOffset);
    // Seek and Read share the stream's one position, so the lock must cover both, or two readers
    // would move it under each other. A failed read counts as 0 bytes.
    mData->Seek(int32_t(iOffset), 0);
    return mData->Read(oDestination, count) ? count : 0;
}

std::unique_ptr<CSoundDataSourceReader> CSoundDataSource::CreateReader()
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    if (!mImp)
        return nullptr;
    std::unique_ptr<CSoundDataSourceReader> reader = mImp->CreateReader(this);
    // Registered before the lock is released, so no change of content can slip in between creating
    // the reader and its hearing of changes.
    if (reader)
        AddListener(reader.get());
    return reader;
}

void CSoundDataSource::AddListener(ISoundDataSourceListener* iListener)
{
    if (!iListener)
        return;
    std::lock_guard<CCountedLock> lock(mSourceLock);
    // Removing it first keeps a listener in the list once, however often it is added; adding it
    // again moves it to the end.
    std::erase(mListeners, iListener);
    mListeners.push_back(iListener);
}

void CSoundDataSource::RemoveListener(ISoundDataSourceListener* iListener)
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    std::erase(mListeners, iListener);
}

uint32_t CSoundDataSource::BytePosition(double iSeconds) const
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    if (!mLoaded || mBlockAlign <= 0)
        return 0;
    // Rounds to the nearest byte; the return below then cuts down to a whole frame. At 44100 Hz
    // with 4-byte frames, 0.0001 s is 17.64 bytes, rounded to 18 and cut to 16.
    double value = double(mSampleRate) * iSeconds * double(mBlockAlign) + 0.5;
    // NaN and negative times land on the start, anything past the end on the end.
    uint32_t position = 0;
    // Compared as double before the conversion, because converting a value too large for uint32_t
    // is undefined.
    if (value >= double(mDecodedSize))
        position = mDecodedSize;
    else if (value > 0)
        position = uint32_t(value);
    return position - position % uint32_t(mBlockAlign);
}

float CSoundDataSource::Duration(uint32_t iBytes) const
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    if (!mLoaded || mBlockAlign <= 0 || mSampleRate <= 0)
        return 0.0f;
    // The inverse of BytePosition, counted in decoded bytes: 176400 bytes at 44100 Hz with 4-byte
    // frames last 1 s.
    return float(double(iBytes) / (double(mBlockAlign) * double(mSampleRate)));
}

bool CSoundDataSource::IsLoaded() const
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    return mLoaded;
}

// Each getter locks for itself, so values from two calls may belong to different contents if Open
// runs in between.
uint32_t CSoundDataSource::GetDataSize() const
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    return mDataSize;
}

uint32_t CSoundDataSource::GetDecodedSize() const
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    return mDecodedSize;
}

int32_t CSoundDataSource::GetChannels() const
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    return mChannels;
}

int32_t CSoundDataSource::GetBitsPerSample() const
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    return mBitsPerSample;
}

int32_t CSoundDataSource::GetSampleRate() const
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    return mSampleRate;
}

int32_t CSoundDataSource::GetBlockAlign() const
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    return mBlockAlign;
}

// Returned as a copy, because a reference would outlive the lock and could be read while Open
// rewrites the text.
std::string CSoundDataSource::GetError() const
{
    std::lock_guard<CCountedLock> lock(mSourceLock);
    return mError;
}

} // namespace Engine
