#pragma once
// The abstract render device below the renderer: video modes, device objects, render states, drawing and
// the paired Begin/End modes of materials, transitions and the light mask. Nothing above it knows
// which graphics interface draws.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Matrix3.h"
#include "core/RGBA.h"
#include "core/RectF.h"
#include "core/Vector2.h"
#include "render/RenderTypes.h"
#include "render/Vertex.h"

namespace Engine
{

class CBitmap;
class CRenderOperation;
class CRenderTarget;
class CRenderTexture;
class CVertexBuffer;
class CVertexFormat;
class IRenderDeviceListener;

class CRenderDevice
{
public:
    virtual ~CRenderDevice() = default;

    virtual bool Init(const CVideoMode& iSize, bool iFullscreen) = 0;
    // Every display mode of 32 bits per pixel, in the system's order, duplicates kept.
    virtual void GetVideoModes(std::vector<CVideoMode>& oModes) = 0;
    virtual void SetVideoMode(const CVideoMode& iSize, bool iFullscreen) = 0;
    virtual void SetViewport(const CViewport& iRect) = 0;
    // Once per frame before drawing: whether drawing may happen this frame.
    virtual bool IsDeviceReady() = 0;

    virtual std::unique_ptr<CRenderTexture> CreateTexture(int32_t iWidth, int32_t iHeight,
                                                          bool iRenderTarget) = 0;
    // The longest side a texture may have. Pictures are checked against it before they are decoded, so
    // a file that claims a huge size never costs the memory. A device that cannot tell accepts what
    // every supported graphics card takes.
    virtual int32_t GetMaxTextureSize() { return 4096; }
    virtual std::unique_ptr<CRenderTarget> CreateRenderTarget(int32_t iWidth, int32_t iHeight,
                                                              bool iDepthStencil) = 0;
    virtual std::unique_ptr<CVertexFormat> CreateVertexFormat(int iKind) = 0;
    virtual std::unique_ptr<CVertexBuffer> CreateVertexBuffer(uint32_t iVertexBytes,
                                                              uint32_t iIndexBytes) = 0;

    virtual void SetTexture(int iStage, CRenderTexture* iTexture) = 0;
    virtual void SetTextureRepeatMode(int iStage, bool iRepeat) = 0;
    // Null selects the back buffer.
    virtual void SetRenderTarget(CRenderTarget* iTarget) = 0;
    virtual void SetVertexFormat(const CVertexFormat* iFormat) = 0;
    virtual void SetModelViewMatrix(const CMatrix3& iMatrix) = 0;
    virtual void SetProjectionMatrix(const CMatrix3& iMatrix) = 0;
    virtual void StencilEnabled(bool iEnabled) = 0;
    virtual void StencilFunction(int iFunction, uint32_t iReference, uint32_t iMask) = 0;
    virtual void StencilOperation(int iFail, int iDepthFail, int iPass) = 0;
    virtual void ColorMask(bool iRed, bool iGreen, bool iBlue, bool iAlpha) = 0;
    virtual void SetAlphaBlendEnabled(bool iEnabled) = 0;
    // Clears the current viewport of the current target; flags are EClearFlags.
    virtual void Clear(uint32_t iFlags, const CRGBA& iColor, float iDepth, uint32_t iStencil) = 0;
    // Fills a rectangle of model-view space with an opaque colour, untextured and unblended, by other
    // means than drawing it: a device may clear its viewport to the colour when the rectangle covers
    // all of it. Answers false when it did nothing, and the caller draws the rectangle.
    virtual bool FillOpaque(const CRectF&, const CRGBA&) { return false; }
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void Render(CVertexBuffer* iVertexBuffer) = 0;
    virtual void Render(const CRenderOperation* iOperation) = 0;
    // One rectangle as an indexed list of two triangles (0 1 2, 0 2 3) in a format of kind 2 or 3 (a
    // kind-2 quad ignores the texture coordinates): what sprites draw, without building an operation.
    // This one builds the operation and draws it; a device may take the corners directly.
    virtual void RenderQuad(const CVertexPCT (&iQuad)[4], const CVertexFormat* iFormat);
    virtual void Present() = 0;
    // Added to positions by users that must hit texel centres exactly.
    virtual CVector2 GetTexelOffset() = 0;

    // Cross-fade of the stage-0 result with the stage-1 texture (second texture coordinates):
    // iFactor is the second texture's share, in 255 steps.
    virtual void BeginSmooth(float iFactor, bool iAlphaBlend) = 0;
    virtual void EndSmooth() = 0;
    // Destination alpha minus source alpha; colour channels untouched.
    virtual void BeginLightMask() = 0;
    virtual void EndLightMask() = 0;
    // Around the composite of the light mask; no device needs them yet.
    virtual void BeginLightMaskComposite() {}
    virtual void EndLightMaskComposite() {}
    // Alpha blending and stencil testing on while objects are drawn into a render target.
    virtual void BeginSceneToTexture() = 0;
    virtual void EndSceneToTexture() = 0;
    // Colour w × stage 0 + (1 − w) × texture 1 with w = trunc((1 − iAlpha) × 255) / 255, alpha one.
    virtual void BeginAlphaTransition(float iAlpha) = 0;
    virtual void EndAlphaTransition() = 0;
    // Additive blending on or off.
    virtual void SetIntense(bool iIntense) = 0;
    virtual void ReleaseResources() = 0;
    virtual void DoReset() = 0;

    // The back buffer as drawn so far, top row first.
    virtual std::unique_ptr<CBitmap> GetBackBufferContent() = 0;
    // While set, each Present keeps a copy of the frame it shows, for GetLastFrame.
    virtual void SetKeepLastFrame(bool iKeep) = 0;
    // The last frame presented while keeping was on, or none.
    virtual std::unique_ptr<CBitmap> GetLastFrame() = 0;
    // Draw calls made since the device was created: merged drawing shows here.
    virtual uint64_t GetDrawCallCount() const = 0;

    void SetListener(IRenderDeviceListener* iListener) { mListener = iListener; }
    IRenderDeviceListener* GetListener() const { return mListener; }

protected:
    IRenderDeviceListener* mListener = nullptr;
};

} // namespace Engine
