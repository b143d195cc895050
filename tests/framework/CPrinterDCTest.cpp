// The printer DC: device caps and escapes of the model printers, the job protocol, bands, and
// raster operations printed to PDF compared with a memory DC drawn with the same calls.
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/print/BandSurface.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

QString outPath(const QString& name)
{
    return velmet::test::outputDir(QStringLiteral("print")) + QLatin1Char('/') + name;
}

// Runs a tool and returns its standard output; the test fails when it does not end with 0.
QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(-1)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return QString();
    }
    p.waitForFinished(-1);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// pdfinfo's page sizes in points, one per page.
std::vector<QSizeF> pdfPageSizes(const QString& pdf, int* pages)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    *pages = m.hasMatch() ? m.captured(1).toInt() : -1;
    std::vector<QSizeF> sizes;
    if (*pages <= 0)
        return sizes;
    const QString each = runTool(QStringLiteral("pdfinfo"),
                                 {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(*pages), pdf});
    const QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = re.globalMatch(each); it.hasNext();) {
        const QRegularExpressionMatch pm = it.next();
        sizes.emplace_back(pm.captured(1).toDouble(), pm.captured(2).toDouble());
    }
    return sizes;
}

uint32_t rgbAt(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFFu;
}

bool near(uint32_t a, uint32_t b, int tol)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tol)
            return false;
    return true;
}

// A page of raster operations in device pixels, as the program draws with them: XOR and
// NOT-XOR fills over earlier ones, an inverted hatch, the three box-mode combinations of a
// picture (AND, OR, XOR), an inverted area, a wide XOR pen, and `page` black squares.
// It leaves the DC in another state than it found it (ROP2, objects, viewport origin), as
// drawing code may.
void drawRasterPage(CDC& dc, int page)
{
    dc.OffsetViewportOrg(10, 10);
    CBrush blue(RGB(0, 128, 255)), yellow(RGB(255, 220, 0)), green(RGB(0, 160, 60));
    CBrush hatch(HS_DIAGCROSS, RGB(0, 0, 200));
    CPen black(PS_SOLID, 0, RGB(0, 0, 0)), red(PS_SOLID, 9, RGB(220, 0, 0));

    // A border round the printable area shows where the page lands.
    dc.FillSolidRect(-10, -10, 2362, 30, RGB(40, 40, 40));
    dc.FillSolidRect(-10, -10, 30, 3390, RGB(40, 40, 40));

    dc.SelectObject(&blue);
    dc.SelectObject(&black);
    dc.Rectangle(200, 200, 1200, 900);
    dc.SetROP2(R2_XORPEN);
    dc.SelectObject(&yellow);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(600, 500, 1600, 1300);
    dc.SetROP2(R2_NOTXORPEN);
    dc.SelectObject(&green);
    dc.Rectangle(400, 1000, 1400, 1600);
    dc.SetROP2(R2_COPYPEN);

    dc.FillSolidRect(200, 1700, 600, 600, RGB(250, 120, 40));
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SelectObject(&hatch);
    dc.PatBlt(400, 1800, 800, 400, PATINVERT);

    QImage pic(300, 300, QImage::Format_RGB32);
    pic.fill(0xFFFFFFFFu);
    {
        CDC picDC(&pic);
        CBrush magenta(RGB(200, 0, 160));
        picDC.SelectObject(&magenta);
        picDC.Ellipse(20, 20, 280, 280);
        picDC.FillSolidRect(100, 100, 100, 100, RGB(0, 0, 0));
    }
    CDC picDC(&pic);
    dc.FillSolidRect(1300, 1700, 1040, 400, RGB(90, 200, 220));
    dc.BitBlt(1320, 1750, 300, 300, &picDC, 0, 0, SRCAND);
    dc.BitBlt(1680, 1750, 300, 300, &picDC, 0, 0, SRCPAINT);
    dc.BitBlt(2030, 1750, 300, 300, &picDC, 0, 0, SRCINVERT);

    dc.PatBlt(1700, 200, 500, 600, DSTINVERT);

    dc.SetROP2(R2_XORPEN);
    dc.SelectObject(&red);
    dc.MoveTo(0, 2500);
    dc.LineTo(2300, 3000);
    dc.MoveTo(0, 2600);
    dc.LineTo(2300, 2600);

    for (int i = 0; i < page; ++i)
        dc.FillSolidRect(200 + i * 150, 3100, 100, 100, RGB(0, 0, 0));
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
}

// The same page on a memory DC: a 32-bit bitmap of the printable area, white.
QImage referencePage(int page, int width = 2362, int height = 3390)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(width, height, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bmp);
    mem.PatBlt(0, 0, width, height, WHITENESS);
    drawRasterPage(mem, page);
    mem.SelectObject(old);
    return *bmp.GetImage();
}

// Collects the bands a printer DC sends into one picture of the printable area.
struct BandCollector {
    QImage page;
    QPoint offset;
    std::vector<QPoint> positions;

    void attach(CPrinterDC& dc)
    {
        const CSize s = dc.GetPrinter().GetPrintableSize();
        offset = QPoint(dc.GetPrinter().GetPrintingOffset().x, dc.GetPrinter().GetPrintingOffset().y);
        page = QImage(s.cx, s.cy, QImage::Format_RGB32);
        page.fill(0xFF808080u);
        dc.SetBandObserver([this](const QImage& band, const QPoint& pos) {
            positions.push_back(pos);
            const QPoint at = pos - offset;
            for (int y = 0; y < band.height(); ++y)
                std::copy_n(reinterpret_cast<const uint32_t*>(band.constScanLine(y)), band.width(),
                            reinterpret_cast<uint32_t*>(page.scanLine(at.y() + y)) + at.x());
        });
    }
};

// Pixels whose 3 x 3 neighbourhood is one colour in the reference must come out within tol in
// the rendering (placed at offset); edges may be blended by the PDF renderer.
long long interiorMismatches(const QImage& rendered, const QPoint& offset, const QImage& ref, int tol, long long* interior,
                             QPoint* first)
{
    long long bad = 0;
    *interior = 0;
    for (int y = 1; y + 1 < ref.height(); ++y) {
        const auto* up = reinterpret_cast<const uint32_t*>(ref.constScanLine(y - 1));
        const auto* row = reinterpret_cast<const uint32_t*>(ref.constScanLine(y));
        const auto* down = reinterpret_cast<const uint32_t*>(ref.constScanLine(y + 1));
        const int ry = y + offset.y();
        if (ry < 0 || ry >= rendered.height())
            continue;
        const auto* out = reinterpret_cast<const uint32_t*>(rendered.constScanLine(ry));
        for (int x = 1; x + 1 < ref.width(); ++x) {
            const uint32_t c = row[x] & 0xFFFFFFu;
            bool uniform = true;
            for (int dx = -1; dx <= 1 && uniform; ++dx)
                uniform = (up[x + dx] & 0xFFFFFFu) == c && (row[x + dx] & 0xFFFFFFu) == c && (down[x + dx] & 0xFFFFFFu) == c;
            if (!uniform)
                continue;
            ++*interior;
            const int rx = x + offset.x();
            if (rx < 0 || rx >= rendered.width() || !near(out[rx] & 0xFFFFFFu, c, tol)) {
                if (bad++ == 0)
                    *first = QPoint(x, y);
            }
        }
    }
    return bad;
}

// Points of the test page (printable-area pixels) and the colour each must have.
struct Probe {
    const char* what;
    int x, y;
    uint32_t rgb; // 0xRRGGBB
};
const Probe kProbes[] = {
    {"border", 5, 5, 0x282828},
    {"blue fill", 300, 300, 0x0080FF},
    {"blue XOR yellow", 1000, 700, 0xFF5CFF},
    {"white XOR yellow", 1500, 600, 0x0023FF},
    {"white NOTXOR green", 500, 1500, 0x00A03C},
    {"XOR-yellow NOTXOR green", 700, 1200, 0xFF7C3C},
    {"DSTINVERT of white", 1800, 300, 0x000000},
    {"plain page", 2200, 1200, 0xFFFFFF},
    {"AND: black centre", 1320 + 150 + 10, 1750 + 150 + 10, 0x000000},
    {"AND: white corner keeps ground", 1320 + 10 + 10, 1750 + 10 + 10, 0x5AC8DC},
    {"OR: white corner", 1680 + 10 + 10, 1750 + 10 + 10, 0xFFFFFF},
    {"OR: magenta over ground", 1680 + 60 + 10, 1750 + 150 + 10, 0xDAC8FC},
    {"XOR: black centre keeps ground", 2030 + 150 + 10, 1750 + 150 + 10, 0x5AC8DC},
    {"XOR: white corner inverts ground", 2030 + 10 + 10, 1750 + 10 + 10, 0xA53723},
    {"page mark 1", 250 + 10, 3150 + 10, 0x000000},
};

} // namespace

// ---- device caps and escapes -------------------------------------------------------------------------

TEST(CPrinterDC, ModelPrinterDeviceCaps)
{
    struct Cap {
        int index;
        int a4;
        int a3;
    };
    const Cap caps[] = {
        {TECHNOLOGY, DT_RASPRINTER, DT_RASPRINTER},
        {HORZRES, 2362, 4784},
        {VERTRES, 3390, 3390},
        {LOGPIXELSX, 300, 300},
        {LOGPIXELSY, 300, 300},
        {PHYSICALWIDTH, 2480, 4961},
        {PHYSICALHEIGHT, 3508, 3508},
        {PHYSICALOFFSETX, 59, 118},
        {PHYSICALOFFSETY, 59, 59},
        {HORZSIZE, 200, 405}, // printable millimetres
        {VERTSIZE, 287, 287},
        {SCALINGFACTORX, 0, 0},
        {ASPECTX, 300, 300},
        {ASPECTY, 300, 300},
        {ASPECTXY, 424, 424},
    };
    CPrinterDC a4, a3;
    ASSERT_TRUE(a4.CreatePrinterDC(PrinterModel::ModelA4()));
    ASSERT_TRUE(a3.CreatePrinterDC(PrinterModel::ModelA3Landscape()));
    for (const Cap& c : caps) {
        EXPECT_EQ(a4.GetDeviceCaps(c.index), c.a4) << "A4 cap " << c.index;
        EXPECT_EQ(a3.GetDeviceCaps(c.index), c.a3) << "A3 cap " << c.index;
    }
    const int raster = a4.GetDeviceCaps(RASTERCAPS);
    for (int bit : {RC_BITBLT, RC_STRETCHBLT, RC_DI_BITMAP, RC_DIBTODEV, RC_STRETCHDIB})
        EXPECT_TRUE(raster & bit) << bit;
    EXPECT_GT(a3.GetDeviceCaps(PHYSICALWIDTH), a3.GetDeviceCaps(PHYSICALHEIGHT));
    EXPECT_NE(a4.GetSafeHdc(), nullptr);
    // A memory DC made for the printer takes its resolution.
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&a4));
    EXPECT_EQ(mem.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(mem.GetDeviceCaps(LOGPIXELSY), 300);
}

TEST(CPrinterDC, Escapes)
{
    struct Case {
        const char* name;
        std::function<PrinterModel()> make;
        POINT phys, offset;
    };
    const Case cases[] = {
        {"A4", &PrinterModel::ModelA4, {2480, 3508}, {59, 59}},
        {"A3 landscape", &PrinterModel::ModelA3Landscape, {4961, 3508}, {118, 59}},
    };
    for (const Case& c : cases) {
        CPrinterDC dc;
        ASSERT_TRUE(dc.CreatePrinterDC(c.make())) << c.name;
        POINT pt{-1, -1};
        EXPECT_GT(dc.Escape(GETPHYSPAGESIZE, 0, nullptr, &pt), 0) << c.name;
        EXPECT_EQ(pt.x, c.phys.x) << c.name;
        EXPECT_EQ(pt.y, c.phys.y) << c.name;
        EXPECT_GT(dc.Escape(GETPRINTINGOFFSET, 0, nullptr, &pt), 0) << c.name;
        EXPECT_EQ(pt.x, c.offset.x) << c.name;
        EXPECT_EQ(pt.y, c.offset.y) << c.name;
        pt = POINT{-1, -1};
        EXPECT_GT(dc.Escape(GETSCALINGFACTOR, 0, nullptr, &pt), 0) << c.name;
        EXPECT_EQ(pt.x, 0);
        EXPECT_EQ(pt.y, 0);
        // The escapes agree with the device caps.
        EXPECT_EQ(c.phys.x, dc.GetDeviceCaps(PHYSICALWIDTH));
        EXPECT_EQ(c.offset.y, dc.GetDeviceCaps(PHYSICALOFFSETY));
    }
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    struct Query {
        int escape;
        int want;
    };
    for (const Query& q : {Query{GETPHYSPAGESIZE, 1}, Query{GETPRINTINGOFFSET, 1}, Query{QUERYESCSUPPORT, 1},
                           Query{GETSCALINGFACTOR, 1}, Query{999, 0}, Query{1, 0}}) {
        const int code = q.escape;
        EXPECT_EQ(dc.Escape(QUERYESCSUPPORT, sizeof(int), reinterpret_cast<const char*>(&code), nullptr), q.want)
            << q.escape;
    }
    EXPECT_EQ(dc.Escape(QUERYESCSUPPORT, 2, "\x0c\x00", nullptr), SP_ERROR); // too short
    EXPECT_EQ(dc.Escape(GETPHYSPAGESIZE, 0, nullptr, nullptr), SP_ERROR);
    POINT pt{};
    EXPECT_EQ(dc.Escape(999, 0, nullptr, &pt), 0);
}

TEST(CPrinterDC, NoPrinterFailsCleanly)
{
    const PrinterModel saved = PrinterModel::Current();
    PrinterModel::SetCurrent(PrinterModel::NoPrinter());
    CPrinterDC dc;
    EXPECT_FALSE(dc.CreatePrinterDC());
    PrinterModel::SetCurrent(saved);
    EXPECT_FALSE(dc.CreatePrinterDC(PrinterModel::NoPrinter()));
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
    POINT pt{7, 7};
    EXPECT_EQ(dc.Escape(GETPHYSPAGESIZE, 0, nullptr, &pt), SP_ERROR);
    EXPECT_EQ(pt.x, 7);
    EXPECT_EQ(dc.StartDoc(QStringLiteral("x"), outPath(QStringLiteral("none.pdf"))), SP_ERROR);
    EXPECT_EQ(dc.StartPage(), SP_ERROR);
    EXPECT_EQ(dc.EndPage(), SP_ERROR);
    EXPECT_EQ(dc.PrintPage([](CPrinterDC&, const CRect&) {}), SP_ERROR);
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);
    EXPECT_EQ(dc.AbortDoc(), SP_ERROR);
    EXPECT_FALSE(dc.DeleteDC());
    EXPECT_FALSE(QFile::exists(outPath(QStringLiteral("none.pdf"))));
    EXPECT_FALSE(dc.Rectangle(0, 0, 10, 10) && dc.GetPixel(5, 5) != CLR_INVALID);
}

TEST(CPrinterDC, CreateDeleteAndReset)
{
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    EXPECT_FALSE(dc.CreatePrinterDC(PrinterModel::ModelA3Landscape())); // already made
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 2362);

    // New settings: the page turns, and the DC's caps with it.
    CDevMode dm = *dc.GetPrinter().GetDevMode();
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    ASSERT_TRUE(dc.ResetDC(&dm));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 3390);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 2362);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 3508);
    EXPECT_EQ(dc.GetSurface()->width(), 3390);
    EXPECT_FALSE(dc.ResetDC(nullptr));
    // Outside a job the resolution may change too; a memory DC made now follows it.
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPrintQuality = 600;
    dm.dmYResolution = 600;
    ASSERT_TRUE(dc.ResetDC(&dm));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 4725);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), 118);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&dc));
    EXPECT_EQ(mem.GetDeviceCaps(LOGPIXELSY), 600);

    // The DC keeps its own copy: changing the current printer later does not move it.
    EXPECT_TRUE(dc.DeleteDC());
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
    EXPECT_FALSE(dc.DeleteDC());
    PrinterModel p = PrinterModel::ModelA4();
    ASSERT_TRUE(dc.CreatePrinterDC(p));
    p.SetOrientation(DMORIENT_LANDSCAPE);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 2480);
}

TEST(CPrinterDC, JobProtocolErrors)
{
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    EXPECT_EQ(dc.StartPage(), SP_ERROR); // no job
    EXPECT_EQ(dc.EndPage(), SP_ERROR);
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);
    EXPECT_EQ(dc.StartDoc(QStringLiteral("x"), QStringLiteral("/nonexistent-folder/x.pdf")), SP_ERROR);
    EXPECT_EQ(dc.StartDoc(QStringLiteral("x"), velmet::test::outputDir(QStringLiteral("print"))), SP_ERROR); // a folder

    const QString file = outPath(QStringLiteral("protocol.pdf"));
    QFile::remove(file);
    ASSERT_GT(dc.StartDoc(QStringLiteral("protocol"), file), 0);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.StartDoc(QStringLiteral("again"), file), SP_ERROR);
    EXPECT_EQ(dc.EndPage(), SP_ERROR); // no page
    ASSERT_GT(dc.StartPage(), 0);
    EXPECT_EQ(dc.StartPage(), SP_ERROR);
    EXPECT_EQ(dc.PrintPage([](CPrinterDC&, const CRect&) {}), SP_ERROR);
    EXPECT_FALSE(dc.ResetDC(dc.GetPrinter().GetDevMode()));
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.EndDoc(), 0);
    EXPECT_EQ(dc.GetPageCount(), 1);
    EXPECT_TRUE(QFile::exists(file));
}

// Outside a page nothing is drawn; a page starts white.
TEST(CPrinterDC, DrawingOutsideAPageDrawsNothing)
{
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    BandCollector bands;
    bands.attach(dc);
    dc.FillSolidRect(0, 0, 500, 500, RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(10, 10), CLR_INVALID);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
    ASSERT_GT(dc.StartDoc(QStringLiteral("outside"), outPath(QStringLiteral("outside.pdf"))), 0);
    dc.FillSolidRect(0, 0, 500, 500, RGB(0, 0, 0)); // in the job, before the page
    ASSERT_GT(dc.StartPage(), 0);
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 2362, 3390));
    dc.FillSolidRect(100, 100, 10, 10, RGB(255, 0, 0));
    ASSERT_GT(dc.EndPage(), 0);
    dc.FillSolidRect(0, 0, 500, 500, RGB(0, 0, 0)); // after it
    ASSERT_GT(dc.StartPage(), 0);
    EXPECT_EQ(dc.GetPixel(105, 105), RGB(255, 255, 255)); // the new page is white again
    ASSERT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.EndDoc(), 0);
    ASSERT_EQ(bands.positions.size(), 2u);
    EXPECT_EQ(bands.positions[0], QPoint(59, 59));
    EXPECT_EQ(rgbAt(bands.page, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(bands.page, 300, 300), 0xFFFFFFu);
}

TEST(CPrinterDC, AbortAndEmptyJobs)
{
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    const QString aborted = outPath(QStringLiteral("aborted.pdf"));
    ASSERT_GT(dc.StartDoc(QStringLiteral("aborted"), aborted), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 0));
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.StartPage(), 0);
    EXPECT_GT(dc.AbortDoc(), 0);
    EXPECT_FALSE(dc.IsInDoc());
    EXPECT_FALSE(QFile::exists(aborted));
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);

    // A job without pages writes nothing.
    const QString empty = outPath(QStringLiteral("empty.pdf"));
    QFile::remove(empty);
    ASSERT_GT(dc.StartDoc(QStringLiteral("empty"), empty), 0);
    EXPECT_GT(dc.EndDoc(), 0);
    EXPECT_FALSE(QFile::exists(empty));

    // A job left open is dropped with the DC.
    const QString dropped = outPath(QStringLiteral("dropped.pdf"));
    {
        CPrinterDC other;
        ASSERT_TRUE(other.CreatePrinterDC(PrinterModel::ModelA4()));
        ASSERT_GT(other.StartDoc(QStringLiteral("dropped"), dropped), 0);
        ASSERT_GT(other.StartPage(), 0);
        ASSERT_GT(other.EndPage(), 0);
    }
    EXPECT_FALSE(QFile::exists(dropped));
}

// A PDF printer writes to its own file when the job names none.
TEST(CPrinterDC, PdfPrinterWritesItsOwnFile)
{
    PrinterModel p = PrinterModel::ModelA4();
    const QString file = outPath(QStringLiteral("own-file.pdf"));
    QFile::remove(file);
    p.SetOutputFile(file);
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(p));
    ASSERT_GT(dc.StartDoc(QStringLiteral("own")), 0);
    ASSERT_GT(dc.StartPage(), 0);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    EXPECT_EQ(dc.GetOutputFile(), file);
    EXPECT_TRUE(QFile::exists(file));
}

// ---- the page as printed ----------------------------------------------------------------------------------

// The bands sent to the printer carry exactly the pixels a memory DC gets from the same calls.
TEST(CPrinterDC, BandsMatchMemoryDC)
{
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    BandCollector bands;
    bands.attach(dc);
    ASSERT_GT(dc.StartDoc(QStringLiteral("bands"), outPath(QStringLiteral("bands.pdf"))), 0);
    ASSERT_GT(dc.StartPage(), 0);
    drawRasterPage(dc, 2);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    const QImage ref = referencePage(2);
    for (const Probe& p : kProbes)
        EXPECT_EQ(rgbAt(ref, p.x, p.y), p.rgb) << "memory DC: " << p.what;
    EXPECT_TRUE(bands.page == ref) << "saved " << bands.page.save(outPath(QStringLiteral("bands-got.png")));
}

// The test page scaled onto a printable area of w x h pixels.
void drawScaledPage(CDC& dc, int w, int h)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2362, 3390);
    dc.SetViewportExt(w, h);
    drawRasterPage(dc, 1);
}

QImage referenceScaledPage(int w, int h)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(w, h, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bmp);
    mem.PatBlt(0, 0, w, h, WHITENESS);
    drawScaledPage(mem, w, h);
    mem.SelectObject(old);
    return *bmp.GetImage();
}

// Split into bands, the page is drawn once per band from the same starting state, and comes out
// as drawn whole: fills, patterns, blits and lines that cross band edges join up.
TEST(CPrinterDC, SplitPageMatchesWholePage)
{
    // A4 at 36 dpi: 284 x 407 printable pixels.
    const PrinterModel small = PrinterModel::MakePdfPrinter(QStringLiteral("Small"), DMPAPER_A4, DMORIENT_PORTRAIT, 36,
                                                            PrinterModel::Margins{5, 5, 5, 5});
    struct Case {
        const char* name;
        PrinterModel printer;
        long long maxPixels;
        int bands;
    };
    const Case cases[] = {
        {"one band", PrinterModel::ModelA4(), CPrinterDC::kDefaultMaxBandPixels, 1},
        {"700 rows", PrinterModel::ModelA4(), 2362LL * 700, 5},
        {"333 rows and a bit", PrinterModel::ModelA4(), 2362LL * 333 + 5, 11}, // whole rows only
        {"under a row", small, 100, 407},                                       // one row per band
    };
    for (const Case& c : cases) {
        CPrinterDC dc;
        ASSERT_TRUE(dc.CreatePrinterDC(c.printer)) << c.name;
        ASSERT_TRUE(dc.SetVectorOutput(false)); // bands are the raster output's
        const int w = dc.GetDeviceCaps(HORZRES), h = dc.GetDeviceCaps(VERTRES);
        dc.SetMaxBandPixels(c.maxPixels);
        BandCollector collected;
        collected.attach(dc);
        std::vector<CRect> seen;
        ASSERT_GT(dc.StartDoc(QStringLiteral("split"), outPath(QStringLiteral("split.pdf"))), 0);
        const int r = dc.PrintPage([&](CPrinterDC& d, const CRect& band) {
            CRect box;
            d.GetClipBox(&box);
            EXPECT_EQ(box, band);
            EXPECT_EQ(d.GetROP2(), R2_COPYPEN);
            EXPECT_EQ(d.GetMapMode(), MM_TEXT);
            EXPECT_EQ(d.GetViewportOrg(), CPoint(0, 0));
            seen.push_back(band);
            drawScaledPage(d, w, h);
        });
        EXPECT_GT(r, 0) << c.name;
        // The state after the page is that of one drawing.
        EXPECT_EQ(dc.GetViewportOrg(), CPoint(10, 10)) << c.name;
        EXPECT_EQ(dc.GetROP2(), R2_XORPEN) << c.name;
        ASSERT_GT(dc.EndDoc(), 0);
        EXPECT_EQ(dc.GetBandCount(), c.bands) << c.name;
        ASSERT_EQ(int(seen.size()), c.bands) << c.name;
        int next = 0;
        for (const CRect& b : seen) {
            EXPECT_EQ(b.left, 0);
            EXPECT_EQ(b.right, w);
            EXPECT_EQ(b.top, next);
            EXPECT_LE(static_cast<long long>(b.Width()) * b.Height(), std::max<long long>(c.maxPixels, w));
            next = b.bottom;
        }
        EXPECT_EQ(next, h) << c.name;
        EXPECT_TRUE(collected.page == referenceScaledPage(w, h))
            << c.name << " saved " << collected.page.save(outPath(QStringLiteral("split-got.png")));
    }
}

// Three pages on the A4 model to PDF as raster output: three A4 pages whose pictures, rendered back at 300 dpi,
// have the memory DC's pixels at the printable area's place; the pictures are stored losslessly.
TEST(CPrinterDC, ThreePagePdfMatchesMemoryDC)
{
    const QString pdf = outPath(QStringLiteral("three-pages.pdf"));
    QFile::remove(pdf);
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    ASSERT_TRUE(dc.SetVectorOutput(false)); // pages as pictures, band by band
    ASSERT_GT(dc.StartDoc(QStringLiteral("three pages"), pdf), 0);
    for (int page = 1; page <= 3; ++page) {
        // Each page starts from the DC's first state, as the reference does.
        const int saved = dc.SaveDC();
        if (page == 2) {
            dc.SetMaxBandPixels(2362LL * 1000);
            ASSERT_GT(dc.PrintPage([&](CPrinterDC& d, const CRect&) { drawRasterPage(d, page); }), 0);
            EXPECT_EQ(dc.GetBandCount(), 4);
        } else {
            ASSERT_GT(dc.StartPage(), 0);
            drawRasterPage(dc, page);
            ASSERT_GT(dc.EndPage(), 0);
        }
        dc.RestoreDC(saved);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    EXPECT_EQ(dc.GetPageCount(), 3);

    int pages = 0;
    const std::vector<QSizeF> sizes = pdfPageSizes(pdf, &pages);
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(sizes.size(), 3u);
    for (const QSizeF& s : sizes) {
        EXPECT_NEAR(s.width(), 595.3, 1.0);
        EXPECT_NEAR(s.height(), 841.9, 1.0);
    }

    // Every picture in the file is stored without loss (not as JPEG), and the pictures of each
    // page (one per band) make up the printable area.
    const QStringList images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2);
    int rowsOnPage[4] = {0, 0, 0, 0};
    for (const QString& line : images) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        ASSERT_GE(f.size(), 9) << line.toStdString();
        EXPECT_EQ(f[8], QStringLiteral("image")) << line.toStdString(); // the "enc" column
        EXPECT_EQ(f[3], QStringLiteral("2362")) << line.toStdString();
        const int page = f[0].toInt();
        ASSERT_TRUE(page >= 1 && page <= 3) << line.toStdString();
        rowsOnPage[page] += f[4].toInt();
    }
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(rowsOnPage[page], 3390) << page;

    // The pictures stored in the file, taken out again and stacked per page, are the memory
    // DC's pixels exactly.
    const QString imagePrefix = outPath(QStringLiteral("three-pages-image"));
    QDir outDir(velmet::test::outputDir(QStringLiteral("print")));
    for (const QString& old : outDir.entryList({QStringLiteral("three-pages-image-*")}))
        outDir.remove(old);
    runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-p"), pdf, imagePrefix});
    for (int page = 1; page <= 3; ++page) {
        QImage stacked(2362, 3390, QImage::Format_RGB32);
        stacked.fill(0xFF808080u);
        int y = 0;
        for (int n = 0; n < 20 && y < 3390; ++n) {
            const QImage band = QImage(imagePrefix + QStringLiteral("-%1-%2.png")
                                                         .arg(page, 3, 10, QLatin1Char('0'))
                                                         .arg(n, 3, 10, QLatin1Char('0')))
                                    .convertToFormat(QImage::Format_RGB32);
            if (band.isNull())
                continue; // numbering runs on across pages
            ASSERT_EQ(band.width(), 2362);
            ASSERT_LE(y + band.height(), 3390);
            for (int r = 0; r < band.height(); ++r)
                std::copy_n(reinterpret_cast<const uint32_t*>(band.constScanLine(r)), 2362,
                            reinterpret_cast<uint32_t*>(stacked.scanLine(y + r)));
            y += band.height();
        }
        EXPECT_EQ(y, 3390) << page;
        EXPECT_TRUE(stacked == referencePage(page))
            << "page " << page << " saved " << stacked.save(outPath(QStringLiteral("three-pages-image-got-%1.png").arg(page)));
    }

    const QString prefix = outPath(QStringLiteral("three-pages"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, prefix});
    for (int page = 1; page <= 3; ++page) {
        const QImage rendered = QImage(prefix + QStringLiteral("-%1.png").arg(page)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(rendered.isNull()) << page;
        EXPECT_NEAR(rendered.width(), 2480, 1);
        EXPECT_NEAR(rendered.height(), 3508, 1);
        const QImage ref = referencePage(page);
        ref.save(outPath(QStringLiteral("three-pages-ref-%1.png").arg(page)));
        const QPoint offset(59, 59);
        for (const Probe& p : kProbes)
            EXPECT_TRUE(near(rgbAt(rendered, p.x + 59, p.y + 59), p.rgb, 4))
                << "page " << page << ": " << p.what << " got " << std::hex << rgbAt(rendered, p.x + 59, p.y + 59);
        // Page marks: page n has n squares.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(near(rgbAt(rendered, 250 + i * 150 + 59 + 10, 3150 + 59 + 10), 0, 4), i < page) << page << " mark " << i;
        // Outside the printable area the sheet is blank.
        EXPECT_TRUE(near(rgbAt(rendered, 30, 30), 0xFFFFFF, 4));
        EXPECT_TRUE(near(rgbAt(rendered, 2470, 3500), 0xFFFFFF, 4));
        long long interior = 0;
        QPoint first;
        const long long bad = interiorMismatches(rendered, offset, ref, 4, &interior, &first);
        EXPECT_GT(interior, 2362LL * 3390 * 9 / 10);
        EXPECT_EQ(bad, 0) << "page " << page << ", first at " << first.x() << "," << first.y();
    }
}

// A3 landscape to PDF: one landscape A3 page; a second page after ResetDC to portrait is portrait.
TEST(CPrinterDC, LandscapeAndResetBetweenPages)
{
    const QString pdf = outPath(QStringLiteral("a3.pdf"));
    QFile::remove(pdf);
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA3Landscape()));
    BandCollector first;
    first.attach(dc);
    ASSERT_GT(dc.StartDoc(QStringLiteral("a3"), pdf), 0);
    ASSERT_GT(dc.PrintPage([](CPrinterDC& d, const CRect&) {
        d.FillSolidRect(0, 0, 4784, 3390, RGB(255, 255, 0));
        d.FillSolidRect(100, 100, 200, 200, RGB(0, 0, 0));
    }),
              0);
    EXPECT_EQ(first.positions.front(), QPoint(118, 59));
    CDevMode dm = *dc.GetPrinter().GetDevMode();
    dm.dmPrintQuality = 600; // not inside a job
    EXPECT_FALSE(dc.ResetDC(&dm));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 4784);
    dm.dmPrintQuality = 300;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    ASSERT_TRUE(dc.ResetDC(&dm));
    BandCollector second;
    second.attach(dc);
    ASSERT_GT(dc.StartPage(), 0);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 3390);
    dc.FillSolidRect(0, 0, 3390, 4784, RGB(0, 255, 255));
    ASSERT_GT(dc.EndPage(), 0);
    EXPECT_EQ(second.positions.front(), QPoint(59, 59));
    ASSERT_GT(dc.EndDoc(), 0);

    int pages = 0;
    const std::vector<QSizeF> sizes = pdfPageSizes(pdf, &pages);
    EXPECT_EQ(pages, 2);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_NEAR(sizes[0].width(), 1190.6, 1.0);
    EXPECT_NEAR(sizes[0].height(), 841.9, 1.0);
    EXPECT_NEAR(sizes[1].width(), 841.9, 1.0);
    EXPECT_NEAR(sizes[1].height(), 1190.6, 1.0);

    const QString prefix = outPath(QStringLiteral("a3"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf, prefix});
    const QImage landscape(prefix + QStringLiteral("-1.png"));
    ASSERT_FALSE(landscape.isNull());
    EXPECT_GT(landscape.width(), landscape.height());
    // At 100 dpi: the black square at (118 + 200) / 3 and (59 + 200) / 3, the yellow page around it.
    EXPECT_TRUE(near(rgbAt(landscape, 106, 86), 0x000000, 8));
    EXPECT_TRUE(near(rgbAt(landscape, 200, 200), 0xFFFF00, 8));
    EXPECT_TRUE(near(rgbAt(landscape, 20, 10), 0xFFFFFF, 8)); // the unprintable margin
}

// ---- the band surface ---------------------------------------------------------------------------------------

TEST(BandSurface, RefusesEmptyAndHugePages)
{
    struct Case {
        int w, h;
        bool ok;
    };
    const Case cases[] = {{0, 10, false}, {10, 0, false}, {-5, 10, false}, {0x7FFFFFFF, 0x7FFFFFFF, false},
                          {200000, 200000, false}, {1, 1, true}, {2362, 3390, true}};
    for (const Case& c : cases) {
        BandSurface s;
        EXPECT_EQ(s.Create(c.w, c.h), c.ok) << c.w << "x" << c.h;
        EXPECT_EQ(s.IsValid(), c.ok);
        EXPECT_EQ(s.Image() != nullptr, c.ok);
    }
}

TEST(BandSurface, RowsFillShareAndDiscard)
{
    // One row per memory page, so the discarded rows are exactly given back.
    const int width = int(sysconf(_SC_PAGESIZE) / 4);
    BandSurface s;
    ASSERT_TRUE(s.Create(width, 12));
    EXPECT_EQ(s.Image()->format(), QImage::Format_RGB32);
    const auto raw = [&s](int x, int y) { return reinterpret_cast<const uint32_t*>(s.Image()->constScanLine(y))[x]; };
    EXPECT_EQ(raw(3, 3), 0u); // untouched rows read as zero
    s.FillRows(0, 12, 0xFFFFFFFFu);
    s.FillRows(4, 6, 0xFF112233u);
    s.FillRows(-5, 0, 0xFF000000u);   // nothing
    s.FillRows(12, 40, 0xFF000000u);  // nothing
    const QImage rows = s.Rows(4, 6);
    ASSERT_EQ(rows.height(), 2);
    EXPECT_EQ(rows.pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(rows.pixel(width - 1, 1), 0xFF112233u);
    EXPECT_EQ(rows.constBits(), s.Image()->constBits() + 4 * s.Image()->bytesPerLine()); // shared, not copied
    EXPECT_TRUE(s.Rows(7, 7).isNull());
    s.DiscardRows(2, 8);
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(raw(5, y), (y >= 2 && y < 8) ? 0u : 0xFFFFFFFFu) << y;
    EXPECT_TRUE(s.IsIntact());
    s.Release();
    EXPECT_FALSE(s.IsValid());
}
