#pragma once
// A screen shown while a level or a saved state loads: a GUI pack of its own, outside every registry,
// and the progress bar inside it that shows how far loading has come.

#include <memory>
#include <string>

#include "core/RGBA.h"

namespace Engine
{

class CGUIPack;
class CGUIProgressBar;

class CLoaderScreen
{
public:
    CLoaderScreen(std::string iName, std::unique_ptr<CGUIPack> iPack, CGUIProgressBar* iProgressBar);
    ~CLoaderScreen();
    CLoaderScreen(const CLoaderScreen&) = delete;
    CLoaderScreen& operator=(const CLoaderScreen&) = delete;

    // Sets the bar to iCurrent of iTotal (a total below 1 counts as 1).
    void SetProgress(int32_t iCurrent, int32_t iTotal);
    // Shows the screen at once, cleared to iClearColor, outside of any frame; nothing when the device
    // cannot draw.
    void Show(const CRGBA& iClearColor);
    // Sets the progress and shows the screen.
    void ShowProgress(int32_t iCurrent, int32_t iTotal, const CRGBA& iClearColor);

    const std::string& GetName() const { return mName; }
    CGUIPack* GetPack() const { return mPack.get(); }
    CGUIProgressBar* GetProgressBar() const { return mProgressBar; }

private:
    std::string mName;
    std::unique_ptr<CGUIPack> mPack;
    CGUIProgressBar* mProgressBar;
};

} // namespace Engine
