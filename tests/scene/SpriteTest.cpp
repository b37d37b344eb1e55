#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/XmlAttribute.h"
#include "render/MaterialListener.h"
#include "render/SmoothMaterialImp.h"
#include "scene/SceneTestKit.h"
#include "scene/Sprite.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

std::unique_ptr<CSprite> Sprite(CVector2 iPosition, CVector2 iSize)
{
    auto sprite = std::make_unique<CSprite>("s");
    sprite->mPosition.StoreValue(iPosition);
    sprite->mSize.StoreValue(iSize);
    sprite->OnLoaded();
    return sprite;
}

// The box corner with the smaller coordinates as the quad is drawn.
CVector2 DrawnCorner(const CSprite& iSprite)
{
    CVector2 position = iSprite.GetWorldPosition();
    return {position.x - iSprite.GetSize().x / 2 - iSprite.GetPivot().x + iSprite.GetQuadOffset().x,
            position.y - iSprite.GetSize().y / 2 - iSprite.GetPivot().y + iSprite.GetQuadOffset().y};
}

TEST(SpriteSnapping, UnrotatedUnscaledSpritesLandOnWholeUnits)
{
    struct CCase
    {
        CVector2 position;
        CVector2 corner;
    };
    for (const CCase& item : {CCase{{10.3f, 20.7f}, {8, 19}}, CCase{{-10.3f, -20.7f}, {-12, -23}},
                              CCase{{-0.6f, 0.4f}, {-3, -2}}})
    {
        auto sprite = Sprite(item.position, {4, 4});
        EXPECT_TRUE(sprite->IsSnapActive());
        ExpectNear(DrawnCorner(*sprite), item.corner.x, item.corner.y);
    }

    auto sprite = Sprite({10.3f, 20.7f}, {4, 4});
    sprite->mAngle.SetValue(0.1f);
    EXPECT_FALSE(sprite->IsSnapActive());
    ExpectNear(sprite->GetQuadOffset(), 0, 0);
    sprite->mAngle.SetValue(0.0f);
    sprite->mTexelToPixel.SetValue(false);
    EXPECT_FALSE(sprite->IsSnapActive());
    sprite->mTexelToPixel.SetValue(true);
    EXPECT_TRUE(sprite->IsSnapActive());
    sprite->mScale.SetValue({2, 2});
    EXPECT_FALSE(sprite->IsSnapActive());
}

TEST(SpriteProperties, MaterialPropertiesAreFoundThroughTheSprite)
{
    CSprite sprite;
    EXPECT_EQ(sprite.FindProperty("default_color"), &sprite.GetMaterial(0)->mColor);
    EXPECT_EQ(sprite.FindProperty("default_texrect"), &sprite.GetMaterial(0)->mTexRect);
    EXPECT_EQ(sprite.FindProperty("position"), &sprite.mPosition);
    EXPECT_EQ(sprite.FindProperty("texel_to_pixel"), &sprite.mTexelToPixel);
    EXPECT_EQ(sprite.FindProperty("color"), nullptr);
}

class SpriteHits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Column 0 and the top row of the right half are opaque.
        mTextures.Add("mask", Picture({"#.##", "#..."}));
        mTextures.Add("solid", Picture({"....", "...."}), false);
    }
    // A 40 × 20 sprite centred on the origin showing the texture's rectangle.
    std::unique_ptr<CSprite> Show(const std::string& iTexture, CRectF iRect)
    {
        auto sprite = Sprite({0, 0}, {40, 20});
        sprite->GetMaterial(0)->GetImp()->mTextureId.SetValue(iTexture);
        sprite->GetMaterial(0)->mTexRect.SetValue(iRect);
        return sprite;
    }
    CTextureKit mTextures;
};

TEST_F(SpriteHits, TheTexelDrawnUnderThePointDecides)
{
    auto sprite = Show("mask", {0, 0, 1, 1});
    // Texel columns are 10 units wide, rows 10 high; row 0 is drawn at the top (y > 0).
    EXPECT_TRUE(sprite->IsPointInside({-15, -5}));
    EXPECT_TRUE(sprite->IsPointInside({-15, 5}));
    EXPECT_FALSE(sprite->IsPointInside({-5, 5}));
    EXPECT_TRUE(sprite->IsPointInside({5, 5}));
    EXPECT_FALSE(sprite->IsPointInside({5, -5}));
    // The right edge is the last column, not the first one again.
    EXPECT_TRUE(sprite->IsPointInside({20, 5}));
    EXPECT_FALSE(sprite->IsPointInside({20, -5}));
    // No half-texel shift: just right of the first column's edge is the second column.
    EXPECT_FALSE(sprite->IsPointInside({-9.5f, -5}));
    EXPECT_FALSE(sprite->IsPointInside({21, 5})) << "outside the box";
}

TEST_F(SpriteHits, SheetsAndMirroredRectanglesAreSampledAsDrawn)
{
    struct CCase
    {
        CRectF rect;
        CVector2 point;
        bool hit;
    };
    const CCase cases[] = {
        // Mirrored horizontally: column 0 is drawn at the right.
        {{1, 0, 0, 1}, {15, -5}, true},
        {{1, 0, 0, 1}, {-15, -5}, false},
        {{1, 0, 0, 1}, {-15, 5}, true},
        // Flipped vertically: row 0 is drawn at the bottom.
        {{0, 1, 1, 0}, {5, -5}, true},
        {{0, 1, 1, 0}, {5, 5}, false},
        // The right half of the sheet: columns 2 and 3 fill the sprite.
        {{0.5f, 0, 1, 1}, {-10, 5}, true},
        {{0.5f, 0, 1, 1}, {-10, -5}, false},
        // The top row alone fills the whole height.
        {{0, 0, 1, 0.5f}, {5, -9}, true},
        {{0, 0, 1, 0.5f}, {-5, -9}, false},
        // The bottom row alone, mirrored: column 0 at the right.
        {{1, 0.5f, 0, 1}, {19, 9}, true},
        {{1, 0.5f, 0, 1}, {-19, -9}, false},
    };
    for (const CCase& item : cases)
    {
        auto sprite = Show("mask", item.rect);
        EXPECT_EQ(sprite->IsPointInside(item.point), item.hit)
            << item.rect.ToText() << " at " << item.point.ToText();
    }
}

TEST_F(SpriteHits, HugeAndNonFiniteTextureCoordinatesPickATexelInRange)
{
    // Three columns, only the first one opaque. Every rectangle below puts the middle of the sprite
    // (x = 0, half-way across) on a coordinate whose texel is column 0 once it is brought into range:
    // 2^32 · 3 is a whole multiple of 3, and coordinates that are not numbers at all count as column 0.
    mTextures.Add("thirds", Picture({"#.."}));
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CRectF rects[] = {
        {0, 0, 8589934592.0f, 1}, {-8589934592.0f, 0, 0, 1}, {0, 0, inf, 1}, {-inf, 0, 0, 1},
        {nan, 0, 1, 1},           {0, 0, 1e38f, 1},
    };
    for (const CRectF& rect : rects)
    {
        auto sprite = Show("thirds", rect);
        EXPECT_TRUE(sprite->IsPointInside({0, 0})) << rect.ToText();
    }
    // Rows are just as safe.
    auto sprite = Show("thirds", {0, nan, 1, inf});
    EXPECT_TRUE(sprite->IsPointInside({-15, 0}));
    EXPECT_FALSE(sprite->IsPointInside({15, 0}));
}

TEST_F(SpriteHits, TransparentTexelsLetTheClickThroughAndColourAlphaDecidesWithoutMask)
{
    CGameObject root("root");
    root.OnLoaded();
    auto behind = Sprite({0, 0}, {40, 20});
    behind->mName.SetValue("behind");
    CSprite* back = behind.get();
    ASSERT_TRUE(root.GetChildren().Add(behind.release()));
    auto front = Show("mask", {0, 0, 1, 1});
    front->mName.SetValue("front");
    CSprite* top = front.get();
    ASSERT_TRUE(root.GetChildren().Add(front.release()));
    EXPECT_EQ(root.HitTest({-15, 0}), top);
    EXPECT_EQ(root.HitTest({-5, 5}), back);

    // A texture without a mask: the colour's alpha decides; the box still works.
    auto clear = Show("solid", {0, 0, 1, 1});
    EXPECT_TRUE(clear->IsPointInside({0, 0}));
    clear->GetMaterial(0)->mColor.SetValue(CRGBA(255, 255, 255, 0));
    EXPECT_FALSE(clear->IsPointInside({0, 0}));
    EXPECT_EQ(clear->HitTest({0, 0}), nullptr);
    clear->mBoxBoundary.SetValue(true);
    EXPECT_EQ(clear->HitTest({0, 0}), clear.get());
}

struct CChangeCounter : IMaterialListener
{
    void OnMaterialChanged(CMaterial*) override { ++changes; }
    int changes = 0;
};

TEST_F(SpriteHits, UnknownTexturesClearTheirIdOnce)
{
    CMaterial material;
    CChangeCounter counter;
    material.SetListener(&counter);
    material.GetImp()->mTextureId.SetValue("mask");
    EXPECT_EQ(material.GetTexture() ? material.GetTexture()->GetId() : "", "mask");
    EXPECT_EQ(counter.changes, 1);
    material.GetImp()->mTextureId.SetValue("missing");
    EXPECT_EQ(material.GetImp()->mTextureId.GetValue(), "");
    EXPECT_EQ(material.GetTexture(), nullptr);
    EXPECT_EQ(counter.changes, 2) << "one change, not one per lookup";

    // The same for the second texture of a cross-fade.
    material.SetType(CSmoothMaterialImp::kTypeId);
    auto* smooth = dynamic_cast<CSmoothMaterialImp*>(material.GetImp());
    ASSERT_TRUE(smooth);
    smooth->mTextureAltId.SetValue("nowhere");
    EXPECT_EQ(smooth->mTextureAltId.GetValue(), "");
    smooth->mTextureAltId.SetValue("mask");
    EXPECT_EQ(smooth->GetTextureAlt() ? smooth->GetTextureAlt()->GetId() : "", "mask");
}

TEST_F(SpriteHits, MaterialsReadTheirPrefixedAttributesAndTypes)
{
    const std::string xml =
        R"X(<SPRITE default_texture="mask" hover_texture="solid" hover_type="SMOOTHMATERIAL"
        hover_texture_alt="mask" hover_smooth_factor="0.5" hover_color="10;20;30;40" type="SMOOTHMATERIAL"/>)X";
    pugi::xml_document document;
    ASSERT_TRUE(ParseXml(document, xml.data(), xml.size()));
    CMaterial plain("default_");
    plain.ReadXml(document.first_child());
    EXPECT_STREQ(plain.GetImp()->GetTypeName(), "MATERIAL") << "only the prefixed type counts";
    EXPECT_EQ(plain.GetImp()->mTextureId.GetValue(), "mask");
    CMaterial hover("hover_");
    hover.ReadXml(document.first_child());
    auto* smooth = dynamic_cast<CSmoothMaterialImp*>(hover.GetImp());
    ASSERT_TRUE(smooth);
    EXPECT_EQ(smooth->mTextureId.GetValue(), "solid");
    EXPECT_EQ(smooth->mTextureAltId.GetValue(), "mask");
    EXPECT_FLOAT_EQ(smooth->mSmoothFactor.GetValue(), 0.5f);
    EXPECT_EQ(hover.GetColor(), CRGBA(20, 30, 40, 10));
    EXPECT_EQ(hover.FindProperty("hover_smooth_factor"), &smooth->mSmoothFactor);

    // Saved and restored with its implementation; a record whose type ids disagree is refused.
    CMemoryStream stream(64);
    ASSERT_TRUE(hover.Serialize(stream));
    CMaterial restored("hover_");
    stream.Seek(0, 0);
    ASSERT_TRUE(restored.Deserialize(stream));
    auto* restoredSmooth = dynamic_cast<CSmoothMaterialImp*>(restored.GetImp());
    ASSERT_TRUE(restoredSmooth);
    EXPECT_EQ(restoredSmooth->GetTexture(), smooth->GetTexture());
    EXPECT_EQ(restoredSmooth->GetTextureAlt(), smooth->GetTextureAlt());
    EXPECT_EQ(restored.GetColor(), hover.GetColor());
    std::string bytes(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
    // The implementation's own type id follows the material's copy of it.
    size_t at = bytes.find(std::string("\x01\0\0\0\x01\0\0\0", 8));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 4] = 0;
    CMemoryStream mismatched(64, bytes.data(), uint32_t(bytes.size()));
    EXPECT_FALSE(restored.Deserialize(mismatched));

    // Copies carry the implementation over.
    CMaterial copy("hover_");
    copy.CopyFrom(hover);
    ASSERT_TRUE(dynamic_cast<CSmoothMaterialImp*>(copy.GetImp()));
    EXPECT_FLOAT_EQ(dynamic_cast<CSmoothMaterialImp*>(copy.GetImp())->mSmoothFactor.GetValue(), 0.5f);
    EXPECT_EQ(copy.GetTexture(), hover.GetTexture());
}

} // namespace
} // namespace Engine::Test
