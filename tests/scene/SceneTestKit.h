#pragma once
// Pieces shared by the scene tests: a texture made from a bitmap in memory (with its hit mask, and a
// device texture when a renderer exists), a resource manager holding such textures, and an object that
// notes when it is drawn.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/RenderDevice.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "resources/Bitmap.h"
#include "resources/ResourceMan.h"
#include "resources/Texture.h"
#include "scene/GameObject.h"

namespace Engine::Test
{

class CBitmapTexture : public CTexture
{
public:
    CBitmapTexture(const std::string& iId, CBitmap iBitmap, bool iHasAlpha = true)
        : CTexture(KindSimpleTexture, FlagSimpleTexture), mBitmap(std::move(iBitmap))
    {
        SetId(iId);
        mHasAlpha = iHasAlpha;
    }
    ~CBitmapTexture() override { Destroy(); }

    bool Load(bool) override
    {
        if (IsLoaded())
            return true;
        mWidth = mBitmap.GetWidth();
        mHeight = mBitmap.GetHeight();
        if (mHasAlpha)
            mAlphaMask = mBitmap.GetAlphaMask();
        if (CRenderer* renderer = CRenderer::Instance())
        {
            mRenderTexture = renderer->GetDevice()->CreateTexture(mWidth, mHeight, false);
            if (!mRenderTexture || !mRenderTexture->SetBitmapContent(&mBitmap))
                return false;
        }
        SetState(StateLoaded);
        return true;
    }
    CRenderTexture* GetRenderTexture() const override { return mRenderTexture.get(); }
    CRectF MapTexRect(const CRectF& iRect) const override { return iRect; }
    uint64_t GetMemorySize() const override { return uint64_t(mWidth) * uint64_t(mHeight) * 4; }
    bool LoadFromStream(CMemoryStream&) override { return false; }
    void FreeData() override
    {
        mRenderTexture.reset();
        mAlphaMask.clear();
        mWidth = mHeight = 0;
    }
    std::unique_ptr<CBackgroundTask> CreateLoadTask() override { return nullptr; }
    bool ApplyLoadTask(CBackgroundTask&) override { return false; }

private:
    CBitmap mBitmap;
    std::unique_ptr<CRenderTexture> mRenderTexture;
};

// A bitmap from rows of characters: '#' opaque white, '.' transparent, 'r', 'g', 'b' opaque colours.
inline CBitmap Picture(const std::vector<std::string>& iRows)
{
    CBitmap bitmap(int32_t(iRows[0].size()), int32_t(iRows.size()));
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
        {
            char c = iRows[y][x];
            uint32_t color = c == '#'   ? 0xFFFFFFFFu
                             : c == 'r' ? 0xFFFF0000u
                             : c == 'g' ? 0xFF00FF00u
                             : c == 'b' ? 0xFF0000FFu
                                        : 0x00000000u;
            bitmap.SetColor(x, y, color);
        }
    return bitmap;
}

// A resource manager without files whose texture registry is filled by the test.
class CTextureKit
{
public:
    CTextureKit()
    {
        mResources = std::make_unique<CResourceMan>(nullptr, nullptr, CResourceMan::RegistryFactories{});
        CResourceMan::SetInstance(mResources.get());
        mResources->Init();
    }
    ~CTextureKit()
    {
        mResources.reset();
        CResourceMan::SetInstance(nullptr);
    }
    void Add(const std::string& iId, CBitmap iBitmap, bool iHasAlpha = true)
    {
        ASSERT_TRUE(mResources->GetRegistry(CResourceMan::TextureRegistry)
                        ->Add(std::make_unique<CBitmapTexture>(iId, std::move(iBitmap), iHasAlpha)));
    }

private:
    std::unique_ptr<CResourceMan> mResources;
};

// Notes its name in a shared log whenever it is drawn.
class CLoggingObject : public CGameObject
{
public:
    CLoggingObject(const std::string& iName, std::vector<std::string>* iLog) : CGameObject(iName), mLog(iLog)
    {
    }
    void Draw() override { mLog->push_back(GetName()); }

private:
    std::vector<std::string>* mLog;
};

inline void ExpectNear(const CVector2& iActual, float iX, float iY, float iTolerance = 1e-3f)
{
    EXPECT_NEAR(iActual.x, iX, iTolerance);
    EXPECT_NEAR(iActual.y, iY, iTolerance);
}

} // namespace Engine::Test
