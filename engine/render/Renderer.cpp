/*
 * Picks a video mode that suits the desktop, starts the window and the device in that order, and
 * then passes drawing to the device through cached state. The setters compare a value with the
 * cached one first, so the cache and the device must change together. Operations are either drawn
 * at once or gathered in the batch, which is drawn when it refuses an operation or when FlushBatch
 * is called. Matrices and render targets are saved on stacks, and clips are kept as a stack of
 * quads mirrored by counts in the stencil buffer. Objects that die report back here, so that
 * neither cache nor stacks keep their addresses.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/ConfigMan.h"
#include "core/Panic.h"
#include "core/StartupTimes.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/gl/RenderDeviceGL.h"
#include "platform/sdl/ScreenSDL.h"
#include "platform/sdl/WindowSDL.h"
#include "render/RenderTarget.h"
#include "render/RendererListener.h"
#include "render/VertexBuffer.h"
#include "render/VertexFormat.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "scene/Camera.h"

namespace Engine
{

CRenderer::CRenderer() = default;

CRenderer::CRenderer(std::unique_ptr<CScreen> iScreen, std::unique_ptr<CWindow> iWindow,
                     std::unique_ptr<CRenderDevice> iDevice)
    : mScreen(std::move(iScreen)), mWindow(std::move(iWindow)), mDevice(std::move(iDevice))
{
}

// Teardown runs against the order of creation: the clip operation lets go of its vertex format
// before the formats are freed, and the batch and formats go before the device that made them. The
// device is dropped before the window it was created for.
CRenderer::~CRenderer()
{
    mCamera = nullptr;
    mDefaultCamera.reset();
    mListeners.clear();
    mBatch.reset();
    mClipOperation.SetVertexFormat(nullptr);
    for (auto& format : mVertexFormats)
        format.reset();
    // The device gets no listener while it shuts down, so its last events cannot reach a
    // half-destroyed renderer.
    if (mDevice)
        mDevice->SetListener(nullptr);
    mDevice.reset();
    mWindow.reset();
    mScreen.reset();
    mRenderTargets.clear();
    mModelViews.clear();
    mProjections.clear();
    mClips.clear();
}

// Objects handed to the constructor are kept; only the missing ones are made here. The device must
// exist before the video mode is chosen, because the choice reads its mode list, and the mode must
// be known before the device is initialised with that size.
bool CRenderer::Init()
{
    if (!mScreen)
        mScreen = std::make_unique<CScreenSDL>();
    if (!mWindow)
    {
        // The window must be made for the device's pixel format.
        CRenderDeviceGL::PrepareWindow();
        mWindow.reset(CWindowSDL::Create(0, 0, mScreen->GetWidth(), mScreen->GetHeight()));
        if (!mWindow)
        {
            Panic("Could not create render device", "Renderer", __LINE__);
            return false;
        }
    }
    CStartupTimes::Mark("  window");
    if (CConfigMan* config = CConfigMan::Instance())
        mWindow->SetTitle(config->title.GetValue());
    // A device is only made for an SDL window. With another kind of window the cast gives null, so
    // the caller has to supply the device too or Init fails below.
    if (!mDevice)
        if (auto* window = dynamic_cast<CWindowSDL*>(mWindow.get()))
            mDevice = CRenderDeviceGL::Create(window);
    CStartupTimes::Mark("  GL context");
    if (!mDevice)
    {
        Panic("Could not create render device", "Renderer", __LINE__);
        return false;
    }
    mDevice->SetListener(this);
    mTexelOffset = mDevice->GetTexelOffset();
    mDevice->GetVideoModes(mVideoModes);

    CSettings settings = CConfigMan::Instance() ? CConfigMan::Instance()->GetCurrentSettings() : CSettings();
    // If the configured size is refused, the members keep their defaults, 1024 × 768 and
    // fullscreen, and the device is started with those.
    ChooseVideoMode({settings.xres.GetValue(), settings.yres.GetValue()}, settings.fullscreen.GetValue());
    mWindow->SetVisible(true);

    if (!mDevice->Init(mVideoSize, mFullscreen))
    {
        Panic("Could not create render device", "Renderer", __LINE__);
        return false;
    }
    CStartupTimes::Mark("  device: shaders and buffers");
    mDevice->SetViewport(mViewport);
    mTextures = {nullptr, nullptr};
    mTextureRepeat = {true, true};

    // The index is the vertex-format kind, so the array must stay in step with the kinds in
    // Vertex.h; DrawClipQuad, for one, asks for kind 3.
    for (int kind = 0; kind < 5; ++kind)
        mVertexFormats[kind] = mDevice->CreateVertexFormat(kind);
    // With kind 3 vertices of 20 bytes and 16-bit indices, 8192 index bytes hold 4096 indices, or
    // 682 quads of six. Those need 54560 vertex bytes, so the indices run out before the 65536
    // vertex bytes do.
    mBatch = mDevice->CreateVertexBuffer(kBatchVertexBytes, kBatchIndexBytes);
    if (!mBatch)
        return false;

    // The default camera shows the design area with the world origin in its lower left corner.
    mDefaultCamera = std::make_unique<CCamera>();
    mCamera = mDefaultCamera.get();
    // The camera is placed at the middle of the design area, (512, 384), which puts the origin in
    // the corner.
    mDefaultCamera->mPosition.StoreValue(CVector2(kDesignWidth / 2.0f, kDesignHeight / 2.0f));
    mDefaultCamera->SetViewSize(float(kDesignWidth), float(kDesignHeight));
    mDefaultCamera->OnLoaded();
    return true;
}

void CRenderer::SetCamera(CCamera* iCamera)
{
    // Before Init there is no default camera either, so null then leaves no camera and applies
    // nothing.
    mCamera = iCamera ? iCamera : mDefaultCamera.get();
    if (mCamera)
        mCamera->Apply();
}

bool CRenderer::ChooseVideoMode(const CVideoMode& iRequested, bool iFullscreen)
{
    // Every size below is divided by later; a size below one pixel keeps the mode in use.
    if (iRequested.width < 1 || iRequested.height < 1)
    {
        Panic("Invalid video mode", "Renderer", __LINE__);
        return false;
    }
    // The old style is remembered because the new one is set before the size is known to be
    // usable; a refusal further down puts it back.
    bool wasDecorated = mWindow->IsDecorated(), wasPopup = mWindow->IsPopup();
    if (iFullscreen)
    {
        mWindow->SetDecorated(false);
        mWindow->SetPopup(true);
    }
    else
    {
        mWindow->SetPopup(false);
        mWindow->SetDecorated(true);
    }

    CVideoMode size;
    CWindowRect outer;
    if (!iFullscreen)
    {
        const CWindowRect& work = mScreen->GetWorkArea();
        outer = mWindow->OuterRect({0, 0, iRequested.width, iRequested.height});
        // The frame is shrunk in proportion, first to the work area's width and then to its
        // height. An outer size of 1040 × 800 in a work area of 1366 × 728 passes the width test,
        // then becomes 946 × 728 and is centred 210 pixels from the left edge.
        if (outer.width > work.width && outer.width > 0)
        {
            outer.height = int32_t(std::lround(double(outer.height) * work.width / outer.width));
            outer.width = work.width;
        }
        if (outer.height > work.height && outer.height > 0)
        {
            outer.width = int32_t(std::lround(double(outer.width) * work.height / outer.height));
            outer.height = work.height;
        }
        outer.x = work.x + (work.width - outer.width) / 2;
        outer.y = work.y + (work.height - outer.height) / 2;
        // The picture gets what is left inside the fitted frame, which can be smaller than the
        // requested size.
        CWindowRect client = mWindow->InnerRect(outer);
        size = {client.width, client.height};
    }
    else
    {
        int32_t width = mScreen->GetWidth(), height = mScreen->GetHeight();
        // On a desktop wider than 1.4 to 1 the desktop size is used and the request only recorded.
        // The height test also guards the division.
        if (height > 0 && double(width) / height > 1.4)
            size = {width, height};
        else
        {
            // Otherwise the listed mode with the smallest sum of width and height differences
            // wins, the earlier one on a tie. For a request of 1024 × 768, 800 × 600 scores 224 +
            // 168 = 392 and beats 1280 × 1024 with 256 + 256 = 512.
            int64_t best = -1;
            for (const CVideoMode& mode : mVideoModes)
            {
                int64_t distance = std::llabs(int64_t(mode.width) - iRequested.width) +
                                   std::llabs(int64_t(mode.height) - iRequested.height);
                if (best < 0 || distance < best)
                    best = distance, size = mode;
            }
        }
        outer = {0, 0, size.width, size.height};
    }
    // An empty mode list or a window squeezed to nothing leaves no picture to letter-box.
    if (size.width < 1 || size.height < 1)
    {
        Panic("Invalid video mode", "Renderer", __LINE__);
        mWindow->SetPopup(wasPopup);
        mWindow->SetDecorated(wasDecorated);
        return false;
    }
    // Nothing can fail from here on, so the members change together or not at all.
    mRequestedSize = iRequested;
    mFullscreen = iFullscreen;
    mWindow->SetRect(outer.x, outer.y, outer.width, outer.height);
    mVideoSize = size;

    // Wide pictures get bars left and right: 1920 × 1080 gives a viewport 1440 wide starting at x
    // = 240. Up to a ratio of 1.4 the picture fills the whole area, slightly stretched where it is
    // not 4:3.
    if (double(size.width) / size.height > 1.4)
    {
        int32_t width = int32_t(std::lround(double(size.height) * kDesignWidth / kDesignHeight));
        mViewport = {(size.width - width) / 2, 0, width, size.height};
    }
    else
        mViewport = {0, 0, size.width, size.height};
    return true;
}

void CRenderer::ChangeVideoMode(const CVideoMode& iSize, bool iFullscreen)
{
    CVideoMode oldSize = mVideoSize;
    bool oldFullscreen = mFullscreen;
    // The old values are copied beforehand because ChooseVideoMode overwrites the members. A
    // request that ends in the same size and style still places the window again but leaves the
    // device alone.
    if (ChooseVideoMode(iSize, iFullscreen) && (mVideoSize != oldSize || mFullscreen != oldFullscreen))
    {
        mDevice->SetVideoMode(mVideoSize, mFullscreen);
        mDevice->SetViewport(mViewport);
    }
    mWindow->SetVisible(true);
}

bool CRenderer::IsDeviceReady()
{
    return mDevice && mDevice->IsDeviceReady();
}

void CRenderer::FillOpaque(const CRectF& iRect, const CRGBA& iColor)
{
    // What the batch holds was asked for earlier, so it must be drawn before the fill covers it.
    FlushBatch();
    // What follows finds the state a drawn fill leaves, whichever way the fill is made.
    SetTexture(0, nullptr);
    SetAlphaBlend(false);
    if (mDevice->FillOpaque(iRect, iColor))
        return;
    CRenderOperation fill;
    fill.AddRect(iRect.x1, iRect.y1, iRect.x2, iRect.y2, iColor);
    Render(fill);
}

void CRenderer::Clear(const CRGBA& iColor, float iDepth)
{
    // The viewport is widened for the clear and set back to the letter-box afterwards. The stencil
    // returns to 0, the count PushClip starts from when no clip is in force.
    mDevice->SetViewport({0, 0, mVideoSize.width, mVideoSize.height});
    mDevice->Clear(ClearAll, iColor, iDepth, 0);
    mDevice->SetViewport(mViewport);
}

void CRenderer::BeginScene()
{
    // Scenes nest: only the outermost BeginScene and its matching EndScene reach the device.
    if (mSceneDepth++ == 0)
        mDevice->BeginScene();
}

void CRenderer::EndScene()
{
    // An EndScene without a BeginScene is ignored, so the depth never drops below zero.
    if (mSceneDepth == 0)
        return;
    if (--mSceneDepth == 0)
        mDevice->EndScene();
}

void CRenderer::Present()
{
    if (mSceneDepth != 0)
        Panic("Begin scene/end scene error", "Renderer", __LINE__);
    mDevice->Present();
    CStartupTimes::FirstFrame();
}

void CRenderer::SetProjectionMatrix(const CMatrix3& iMatrix)
{
    if (iMatrix == mProjection)
        return;
    mProjection = iMatrix;
    mDevice->SetProjectionMatrix(mProjection);
}

void CRenderer::PushModelViewMatrix()
{
    mModelViews.push_back(mModelView);
}

void CRenderer::PopModelViewMatrix()
{
    if (mModelViews.empty())
        return;
    // The matrix is copied out first, since pop_back destroys the element. Going through the
    // setter keeps cache and device equal; a pop from an empty stack changes nothing.
    CMatrix3 saved = mModelViews.back();
    mModelViews.pop_back();
    SetModelViewMatrix(saved);
}

void CRenderer::PushProjectionMatrix()
{
    mProjections.push_back(mProjection);
}

void CRenderer::PopProjectionMatrix()
{
    if (mProjections.empty())
        return;
    CMatrix3 saved = mProjections.back();
    mProjections.pop_back();
    SetProjectionMatrix(saved);
}

void CRenderer::SetRenderTarget(CRenderTarget* iTarget)
{
    if (iTarget == mRenderTarget)
        return;
    mRenderTarget = iTarget;
    mDevice->SetRenderTarget(iTarget);
    if (iTarget)
        mDevice->SetViewport({0, 0, iTarget->GetWidth(), iTarget->GetHeight()});
    else
        mDevice->SetViewport(mViewport);
}

void CRenderer::PushRenderTarget(CRenderTarget* iTarget)
{
    // The saved entry may be null, which stands for the back buffer.
    mRenderTargets.push_back(mRenderTarget);
    SetRenderTarget(iTarget);
}

void CRenderer::PopRenderTarget()
{
    // An empty stack leads back to the back buffer, not to the current target.
    CRenderTarget* saved = nullptr;
    if (!mRenderTargets.empty())
    {
        saved = mRenderTargets.back();
        mRenderTargets.pop_back();
    }
    SetRenderTarget(saved);
}

void CRenderer::DrawClipQuad(const CVector2 (&iQuad)[4])
{
    // Built here rather than through the builders so the clip never depends on the global accessor.
    const CVertexFormat* format = GetVertexFormat(3);
    mClipOperation.SetVertexFormat(format);
    mClipOperation.SetOperationType(OperationTriangleList);
    mClipOperation.SetIndexElementType(Index16);
    mClipOperation.SetIndexed(true);
    mClipOperation.Clear();
    CVertexPCT vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = {iQuad[i].x, iQuad[i].y, CRGBA::White(), 0.0f, 0.0f};
    // Two triangles share the diagonal from corner 0 to corner 2, which covers the quad exactly
    // only if it is convex with its corners in order.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    mClipOperation.AddVertices(vertices, 4);
    mClipOperation.AddIndices(indices, 6);
    Render(mClipOperation);
}

// Each pixel's stencil value counts the clips that cover it, and drawing passes only where that
// count equals the stack depth. The first quad raises 0 to 1; a second is drawn while the test
// still asks for 1, so only pixels inside both reach 2.
void CRenderer::PushClip(const CVector2 (&iQuad)[4])
{
    if (mClips.empty())
    {
        mDevice->StencilEnabled(true);
        mDevice->StencilFunction(CompareEqual, 0, 255);
    }
    mDevice->StencilOperation(StencilKeep, StencilIncrementWrap, StencilIncrementWrap);
    // Colour writes are off while the quad is drawn, so it marks the stencil without showing.
    mDevice->ColorMask(false, false, false, false);
    DrawClipQuad(iQuad);
    mDevice->ColorMask(true, true, true, true);
    mDevice->StencilOperation(StencilKeep, StencilKeep, StencilKeep);
    mClips.push_back({iQuad[0], iQuad[1], iQuad[2], iQuad[3]});
    // The test moves to the new depth only after the quad has been drawn under the old one.
    mDevice->StencilFunction(CompareEqual, uint32_t(mClips.size()), 255);
}

// Undoes PushClip by drawing the same corners again and lowering the count where it equals the
// current depth. The corners are stored as given, so the matrices must be those in force at the
// push, or other pixels are lowered.
void CRenderer::PopClip()
{
    if (mClips.empty())
        return;
    mDevice->StencilOperation(StencilKeep, StencilDecrementWrap, StencilDecrementWrap);
    mDevice->ColorMask(false, false, false, false);
    const std::array<CVector2, 4>& top = mClips.back();
    const CVector2 quad[4] = {top[0], top[1], top[2], top[3]};
    DrawClipQuad(quad);
    mDevice->ColorMask(true, true, true, true);
    mDevice->StencilOperation(StencilKeep, StencilKeep, StencilKeep);
    mClips.pop_back();
    mDevice->StencilFunction(CompareEqual, uint32_t(mClips.size()), 255);
    if (mClips.empty())
    {
        mDevice->StencilFunction(CompareAlways, 0, 255);
        mDevice->StencilEnabled(false);
    }
}

void CRenderer::SetIntense(bool iIntense)
{
    if (iIntense == mIntense)
        return;
    mIntense = iIntense;
    mDevice->SetIntense(iIntense);
}

void CRenderer::Render(const CRenderOperation& iOperation)
{
    if (!iOperation.GetVertexFormat() || iOperation.GetNumVertices() == 0)
        return;
    SetVertexFormat(iOperation.GetVertexFormat());
    SetTextureRepeatMode(0, iOperation.GetTextureRepeat());
    mDevice->Render(&iOperation);
}

void CRenderer::Flush()
{
    // The batch is closed before its contents are looked at or drawn. Callers make sure that it
    // exists.
    mBatch->DoEnd();
    if (mBatch->GetNumVertices() == 0)
        return;
    SetVertexFormat(mBatch->GetVertexFormat());
    SetTextureRepeatMode(0, true);
    mDevice->Render(mBatch.get());
}

void CRenderer::RenderBatched(const CRenderOperation& iOperation)
{
    if (!mBatch || !iOperation.GetVertexFormat() || iOperation.GetNumVertices() == 0)
        return;
    // The batch holds 16-bit indices and can only append lists; anything else, and anything larger
    // than the whole batch, is drawn on its own, after what the batch already holds.
    int type = iOperation.GetOperationType();
    bool list = type == OperationPointList || type == OperationLineList || type == OperationTriangleList;
    // This test also guarantees that an operation refused by a partly filled batch has room in the
    // emptied one below.
    bool tooLarge = iOperation.GetVertexBytes() > mBatch->GetVertexCapacity() ||
                    (iOperation.IsIndexed() && iOperation.GetIndexBytes() > mBatch->GetIndexCapacity());
    if (!list || tooLarge || (iOperation.IsIndexed() && iOperation.GetIndexElementType() != Index16))
    {
        FlushBatch();
        Render(iOperation);
        return;
    }
    if (!mBatch->IsBegun())
        mBatch->DoBegin(type, iOperation.GetVertexFormat(), iOperation.GetIndexElementType(),
                        iOperation.IsIndexed());
    if (mBatch->Add(iOperation))
        return;
    // The batch refused the operation, so its contents are drawn and it starts afresh with this
    // operation's type, format and indexing.
    Flush();
    mBatch->DoBegin(type, iOperation.GetVertexFormat(), iOperation.GetIndexElementType(),
                    iOperation.IsIndexed());
    mBatch->Add(iOperation);
}

void CRenderer::FlushBatch()
{
    if (mBatch && mBatch->IsBegun())
        Flush();
}

void CRenderer::AddListener(IRendererListener* iListener)
{
    // Null and repeated listeners are dropped, so each is told once per event.
    if (iListener && std::find(mListeners.begin(), mListeners.end(), iListener) == mListeners.end())
        mListeners.push_back(iListener);
}

void CRenderer::RemoveListener(IRendererListener* iListener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), iListener), mListeners.end());
}

void CRenderer::OnDeviceLost(CRenderDevice*)
{
    // A listener may leave the list while it is told.
    std::vector<IRendererListener*> listeners = mListeners;
    // The copy keeps the loop valid while the list changes, and the second lookup skips a listener
    // that was removed, and perhaps destroyed, by an earlier one. One added meanwhile is not told
    // of this event.
    for (IRendererListener* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->OnDeviceLost(this);
}

void CRenderer::OnDeviceReset(CRenderDevice*)
{
    std::vector<IRendererListener*> listeners = mListeners;
    for (IRendererListener* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->OnDeviceReset(this);
}

void CRenderer::OnTextureDestroyed(CRenderTexture* iTexture)
{
    // The same texture may be bound to both stages, so the search does not stop at the first
    // match.
    for (int stage = 0; stage < 2; ++stage)
        if (mTextures[stage] == iTexture)
        {
            mTextures[stage] = nullptr;
            if (mDevice)
                mDevice->SetTexture(stage, nullptr);
        }
}

void CRenderer::OnRenderTargetDestroyed(CRenderTarget* iTarget)
{
    RemoveListener(iTarget);
    // Saved entries become null rather than being erased, so pushes and pops still pair up;
    // popping such an entry selects the back buffer.
    std::replace(mRenderTargets.begin(), mRenderTargets.end(), iTarget, static_cast<CRenderTarget*>(nullptr));
    if (mRenderTarget == iTarget && mDevice)
        SetRenderTarget(nullptr);
}

void CRenderer::SetKeepLastFrame(bool iKeep)
{
    if (mDevice)
        mDevice->SetKeepLastFrame(iKeep);
}

std::unique_ptr<CBitmap> CRenderer::GetLastFrame()
{
    return mDevice ? mDevice->GetLastFrame() : nullptr;
}

bool CRenderer::SaveLastFrame(const std::string& iPath)
{
    std::unique_ptr<CBitmap> frame = GetLastFrame();
    CPictureLoader* loader = CPictureLoader::Instance();
    return frame && loader && loader->SavePng(*frame, iPath);
}

} // namespace Engine
