/*
 * Checks the colour value's arithmetic on doubles: byte conversion, brightening, contrast,
 * clamping and the conversions to and from hue, lightness and saturation. ExpectColor reads the
 * fields directly, while ExpectRGB goes through GetRGB, which clamps the fields as a side effect,
 * so a test that wants to see unclamped values has to call ExpectColor first. The table-driven
 * tests build a fresh value for each row, so no row sees the changes made by another.
 */
#include "pictures/CColorValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The tolerance covers rounding in double arithmetic only. A channel cut to a byte on the way
// would miss it: 0.7 becomes 178 / 255, about 0.698.
void ExpectColor(const CColorValue& c, double r, double g, double b)
{
    EXPECT_NEAR(c.m_dRed, r, 1e-12);
    EXPECT_NEAR(c.m_dGreen, g, 1e-12);
    EXPECT_NEAR(c.m_dBlue, b, 1e-12);
}

// GetRGB's bytes (reading them clamps the value, as GetRGB does).
void ExpectRGB(CColorValue& c, int r, int g, int b)
{
    // Start outside 0..255, so a channel that GetRGB did not set cannot match by chance.
    int gotR = -1, gotG = -1, gotB = -1;
    c.GetRGB(gotR, gotG, gotB);
    EXPECT_EQ(gotR, r);
    EXPECT_EQ(gotG, g);
    EXPECT_EQ(gotB, b);
}

} // namespace

TEST(CColorValue, SetRGBAndGetRGB)
{
    CColorValue c;
    c.SetRGB(255, 128, 0);
    ExpectColor(c, 1.0, 128 / 255.0, 0.0);
    ExpectRGB(c, 255, 128, 0);
}

TEST(CColorValue, BrightenAddsWithoutLimitingAndGetRGBClamps)
{
    CColorValue c(0.8, 0.2, 0.2);
    c.Brighten(0.5);
    ExpectColor(c, 1.3, 0.7, 0.7);
    // Red is limited from 1.3 to 1.0 and gives 255. The others give 0.7 * 255 = 178.5, and the
    // expected 178 shows that GetRGB truncates instead of rounding to nearest.
    ExpectRGB(c, 255, 178, 178);
    ExpectColor(c, 1.0, 0.7, 0.7);   // GetRGB leaves the value clamped
}

TEST(CColorValue, BrightenLimitsTheShift)
{
    const struct {
        double shift;
        double expect;
    } cases[] = {{0.0, 0.4}, {5.0, 1.4}, {-5.0, -0.6}, {-0.25, 0.15}};
    // The shift is limited to -1..1, the sum is not: 5.0 counts as 1.0 and gives 0.4 + 1.0 = 1.4,
    // and -5.0 gives 0.4 - 1.0 = -0.6.
    for (const auto& c : cases) {
        CColorValue v(0.4, 0.4, 0.4);
        v.Brighten(c.shift);
        ExpectColor(v, c.expect, c.expect, c.expect);
    }
}

TEST(CColorValue, ClampLimitsEachField)
{
    CColorValue c(-0.5, 0.25, 7.0);
    c.Clamp();
    ExpectColor(c, 0.0, 0.25, 1.0);
    // NaN has to end as 0. Each ordered comparison with NaN is false, so a clamp written as two
    // plain range tests would let it through to the integer conversion, which is undefined for
    // NaN.
    CColorValue n(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity());
    ExpectRGB(n, 0, 255, 0);
}

TEST(CColorValue, Contrast)
{
    // In the comments below, h is half the amount without its sign and f is 1 - 2h. For 0.5, 0.3
    // gives (0.3 - 0.25) / 0.5 = 0.1. At full contrast f is 0, so the middle value 0.5 must not
    // reach the division.
    const struct {
        double amount;
        double in[3];
        double out[3];
    } cases[] = {
        {0.0, {0.1, 0.5, 0.9}, {0.1, 0.5, 0.9}},
        // h = 0.25, f = 0.5: below h -> 0, above 1 - h -> 1, else (v - h) / f
        {0.5, {0.1, 0.5, 0.8}, {0.0, 0.5, 1.0}},
        {0.5, {0.25, 0.3, 0.75}, {0.0, 0.1, 1.0}},
        // h = 0.25 after the sign flip, f = 0.5: h + v f
        {-0.5, {0.0, 0.5, 1.0}, {0.25, 0.5, 0.75}},
        // the amount is limited to -1..1: -3 flattens everything to the middle
        {-3.0, {0.0, 0.3, 1.0}, {0.5, 0.5, 0.5}},
        // full contrast: a step at the middle, which itself stays
        {1.0, {0.49, 0.5, 0.51}, {0.0, 0.5, 1.0}},
        {9.0, {0.2, 0.5, 0.8}, {0.0, 0.5, 1.0}},
    };
    for (const auto& c : cases) {
        CColorValue v(c.in[0], c.in[1], c.in[2]);
        v.Contrast(c.amount);
        SCOPED_TRACE(c.amount);
        ExpectColor(v, c.out[0], c.out[1], c.out[2]);
    }
}

TEST(CColorValue, SetHSLKnownColours)
{
    // The hue is in degrees and wraps both ways: -480 + 720 = 240, which is blue. Lightness comes
    // before saturation in the argument order. With l = 0.75 and s = 0.5, m2 = 0.75 + 0.5 - 0.375
    // = 0.875 and m1 = 1.5 - 0.875 = 0.625.
    const struct {
        double h, l, s;
        double rgb[3];
    } cases[] = {
        {0, 0.5, 1, {1, 0, 0}},
        {120, 0.5, 1, {0, 1, 0}},
        {240, 0.5, 1, {0, 0, 1}},
        {60, 0.5, 1, {1, 1, 0}},
        {180, 0.5, 1, {0, 1, 1}},
        {300, 0.5, 1, {1, 0, 1}},
        {360, 0.5, 1, {1, 0, 0}},
        {720, 0.5, 1, {1, 0, 0}},
        {-120, 0.5, 1, {0, 0, 1}},
        {-480, 0.5, 1, {0, 0, 1}},
        {30, 0.5, 1, {1, 0.5, 0}},
        {77, 0.3, 0, {0.3, 0.3, 0.3}},
        {0, 0.75, 0.5, {0.875, 0.625, 0.625}},
        {0, 1.0, 1.0, {1, 1, 1}},
        {0, 0.0, 1.0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        CColorValue v;
        v.SetHSL(c.h, c.l, c.s);
        SCOPED_TRACE(c.h);
        ExpectColor(v, c.rgb[0], c.rgb[1], c.rgb[2]);
    }
}

TEST(CColorValue, SetHSLClampsOutOfRangeInput)
{
    CColorValue v;
    // The saturation itself is not limited first: with s cut to 1, m1 would be 0.8 and not 0.6.
    // Only the resulting channel is, from 1.2 to 1.0.
    v.SetHSL(0, 0.9, 3.0);   // m2 = l + s - l s = 1.2, m1 = 0.6
    ExpectColor(v, 1.0, 0.6, 0.6);
    v.SetHSL(std::numeric_limits<double>::quiet_NaN(), 0.5, 1.0);
    int r, g, b;
    v.GetRGB(r, g, b);   // finite, whatever the colour
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 255);
}

TEST(CColorValue, GetHSLKnownColours)
{
    // Lightness is (max + min) / 2. A grey has no spread to divide by, so its hue and saturation
    // are 0. For the last row the hue starts as -30 and is brought into range by adding 360.
    const struct {
        double rgb[3];
        double h, l, s;
    } cases[] = {
        {{0, 1, 0}, 120, 0.5, 1},
        {{1, 0, 0}, 0, 0.5, 1},
        {{0, 0, 1}, 240, 0.5, 1},
        {{1, 0, 1}, 300, 0.5, 1},
        {{1, 1, 0}, 60, 0.5, 1},       // red and green both the maximum: the later test wins
        {{0, 1, 1}, 180, 0.5, 1},
        {{0.5, 0.5, 0.5}, 0, 0.5, 0},  // grey
        {{0, 0, 0}, 0, 0, 0},
        {{1, 1, 1}, 0, 1, 0},
        {{0.875, 0.625, 0.625}, 0, 0.75, 0.5},
        {{1, 0.5, 0}, 30, 0.5, 1},
        {{1, 0, 0.5}, 330, 0.5, 1},
    };
    for (const auto& c : cases) {
        const CColorValue v(c.rgb[0], c.rgb[1], c.rgb[2]);
        double h = -1, l = -1, s = -1;
        v.GetHSL(h, l, s);
        SCOPED_TRACE(testing::Message() << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2]);
        EXPECT_NEAR(h, c.h, 1e-9);
        EXPECT_NEAR(l, c.l, 1e-12);
        EXPECT_NEAR(s, c.s, 1e-12);
    }
}

TEST(CColorValue, GetHSLReadsUnclampedFields)
{
    // GetHSL works on a const value, so unlike GetRGB it cannot clamp the fields. Here max is 1.2
    // and min 0.2, so l = 0.7 and s = 1.0 / (2 - 1.4).
    const CColorValue v(1.2, 0.2, 0.2);   // as Brighten may leave it
    double h, l, s;
    v.GetHSL(h, l, s);
    EXPECT_NEAR(h, 0.0, 1e-12);
    EXPECT_NEAR(l, 0.7, 1e-12);
    EXPECT_NEAR(s, 1.0 / 0.6, 1e-12);   // d / (2 - max - min), above 1
}

TEST(CColorValue, HSLRoundTripOverAGrid)
{
    // Every colour of a 0..255 grid in steps of 15 comes back from HSL unchanged.
    for (int r = 0; r <= 255; r += 15) {
        // Each channel takes 18 values, 5832 colours in all. ASSERT ends the test at the first bad
        // colour instead of reporting thousands.
        for (int g = 0; g <= 255; g += 15) {
            for (int b = 0; b <= 255; b += 15) {
                CColorValue v;
                v.SetRGB(r, g, b);
                double h, l, s;
                v.GetHSL(h, l, s);
                ASSERT_GE(h, 0.0);
                ASSERT_LT(h, 360.0);
                ASSERT_GE(l, 0.0);
                ASSERT_LE(l, 1.0);
                ASSERT_GE(s, 0.0);
                ASSERT_LE(s, 1.0 + 1e-12);
                CColorValue back;
                back.SetHSL(h, l, s);
                ASSERT_NEAR(back.m_dRed, r / 255.0, 1e-9) << r << "," << g << "," << b;
                ASSERT_NEAR(back.m_dGreen, g / 255.0, 1e-9) << r << "," << g << "," << b;
                ASSERT_NEAR(back.m_dBlue, b / 255.0, 1e-9) << r << "," << g << "," << b;
                // The nudge of 1e-9 is far below one byte step of 1 / 255, so it cannot lift a
                // channel to the next byte. At 255 it goes over 1.0 and GetRGB's clamp takes it
                // back.
                int r2, g2, b2;
                back.m_dRed += 1e-9;   // truncation needs the value at or just above the step
                back.m_dGreen += 1e-9;
                back.m_dBlue += 1e-9;
                back.GetRGB(r2, g2, b2);
                ASSERT_EQ(r2, r);
                ASSERT_EQ(g2, g);
                ASSERT_EQ(b2, b);
            }
        }
    }
}
