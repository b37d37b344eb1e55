#pragma once
// The render device on OpenGL 3.3 core (through libepoxy, in an SDL window's context). Draws that share
// every state are merged: geometry is transformed by the model-view matrix as it arrives and collected
// until a state changes, then drawn with one call. Render targets are drawn upside down so that their
// texture rows come out top row first, like every other texture.

#include <array>
#include <memory>
#include <vector>

#include "platform/gl/DrawProgramGL.h"
#include "render/RenderDevice.h"

namespace Engine
{

class CRenderTargetGL;
class CRenderTextureGL;
class CWindowSDL;

class CRenderDeviceGL : public CRenderDevice
{
public:
    // Collected geometry is drawn and handed to the driver in parts of this many vertices once the driver
    // has drawn the frame before. A software rasteriser then starts on the first parts of a large frame
    // while the main thread still makes the rest: on two cores, 20,000 sprites take about a tenth less
    // time than as one draw at the frame's end. Smaller parts cost more in draws than they gain.
    static constexpr size_t kHandOverVertices = 8192;

    // Asks SDL for the pixel format the device needs; call before the window is made.
    static void PrepareWindow();
    // A device drawing into iWindow, or none when no OpenGL 3.3 core context can be had.
    static std::unique_ptr<CRenderDeviceGL> Create(CWindowSDL* iWindow);
    ~CRenderDeviceGL() override;

    bool Init(const CVideoMode& iSize, bool iFullscreen) override;
    void GetVideoModes(std::vector<CVideoMode>& oModes) override;
    void SetVideoMode(const CVideoMode& iSize, bool iFullscreen) override;
    void SetViewport(const CViewport& iRect) override;
    bool IsDeviceReady() override;

    std::unique_ptr<CRenderTexture> CreateTexture(int32_t iWidth, int32_t iHeight,
                                                  bool iRenderTarget) override;
    int32_t GetMaxTextureSize() override;
    std::unique_ptr<CRenderTarget> CreateRenderTarget(int32_t iWidth, int32_t iHeight,
                                                      bool iDepthStencil) override;
    std::unique_ptr<CVertexFormat> CreateVertexFormat(int iKind) override;
    std::unique_ptr<CVertexBuffer> CreateVertexBuffer(uint32_t iVertexBytes, uint32_t iIndexBytes) override;

    void SetTexture(int iStage, CRenderTexture* iTexture) override;
    void SetTextureRepeatMode(int iStage, bool iRepeat) override;
    void SetRenderTarget(CRenderTarget* iTarget) override;
    void SetVertexFormat(const CVertexFormat* iFormat) override;
    void SetModelViewMatrix(const CMatrix3& iMatrix) override;
    void SetProjectionMatrix(const CMatrix3& iMatrix) override;
    void StencilEnabled(bool iEnabled) override;
    void StencilFunction(int iFunction, uint32_t iReference, uint32_t iMask) override;
    void StencilOperation(int iFail, int iDepthFail, int iPass) override;
    void ColorMask(bool iRed, bool iGreen, bool iBlue, bool iAlpha) override;
    void SetAlphaBlendEnabled(bool iEnabled) override;
    void Clear(uint32_t iFlags, const CRGBA& iColor, float iDepth, uint32_t iStencil) override;
    bool FillOpaque(const CRectF& iRect, const CRGBA& iColor) override;
    void BeginScene() override;
    void EndScene() override;
    void Render(CVertexBuffer* iVertexBuffer) override;
    void Render(const CRenderOperation* iOperation) override;
    void RenderQuad(const CVertexPCT (&iQuad)[4], const CVertexFormat* iFormat) override;
    void Present() override;
    CVector2 GetTexelOffset() override { return {0.0f, 0.0f}; }

    void BeginSmooth(float iFactor, bool iAlphaBlend) override;
    void EndSmooth() override;
    void BeginLightMask() override;
    void EndLightMask() override;
    void BeginSceneToTexture() override;
    void EndSceneToTexture() override;
    void BeginAlphaTransition(float iAlpha) override;
    void EndAlphaTransition() override;
    void SetIntense(bool iIntense) override;
    void ReleaseResources() override;
    void DoReset() override;

    std::unique_ptr<CBitmap> GetBackBufferContent() override;
    void SetKeepLastFrame(bool iKeep) override;
    std::unique_ptr<CBitmap> GetLastFrame() override;
    uint64_t GetDrawCallCount() const override { return mDrawCalls; }

    // Draws what was collected; every change of drawing state and every access to texture memory
    // comes through here first.
    void Flush();
    // Device objects report their end so that nothing stays bound to them.
    void OnTextureDestroyed(CRenderTextureGL* iTexture);
    void OnRenderTargetDestroyed(CRenderTargetGL* iTarget);
    // The framebuffer that reads of texture memory go through.
    uint32_t GetReadFramebuffer() const { return mReadFramebuffer; }
    // Rebinds the framebuffer of the current target after a texture read borrowed the binding.
    void RestoreFramebuffer();

private:
    struct CDeviceVertex
    {
        float x, y;
        uint8_t color[4];
        float u0, v0, u1, v1;
    };

    CRenderDeviceGL(CWindowSDL* iWindow, void* iContext);
    bool CreateObjects();
    void SetInitialSettings();
    void ApplyProjection();
    void ApplyProjection(const CDrawProgramGL& iProgram);
    void ApplyViewport();
    void ApplyBlend();
    void ApplyMode();
    void BindStage(int iStage);
    // Binds a texture (or white for none) to a texture unit.
    void BindUnit(uint32_t iUnit, CRenderTextureGL* iTexture);
    // Plain drawing takes a stage-0 texture into the collection's slots when there is room: quads of
    // several textures then still become one draw.
    bool TakeIntoSlot(CRenderTextureGL* iTexture);
    void ResetSlots();
    int32_t FramebufferHeight() const;
    // glClear of the mask over the viewport given (scissored to it) of the framebuffer bound.
    void ClearArea(uint32_t iMask, const CViewport& iViewport);
    // The clear values of the depth and stencil bits in the mask, and their write masks opened.
    void SetDepthStencilClear(uint32_t iMask, float iDepth, uint32_t iStencil);
    void ReleaseHeldClear();
    void Append(const uint8_t* iVertices, uint32_t iVertexCount, int iKind, const uint8_t* iIndices,
                uint32_t iIndexCount, int iIndexElementType, bool iIndexed, int iOperationType);
    // Room for iVertexCount more vertices of the primitive class, drawing what was collected first when
    // the class differs or the collection is full.
    void MakeRoom(uint32_t iPrimitive, uint32_t iVertexCount);
    // Whether the frame presented last has been drawn.
    bool IsLastFrameDrawn();
    // iCount more collected vertices to write; MakeRoom has made the room.
    CDeviceVertex* AddVertices(size_t iCount);
    // The collection goes on in the vertex buffer, mapped with room for at least iAtLeast vertices; it
    // stays in the spare vertices when mapping fails.
    void MapVertices(size_t iAtLeast);
    // The mapping ends, or the spare vertices are sent, before a draw reads the buffer.
    void CloseVertices();
    // The vertex array a draw reads from: the mapped buffer's or the one sent with each draw.
    void BindVertexArray(bool iMapped);
    // A collected vertex's position, through the model-view matrix.
    void Place(CDeviceVertex& oVertex, float iX, float iY) const
    {
        oVertex.x = iX * mModelView.m[0][0] + iY * mModelView.m[1][0] + mModelView.m[2][0];
        oVertex.y = iX * mModelView.m[0][1] + iY * mModelView.m[1][1] + mModelView.m[2][1];
    }
    std::unique_ptr<CBitmap> ReadFramebuffer(uint32_t iFramebuffer, int32_t iWidth, int32_t iHeight,
                                             bool iFlip);

    CWindowSDL* mWindow;
    void* mContext;
    bool mLost = true;
    // One program per drawing mode.
    std::array<std::unique_ptr<CDrawProgramGL>, 3> mPrograms;
    // Plain drawing of a collection that uses more than one texture slot.
    std::unique_ptr<CDrawProgramGL> mSlottedProgram;
    uint32_t mVertexArray = 0;
    uint32_t mVertexBuffer = 0;
    uint32_t mIndexBuffer = 0;
    // Large collections are written into a buffer of their own, whose storage is kept from frame to
    // frame: new storage would come from the driver cleared, every time.
    uint32_t mMappedArray = 0;
    uint32_t mMappedBuffer = 0;
    size_t mMappedBytes = 0;
    bool mMappedArrayBound = false;
    uint32_t mWhiteTexture = 0;
    uint32_t mReadFramebuffer = 0;
    uint32_t mFrameFramebuffer = 0;
    uint32_t mFrameTexture = 0;
    CVideoMode mFrameSize;
    bool mKeepLastFrame = false;
    bool mHasLastFrame = false;

    // The drawing state as OpenGL has it.
    std::array<CRenderTextureGL*, 2> mTextures{nullptr, nullptr};
    std::array<bool, 2> mRepeat{true, true};
    CRenderTargetGL* mRenderTarget = nullptr;
    const CVertexFormat* mVertexFormat = nullptr;
    CViewport mViewport;
    CMatrix3 mModelView;
    CMatrix3 mProjection;
    bool mAlphaBlend = true;
    uint32_t mSourceBlend;
    uint32_t mDestinationBlend;
    uint32_t mBlendOperation;
    bool mStencilEnabled = false;
    uint32_t mStencilFunction;
    uint32_t mStencilReference = 0;
    uint32_t mStencilMask = 0xFFFFFFFF;
    std::array<uint32_t, 3> mStencilOperations;
    std::array<bool, 4> mColorMask{true, true, true, true};
    // A clear of the window's depth and stencil, held until a draw could read them. Depth is never
    // tested, and the stencil is read only by draws with its test on: a frame that draws with neither
    // leaves the held clear undone, and the rasteriser writes no depth or stencil at all.
    struct CHeldClear
    {
        bool held = false;
        uint32_t mask = 0;
        float depth = 1.0f;
        uint32_t stencil = 0;
        CViewport viewport;
    };
    CHeldClear mHeldClear;
    int mMode = 0;
    float mModeWeight = 1.0f;

    // What the Begin/End pairs restore.
    bool mSmoothAlphaBlend = true, mSmoothStencil = false;
    bool mSceneAlphaBlend = true, mSceneStencil = false;
    uint32_t mMaskSourceBlend = 0, mMaskDestinationBlend = 0, mMaskBlendOperation = 0;
    std::array<bool, 4> mMaskColorMask{true, true, true, true};

    // Geometry collected since the last draw, in one primitive class, and the number of indices that
    // draw it. While the collection is all quads, mIndices holds none of them (see mQuadsOnly).
    // The vertices go to mSpareVertices and are sent with the draw; a collection that grows large goes on
    // straight in the vertex buffer, mapped until its draw, so that nothing copies its vertices again on
    // the way to OpenGL.
    CDeviceVertex* mVertices = nullptr;
    size_t mVertexCount = 0;
    size_t mVertexCapacity = 0;
    bool mVerticesMapped = false;
    bool mMappingFailed = false;
    std::vector<CDeviceVertex> mSpareVertices;
    // The room of a mapping, in vertices: the largest collection seen, up to the collection limit.
    size_t mVertexMapSize = size_t(1) << 14;
    // Vertices of the current run of collections drawn early for want of room.
    size_t mRunVertices = 0;
    // The collection's size at which it is next offered to the driver, and the fence of the frame
    // presented last, until it is found passed.
    size_t mHandOverAt = kHandOverVertices;
    void* mLastFrame = nullptr;
    std::vector<uint32_t> mIndices;
    size_t mIndexCount = 0;
    uint32_t mPrimitive = 0;
    // The stage-0 textures the collection samples, by slot (slot 0 is what unit 0 holds), and the slot
    // of the current one, which collected vertices carry.
    std::array<CRenderTextureGL*, CDrawProgramGL::kSlots> mSlots{};
    int mSlotCount = 1;
    int mSlot = 0;
    // While everything collected is quads in the builders' index pattern (what sprites and text draw),
    // the draw uses a buffer of that pattern made once instead of sending the indices every time, and
    // the indices are not collected at all: the pattern is written out only if other geometry follows.
    bool mQuadsOnly = true;
    uint32_t mQuadIndexBuffer = 0;
    size_t mQuadIndexCount = 0;
    uint64_t mDrawCalls = 0;
};

} // namespace Engine
