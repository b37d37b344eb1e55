/*
 * Keeps three things in step under mSampleLock: the source pointer, this sample's listener
 * registration on that source, and the reader made from it. SetSource takes down the old set and
 * builds the new one between the OnDetach and OnAttach hooks of the subclass. A source that is
 * being destroyed goes through the same path with null.
 */
#include "sound/SoundSample.h"

#include <mutex>

#include "sound/SoundDataSource.h"
#include "sound/SoundDataSourceReader.h"

namespace Engine
{

CSoundSample::CSoundSample(int32_t iBufferSize) : mBufferSize(iBufferSize) {}

// Does not go through SetSource: OnDetach and OnAttach are pure virtual here, and the derived part
// is already gone. The inner block releases the lock before the member itself is destroyed.
CSoundSample::~CSoundSample()
{
    {
        std::lock_guard<CCountedLock> lock(mSampleLock);
        mReader.reset();
        if (mSource)
            mSource->RemoveListener(this);
        mSource = nullptr;
    }
}

void CSoundSample::OnSourceChanged(CSoundDataSource*) {}

void CSoundSample::OnSourceDestroyed(CSoundDataSource*)
{
    SetSource(nullptr);
}

void CSoundSample::SetSource(CSoundDataSource* iSource)
{
    std::lock_guard<CCountedLock> lock(mSampleLock);
    if (iSource == mSource)
        return;
    // Called while mSource and mReader are still the old ones; OnAttach later finds the new ones
    // in place.
    OnDetach(mSource);
    if (mSource)
        mSource->RemoveListener(this);
    mReader.reset();
    mSource = iSource;
    if (mSource)
    {
        mReader = mSource->CreateReader();
        mSource->AddListener(this);
    }
    OnAttach(mSource);
}

void CSoundSample::Seek(float iSeconds)
{
    std::lock_guard<CCountedLock> lock(mSampleLock);
    if (!mReader)
        return;
    if (CSoundDataSource* source = mReader->GetSource())
        mReader->Seek(source->BytePosition(iSeconds), CSoundDataSourceReader::OriginStart);
}

CSoundDataSource* CSoundSample::GetSource() const
{
    std::lock_guard<CCountedLock> lock(mSampleLock);
    return mSource;
}

bool CSoundSample::IsPlaying() const
{
    std::lock_guard<CCountedLock> lock(mSampleLock);
    return mIsPlaying;
}

} // namespace Engine
