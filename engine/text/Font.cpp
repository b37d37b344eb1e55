/*
 * Loads a font by two routes, straight from a stream or through a background task applied later.
 * Both read the whole font first and meet in one step that makes its textures and swaps it in, so
 * a failed load leaves the font held before in place.
 */
#include "text/Font.h"

#include "core/Format.h"
#include "core/Panic.h"
#include "platform/TextConversion.h"
#include "resources/DeviceTexture.h"
#include "text/FontLoadBackgroundTask.h"

namespace Engine
{

CFont::CFont() : CResource(KindFont, FlagResource | FlagFont) {}

CFont::~CFont()
{
    // Done here because virtual calls made from the base destructor would no longer reach this
    // class's overrides.
    Destroy();
}

uint64_t CFont::GetMemorySize() const
{
    return mImp ? mImp->GetMemorySize() : 0;
}

void CFont::FreeData()
{
    mImp.reset();
}

void CFont::ReportDamage(const std::string& iReason) const
{
    Panic(Format("Damaged font %s: %s", ToNarrow(GetPath()).c_str(), iReason.c_str()), "Font", __LINE__);
}

bool CFont::TakeOver(std::unique_ptr<CFontImp> iImp)
{
    if (!iImp || !iImp->CreateDeviceResources())
        return false;
    if (mImp && IsLoaded())
    {
        // Text objects point into the tables of the font they laid out with: they let go of it first and
        // lay out again with the new one.
        SetState(StateUnloaded);
        // Destroys the old font, so it must come after the switch to the unloaded state.
        mImp = std::move(iImp);
        SetState(StateLoaded);
        return true;
    }
    // On a first load the state is not changed here.
    mImp = std::move(iImp);
    return true;
}

bool CFont::LoadFromStream(CMemoryStream& iStream)
{
    std::string error;
    std::unique_ptr<CFontImp> imp = CFontImp::ReadFile(iStream, GetDeviceTextureLimit(), error);
    if (!imp)
    {
        ReportDamage(error);
        return false;
    }
    return TakeOver(std::move(imp));
}

std::unique_ptr<CBackgroundTask> CFont::CreateLoadTask()
{
    return std::make_unique<CFontLoadBackgroundTask>(GetPath(), GetDeviceTextureLimit());
}

bool CFont::ApplyLoadTask(CBackgroundTask& iTask)
{
    auto* task = dynamic_cast<CFontLoadBackgroundTask*>(&iTask);
    if (!task)
        return false;
    if (!task->GetError().empty())
    {
        ReportDamage(task->GetError());
        return false;
    }
    // A task with neither error nor font ends in the null check of TakeOver and returns false.
    return TakeOver(task->TakeImp());
}

CFontImp::CSize CFont::MeasureText(std::u16string_view iText) const
{
    return mImp && IsLoaded() ? mImp->MeasureText(iText) : CFontImp::CSize();
}

} // namespace Engine
