#pragma once
// Fonts for the text tests: the texture fixture (a headless renderer, the picture loader, the resource
// manager over in-memory assets) with the FreeType manager, and font files made here from DejaVu Sans by
// the engine's own font writer.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "resources/TextureTestKit.h"
#include "text/Font.h"
#include "text/FontImp.h"
#include "text/FontWriter.h"
#include "text/FreeTypeMan.h"
#include "text/TextDX.h"

namespace Engine::Test
{

inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline const std::string& DejaVuBytes()
{
    static const std::string bytes = []
    {
        std::ifstream file(kDejaVuSans, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// Options of the fonts the tests make.
struct CFontPlan
{
    int32_t kind = CFontImp::KindFreeTypeDynamic;
    int32_t size = 16;
    std::string chars = "32-126";
    int32_t outline = 0;
    bool kerning = true;
    int32_t spacing = 0;
    int32_t pageWidth = 512;
    int32_t pageHeight = 256;

    auto Key() const { return std::tie(kind, size, chars, outline, kerning, spacing, pageWidth, pageHeight); }
    bool operator<(const CFontPlan& iOther) const { return Key() < iOther.Key(); }
};

class CFontFixture : public CTextureFixture
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(DejaVuBytes().empty()) << kDejaVuSans << " is missing (fonts-dejavu-core)";
        mFreeType = std::make_unique<CFreeTypeMan>();
        CFreeTypeMan::SetInstance(mFreeType.get());
        CTextureFixture::SetUp();
    }
    void TearDown() override
    {
        CTextureFixture::TearDown();
        mFreeType.reset();
        CFreeTypeMan::SetInstance(nullptr);
    }

    // The font file of the plan, made once per test program.
    std::string MakeFontFile(const CFontPlan& iPlan)
    {
        static std::map<CFontPlan, std::string> made;
        auto found = made.find(iPlan);
        if (found != made.end())
            return found->second;
        CFontWriter::COptions options;
        options.kind = iPlan.kind;
        options.pixelSize = iPlan.size;
        options.kerning = iPlan.kerning;
        options.lineSpacing = iPlan.spacing;
        options.pageWidth = iPlan.pageWidth;
        options.pageHeight = iPlan.pageHeight;
        CFontWriter::MakeRoundKernel(iPlan.outline, options.kernel);
        std::vector<char32_t> characters;
        std::string error;
        EXPECT_TRUE(CFontWriter::ParseRanges(iPlan.chars, characters, error)) << error;
        CFontWriter writer;
        std::string bytes = writer.Write(*mFreeType, *mPictures, DejaVuBytes(), characters, options, error);
        EXPECT_FALSE(bytes.empty()) << error;
        made[iPlan] = bytes;
        return bytes;
    }

    // Puts the fonts (ID, plan) into fonts.xml at Fonts/<ID>.font and starts the managers.
    void StartWithFonts(const std::vector<std::pair<std::string, CFontPlan>>& iFonts)
    {
        std::string manifest = "<FONTS>";
        for (const auto& [id, plan] : iFonts)
        {
            PutFile(u"Fonts/" + std::u16string(id.begin(), id.end()) + u".font", MakeFontFile(plan));
            manifest += "<FONT ID=\"" + id + "\" path=\"Fonts/" + id + ".font\"/>";
        }
        PutFile(u"fonts.xml", manifest + "</FONTS>");
        Start();
    }

    // The font, loaded on request as users get it.
    CSharedPtr<CFont> Font(const std::string& iId) { return mResources->GetFont(iId).DynamicCast<CFont>(); }

    // A white text in a box whose top edge is the window's top: layout rows are screen rows.
    std::unique_ptr<CTextDX> MakeText(const CSharedPtr<CFont>& iFont, const std::u16string& iText,
                                      float iLeft = 0.0f, float iWidth = float(kWidth),
                                      float iHeight = float(kHeight),
                                      int32_t iAlignment = CText::AlignTopLeft, bool iWrap = false)
    {
        auto text = std::make_unique<CTextDX>();
        text->SetFont(iFont);
        text->BeginUpdate();
        text->SetText(iText);
        text->SetRect(CRectF(iLeft, float(kHeight) - iHeight, iLeft + iWidth, float(kHeight)));
        text->SetAlignment(iAlignment);
        text->SetWrap(iWrap);
        text->SetColor(CRGBA::White());
        text->EndUpdate();
        return text;
    }

    std::unique_ptr<CFreeTypeMan> mFreeType;
};

} // namespace Engine::Test
