// Laying out and drawing 200 labels of 100 characters each per frame (every label gets a new text, so
// every frame lays all of them out again) with a font that renders glyphs on demand, beside the floor:
// the same glyph quads prebuilt into one render operation and drawn once per frame. Reports glyphs laid
// out per second, draw calls per frame and the ratio of the two frame times. Runs headless.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigMan.h"
#include "app/TimeMan.h"
#include "platform/sdl/PlatformSDL.h"
#include "render/RenderDevice.h"
#include "render/RenderOperation.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "resources/PictureLoader.h"
#include "resources/ResourceMan.h"
#include "storage/MemoryStream.h"
#include "storage/Source.h"
#include "text/CharImp.h"
#include "text/Font.h"
#include "text/FontWriter.h"
#include "text/FreeTypeMan.h"
#include "text/TextDX.h"

using namespace Engine;

namespace
{

constexpr int kLabels = 200;
constexpr int kCharacters = 100;

// The assets: fonts.xml and one font file.
class CBenchSource : public CSource
{
public:
    CBenchSource()
    {
        mKind = KindFolder;
        mValid = true;
    }
    std::map<std::u16string, std::string> mFiles;
    std::unique_ptr<CMemoryStream> Open(const std::u16string& iName) override
    {
        auto found = mFiles.find(iName);
        return found == mFiles.end() ? nullptr
                                     : std::make_unique<CMemoryStream>(1024, found->second.data(),
                                                                       uint32_t(found->second.size()));
    }
    bool FileExists(const std::u16string& iName) override { return mFiles.count(iName) != 0; }
};

// Platform, renderer, the managers a font needs and the labels' font.
class CScene
{
public:
    CScene()
    {
        CPlatformSDL::SelectOffscreenVideo();
        mPlatform = CPlatformSDL::Create("", true);
        if (!mPlatform)
            return;
        mRenderer = std::make_unique<CRenderer>();
        CRenderer::SetInstance(mRenderer.get());
        if (!mRenderer->Init())
            return;
        mRenderer->ChangeVideoMode({1024, 768}, false);
        CMatrix3 projection = CMatrix3::Scale(2.0f / 1024.0f, 2.0f / 768.0f);
        projection.PostMultiply(CMatrix3::Translation(-1.0f, -1.0f));
        mRenderer->SetProjectionMatrix(projection);
        mPictures = std::make_unique<CPictureLoader>();
        CPictureLoader::SetInstance(mPictures.get());
        mFreeType = std::make_unique<CFreeTypeMan>();
        CFreeTypeMan::SetInstance(mFreeType.get());
        mConfig = std::make_unique<CConfigMan>(nullptr);
        CConfigMan::SetInstance(mConfig.get());
        mTime = std::make_unique<CTimeMan>();
        CTimeMan::SetInstance(mTime.get());

        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        std::string face((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        CFontWriter writer;
        CFontWriter::COptions options;
        options.pixelSize = 14;
        std::string error;
        mSource.mFiles[u"sans.font"] = writer.Write(*mFreeType, *mPictures, face, {}, options, error);
        mSource.mFiles[u"fonts.xml"] = "<FONTS><FONT ID=\"sans\" path=\"sans.font\"/></FONTS>";
        mResources =
            std::make_unique<CResourceMan>(&mSource, &mSource, CResourceMan::GetStandardRegistries());
        CResourceMan::SetInstance(mResources.get());
        mResources->Init();
        mFont = mResources->GetFont("sans").DynamicCast<CFont>();
        mReady = !face.empty() && mFont && mFont->IsLoaded();
    }
    ~CScene()
    {
        mFont = CSharedPtr<CFont>();
        mResources.reset();
        CResourceMan::SetInstance(nullptr);
        mTime.reset();
        CTimeMan::SetInstance(nullptr);
        mConfig.reset();
        CConfigMan::SetInstance(nullptr);
        mFreeType.reset();
        CFreeTypeMan::SetInstance(nullptr);
        mPictures.reset();
        CPictureLoader::SetInstance(nullptr);
        mRenderer.reset();
        CRenderer::SetInstance(nullptr);
        mPlatform.reset();
    }
    bool IsReady() const { return mReady; }
    CRenderer& Renderer() { return *mRenderer; }
    const CSharedPtr<CFont>& Font() const { return mFont; }

    // Label i of frame variant v: 100 printable characters with spaces between words.
    static std::u16string LabelText(int iLabel, int iVariant)
    {
        std::u16string text;
        for (int i = 0; i < kCharacters; ++i)
            text += (i + iLabel) % 7 == 6 ? u' ' : char16_t(u'A' + (i * 5 + iLabel * 3 + iVariant) % 58);
        return text;
    }
    // Labels in a grid over the design area, wrapped at their width.
    std::vector<std::unique_ptr<CTextDX>> MakeLabels()
    {
        std::vector<std::unique_ptr<CTextDX>> labels;
        for (int i = 0; i < kLabels; ++i)
        {
            auto label = std::make_unique<CTextDX>();
            label->SetFont(mFont);
            float x = float(i % 4) * 256.0f, y = float(i / 4 % 12) * 64.0f;
            label->SetRect(CRectF(x, y, x + 250.0f, y + 60.0f));
            label->SetWrap(true);
            label->SetText(LabelText(i, 0));
            labels.push_back(std::move(label));
        }
        return labels;
    }

private:
    std::unique_ptr<CPlatformSDL> mPlatform;
    std::unique_ptr<CRenderer> mRenderer;
    std::unique_ptr<CPictureLoader> mPictures;
    std::unique_ptr<CFreeTypeMan> mFreeType;
    std::unique_ptr<CConfigMan> mConfig;
    std::unique_ptr<CTimeMan> mTime;
    CBenchSource mSource;
    std::unique_ptr<CResourceMan> mResources;
    CSharedPtr<CFont> mFont;
    bool mReady = false;
};

// Seconds per frame of each benchmark, for the ratio printed at the end.
std::map<std::string, double> gFrameSeconds;

void Finish(benchmark::State& ioState, CRenderDevice& iDevice, uint64_t iDrawCallsBefore, double iSeconds,
            const char* iName)
{
    double frames = ioState.iterations() > 0 ? double(ioState.iterations()) : 1.0;
    ioState.counters["draw_calls"] = double(iDevice.GetDrawCallCount() - iDrawCallsBefore) / frames;
    ioState.counters["glyphs"] = double(kLabels) * kCharacters;
    gFrameSeconds[iName] = iSeconds / frames;
}

void FrameEnd(CRenderer& iRenderer)
{
    iRenderer.EndScene();
    iRenderer.Present();
}

void LabelsLaidOutAndDrawn(benchmark::State& ioState)
{
    CScene scene;
    if (!scene.IsReady())
    {
        ioState.SkipWithError("no OpenGL renderer or no DejaVu Sans");
        return;
    }
    CRenderer& renderer = scene.Renderer();
    std::vector<std::unique_ptr<CTextDX>> labels = scene.MakeLabels();
    // Every text of both variants, made once: the loop measures layout and drawing, not string building.
    std::vector<std::u16string> texts[2];
    for (int variant = 0; variant < 2; ++variant)
        for (int i = 0; i < kLabels; ++i)
            texts[variant].push_back(CScene::LabelText(i, variant + 1));
    uint64_t before = renderer.GetDevice()->GetDrawCallCount();
    int frame = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : ioState)
    {
        renderer.Clear(CRGBA::Black(), 1.0f);
        renderer.BeginScene();
        renderer.SetModelViewMatrix(CMatrix3());
        const std::vector<std::u16string>& frameTexts = texts[frame++ & 1];
        for (int i = 0; i < kLabels; ++i)
        {
            labels[size_t(i)]->SetText(frameTexts[size_t(i)]);
            labels[size_t(i)]->Draw();
        }
        FrameEnd(renderer);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ioState.SetItemsProcessed(int64_t(ioState.iterations()) * kLabels * kCharacters);
    Finish(ioState, *renderer.GetDevice(), before, seconds, "labels");
}

// The floor: the glyph quads of every label, laid out once, in one prebuilt operation drawn per frame.
void PrebuiltGlyphQuads(benchmark::State& ioState)
{
    CScene scene;
    if (!scene.IsReady())
    {
        ioState.SkipWithError("no OpenGL renderer or no DejaVu Sans");
        return;
    }
    CRenderer& renderer = scene.Renderer();
    std::vector<std::unique_ptr<CTextDX>> labels = scene.MakeLabels();
    CFontImp* imp = scene.Font()->GetImp();
    CRenderTexture* page = imp->GetPageTexture(0);
    CRenderOperation quads;
    for (const std::unique_ptr<CTextDX>& label : labels)
        for (const CText::CPlaced& placed : label->GetPlaced())
        {
            const CCharImp& glyph = *placed.entry->glyph;
            if (glyph.width == 0 || glyph.page != 0)
                continue;
            float left = label->GetRect().x1 + float(placed.x);
            float bottom = label->GetRect().y2 - float(placed.y) - float(glyph.height);
            float w = float(page->GetWidth()), h = float(page->GetHeight());
            quads.AddQuad(left, bottom, left + float(glyph.width), bottom + float(glyph.height),
                          float(glyph.x) / w, float(glyph.y) / h, float(glyph.x + glyph.width) / w,
                          float(glyph.y + glyph.height) / h, CRGBA::White());
        }
    uint64_t before = renderer.GetDevice()->GetDrawCallCount();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : ioState)
    {
        renderer.Clear(CRGBA::Black(), 1.0f);
        renderer.BeginScene();
        renderer.SetModelViewMatrix(CMatrix3());
        renderer.SetTexture(0, page);
        renderer.SetAlphaBlend(true);
        renderer.Render(quads);
        FrameEnd(renderer);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ioState.SetItemsProcessed(int64_t(ioState.iterations()) * kLabels * kCharacters);
    Finish(ioState, *renderer.GetDevice(), before, seconds, "floor");
}

} // namespace

BENCHMARK(LabelsLaidOutAndDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrebuiltGlyphQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gFrameSeconds.count("labels") && gFrameSeconds.count("floor") && gFrameSeconds["floor"] > 0)
        std::printf("Labels laid out and drawn: %.3f ms per frame, floor %.3f ms: %.1f times the floor\n",
                    gFrameSeconds["labels"] * 1e3, gFrameSeconds["floor"] * 1e3,
                    gFrameSeconds["labels"] / gFrameSeconds["floor"]);
    return 0;
}
