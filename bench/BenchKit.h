#pragma once
// What the drawing benchmarks share: a headless window whose renderer maps the 1024 × 768 design area onto
// its pixels, frames begun and ended alike, draw calls counted per frame, and the managers a benchmark
// installs for as long as it runs.

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

#include "platform/sdl/PlatformSDL.h"
#include "render/RenderDevice.h"
#include "render/Renderer.h"

namespace Engine::Bench
{

// iManager becomes its kind's instance, kept in oHolder.
template <class T> void Install(std::unique_ptr<T>& oHolder, std::unique_ptr<T> iManager)
{
    oHolder = std::move(iManager);
    T::SetInstance(oHolder.get());
}

// The manager goes, and its kind has no instance any more.
template <class T> void Uninstall(std::unique_ptr<T>& ioHolder)
{
    ioHolder.reset();
    T::SetInstance(nullptr);
}

// False, with the benchmark skipped for iWhy, when its scene could not be made.
inline bool Started(benchmark::State& ioState, bool iReady, const char* iWhy)
{
    if (!iReady)
        ioState.SkipWithError(iWhy);
    return iReady;
}

class CBenchKit
{
public:
    static constexpr int32_t kWidth = 1024;
    static constexpr int32_t kHeight = 768;

    CBenchKit()
    {
        CPlatformSDL::SelectOffscreenVideo();
        mPlatform = CPlatformSDL::Create("", true);
        if (!mPlatform)
            return;
        Install(mRenderer, std::make_unique<CRenderer>());
        if (!mRenderer->Init())
            return;
        mRenderer->ChangeVideoMode({kWidth, kHeight}, false);
        CMatrix3 projection = CMatrix3::Scale(2.0f / float(kWidth), 2.0f / float(kHeight));
        projection.PostMultiply(CMatrix3::Translation(-1.0f, -1.0f));
        mRenderer->SetProjectionMatrix(projection);
        mReady = true;
    }
    ~CBenchKit()
    {
        Uninstall(mRenderer);
        mPlatform.reset();
    }
    CBenchKit(const CBenchKit&) = delete;
    CBenchKit& operator=(const CBenchKit&) = delete;

    // False when SDL gives no OpenGL renderer.
    bool IsReady() const { return mReady; }
    CRenderer& Renderer() { return *mRenderer; }

    // Clears the frame to black and begins the scene.
    void BeginFrame()
    {
        mRenderer->Clear(CRGBA::Black(), 1.0f);
        mRenderer->BeginScene();
    }
    void EndFrame()
    {
        mRenderer->EndScene();
        mRenderer->Present();
    }

    // The frames run so far, at least 1 so that it can be divided by.
    static double Frames(const benchmark::State& iState)
    {
        return iState.iterations() > 0 ? double(iState.iterations()) : 1.0;
    }
    // Draw calls from here on count towards DrawCallsPerFrame.
    void CountDrawCalls() { mDrawCallsBefore = mRenderer->GetDevice()->GetDrawCallCount(); }
    double DrawCallsPerFrame(const benchmark::State& iState) const
    {
        return double(mRenderer->GetDevice()->GetDrawCallCount() - mDrawCallsBefore) / Frames(iState);
    }

private:
    std::unique_ptr<CPlatformSDL> mPlatform;
    std::unique_ptr<CRenderer> mRenderer;
    bool mReady = false;
    uint64_t mDrawCallsBefore = 0;
};

} // namespace Engine::Bench
