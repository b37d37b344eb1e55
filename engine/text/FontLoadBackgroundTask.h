#pragma once
// The load task of a font: reads and checks the font file, decodes its picture and opens its face on the
// loading thread; the font makes its textures from the result on the main thread.

#include <memory>

#include "resources/CheckedLoadTask.h"

namespace Engine
{

class CFontImp;

class CFontLoadBackgroundTask : public CCheckedLoadTask
{
public:
    CFontLoadBackgroundTask(std::u16string iPath, int32_t iMaxSide);
    ~CFontLoadBackgroundTask() override;

    std::unique_ptr<CFontImp> TakeImp();

protected:
    bool Decode(CMemoryStream& iStream) override;
    void DropResult() override;

private:
    std::unique_ptr<CFontImp> mImp;
};

} // namespace Engine
