#pragma once
// One pre-rendered page of glyphs: the picture decoded on the loading thread, kept only until the main
// thread has made the device texture from it.

#include <cstdint>
#include <memory>

namespace Engine
{

class CBitmap;
class CRenderTexture;

class CFontPage
{
public:
    CFontPage();
    ~CFontPage();

    void SetPicture(std::unique_ptr<CBitmap> iPicture);
    // None until CreateTexture has run.
    CRenderTexture* GetTexture() const { return mTexture.get(); }
    // What the page holds: the texture once made, the picture until then.
    uint64_t GetMemorySize() const;
    // Main thread: the picture becomes the texture; false when the texture cannot be made (the picture
    // stays). A page without picture needs nothing.
    bool CreateTexture();
    void Clear();

private:
    std::unique_ptr<CBitmap> mPicture;
    std::unique_ptr<CRenderTexture> mTexture;
};

} // namespace Engine
