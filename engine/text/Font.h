#pragma once
// A font resource (fonts.xml): the file holds one of the three font kinds, read on the loading thread
// when loading is deferred; textures are made on the main thread. Text objects lay out through it.

#include <memory>
#include <string>

#include "resources/Resource.h"
#include "text/FontImp.h"

namespace Engine
{

class CFont : public CResource
{
public:
    CFont();
    ~CFont() override;

    uint64_t GetMemorySize() const override;
    // A damaged file is refused whole, with one report naming it; a font already held stays as it was.
    bool LoadFromStream(CMemoryStream& iStream) override;
    void FreeData() override;
    std::unique_ptr<CBackgroundTask> CreateLoadTask() override;
    bool ApplyLoadTask(CBackgroundTask& iTask) override;

    // Null while not loaded.
    CFontImp* GetImp() const { return mImp.get(); }
    // 0 × 0 while not loaded.
    CFontImp::CSize MeasureText(std::u16string_view iText) const;

private:
    // Takes a freshly read implementation over, making its textures; false (and nothing changed) when
    // they cannot be made.
    bool TakeOver(std::unique_ptr<CFontImp> iImp);
    void ReportDamage(const std::string& iReason) const;

    std::unique_ptr<CFontImp> mImp;
};

} // namespace Engine
