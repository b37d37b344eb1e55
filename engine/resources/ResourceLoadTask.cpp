/*
 * Fetches one resource file and has the subclass decode it, noting whether the file was missing,
 * refused or read.
 */
#include "resources/ResourceLoadTask.h"

#include "resources/ResourceMan.h"
#include "storage/Source.h"

namespace Engine
{

namespace
{
CSource* BackgroundSource()
{
    CResourceMan* manager = CResourceMan::Instance();
    return manager ? manager->GetBackgroundAssetsSource() : nullptr;
}
} // namespace

CResourceLoadTask::CResourceLoadTask(std::u16string iPath)
    : CResourceLoadTask(std::move(iPath), BackgroundSource())
{
}

CResourceLoadTask::CResourceLoadTask(std::u16string iPath, CSource* iSource)
    : mPath(std::move(iPath)), mSource(iSource)
{
}

void CResourceLoadTask::Run()
{
    DropResult();
    std::unique_ptr<CMemoryStream> stream = mSource ? mSource->Open(mPath) : nullptr;
    // A null source ends as Missing too, the same as a file that does not open.
    mOutcome = !stream ? Outcome::Missing : Decode(*stream) ? Outcome::Read : Outcome::Refused;
    // A refusing Decode may already have stored part of its result.
    if (mOutcome == Outcome::Refused)
        DropResult();
}

} // namespace Engine
