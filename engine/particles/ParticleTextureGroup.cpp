/*
 * Turns the encoded pictures of a particle type into one atlas and records where each landed as
 * texture coordinates from 0 to 1. AddFrame fills the list, Pack decodes, sorts and places the
 * pictures and copies them into a bitmap, and PrepareTexture turns that bitmap into a device
 * texture. The calls must come in that order, since each step works on what the one before left in
 * mFrames or mAtlas.
 */
#include "particles/ParticleTextureGroup.h"

#include <algorithm>

#include "render/RenderTexture.h"
#include "resources/Bitmap.h"
#include "resources/DeviceTexture.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"

namespace Engine
{

namespace
{

// The frame belongs to the group; x and y are the top-left corner in atlas pixels, rewritten by
// each Place attempt, so only the successful one counts.
struct CDecoded
{
    CParticleFrame* frame;
    std::unique_ptr<CBitmap> picture;
    int32_t x = 0;
    int32_t y = 0;
};

// A value above kMaxAtlasSide gives a power beyond it, for which Pack finds no size: 300 gives
// 512, 1500 gives 2048.
int32_t PowerOfTwoAtLeast(int32_t iValue)
{
    int32_t power = 1;
    while (power < iValue && power <= CParticleTextureGroup::kMaxAtlasSide)
        power *= 2;
    return power;
}

// Shelves the pictures in order into a iWidth × iHeight area; every shelf is as tall as the first
// picture of the list. False when one does not fit.
bool Place(std::vector<CDecoded>& ioPictures, int32_t iWidth, int32_t iHeight)
{
    int32_t x = 0, y = 0, shelf = 0;
    for (CDecoded& decoded : ioPictures)
    {
        const int32_t width = decoded.picture->GetWidth(), height = decoded.picture->GetHeight();
        if (width > iWidth || height > iHeight)
            return false;
        // The height is taken before the wrap below, so a picture that opens a later shelf does
        // not change it; this relies on the list being sorted tallest first.
        if (x == 0)
            shelf = height;
        if (x + width > iWidth)
        {
            x = 0;
            y += shelf;
        }
        if (y + height > iHeight)
            return false;
        decoded.x = x;
        decoded.y = y;
        x += width;
    }
    return true;
}

} // namespace

CParticleTextureGroup::CParticleTextureGroup() = default;

CParticleTextureGroup::~CParticleTextureGroup() = default;

void CParticleTextureGroup::AddFrame(const MAGIC_TEXTURE* iPicture)
{
    if (iPicture && iPicture->data)
    {
        auto frame = std::make_unique<CParticleFrame>();
        frame->picture = iPicture;
        mFrames.push_back(std::move(frame));
    }
    else
        mFrames.push_back(nullptr);
}

void CParticleTextureGroup::Pack()
{
    mAtlas.reset();
    const CPictureLoader* loader = CPictureLoader::Instance();
    std::vector<CDecoded> pictures;
    for (const auto& frame : mFrames)
    {
        if (!frame)
            continue;
        // Cleared first, so a picture skipped below keeps an empty rectangle.
        frame->texLeft = frame->texTop = frame->texRight = frame->texBottom = 0.0f;
        if (!loader || frame->picture->length == 0)
            continue;
        CMemoryStream stream(1024, frame->picture->data, frame->picture->length);
        std::unique_ptr<CBitmap> picture = loader->LoadPicture(stream, kMaxAtlasSide);
        if (picture && !picture->IsEmpty())
            pictures.push_back({frame.get(), std::move(picture)});
    }
    if (pictures.empty())
        return;
    if (pictures.size() > 1)
        std::stable_sort(pictures.begin(), pictures.end(),
                         [](const CDecoded& iA, const CDecoded& iB)
                         {
                             if (iA.picture->GetHeight() != iB.picture->GetHeight())
                                 return iA.picture->GetHeight() > iB.picture->GetHeight();
                             return iA.picture->GetWidth() > iB.picture->GetWidth();
                         });
    int32_t widest = 0;
    for (const CDecoded& decoded : pictures)
        widest = std::max(widest, decoded.picture->GetWidth());
    const int32_t firstWidth = PowerOfTwoAtLeast(widest);
    const int32_t firstHeight = PowerOfTwoAtLeast(pictures.front().picture->GetHeight());
    int32_t width = 0, height = 0;
    // Lower heights come first and each tries the widths in turn, so wide atlases are preferred:
    // three 100×100 pictures fail at 128×128 and 256×128 and fit at 512×128.
    for (int32_t h = firstHeight; h <= kMaxAtlasSide && !width; h *= 2)
        for (int32_t w = firstWidth; w <= kMaxAtlasSide; w *= 2)
            if (Place(pictures, w, h))
            {
                width = w;
                height = h;
                break;
            }
    if (!width)
        return;
    auto atlas = std::make_unique<CBitmap>(width, height);
    for (CDecoded& decoded : pictures)
    {
        CParticleFrame& frame = *decoded.frame;
        // In that 512×128 atlas the third picture starts at x 200, giving 200/512 = 0.390625 on
        // the left and 300/512 = 0.5859375 on the right.
        frame.texLeft = float(decoded.x) / float(width);
        frame.texTop = float(decoded.y) / float(height);
        frame.texRight = frame.texLeft + float(decoded.picture->GetWidth()) / float(width);
        frame.texBottom = frame.texTop + float(decoded.picture->GetHeight()) / float(height);
        CBitmap::Blit(*atlas, *decoded.picture, decoded.x, decoded.y);
    }
    mAtlas = std::move(atlas);
}

void CParticleTextureGroup::PrepareTexture()
{
    if (!mAtlas)
        return;
    mTexture = CreateDeviceTexture(*mAtlas);
    // Without a device the picture is kept, so that a later attempt has something to make it from.
    if (mTexture)
        mAtlas.reset();
}

uint64_t CParticleTextureGroup::GetMemorySize() const
{
    // Counts four bytes per pixel, and only once the texture exists: 512×128 gives 262144.
    return mTexture ? uint64_t(mTexture->GetWidth()) * uint64_t(mTexture->GetHeight()) * 4u : 0u;
}

} // namespace Engine
