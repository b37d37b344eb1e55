// Frame time of 10,000 moving 16 × 16 textured quads drawn through the renderer (each quad its own
// model-view matrix and render operation, as sprites draw), beside the same quads uploaded and drawn
// with one plain OpenGL call per frame. Runs headless on whatever OpenGL SDL gives.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <epoxy/gl.h>
#include <memory>
#include <vector>

#include "BenchKit.h"
#include "PlainQuads.h"
#include "render/RenderDevice.h"
#include "render/RenderOperation.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "render/Vertex.h"
#include "resources/Bitmap.h"

using namespace Engine;

namespace
{

constexpr int kQuads = 10000;
constexpr float kSide = 16.0f;

// Where quad i is at frame time iTime: spread over the design area, each circling on its own.
void QuadPosition(int iQuad, float iTime, float& oX, float& oY)
{
    oX = float(iQuad * 37 % 1000) + 4.0f + 4.0f * std::sin(iTime + float(iQuad));
    oY = float(iQuad * 53 % 744) + 4.0f + 4.0f * std::cos(iTime + float(iQuad));
}

CBitmap MakePicture()
{
    CBitmap picture(16, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            picture.SetColor(x, y, 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x80u);
    return picture;
}

// The kit and the quads' texture for one benchmark run.
class CScene
{
public:
    CScene()
    {
        if (!mKit.IsReady())
            return;
        CBitmap picture = MakePicture();
        mTexture = mKit.Renderer().GetDevice()->CreateTexture(16, 16, false);
        if (mTexture && mTexture->SetBitmapContent(&picture))
            mReady = true;
    }
    bool IsReady() const { return mReady; }
    Bench::CBenchKit& Kit() { return mKit; }
    CRenderer& Renderer() { return mKit.Renderer(); }
    CRenderTexture* Texture() { return mTexture.get(); }

private:
    Bench::CBenchKit mKit;
    std::unique_ptr<CRenderTexture> mTexture;
    bool mReady = false;
};

void ReportDrawCalls(benchmark::State& ioState, const Bench::CBenchKit& iKit)
{
    ioState.counters["draw_calls"] = iKit.DrawCallsPerFrame(ioState);
    ioState.counters["quads"] = kQuads;
}

void RendererQuads(benchmark::State& ioState)
{
    CScene scene;
    if (!Bench::Started(ioState, scene.IsReady(), "no OpenGL renderer"))
        return;
    CRenderer& renderer = scene.Renderer();
    CRenderOperation quad;
    quad.AddQuad(0, 0, kSide, kSide, 0, 0, 1, 1, CRGBA::White());
    scene.Kit().CountDrawCalls();
    float time = 0.0f;
    for (auto _ : ioState)
    {
        scene.Kit().BeginFrame();
        renderer.SetTexture(0, scene.Texture());
        for (int i = 0; i < kQuads; ++i)
        {
            float x, y;
            QuadPosition(i, time, x, y);
            renderer.SetModelViewMatrix(CMatrix3::Translation(x, y));
            renderer.Render(quad);
        }
        scene.Kit().EndFrame();
        glFinish();
        time += 0.016f;
    }
    ReportDrawCalls(ioState, scene.Kit());
}

// The particle path: one operation rebuilt per quad and appended to the batch.
void RendererBatchedQuads(benchmark::State& ioState)
{
    CScene scene;
    if (!Bench::Started(ioState, scene.IsReady(), "no OpenGL renderer"))
        return;
    CRenderer& renderer = scene.Renderer();
    CRenderOperation quad;
    scene.Kit().CountDrawCalls();
    float time = 0.0f;
    for (auto _ : ioState)
    {
        scene.Kit().BeginFrame();
        renderer.SetTexture(0, scene.Texture());
        renderer.SetModelViewMatrix(CMatrix3());
        for (int i = 0; i < kQuads; ++i)
        {
            float x, y;
            QuadPosition(i, time, x, y);
            quad.Clear();
            quad.AddQuad(x, y, x + kSide, y + kSide, 0, 0, 1, 1, CRGBA::White());
            renderer.RenderBatched(quad);
        }
        renderer.FlushBatch();
        scene.Kit().EndFrame();
        glFinish();
        time += 0.016f;
    }
    ReportDrawCalls(ioState, scene.Kit());
}

// The same quads written straight into one vertex buffer and drawn with one call per frame.
void PlainGLQuads(benchmark::State& ioState)
{
    CScene scene;
    if (!Bench::Started(ioState, scene.IsReady(), "no OpenGL renderer"))
        return;
    Bench::CPlainQuads quads(MakePicture(), kQuads);
    if (!Bench::Started(ioState, quads.IsReady(), "plain shader did not link"))
        return;
    float time = 0.0f;
    for (auto _ : ioState)
    {
        quads.Draw(
            scene.Kit(), [time](int iQuad, float& oX, float& oY) { QuadPosition(iQuad, time, oX, oY); },
            kSide);
        glFinish();
        time += 0.016f;
    }
    ioState.counters["draw_calls"] = 1;
    ioState.counters["quads"] = kQuads;
}

} // namespace

BENCHMARK(RendererQuads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RendererBatchedQuads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainGLQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
