// The object-properties dialog: what it shows for shading and for lines, what each control
// changes, and the live sample drawn from its values.
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "document/CGraphPropertyDlg.h"
#include "framework/CtrlTestSupport.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/listctrl/CListBox.h"
#include "framework/wnd/WinMessages.h"
#include "resources/DocumentDialogs.h"
#include "resources/ProgramBitmaps.h"
#include "resources/StringResources.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace win = velmet::test::win;
using velmet::test::golden::MatchesGolden;

namespace {

const QString kArea = QStringLiteral("documents");
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// The pixel counts and areas in the sample tests are worked out for this size and must change with
// it.
constexpr int kSampleW = 160, kSampleH = 100;

// COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are taken apart
// and put together again. qRgb also sets full alpha, which is what pixel() reports for an RGB32
// image.
QRgb qrgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The sample as the dialog draws it, on a white memory picture.
QImage Sample(CGraphPropertyDlg& dlg)
{
    QImage img(kSampleW, kSampleH, QImage::Format_RGB32);
    // A new QImage has undefined contents; white makes whatever DrawSample leaves alone
    // predictable.
    img.fill(Qt::white);
    {
        // The inner block ends the device context before the image is returned, so no drawing on
        // it is still open.
        CDC dc(&img);
        dlg.DrawSample(&dc, CRect(0, 0, kSampleW, kSampleH));
    }
    return img;
}

// Counts exact matches only, so blended edge pixels are left out. QRect's bottom() and right() are
// the last row and column inside it, hence the <= in both loops. The area must lie within the
// image.
int CountColour(const QImage& img, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixel(x, y) == colour ? 1 : 0;
    return n;
}

// Fixture for two kinds of test. Some open the dialog over the parent, change a control and pass
// the matching notification through Notify, then read the members. Others never create a window:
// they set members and look at the picture DrawSample makes from them. SetUp and TearDown swap the
// global program folder and hold the skin pictures for the length of a test.
class GraphPropertyDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        ProgramBitmaps::Install();
        m_savedProg = g_strProgDir;
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        m_app.LoadSkinPictures();
        ASSERT_TRUE(parent.CreateParent(CRect(20, 20, 700, 560)));
    }
    void TearDown() override
    {
        m_app.FreeSkinPictures();
        g_strProgDir = m_savedProg;
    }
    // Opens dlg modeless over the parent.
    void Open(CGraphPropertyDlg& dlg)
    {
        // Tests set the dialog's members before calling Open, because the controls are expected to
        // show those values once the window exists. A fatal failure here leaves only Open, not the
        // test that called it.
        ASSERT_TRUE(dlg.Create(IDD_GRAPH_PROPERTY, &parent));
        dlg.ShowWindow(SW_SHOW);
        win::settle();
    }
    // Sends the WM_COMMAND a control would send its parent: id in the low word, notification code
    // in the high word, control handle in lParam. Tests need it because setting a selection or a
    // check mark from code does not notify the dialog by itself. The assertion leaves only this
    // helper.
    static void Notify(CGraphPropertyDlg& dlg, UINT nID, UINT nCode)
    {
        CWnd* pCtl = dlg.GetDlgItem(nID);
        ASSERT_NE(pCtl, nullptr);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode), LPARAM(pCtl->GetSafeHwnd().toParam()));
    }
    // Gives null both when the control is missing and when it is not a CComboBox.
    static CComboBox* Combo(CGraphPropertyDlg& dlg, UINT nID) { return dynamic_cast<CComboBox*>(dlg.GetDlgItem(nID)); }
    // Looks at the control's own style bit, whether or not the dialog is on screen. A missing
    // control counts as not visible, so an expectation of false also passes when the id does not
    // exist.
    static bool Visible(CGraphPropertyDlg& dlg, UINT nID)
    {
        CWnd* pCtl = dlg.GetDlgItem(nID);
        return pCtl && (pCtl->GetStyle() & WS_VISIBLE);
    }

    CString m_savedProg;
    CDtpApp m_app;
    ctrltest::CtrlParent parent;
};

} // namespace

TEST_F(GraphPropertyDlgTest, ShadingModeShowsTheValues)
{
    CGraphPropertyDlg dlg(&parent);
    dlg.m_nPattern = 7;
    dlg.m_nGradient = 0;
    dlg.m_nWidthIndex = 3;
    dlg.m_crBorder = kRed;
    dlg.m_crPattern = kBlue;
    dlg.m_crBack = RGB(1, 2, 3);
    Open(dlg);
    EXPECT_EQ(dlg.GetWindowText(), CString(u"物件屬性"));

    // The width list: 0 to 5 mm in quarters, then whole millimetres to 25.
    CComboBox* pWidth = Combo(dlg, CGraphPropertyDlg::IDC_WIDTH_LIST);
    ASSERT_NE(pWidth, nullptr);
    // 21 quarter steps from 0 to 5 and 20 whole values from 6 to 25. Up to index 20 the value is a
    // quarter of the index; beyond that it is the index less 15, so 21 gives 6 and 40 gives 25.
    ASSERT_EQ(pWidth->GetCount(), 41);
    struct Entry {
        int index;
        const char16_t* text;
    };
    for (const Entry& e : {Entry{0, u"0"}, Entry{1, u"0.25"}, Entry{2, u"0.5"}, Entry{3, u"0.75"}, Entry{20, u"5"},
                           Entry{21, u"6"}, Entry{40, u"25"}}) {
        CString text;
        pWidth->GetLBText(e.index, text);
        EXPECT_EQ(text, CString(e.text)) << e.index;
    }
    EXPECT_EQ(pWidth->GetCurSel(), 3);
    CComboBox* pGradient = Combo(dlg, CGraphPropertyDlg::IDC_GRADIENT);
    ASSERT_NE(pGradient, nullptr);
    ASSERT_EQ(pGradient->GetCount(), 4);
    // The order matters: m_nGradient is the index in this list, with 0 for no gradient.
    const char16_t* gradients[4] = {u"無漸層", u"上至下", u"左至右", u"外至內"};
    for (int i = 0; i < 4; ++i) {
        CString text;
        pGradient->GetLBText(i, text);
        EXPECT_EQ(text, CString(gradients[i]));
    }
    EXPECT_EQ(pGradient->GetCurSel(), 0);

    // The pattern list: the 39 table entries in 30-pixel items, the pattern selected.
    ASSERT_EQ(dlg.m_listPattern.GetCount(), 39);
    for (int i : {0, 1, 38})
        EXPECT_EQ(dlg.m_listPattern.GetItemData(i), DWORD_PTR(i));
    EXPECT_EQ(dlg.m_listPattern.GetItemHeight(0), 30);
    EXPECT_EQ(dlg.m_listPattern.GetCurSel(), 7);

    EXPECT_EQ(dlg.m_btnBorderColor.GetColor(), kRed);
    EXPECT_EQ(dlg.m_btnPatternColor.GetColor(), kBlue);
    EXPECT_EQ(dlg.m_btnBackColor.GetColor(), RGB(1, 2, 3));

    // Shading shows, the line ends do not; no line: the line list is off and round ends hidden.
    for (UINT id : {1073u, 1108u, 1305u, 1306u, 1296u, 1297u, 1247u, 1248u})
        EXPECT_TRUE(Visible(dlg, id)) << id;
    for (UINT id : {1074u, 1079u, 1117u, 1118u})
        EXPECT_FALSE(Visible(dlg, id)) << id;
    EXPECT_FALSE(dlg.m_listLineType.IsWindowEnabled());
    // The middle field is usable even while no gradient is chosen, and starts with 50.
    EXPECT_TRUE(dlg.GetDlgItem(CGraphPropertyDlg::IDC_GRADIENT_MIDDLE)->IsWindowEnabled());
    EXPECT_EQ(dlg.GetDlgItemText(CGraphPropertyDlg::IDC_GRADIENT_MIDDLE), CString(u"50"));

    // Skinned OK, Cancel and Help, 60 by 22, with the template's ids.
    struct Button {
        CDtpButton1* button;
        UINT id;
        const char16_t* caption;
    };
    for (const Button& b : {Button{&dlg.m_btnOK, UINT(IDOK), u"確定"}, Button{&dlg.m_btnCancel, UINT(IDCANCEL), u"取消"},
                            Button{&dlg.m_btnHelp, 1059u, u"說明"}}) {
        ASSERT_TRUE(b.button->GetSafeHwnd()) << b.id;
        EXPECT_EQ(b.button->GetDlgCtrlID(), int(b.id));
        EXPECT_EQ(b.button->GetCaption(), CString(b.caption));
        CRect rc;
        b.button->GetClientRect(&rc);
        EXPECT_EQ(rc.Size(), CSize(60, 22)) << b.id;
    }
    dlg.DestroyWindow();
}

TEST_F(GraphPropertyDlgTest, LineModeShowsTheLineTypes)
{
    CGraphPropertyDlg dlg(&parent);
    dlg.m_bLineMode = 1;
    dlg.m_nLineType = 14;
    dlg.m_bRoundEnds = 1;
    Open(dlg);
    // The same eight controls that shading mode shows must all be hidden here.
    for (UINT id : {1305u, 1306u, 1108u, 1073u, 1296u, 1297u, 1248u, 1247u})
        EXPECT_FALSE(Visible(dlg, id)) << id;
    for (UINT id : {1074u, 1079u, 1117u})
        EXPECT_TRUE(Visible(dlg, id)) << id;
    ASSERT_EQ(dlg.m_listLineType.GetCount(), 17);
    // Each row's item data is its picture id, and these do not rise with the row: rows 1 and 2
    // hold 143 and 142. m_nLineType is the row, so type 14 goes with picture 386.
    const UINT pictures[17] = {141, 143, 142, 144, 375, 377, 378, 376, 382, 380, 381, 379, 384, 387, 386, 388, 389};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(dlg.m_listLineType.GetItemData(i), DWORD_PTR(pictures[i])) << i;
    EXPECT_EQ(dlg.m_listLineType.GetCurSel(), 14);
    EXPECT_EQ(dlg.IsDlgButtonChecked(CGraphPropertyDlg::IDC_ROUND_ENDS), UINT(BST_CHECKED));

    dlg.m_listLineType.SetCurSel(3);
    Notify(dlg, CGraphPropertyDlg::IDC_LINE_TYPE_LIST, LBN_SELCHANGE);
    // The member takes the row number 3, not the row's item data 144.
    EXPECT_EQ(dlg.m_nLineType, 3);
    dlg.CheckDlgButton(CGraphPropertyDlg::IDC_ROUND_ENDS, BST_UNCHECKED);
    Notify(dlg, CGraphPropertyDlg::IDC_ROUND_ENDS, BN_CLICKED);
    EXPECT_EQ(dlg.m_bRoundEnds, 0);
    dlg.DestroyWindow();
}

TEST_F(GraphPropertyDlgTest, ChoosingAPatternSwitchesTheGradientOff)
{
    CGraphPropertyDlg dlg(&parent);
    dlg.m_nPattern = 0;
    // Starting with a gradient makes the later switch to 0 visible; with 0 from the start the test
    // would prove nothing.
    dlg.m_nGradient = 2;
    Open(dlg);
    CComboBox* pGradient = Combo(dlg, CGraphPropertyDlg::IDC_GRADIENT);
    ASSERT_NE(pGradient, nullptr);
    EXPECT_EQ(pGradient->GetCurSel(), 2);
    dlg.m_listPattern.SetCurSel(12);
    Notify(dlg, CGraphPropertyDlg::IDC_PATTERN_LIST, LBN_SELCHANGE);
    EXPECT_EQ(dlg.m_nPattern, 12);
    // The member and the combo box are checked apart, since one could be reset without the other.
    EXPECT_EQ(dlg.m_nGradient, 0);
    EXPECT_EQ(pGradient->GetCurSel(), 0);
    CString text;
    pGradient->GetLBText(pGradient->GetCurSel(), text);
    EXPECT_EQ(text, CString(u"無漸層"));

    // Choosing a gradient again is read back; the width list's choice too.
    pGradient->SetCurSel(3);
    Notify(dlg, CGraphPropertyDlg::IDC_GRADIENT, CBN_SELCHANGE);
    EXPECT_EQ(dlg.m_nGradient, 3);
    Combo(dlg, CGraphPropertyDlg::IDC_WIDTH_LIST)->SetCurSel(25);
    Notify(dlg, CGraphPropertyDlg::IDC_WIDTH_LIST, CBN_SELCHANGE);
    // The member holds the list index, not millimetres: 25 stands for the entry 25 - 15 = 10.
    EXPECT_EQ(dlg.m_nWidthIndex, 25);
    dlg.DestroyWindow();
}

TEST_F(GraphPropertyDlgTest, TypedGradientMiddleIsTakenOnlyInRange)
{
    CGraphPropertyDlg dlg(&parent);
    dlg.m_nGradient = 1;
    dlg.m_crPattern = kBlue;
    dlg.m_crBack = RGB(255, 255, 255);
    Open(dlg);
    // The sample at the default middle of 50, against which every case is compared.
    const QImage before = Sample(dlg);
    struct Case {
        const char16_t* typed;
        int middle;
        bool sampleChanges;
    };
    // 13 and 87 have to be accepted while 9 and 90 are refused, as is text that is not a number. A
    // refused entry leaves both the member and the sample as they were.
    for (const Case& c : {Case{u"9", 50, false}, Case{u"90", 50, false}, Case{u"abc", 50, false},
                          Case{u"40", 40, true}, Case{u"13", 13, true}, Case{u"87", 87, true}}) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        dlg.SetDlgItemText(CGraphPropertyDlg::IDC_GRADIENT_MIDDLE, CString(c.typed));
        Notify(dlg, CGraphPropertyDlg::IDC_GRADIENT_MIDDLE, EN_CHANGE);
        EXPECT_EQ(dlg.m_nGradientMiddle, c.middle);
        EXPECT_EQ(Sample(dlg) != before, c.sampleChanges);
        // Puts the member back so each case starts from 50 and does not depend on the one before
        // it.
        dlg.m_nGradientMiddle = 50;
    }
    dlg.DestroyWindow();
}

TEST_F(GraphPropertyDlgTest, OkRefusesAMiddleOutOfRange)
{
    std::vector<CString> messages;
    // Catches the message box and answers it at once; a real one would wait for a user and block
    // the test. The list of messages is declared first because the hook writes to it by reference.
    AfxMessageBoxHook hook([&](const AfxMessageBoxHook::Call& call) {
        messages.push_back(call.text);
        return IDOK;
    });
    CGraphPropertyDlg dlg(&parent);
    dlg.m_nGradient = 1;
    Open(dlg);
    dlg.SetDlgItemText(CGraphPropertyDlg::IDC_GRADIENT_MIDDLE, CString(u"90"));
    // OK is sent straight to the dialog as a command. It checks the text in the field, and 90
    // brings up one message and keeps the window open.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(dlg.IsWindowVisible()) << "the dialog stays open";

    dlg.SetDlgItemText(CGraphPropertyDlg::IDC_GRADIENT_MIDDLE, CString(u"60"));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Still one message in total, so the second OK raised none, and 60 has reached the member.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(dlg.m_nGradientMiddle, 60);
    // An accepted OK may already have closed the window, so it is destroyed only if it still
    // exists.
    if (dlg.GetSafeHwnd())
        dlg.DestroyWindow();
}

TEST_F(GraphPropertyDlgTest, ChosenColourReachesTheMembers)
{
    CGraphPropertyDlg dlg(&parent);
    Open(dlg);
    dlg.m_btnPatternColor.SetColor(kBlue);
    // The colour notice carries the control's id in wParam and the colour in lParam. The button
    // and the message hold the same blue, so the test does not tell which of them the dialog
    // reads.
    dlg.SendMessage(WM_USER + 2, WPARAM(CGraphPropertyDlg::IDC_PATTERN_COLOR), LPARAM(kBlue));
    EXPECT_EQ(dlg.m_crPattern, kBlue);
    dlg.DestroyWindow();
}

// ---- the sample ----------------------------------------------------------------------------------

TEST_F(GraphPropertyDlgTest, SampleBorderFollowsTheWidth)
{
    struct Case {
        int width;
        int redPixelsAtLeast;
        int redPixelsAtMost;
    };
    // Width 0 is style 5: no border at all; otherwise the outline in the border colour.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 400, 600}, Case{4, 1600, 2400}}) {
        SCOPED_TRACE(c.width);
        // No parent and no window: DrawSample has to manage with the members alone.
        CGraphPropertyDlg dlg;
        dlg.m_nPattern = 1;
        dlg.m_nGradient = 0;
        dlg.m_nWidthIndex = c.width;
        dlg.m_crBorder = kRed;
        // For scale, a frame one pixel thick along the edge of a 160 by 100 picture covers 16000 -
        // 158 * 98 = 516 pixels, and one four pixels thick 16000 - 152 * 92 = 2016. The limits
        // leave room around both figures.
        const int red = CountColour(Sample(dlg), QRect(0, 0, kSampleW, kSampleH), qrgb(kRed));
        EXPECT_GE(red, c.redPixelsAtLeast);
        EXPECT_LE(red, c.redPixelsAtMost);
    }
}

TEST_F(GraphPropertyDlgTest, SampleSaysTransparentWithoutFill)
{
    struct Case {
        int pattern;
        int gradient;
        bool text;
    };
    // The word appears only when the pattern is 0 and there is no gradient, which may be given as
    // 0 or as -1. Pattern -1 stays without it, and so does pattern 0 once gradient 1 fills the
    // area.
    for (const Case& c : {Case{0, 0, true}, Case{0, -1, true}, Case{-1, 0, false}, Case{0, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.pattern) + "/" + std::to_string(c.gradient));
        CGraphPropertyDlg dlg;
        dlg.m_nPattern = c.pattern;
        dlg.m_nGradient = c.gradient;
        // Both fill colours are white so that a fill adds no dark pixels that would be counted as
        // text.
        dlg.m_crPattern = RGB(255, 255, 255);
        dlg.m_crBack = RGB(255, 255, 255);
        const QImage img = Sample(dlg);
        // The middle band, away from the frame: dark text pixels only when it says "透明".
        int dark = 0;
        for (int y = 35; y < 65; ++y)
            for (int x = 40; x < 120; ++x)
                dark += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
        // More than 10 of the 2400 pixels in the band must be dark, so a few stray ones do not
        // count as text.
        EXPECT_EQ(dark > 10, c.text) << dark;
    }
}

TEST_F(GraphPropertyDlgTest, SampleDrawsDashDotDotLineWithoutHeads)
{
    // Draws a line sample without a window. The line takes the border colour, and blue stands out
    // from the white ground.
    auto lineSample = [](int nType, int nWidth) {
        CGraphPropertyDlg dlg;
        dlg.m_bLineMode = 1;
        dlg.m_nLineType = nType;
        dlg.m_nWidthIndex = nWidth;
        dlg.m_crBorder = kBlue;
        return Sample(dlg);
    };
    const QImage img = lineSample(14, 3);
    const int mid = kSampleH / 2;
    // Three pixels thick: the rows above and below the band stay free of the colour.
    EXPECT_EQ(CountColour(img, QRect(0, 0, kSampleW, mid - 2), qrgb(kBlue)), 0);
    // With mid at 50 the two areas are rows 0 to 47 and 52 to 99, which leaves rows 48 to 51 for
    // the line.
    EXPECT_EQ(CountColour(img, QRect(0, mid + 2, kSampleW, kSampleH - mid - 2), qrgb(kBlue)), 0);
    // Along the middle row: runs of the colour, a long dash then two dots, over and over.
    std::string runs;
    int len = 0;
    for (int x = 0; x < kSampleW; ++x) {
        if (img.pixel(x, mid) == qrgb(kBlue)) {
            ++len;
        } else if (len) {
            // A run is written down when the first pixel of another colour ends it: L from 8
            // pixels up, S below. A run that reaches the right edge is never written, so a dash
            // cut off there cannot pass for a dot.
            runs += len >= 8 ? 'L' : 'S';
            len = 0;
        }
    }
    // Two full periods in a row are enough, wherever they start, so the pattern need not begin at
    // the left edge.
    EXPECT_NE(runs.find("LSSLSS"), std::string::npos) << runs;
    // Heads are never drawn: the types with heads of the same group draw the same sample.
    EXPECT_EQ(lineSample(12, 3), img);
    EXPECT_EQ(lineSample(15, 3), img);
    // Width 0 draws no line.
    EXPECT_EQ(CountColour(lineSample(14, 0), QRect(0, 0, kSampleW, kSampleH), qrgb(kBlue)), 0);
}

TEST_F(GraphPropertyDlgTest, ShownSampleFollowsTheControls)
{
    CGraphPropertyDlg dlg(&parent);
    dlg.m_nPattern = 0;
    dlg.m_nGradient = 0;
    dlg.m_nWidthIndex = 1;
    dlg.m_crBorder = kRed;
    dlg.m_crPattern = kBlue;
    Open(dlg);
    CWnd* pSample = dlg.GetDlgItem(CGraphPropertyDlg::IDC_SAMPLE);
    ASSERT_NE(pSample, nullptr);
    auto shown = [&] {
        win::settle();
        return win::clientOf(pSample)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // What the window shows is what the sample draws, after each change of a control.
    auto drawn = [&] {
        // Uses the control's real client size instead of the fixed sample size, since images of
        // different sizes would never be equal.
        CRect rc;
        pSample->GetClientRect(&rc);
        QImage img(rc.Width(), rc.Height(), QImage::Format_RGB32);
        img.fill(Qt::white);
        CDC dc(&img);
        dlg.DrawSample(&dc, rc);
        return img;
    };
    const QImage first = shown();
    EXPECT_EQ(first, drawn());
    dlg.m_listPattern.SetCurSel(12);
    Notify(dlg, CGraphPropertyDlg::IDC_PATTERN_LIST, LBN_SELCHANGE);
    const QImage patterned = shown();
    // Shows that the new pattern changed the picture at all; the next check shows that the window
    // was repainted with the current values.
    EXPECT_NE(patterned, first);
    EXPECT_EQ(patterned, drawn());
    Combo(dlg, CGraphPropertyDlg::IDC_WIDTH_LIST)->SetCurSel(6);
    Notify(dlg, CGraphPropertyDlg::IDC_WIDTH_LIST, CBN_SELCHANGE);
    const QImage wider = shown();
    EXPECT_NE(wider, patterned);
    EXPECT_EQ(wider, drawn());
    dlg.DestroyWindow();
}

// ---- pictures -------------------------------------------------------------------------------------

TEST_F(GraphPropertyDlgTest, PicturesOfBothModes)
{
    struct Case {
        const char* name;
        int lineMode;
        int lineType;
        int pattern;
        int gradient;
        int width;
    };
    // Fields that do not apply to a mode are given as -1: the line type for shading, the pattern
    // for lines.
    for (const Case& c : {Case{"graph-property-shading", 0, -1, 5, 0, 2},
                          Case{"graph-property-gradient", 0, -1, 0, 3, 1},
                          Case{"graph-property-line", 1, 14, -1, 0, 3}}) {
        SCOPED_TRACE(c.name);
        CGraphPropertyDlg dlg(&parent);
        dlg.m_bLineMode = c.lineMode;
        dlg.m_nLineType = c.lineType;
        dlg.m_nPattern = c.pattern;
        dlg.m_nGradient = c.gradient;
        dlg.m_nWidthIndex = c.width;
        // Fixed colours keep the stored pictures independent of the dialog's default colours.
        dlg.m_crBorder = RGB(200, 30, 30);
        dlg.m_crPattern = RGB(20, 60, 160);
        dlg.m_crBack = RGB(250, 240, 200);
        Open(dlg);
        win::settle();
        // Takes the client area only, so the window's frame and title are not part of the
        // comparison.
        const QImage shot = dlg.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(MatchesGolden(shot, kArea, QString::fromLatin1(c.name)));
        dlg.DestroyWindow();
    }
}
