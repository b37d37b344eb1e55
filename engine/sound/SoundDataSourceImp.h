#pragma once
// What a sound data source knows about one file kind: it checks a file, says its format and which bytes
// to hold, and makes the readers that turn those bytes into PCM.

#include <cstdint>
#include <memory>
#include <string>

namespace Engine
{

class CMemoryStream;
class CSoundDataSource;
class CSoundDataSourceReader;

class CSoundDataSourceImp
{
public:
    enum Kind : int32_t
    {
        KindOgg = 1,
        KindWav = 2
    };

    virtual ~CSoundDataSourceImp();
    CSoundDataSourceImp(const CSoundDataSourceImp&) = delete;
    CSoundDataSourceImp& operator=(const CSoundDataSourceImp&) = delete;

    virtual void Close() { Reset(); }
    // The bytes the source holds for the file in iStream (read from its start) with the format fields
    // filled in; null, with GetError saying why, when the file cannot be used.
    virtual std::unique_ptr<CMemoryStream> Open(CMemoryStream& iStream) = 0;
    virtual std::unique_ptr<CSoundDataSourceReader> CreateReader(CSoundDataSource* iSource) = 0;
    // The format fields to 0.
    virtual void Reset();

    int32_t GetKind() const { return mKind; }
    uint32_t GetDecodedSize() const { return mDecodedSize; }
    int32_t GetChannels() const { return mChannels; }
    int32_t GetBitsPerSample() const { return mBitsPerSample; }
    int32_t GetSampleRate() const { return mSampleRate; }
    const std::string& GetError() const { return mError; }

protected:
    explicit CSoundDataSourceImp(int32_t iKind) : mKind(iKind) {}

    // Notes why the open failed and answers the null result.
    std::unique_ptr<CMemoryStream> Fail(std::string iReason);

    int32_t mKind;
    uint32_t mDecodedSize = 0;
    int32_t mChannels = 0;
    int32_t mBitsPerSample = 0;
    int32_t mSampleRate = 0;
    std::string mError;
};

} // namespace Engine
