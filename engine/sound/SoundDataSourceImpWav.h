#pragma once
// RIFF WAVE files of integer PCM: the source holds the "data" payload exactly as stored.

#include "sound/SoundDataSourceImp.h"

namespace Engine
{

class CSoundDataSourceImpWav : public CSoundDataSourceImp
{
public:
    CSoundDataSourceImpWav() : CSoundDataSourceImp(KindWav) {}

    std::unique_ptr<CMemoryStream> Open(CMemoryStream& iStream) override;
    std::unique_ptr<CSoundDataSourceReader> CreateReader(CSoundDataSource* iSource) override;
};

} // namespace Engine
