#pragma once
// The load task of an atlas: reads and checks the atlas file and decodes its picture on the loading
// thread; the atlas makes the device texture from the result on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resources/AtlasEntry.h"
#include "resources/ResourceLoadTask.h"

namespace Engine
{

class CBitmap;

class CAtlasLoadBackgroundTask : public CResourceLoadTask
{
public:
    // iMaxSide: the device's texture limit, read on the main thread when the task is made.
    CAtlasLoadBackgroundTask(std::u16string iPath, int32_t iMaxSide);
    ~CAtlasLoadBackgroundTask() override;

    std::unique_ptr<CBitmap> TakePicture();
    std::vector<CAtlasEntry> TakeEntries();
    // Why a file that was there could not be read; empty after success or a missing file.
    const std::string& GetError() const { return mError; }

protected:
    bool Decode(CMemoryStream& iStream) override;
    void DropResult() override;

private:
    int32_t mMaxSide;
    std::unique_ptr<CBitmap> mPicture;
    std::vector<CAtlasEntry> mEntries;
    std::string mError;
};

} // namespace Engine
