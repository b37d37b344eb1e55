/*
 * Turns a decoded picture and its rectangle table into an atlas shared by many atlas textures.
 * LoadFromStream reads on the spot, while CreateLoadTask leaves the reading to a task whose result
 * ApplyLoadTask collects; both ways end in TakeOver. Each frees the old data first, so a failed
 * load leaves the atlas empty. The attached textures are plain pointers the atlas does not own.
 */
#include "resources/Atlas.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Panic.h"
#include "platform/TextConversion.h"
#include "render/RenderTexture.h"
#include "resources/AtlasLoadBackgroundTask.h"
#include "resources/AtlasReader.h"
#include "resources/AtlasTexture.h"
#include "resources/Bitmap.h"
#include "resources/DeviceTexture.h"

namespace Engine
{

CAtlas::CAtlas() : CResource(KindAtlas, FlagResource | FlagAtlas) {}

// Destroy has to run here, while mTextures still exists, because each texture answers by calling
// DetachTexture.
CAtlas::~CAtlas()
{
    // The textures hear that the atlas goes and detach themselves.
    Destroy();
}

bool CAtlas::IsInUse() const
{
    return std::any_of(mTextures.begin(), mTextures.end(),
                       [](const CAtlasTexture* iTexture) { return iTexture->IsLoaded(); });
}

uint64_t CAtlas::GetMemorySize() const
{
    uint64_t size = 0;
    // Four bytes a pixel: a 1024 x 512 texture counts as 2097152 bytes. Masks add one bit a pixel.
    if (mRenderTexture)
        size = uint64_t(mRenderTexture->GetWidth()) * uint64_t(mRenderTexture->GetHeight()) * 4u;
    for (const CAtlasEntry& entry : mEntries)
        size += entry.mask.size() / 8;
    return size;
}

void CAtlas::FreeData()
{
    mRenderTexture.reset();
    mWidth = mHeight = 0;
    mEntries.clear();
}

void CAtlas::ReportDamage(const std::string& iReason) const
{
    Panic(Format("Damaged atlas %s: %s", ToNarrow(GetPath()).c_str(), iReason.c_str()), "Atlas", __LINE__);
}

bool CAtlas::TakeOver(std::unique_ptr<CBitmap> iPicture, std::vector<CAtlasEntry> iEntries)
{
    if (!iPicture)
        return false;
    std::unique_ptr<CRenderTexture> texture = CreateDeviceTexture(*iPicture);
    if (!texture)
        return false;
    mRenderTexture = std::move(texture);
    mWidth = iPicture->GetWidth();
    mHeight = iPicture->GetHeight();
    mEntries = std::move(iEntries);
    return true;
}

bool CAtlas::LoadFromStream(CMemoryStream& iStream)
{
    FreeData();
    int32_t limit = GetDeviceTextureLimit();
    // No usable limit says nothing about the file, so this fails without a damage report.
    if (limit <= 0)
        return false;
    CAtlasReader reader;
    if (!reader.Read(iStream, limit))
    {
        ReportDamage(reader.GetError());
        return false;
    }
    return TakeOver(reader.TakePicture(), reader.TakeEntries());
}

std::unique_ptr<CBackgroundTask> CAtlas::CreateLoadTask()
{
    return std::make_unique<CAtlasLoadBackgroundTask>(GetPath(), GetDeviceTextureLimit());
}

bool CAtlas::ApplyLoadTask(CBackgroundTask& iTask)
{
    FreeData();
    // A task of another type gives null and fails the load, with the old data already freed.
    auto* task = dynamic_cast<CAtlasLoadBackgroundTask*>(&iTask);
    if (!task)
        return false;
    if (!task->GetError().empty())
    {
        ReportDamage(task->GetError());
        return false;
    }
    // A task that has neither error nor picture is refused by TakeOver's null test.
    return TakeOver(task->TakePicture(), task->TakeEntries());
}

void CAtlas::AttachTexture(CAtlasTexture* iTexture)
{
    // Attaching twice keeps a single entry, and null is ignored.
    if (iTexture && std::find(mTextures.begin(), mTextures.end(), iTexture) == mTextures.end())
        mTextures.push_back(iTexture);
}

void CAtlas::DetachTexture(CAtlasTexture* iTexture)
{
    std::erase(mTextures, iTexture);
}

} // namespace Engine
