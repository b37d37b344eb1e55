#pragma once
// A picture resource that can be drawn: its size, the device texture to bind, how its own unit
// rectangle maps into that device texture, and the hit mask that pixel-exact hit tests read.

#include <cstdint>
#include <vector>

#include "core/RectF.h"
#include "resources/Resource.h"

namespace Engine
{

class CRenderTexture;

class CTexture : public CResource
{
public:
    // The device texture, or null while none exists.
    virtual CRenderTexture* GetRenderTexture() const = 0;
    // A rectangle in the texture's own unit coordinates ((0, 0) top-left) in device-texture coordinates.
    virtual CRectF MapTexRect(const CRectF& iRect) const = 0;

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    // Whether a hit mask is to be built for the texture.
    bool HasAlpha() const { return mHasAlpha; }
    // A mask exactly width × height bits.
    bool HasAlphaMask() const;
    // True without a mask; otherwise the mask bit with the point clamped into the texture.
    bool IsOpaqueAt(int32_t iX, int32_t iY) const;
    const std::vector<bool>& GetAlphaMask() const { return mAlphaMask; }

    void ClearDescription() override;
    // Reads "has_alpha" after the base attributes.
    bool ReadXml(const pugi::xml_node& iElement) override;

protected:
    CTexture(int32_t iKind, uint32_t iFlags) : CResource(iKind, iFlags | FlagTexture) {}

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    // Bit x + width × y set where the pixel is not fully transparent; empty when there is none.
    std::vector<bool> mAlphaMask;
    bool mHasAlpha = true;
};

} // namespace Engine
