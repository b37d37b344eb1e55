// Laying out and drawing 200 labels of 100 characters each per frame (every label gets a new text, so
// every frame lays all of them out again) with a font that renders glyphs on demand, beside the floor:
// the same glyph quads prebuilt into one render operation and drawn once per frame. Reports glyphs laid
// out per second, draw calls per frame and the ratio of the two frame times. Runs headless.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "app/ConfigMan.h"
#include "app/TimeMan.h"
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

// The kit, the managers a font needs and the labels' font.
class CScene
{
public:
    CScene()
    {
        if (!mKit.IsReady())
            return;
        Bench::Install(mPictures, std::make_unique<CPictureLoader>());
        Bench::Install(mFreeType, std::make_unique<CFreeTypeMan>());
        Bench::Install(mConfig, std::make_unique<CConfigMan>(nullptr));
        Bench::Install(mTime, std::make_unique<CTimeMan>());

        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        std::string face((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        CFontWriter writer;
        CFontWriter::COptions options;
        options.pixelSize = 14;
        std::string error;
        mSource.mFiles[u"sans.font"] = writer.Write(*mFreeType, *mPictures, face, {}, options, error);
        mSource.mFiles[u"fonts.xml"] = "<FONTS><FONT ID=\"sans\" path=\"sans.font\"/></FONTS>";
        Bench::Install(mResources, std::make_unique<CResourceMan>(&mSource, &mSource,
                                                                  CResourceMan::GetStandardRegistries()));
        mResources->Init();
        mFont = mResources->GetFont("sans").DynamicCast<CFont>();
        mReady = !face.empty() && mFont && mFont->IsLoaded();
    }
    ~CScene()
    {
        mFont = CSharedPtr<CFont>();
        Bench::Uninstall(mResources);
        Bench::Uninstall(mTime);
        Bench::Uninstall(mConfig);
        Bench::Uninstall(mFreeType);
        Bench::Uninstall(mPictures);
    }
    bool IsReady() const { return mReady; }
    Bench::CBenchKit& Kit() { return mKit; }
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
    // First, so that it goes last.
    Bench::CBenchKit mKit;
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

// Times the frames, each drawn by iDraw, and reports them under iName.
void TimeFrames(benchmark::State& ioState, CScene& ioScene, const char* iName,
                const std::function<void()>& iDraw)
{
    Bench::CBenchKit& kit = ioScene.Kit();
    kit.CountDrawCalls();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : ioState)
    {
        kit.BeginFrame();
        kit.Renderer().SetModelViewMatrix(CMatrix3());
        iDraw();
        kit.EndFrame();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ioState.SetItemsProcessed(int64_t(ioState.iterations()) * kLabels * kCharacters);
    ioState.counters["draw_calls"] = kit.DrawCallsPerFrame(ioState);
    ioState.counters["glyphs"] = double(kLabels) * kCharacters;
    gFrameSeconds[iName] = seconds / Bench::CBenchKit::Frames(ioState);
}

void LabelsLaidOutAndDrawn(benchmark::State& ioState)
{
    CScene scene;
    if (!Bench::Started(ioState, scene.IsReady(), "no OpenGL renderer or no DejaVu Sans"))
        return;
    std::vector<std::unique_ptr<CTextDX>> labels = scene.MakeLabels();
    // Every text of both variants, made once: the loop measures layout and drawing, not string building.
    std::vector<std::u16string> texts[2];
    for (int variant = 0; variant < 2; ++variant)
        for (int i = 0; i < kLabels; ++i)
            texts[variant].push_back(CScene::LabelText(i, variant + 1));
    int frame = 0;
    TimeFrames(ioState, scene, "labels",
               [&]
               {
                   const std::vector<std::u16string>& frameTexts = texts[frame++ & 1];
                   for (int i = 0; i < kLabels; ++i)
                   {
                       labels[size_t(i)]->SetText(frameTexts[size_t(i)]);
                       labels[size_t(i)]->Draw();
                   }
               });
}

// The floor: the glyph quads of every label, laid out once, in one prebuilt operation drawn per frame.
void PrebuiltGlyphQuads(benchmark::State& ioState)
{
    CScene scene;
    if (!Bench::Started(ioState, scene.IsReady(), "no OpenGL renderer or no DejaVu Sans"))
        return;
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
    CRenderer& renderer = scene.Kit().Renderer();
    TimeFrames(ioState, scene, "floor",
               [&]
               {
                   renderer.SetTexture(0, page);
                   renderer.SetAlphaBlend(true);
                   renderer.Render(quads);
               });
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
