/*
 * Runs a real CRenderer on a fake screen, window and device, so a test can compare the renderer's
 * device calls as text. CFakeRenderer builds the three fakes, hands their ownership to the
 * renderer, registers it as the global instance and initialises it. From then on the device turns
 * state changes and draws into strings that collect in one list, which a test reads and empties
 * between steps. Batched draws also leave a copy of their indices, which stays when the list is
 * emptied. The device pointer kept for tests does not own the device and is valid only while the
 * renderer lives.
 */
#pragma once
// A render device that draws nothing and records every call it gets, with a desktop and a window whose
// sizes a test chooses, so the renderer's own decisions can be checked call by call.

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Format.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "render/RenderDevice.h"
#include "render/RenderDeviceListener.h"
#include "render/RenderOperation.h"
#include "render/RenderTarget.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "render/VertexBuffer.h"
#include "render/VertexFormat.h"
#include "resources/Bitmap.h"

namespace Engine::Test
{

// Fills in the fields of CScreen directly, so the sizes come from the test and not from the
// machine it runs on.
class CFakeScreen : public CScreen
{
public:
    CFakeScreen(int32_t iWidth, int32_t iHeight, CWindowRect iWorkArea)
    {
        mWidth = iWidth;
        mHeight = iHeight;
        mWorkArea = iWorkArea;
    }
};

// Decorated windows have borders of 4 pixels and a 20-pixel title bar.
class CFakeWindow : public CWindow
{
public:
    void SetRect(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight) override
    {
        mRect = {iX, iY, iWidth, iHeight};
        // The client rectangle is derived here from the frame flags in force at this moment.
        mClientRect = InnerRect(mRect);
    }
    void SetClientRect(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight) override
    {
        SetRect(iX, iY, iWidth, iHeight);
    }
    void SetTitle(const std::u16string& iTitle) override { mTitle = iTitle; }
    void SetVisible(bool iVisible) override { mVisible = iVisible; }
    // Changes only the flag. The client rectangle keeps its old value until the next SetRect, and
    // the same holds for SetPopup.
    void SetDecorated(bool iDecorated) override { mDecorated = iDecorated; }
    void SetPopup(bool iPopup) override { mPopup = iPopup; }
    // Takes the frame off an outer rectangle. With a frame, {0, 0, 100, 100} becomes {4, 20, 92,
    // 76}: 4 pixels go left, right and below, and 20 above.
    CWindowRect InnerRect(const CWindowRect& iOuter) const override
    {
        int32_t side = Framed() ? 4 : 0, top = Framed() ? 20 : 0;
        return {iOuter.x + side, iOuter.y + top, iOuter.width - 2 * side, iOuter.height - top - side};
    }
    // The exact inverse of InnerRect for the same flags: {4, 20, 92, 76} becomes {0, 0, 100, 100}
    // again. A change to one border must be made in both.
    CWindowRect OuterRect(const CWindowRect& iClient) const override
    {
        int32_t side = Framed() ? 4 : 0, top = Framed() ? 20 : 0;
        return {iClient.x - side, iClient.y - top, iClient.width + 2 * side, iClient.height + top + side};
    }

private:
    // A popup has no frame even when it is also marked as decorated.
    bool Framed() const { return mDecorated && !mPopup; }
};

// Holds a size but no pixels: any content is accepted and dropped, and reading it back gives null.
class CFakeTexture : public CRenderTexture
{
public:
    using CRenderTexture::CRenderTexture;
    bool SetBitmapContent(const CBitmap*) override { return true; }
    std::unique_ptr<CBitmap> GetBitmapContent(const CRect&) override { return nullptr; }
};

class CFakeTarget : public CRenderTarget
{
public:
    // The target brings its own texture of the same size, marked as a render target, so code that
    // draws with the target's texture finds one.
    CFakeTarget(int32_t iWidth, int32_t iHeight) : CRenderTarget(iWidth, iHeight, false)
    {
        mTexture = std::make_unique<CFakeTexture>(iWidth, iHeight, true);
    }
    void OnDeviceLost(CRenderer*) override { ++lost; }
    void OnDeviceReset(CRenderer*) override { ++reset; }
    // Count the notifications, so a test can tell one that came twice from one that came once.
    int lost = 0;
    int reset = 0;
};

// Creating resources and answering queries, such as the video modes or the texel offset, leave no
// record. Expected lists therefore hold only state changes, draws and scene steps.
class CFakeRenderDevice : public CRenderDevice
{
public:
    explicit CFakeRenderDevice(std::vector<CVideoMode> iModes) : mModes(std::move(iModes)) {}

    std::vector<std::string> calls;
    // What each drawn batch held: vertex count and the indices.
    std::vector<std::vector<uint16_t>> batchIndices;

    void Record(std::string iCall) { calls.push_back(std::move(iCall)); }
    // Calls recorded since the last Take, which empties the record.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    // Plays the loss of a device by telling the listener, and does nothing when no listener is
    // set. Nothing is recorded for the loss itself; only calls made in response show up.
    void LoseDevice()
    {
        if (mListener)
            mListener->OnDeviceLost(this);
    }

    // Reports success whatever the size, so a renderer's handling of a failed device cannot be
    // reached through this fake.
    bool Init(const CVideoMode& iSize, bool iFullscreen) override
    {
        Record(Format("Init %ix%i %i", iSize.width, iSize.height, iFullscreen));
        return true;
    }
    // Replaces the caller's list with the modes given to the constructor, which may be none.
    void GetVideoModes(std::vector<CVideoMode>& oModes) override { oModes = mModes; }
    void SetVideoMode(const CVideoMode& iSize, bool iFullscreen) override
    {
        Record(Format("SetVideoMode %ix%i %i", iSize.width, iSize.height, iFullscreen));
    }
    void SetViewport(const CViewport& iRect) override
    {
        Record(Format("SetViewport %i %i %i %i", iRect.x, iRect.y, iRect.width, iRect.height));
    }
    bool IsDeviceReady() override { return true; }
    std::unique_ptr<CRenderTexture> CreateTexture(int32_t iWidth, int32_t iHeight,
                                                  bool iRenderTarget) override
    {
        return std::make_unique<CFakeTexture>(iWidth, iHeight, iRenderTarget);
    }
    std::unique_ptr<CRenderTarget> CreateRenderTarget(int32_t iWidth, int32_t iHeight, bool) override
    {
        return std::make_unique<CFakeTarget>(iWidth, iHeight);
    }
    std::unique_ptr<CVertexFormat> CreateVertexFormat(int iKind) override
    {
        return std::make_unique<CVertexFormat>(iKind);
    }
    // A plain CVertexBuffer takes the data, so the batch fills real memory that Render can read
    // back.
    std::unique_ptr<CVertexBuffer> CreateVertexBuffer(uint32_t iVertexBytes, uint32_t iIndexBytes) override
    {
        return std::make_unique<CVertexBuffer>(iVertexBytes, iIndexBytes);
    }
    void SetTexture(int iStage, CRenderTexture* iTexture) override
    {
        // Records only whether a texture was given; two different textures leave the same text.
        Record(Format("SetTexture %i %s", iStage, iTexture ? "texture" : "none"));
    }
    void SetTextureRepeatMode(int iStage, bool iRepeat) override
    {
        Record(Format("SetTextureRepeatMode %i %i", iStage, iRepeat));
    }
    void SetRenderTarget(CRenderTarget* iTarget) override
    {
        Record(iTarget ? Format("SetRenderTarget %ix%i", iTarget->GetWidth(), iTarget->GetHeight())
                       : std::string("SetRenderTarget back buffer"));
    }
    void SetVertexFormat(const CVertexFormat* iFormat) override
    {
        // Records the kind the format was created with, or -1 when the format is cleared with
        // null.
        Record(Format("SetVertexFormat %i", iFormat ? iFormat->GetKind() : -1));
    }
    void SetModelViewMatrix(const CMatrix3& iMatrix) override
    {
        // Two of the nine entries go into the record, so matrices that differ only in the others
        // look the same to a test. The projection below is shortened in the same way.
        Record(Format("SetModelViewMatrix %g %g", iMatrix.m[2][0], iMatrix.m[2][1]));
    }
    void SetProjectionMatrix(const CMatrix3& iMatrix) override
    {
        Record(Format("SetProjectionMatrix %g %g", iMatrix.m[0][0], iMatrix.m[1][1]));
    }
    void StencilEnabled(bool iEnabled) override { Record(Format("StencilEnabled %i", iEnabled)); }
    void StencilFunction(int iFunction, uint32_t iReference, uint32_t iMask) override
    {
        Record(Format("StencilFunction %i %u %u", iFunction, iReference, iMask));
    }
    void StencilOperation(int iFail, int iDepthFail, int iPass) override
    {
        Record(Format("StencilOperation %i %i %i", iFail, iDepthFail, iPass));
    }
    void ColorMask(bool iRed, bool iGreen, bool iBlue, bool iAlpha) override
    {
        Record(Format("ColorMask %i%i%i%i", iRed, iGreen, iBlue, iAlpha));
    }
    void SetAlphaBlendEnabled(bool iEnabled) override { Record(Format("SetAlphaBlendEnabled %i", iEnabled)); }
    void Clear(uint32_t iFlags, const CRGBA&, float, uint32_t iStencil) override
    {
        // The colour and the depth value are left out, so a test on Clear can check only the flags
        // and the stencil value.
        Record(Format("Clear %u %u", iFlags, iStencil));
    }
    void BeginScene() override { Record("BeginScene"); }
    void EndScene() override { Record("EndScene"); }
    void Render(CVertexBuffer* iBuffer) override
    {
        Record(Format("Render batch %u %u", iBuffer->GetNumVertices(), iBuffer->GetNumIndices()));
        // Sized from the buffer's own count, so the copy below fits. If the indices are not 16-bit
        // ones, the list stays at zeros.
        std::vector<uint16_t> indices(iBuffer->GetNumIndices());
        // The copy takes two bytes an index, which is right only for Index16, and it is skipped
        // for an empty list, whose data pointer may be null.
        if (iBuffer->IsIndexed() && iBuffer->GetIndexElementType() == Index16 && !indices.empty())
            std::memcpy(indices.data(), iBuffer->GetIndexBuffer(), indices.size() * 2);
        // Every batch draw adds an entry, even an empty one, so back() belongs to the latest
        // batch.
        batchIndices.push_back(indices);
        ++mDraws;
    }
    // Draws that bypass the batch record only their vertex count and add nothing to batchIndices,
    // so the text tells the two kinds of draw apart.
    void Render(const CRenderOperation* iOperation) override
    {
        Record(Format("Render operation %u", iOperation->GetNumVertices()));
        ++mDraws;
    }
    void Present() override { Record("Present"); }
    CVector2 GetTexelOffset() override { return {-0.5f, 0.5f}; }
    void BeginSmooth(float, bool) override { Record("BeginSmooth"); }
    void EndSmooth() override { Record("EndSmooth"); }
    void BeginLightMask() override { Record("BeginLightMask"); }
    void EndLightMask() override { Record("EndLightMask"); }
    void BeginSceneToTexture() override { Record("BeginSceneToTexture"); }
    void EndSceneToTexture() override { Record("EndSceneToTexture"); }
    void BeginAlphaTransition(float) override { Record("BeginAlphaTransition"); }
    void EndAlphaTransition() override { Record("EndAlphaTransition"); }
    void SetIntense(bool iIntense) override { Record(Format("SetIntense %i", iIntense)); }
    void ReleaseResources() override { Record("ReleaseResources"); }
    void DoReset() override { Record("DoReset"); }
    std::unique_ptr<CBitmap> GetBackBufferContent() override { return nullptr; }
    void SetKeepLastFrame(bool) override {}
    std::unique_ptr<CBitmap> GetLastFrame() override { return nullptr; }
    // Counts both kinds of draw since construction; Take does not reset it.
    uint64_t GetDrawCallCount() const override { return mDraws; }

private:
    std::vector<CVideoMode> mModes;
    uint64_t mDraws = 0;
};

// A renderer over the fake device, reachable through CRenderer::Instance() while it lives.
class CFakeRenderer
{
public:
    CFakeRenderer(int32_t iScreenWidth, int32_t iScreenHeight, std::vector<CVideoMode> iModes = {},
                  CWindowRect iWorkArea = {})
    {
        // A width of 0 means that no work area was given. The default leaves out 40 pixels at the
        // bottom: a 1024 × 768 screen gets {0, 0, 1024, 728}.
        if (iWorkArea.width == 0)
            iWorkArea = {0, 0, iScreenWidth, iScreenHeight - 40};
        auto device = std::make_unique<CFakeRenderDevice>(std::move(iModes));
        // Taken before the move below empties the unique_ptr. The object itself stays where it is,
        // so the pointer remains good.
        mDevice = device.get();
        mRenderer =
            std::make_unique<CRenderer>(std::make_unique<CFakeScreen>(iScreenWidth, iScreenHeight, iWorkArea),
                                        std::make_unique<CFakeWindow>(), std::move(device));
        // Registered before Init, so that code running during initialisation can already reach the
        // renderer through Instance().
        CRenderer::SetInstance(mRenderer.get());
        // The result is kept, since a constructor cannot return it; tests assert Initialised()
        // before they rely on the renderer.
        mInitialised = mRenderer->Init();
    }
    ~CFakeRenderer()
    {
        // Destroyed while Instance() still points to it, so its teardown can use the global.
        // Clearing the pointer afterwards keeps the next test from finding a dead renderer.
        mRenderer.reset();
        CRenderer::SetInstance(nullptr);
    }
    CRenderer* operator->() const { return mRenderer.get(); }
    CRenderer& Get() const { return *mRenderer; }
    CFakeRenderDevice& Device() const { return *mDevice; }
    bool Initialised() const { return mInitialised; }

private:
    std::unique_ptr<CRenderer> mRenderer;
    CFakeRenderDevice* mDevice;
    bool mInitialised;
};

} // namespace Engine::Test
