#pragma once
// Reads a WAV sound: the source already holds the PCM, so reading is copying.

#include "sound/SoundDataSourceReader.h"

namespace Engine
{

class CSoundDataSourceReaderWav : public CSoundDataSourceReader
{
public:
    explicit CSoundDataSourceReaderWav(CSoundDataSource* iSource);
    ~CSoundDataSourceReaderWav() override;

    void Seek(uint32_t iOffset, int iOrigin) override;
    uint32_t Read(void* oDestination, uint32_t iCount) override;
};

} // namespace Engine
