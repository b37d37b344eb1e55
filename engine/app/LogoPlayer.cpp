/*
 * Loads logo pictures into textures and runs them as a timed sequence. LoadLogos or AddLogo fills
 * the list and points mCurrent at its first entry; Update then moves mCurrent along and sets its
 * alpha, which Draw uses. Skip leaves a flag for the next Update.
 */
#include "app/LogoPlayer.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Panic.h"
#include "platform/TextConversion.h"

#include "render/RenderDevice.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "resources/Bitmap.h"
#include "resources/DeviceTexture.h"
#include "resources/PictureLoader.h"
#include "storage/PathUtils.h"
#include "storage/Source.h"

namespace Engine
{

CLogoPlayer::CLogoPlayer(float iDuration, float iFade) : mDuration(iDuration), mFade(iFade)
{
    // Keeps fade-in and fade-out from overlapping: a duration of 2 with a fade of 1.5 gets a fade
    // of 1.
    if (mFade > mDuration / 2.0f)
        mFade = mDuration / 2.0f;
}

void CLogoPlayer::AddLogo(std::unique_ptr<CLogoPicture> iLogo)
{
    mLogos.push_back(std::move(iLogo));
    mIndex = 0;
    mCurrent = mLogos.front().get();
}

bool CLogoPlayer::LoadLogos(CSource& iSource)
{
    std::vector<std::u16string> names;
    ListFilesWithExtensions(u"png|jpg", iSource, u"", names);
    std::sort(names.begin(), names.end());
    CPictureLoader* loader = CPictureLoader::Instance();
    CRenderer* renderer = CRenderer::Instance();
    for (const std::u16string& name : names)
    {
        std::unique_ptr<CMemoryStream> stream = iSource.Open(name);
        if (!stream || !loader)
            continue;
        // Like a texture, a picture the device cannot hold is refused from its header, before the
        // pixels are decoded.
        int32_t limit = GetDeviceTextureLimit();
        int32_t width, height;
        // A limit of 0 or less turns the check off, and the sizes are compared only after
        // ReadPictureSize has filled them in.
        if (limit > 0 && loader->ReadPictureSize(*stream, width, height) && (width > limit || height > limit))
        {
            Panic(Format("Picture %s is %i x %i, larger than the largest texture side %i", ToNarrow(name).c_str(),
                         width, height, limit),
                  "LogoPlayer", __LINE__);
            continue;
        }
        std::unique_ptr<CBitmap> bitmap = limit > 0 ? loader->LoadPicture(*stream, limit) : loader->LoadPicture(*stream);
        if (!bitmap || bitmap->IsEmpty())
            continue;
        std::unique_ptr<CRenderTexture> texture;
        // Without a device the logo is still added, with a null texture, and takes its full time.
        if (renderer && renderer->GetDevice())
        {
            texture = renderer->GetDevice()->CreateTexture(bitmap->GetWidth(), bitmap->GetHeight(), false);
            if (!texture || !texture->SetBitmapContent(bitmap.get()))
                continue;
        }
        AddLogo(std::make_unique<CLogoPicture>(std::move(texture)));
    }
    return !mLogos.empty();
}

bool CLogoPlayer::Update(float iRealTime)
{
    if (!mCurrent)
        return false;
    // The clock starts at the first Update, so time spent loading is not taken from the first
    // logo.
    if (mStarting)
    {
        mStartTime = iRealTime;
        mStarting = false;
    }
    float elapsed = iRealTime - mStartTime;
    float remaining = mDuration - elapsed;
    if (remaining < 0.0f || mSkip)
    {
        ++mIndex;
        if (mIndex >= static_cast<int>(mLogos.size()))
        {
            mCurrent->SetAlpha(0.0f);
            return false;
        }
        mCurrent = mLogos[mIndex].get();
        mSkip = false;
        // The next logo starts now, not when the last one was due to end, so after a long stall it
        // still gets its whole duration.
        mStartTime = iRealTime;
        elapsed = 0.0f;
        remaining = mDuration;
    }
    // With a duration of 2 and a fade of 0.5, alpha is 0.5 at 0.25 s, 1 at 1 s and 0.5 again at
    // 1.75 s. The test below avoids dividing by a zero fade.
    float alpha = 1.0f;
    if (mFade > 0.0001f)
    {
        if (elapsed < mFade)
            alpha = elapsed / mFade;
        else if (remaining < mFade)
            alpha = remaining / mFade;
    }
    mCurrent->SetAlpha(alpha);
    return true;
}

void CLogoPlayer::Draw() const
{
    if (mCurrent)
        mCurrent->Draw();
}

} // namespace Engine
