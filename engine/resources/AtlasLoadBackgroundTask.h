#pragma once
// The load task of an atlas: reads and checks the atlas file and decodes its picture on the loading
// thread; the atlas makes the device texture from the result on the main thread.

#include <memory>
#include <vector>

#include "resources/AtlasEntry.h"
#include "resources/CheckedLoadTask.h"

namespace Engine
{

class CBitmap;

class CAtlasLoadBackgroundTask : public CCheckedLoadTask
{
public:
    CAtlasLoadBackgroundTask(std::u16string iPath, int32_t iMaxSide);
    ~CAtlasLoadBackgroundTask() override;

    std::unique_ptr<CBitmap> TakePicture();
    std::vector<CAtlasEntry> TakeEntries();

protected:
    bool Decode(CMemoryStream& iStream) override;
    void DropResult() override;

private:
    std::unique_ptr<CBitmap> mPicture;
    std::vector<CAtlasEntry> mEntries;
};

} // namespace Engine
