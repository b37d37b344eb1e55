#pragma once
// Ogg Vorbis files: the source holds the compressed file, and each reader decodes it as it plays.

#include <cstddef>

#include "sound/SoundDataSourceImp.h"

namespace Engine
{

class CSoundDataSourceImpOgg : public CSoundDataSourceImp
{
public:
    CSoundDataSourceImpOgg() : CSoundDataSourceImp(KindOgg) {}

    std::unique_ptr<CMemoryStream> Open(CMemoryStream& iStream) override;
    std::unique_ptr<CSoundDataSourceReader> CreateReader(CSoundDataSource* iSource) override;

    // Where a decoder's seek lands in bytes of iSize, standing at iPosition: from the start (origin 0),
    // the position (1) or the end (2), as stdio counts, kept within the bytes.
    static uint32_t SeekTarget(uint32_t iPosition, uint32_t iSize, int64_t iOffset, int iOrigin);
    // Bytes a decoder's read of iCount items of iSize bytes asks for, at most iLeft.
    static uint32_t ReadCount(size_t iSize, size_t iCount, uint32_t iLeft);
};

} // namespace Engine
