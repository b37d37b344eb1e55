#pragma once
// A packed picture file: one device texture holding many pictures, and the table of their rectangles
// with hit masks. Its atlas textures attach to it and share the device texture; while any of them is
// loaded the budget check leaves the atlas alone.

#include <memory>
#include <string>
#include <vector>

#include "resources/AtlasEntry.h"
#include "resources/Resource.h"

namespace Engine
{

class CAtlasTexture;
class CBitmap;
class CRenderTexture;

class CAtlas : public CResource
{
public:
    CAtlas();
    ~CAtlas() override;

    bool IsInUse() const override;
    uint64_t GetMemorySize() const override;
    bool LoadFromStream(CMemoryStream& iStream) override;
    void FreeData() override;
    std::unique_ptr<CBackgroundTask> CreateLoadTask() override;
    bool ApplyLoadTask(CBackgroundTask& iTask) override;

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    const std::vector<CAtlasEntry>& GetEntries() const { return mEntries; }
    CRenderTexture* GetRenderTexture() const { return mRenderTexture.get(); }

    // Kept by the atlas textures themselves as they attach and detach.
    void AttachTexture(CAtlasTexture* iTexture);
    void DetachTexture(CAtlasTexture* iTexture);
    const std::vector<CAtlasTexture*>& GetTextures() const { return mTextures; }

private:
    // Makes the device texture and takes the table over; false (and nothing kept) when no texture
    // could be made.
    bool TakeOver(std::unique_ptr<CBitmap> iPicture, std::vector<CAtlasEntry> iEntries);
    void ReportDamage(const std::string& iReason) const;

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<CAtlasEntry> mEntries;
    std::unique_ptr<CRenderTexture> mRenderTexture;
    std::vector<CAtlasTexture*> mTextures;
};

} // namespace Engine
