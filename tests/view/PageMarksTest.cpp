// The marks the editing view draws around and on the page: the rulers (bars, ticks, numbers,
// the mouse lines), the fold lines of folded kinds and the CD label's mask.
#include "ViewTestSupport.h"

#include "settings/CurrentDocumentKind.h"
#include "controls/DibHelpers.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/dib/PackedDib.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/CMainFrame.h"
#include "resources/ProgramBitmaps.h"
#include "resources/RulerDigitStrip.h"
#include "view/CDtpView.h"

#include "support/WinTestKit.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace viewtest;

namespace {

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kFace = 0xC0C0C0;   // the bars' light grey
constexpr QRgb kGrey = 0x808080;   // the workspace without a picture

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// True when the 5 x 7 block at (x, y) of image shows digit d of the strip.
bool ShowsDigit(const QImage& image, int x, int y, int d)
{
    const QImage strip = RulerDigitStrip().convertToFormat(QImage::Format_RGB32);
    for (int dy = 0; dy < kRulerDigitHeight; ++dy)
        for (int dx = 0; dx < kRulerDigitWidth; ++dx)
            if (At(image, x + dx, y + dy) != At(strip, d * kRulerDigitWidth + dx, dy))
                return false;
    return true;
}

// The columns of row y that hold ink (anything but white) between x0 and x1.
std::vector<int> InkColumns(const QImage& image, int y, int x0, int x1)
{
    std::vector<int> xs;
    for (int x = x0; x < x1; ++x)
        if (At(image, x, y) != kWhite)
            xs.push_back(x);
    return xs;
}

std::vector<int> InkRows(const QImage& image, int x, int y0, int y1)
{
    std::vector<int> ys;
    for (int y = y0; y < y1; ++y)
        if (At(image, x, y) != kWhite)
            ys.push_back(y);
    return ys;
}

class PageMarksFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallStrings();
        ProgramBitmaps::Install();
    }
    void SetUp() override
    {
        g_nLayoutVariant = 0;
        doc.m_bAutoDelete = FALSE; // the fixture owns the document
        page = AddBlankPage(doc, 400, 300);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        g_nLayoutVariant = 0;
        if (pFrame)
            pFrame->DestroyWindow(); // frame and view delete themselves with their windows
    }
    // Redraws the whole view at the zoom and grabs it.
    QImage Redraw(float fZoom, const QString& name)
    {
        view->SetZoom(fZoom);
        view->UpdateScrollSizes();
        view->Invalidate(FALSE);
        velmet::test::win::settle();
        return QImage(velmet::test::win::grabPng(view, QStringLiteral("view"), name));
    }
    // A rectangle of the ruler pixel space in window pixels.
    CRect RulerToClient(CRect rect)
    {
        CClientDC dc(view);
        view->OnPrepareDC(&dc, nullptr);
        dc.SetMapMode(MM_TEXT);
        dc.LPtoDP(&rect);
        return rect;
    }
    CRect PageInClient()
    {
        CRect rect(0, 0, page->m_nWidth, page->m_nHeight);
        view->DocToClient(rect);
        rect.NormalizeRect();
        return rect;
    }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

} // namespace

TEST_F(PageMarksFixture, RulerBarsTicksAndNumbersAtTwoZooms)
{
    view->m_bShowRulers = 1;
    struct Case {
        float fZoom;
        const char* name;
    };
    for (const Case& c : {Case{1.0f, "rulers-100"}, Case{2.0f, "rulers-200"}}) {
        SCOPED_TRACE(c.name);
        const QImage image = Redraw(c.fZoom, QString::fromLatin1(c.name));
        ASSERT_FALSE(image.isNull());

        // Each bar keeps off the page by half the free margin, at most 19 pixels.
        const CRect pageRect = PageInClient();
        CRect client;
        view->GetClientRect(&client);
        auto clamp = [](int a) { return a < 1 ? 0 : std::min(a, 19); };
        const int a = clamp((client.Width() - pageRect.Width()) / 2);
        const int b = clamp((client.Height() - pageRect.Height()) / 2);
        const CRect hBar = RulerToClient(view->m_rcHRuler);
        const CRect vBar = RulerToClient(view->m_rcVRuler);
        EXPECT_EQ(hBar, CRect(pageRect.left - a + 19, pageRect.top - b, pageRect.right - 1, pageRect.top - b + 19));
        EXPECT_EQ(vBar, CRect(pageRect.left - a, pageRect.top - b + 19, pageRect.left - a + 19, pageRect.bottom - 1));
        if (c.fZoom == 1.0f) {
            EXPECT_EQ(a, 19); // a small page: the bars stand in the margin
        }

        // Ticks every 5 pixels whatever the zoom: a dark and a light line up from the bottom edge,
        // 5 pixels (4 drawn) for most, 7 for every tenth, the bar's height for every twentieth.
        struct Tick {
            int i;
            int length;
        };
        for (const Tick& t : {Tick{1, 5}, Tick{3, 5}, Tick{10, 7}, Tick{30, 7}, Tick{20, 19}, Tick{40, 19}}) {
            SCOPED_TRACE(t.i);
            const int x = hBar.left + 5 * t.i;
            ASSERT_LT(x, hBar.right);
            EXPECT_EQ(At(image, x - 1, hBar.bottom - 1), kBlack);
            EXPECT_EQ(At(image, x, hBar.bottom - 1), kWhite);
            EXPECT_EQ(At(image, x - 1, hBar.bottom - t.length + 1), kBlack);
            if (t.length < 19) {
                EXPECT_EQ(At(image, x - 1, hBar.bottom - t.length), kFace);
            }
            EXPECT_EQ(At(image, x + 2, hBar.bottom - 2), kFace); // between ticks
            const int y = vBar.top + 5 * t.i;
            EXPECT_EQ(At(image, vBar.right - 1, y - 1), kBlack);
            EXPECT_EQ(At(image, vBar.right - 1, y), kWhite);
            EXPECT_EQ(At(image, vBar.right - t.length + 1, y - 1), kBlack);
        }
        // Pixel numbers from the bar's start beside the full-height ticks.
        const int x100 = hBar.left + 100;
        EXPECT_TRUE(ShowsDigit(image, x100 + 3, hBar.top + 2, 1));
        EXPECT_TRUE(ShowsDigit(image, x100 + 8, hBar.top + 2, 0));
        EXPECT_TRUE(ShowsDigit(image, x100 + 13, hBar.top + 2, 0));
        EXPECT_TRUE(ShowsDigit(image, hBar.left + 200 + 3, hBar.top + 2, 2));
        const int y100 = vBar.top + 100;
        EXPECT_TRUE(ShowsDigit(image, vBar.left + 2, y100 + 3, 1));
        EXPECT_TRUE(ShowsDigit(image, vBar.left + 2, y100 + 11, 0));
        EXPECT_TRUE(ShowsDigit(image, vBar.left + 2, y100 + 19, 0));
        // The raised frame of the horizontal bar: light top edge, dark bottom edge.
        EXPECT_EQ(At(image, hBar.left + 7, hBar.top), kWhite);
        EXPECT_EQ(At(image, hBar.left + 7, hBar.bottom - 1), kBlack);
    }
}

TEST_F(PageMarksFixture, RulersOffDrawNothingAndTheCommandTogglesThem)
{
    const QImage before = Redraw(1.0f, QStringLiteral("rulers-off"));
    const CRect pageRect = PageInClient();
    EXPECT_EQ(At(before, pageRect.left - 10, pageRect.top - 10), kGrey);

    // The item says what choosing it does; the command goes through the view's message map.
    struct TextCmdUI : CCmdUI {
        CString text;
        BOOL bEnabled = FALSE;
        void Enable(BOOL bOn) override { bEnabled = bOn; m_bEnableChanged = TRUE; }
        void SetText(const CString& t) override { text = t; }
    };
    auto itemText = [&] {
        TextCmdUI state;
        state.m_nID = 32876;
        EXPECT_TRUE(state.DoUpdate(view, FALSE));
        EXPECT_TRUE(state.bEnabled);
        return state.text;
    };
    EXPECT_EQ(itemText(), CString(u"顯示尺規"));
    EXPECT_TRUE(view->OnCmdMsg(32876, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(view->m_bShowRulers, 1);
    EXPECT_EQ(itemText(), CString(u"隱藏尺規"));
    velmet::test::win::settle();
    const QImage after = QImage(velmet::test::win::grabPng(view, QStringLiteral("view"), QStringLiteral("rulers-on")));
    EXPECT_EQ(At(after, pageRect.left - 10, pageRect.top - 10), kFace);
    EXPECT_TRUE(view->OnCmdMsg(32876, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(view->m_bShowRulers, 0);
    velmet::test::win::settle();
    const QImage hidden = QImage(velmet::test::win::grabPng(view, QStringLiteral("view"), QStringLiteral("rulers-hidden")));
    EXPECT_EQ(At(hidden, pageRect.left - 10, pageRect.top - 10), kGrey);
}

TEST(RulerNumbers, DigitsStopAtTheBarsEnd)
{
    ProgramBitmaps::Install();
    CDtpView view;
    // Bars of 600 pixels carry 100 ... 500; at 505 the number 500 has no room for a digit, at
    // 512 only its first digit fits.
    struct Case {
        int length;
        std::vector<int> numbers;   // the numbers whose first digit shows
        bool lastWhole;             // the last number shows all three digits
    };
    for (const Case& c : {Case{600, {100, 200, 300, 400, 500}, true}, Case{505, {100, 200, 300, 400}, true},
                          Case{512, {100, 200, 300, 400, 500}, false}}) {
        SCOPED_TRACE(c.length);
        QImage image(c.length + 20, 19, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(&image);
        const CRect bar(0, 0, c.length, 19);
        view.DrawHRulerTicks(&dc, bar, 2);
        std::vector<int> shown;
        for (int n = 100; n + 3 + kRulerDigitWidth <= image.width(); n += 100)
            if (ShowsDigit(image, n + 3, 2, n / 100))
                shown.push_back(n);
        EXPECT_EQ(shown, c.numbers);
        const int last = c.numbers.back();
        EXPECT_EQ(ShowsDigit(image, last + 13, 2, 0), c.lastWhole);
        // Nothing passes the bar's end.
        for (int x = c.length; x < image.width(); ++x)
            for (int y = 0; y < 19; ++y)
                ASSERT_EQ(At(image, x, y), kWhite) << x << "," << y;
    }
}

TEST(RulerNumbers, WithoutTheDigitStripTheTicksStay)
{
    BitmapResources::Install(nullptr);
    CDtpView view;
    QImage image(300, 19, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    view.DrawHRulerTicks(&dc, CRect(0, 0, 300, 19), 2);
    EXPECT_EQ(At(image, 99, 1), kBlack);           // the full-height tick at 100
    EXPECT_EQ(At(image, 103, 2), kWhite);          // no number beside it
    EXPECT_EQ(At(image, 104, 8), kWhite);
    ProgramBitmaps::Install();
}

TEST_F(PageMarksFixture, TheMouseLinesFollowThePointer)
{
    view->m_bShowRulers = 1;
    const QImage bare = Redraw(1.0f, QStringLiteral("markers-none"));
    const CRect hBar = RulerToClient(view->m_rcHRuler);
    const CRect vBar = RulerToClient(view->m_rcVRuler);
    auto grab = [&](const char* name) {
        velmet::test::win::settle();
        return QImage(velmet::test::win::grabPng(view, QStringLiteral("view"), QString::fromLatin1(name)));
    };
    // The pixels of the two bars that differ from the bare rulers.
    auto changed = [&](const QImage& image) {
        std::set<std::pair<int, int>> diff;
        for (const CRect& bar : {hBar, vBar})
            for (int y = bar.top - 19; y < bar.bottom; ++y)
                for (int x = bar.left - 19; x < bar.right; ++x)
                    if (x >= 0 && y >= 0 && image.pixel(x, y) != bare.pixel(x, y))
                        diff.insert({x, y});
        return diff;
    };
    auto column = [&](int x) {
        std::set<std::pair<int, int>> pixels;
        for (int y = hBar.top; y < hBar.bottom; ++y)
            pixels.insert({x, y});
        return pixels;
    };
    auto row = [&](int y) {
        std::set<std::pair<int, int>> pixels;
        for (int x = vBar.left; x < vBar.right; ++x)
            pixels.insert({x, y});
        return pixels;
    };

    const int x1 = hBar.left + 37;
    view->UpdateRulerMarkers(CPoint(x1, hBar.top + 5));
    const QImage first = grab("marker-first");
    EXPECT_EQ(changed(first), column(x1));
    EXPECT_EQ(At(first, x1, hBar.top + 9), kFace ^ 0xFFFFFF); // inverted

    // The same place again: the line stays where it is.
    view->UpdateRulerMarkers(CPoint(x1, hBar.top + 5));
    EXPECT_EQ(changed(grab("marker-again")), column(x1));

    // Over the page: a line in each bar.
    const int x2 = hBar.left + 120;
    const int y2 = vBar.top + 60;
    view->UpdateRulerMarkers(CPoint(x2, y2));
    std::set<std::pair<int, int>> both = column(x2);
    both.merge(row(y2));
    EXPECT_EQ(changed(grab("marker-both")), both);
    EXPECT_TRUE(view->m_bHMarker);
    EXPECT_TRUE(view->m_bVMarker);

    // Away from both bars' extents: the lines go and the bars are as drawn.
    view->UpdateRulerMarkers(CPoint(hBar.right + 40, vBar.bottom + 40));
    EXPECT_TRUE(changed(grab("marker-gone")).empty());
    EXPECT_FALSE(view->m_bHMarker);
    EXPECT_FALSE(view->m_bVMarker);

    // With the rulers off the mouse draws nothing.
    view->m_bShowRulers = 0;
    view->UpdateRulerMarkers(CPoint(x1, hBar.top + 5));
    EXPECT_TRUE(changed(grab("marker-off")).empty());
}

TEST_F(PageMarksFixture, FoldLinesOfEachFoldedKind)
{
    AddBlankPage(doc, 300, 200);
    auto* portrait = AddBlankPage(doc, 200, 300);
    const int nPortrait = 2;
    ASSERT_EQ(doc.GetPage(nPortrait), portrait);
    struct Case {
        int type;
        int variant;
        int page;
        std::vector<int> xs;   // vertical lines
        std::vector<int> ys;   // horizontal lines
    };
    // Landscape page 1 (300 x 200) and portrait page 2 (200 x 300); w / 3 and w - w / 3 in
    // integer division.
    const Case cases[] = {
        {2, 0, 1, {}, {100}},
        {2, 1, 1, {150}, {}},
        {4, 0, 1, {150}, {100}},
        {6, 0, 1, {100, 200}, {100}},
        {6, 0, nPortrait, {100}, {100, 200}},
        {9, 0, 1, {100, 200}, {66, 134}},
        {3, 0, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " variant " << c.variant << " page " << c.page);
        g_nLayoutVariant = c.variant;
        QImage image(320, 320, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(&image);
        EXPECT_EQ(view->DrawFoldLines(&dc, c.type, c.page), 1);
        CDtpPage* p = doc.GetPage(c.page);
        // A row and a column that no line of the other direction crosses.
        EXPECT_EQ(InkColumns(image, 1, 0, 320), c.xs);
        EXPECT_EQ(InkRows(image, 1, 0, 320), c.ys);
        // Each line runs across the whole page and no further; other pages' lines are dotted
        // dark red.
        for (int x : c.xs) {
            std::set<QRgb> colours;
            for (int y = 0; y < 320; ++y)
                colours.insert(At(image, x, y));
            EXPECT_EQ(colours, (std::set<QRgb>{0xC00000, kWhite}));
            EXPECT_EQ(At(image, x, p->m_nHeight), kWhite);
        }
        for (int y : c.ys)
            EXPECT_EQ(At(image, p->m_nWidth, y), kWhite);
    }
}

TEST_F(PageMarksFixture, StoryBookFoldLineOnTheScreen)
{
    doc.m_nDocKind = 18;
    AddBlankPage(doc, 400, 300);
    view->m_bShowRulers = 1;
    const QImage first = Redraw(1.0f, QStringLiteral("storybook-fold"));
    CPoint mid(200, 150);
    view->DocToClient(mid);
    // Page 0: a solid black line across the middle of the page.
    for (int x : {40, 200, 360}) {
        CPoint p(x, 150);
        view->DocToClient(p);
        EXPECT_EQ(At(first, p.x, p.y), kBlack) << x;
    }
    EXPECT_EQ(At(first, mid.x, mid.y - 3), kWhite);

    view->m_nCurPage = 1;
    const QImage second = Redraw(1.0f, QStringLiteral("storybook-fold-page2"));
    std::set<QRgb> colours;
    const CRect pageRect = PageInClient();
    for (int x = pageRect.left + 30; x < pageRect.right - 30; ++x)
        colours.insert(At(second, x, mid.y));
    EXPECT_EQ(colours, (std::set<QRgb>{0xC00000, kWhite}));
}

TEST_F(PageMarksFixture, CdLabelMaskShowsTheWorkspaceOutsideTheDiscAndInTheHole)
{
    doc.m_nDocKind = CDtpDocument::kindCdLabel;
    page->m_nWidth = 440;
    page->m_nHeight = 440;
    doc.CreateCdLabelCircles(400, 80);
    ASSERT_NE(doc.GetCdOuterCircle(), nullptr);
    const QImage image = Redraw(0.75f, QStringLiteral("cdlabel-mask"));
    auto at = [&](int x, int y) {
        CPoint p(x, y);
        view->DocToClient(p);
        return At(image, p.x, p.y);
    };
    EXPECT_EQ(at(10, 10), kGrey);        // outside the disc
    EXPECT_EQ(at(420, 200), kGrey);      // beside it, still on the page
    EXPECT_EQ(at(200, 200), kGrey);      // the hole
    EXPECT_EQ(at(200, 60), kWhite);      // the ring
    EXPECT_EQ(at(60, 200), kWhite);
    // No page outline: the page's edge is the workspace too.
    EXPECT_EQ(at(0, 20), kGrey);
    EXPECT_EQ(at(439, 20), kGrey);
}

TEST_F(PageMarksFixture, CdLabelMaskTilesTheWorkspacePicture)
{
    doc.m_nDocKind = CDtpDocument::kindCdLabel;
    page->m_nWidth = 200;
    page->m_nHeight = 200;
    doc.CreateCdLabelCircles(200, 40);
    // A 16 x 16 picture, green with a blue first column, so each tile's start shows.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(20, 160, 60));
    for (int y = 0; y < 16; ++y)
        picture.setPixel(0, y, qRgb(0, 0, 255));
    CMainFrame mainFrame;
    mainFrame.m_hWorkspaceDib = NewDib(PackedDib::FromQImage(picture, 24));
    ASSERT_NE(mainFrame.m_hWorkspaceDib, nullptr);

    struct Case {
        float fZoom;
        int tile;   // the picture's size in page units: its pixels over the zoom
    };
    for (const Case& c : {Case{1.0f, 16}, Case{2.0f, 8}}) {
        SCOPED_TRACE(c.fZoom);
        view->SetZoom(c.fZoom);
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(&image);
        const CRect rcPage(0, 0, 200, 200);
        view->PaintCdMask(&dc, &mainFrame, rcPage);
        EXPECT_EQ(At(image, 100, 100), 0x14A03Cu); // the hole
        EXPECT_EQ(At(image, 100, 30), kWhite);     // the ring keeps the page
        EXPECT_EQ(At(image, 5, 5), 0x14A03Cu);     // the corner outside the disc
        // Tiles start one unit early (each is inflated by 1): the blue column of the second
        // tile stands at tile - 1.
        EXPECT_EQ(At(image, c.tile - 1, 3), 0x0000FFu);
        dc.SelectClipRgn(nullptr);
    }
}
