// CFont: the LOGFONTW record, point sizes through the DC mapping, selection in the DC state.
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"

#include "framework/DcTestSupport.h"

#include <gtest/gtest.h>

// Checks how CFont fills its LOGFONTW and how a selected font appears in the DC's current record.
// Point sizes go through the DC's mapping, so the mode and extents are set before CreatePointFont
// receives the DC. Face names are written and read back through the static helpers, then followed
// from CreateFont through SelectObject.
TEST(CFont, PointFontsConvertThroughTheMapping)
{
    struct Case {
        int mode;
        CSize winExt, vpExt;
        int tenths;
        LONG wantHeight;
    };
    // Sizes are tenths of a point: 120 is 12 pt, and 12 * 96 / 72 = 16 pixels. With 100 units to
    // 96 pixels that becomes 16.67, rounded to 17. In MM_LOENGLISH 72 pt is one inch, or 100
    // units.
    const Case cases[] = {
        {MM_TEXT, {1, 1}, {1, 1}, 120, -16},       // 12 pt at 96 dpi
        {MM_TEXT, {1, 1}, {1, 1}, 90, -12},
        {MM_ANISOTROPIC, {100, 100}, {96, 96}, 120, -17}, // page units of 1/100 inch
        {MM_LOENGLISH, {0, 0}, {0, 0}, 720, -100},  // y upward: the height stays negative
    };
    for (const Case& c : cases) {
        QImage img = dctest::filledImage(10, 10);
        CDC dc(&img);
        dc.SetMapMode(c.mode);
        dc.SetWindowExt(c.winExt);
        dc.SetViewportExt(c.vpExt);
        CFont f;
        ASSERT_TRUE(f.CreatePointFont(c.tenths, QStringLiteral("Arial"), &dc));
        LOGFONTW lf{};
        EXPECT_EQ(f.GetLogFont(&lf), int(sizeof(LOGFONTW)));
        EXPECT_EQ(lf.lfHeight, c.wantHeight) << c.mode << " " << c.tenths;
        EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(CFont::FaceName(lf), QStringLiteral("Arial"));
    }
    CFont screen;
    // Without a DC the result matches 96 dpi: 10 * 96 / 72 = 13.33, rounded to 13.
    ASSERT_TRUE(screen.CreatePointFont(100, QStringLiteral("Arial")));
    LOGFONTW lf{};
    screen.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -13);
}

TEST(CFont, FaceNamesAreCutToTheRecord)
{
    LOGFONTW lf{};
    const QString longName(40, QLatin1Char('x'));
    CFont::SetFaceName(lf, longName);
    // One element of the record is kept for the terminating null, so 40 characters are cut to
    // LF_FACESIZE - 1.
    EXPECT_EQ(CFont::FaceName(lf).size(), LF_FACESIZE - 1);
    CFont::SetFaceName(lf, QStringLiteral("\u6A19\u6977\u9AD4"));
    EXPECT_EQ(CFont::FaceName(lf), QStringLiteral("\u6A19\u6977\u9AD4"));

    CFont f;
    ASSERT_TRUE(f.CreateFont(-24, 0, 900, 900, FW_BOLD, 1, 0, 0, CHINESEBIG5_CHARSET, 0, 0, 0, 0,
                             QStringLiteral("MingLiU")));
    QImage img = dctest::filledImage(4, 4);
    CDC dc(&img);
    EXPECT_EQ(dc.GetCurrentLogFont().lfHeight, 16); // the system font
    dc.SelectObject(&f);
    EXPECT_EQ(dc.GetCurrentLogFont().lfHeight, -24);
    EXPECT_EQ(dc.GetCurrentLogFont().lfEscapement, 900);
    EXPECT_EQ(dc.GetCurrentLogFont().lfWeight, FW_BOLD);
    EXPECT_EQ(CFont::FaceName(dc.GetCurrentLogFont()), QStringLiteral("MingLiU"));
}
