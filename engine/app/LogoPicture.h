#pragma once
// One logo: a picture drawn stretched over the whole design screen with its own alpha.

#include <memory>

#include "core/RectF.h"
#include "render/RenderTexture.h"

namespace Engine
{

class CRenderTexture;

class CLogoPicture
{
public:
    // iTexture may be null (nothing is drawn, timing still runs).
    explicit CLogoPicture(std::unique_ptr<CRenderTexture> iTexture);
    ~CLogoPicture();

    void Draw() const;
    float GetAlpha() const { return mAlpha; }
    void SetAlpha(float iAlpha) { mAlpha = iAlpha; }

private:
    float mAlpha = 1.0f;
    CRectF mRect;
    std::unique_ptr<CRenderTexture> mTexture;
};

} // namespace Engine
