#pragma once
// Shows the logo pictures one after another, each fading in, staying and fading out; a mouse press
// cuts the current one short.

#include <memory>
#include <vector>

#include "app/LogoPicture.h"

namespace Engine
{

class CSource;

class CLogoPlayer
{
public:
    // The fade is at most half the duration.
    CLogoPlayer(float iDuration, float iFade);

    // The "png" and "jpg" files of the source's root in code-unit order; pictures that cannot be
    // decoded are skipped. True when at least one logo was loaded.
    bool LoadLogos(CSource& iSource);
    void AddLogo(std::unique_ptr<CLogoPicture> iLogo);

    // Advances to iRealTime; false once the last logo has ended.
    bool Update(float iRealTime);
    void Skip() { mSkip = true; }
    void Draw() const;

    size_t GetLogoCount() const { return mLogos.size(); }
    int GetIndex() const { return mIndex; }
    const CLogoPicture* GetCurrent() const { return mCurrent; }
    float GetFade() const { return mFade; }

private:
    float mDuration;
    float mFade;
    std::vector<std::unique_ptr<CLogoPicture>> mLogos;
    CLogoPicture* mCurrent = nullptr;
    int mIndex = 0;
    bool mStarting = true;
    float mStartTime = 0.0f;
    bool mSkip = false;
};

} // namespace Engine
