#pragma once
// A sound resource (sounds.xml): a WAV or Ogg Vorbis file held in memory as a data source, read on the
// loading thread when loading is deferred. Sounds attach their samples to its source.

#include <memory>
#include <string>

#include "resources/Resource.h"

namespace Engine
{

class CSoundDataSource;

class CSoundData : public CResource
{
public:
    CSoundData();
    ~CSoundData() override;

    // The bytes held: the compressed file for Ogg Vorbis, the PCM data for WAV.
    uint64_t GetMemorySize() const override;
    // A file that is no playable sound is refused with one report naming it.
    bool LoadFromStream(CMemoryStream& iStream) override;
    void FreeData() override;
    std::unique_ptr<CBackgroundTask> CreateLoadTask() override;
    bool ApplyLoadTask(CBackgroundTask& iTask) override;

    // Seconds that iBytes of decoded sound last; 0 while not loaded.
    float Duration(uint32_t iBytes) const;
    // Null while not loaded.
    CSoundDataSource* GetSource() const { return mSource.get(); }

private:
    void ReportDamage(const std::string& iReason) const;

    std::unique_ptr<CSoundDataSource> mSource;
};

} // namespace Engine
