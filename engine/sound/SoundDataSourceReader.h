#pragma once
// One sample's cursor into a sound data source: delivers the sound as little-endian PCM from a byte
// position, whatever the file kind. Used by the sound thread while the main thread may seek or drop it.

#include <cstdint>

#include "platform/CountedLock.h"
#include "sound/SoundDataSourceListener.h"

namespace Engine
{

class CSoundDataSourceReader : public ISoundDataSourceListener
{
public:
    enum Origin : int
    {
        OriginStart = 0,
        OriginCurrent = 1, // from the position
        OriginEnd = 2      // back from the total
    };

    // The data the positions referred to is gone: start over with nothing to deliver.
    void OnSourceChanged(CSoundDataSource* iSource) override;
    void OnSourceDestroyed(CSoundDataSource* iSource) override;
    virtual ~CSoundDataSourceReader();
    CSoundDataSourceReader(const CSoundDataSourceReader&) = delete;
    CSoundDataSourceReader& operator=(const CSoundDataSourceReader&) = delete;

    // Moves to a decoded byte offset, kept within the sound; nothing without a source.
    virtual void Seek(uint32_t iOffset, int iOrigin) = 0;
    // Copies up to iCount decoded bytes from the position on and moves past them; 0 at the end or
    // without a source.
    virtual uint32_t Read(void* oDestination, uint32_t iCount) = 0;
    virtual void Close() {}

    // Null once the source went away.
    CSoundDataSource* GetSource() const;
    // Decoded bytes in the whole sound, as the source said when the reader was made.
    uint32_t GetTotal() const;
    // The next decoded byte to deliver.
    uint32_t GetPosition() const;

protected:
    explicit CSoundDataSourceReader(CSoundDataSource* iSource);

    // Leaves the source and closes; every subclass destructor calls it first, while its own Close
    // still runs. Later calls do nothing.
    void Shutdown();
    // The position a seek of iOffset from iOrigin reaches, kept within the sound. Under the lock.
    uint32_t SeekTarget(uint32_t iOffset, int iOrigin) const;

    bool mClosed = false;
    CSoundDataSource* mSource;
    uint32_t mTotal;
    uint32_t mPosition = 0;
    mutable CCountedLock mReaderLock;
};

} // namespace Engine
