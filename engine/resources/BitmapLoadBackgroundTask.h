#pragma once
// The load task of a simple texture: decodes the picture, and builds its hit mask when one is wanted, on
// the loading thread; the texture makes the device texture from the result on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resources/ResourceLoadTask.h"

namespace Engine
{

class CBitmap;

class CBitmapLoadBackgroundTask : public CResourceLoadTask
{
public:
    // iMaxSide: the device's texture limit, read on the main thread when the task is made.
    CBitmapLoadBackgroundTask(std::u16string iPath, bool iHasAlpha, int32_t iMaxSide);
    ~CBitmapLoadBackgroundTask() override;

    const CBitmap* GetPicture() const { return mPicture.get(); }
    std::vector<bool> TakeMask() { return std::move(mMask); }
    // The size a picture declared when it was refused for being larger than a texture may be;
    // 0 × 0 otherwise.
    int32_t GetRefusedWidth() const { return mRefusedWidth; }
    int32_t GetRefusedHeight() const { return mRefusedHeight; }
    int32_t GetMaxSide() const { return mMaxSide; }

protected:
    bool Decode(CMemoryStream& iStream) override;
    void DropResult() override;

private:
    bool mHasAlpha;
    int32_t mMaxSide;
    std::unique_ptr<CBitmap> mPicture;
    std::vector<bool> mMask;
    int32_t mRefusedWidth = 0;
    int32_t mRefusedHeight = 0;
};

} // namespace Engine
