#pragma once
// One voice of the sound device: plays one sound data source at a time, from a single buffer or streamed.
// The main thread configures it while the sound thread may be refilling it, so every operation holds the
// sample's lock.

#include <cstdint>
#include <memory>

#include "platform/CountedLock.h"
#include "sound/SoundDataSourceListener.h"

namespace Engine
{

class CSoundDataSource;
class CSoundDataSourceReader;

class CSoundSample : public ISoundDataSourceListener
{
public:
    explicit CSoundSample(int32_t iBufferSize);
    virtual ~CSoundSample();
    CSoundSample(const CSoundSample&) = delete;
    CSoundSample& operator=(const CSoundSample&) = delete;

    void OnSourceChanged(CSoundDataSource* iSource) override;
    // The data is going away: the sample lets go of it and falls silent.
    void OnSourceDestroyed(CSoundDataSource* iSource) override;

    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Rewind() = 0;
    // Moves the reader to the frame playing at iSeconds.
    virtual void Seek(float iSeconds);
    virtual void SetGain(float iGain) = 0;
    virtual void SetLooping(bool iLooping) = 0;
    // One pass of the sound thread; true while the sample still needs it.
    virtual bool Update() = 0;

    // Attaches the sample to iSource (or to nothing), with a reader of its own.
    void SetSource(CSoundDataSource* iSource);

    CSoundDataSource* GetSource() const;
    bool IsPlaying() const;
    bool IsInitialized() const { return mInitialized; }
    int32_t GetBufferSize() const { return mBufferSize; }
    // The priority it was lent at; only the pool sets it.
    int32_t GetPriority() const { return mPriority; }
    void SetPriority(int32_t iPriority) { mPriority = iPriority; }

protected:
    virtual void OnDetach(CSoundDataSource* iOldSource) = 0;
    virtual void OnAttach(CSoundDataSource* iNewSource) = 0;

    bool mInitialized = false;
    int32_t mBufferSize;
    bool mIsPlaying = false;
    CSoundDataSource* mSource = nullptr;
    std::unique_ptr<CSoundDataSourceReader> mReader;
    int32_t mPriority = 0;
    mutable CCountedLock mSampleLock;
};

} // namespace Engine
