/*
 * Checks the small value types by comparing them with hand-worked numbers, with slower general
 * formulas or with a round trip. The text forms are parsed and printed first, since a failed parse
 * and a clamped channel have rules of their own. The matrix tests then build on one convention:
 * points are row vectors, so PostMultiply appends a step that acts after those already in the
 * matrix. Products, mapped bounds and inverses all rest on that order. Exact comparisons are used
 * where two routes must agree to the bit, tolerances where rounding is expected.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "core/Matrix3.h"
#include "core/RGBA.h"
#include "core/Rect.h"
#include "core/RectF.h"
#include "core/Vector2.h"

using namespace Engine;

TEST(ValueTypes, Vector2TextForms)
{
    struct Case
    {
        const char* text;
        bool ok;
        CVector2 value;
    } cases[] = {
        {"10;20", true, {10, 20}},
        {"  1.5 ; -2.25", true, {1.5f, -2.25f}},
        {"1e3;0", true, {1000, 0}},
        {"10", false, {}},
        {"abc;1", false, {}},
        {"3;4;junk", true, {3, 4}},
        {"", false, {}},
        {"+2;-0.5", true, {2, -0.5f}},
    };
    for (const Case& c : cases)
    {
        // The starting value matches no expected result, so it exposes both a failed parse that
        // writes to its output and a successful one that leaves it alone.
        CVector2 value(-7, -7);
        EXPECT_EQ(CVector2::FromText(c.text, value), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(value, c.value) << c.text;
        else
            EXPECT_EQ(value, CVector2(-7, -7)) << c.text;
    }
    EXPECT_EQ(CVector2(12.5f, -3).ToText(), "12.500000;-3.000000");
}

TEST(ValueTypes, RectAndColorTextForms)
{
    CRect rect;
    // The number's prefix picks its base: 0x10 is hexadecimal 16 and 010 is octal 8.
    ASSERT_TRUE(CRect::FromText("1;-2;0x10;010", rect));
    EXPECT_EQ(rect, CRect(1, -2, 16, 8));
    EXPECT_FALSE(CRect::FromText("1;2;3", rect));
    EXPECT_EQ(CRect(1, -2, 3, 4).ToText(), "1;-2;3;4");

    CRectF rectF;
    ASSERT_TRUE(CRectF::FromText("-1;-1.5;1;2", rectF));
    EXPECT_EQ(rectF, CRectF(-1, -1.5f, 1, 2));
    EXPECT_EQ(rectF.ToText(), "-1.000000;-1.500000;1.000000;2.000000");

    CRGBA color;
    // The text runs alpha, red, green, blue while the constructor takes red, green, blue, alpha.
    // Out-of-range numbers are clamped to 0..255: alpha 300 becomes 255, red -5 becomes 0, green
    // stays 128.
    ASSERT_TRUE(CRGBA::FromText("300;-5;128;0", color));
    EXPECT_EQ(color, CRGBA(0, 128, 0, 255));
    ASSERT_TRUE(CRGBA::FromText("255;255;0;0", color));
    EXPECT_EQ(color, CRGBA(255, 0, 0, 255)) << "alpha comes first";
    EXPECT_EQ(CRGBA(255, 0, 0, 128).ToText(), "128;255;0;0");
    EXPECT_FALSE(CRGBA::FromText("1;2;3", color));
}

TEST(ValueTypes, MatrixComposesScaleRotateTranslate)
{
    CMatrix3 local = CMatrix3::Scale(2, 2);
    local.PostMultiply(CMatrix3::Rotation(0));
    local.PostMultiply(CMatrix3::Translation(5, 0));
    // The scale comes first and leaves the translation alone: 1 * 2 + 5 = 7.
    CVector2 mapped = local.Transform({1, 0});
    EXPECT_FLOAT_EQ(mapped.x, 7);
    EXPECT_FLOAT_EQ(mapped.y, 0);

    // The other order translates first and scales the translation too.
    CMatrix3 reversed = CMatrix3::Translation(5, 0);
    // Here the point moves before it grows: (1 + 5) * 2 = 12.
    reversed.PostMultiply(CMatrix3::Scale(2, 2));
    EXPECT_FLOAT_EQ(reversed.Transform({1, 0}).x, 12);
}

TEST(ValueTypes, TheComposedTransformEqualsTheProductOfItsParts)
{
    struct CCase
    {
        CVector2 scale;
        float angle;
        CVector2 position;
    };
    // The cases include mirroring scales, a zero scale that has no inverse, large offsets, and a
    // float pi whose sine is not exactly zero. The composed form has to match the step-by-step
    // product in all of them, within the few units in the last place that EXPECT_FLOAT_EQ allows.
    for (const CCase& item :
         {CCase{{1, 1}, 0, {0, 0}}, CCase{{2, -3}, 0, {5, -7}}, CCase{{-1, 0.5f}, 0.7f, {3, 4}},
          CCase{{0, 2}, -2.5f, {-1e6f, 1e6f}}, CCase{{1, 1}, float(M_PI), {0.25f, 0}}})
    {
        CMatrix3 product = CMatrix3::Scale(item.scale.x, item.scale.y);
        product.PostMultiply(CMatrix3::Rotation(item.angle));
        product.PostMultiply(CMatrix3::Translation(item.position.x, item.position.y));
        CMatrix3 composed = CMatrix3::ScaleRotationTranslation(item.scale, item.angle, item.position);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_FLOAT_EQ(composed.m[row][col], product.m[row][col])
                    << "angle " << item.angle << " at " << row << "," << col;
    }
}

TEST(ValueTypes, TransformBoundsRotatesAndSkipsEmpty)
{
    CMatrix3 matrix = CMatrix3::Rotation(static_cast<float>(M_PI / 2));
    matrix.PostMultiply(CMatrix3::Translation(10, 0));
    // A quarter turn maps this centred square onto itself, so only the move by 10 shows: x runs
    // from 9 to 11.
    CRectF box(-1, -1, 1, 1);
    TransformBounds(box, matrix);
    EXPECT_NEAR(box.x1, 9, 1e-5);
    EXPECT_NEAR(box.y1, -1, 1e-5);
    EXPECT_NEAR(box.x2, 11, 1e-5);
    EXPECT_NEAR(box.y2, 1, 1e-5);

    // Scaling gives x -6..6 and y -0.5..0.5, and the quarter turn then swaps the two extents. A
    // box that is not square is needed to see the swap.
    CRectF wide(-2, -1, 2, 1);
    CMatrix3 scaled = CMatrix3::Scale(3, 0.5f);
    scaled.PostMultiply(CMatrix3::Rotation(static_cast<float>(M_PI / 2)));
    TransformBounds(wide, scaled);
    EXPECT_NEAR(wide.x1, -0.5, 1e-5);
    EXPECT_NEAR(wide.x2, 0.5, 1e-5);
    EXPECT_NEAR(wide.y1, -6, 1e-5);
    EXPECT_NEAR(wide.y2, 6, 1e-5);

    CRectF empty = CRectF::Empty();
    TransformBounds(empty, matrix);
    EXPECT_EQ(empty, CRectF::Empty());
}

// Products and boxes of translations take a shorter way; they must come out as the general formulas do.
TEST(ValueTypes, TranslationsComposeAndMapAsTheGeneralFormulas)
{
    // The full row-by-column product serves as the reference. Results are compared without a
    // tolerance, so even regrouping these additions could change the last bit and fail the test.
    auto general = [](const CMatrix3& iLeft, const CMatrix3& iRight)
    {
        CMatrix3 result;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                result.m[row][col] = iLeft.m[row][0] * iRight.m[0][col] + iLeft.m[row][1] * iRight.m[1][col] +
                                     iLeft.m[row][2] * iRight.m[2][col];
        return result;
    };
    // A rotation by 0 leaves negative zeros, which still make a translation.
    const CMatrix3 unturned = CMatrix3::ScaleRotationTranslation({1, 1}, 0, {-3.25f, 1e7f});
    ASSERT_TRUE(unturned.IsTranslation());
    // Pairing the list with itself puts translations and other matrices on both sides of a
    // product. Scale(1, -1) and the unturned scale by 2 are near misses that must not be taken for
    // translations.
    const CMatrix3 matrices[] = {CMatrix3::Translation(0.1f, -7),
                                 unturned,
                                 CMatrix3(),
                                 CMatrix3::Translation(1e-30f, 3e8f),
                                 CMatrix3::Rotation(0.5f),
                                 CMatrix3::Scale(1, -1),
                                 CMatrix3::ScaleRotationTranslation({2, 1}, 0, {4, 4})};
    const CRectF boxes[] = {{-4, -4, 4, 4}, {0.3f, 10, 0.7f, 12}, CRectF::Empty()};
    for (const CMatrix3& left : matrices)
        for (const CMatrix3& right : matrices)
        {
            const CMatrix3 product = CMatrix3::Product(left, right), expected = general(left, right);
            // Float equality treats 0 and -0 as equal, so a shorter way may differ in the sign of
            // a zero here, unlike under the matrix's own operator==.
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(product.m[i / 3][i % 3], expected.m[i / 3][i % 3]) << i;
            for (const CRectF& box : boxes)
            {
                CRectF mapped = box;
                if (!box.IsEmpty())
                {
                    // All four corners are needed, because after a rotation or a mirroring the
                    // extremes can lie at any of them.
                    const CVector2 corners[4] = {
                        product.Transform({box.x1, box.y1}), product.Transform({box.x2, box.y2}),
                        product.Transform({box.x1, box.y2}), product.Transform({box.x2, box.y1})};
                    mapped = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
                    for (const CVector2& corner : corners)
                        mapped = {std::min(mapped.x1, corner.x), std::min(mapped.y1, corner.y),
                                  std::max(mapped.x2, corner.x), std::max(mapped.y2, corner.y)};
                }
                EXPECT_EQ(product.MapBounds(box), mapped);
            }
        }
    EXPECT_FALSE(CMatrix3::Rotation(0.5f).IsTranslation());
    EXPECT_FALSE(CMatrix3::Scale(1, -1).IsTranslation());
    // Equality is bit for bit: a negative zero differs.
    CMatrix3 negative;
    negative.m[2][0] = -0.0f;
    EXPECT_FALSE(negative == CMatrix3());
    EXPECT_TRUE(CMatrix3::Translation(2, 3) == CMatrix3::Translation(2, 3));
}

TEST(ValueTypes, InvertRoundTripsAndRefusesSingular)
{
    CMatrix3 matrix = CMatrix3::Scale(2, 4);
    matrix.PostMultiply(CMatrix3::Rotation(0.3f));
    matrix.PostMultiply(CMatrix3::Translation(7, -3));
    // Invert works in place, so the copy keeps the forward matrix for the round trip.
    CMatrix3 inverse = matrix;
    ASSERT_TRUE(inverse.Invert());
    CVector2 back = inverse.Transform(matrix.Transform({1.5f, -2}));
    EXPECT_NEAR(back.x, 1.5, 1e-5);
    EXPECT_NEAR(back.y, -2, 1e-5);

    CMatrix3 singular = CMatrix3::Scale(0, 1);
    CMatrix3 before = singular;
    EXPECT_FALSE(singular.Invert());
    // A refused inversion must leave the matrix bit for bit as it was, not half overwritten.
    EXPECT_EQ(singular, before);
    for (auto& row : singular.m)
        for (float v : row)
            EXPECT_TRUE(std::isfinite(v));
}

TEST(ValueTypes, InvertRefusesMatricesWhoseInverseIsNotFinite)
{
    struct Case
    {
        const char* name;
        CMatrix3 matrix;
        bool invertible;
    };
    auto scaled = [](float iX, float iY, float iTx, float iTy)
    {
        // Translating last keeps the offset unscaled, so 1e10 reaches the matrix as given.
        CMatrix3 matrix = CMatrix3::Scale(iX, iY);
        matrix.PostMultiply(CMatrix3::Translation(iTx, iTy));
        return matrix;
    };
    // For 1e-20 the determinant is 1e-40, and its reciprocal 1e40 exceeds the float maximum of
    // about 3.4e38, though the inverse's own 1e20 would fit. For the far-away case the reciprocal
    // 1e30 fits, but 1e30 * 1e10 does not. The same scale at the origin therefore stays
    // invertible.
    const Case cases[] = {
        // The determinant is a tiny subnormal: 1 / det overflows.
        {"uniform 1e-20", scaled(1e-20f, 1e-20f, 0, 0), false},
        {"1e-30 by 1e-12", scaled(1e-30f, 1e-12f, 5, 5), false},
        // The determinant is fine, but the inverse's translation overflows.
        {"1e-30 far away", scaled(1e-30f, 1, 1e10f, 0), false},
        {"rotated 1e-22",
         []
         {
             CMatrix3 matrix = CMatrix3::Scale(1e-22f, 1e-22f);
             matrix.PostMultiply(CMatrix3::Rotation(0.7f));
             return matrix;
         }(),
         false},
        // Small but with a finite inverse: these stay invertible.
        {"1e-30 by 1 at the origin", scaled(1e-30f, 1, 0, 0), true},
        {"1e-3 moved", scaled(1e-3f, 1e-3f, 20, -4), true},
    };
    for (const Case& c : cases)
    {
        CMatrix3 inverse = c.matrix;
        EXPECT_EQ(inverse.Invert(), c.invertible) << c.name;
        if (!c.invertible)
        {
            EXPECT_EQ(inverse, c.matrix) << c.name;
        }
        // This holds for both outcomes: neither a refusal nor a success may leave an infinity or a
        // NaN behind.
        for (auto& row : inverse.m)
            for (float v : row)
                EXPECT_TRUE(std::isfinite(v)) << c.name;
    }
    CMatrix3 small = scaled(1e-3f, 1e-3f, 20, -4);
    CMatrix3 inverse = small;
    ASSERT_TRUE(inverse.Invert());
    CVector2 back = inverse.Transform(small.Transform({300, -50}));
    // The point maps to (20.3, -4.05), and the inverse multiplies by 1000. Floats near 20 lie
    // about 2e-6 apart, which grows to about 2e-3, hence the wider tolerance.
    EXPECT_NEAR(back.x, 300, 1e-2);
    EXPECT_NEAR(back.y, -50, 1e-2);
}
