#pragma once
// The pictures of one particle type packed into one atlas: built as a picture on the loading thread, made
// a device texture on the main thread. Its index among the effect's groups is the texture ID the
// particle library keeps for the type.

#include <memory>
#include <vector>

#include "particles/ParticleFrame.h"

namespace Engine
{

class CBitmap;
class CRenderTexture;

class CParticleTextureGroup
{
public:
    // Atlases are powers of two up to this side.
    static constexpr int32_t kMaxAtlasSide = 1024;

    CParticleTextureGroup();
    ~CParticleTextureGroup();
    CParticleTextureGroup(const CParticleTextureGroup&) = delete;
    CParticleTextureGroup& operator=(const CParticleTextureGroup&) = delete;

    // Frame k of the type stays at index k: a picture the library does not give is an empty entry.
    void AddFrame(const MAGIC_TEXTURE* iPicture);
    // Decodes the frames' pictures and shelves them, tallest first, into the smallest atlas that takes
    // them all. Pictures that do not decode are left out (their rectangle stays zero); when nothing
    // decodes or the pictures do not fit, the group has no atlas and its particles draw untextured.
    void Pack();
    // Main thread: the atlas becomes a device texture and is freed (kept when no texture could be made).
    void PrepareTexture();

    const std::vector<std::unique_ptr<CParticleFrame>>& GetFrames() const { return mFrames; }
    const CBitmap* GetAtlas() const { return mAtlas.get(); }
    CRenderTexture* GetTexture() const { return mTexture.get(); }
    uint64_t GetMemorySize() const;

private:
    std::vector<std::unique_ptr<CParticleFrame>> mFrames;
    std::unique_ptr<CBitmap> mAtlas;
    std::unique_ptr<CRenderTexture> mTexture;
};

} // namespace Engine
