#pragma once
// The singleton through which everything is drawn: it owns the game window and the render device, picks
// the video mode and the letter-boxed viewport of the 1024 × 768 design area, and keeps the drawing
// state (matrices, render targets, the stencil clip stack, a cache of device states and the batch).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/Matrix3.h"
#include "core/RGBA.h"
#include "core/RectF.h"
#include "core/Singleton.h"
#include "core/Vector2.h"
#include "render/RenderDevice.h"
#include "render/RenderDeviceListener.h"
#include "render/RenderOperation.h"
#include "render/RenderTypes.h"

namespace Engine
{

class CBitmap;
class CCamera;
class CRenderTarget;
class CRenderTexture;
class CScreen;
class CVertexBuffer;
class CVertexFormat;
class CWindow;
class IRendererListener;

class CRenderer : public CSingletonOf<CRenderer>, public IRenderDeviceListener
{
public:
    static constexpr int32_t kDesignWidth = 1024;
    static constexpr int32_t kDesignHeight = 768;
    static constexpr uint32_t kBatchVertexBytes = 65536;
    static constexpr uint32_t kBatchIndexBytes = 8192;

    // Makes the desktop description, the window and the device of this platform in Init.
    CRenderer();
    // Uses the given ones instead (any may be null to have Init make it).
    CRenderer(std::unique_ptr<CScreen> iScreen, std::unique_ptr<CWindow> iWindow,
              std::unique_ptr<CRenderDevice> iDevice);
    ~CRenderer() override;
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    bool Init() override;

    // Applies a video mode: window style and size, then the device when size or style changed.
    void ChangeVideoMode(const CVideoMode& iSize, bool iFullscreen);
    bool IsDeviceReady();
    // Clears colour, depth and stencil of the whole window, the bars outside the viewport included.
    void Clear(const CRGBA& iColor, float iDepth);
    // Fills a rectangle of the current model view with an opaque colour, untextured and unblended.
    void FillOpaque(const CRectF& iRect, const CRGBA& iColor);
    void BeginScene();
    void EndScene();
    void Present();

    void SetModelViewMatrix(const CMatrix3& iMatrix)
    {
        if (iMatrix == mModelView)
            return;
        mModelView = iMatrix;
        mDevice->SetModelViewMatrix(mModelView);
    }
    void SetProjectionMatrix(const CMatrix3& iMatrix);
    void PushModelViewMatrix();
    void PopModelViewMatrix();
    void PushProjectionMatrix();
    void PopProjectionMatrix();
    const CMatrix3& GetModelViewMatrix() const { return mModelView; }
    const CMatrix3& GetProjectionMatrix() const { return mProjection; }

    // Null is the back buffer. The device viewport follows: the target's size, or the letter-box.
    void SetRenderTarget(CRenderTarget* iTarget);
    void PushRenderTarget(CRenderTarget* iTarget);
    void PopRenderTarget();
    CRenderTarget* GetRenderTarget() const { return mRenderTarget; }

    // Restricts drawing to a convex quad (corners in order, current coordinates), within any clip
    // already pushed.
    void PushClip(const CVector2 (&iQuad)[4]);
    void PopClip();
    size_t GetClipDepth() const { return mClips.size(); }

    // These reach the device only when the value differs from the cached one.
    void SetAlphaBlend(bool iEnabled)
    {
        if (iEnabled == mAlphaBlend)
            return;
        mAlphaBlend = iEnabled;
        mDevice->SetAlphaBlendEnabled(iEnabled);
    }
    void SetIntense(bool iIntense);
    void SetTexture(int iStage, CRenderTexture* iTexture)
    {
        if (iStage < 0 || iStage > 1 || mTextures[iStage] == iTexture)
            return;
        mTextures[iStage] = iTexture;
        mDevice->SetTexture(iStage, iTexture);
    }
    void SetTextureRepeatMode(int iStage, bool iRepeat)
    {
        if (iStage < 0 || iStage > 1 || mTextureRepeat[iStage] == iRepeat)
            return;
        mTextureRepeat[iStage] = iRepeat;
        mDevice->SetTextureRepeatMode(iStage, iRepeat);
    }
    void SetVertexFormat(const CVertexFormat* iFormat)
    {
        if (iFormat == mVertexFormat)
            return;
        mVertexFormat = iFormat;
        mDevice->SetVertexFormat(iFormat);
    }
    bool GetAlphaBlend() const { return mAlphaBlend; }
    bool GetIntense() const { return mIntense; }
    CRenderTexture* GetTexture(int iStage) const { return mTextures[iStage & 1]; }

    // Draws an operation at once.
    void Render(const CRenderOperation& iOperation);
    // Draws one rectangle at once, as the device's RenderQuad takes it, in the vertex format of iKind
    // (2 or 3) with the texture-repeat wish of the operation it stands for.
    void RenderQuad(const CVertexPCT (&iQuad)[4], int iKind, bool iRepeat)
    {
        const CVertexFormat* format = iKind == 2 || iKind == 3 ? GetVertexFormat(iKind) : nullptr;
        if (!format)
            return;
        SetVertexFormat(format);
        SetTextureRepeatMode(0, iRepeat);
        mDevice->RenderQuad(iQuad, format);
    }
    // Appends an operation to the batch, drawing what the batch held first when the operation does not
    // fit with it.
    void RenderBatched(const CRenderOperation& iOperation);
    void FlushBatch();

    void AddListener(IRendererListener* iListener);
    void RemoveListener(IRendererListener* iListener);
    size_t GetListenerCount() const { return mListeners.size(); }
    void OnDeviceLost(CRenderDevice* iSource) override;
    void OnDeviceReset(CRenderDevice* iSource) override;
    // Device objects tell the renderer when they go, so that nothing keeps pointing at them.
    void OnTextureDestroyed(CRenderTexture* iTexture);
    void OnRenderTargetDestroyed(CRenderTarget* iTarget);

    // While set, every presented frame is kept so that the last one can be saved.
    void SetKeepLastFrame(bool iKeep);
    // The last frame shown on screen (window size, bars included), or none when frames were not kept.
    std::unique_ptr<CBitmap> GetLastFrame();
    // Writes the last frame shown as a PNG file; false when there is none or it cannot be written.
    bool SaveLastFrame(const std::string& iPath);

    CRenderDevice* GetDevice() const { return mDevice.get(); }
    // The longest texture side the device takes; 0 while there is no device.
    int32_t GetMaxTextureSize() const { return mDevice ? mDevice->GetMaxTextureSize() : 0; }
    CWindow* GetWindow() const { return mWindow.get(); }
    CScreen* GetScreen() const { return mScreen.get(); }
    const CVideoMode& GetVideoSize() const { return mVideoSize; }
    const CVideoMode& GetRequestedSize() const { return mRequestedSize; }
    const CViewport& GetViewport() const { return mViewport; }
    bool IsFullscreen() const { return mFullscreen; }
    const std::vector<CVideoMode>& GetVideoModes() const { return mVideoModes; }
    const CVertexFormat* GetVertexFormat(int iKind) const
    {
        return iKind >= 0 && iKind < 5 ? mVertexFormats[iKind].get() : nullptr;
    }
    CVertexBuffer* GetBatch() const { return mBatch.get(); }
    const CVector2& GetTexelOffset() const { return mTexelOffset; }
    // The camera everything is drawn and picked through; the default one unless another was set.
    CCamera* GetCamera() const { return mCamera; }
    CCamera* GetDefaultCamera() const { return mDefaultCamera.get(); }
    // Null goes back to the default camera; the camera's projection is applied at once.
    void SetCamera(CCamera* iCamera);

private:
    // The video-mode choice; false (and nothing changed) when it yields no usable size.
    bool ChooseVideoMode(const CVideoMode& iRequested, bool iFullscreen);
    void DrawClipQuad(const CVector2 (&iQuad)[4]);
    void Flush();

    std::unique_ptr<CScreen> mScreen;
    std::unique_ptr<CWindow> mWindow;
    std::unique_ptr<CRenderDevice> mDevice;

    CVideoMode mVideoSize{kDesignWidth, kDesignHeight};
    CVideoMode mRequestedSize{kDesignWidth, kDesignHeight};
    CViewport mViewport{0, 0, kDesignWidth, kDesignHeight};
    bool mFullscreen = true;
    std::vector<CVideoMode> mVideoModes;
    int mSceneDepth = 0;

    std::array<CRenderTexture*, 2> mTextures{nullptr, nullptr};
    std::array<bool, 2> mTextureRepeat{true, true};
    const CVertexFormat* mVertexFormat = nullptr;
    CRenderTarget* mRenderTarget = nullptr;
    std::vector<CRenderTarget*> mRenderTargets;
    CMatrix3 mModelView;
    CMatrix3 mProjection;
    std::vector<CMatrix3> mModelViews;
    std::vector<CMatrix3> mProjections;
    std::vector<std::array<CVector2, 4>> mClips;
    bool mAlphaBlend = true;
    bool mIntense = false;

    std::array<std::unique_ptr<CVertexFormat>, 5> mVertexFormats;
    std::unique_ptr<CVertexBuffer> mBatch;
    CRenderOperation mClipOperation;
    CVector2 mTexelOffset;
    std::vector<IRendererListener*> mListeners;
    std::unique_ptr<CCamera> mDefaultCamera;
    CCamera* mCamera = nullptr;
};

} // namespace Engine
