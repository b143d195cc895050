// One page drawn on the three targets: the view at 100 per cent, the picture export and the
// printer. They draw the same objects the same way; only what the screen adds for editing (the
// page outline, the workspace, selection handles, the CD label's masked-off areas) and what the
// printer does with a sheet (pages at their sheet places, upside-down halves turned) differ.
#include "ViewTestSupport.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "settings/ProgramFolders.h"
#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "document/CPaperStyle.h"
#include "framework/dc/GdiConst.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrintConst.h"
#include "framework/printloop/CPrintInfo.h"
#include "pictures/CDrawImage.h"
#include "pictures/CLeadTool.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "view/CDtpView.h"

#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace viewtest;

namespace {

constexpr int kPngFormat = ImageFileWriter::kFormatPng;

// A view at 100 per cent in a client area of 768 x 576 pixels (800 x 600 page units), so a page
// of 400 x 300 units lies centred at a whole number of pixels, as it does in a 96-dpi picture.
class PageTargets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // Pictures at the screen's resolution, so view and picture can be laid over each other.
        m_savedProgIni = g_strProgIni;
        g_strProgIni = m_tmp.filePath(QStringLiteral("program.ini"));
        QFile ini(g_strProgIni);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SaveBitmap]\r\nDotsPerInch=96\r\nBitsPerPixel=24\r\n");
        ini.close();

        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 400, 300);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->ShowWindow(SW_SHOW);
        pFrame->MoveWindow(0, 0, 800, 640);
        velmet::test::win::settle();
        CRect client;
        view->GetClientRect(&client);
        pFrame->MoveWindow(0, 0, 800 + 768 - client.Width(), 640 + 576 - client.Height());
        velmet::test::win::settle();
        view->GetClientRect(&client);
        ASSERT_EQ(client.Size(), CSize(768, 576));
        view->m_bFitPage = FALSE;
        view->SetZoom(1.0f);
        view->UpdateScrollSizes();
    }

    void TearDown() override
    {
        if (pFrame)
            pFrame->DestroyWindow();
        g_strProgIni = m_savedProgIni;
    }

    static QString Out(const QString& name) { return velmet::test::outputDir(QStringLiteral("view")) + u'/' + name; }

    // The view's window as painted.
    QImage Shown(const QString& name)
    {
        view->Invalidate(FALSE);
        velmet::test::win::settle();
        return QImage(velmet::test::win::grabPng(view, QStringLiteral("view"), name)).convertToFormat(QImage::Format_RGB32);
    }

    // The page area of the view's window: the page is centred in 800 x 600 page units.
    static QImage PageOfView(const QImage& shown, const CDtpPage& p)
    {
        return shown.copy((800 - p.m_nWidth) / 2 * 96 / 100, (600 - p.m_nHeight) / 2 * 96 / 100,
                          p.m_nWidth * 96 / 100, p.m_nHeight * 96 / 100);
    }

    QImage Exported(const QString& name)
    {
        const QString png = Out(name + QStringLiteral(".png"));
        QFile::remove(png);
        EXPECT_TRUE(doc.SavePageImage(png, kPngFormat));
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }

    // Sheet n printed through the view on the A4 model printer (300 dpi, 5 mm unprintable on
    // every side), as the whole physical sheet.
    QImage Printed(const QString& name, UINT n = 1)
    {
        CPrinterDC dc;
        EXPECT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
        POINT phys{}, off{};
        dc.Escape(GETPHYSPAGESIZE, 0, nullptr, &phys);
        dc.Escape(GETPRINTINGOFFSET, 0, nullptr, &off);
        QImage sheet(phys.x, phys.y, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        dc.SetBandObserver([&](const QImage& band, const QPoint& pos) {
            QPainter painter(&sheet);
            painter.drawImage(pos, band);
        });
        m_printOffset = CPoint(off.x, off.y);
        m_printDpi = dc.GetDeviceCaps(LOGPIXELSX);
        EXPECT_GT(dc.StartDoc(QStringLiteral("targets"), Out(name + QStringLiteral(".pdf"))), 0);
        CPrintInfo info;
        info.m_nCurPage = n;
        EXPECT_GT(dc.PrintPage([&](CPrinterDC& band, const CRect&) {
            view->OnPrepareDC(&band, &info);
            view->OnPrint(&band, &info);
        }),
                  0);
        EXPECT_GT(dc.EndDoc(), 0);
        sheet.save(Out(name + QStringLiteral(".png")));
        return sheet;
    }

    // The printed sheet's pixel at a page point (true size), the page's corner at the printable
    // area's corner moved by origin (page units).
    QRgb PrintedAt(const QImage& sheet, CPoint pt, CPoint origin = CPoint(0, 0)) const
    {
        pt += origin;
        return sheet.pixel(m_printOffset.x + pt.x * m_printDpi / 100, m_printOffset.y + pt.y * m_printDpi / 100) & 0xFFFFFF;
    }

    static QRgb At(const QImage& image, CPoint pt) { return image.pixel(pt.x * 96 / 100, pt.y * 96 / 100) & 0xFFFFFF; }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
    CPoint m_printOffset;
    int m_printDpi = 300;

private:
    QTemporaryDir m_tmp;
    CString m_savedProgIni;
};

void Solid(CDtpObj* pObj, COLORREF cr, int nBoxMode = 1110)
{
    pObj->m_fill.nKind = 0;
    pObj->m_fill.crBack = cr;
    pObj->m_fill.crFore = cr;
    pObj->m_fill.nBoxMode = nBoxMode;
}

// One object of every kind a page holds today, each with a point inside it and the colour the
// paper shows there.
struct Sample {
    const char* name;
    CPoint probe;
    QRgb colour;
};

std::vector<Sample> FillPageWithEveryKind(CDtpPage& page)
{
    std::vector<Sample> samples;
    auto add = [&](CDtpObj* pObj, const char* name, CPoint probe, QRgb colour) {
        page.AddObject(pObj);
        samples.push_back({name, probe, colour});
    };
    auto alsoAt = [&](const char* name, CPoint probe, QRgb colour) { samples.push_back({name, probe, colour}); };

    auto* rect = new CDrawRect(CRect(10, 10, 90, 70));
    Solid(rect, RGB(255, 0, 0));
    add(rect, "rectangle", CPoint(30, 40), 0xFF0000);

    auto* ellipse = new CDrawRect(CRect(100, 10, 180, 70), SHAPE_ELLIPSE, 0, 0, 0.25f);
    Solid(ellipse, RGB(0, 0, 255));
    ellipse->m_nAngle = 30;
    ellipse->m_border.pen.lopnWidth = POINT{4, 4};
    ellipse->m_border.pen.lopnColor = RGB(0, 0, 0);
    add(ellipse, "turned ellipse", CPoint(140, 40), 0x0000FF);

    auto* line = new CDrawLine(CRect(190, 10, 260, 70));
    line->m_border.pen.lopnWidth = POINT{8, 8};
    line->m_border.pen.lopnColor = RGB(128, 0, 0);
    add(line, "line", CPoint(225, 40), 0x800000);

    auto* poly = new CDrawPoly(CRect(270, 10, 340, 70));
    for (CPoint p : {CPoint(270, 70), CPoint(305, 10), CPoint(340, 70), CPoint(270, 70)})
        poly->AddPoint(p, nullptr);
    Solid(poly, RGB(0, 160, 0));
    add(poly, "polygon", CPoint(305, 55), 0x00A000);

    auto* group = new CDrawGroup(CRect(10, 90, 90, 150));
    auto* member = new CDrawRect(CRect(10, 90, 90, 150));
    Solid(member, RGB(128, 0, 128));
    member->m_pDocument = page.m_pDocument;
    group->m_members.AddTail(member);
    add(group, "group", CPoint(50, 120), 0x800080);

    auto* picture = new CDrawImage(CRect(100, 90, 180, 150), FALSE, 0);
    KitBitmap teal;
    teal.image = QImage(8, 6, QImage::Format_RGB32);
    teal.image.fill(QColor(0, 128, 128));
    teal.nBitsPerPixel = 24;
    picture->SetSource(CreateRasterSourceFromBitmap(teal));
    add(picture, "picture", CPoint(140, 120), 0x008080);

    // A text box with text draws its box as every object does (an empty one shows only its
    // placeholder, on screen); a blank keeps the probe clear of glyphs.
    auto* text = new CDrawText(CRect(190, 90, 260, 150));
    text->m_strText = CString(u" ");
    Solid(text, RGB(255, 128, 0));
    add(text, "text", CPoint(225, 120), 0xFF8000);

    // A title likewise: a blank has no glyph outline, so only the box shows (an empty title
    // shows its frame shape in a checkerboard, on screen).
    auto* title = new CDrawTitle(CRect(270, 90, 340, 150));
    title->m_strText = CString(u" ");
    Solid(title, RGB(128, 128, 0));
    add(title, "word-art title", CPoint(305, 120), 0x808000);

    // The e-diary header date: fixed in place, referenced by the page.
    auto* header = new CDrawText(CRect(350, 10, 390, 70));
    Solid(header, RGB(64, 0, 255));
    header->m_bFixed = TRUE;
    header->m_nHeaderRole = 1;
    add(header, "header text", CPoint(370, 40), 0x4000FF);

    auto* locked = new CDrawRect(CRect(350, 90, 390, 150));
    Solid(locked, RGB(96, 96, 96));
    locked->Lock();
    add(locked, "locked", CPoint(370, 120), 0x606060);

    // Boxes that combine with what lies below: AND over a yellow bar, OR over a cyan bar,
    // inverted XOR over white paper.
    auto* yellow = new CDrawRect(CRect(10, 170, 390, 200));
    Solid(yellow, RGB(255, 255, 0));
    add(yellow, "yellow bar", CPoint(30, 185), 0xFFFF00);
    auto* andBox = new CGraphObj(CRect(60, 160, 120, 210));
    Solid(andBox, RGB(255, 0, 255), 1109);
    add(andBox, "AND box over yellow", CPoint(90, 185), 0xFF0000);
    alsoAt("AND box on paper", CPoint(90, 165), 0xFF00FF);
    auto* cyan = new CDrawRect(CRect(10, 220, 390, 250));
    Solid(cyan, RGB(0, 255, 255));
    add(cyan, "cyan bar", CPoint(30, 235), 0x00FFFF);
    auto* orBox = new CGraphObj(CRect(140, 210, 200, 260));
    Solid(orBox, RGB(255, 0, 0), 1111);
    add(orBox, "OR box over cyan", CPoint(170, 235), 0xFFFFFF);
    alsoAt("OR box on paper", CPoint(170, 215), 0xFFFFFF);
    auto* xorBox = new CGraphObj(CRect(220, 260, 280, 290));
    Solid(xorBox, RGB(0, 0, 255), 1112);
    add(xorBox, "XOR box on paper", CPoint(250, 275), 0x0000FF);
    // A box mode that names no combination (read from a damaged file) draws as a plain box.
    auto* oddBox = new CGraphObj(CRect(300, 260, 340, 290));
    Solid(oddBox, RGB(0, 96, 0), 0);
    add(oddBox, "unknown box mode", CPoint(320, 275), 0x006000);

    // Across the right edge of the page: only the part on the page is drawn.
    auto* across = new CDrawRect(CRect(360, 260, 460, 290));
    Solid(across, RGB(200, 100, 0));
    add(across, "across the edge", CPoint(380, 275), 0xC86400);

    // An object that draws nothing of its own.
    add(new CDtpObj(CRect(20, 260, 60, 290)), "plain object", CPoint(40, 275), 0xFFFFFF);

    page.FindHeaderObjects();
    return samples;
}

// Pixels where two pictures of the same size differ, written as a picture when there are any.
int CountDifferences(const QImage& a, const QImage& b, const QString& diffPng)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    QImage diff(a.size(), QImage::Format_RGB32);
    diff.fill(Qt::white);
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
                ++n;
                diff.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    if (n > 0)
        diff.save(diffPng);
    return n;
}

} // namespace

TEST_F(PageTargets, ViewPictureAndPrinterShowTheSameObjects)
{
    const std::vector<Sample> samples = FillPageWithEveryKind(*page);
    // An empty picture frame: shaded on the screen for editing, left out on paper and in pictures.
    const CRect frame(80, 258, 200, 296);
    auto* empty = new CDrawImage(frame, FALSE, 0);
    page->AddObject(empty);
    empty->Refresh(nullptr, FALSE);   // its centre, where the view puts the frame's icon

    const QImage shown = Shown(QStringLiteral("targets-view"));
    const QImage exported = Exported(QStringLiteral("targets-picture"));
    const QImage printed = Printed(QStringLiteral("targets-printed"));
    ASSERT_EQ(exported.size(), QSize(384, 288));

    // The view adds the page outline on the page's edge pixels and the frame's placeholder;
    // everywhere else on the page, the view and the picture are the same pixels.
    const QImage viewPage = PageOfView(shown, *page);
    const QRect framePx(frame.left * 96 / 100 - 1, frame.top * 96 / 100 - 1, frame.Width() * 96 / 100 + 3,
                        frame.Height() * 96 / 100 + 3);
    int shaded = 0;
    for (int y = framePx.top(); y <= framePx.bottom(); ++y)
        for (int x = framePx.left(); x <= framePx.right(); ++x) {
            shaded += (viewPage.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            EXPECT_EQ(exported.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << "the picture shows the placeholder at " << x << "," << y;
        }
    EXPECT_GT(shaded, framePx.width() * framePx.height() / 4) << "the view shows the empty frame";
    EXPECT_EQ(PrintedAt(printed, frame.CenterPoint()), 0xFFFFFFu);
    EXPECT_EQ(PrintedAt(printed, CPoint(frame.left + 5, frame.top + 5)), 0xFFFFFFu);

    auto masked = [&](QImage image) {
        QPainter painter(&image);
        painter.fillRect(framePx, Qt::white);
        return image.copy(1, 1, image.width() - 2, image.height() - 2);
    };
    EXPECT_EQ(CountDifferences(masked(viewPage), masked(exported), Out(QStringLiteral("targets-diff.png"))), 0);
    for (int x : {0, 100, 383})
        EXPECT_EQ(viewPage.pixel(x, 0) & 0xFFFFFF, 0x000000u) << "the view's page outline at " << x;

    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(At(exported, s.probe), s.colour);
        EXPECT_EQ(At(viewPage, s.probe), s.colour);
        EXPECT_EQ(PrintedAt(printed, s.probe), s.colour);
    }
    // Off the page nothing is drawn on paper; the view shows its workspace there.
    EXPECT_EQ(PrintedAt(printed, CPoint(420, 275)), 0xFFFFFFu);
    EXPECT_EQ(shown.pixel(192 + 420 * 96 / 100, 144 + 275 * 96 / 100) & 0xFFFFFF, 0x808080u);
    // The printed page has no outline.
    EXPECT_EQ(PrintedAt(printed, CPoint(200, 0)), 0xFFFFFFu);
}

TEST_F(PageTargets, SelectionHandlesStayOnTheScreen)
{
    auto* box = new CDrawRect(CRect(100, 100, 300, 200));
    Solid(box, RGB(0, 0, 255));
    page->AddObject(box);
    const QImage plainPicture = Exported(QStringLiteral("targets-unselected"));
    const QImage plainSheet = Printed(QStringLiteral("targets-unselected-printed"));
    const QImage plainView = Shown(QStringLiteral("targets-unselected-view"));

    view->Select(box, FALSE);
    ASSERT_TRUE(view->IsSelected(box));
    const QImage selectedView = Shown(QStringLiteral("targets-selected-view"));
    EXPECT_GT(CountDifferences(plainView, selectedView, Out(QStringLiteral("targets-handles.png"))), 0);
    EXPECT_EQ(Exported(QStringLiteral("targets-selected")), plainPicture);
    EXPECT_EQ(Printed(QStringLiteral("targets-selected-printed")), plainSheet);
}

TEST_F(PageTargets, CdLabelMaskByTarget)
{
    // A label page is the disc's square.
    doc.m_nDocKind = CDtpDocument::kindCdLabel;
    page->m_nWidth = page->m_nHeight = 300;
    page->UpdateCenter();
    view->UpdateScrollSizes();
    doc.CreateCdLabelCircles(300, 100);
    ASSERT_NE(doc.GetCdOuterCircle(), nullptr);
    ASSERT_NE(doc.GetCdHoleCircle(), nullptr);
    auto* cover = new CDrawRect(CRect(0, 0, 300, 300));
    Solid(cover, RGB(0, 0, 255));
    page->AddObject(cover);

    // Printed on a label sheet of two discs side by side: 10 mm from the left, 20 mm from the
    // top, 5 mm apart.
    CPaperStyle& style = doc.m_paperStyle;
    style.m_nRows = 1;
    style.m_nColumns = 2;
    style.m_fLeftMargin = 10.0f;
    style.m_fTopMargin = 20.0f;
    style.m_fCellWidth = style.m_fCellHeight = 76.2f;
    style.m_fColumnGap = 5.0f;
    style.m_fRowGap = 0.0f;
    const CPoint cells[] = {CPoint(39, 79), CPoint(359, 79)};

    const QImage viewPage = PageOfView(Shown(QStringLiteral("targets-cd-view")), *page);
    const QImage exported = Exported(QStringLiteral("targets-cd-picture"));
    const QImage printed = Printed(QStringLiteral("targets-cd-printed"));
    // A label sheet is laid out from the paper's corner, not the printable area's.
    m_printOffset = CPoint(0, 0);

    struct Probe {
        const char* where;
        CPoint pt;
        QRgb view, picture, printer;
    } probes[] = {
        {"the printed ring", CPoint(150, 40), 0x0000FF, 0x0000FF, 0x0000FF},
        {"the hole", CPoint(150, 150), 0x808080, 0xFFFFFF, 0xFFFFFF},
        {"outside the disc", CPoint(10, 10), 0x808080, 0xFFFFFF, 0xFFFFFF},
        {"the opposite corner", CPoint(290, 290), 0x808080, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_EQ(At(viewPage, p.pt), p.view);
        EXPECT_EQ(At(exported, p.pt), p.picture);
        for (CPoint cell : cells)
            EXPECT_EQ(PrintedAt(printed, p.pt, cell), p.printer);
    }
    // The picture outlines the disc with the default black pen, and so do the sheet's cut lines;
    // the view has no page outline.
    EXPECT_EQ(At(exported, CPoint(150, 0)), 0x000000u);
    for (CPoint cell : cells) {
        EXPECT_EQ(PrintedAt(printed, CPoint(150, 0), cell), 0x000000u);
        EXPECT_EQ(PrintedAt(printed, CPoint(150, 100), cell), 0x000000u);
    }
    EXPECT_EQ(viewPage.pixel(5, 0) & 0xFFFFFF, 0x808080u);

    // Only the first cell when asked; nothing between the cells.
    view->m_bPrintOneOnly = TRUE;
    const QImage one = Printed(QStringLiteral("targets-cd-printed-one"));
    m_printOffset = CPoint(0, 0);
    EXPECT_EQ(PrintedAt(one, CPoint(150, 40), cells[0]), 0x0000FFu);
    EXPECT_EQ(PrintedAt(one, CPoint(150, 40), cells[1]), 0xFFFFFFu);
    EXPECT_EQ(PrintedAt(printed, CPoint(310, 150), cells[0]), 0xFFFFFFu);
}

TEST_F(PageTargets, PrinterTurnsUpsideDownHalvesOnly)
{
    // A folded card: the upper half of the sheet is upside down.
    doc.m_nDocKind = CDtpDocument::kindGreetingCard;
    page->m_bUpsideDown = TRUE;
    auto* lower = new CDtpPage(400, 300, 0, 300, FALSE);
    lower->m_pDocument = &doc;
    doc.m_pages.AddTail(lower);
    auto* marker = new CDrawRect(CRect(10, 10, 60, 40));
    Solid(marker, RGB(0, 160, 0));
    page->AddObject(marker);
    // A combining box over part of the marker turns with it.
    auto* andBox = new CGraphObj(CRect(40, 20, 100, 60));
    Solid(andBox, RGB(0, 128, 255), 1109);
    page->AddObject(andBox);
    auto* inside = new CDrawRect(CRect(10, 10, 60, 40));
    Solid(inside, RGB(160, 0, 0));
    lower->AddObject(inside);

    // The view edits the half upright, and the picture shows it as edited.
    const QImage viewPage = PageOfView(Shown(QStringLiteral("targets-card-view")), *page);
    const QImage exported = Exported(QStringLiteral("targets-card-picture"));
    EXPECT_EQ(At(viewPage, CPoint(30, 20)), 0x00A000u);
    EXPECT_EQ(At(exported, CPoint(30, 20)), 0x00A000u);
    EXPECT_EQ(At(exported, CPoint(370, 285)), 0xFFFFFFu);
    EXPECT_EQ(At(exported, CPoint(50, 30)), 0x008000u);
    EXPECT_EQ(At(viewPage, CPoint(50, 30)), 0x008000u);
    EXPECT_EQ(At(exported, CPoint(80, 50)), 0x0080FFu);

    // On paper both halves are on one sheet, the upper one turned about its centre.
    const QImage printed = Printed(QStringLiteral("targets-card-printed"));
    EXPECT_EQ(PrintedAt(printed, CPoint(370, 280)), 0x00A000u);
    EXPECT_EQ(PrintedAt(printed, CPoint(30, 20)), 0xFFFFFFu);
    EXPECT_EQ(PrintedAt(printed, CPoint(350, 270)), 0x008000u);
    EXPECT_EQ(PrintedAt(printed, CPoint(320, 250)), 0x0080FFu);
    EXPECT_EQ(PrintedAt(printed, CPoint(30, 320)), 0xA00000u);
}

TEST_F(PageTargets, BannerFramesFillTheSheetsCellByCell)
{
    doc.m_nDocKind = CDtpDocument::kindGifBanner;
    page->m_nWidth = page->m_nHeight = 100;
    page->UpdateCenter();
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 128, 0), RGB(128, 0, 128)};
    for (int i = 0; i < 5; ++i) {
        CDtpPage* frame = i == 0 ? page : new CDtpPage(100, 100, 0, 0, FALSE);
        if (i > 0) {
            frame->m_pDocument = &doc;
            doc.m_pages.AddTail(frame);
        }
        auto* fill = new CDrawRect(CRect(0, 0, 100, 100));
        Solid(fill, colours[i]);
        fill->m_border.pen.lopnStyle = 5;
        frame->AddObject(fill);
    }
    CPaperStyle& style = doc.m_paperStyle;
    style.m_nRows = style.m_nColumns = 2;
    style.m_fLeftMargin = style.m_fTopMargin = 0.0f;
    style.m_fCellWidth = style.m_fCellHeight = 25.4f;
    style.m_fColumnGap = style.m_fRowGap = 0.0f;
    view->m_bCutLines = FALSE;

    const CPoint cells[] = {CPoint(0, 0), CPoint(100, 0), CPoint(0, 100), CPoint(100, 100)};
    const QImage first = Printed(QStringLiteral("targets-frames-1"), 1);
    const QImage second = Printed(QStringLiteral("targets-frames-2"), 2);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(PrintedAt(first, CPoint(50, 50), cells[c]), QColor(GetRValue(colours[c]), GetGValue(colours[c]), GetBValue(colours[c])).rgb() & 0xFFFFFF);
        EXPECT_EQ(PrintedAt(second, CPoint(50, 50), cells[c]), c == 0 ? 0x800080u : 0xFFFFFFu);
    }
}
