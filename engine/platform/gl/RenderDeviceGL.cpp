/*
 * Draws the engine's 2D geometry through an OpenGL 3.3 core context that SDL supplies, gathering
 * quads, strips, fans and lists into one growing collection instead of drawing each as it comes.
 * Render and RenderQuad convert vertices to one device format and append them; Flush uploads the
 * collection, draws it with a single call and empties it. Collected geometry belongs to the GL
 * state in force when it arrived, so a setter that would change that state flushes first, and
 * skips both steps when the value is already set. Plain drawing may also gather several textures,
 * each vertex carrying the slot of its own. Depth and stencil clears of the window are held back
 * until a draw reads the stencil.
 */
#include "platform/gl/RenderDeviceGL.h"

#include <SDL.h>
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <epoxy/gl.h>

#include "core/Format.h"
#include "core/Panic.h"
#include "platform/gl/DrawProgramGL.h"
#include "platform/gl/RenderTargetGL.h"
#include "platform/gl/RenderTextureGL.h"
#include "platform/sdl/WindowSDL.h"
#include "render/RenderDeviceListener.h"
#include "render/RenderOperation.h"
#include "render/VertexBuffer.h"
#include "render/VertexFormat.h"
#include "resources/Bitmap.h"

namespace Engine
{

// The device keeps GL names and enums in uint32_t members and hands their addresses to the glGen
// and glDelete calls, which is correct only when the sizes agree.
static_assert(sizeof(GLuint) == sizeof(uint32_t) && sizeof(GLenum) == sizeof(uint32_t));

namespace
{
// Collected geometry is drawn before it grows past this many vertices.
constexpr size_t kMaxCollectedVertices = size_t(1) << 20;
// A collection that reaches this many vertices goes on in the mapped vertex buffer; smaller ones are sent
// with their draw, which for them costs less than fresh mapped storage.
constexpr size_t kMapVerticesFrom = 4096;
// The builders' index pattern of one quad.
constexpr uint32_t kQuadPattern[6] = {0, 1, 2, 0, 2, 3};

// Index i of quads drawn one after another in that pattern.
uint32_t QuadPatternIndex(size_t iIndex)
{
    // Index 10 lies in the second quad: 10 / 6 * 4 = 4, plus kQuadPattern[4] = 2, gives vertex 6.
    return uint32_t(iIndex / 6 * 4 + kQuadPattern[iIndex % 6]);
}

// Maps the engine's comparison numbers 0 to 7 by table position, so 3 gives GL_LEQUAL; a number
// outside the table lets every pixel pass.
GLenum CompareFunctionGL(int iFunction)
{
    static const GLenum functions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                       GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return iFunction >= 0 && iFunction < 8 ? functions[iFunction] : GL_ALWAYS;
}

// Works like CompareFunctionGL: 2 gives GL_REPLACE, and a number outside the table leaves the
// stencil value as it is.
GLenum StencilOperationGL(int iOperation)
{
    static const GLenum operations[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                        GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return iOperation >= 0 && iOperation < 8 ? operations[iOperation] : GL_KEEP;
}

// The 0..255 step of a factor: its integer part, clamped (NaN gives 0).
int Quantise(float iValue)
{
    // 0.5 gives 127.5 and so step 127. The limits are tested on the float, before the conversion,
    // because converting a float outside int's range is undefined; NaN fails both comparisons and
    // ends at 0.
    float scaled = iValue * 255.0f;
    if (scaled >= 255.0f)
        return 255;
    return scaled > 0.0f ? int(scaled) : 0;
}

// Reports the error OpenGL has recorded, which may stem from any call since the last check and not
// just from the one named in iCall.
void CheckError(const char* iCall, const char* iFunction, int iLine)
{
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        Panic(Format("GL error. \ncrash in: %s \ncode: %x \nfunction: %s \nline: %i", iCall, error, iFunction,
                     iLine),
              "RenderDeviceGL", iLine);
}
} // namespace

// SDL reads these attributes when it creates the window and the context, so this has to run before
// the window is made.
void CRenderDeviceGL::PrepareWindow()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Like a display-format back buffer: no alpha, so a compositor never sees the window as translucent.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Gives null when there is no window, no suitable context or when the objects cannot be made.
// Until the device exists this function deletes the context itself; afterwards the device's
// destructor does.
std::unique_ptr<CRenderDeviceGL> CRenderDeviceGL::Create(CWindowSDL* iWindow)
{
    if (!iWindow)
        return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(iWindow->GetHandle());
    if (!context)
    {
        std::fprintf(stderr, "No OpenGL 3.3 core context: %s\n", SDL_GetError());
        return nullptr;
    }
    // A context that was created may still be an OpenGL ES one or too old, so its kind and version
    // are checked before any object is made.
    if (SDL_GL_MakeCurrent(iWindow->GetHandle(), context) != 0 || !epoxy_is_desktop_gl() ||
        epoxy_gl_version() < 33)
    {
        std::fprintf(stderr, "No OpenGL 3.3 core context: %s\n", SDL_GetError());
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // From here the device owns the context: if CreateObjects fails, returning drops the device
    // and its destructor cleans up what was made.
    std::unique_ptr<CRenderDeviceGL> device(new CRenderDeviceGL(iWindow, context));
    if (!device->CreateObjects())
        return nullptr;
    return device;
}

// The starting blend and stencil values are the ones SetInitialSettings sends to OpenGL, so the
// cached state and the context agree from the first draw on.
CRenderDeviceGL::CRenderDeviceGL(CWindowSDL* iWindow, void* iContext)
    : mWindow(iWindow), mContext(iContext), mSourceBlend(GL_SRC_ALPHA),
      mDestinationBlend(GL_ONE_MINUS_SRC_ALPHA), mBlendOperation(GL_FUNC_ADD),
      mStencilFunction(GL_ALWAYS), mStencilOperations{GL_KEEP, GL_KEEP, GL_KEEP}
{
}

CRenderDeviceGL::~CRenderDeviceGL()
{
    // Collected geometry is drawn and the listener is told of the loss while the context and its
    // objects still exist.
    if (!mLost)
    {
        mLost = true;
        ReleaseResources();
        if (mListener)
            mListener->OnDeviceLost(this);
    }
    // GL names belong to a context, so the deletions below need this one to be current.
    SDL_GL_MakeCurrent(mWindow->GetHandle(), mContext);
    for (auto& program : mPrograms)
        program.reset();
    glDeleteVertexArrays(1, &mVertexArray);
    glDeleteVertexArrays(1, &mMappedArray);
    glDeleteBuffers(1, &mVertexBuffer);
    glDeleteBuffers(1, &mMappedBuffer);
    glDeleteBuffers(1, &mIndexBuffer);
    // Flush makes this buffer when it first draws a collection of quads; without one the name may
    // still be 0, which OpenGL ignores here.
    glDeleteBuffers(1, &mQuadIndexBuffer);
    glDeleteTextures(1, &mWhiteTexture);
    glDeleteTextures(1, &mFrameTexture);
    glDeleteFramebuffers(1, &mReadFramebuffer);
    glDeleteFramebuffers(1, &mFrameFramebuffer);
    if (mLastFrame)
        glDeleteSync(static_cast<GLsync>(mLastFrame));
    // Comes after the deletions, which need the context.
    SDL_GL_DeleteContext(mContext);
}

// Makes the objects that live as long as the device, then brings OpenGL to the cached state. False
// when a shader program failed to build.
bool CRenderDeviceGL::CreateObjects()
{
    for (int mode = 0; mode < 3; ++mode)
    {
        mPrograms[mode] = std::make_unique<CDrawProgramGL>(mode);
        if (!mPrograms[mode]->IsValid())
            return false;
    }
    mSlottedProgram = std::make_unique<CDrawProgramGL>(CDrawProgramGL::ModeNormal, true);
    if (!mSlottedProgram->IsValid())
        return false;

    glGenBuffers(1, &mIndexBuffer);
    glGenBuffers(1, &mVertexBuffer);
    glGenBuffers(1, &mMappedBuffer);
    mMappedBytes = 0;
    const GLsizei stride = sizeof(CDeviceVertex);
    // Both arrays describe the same vertex layout but read from different buffers: one is filled
    // through a mapping, the other by an upload with each draw. The attribute calls record the
    // buffer bound at that moment, so the binding must come before them. mVertexArray is last and
    // stays bound.
    for (auto [array, buffer] : {std::pair{&mMappedArray, mMappedBuffer}, {&mVertexArray, mVertexBuffer}})
    {
        glGenVertexArrays(1, array);
        glBindVertexArray(*array);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
        glEnableVertexAttribArray(CDrawProgramGL::kPosition);
        glVertexAttribPointer(CDrawProgramGL::kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(CDeviceVertex, x)));
        glEnableVertexAttribArray(CDrawProgramGL::kColor);
        // Normalised bytes: 255 reaches the shader as 1.0.
        glVertexAttribPointer(CDrawProgramGL::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(CDeviceVertex, color)));
        glEnableVertexAttribArray(CDrawProgramGL::kTexCoord0);
        glVertexAttribPointer(CDrawProgramGL::kTexCoord0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(CDeviceVertex, u0)));
        glEnableVertexAttribArray(CDrawProgramGL::kTexCoord1);
        // Carries real second coordinates in the mixing modes and the texture slot, in u1, in
        // plain drawing.
        glVertexAttribPointer(CDrawProgramGL::kTexCoord1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(CDeviceVertex, u1)));
    }
    // Must match the array the loop left bound, as BindVertexArray skips the GL call when this
    // flag says nothing changes.
    mMappedArrayBound = false;

    // Stages without a texture sample white, so the vertex colour shows unchanged.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &mWhiteTexture);
    // Unit 2 is the work unit: binding here leaves the textures that drawing samples, on units 0,
    // 1 and 3 upwards, in place.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, mWhiteTexture);
    // OpenGL's default minifying filter expects mipmaps. This texture has one level, so without
    // this setting it would be incomplete and not sample white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, white);

    glGenFramebuffers(1, &mReadFramebuffer);
    glGenFramebuffers(1, &mFrameFramebuffer);
    // Just a name for now; Present gives the texture its storage once the frame's size is known.
    glGenTextures(1, &mFrameTexture);
    mViewport = {0, 0, 0, 0};
    // The drawable size is in pixels and can differ from the window's size on a high-density
    // display.
    SDL_GL_GetDrawableSize(mWindow->GetHandle(), &mViewport.width, &mViewport.height);
    SetInitialSettings();
    CheckError("CreateObjects", "Engine::CRenderDeviceGL::CreateObjects", __LINE__);
    return true;
}

// Sends the whole cached state to OpenGL without comparing. The setters skip a value that equals
// their cache, so a context that had drifted from the cache would otherwise stay wrong.
void CRenderDeviceGL::SetInitialSettings()
{
    // Rows are taken as tightly packed, whatever their width, both in uploads and when reading
    // back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Drawing follows submission order, with no depth test. Culling stays off because strips and
    // mirrored matrices give triangles of either winding.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(mVertexArray);
    mMappedArrayBound = false;
    ApplyBlend();
    if (mStencilEnabled)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
    glStencilFunc(mStencilFunction, GLint(mStencilReference), mStencilMask);
    glStencilOp(mStencilOperations[0], mStencilOperations[1], mStencilOperations[2]);
    glColorMask(mColorMask[0], mColorMask[1], mColorMask[2], mColorMask[3]);
    BindStage(0);
    BindStage(1);
    RestoreFramebuffer();
    ApplyViewport();
    // Puts the mode's program in use and gives it the weight and projection, the latter depending
    // on whether a render target is set.
    ApplyMode();
}

// Makes the context current, sets the video mode and sends the state again. A device marked as
// lost comes back here, and its listener is told once the state is in place.
bool CRenderDeviceGL::Init(const CVideoMode& iSize, bool iFullscreen)
{
    SDL_GL_MakeCurrent(mWindow->GetHandle(), mContext);
    // Off screen nobody watches the frames; on a display they follow its refresh.
    const char* driver = SDL_GetCurrentVideoDriver();
    // Interval 0 presents without waiting, 1 waits for the display's refresh. An unknown driver
    // name counts as a display.
    SDL_GL_SetSwapInterval(driver && std::strcmp(driver, "offscreen") == 0 ? 0 : 1);
    SetVideoMode(iSize, iFullscreen);
    SetInitialSettings();
    if (mLost)
    {
        mLost = false;
        DoReset();
        if (mListener)
            mListener->OnDeviceReset(this);
    }
    return true;
}

// Lists the first display's modes that use four bytes per pixel. Sizes are not made unique, so one
// that the display offers at several refresh rates can appear several times.
void CRenderDeviceGL::GetVideoModes(std::vector<CVideoMode>& oModes)
{
    oModes.clear();
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && SDL_BYTESPERPIXEL(mode.format) == 4 && mode.w > 0 &&
            mode.h > 0)
            oModes.push_back({mode.w, mode.h});
    }
    // A display that lists no mode of its own (as off screen) still has the one it shows.
    SDL_DisplayMode desktop;
    if (oModes.empty() && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
        oModes.push_back({desktop.w, desktop.h});
}

void CRenderDeviceGL::SetVideoMode(const CVideoMode& iSize, bool iFullscreen)
{
    // What was collected for the old size is drawn before the window changes.
    Flush();
    SDL_Window* window = mWindow->GetHandle();
    if (iFullscreen)
    {
        SDL_DisplayMode desktop;
        // At the desktop's own size the window just covers the desktop, with no change of display
        // mode; any other size needs a real mode switch.
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w == iSize.width &&
            desktop.h == iSize.height)
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        else
        {
            // The zeroed format and refresh rate leave that choice to SDL.
            SDL_DisplayMode mode{};
            mode.w = iSize.width;
            mode.h = iSize.height;
            SDL_SetWindowDisplayMode(window, &mode);
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
        }
    }
    else
    {
        // Full screen is left first, since SDL applies a window size to windowed windows.
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, iSize.width, iSize.height);
    }
    // The window's height enters the viewport's y, so the same mViewport can need another GL
    // rectangle after the change.
    ApplyViewport();
}

// The height of whatever is drawn into: the render target's, or the window's in pixels, asked anew
// each time because the window can be resized.
int32_t CRenderDeviceGL::FramebufferHeight() const
{
    if (mRenderTarget)
        return mRenderTarget->GetHeight();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(mWindow->GetHandle(), &width, &height);
    return height;
}

void CRenderDeviceGL::ApplyViewport()
{
    // Viewports count rows from the top; the back buffer's rows count from the bottom, while render
    // targets are drawn upside down and keep the top-first count.
    int32_t y = mRenderTarget ? mViewport.y : FramebufferHeight() - mViewport.y - mViewport.height;
    // In a window 600 high, a viewport at y 10 with height 100 starts at GL row 600 - 10 - 100 =
    // 490; in a render target it starts at row 10.
    glViewport(mViewport.x, y, mViewport.width, mViewport.height);
}

void CRenderDeviceGL::ApplyProjection()
{
    ApplyProjection(*mPrograms[mMode]);
}

void CRenderDeviceGL::ApplyProjection(const CDrawProgramGL& iProgram)
{
    // Turning y over in a render target puts the picture's top in the texture's first row, which
    // matches the top-first rows ApplyViewport uses there.
    float flip = mRenderTarget ? -1.0f : 1.0f;
    const auto& m = mProjection.m;
    // Positions are row vectors, so x comes out as x * m[0][0] + y * m[1][0] + m[2][0]. These are
    // the matrix's columns, with the translation last.
    const float x[3] = {m[0][0], m[1][0], m[2][0]};
    const float y[3] = {m[0][1] * flip, m[1][1] * flip, m[2][1] * flip};
    iProgram.SetProjection(x, y);
}

void CRenderDeviceGL::ApplyBlend()
{
    if (mAlphaBlend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    // Factors and equation are set even while blending is off, so enabling it later finds them
    // right.
    glBlendFunc(mSourceBlend, mDestinationBlend);
    glBlendEquation(mBlendOperation);
}

void CRenderDeviceGL::ApplyMode()
{
    // Each program keeps its own uniforms: the one taken over gets the current values.
    mPrograms[mMode]->Use();
    mPrograms[mMode]->SetWeight(mModeWeight);
    ApplyProjection();
}

// Stage 0 is also slot 0 of the slotted program, so both records change together.
void CRenderDeviceGL::BindStage(int iStage)
{
    BindUnit(uint32_t(iStage), mTextures[iStage]);
    if (iStage == 0)
        mSlots[0] = mTextures[0];
}

// Makes the unit active and leaves it so; code that binds textures elsewhere has to choose its own
// unit. No texture, or one without a GL name, is replaced by the white one.
void CRenderDeviceGL::BindUnit(uint32_t iUnit, CRenderTextureGL* iTexture)
{
    glActiveTexture(GL_TEXTURE0 + iUnit);
    glBindTexture(GL_TEXTURE_2D, iTexture && iTexture->GetName() ? iTexture->GetName() : mWhiteTexture);
}

// Code that binds another framebuffer for a copy or a read ends with this, so drawing goes on
// where mRenderTarget says.
void CRenderDeviceGL::RestoreFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, mRenderTarget ? mRenderTarget->GetFramebuffer() : 0);
}

// The GL viewport is set even when the rectangle is the same, because its y also depends on the
// window's height, which may have changed meanwhile.
void CRenderDeviceGL::SetViewport(const CViewport& iRect)
{
    if (iRect != mViewport)
    {
        Flush();
        mViewport = iRect;
    }
    ApplyViewport();
}

// Asked before drawing a frame; false means skip it. A minimised window also costs the caller a
// wait of 100 ms, which keeps the run loop from spinning.
bool CRenderDeviceGL::IsDeviceReady()
{
    // Nothing is lost while minimised, but nothing is seen either: idle instead of drawing.
    if (SDL_GetWindowFlags(mWindow->GetHandle()) & SDL_WINDOW_MINIMIZED)
    {
        SDL_Delay(100);
        return false;
    }
    if (mLost)
    {
        mLost = false;
        DoReset();
        if (mListener)
            mListener->OnDeviceReset(this);
    }
    return true;
}

int32_t CRenderDeviceGL::GetMaxTextureSize()
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return largest > 0 ? int32_t(largest) : 0;
}

// Null when a side is below 1 or above the driver's limit, which is also reported, or when no GL
// texture could be made.
std::unique_ptr<CRenderTexture> CRenderDeviceGL::CreateTexture(int32_t iWidth, int32_t iHeight,
                                                               bool iRenderTarget)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (iWidth < 1 || iHeight < 1 || iWidth > largest || iHeight > largest)
    {
        Panic(Format("Invalid texture size %i x %i", iWidth, iHeight), "RenderDeviceGL", __LINE__);
        return nullptr;
    }
    auto texture = std::make_unique<CRenderTextureGL>(this, iWidth, iHeight, iRenderTarget);
    if (!texture->GetName())
        return nullptr;
    return texture;
}

std::unique_ptr<CRenderTarget> CRenderDeviceGL::CreateRenderTarget(int32_t iWidth, int32_t iHeight,
                                                                   bool iDepthStencil)
{
    return std::make_unique<CRenderTargetGL>(this, iWidth, iHeight, iDepthStencil);
}

std::unique_ptr<CVertexFormat> CRenderDeviceGL::CreateVertexFormat(int iKind)
{
    // The device reads the engine's vertices as they are.
    return std::make_unique<CVertexFormat>(iKind);
}

std::unique_ptr<CVertexBuffer> CRenderDeviceGL::CreateVertexBuffer(uint32_t iVertexBytes,
                                                                   uint32_t iIndexBytes)
{
    // Geometry is uploaded when collected draws are made, so a batch only needs memory.
    return std::make_unique<CVertexBuffer>(iVertexBytes, iIndexBytes);
}

// Tries to change the texture without ending the collection; when that is not possible, it flushes
// and binds in the ordinary way. Stages other than 0 and 1 are ignored, and null means the white
// texture.
void CRenderDeviceGL::SetTexture(int iStage, CRenderTexture* iTexture)
{
    if (iStage < 0 || iStage > 1)
        return;
    auto* texture = static_cast<CRenderTextureGL*>(iTexture);
    if (texture == mTextures[iStage])
        return;
    // Stage 1 has no slots: changing it ends the collection.
    if (iStage == 0 && TakeIntoSlot(texture))
        return;
    // Must come before mTextures changes, as the collected geometry is to be drawn with the old
    // texture.
    Flush();
    if (texture)
        texture->Define();
    mTextures[iStage] = texture;
    BindStage(iStage);
}

// True when iTexture became current with the collection kept. For example, after quads with A,
// setting B gives B slot 1 on unit 3; going back to A finds it in slot 0 and binds nothing.
// Vertices already collected keep their slot number, so one draw shows both.
bool CRenderDeviceGL::TakeIntoSlot(CRenderTextureGL* iTexture)
{
    // The mixing modes read texture 1 and, for the cross-fade, real second coordinates, which
    // leaves no place for a slot number.
    if (mMode != CDrawProgramGL::ModeNormal)
        return false;
    // Defining a texture's memory draws what was collected first.
    if (iTexture)
        iTexture->Define();
    // With nothing collected there is no draw to save, so the caller simply binds the texture as
    // slot 0. Define may have caused this by flushing.
    if (mIndexCount == 0)
        return false;
    for (int slot = 0; slot < mSlotCount; ++slot)
        if (mSlots[slot] == iTexture)
        {
            mTextures[0] = iTexture;
            mSlot = slot;
            return true;
        }
    // All eight slots are taken: the caller flushes, which empties them, and the new texture
    // becomes slot 0.
    if (mSlotCount == CDrawProgramGL::kSlots)
        return false;
    mSlot = mSlotCount++;
    mSlots[mSlot] = iTexture;
    mTextures[0] = iTexture;
    // Slots 1 to 7 land on units 3 to 9, passing over the work unit 2.
    BindUnit(CDrawProgramGL::kFirstSlotUnit + uint32_t(mSlot) - 1, iTexture);
    return true;
}

// Run at the end of each Flush. TakeIntoSlot can make a texture current without binding it to unit
// 0, so unit 0 may still hold an earlier one, and the next collection would start with the wrong
// picture.
void CRenderDeviceGL::ResetSlots()
{
    // The current texture becomes slot 0 again, on unit 0.
    if (mSlotCount > 1 && mSlot != 0)
        BindStage(0);
    mSlots[0] = mTextures[0];
    mSlotCount = 1;
    mSlot = 0;
}

void CRenderDeviceGL::SetTextureRepeatMode(int iStage, bool iRepeat)
{
    // Addressing stays clamped whatever the wish, as the games were made with.
    if (iStage >= 0 && iStage < 2)
        mRepeat[iStage] = iRepeat;
}

// A change of target sets the viewport to the whole new target, or the whole window for null.
// Setting the current target again leaves the viewport alone.
void CRenderDeviceGL::SetRenderTarget(CRenderTarget* iTarget)
{
    auto* target = static_cast<CRenderTargetGL*>(iTarget);
    if (target == mRenderTarget)
        return;
    // Must precede the change of mRenderTarget: Flush reads it to choose the projection's flip and
    // to decide on the held clear.
    Flush();
    mRenderTarget = target;
    RestoreFramebuffer();
    if (target)
        mViewport = {0, 0, target->GetWidth(), target->GetHeight()};
    else
    {
        mViewport = {0, 0, 0, 0};
        SDL_GL_GetDrawableSize(mWindow->GetHandle(), &mViewport.width, &mViewport.height);
    }
    ApplyViewport();
    // The y flip differs between window and render target, so the matrix is sent again although it
    // has not changed.
    ApplyProjection();
}

void CRenderDeviceGL::SetVertexFormat(const CVertexFormat* iFormat)
{
    mVertexFormat = iFormat;
}

void CRenderDeviceGL::SetModelViewMatrix(const CMatrix3& iMatrix)
{
    // Applied to positions as geometry arrives, so a new matrix never splits a draw.
    mModelView = iMatrix;
}

void CRenderDeviceGL::SetProjectionMatrix(const CMatrix3& iMatrix)
{
    if (iMatrix == mProjection)
        return;
    // The projection is applied when the draw is made, so geometry collected under the old matrix
    // has to go out first.
    Flush();
    mProjection = iMatrix;
    ApplyProjection();
}

void CRenderDeviceGL::StencilEnabled(bool iEnabled)
{
    if (iEnabled == mStencilEnabled)
        return;
    Flush();
    mStencilEnabled = iEnabled;
    if (iEnabled)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
}

void CRenderDeviceGL::StencilFunction(int iFunction, uint32_t iReference, uint32_t iMask)
{
    // Compared after translation: two different numbers that both mean GL_ALWAYS, such as 7 and 9,
    // do not split a draw.
    GLenum function = CompareFunctionGL(iFunction);
    if (function == mStencilFunction && iReference == mStencilReference && iMask == mStencilMask)
        return;
    Flush();
    mStencilFunction = function;
    mStencilReference = iReference;
    mStencilMask = iMask;
    glStencilFunc(function, GLint(iReference), iMask);
}

void CRenderDeviceGL::StencilOperation(int iFail, int iDepthFail, int iPass)
{
    std::array<uint32_t, 3> operations{StencilOperationGL(iFail), StencilOperationGL(iDepthFail),
                                       StencilOperationGL(iPass)};
    if (operations == mStencilOperations)
        return;
    Flush();
    mStencilOperations = operations;
    glStencilOp(operations[0], operations[1], operations[2]);
}

void CRenderDeviceGL::ColorMask(bool iRed, bool iGreen, bool iBlue, bool iAlpha)
{
    std::array<bool, 4> mask{iRed, iGreen, iBlue, iAlpha};
    if (mask == mColorMask)
        return;
    Flush();
    mColorMask = mask;
    glColorMask(iRed, iGreen, iBlue, iAlpha);
}

void CRenderDeviceGL::SetAlphaBlendEnabled(bool iEnabled)
{
    if (iEnabled == mAlphaBlend)
        return;
    Flush();
    mAlphaBlend = iEnabled;
    ApplyBlend();
}

// Switches between ordinary and additive blending. With source 200 at alpha 0.5 over 100, ordinary
// blending gives 100 + 50 = 150 and the intense form 100 + 100 = 200.
void CRenderDeviceGL::SetIntense(bool iIntense)
{
    GLenum destination = iIntense ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
    if (destination == mDestinationBlend)
        return;
    Flush();
    mDestinationBlend = destination;
    ApplyBlend();
}

void CRenderDeviceGL::Clear(uint32_t iFlags, const CRGBA& iColor, float iDepth, uint32_t iStencil)
{
    // Geometry collected before the clear has to lie under it.
    Flush();
    GLbitfield mask = 0;
    if (iFlags & ClearTarget)
    {
        // A clear writes every channel whatever the colour mask says.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(iColor.r / 255.0f, iColor.g / 255.0f, iColor.b / 255.0f, iColor.a / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    GLbitfield depthStencil = (iFlags & ClearDepth ? GL_DEPTH_BUFFER_BIT : 0u) |
                              (iFlags & ClearStencil ? GL_STENCIL_BUFFER_BIT : 0u);
    // A window clear of depth or stencil is recorded instead of done. If no later draw tests the
    // stencil, the work is saved altogether.
    if (depthStencil != 0 && !mRenderTarget)
    {
        // An earlier held clear is done first, unless this one covers it: nothing has read between them.
        const CViewport& held = mHeldClear.viewport;
        const bool covers = (depthStencil & mHeldClear.mask) == mHeldClear.mask && mViewport.x <= held.x &&
                            mViewport.y <= held.y && mViewport.x + mViewport.width >= held.x + held.width &&
                            mViewport.y + mViewport.height >= held.y + held.height;
        if (!covers)
            ReleaseHeldClear();
        // The viewport is stored along with the values, since mViewport may have moved by the time
        // the clear is carried out.
        mHeldClear = {true, depthStencil, iDepth, iStencil, mViewport};
        // Leaves just the colour part, if asked for, to be cleared at once.
        depthStencil = 0;
    }
    SetDepthStencilClear(depthStencil, iDepth, iStencil);
    mask |= depthStencil;
    // Leaving here is right for the colour mask too: it was opened only together with the colour
    // bit, which would make mask non-zero.
    if (mask == 0)
        return;
    ClearArea(mask, mViewport);
    glColorMask(mColorMask[0], mColorMask[1], mColorMask[2], mColorMask[3]);
}

void CRenderDeviceGL::ClearArea(uint32_t iMask, const CViewport& iViewport)
{
    // Only the viewport is cleared.
    int32_t y = mRenderTarget ? iViewport.y : FramebufferHeight() - iViewport.y - iViewport.height;
    // glClear ignores the viewport but obeys the scissor. Drawing relies on the scissor being off,
    // so it is enabled for just this call.
    glEnable(GL_SCISSOR_TEST);
    // OpenGL rejects a negative size, hence the lower limit of 0.
    glScissor(iViewport.x, y, std::max(0, iViewport.width), std::max(0, iViewport.height));
    glClear(iMask);
    glDisable(GL_SCISSOR_TEST);
}

void CRenderDeviceGL::SetDepthStencilClear(uint32_t iMask, float iDepth, uint32_t iStencil)
{
    // A clear writes every bit whatever the write masks say.
    if (iMask & GL_DEPTH_BUFFER_BIT)
    {
        glDepthMask(GL_TRUE);
        glClearDepth(iDepth);
    }
    if (iMask & GL_STENCIL_BUFFER_BIT)
    {
        glStencilMask(0xFFFFFFFF);
        glClearStencil(GLint(iStencil));
    }
}

// Both callers, Clear and Flush, come here with no render target set, so ClearArea works on the
// window and counts rows from its bottom.
void CRenderDeviceGL::ReleaseHeldClear()
{
    if (!mHeldClear.held)
        return;
    // Reset first, so that the clear is done once.
    mHeldClear.held = false;
    SetDepthStencilClear(mHeldClear.mask, mHeldClear.depth, mHeldClear.stencil);
    ClearArea(mHeldClear.mask, mHeldClear.viewport);
}

// Replaces a fill of the whole viewport by a colour clear. False means nothing was done and the
// caller has to draw the rectangle itself. The caller vouches that the fill is opaque.
bool CRenderDeviceGL::FillOpaque(const CRectF& iRect, const CRGBA& iColor)
{
    // A clear writes what a drawn fill would only where nothing masks or mixes the fill.
    if (mMode != CDrawProgramGL::ModeNormal || mStencilEnabled ||
        std::find(mColorMask.begin(), mColorMask.end(), false) != mColorMask.end())
        return false;
    // The corners go round the rectangle, and after both matrices they are in device coordinates,
    // where the viewport spans -1 to 1.
    CVector2 corners[4] = {
        {iRect.x1, iRect.y1}, {iRect.x2, iRect.y1}, {iRect.x2, iRect.y2}, {iRect.x1, iRect.y2}};
    for (CVector2& corner : corners)
        corner = mProjection.Transform(mModelView.Transform(corner));
    // Only an upright rectangle reaching past every edge of the viewport covers each pixel's centre.
    bool upright = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                   corners[2].y == corners[3].y && corners[3].x == corners[0].x;
    // Reaching the edge exactly is enough. With 800 units mapped to -1..1, a right side at 800
    // gives 1.0 and passes, while 799 gives 0.9975 and the fill is refused.
    if (!upright || std::min(corners[0].x, corners[2].x) > -1.0f ||
        std::max(corners[0].x, corners[2].x) < 1.0f || std::min(corners[0].y, corners[2].y) > -1.0f ||
        std::max(corners[0].y, corners[2].y) < 1.0f)
        return false;
    // Depth and stencil values go unused, as just the colour flag is given.
    Clear(ClearTarget, iColor, 1.0f, 0);
    return true;
}

void CRenderDeviceGL::BeginScene() {}

void CRenderDeviceGL::EndScene()
{
    Flush();
}

// Collects the buffer's geometry; the draw itself comes with a later Flush. A null buffer or one
// without a format is ignored.
void CRenderDeviceGL::Render(CVertexBuffer* iVertexBuffer)
{
    const CVertexFormat* format = iVertexBuffer ? iVertexBuffer->GetVertexFormat() : nullptr;
    if (!format)
        return;
    Append(iVertexBuffer->GetVertexBuffer(), iVertexBuffer->GetNumVertices(), format->GetKind(),
           iVertexBuffer->GetIndexBuffer(), iVertexBuffer->GetNumIndices(),
           iVertexBuffer->GetIndexElementType(), iVertexBuffer->IsIndexed(),
           iVertexBuffer->GetRenderOperationType());
}

void CRenderDeviceGL::Render(const CRenderOperation* iOperation)
{
    const CVertexFormat* format = iOperation ? iOperation->GetVertexFormat() : nullptr;
    if (!format)
        return;
    Append(iOperation->GetVertexBuffer(), iOperation->GetNumVertices(), format->GetKind(),
           iOperation->GetIndexBuffer(), iOperation->GetNumIndices(), iOperation->GetIndexElementType(),
           iOperation->IsIndexed(), iOperation->GetOperationType());
}

// The short way for a single quad: it skips Append's index conversion and checks because the
// pattern is known. Corners must go round the quad, as the pattern joins 0, 1, 2 and 0, 2, 3.
void CRenderDeviceGL::RenderQuad(const CVertexPCT (&iQuad)[4], const CVertexFormat* iFormat)
{
    if (!iFormat)
        return;
    // Has to come before mVertexCount is read, because it may flush and set the count back to 0.
    MakeRoom(GL_TRIANGLES, 4);
    mPrimitive = GL_TRIANGLES;
    uint32_t base = uint32_t(mVertexCount);
    // While the collection is all quads the indices are implied and just counted. Otherwise they
    // are written out: with 8 vertices held, the quad adds 8, 9, 10, 8, 10, 11.
    if (!mQuadsOnly)
        for (uint32_t corner : kQuadPattern)
            mIndices.push_back(base + corner);
    mIndexCount += 6;
    bool textured = iFormat->GetKind() == 3;
    // The plain program's slotted form reads the texture slot from u1.
    float slot = mMode == CDrawProgramGL::ModeNormal ? float(mSlot) : 0.0f;
    CDeviceVertex* target = AddVertices(4);
    for (const CVertexPCT& corner : iQuad)
    {
        Place(*target, corner.x, corner.y);
        std::memcpy(target->color, &corner.color, 4);
        target->u0 = textured ? corner.u : 0.0f;
        target->v0 = textured ? corner.v : 0.0f;
        target->u1 = slot;
        target->v1 = 0.0f;
        ++target;
    }
}

// Called before geometry is added, to end the collection when the new part cannot join it.
// AddVertices relies on this: it does not check the mapped room itself.
void CRenderDeviceGL::MakeRoom(uint32_t iPrimitive, uint32_t iVertexCount)
{
    // One draw has one primitive type. A single geometry above the limit is still taken, on its
    // own, since an empty collection is not flushed here.
    if (mIndexCount != 0 && (iPrimitive != mPrimitive || mVertexCount + iVertexCount > kMaxCollectedVertices))
    {
        Flush();
    }
    else if (mVerticesMapped && mVertexCount + iVertexCount > mVertexCapacity)
    {
        // The mapped room is too small: what it holds is drawn now. The whole run that did not fit in one
        // room is counted, so that the room after it holds as much.
        const size_t run = mRunVertices + mVertexCount;
        Flush();
        // Set after Flush, which clears it.
        mRunVertices = run;
        // A room of 4096 that is full when a quad arrives is drawn, and the next room is 8192.
        mVertexMapSize = std::min(kMaxCollectedVertices, std::max(mVertexMapSize * 2, size_t(iVertexCount)));
    }
    else if (mIndexCount != 0 && mVertexCount + iVertexCount > mHandOverAt)
    {
        // A long run of geometry goes to the driver in parts as it is collected once the driver has
        // drawn the frame before, so that a rasteriser working on threads of its own starts on this frame
        // while the rest is still being made. While it is still drawing the last frame, the run goes on
        // growing: parts would only queue behind that work.
        if (IsLastFrameDrawn())
        {
            Flush();
            // Without this the driver could keep the commands queued until the frame ends, and the
            // early start would be lost.
            glFlush();
        }
        else
        {
            // Puts the next query off until as many vertices again have arrived, so the fence is
            // not polled for each quad.
            mHandOverAt = mVertexCount + kHandOverVertices;
        }
    }
}

bool CRenderDeviceGL::IsLastFrameDrawn()
{
    if (!mLastFrame)
        return true;
    // A timeout of 0 asks without waiting. A failed query counts as not yet drawn.
    GLenum state = glClientWaitSync(static_cast<GLsync>(mLastFrame), 0, 0);
    if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED)
        return false;
    // Once passed, the fence is dropped, and later calls in the frame answer at once.
    glDeleteSync(static_cast<GLsync>(mLastFrame));
    mLastFrame = nullptr;
    return true;
}

// Returns room for iCount vertices at the collection's end. The pointer holds until the next call
// or Flush, as the vertices can move to a larger array or into the mapped buffer.
CRenderDeviceGL::CDeviceVertex* CRenderDeviceGL::AddVertices(size_t iCount)
{
    const size_t count = mVertexCount + iCount;
    if (!mVerticesMapped && count >= kMapVerticesFrom && !mMappingFailed)
        MapVertices(count);
    if (!mVerticesMapped)
    {
        // At least doubling keeps the number of reallocations small. The array is not shrunk by
        // Flush, so later collections reuse it.
        if (mSpareVertices.size() < count)
            mSpareVertices.resize(std::max(count, mSpareVertices.size() * 2));
        mVertices = mSpareVertices.data();
    }
    CDeviceVertex* first = mVertices + mVertexCount;
    mVertexCount = count;
    return first;
}

// Moves the collection from mSpareVertices into the mapped buffer. When mapping fails it stays
// where it was, and mMappingFailed keeps AddVertices from trying again.
void CRenderDeviceGL::MapVertices(size_t iAtLeast)
{
    // A collection of 5000 vertices gets a room of 8192, or more if earlier runs were larger.
    const size_t capacity = std::max(mVertexMapSize, std::bit_ceil(iAtLeast));
    const GLsizeiptr bytes = GLsizeiptr(capacity * sizeof(CDeviceVertex));
    glBindBuffer(GL_ARRAY_BUFFER, mMappedBuffer);
    // The storage grows to the largest room asked for and is written over after that: the
    // invalidating map lets draws already made from it keep what they read.
    if (mMappedBytes < size_t(bytes))
    {
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        mMappedBytes = size_t(bytes);
    }
    void* mapped =
        glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (!mapped)
    {
        mMappingFailed = true;
        return;
    }
    // mVertexCount does not yet include the vertices being added, so exactly the ones already
    // written are copied.
    std::memcpy(mapped, mSpareVertices.data(), mVertexCount * sizeof(CDeviceVertex));
    // The mapping is for writing: code that fills vertices must not read them back.
    mVertices = static_cast<CDeviceVertex*>(mapped);
    mVertexCapacity = capacity;
    mVerticesMapped = true;
}

// Makes the vertices ready for drawing: OpenGL does not draw from a buffer that is mapped, and
// vertices in ordinary memory have to be uploaded first. mVertexCount stays for Flush to use.
void CRenderDeviceGL::CloseVertices()
{
    if (mVerticesMapped)
    {
        glBindBuffer(GL_ARRAY_BUFFER, mMappedBuffer);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        mVerticesMapped = false;
    }
    else if (mVertexCount != 0)
    {
        glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mVertexCount * sizeof(CDeviceVertex)), mSpareVertices.data(),
                     GL_STREAM_DRAW);
    }
    mVertices = nullptr;
}

// Converts any geometry to the device's vertices and to a point, line or triangle list, and adds
// it to the collection. Geometry with an unknown kind, no whole primitive or missing data is
// ignored.
void CRenderDeviceGL::Append(const uint8_t* iVertices, uint32_t iVertexCount, int iKind,
                             const uint8_t* iIndices, uint32_t iIndexCount, int iIndexElementType,
                             bool iIndexed, int iOperationType)
{
    uint32_t stride = CVertexFormat::EngineVertexSize(iKind);
    uint32_t primitives = PrimitiveCount(iOperationType, iIndexed ? iIndexCount : iVertexCount);
    if (stride == 0 || primitives == 0 || iVertexCount == 0 || !iVertices || (iIndexed && !iIndices))
        return;
    GLenum primitive = iOperationType == OperationPointList ? GL_POINTS
                       : iOperationType == OperationLineList || iOperationType == OperationLineStrip
                           ? GL_LINES
                           : GL_TRIANGLES;
    // Before anything is added, since a flush in here empties mIndices and restarts the vertex
    // count.
    MakeRoom(primitive, iVertexCount);
    mPrimitive = primitive;

    // The new indices, counted from this geometry's first vertex. While the collection is all quads,
    // mIndices holds nothing else, and they stay only if they break the pattern.
    size_t firstIndex = mIndices.size();
    auto element = [&](uint32_t iElement) -> uint32_t
    {
        if (!iIndexed)
            return iElement;
        if (iIndexElementType == Index32)
        {
            uint32_t index;
            // Copied bytewise, as the index data need not be aligned for its type.
            std::memcpy(&index, iIndices + size_t(iElement) * 4, 4);
            return index;
        }
        uint16_t index;
        std::memcpy(&index, iIndices + size_t(iElement) * 2, 2);
        return index;
    };
    // Strips and fans become lists so that everything collected can be drawn with one call.
    switch (iOperationType)
    {
    case OperationPointList:
    case OperationLineList:
    case OperationTriangleList:
    {
        uint32_t count = primitives * (iOperationType == OperationPointList  ? 1
                                       : iOperationType == OperationLineList ? 2
                                                                             : 3);
        mIndices.resize(firstIndex + count);
        for (uint32_t i = 0; i < count; ++i)
            mIndices[firstIndex + i] = element(i);
        break;
    }
    case OperationLineStrip:
        for (uint32_t p = 0; p < primitives; ++p)
            mIndices.insert(mIndices.end(), {element(p), element(p + 1)});
        break;
    // Every second triangle keeps the opposite winding, which does not matter with culling off.
    case OperationTriangleStrip:
        for (uint32_t p = 0; p < primitives; ++p)
            mIndices.insert(mIndices.end(), {element(p), element(p + 1), element(p + 2)});
        break;
    // The two triangles of a four-corner fan become 0, 1, 2, 0, 2, 3, the quad pattern itself, so
    // such fans keep the collection all quads.
    case OperationTriangleFan:
        for (uint32_t p = 0; p < primitives; ++p)
            mIndices.insert(mIndices.end(), {element(0), element(p + 1), element(p + 2)});
        break;
    default:
        // Nothing has been added to mIndices yet, so the collection is unchanged.
        return;
    }
    size_t count = mIndices.size() - firstIndex;
    // An index past the vertices would make OpenGL read outside the buffer: such geometry is dropped.
    for (size_t i = firstIndex; i < mIndices.size(); ++i)
        if (mIndices[i] >= iVertexCount)
        {
            mIndices.resize(firstIndex);
            return;
        }
    // The place of this geometry's first vertex, read before AddVertices raises the count.
    uint32_t base = uint32_t(mVertexCount);
    if (mQuadsOnly)
    {
        // Eight vertices must come with exactly 12 indices in the pattern's order. Whole quads
        // alone keep the implied indices in step with the vertices.
        bool quads =
            primitive == GL_TRIANGLES && iVertexCount % 4 == 0 && count == size_t(iVertexCount) / 4 * 6;
        for (size_t i = 0; quads && i < count; ++i)
            quads = mIndices[i] == QuadPatternIndex(i);
        if (quads)
        {
            // The indices are dropped, as Flush draws from the shared pattern buffer, but they are
            // still counted below.
            mIndices.clear();
        }
        else
        {
            // The collection stops being all quads: the pattern of what it holds goes in front.
            mIndices.insert(mIndices.begin(), mIndexCount, 0);
            for (size_t i = 0; i < mIndexCount; ++i)
                mIndices[i] = QuadPatternIndex(i);
            // With two quads held and a triangle arriving, 12 pattern indices go in front and the
            // triangle's start at 12. Just those are moved by base, from 0, 1, 2 to 8, 9, 10.
            firstIndex = mIndexCount;
            mQuadsOnly = false;
        }
    }
    for (size_t i = firstIndex; i < mIndices.size(); ++i)
        mIndices[i] += base;
    mIndexCount += count;

    // Byte offsets in the engine's vertex: position takes the first 8 bytes, so 0 can stand for a
    // part that the kind lacks. Such a part becomes white or zero coordinates.
    const uint32_t colorOffset = iKind >= 2 ? 8 : 0;
    const uint32_t uv0Offset = iKind == 1 ? 8 : iKind >= 3 ? 12 : 0;
    const uint32_t uv1Offset = iKind == 4 ? 20 : 0;
    CDeviceVertex* target = AddVertices(iVertexCount);
    const uint8_t* source = iVertices;
    for (uint32_t i = 0; i < iVertexCount; ++i, ++target, source += stride)
    {
        float position[2];
        std::memcpy(position, source, 8);
        Place(*target, position[0], position[1]);
        if (colorOffset)
            std::memcpy(target->color, source + colorOffset, 4);
        else
            std::memset(target->color, 255, 4);
        if (uv0Offset)
            std::memcpy(&target->u0, source + uv0Offset, 8);
        else
            target->u0 = target->v0 = 0.0f;
        if (uv1Offset)
            std::memcpy(&target->u1, source + uv1Offset, 8);
        else
            target->u1 = target->v1 = 0.0f;
    }
    // Plain drawing reads no second coordinates: they carry the texture slot instead.
    if (mMode == CDrawProgramGL::ModeNormal)
        for (CDeviceVertex* vertex = mVertices + base; vertex != target; ++vertex)
            vertex->u1 = float(mSlot);
}

// mMappedArrayBound mirrors what is bound, so a run of draws from the same buffer binds nothing.
void CRenderDeviceGL::BindVertexArray(bool iMapped)
{
    if (iMapped == mMappedArrayBound)
        return;
    glBindVertexArray(iMapped ? mMappedArray : mVertexArray);
    mMappedArrayBound = iMapped;
}

// Draws the collection and starts an empty one. With nothing collected it makes no draw, so
// setters can call it freely.
void CRenderDeviceGL::Flush()
{
    // Noted first, because CloseVertices clears the flag and the choice of vertex array below
    // depends on it.
    const bool mapped = mVerticesMapped;
    CloseVertices();
    if (mIndexCount == 0)
    {
        mVertexCount = 0;
        mQuadsOnly = true;
        ResetSlots();
        return;
    }
    // The index buffer is bound into the vertex array the draw reads from.
    BindVertexArray(mapped);
    if (mQuadsOnly)
    {
        // The pattern is the same for every collection, so its buffer is rebuilt only when too
        // short. After 10 quads, a collection of 12 makes it 20 quads long: the larger of 12 and 2
        // * 10.
        if (mQuadIndexCount < mIndexCount)
        {
            // Grown in doubling steps of whole quads to the largest collection seen.
            size_t quads =
                std::max(mIndexCount / 6, std::min(mQuadIndexCount / 6 * 2, kMaxCollectedVertices / 4));
            std::vector<uint32_t> pattern(quads * 6);
            for (size_t i = 0; i < pattern.size(); ++i)
                pattern[i] = QuadPatternIndex(i);
            if (!mQuadIndexBuffer)
                glGenBuffers(1, &mQuadIndexBuffer);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mQuadIndexBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pattern.size() * sizeof(uint32_t)),
                         pattern.data(), GL_STATIC_DRAW);
            mQuadIndexCount = pattern.size();
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mQuadIndexBuffer);
    }
    else
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mIndices.size() * sizeof(uint32_t)), mIndices.data(),
                     GL_STREAM_DRAW);
    }
    // Several textures were gathered, which happens in plain mode alone. The slotted program is
    // not kept up to date by ApplyProjection(), so it gets the projection with each draw.
    if (mSlotCount > 1)
    {
        mSlottedProgram->Use();
        ApplyProjection(*mSlottedProgram);
    }
    // The window's stencil is read only now, by a draw with its test on.
    if (mStencilEnabled && !mRenderTarget)
        ReleaseHeldClear();
    // The null pointer is an offset: the indices are read from the start of the bound element
    // buffer.
    glDrawElements(mPrimitive, GLsizei(mIndexCount), GL_UNSIGNED_INT, nullptr);
    if (mSlotCount > 1)
        mPrograms[mMode]->Use();
    ++mDrawCalls;
    // A large collection, or a run of them cut short by the room, sizes the room of the next.
    if (const size_t run = mRunVertices + mVertexCount; run >= kMapVerticesFrom)
        mVertexMapSize = std::min(kMaxCollectedVertices, std::max(mVertexMapSize, std::bit_ceil(run)));
    mRunVertices = 0;
    mHandOverAt = kHandOverVertices;
    mVertexCount = 0;
    mIndices.clear();
    mIndexCount = 0;
    mQuadsOnly = true;
    // After the draw, which still needs the slots' textures on their units.
    ResetSlots();
}

// Finishes the frame: draws what is left, copies the picture if wanted, and swaps.
void CRenderDeviceGL::Present()
{
    Flush();
    if (mKeepLastFrame)
    {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(mWindow->GetHandle(), &width, &height);
        // The copy's texture is made on first use and again whenever the window's pixel size
        // changes.
        if (mFrameSize != CVideoMode{width, height})
        {
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, mFrameTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            glBindFramebuffer(GL_FRAMEBUFFER, mFrameFramebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mFrameTexture, 0);
            mFrameSize = {width, height};
        }
        // Copied before the swap, as the back buffer's content is undefined after it.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFrameFramebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        RestoreFramebuffer();
        mHasLastFrame = true;
    }
    SDL_GL_SwapWindow(mWindow->GetHandle());
    CheckError("SDL_GL_SwapWindow", "Engine::CRenderDeviceGL::Present", __LINE__);
    // The next frame hands parts over only once this one is drawn.
    if (mLastFrame)
        glDeleteSync(static_cast<GLsync>(mLastFrame));
    // Signalled once the driver has finished everything up to here; IsLastFrameDrawn polls it
    // during the next frame.
    mLastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Copies a framebuffer's pixels into a new picture, or gives null when that cannot be made. OpenGL
// delivers the bottom row first; iFlip turns the rows top-down.
std::unique_ptr<CBitmap> CRenderDeviceGL::ReadFramebuffer(uint32_t iFramebuffer, int32_t iWidth,
                                                          int32_t iHeight, bool iFlip)
{
    std::unique_ptr<CBitmap> bitmap = CBitmap::Create(iWidth, iHeight);
    if (!bitmap || bitmap->IsEmpty())
        return nullptr;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, iFramebuffer);
    glReadPixels(0, 0, iWidth, iHeight, GL_BGRA, GL_UNSIGNED_BYTE, bitmap->GetData());
    RestoreFramebuffer();
    if (iFlip)
    {
        std::vector<uint8_t> row(size_t(iWidth) * 4);
        // Swaps rows from both ends towards the middle: of three rows, 0 and 2 change places and 1
        // stays.
        for (int32_t top = 0, bottom = iHeight - 1; top < bottom; ++top, --bottom)
        {
            std::memcpy(row.data(), bitmap->GetPixel(0, top), row.size());
            std::memcpy(bitmap->GetPixel(0, top), bitmap->GetPixel(0, bottom), row.size());
            std::memcpy(bitmap->GetPixel(0, bottom), row.data(), row.size());
        }
    }
    return bitmap;
}

// Reads the window even while a render target is set; collected geometry goes to the current
// target first.
std::unique_ptr<CBitmap> CRenderDeviceGL::GetBackBufferContent()
{
    Flush();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(mWindow->GetHandle(), &width, &height);
    return ReadFramebuffer(0, width, height, true);
}

void CRenderDeviceGL::SetKeepLastFrame(bool iKeep)
{
    mKeepLastFrame = iKeep;
}

// The frame most recently copied by Present, or null before the first copy. Turning the keeping
// off does not discard it.
std::unique_ptr<CBitmap> CRenderDeviceGL::GetLastFrame()
{
    if (!mHasLastFrame)
        return nullptr;
    return ReadFramebuffer(mFrameFramebuffer, mFrameSize.width, mFrameSize.height, true);
}

// Starts the cross-fade; iFactor is the second texture's share. Blending and stencil are
// remembered for EndSmooth in a single place, so pairs must not be nested.
void CRenderDeviceGL::BeginSmooth(float iFactor, bool iAlphaBlend)
{
    mSmoothAlphaBlend = mAlphaBlend;
    mSmoothStencil = mStencilEnabled;
    // Rounded to steps of 255: a factor of 0.25 is step 63, leaving the first texture 192 / 255,
    // about 0.753.
    float weight = float(255 - Quantise(iFactor)) / 255.0f;
    if (mMode != CDrawProgramGL::ModeSmooth || weight != mModeWeight)
    {
        Flush();
        mMode = CDrawProgramGL::ModeSmooth;
        mModeWeight = weight;
        ApplyMode();
    }
    SetAlphaBlendEnabled(iAlphaBlend);
}

void CRenderDeviceGL::EndSmooth()
{
    if (mMode != CDrawProgramGL::ModeNormal)
    {
        Flush();
        mMode = CDrawProgramGL::ModeNormal;
        ApplyMode();
    }
    SetAlphaBlendEnabled(mSmoothAlphaBlend);
    StencilEnabled(mSmoothStencil);
}

// Until EndLightMask, blending subtracts what is drawn from the alpha already there and leaves
// colour alone: 255 less 100 gives 155, and 50 less 100 stops at 0. This needs blending to be
// enabled, which is left to the caller.
void CRenderDeviceGL::BeginLightMask()
{
    Flush();
    mMaskSourceBlend = mSourceBlend;
    mMaskDestinationBlend = mDestinationBlend;
    mMaskBlendOperation = mBlendOperation;
    // Saved before the ColorMask call below overwrites it.
    mMaskColorMask = mColorMask;
    mSourceBlend = GL_ONE;
    mDestinationBlend = GL_ONE;
    mBlendOperation = GL_FUNC_REVERSE_SUBTRACT;
    ApplyBlend();
    ColorMask(false, false, false, true);
}

void CRenderDeviceGL::EndLightMask()
{
    // The mask's geometry must be drawn with the subtracting blend before the old one returns.
    Flush();
    mSourceBlend = mMaskSourceBlend;
    mDestinationBlend = mMaskDestinationBlend;
    mBlendOperation = mMaskBlendOperation;
    ApplyBlend();
    ColorMask(mMaskColorMask[0], mMaskColorMask[1], mMaskColorMask[2], mMaskColorMask[3]);
}

// Turns blending and stencil on and remembers both for EndSceneToTexture; choosing the render
// target is up to the caller.
void CRenderDeviceGL::BeginSceneToTexture()
{
    mSceneAlphaBlend = mAlphaBlend;
    mSceneStencil = mStencilEnabled;
    SetAlphaBlendEnabled(true);
    StencilEnabled(true);
}

void CRenderDeviceGL::EndSceneToTexture()
{
    SetAlphaBlendEnabled(mSceneAlphaBlend);
    StencilEnabled(mSceneStencil);
}

void CRenderDeviceGL::BeginAlphaTransition(float iAlpha)
{
    // Here the inverted value is rounded, not the factor: an alpha of 0.25 gives step 191 for the
    // first texture, where BeginSmooth would give 192.
    float weight = float(Quantise(1.0f - iAlpha)) / 255.0f;
    if (mMode == CDrawProgramGL::ModeAlphaTransition && weight == mModeWeight)
        return;
    Flush();
    mMode = CDrawProgramGL::ModeAlphaTransition;
    mModeWeight = weight;
    ApplyMode();
}

void CRenderDeviceGL::EndAlphaTransition()
{
    if (mMode == CDrawProgramGL::ModeNormal)
        return;
    Flush();
    mMode = CDrawProgramGL::ModeNormal;
    ApplyMode();
}

void CRenderDeviceGL::ReleaseResources()
{
    // OpenGL keeps its objects; only what was collected must reach the screen first.
    Flush();
}

void CRenderDeviceGL::DoReset()
{
    SetInitialSettings();
}

// Has to run while the GL texture still exists, because collected geometry may yet be drawn with
// it.
void CRenderDeviceGL::OnTextureDestroyed(CRenderTextureGL* iTexture)
{
    // The texture may sit in a slot without being current. Flush draws with it and then empties
    // the slots.
    if (std::find(mSlots.begin(), mSlots.begin() + mSlotCount, iTexture) != mSlots.begin() + mSlotCount)
        Flush();
    for (int stage = 0; stage < 2; ++stage)
        if (mTextures[stage] == iTexture)
        {
            Flush();
            // Cleared so that no later bind follows a dangling pointer; the stage samples white
            // from here on.
            mTextures[stage] = nullptr;
            BindStage(stage);
        }
}

// If the target is in use, drawing returns to the window, and SetRenderTarget first draws what was
// collected for the target.
void CRenderDeviceGL::OnRenderTargetDestroyed(CRenderTargetGL* iTarget)
{
    if (mRenderTarget == iTarget)
        SetRenderTarget(nullptr);
}

} // namespace Engine
