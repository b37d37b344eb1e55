/*
 * Fills the resource by one of two routes: LoadFromStream opens the data in place, while
 * CreateLoadTask and ApplyLoadTask split the work between a task that opens it and the resource
 * that takes the result. Both end by moving a fully opened source into mSource, and both report a
 * damaged file the same way. While mSource is null, size and duration read as 0.
 */
#include "sound/SoundData.h"

#include "core/Format.h"
#include "core/Panic.h"
#include "platform/TextConversion.h"
#include "sound/SoundDataLoadBackgroundTask.h"
#include "sound/SoundDataSource.h"

namespace Engine
{

CSoundData::CSoundData() : CResource(KindSoundData, FlagResource | FlagSoundData) {}

CSoundData::~CSoundData()
{
    Destroy();
}

uint64_t CSoundData::GetMemorySize() const
{
    return mSource ? mSource->GetDataSize() : 0;
}

void CSoundData::FreeData()
{
    // Readers and samples hear that the source goes and let go of it.
    mSource.reset();
}

void CSoundData::ReportDamage(const std::string& iReason) const
{
    Panic(Format("Damaged sound %s: %s", ToNarrow(GetPath()).c_str(), iReason.c_str()), "SoundData",
          __LINE__);
}

bool CSoundData::LoadFromStream(CMemoryStream& iStream)
{
    auto source = std::make_unique<CSoundDataSource>();
    if (!source->Open(iStream))
    {
        ReportDamage(source->GetError());
        return false;
    }
    // Replaced only after Open succeeded, so a failed load leaves the earlier source in place.
    mSource = std::move(source);
    return true;
}

std::unique_ptr<CBackgroundTask> CSoundData::CreateLoadTask()
{
    return std::make_unique<CSoundDataLoadBackgroundTask>(GetPath());
}

bool CSoundData::ApplyLoadTask(CBackgroundTask& iTask)
{
    auto* task = dynamic_cast<CSoundDataLoadBackgroundTask*>(&iTask);
    if (!task)
        return false;
    if (!task->GetError().empty())
    {
        ReportDamage(task->GetError());
        return false;
    }
    std::unique_ptr<CSoundDataSource> source = task->TakeSource();
    // No error and no source either: the load fails without a damage report.
    if (!source)
        return false;
    mSource = std::move(source);
    return true;
}

float CSoundData::Duration(uint32_t iBytes) const
{
    return mSource ? mSource->Duration(iBytes) : 0.0f;
}

} // namespace Engine
