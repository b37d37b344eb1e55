/*
 * Turns a font file into a CFontImp off the main thread and keeps it until TakeImp hands it over
 * or DropResult discards it; a null result means failure.
 */
#include "text/FontLoadBackgroundTask.h"

#include "text/FontImp.h"

namespace Engine
{

CFontLoadBackgroundTask::CFontLoadBackgroundTask(std::u16string iPath, int32_t iMaxSide)
    : CCheckedLoadTask(std::move(iPath), iMaxSide)
{
}

CFontLoadBackgroundTask::~CFontLoadBackgroundTask() = default;

bool CFontLoadBackgroundTask::Decode(CMemoryStream& iStream)
{
    mImp = CFontImp::ReadFile(iStream, mMaxSide, mError);
    return mImp != nullptr;
}

void CFontLoadBackgroundTask::DropResult()
{
    mImp.reset();
}

std::unique_ptr<CFontImp> CFontLoadBackgroundTask::TakeImp()
{
    return std::move(mImp);
}

} // namespace Engine
