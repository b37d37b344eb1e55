#pragma once
// A growable stream in memory: every file the engine opens arrives as one, every state it saves is built in
// one.

#include <memory>

#include "storage/Stream.h"

namespace Engine
{

class CMemoryStream : public CStream
{
public:
    // An empty stream for writing.
    explicit CMemoryStream(uint32_t iGrowStep = 1024);
    // A copy of iSource (or iCount zero bytes when iSource is null).
    CMemoryStream(uint32_t iGrowStep, const void* iSource, uint32_t iCount);
    // The whole content of another stream, read in one piece; not ok when it is empty or unreadable.
    explicit CMemoryStream(CStream& iOther);
    ~CMemoryStream() override;

    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;

    void Seek(int32_t iOffset, int iOrigin) override;
    bool Read(void* oDestination, uint32_t iCount) override;
    bool Write(const void* iSource, uint32_t iCount) override;
    virtual bool Assign(const void* iSource, uint32_t iCount);
    // No bytes left, ready to be written again: a buffer of its own is kept for that, one it was
    // given is let go as Assign would.
    void Empty();

    bool SetCapacity(uint32_t iCapacity);

    uint8_t* GetData() { return mData; }
    const uint8_t* GetData() const { return mData; }
    uint32_t GetCapacity() const { return mCapacity; }

protected:
    void FreeData();

    uint8_t* mData = nullptr;
    uint32_t mCapacity = 0;
    uint32_t mGrowStep = 0;
    bool mOwnsData = true;
};

} // namespace Engine
