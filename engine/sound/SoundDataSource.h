#pragma once
// A sound file held in memory with its format: the PCM bytes of a WAV file or the whole compressed Ogg
// Vorbis file. Shared by the sound data resource, the readers it makes and the samples playing it; the
// sound thread reads it while the main thread attaches and detaches readers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/CountedLock.h"

namespace Engine
{

class CMemoryStream;
class CSoundDataSourceImp;
class CSoundDataSourceReader;
class ISoundDataSourceListener;

class CSoundDataSource
{
public:
    CSoundDataSource();
    // Every listener hears OnSourceDestroyed first.
    ~CSoundDataSource();
    CSoundDataSource(const CSoundDataSource&) = delete;
    CSoundDataSource& operator=(const CSoundDataSource&) = delete;

    // Replaces the content with the sound in iStream (a WAV or an Ogg Vorbis file) and tells the
    // listeners. False, with GetError saying why, when the file is no sound this source can play.
    bool Open(CMemoryStream& iStream);
    // Copies up to iCount bytes of the held data from iOffset; answers how many were copied.
    uint32_t ReadAt(uint32_t iCount, void* oDestination, uint32_t iOffset);
    // A new reader of the content, already listening to this source; null while nothing is loaded.
    std::unique_ptr<CSoundDataSourceReader> CreateReader();
    // A listener is kept once, at the end of the list.
    void AddListener(ISoundDataSourceListener* iListener);
    void RemoveListener(ISoundDataSourceListener* iListener);

    // The start of the frame playing at iSeconds, kept within the sound; 0 while nothing is loaded.
    uint32_t BytePosition(double iSeconds) const;
    // Seconds that iBytes of decoded sound last; 0 while nothing is loaded.
    float Duration(uint32_t iBytes) const;

    bool IsLoaded() const;
    // Bytes held in memory (what the memory budget is charged).
    uint32_t GetDataSize() const;
    // Bytes of the whole sound as PCM.
    uint32_t GetDecodedSize() const;
    int32_t GetChannels() const;
    int32_t GetBitsPerSample() const;
    int32_t GetSampleRate() const;
    // Bytes per frame: channels × whole bytes per sample.
    int32_t GetBlockAlign() const;
    // Why the last Open failed; empty after success.
    std::string GetError() const;

private:
    void ClearContent();
    void Notify(void (ISoundDataSourceListener::*iCall)(CSoundDataSource*));

    bool mLoaded = false;
    std::unique_ptr<CMemoryStream> mData;
    std::unique_ptr<CSoundDataSourceImp> mImp;
    uint32_t mDataSize = 0;
    uint32_t mDecodedSize = 0;
    int32_t mChannels = 0;
    int32_t mBitsPerSample = 0;
    int32_t mSampleRate = 0;
    int32_t mBlockAlign = 0;
    std::vector<ISoundDataSourceListener*> mListeners;
    std::string mError;
    mutable CCountedLock mSourceLock;
};

} // namespace Engine
