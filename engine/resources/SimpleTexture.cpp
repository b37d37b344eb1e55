/*
 * Turns a decoded picture into a device texture plus hit mask by two routes. LoadFromStream
 * decodes on the spot, while CreateLoadTask hands the decoding to a task whose result
 * ApplyLoadTask takes over later. Both routes drop the old data first and meet in TakePicture, so
 * a load that fails leaves no texture and a size of 0 x 0.
 */
#include "resources/SimpleTexture.h"

#include "core/Format.h"
#include "core/Panic.h"
#include "platform/TextConversion.h"
#include "render/RenderTexture.h"
#include "resources/Bitmap.h"
#include "resources/BitmapLoadBackgroundTask.h"
#include "resources/DeviceTexture.h"
#include "resources/PictureLoader.h"

namespace Engine
{

CSimpleTexture::CSimpleTexture() : CTexture(KindSimpleTexture, FlagResource | FlagSimpleTexture) {}

CSimpleTexture::~CSimpleTexture()
{
    Destroy();
}

uint64_t CSimpleTexture::GetMemorySize() const
{
    uint64_t size = 0;
    if (mRenderTexture)
        size = uint64_t(mRenderTexture->GetWidth()) * uint64_t(mRenderTexture->GetHeight()) * 4u;
    // The mask holds one bit per pixel, hence the division by 8. A 256 x 256 texture with a mask
    // counts 262144 + 8192 = 270336 bytes.
    return size + mAlphaMask.size() / 8;
}

void CSimpleTexture::FreeData()
{
    mRenderTexture.reset();
    mAlphaMask.clear();
    mWidth = mHeight = 0;
}

bool CSimpleTexture::TakePicture(const CBitmap& iPicture, std::vector<bool> iMask)
{
    mRenderTexture = CreateDeviceTexture(iPicture);
    if (!mRenderTexture)
        return false;
    mWidth = mRenderTexture->GetWidth();
    mHeight = mRenderTexture->GetHeight();
    // Mask bits are addressed by the texture's width, so a mask of another size would answer for
    // the wrong pixels. It is dropped instead, and IsOpaqueAt then returns true everywhere.
    if (mHasAlpha && iPicture.GetWidth() == mWidth && iPicture.GetHeight() == mHeight &&
        iMask.size() == size_t(mWidth) * size_t(mHeight))
        mAlphaMask = std::move(iMask);
    return true;
}

void CSimpleTexture::ReportTooLarge(int32_t iWidth, int32_t iHeight, int32_t iMaxSide) const
{
    Panic(Format("Picture %s is %i x %i, larger than the largest texture side %i",
                 ToNarrow(GetPath()).c_str(), iWidth, iHeight, iMaxSide),
          "SimpleTexture", __LINE__);
}

bool CSimpleTexture::LoadFromStream(CMemoryStream& iStream)
{
    FreeData();
    const CPictureLoader* loader = CPictureLoader::Instance();
    int32_t limit = GetDeviceTextureLimit();
    int32_t width, height;
    if (!loader || limit <= 0 || !loader->ReadPictureSize(iStream, width, height))
        return false;
    // Checked on the size alone, before the pixels are decoded.
    if (width > limit || height > limit)
    {
        ReportTooLarge(width, height, limit);
        return false;
    }
    std::unique_ptr<CBitmap> picture = loader->LoadPicture(iStream, limit);
    if (!picture)
        return false;
    return TakePicture(*picture, mHasAlpha ? picture->GetAlphaMask() : std::vector<bool>());
}

std::unique_ptr<CBackgroundTask> CSimpleTexture::CreateLoadTask()
{
    return std::make_unique<CBitmapLoadBackgroundTask>(GetPath(), mHasAlpha, GetDeviceTextureLimit());
}

bool CSimpleTexture::ApplyLoadTask(CBackgroundTask& iTask)
{
    FreeData();
    auto* task = dynamic_cast<CBitmapLoadBackgroundTask*>(&iTask);
    if (!task)
        return false;
    // The task only records an oversized picture; the report is made here, when the result is
    // applied.
    if (task->GetRefusedWidth() > 0)
        ReportTooLarge(task->GetRefusedWidth(), task->GetRefusedHeight(), task->GetMaxSide());
    if (!task->GetPicture())
        return false;
    return TakePicture(*task->GetPicture(), task->TakeMask());
}

} // namespace Engine
