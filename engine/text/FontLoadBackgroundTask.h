#pragma once
// The load task of a font: reads and checks the font file, decodes its picture and opens its face on the
// loading thread; the font makes its textures from the result on the main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "resources/ResourceLoadTask.h"

namespace Engine
{

class CFontImp;

class CFontLoadBackgroundTask : public CResourceLoadTask
{
public:
    // iMaxSide: the device's texture limit, read on the main thread when the task is made.
    CFontLoadBackgroundTask(std::u16string iPath, int32_t iMaxSide);
    ~CFontLoadBackgroundTask() override;

    std::unique_ptr<CFontImp> TakeImp();
    // Why a file that was there could not be read; empty after success or a missing file.
    const std::string& GetError() const { return mError; }

protected:
    bool Decode(CMemoryStream& iStream) override;
    void DropResult() override;

private:
    int32_t mMaxSide;
    std::unique_ptr<CFontImp> mImp;
    std::string mError;
};

} // namespace Engine
