#pragma once
// A texture made from one picture file: one device texture of the picture's exact size, mapped as it
// is, with a hit mask built from the picture's alpha unless the manifest turns it off.

#include <memory>
#include <vector>

#include "resources/Texture.h"

namespace Engine
{

class CBitmap;

class CSimpleTexture : public CTexture
{
public:
    CSimpleTexture();
    ~CSimpleTexture() override;

    CRenderTexture* GetRenderTexture() const override { return mRenderTexture.get(); }
    CRectF MapTexRect(const CRectF& iRect) const override { return iRect; }

    uint64_t GetMemorySize() const override;
    bool LoadFromStream(CMemoryStream& iStream) override;
    void FreeData() override;
    std::unique_ptr<CBackgroundTask> CreateLoadTask() override;
    bool ApplyLoadTask(CBackgroundTask& iTask) override;

private:
    // Makes the device texture from the picture and keeps the mask when it fits the texture.
    bool TakePicture(const CBitmap& iPicture, std::vector<bool> iMask);
    void ReportTooLarge(int32_t iWidth, int32_t iHeight, int32_t iMaxSide) const;

    std::unique_ptr<CRenderTexture> mRenderTexture;
};

} // namespace Engine
