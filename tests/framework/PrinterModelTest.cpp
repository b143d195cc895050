// The printer settings record and the printer model: paper table, model printers, page geometry
// in device pixels, orientation changed in place, the current printer and the QPrinter round trip.
#include "framework/print/CDevMode.h"
#include "framework/print/PrinterModel.h"
#include "framework/print/RememberedPrinter.h"
#include "framework/settings/CSettingsStore.h"

#include <QPageLayout>
#include <QPageSize>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// Keeps the program's current printer and its fixed output file as they were.
class CurrentPrinterGuard {
public:
    CurrentPrinterGuard() : m_saved(PrinterModel::Current()), m_file(PrinterModel::FixedOutputFile()) {}
    ~CurrentPrinterGuard()
    {
        PrinterModel::SetFixedOutputFile(m_file);
        PrinterModel::SetCurrent(m_saved);
    }

private:
    PrinterModel m_saved;
    QString m_file;
};

struct Geometry {
    int physW, physH, offX, offY, horzRes, vertRes, dpi;
};

void expectGeometry(const PrinterModel& p, const Geometry& g, const char* what)
{
    EXPECT_EQ(p.GetPhysicalSize(), CSize(g.physW, g.physH)) << what;
    EXPECT_EQ(p.GetPrintingOffset(), CPoint(g.offX, g.offY)) << what;
    EXPECT_EQ(p.GetPrintableSize(), CSize(g.horzRes, g.vertRes)) << what;
    EXPECT_EQ(p.GetDpiX(), g.dpi) << what;
    EXPECT_EQ(p.GetDpiY(), g.dpi) << what;
}

} // namespace

// Every named paper must agree with Qt's size of the page it maps to, or the PDF page and the
// DC's device size would disagree.
TEST(CDevMode, PaperTableAgreesWithQtPageSizes)
{
    int named = 0;
    for (int id = 1; id <= 300; ++id) {
        CSize size;
        if (!CDevMode::LookupPaper(short(id), size))
            continue;
        ++named;
        const int qtId = CDevMode::PaperToPageSizeId(short(id));
        if (qtId < 0)
            continue; // printed as a page of its own size
        const QSizeF mm = QPageSize(QPageSize::PageSizeId(qtId)).definitionSize();
        const QSizeF qtMm = QPageSize(QPageSize::PageSizeId(qtId)).size(QPageSize::Millimeter);
        EXPECT_NEAR(qtMm.width() * 10, size.cx, 6) << "paper " << id << " width, Qt " << mm.width();
        EXPECT_NEAR(qtMm.height() * 10, size.cy, 6) << "paper " << id << " length, Qt " << mm.height();
    }
    EXPECT_GE(named, 30);
}

TEST(CDevMode, PaperSizesAndIds)
{
    struct Case {
        short paper;
        int width, length;
        QPageSize::PageSizeId qt;
    };
    const Case cases[] = {
        {DMPAPER_A4, 2100, 2970, QPageSize::A4},       {DMPAPER_A3, 2970, 4200, QPageSize::A3},
        {DMPAPER_LETTER, 2159, 2794, QPageSize::Letter}, {DMPAPER_B4, 2570, 3640, QPageSize::JisB4},
        {DMPAPER_B5, 1820, 2570, QPageSize::JisB5},    {DMPAPER_ENV_DL, 1100, 2200, QPageSize::EnvelopeDL},
        {DMPAPER_A5, 1480, 2100, QPageSize::A5},
    };
    for (const Case& c : cases) {
        CSize size;
        ASSERT_TRUE(CDevMode::LookupPaper(c.paper, size)) << c.paper;
        EXPECT_EQ(size, CSize(c.width, c.length)) << c.paper;
        EXPECT_EQ(CDevMode::PaperToPageSizeId(c.paper), int(c.qt)) << c.paper;
        EXPECT_EQ(CDevMode::PaperFromPageSizeId(int(c.qt)), c.paper) << c.paper;
    }
    CSize size;
    EXPECT_FALSE(CDevMode::LookupPaper(DMPAPER_USER, size));
    EXPECT_FALSE(CDevMode::LookupPaper(0, size));
    EXPECT_EQ(CDevMode::PaperToPageSizeId(DMPAPER_USER), -1);
    EXPECT_EQ(CDevMode::PaperFromPageSizeId(int(QPageSize::Custom)), 0);
}

TEST(CDevMode, PaperFromSize)
{
    struct Case {
        int width, length;
        short paper;
        int wantWidth, wantLength;
    };
    const Case cases[] = {
        {2100, 2970, DMPAPER_A4, 2100, 2970},
        {2102, 2968, DMPAPER_A4, 2100, 2970},         // within half a millimetre
        {2159, 2794, DMPAPER_LETTER, 2159, 2794},     // Letter, not its small variant
        {2794, 4318, DMPAPER_TABLOID, 2794, 4318},
        {1000, 1500, DMPAPER_USER, 1000, 1500},       // no such paper
        {2110, 2970, DMPAPER_USER, 2110, 2970},       // a millimetre off A4
        {0, -5, DMPAPER_USER, 1, 1},                  // nonsense kept positive
    };
    for (const Case& c : cases) {
        CDevMode dm;
        dm.SetPaperSizeTenthsMm(c.width, c.length);
        EXPECT_EQ(dm.dmPaperSize, c.paper) << c.width << "x" << c.length;
        EXPECT_EQ(dm.GetPaperSize(), CSize(c.wantWidth, c.wantLength)) << c.width << "x" << c.length;
    }
    // A named paper wins over stale width and length; an unknown one without them falls back to A4.
    CDevMode dm;
    dm.dmPaperSize = DMPAPER_A3;
    EXPECT_EQ(dm.GetPaperSize(), CSize(2970, 4200));
    dm.dmPaperSize = 999;
    dm.dmPaperWidth = 0;
    EXPECT_EQ(dm.GetPaperSize(), CSize(2100, 2970));
    EXPECT_FALSE(dm.SetPaper(999));
    EXPECT_EQ(dm.dmPaperSize, 999);
}

TEST(PrinterModel, ModelPrintersGeometry)
{
    struct Case {
        const char* name;
        std::function<PrinterModel()> make;
        QString wantName;
        int orientation;
        Geometry g;
    };
    const Case cases[] = {
        // A4 at 300 dpi: 210 x 297 mm = 2480 x 3508; 5 mm = 59 pixels.
        {"A4", &PrinterModel::ModelA4, QStringLiteral("Model A4"), DMORIENT_PORTRAIT,
         {2480, 3508, 59, 59, 2362, 3390, 300}},
        // A3 landscape: the sheet's 10 mm foot margin (118 pixels) becomes the left one.
        {"A3", &PrinterModel::ModelA3Landscape, QStringLiteral("Model A3"), DMORIENT_LANDSCAPE,
         {4961, 3508, 118, 59, 4784, 3390, 300}},
    };
    for (const Case& c : cases) {
        const PrinterModel p = c.make();
        EXPECT_TRUE(p.IsValid()) << c.name;
        EXPECT_EQ(p.GetKind(), PrinterModel::Kind::Pdf) << c.name;
        EXPECT_EQ(p.GetName(), c.wantName) << c.name;
        EXPECT_EQ(p.GetOrientation(), c.orientation) << c.name;
        ASSERT_NE(p.GetDevMode(), nullptr) << c.name;
        EXPECT_EQ(p.GetDevMode()->dmDeviceName, c.wantName) << c.name;
        expectGeometry(p, c.g, c.name);
        EXPECT_EQ(p.GetPrintableRect(), CRect(c.g.offX, c.g.offY, c.g.offX + c.g.horzRes, c.g.offY + c.g.vertRes))
            << c.name;
    }
    const PrinterModel a3 = PrinterModel::ModelA3Landscape();
    EXPECT_GT(a3.GetPhysicalSize().cx, a3.GetPhysicalSize().cy);
}

TEST(PrinterModel, NoPrinter)
{
    const PrinterModel p = PrinterModel::NoPrinter();
    EXPECT_FALSE(p.IsValid());
    EXPECT_EQ(p.GetKind(), PrinterModel::Kind::None);
    EXPECT_EQ(p.GetDevMode(), nullptr);
    EXPECT_EQ(p.GetOrientation(), 0);
    EXPECT_EQ(p.GetPhysicalSize(), CSize());
    EXPECT_EQ(p.GetPrintableRect(), CRect());
    PrinterModel q;
    EXPECT_FALSE(q.SetOrientation(DMORIENT_LANDSCAPE));
    QPrinter printer(QPrinter::HighResolution);
    const QPageLayout before = printer.pageLayout();
    q.ConfigurePrinter(printer); // does nothing
    EXPECT_TRUE(printer.pageLayout().isEquivalentTo(before));
}

// The program writes dmOrientation into the live settings; the geometry follows at once, and
// the margins turn with the sheet.
TEST(PrinterModel, OrientationChangedInPlace)
{
    struct Case {
        const char* name;
        std::function<PrinterModel()> make;
        short newOrientation;
        Geometry g;
    };
    const Case cases[] = {
        {"A4 to landscape", &PrinterModel::ModelA4, DMORIENT_LANDSCAPE, {3508, 2480, 59, 59, 3390, 2362, 300}},
        // Portrait A3: offsets 5 mm, the 10 mm margin at the foot.
        {"A3 to portrait", &PrinterModel::ModelA3Landscape, DMORIENT_PORTRAIT, {3508, 4961, 59, 59, 3390, 4784, 300}},
    };
    for (const Case& c : cases) {
        PrinterModel p = c.make();
        CDevMode* dm = p.GetDevMode();
        ASSERT_NE(dm, nullptr);
        dm->dmOrientation = c.newOrientation;
        expectGeometry(p, c.g, c.name);
        EXPECT_EQ(p.GetOrientation(), c.newOrientation) << c.name;
    }
    // Asymmetric margins turn a quarter counter-clockwise: left <- bottom, top <- left,
    // right <- top, bottom <- right.
    PrinterModel p = PrinterModel::MakePdfPrinter(QStringLiteral("T"), DMPAPER_A4, DMORIENT_PORTRAIT, 254,
                                                  PrinterModel::Margins{1, 2, 3, 4});
    EXPECT_EQ(p.GetPrintableRect(), CRect(10, 20, 2100 - 30, 2970 - 40));
    EXPECT_TRUE(p.SetOrientation(DMORIENT_LANDSCAPE));
    EXPECT_EQ(p.GetPrintableRect(), CRect(40, 10, 2970 - 20, 2100 - 30));
    EXPECT_FALSE(p.SetOrientation(3));
    EXPECT_EQ(p.GetOrientation(), DMORIENT_LANDSCAPE);
}

TEST(PrinterModel, ResolutionFromSettings)
{
    PrinterModel p = PrinterModel::ModelA4();
    CDevMode* dm = p.GetDevMode();
    dm->dmPrintQuality = 600;
    dm->dmYResolution = 600;
    expectGeometry(p, {4961, 7016, 118, 118, 4725, 6780, 600}, "600 dpi");
    dm->dmYResolution = 0; // the horizontal resolution serves both
    EXPECT_EQ(p.GetDpiY(), 600);
    dm->dmPrintQuality = DMRES_HIGH; // the printer's own
    EXPECT_EQ(p.GetDpiX(), 300);
    EXPECT_EQ(p.GetDpiY(), 300);
    dm->dmPrintQuality = 1; // nonsense is kept within a sane range
    EXPECT_EQ(p.GetDpiX(), 36);
    dm->dmPrintQuality = 32000;
    EXPECT_EQ(p.GetDpiX(), 4800);
}

TEST(PrinterModel, MarginsLargerThanPaperLeaveAPixel)
{
    const PrinterModel p = PrinterModel::MakePdfPrinter(QStringLiteral("T"), DMPAPER_A6, DMORIENT_PORTRAIT, 300,
                                                        PrinterModel::Margins{200, 200, 200, 200});
    const CRect r = p.GetPrintableRect();
    EXPECT_EQ(r.Width(), 1);
    EXPECT_EQ(r.Height(), 1);
    EXPECT_LT(r.left, p.GetPhysicalSize().cx);
    EXPECT_LT(r.top, p.GetPhysicalSize().cy);
}

TEST(PrinterModel, FromSetting)
{
    struct Case {
        const char* setting;
        bool valid;
        PrinterModel::Kind kind;
        QString name;
    };
    const Case cases[] = {
        {"model:a4", true, PrinterModel::Kind::Pdf, QStringLiteral("Model A4")},
        {" MODEL:A3 ", true, PrinterModel::Kind::Pdf, QStringLiteral("Model A3")},
        {"none", false, PrinterModel::Kind::None, QString()},
        {"pdf:/tmp/out.pdf", true, PrinterModel::Kind::Pdf, QStringLiteral("PDF")},
        {"printer:no such printer here", false, PrinterModel::Kind::None, QString()},
        {"model:a9", false, PrinterModel::Kind::None, QString()},
    };
    for (const Case& c : cases) {
        const PrinterModel p = PrinterModel::FromSetting(QString::fromLatin1(c.setting));
        EXPECT_EQ(p.IsValid(), c.valid) << c.setting;
        EXPECT_EQ(p.GetKind(), c.kind) << c.setting;
        EXPECT_EQ(p.GetName(), c.name) << c.setting;
    }
    EXPECT_EQ(PrinterModel::FromSetting(QStringLiteral("pdf:/tmp/out.pdf")).GetOutputFile(), QStringLiteral("/tmp/out.pdf"));
}

TEST(PrinterModel, CurrentFromRememberedSettingAndCode)
{
    CurrentPrinterGuard guard;
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    CSettingsStore settings(QStringLiteral("Maker"), QStringLiteral("velmet"), config.path());
    EXPECT_FALSE(RememberedPrinter::Restore(settings)); // nothing remembered: nothing changes
    ASSERT_TRUE(settings.WriteProfileString(QStringLiteral("Printer"), QStringLiteral("Device"), QStringLiteral("model:a3")));
    ASSERT_TRUE(settings.WriteProfileString(QStringLiteral("Printer"), QStringLiteral("File"),
                                            QStringLiteral("/tmp/velmet-env-test.pdf")));
    ASSERT_TRUE(RememberedPrinter::Restore(settings));
    EXPECT_EQ(PrinterModel::Current().GetName(), QStringLiteral("Model A3"));
    EXPECT_EQ(PrinterModel::Current().GetOutputFile(), QStringLiteral("/tmp/velmet-env-test.pdf"));
    // Read at start-up: a later change of the setting does not switch printers.
    ASSERT_TRUE(settings.WriteProfileString(QStringLiteral("Printer"), QStringLiteral("Device"), QStringLiteral("none")));
    EXPECT_TRUE(PrinterModel::Current().IsValid());

    PrinterModel::SetCurrent(PrinterModel::ModelA4());
    EXPECT_EQ(PrinterModel::Current().GetName(), QStringLiteral("Model A4"));
    ASSERT_TRUE(RememberedPrinter::Restore(settings));
    EXPECT_FALSE(PrinterModel::Current().IsValid());
    EXPECT_EQ(PrinterModel::Current().GetDevMode(), nullptr);
}

// What Print Setup remembers names the same printer again at the next start; a named output file
// stays as it is.
TEST(PrinterModel, RememberedPrinterComesBack)
{
    CurrentPrinterGuard guard;
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    CSettingsStore settings(QStringLiteral("Maker"), QStringLiteral("velmet"), config.path());
    PrinterModel::SetFixedOutputFile(QString());
    const struct {
        PrinterModel printer;
        QString setting;
    } cases[] = {
        {PrinterModel::ModelA4(), QStringLiteral("model:a4")},
        {PrinterModel::ModelA3Landscape(), QStringLiteral("model:a3")},
        {PrinterModel::PdfFile(QStringLiteral("/tmp/chosen.pdf")), QStringLiteral("pdf:")},
        {PrinterModel::NoPrinter(), QStringLiteral("none")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        ASSERT_TRUE(RememberedPrinter::Remember(settings, c.printer));
        EXPECT_EQ(QString(settings.GetProfileString(QStringLiteral("Printer"), QStringLiteral("Device"))), c.setting);
        PrinterModel::SetCurrent(PrinterModel::NoPrinter());
        ASSERT_TRUE(RememberedPrinter::Restore(settings));
        EXPECT_EQ(PrinterModel::Current().GetKind(), c.printer.GetKind());
        EXPECT_EQ(PrinterModel::Current().GetName(), c.printer.GetName());
        EXPECT_TRUE(PrinterModel::FixedOutputFile().isEmpty());
    }
}

// A machine without a default printer still has one: the PDF file printer, A4 at 300 dpi with no
// unprintable margins, proposing a file in the user's documents folder (the home folder when there
// is none).
TEST(PrinterModel, NoSystemPrinterGivesThePdfFilePrinter)
{
    CurrentPrinterGuard guard;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME and XDG_CONFIG_HOME point into home while the test runs.
    struct HomeGuard {
        QByteArray home = qgetenv("HOME");
        QByteArray config = qgetenv("XDG_CONFIG_HOME");
        ~HomeGuard()
        {
            qputenv("HOME", home);
            if (config.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", config);
        }
    } homeGuard;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    PrinterModel::SetFixedOutputFile(QString());
    struct Case {
        const char* name;
        bool documentsFolder;
        QString wantFile;
    };
    const Case cases[] = {
        {"home only", false, home.filePath(QStringLiteral("velmet.pdf"))},
        {"documents folder", true, home.filePath(QStringLiteral("Documents/velmet.pdf"))},
    };
    for (const Case& c : cases) {
        if (c.documentsFolder)
            ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        const PrinterModel p = PrinterModel::DefaultFor(QPrinterInfo());
        EXPECT_TRUE(p.IsValid()) << c.name;
        EXPECT_EQ(p.GetKind(), PrinterModel::Kind::Pdf) << c.name;
        EXPECT_TRUE(p.IsPdfFilePrinter()) << c.name;
        EXPECT_EQ(p.GetOutputFile(), c.wantFile) << c.name;
        expectGeometry(p, {2480, 3508, 0, 0, 2480, 3508, 300}, c.name);
    }
    // The model printers are test printers, not the PDF file printer.
    EXPECT_FALSE(PrinterModel::ModelA4().IsPdfFilePrinter());
    EXPECT_FALSE(PrinterModel::NoPrinter().IsPdfFilePrinter());
}

// The PDF file printer proposes the document's name in the folder of its last file; other
// printers, and a file named by the settings, stay as they are.
TEST(PrinterModel, ProposesAFileNamedAfterTheDocument)
{
    CurrentPrinterGuard guard;
    PrinterModel::SetFixedOutputFile(QString());
    struct Case {
        const char* name;
        PrinterModel printer;
        const char* fixedFile;
        QString docName;
        QString wantFile;
    };
    const Case cases[] = {
        {"named after the document", PrinterModel::PdfFile(QStringLiteral("/data/out/old.pdf")), nullptr,
         QStringLiteral("海報.kvsx"), QStringLiteral("/data/out/海報.pdf")},
        {"name with dots", PrinterModel::PdfFile(QStringLiteral("/data/out/old.pdf")), nullptr,
         QStringLiteral("card v1.2.kvsx"), QStringLiteral("/data/out/card v1.2.pdf")},
        {"slash in the name", PrinterModel::PdfFile(QStringLiteral("/data/out/old.pdf")), nullptr,
         QStringLiteral("a/b.kvsx"), QStringLiteral("/data/out/b.pdf")},
        {"no name", PrinterModel::PdfFile(QStringLiteral("/data/out/old.pdf")), nullptr, QString(),
         QStringLiteral("/data/out/old.pdf")},
        {"model printer", PrinterModel::ModelA4(), nullptr, QStringLiteral("海報.kvsx"), QString()},
        {"file named by the settings", PrinterModel::PdfFile(QStringLiteral("/data/out/old.pdf")),
         "/data/env.pdf", QStringLiteral("海報.kvsx"), QStringLiteral("/data/out/old.pdf")},
    };
    for (const Case& c : cases) {
        PrinterModel p = c.printer;
        PrinterModel::SetFixedOutputFile(c.fixedFile ? QString::fromUtf8(c.fixedFile) : QString());
        const QString before = p.GetOutputFile();
        p.ProposeFileFor(c.docName);
        EXPECT_EQ(p.GetOutputFile(), c.wantFile.isEmpty() ? before : c.wantFile) << c.name;
    }
}

// The settings pointer the program keeps stays the current printer's, and what it writes stays.
TEST(PrinterModel, CurrentSettingsKeptForTheRun)
{
    CurrentPrinterGuard guard;
    PrinterModel::SetCurrent(PrinterModel::ModelA4());
    CDevMode* dm = PrinterModel::Current().GetDevMode();
    ASSERT_NE(dm, nullptr);
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    EXPECT_EQ(PrinterModel::Current().GetOrientation(), DMORIENT_LANDSCAPE);
    EXPECT_EQ(PrinterModel::Current().GetPhysicalSize(), CSize(3508, 2480));
    // Asking again gives the same record, still landscape.
    EXPECT_EQ(PrinterModel::Current().GetDevMode(), dm);
    EXPECT_EQ(PrinterModel::Current().GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
    // Replacing the printer keeps the record's address.
    PrinterModel::SetCurrent(PrinterModel::ModelA3Landscape());
    EXPECT_EQ(PrinterModel::Current().GetDevMode(), dm);
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_A3);
}

TEST(PrinterModel, ConfiguresQPrinter)
{
    PrinterModel p = PrinterModel::ModelA3Landscape();
    p.SetOutputFile(QStringLiteral("/tmp/velmet-config.pdf"));
    p.GetDevMode()->dmCopies = 2;
    QPrinter printer(QPrinter::HighResolution);
    p.ConfigurePrinter(printer);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), QStringLiteral("/tmp/velmet-config.pdf"));
    EXPECT_EQ(printer.resolution(), 300);
    EXPECT_TRUE(printer.fullPage());
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A3);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.copyCount(), 2);
    // The painter's device is the whole landscape sheet at 300 dpi.
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    EXPECT_NEAR(paper.width(), 4961, 2);
    EXPECT_NEAR(paper.height(), 3508, 2);

    // A user size goes over as a custom page of that size.
    PrinterModel u = PrinterModel::ModelA4();
    u.GetDevMode()->SetPaperSizeTenthsMm(1000, 1500);
    u.ConfigurePrinter(printer);
    const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(mm.width(), 100, 0.5);
    EXPECT_NEAR(mm.height(), 150, 0.5);
}

TEST(PrinterModel, AppliesDialogChoices)
{
    PrinterModel p = PrinterModel::ModelA3Landscape();
    QPrinter printer(QPrinter::HighResolution);
    p.ConfigurePrinter(printer);
    // Unchanged choices leave the settings as they were.
    const PrinterModel before = p;
    ASSERT_TRUE(p.ApplyPrinter(printer));
    EXPECT_EQ(p.GetPhysicalSize(), before.GetPhysicalSize());
    EXPECT_EQ(p.GetPrintingOffset(), before.GetPrintingOffset());
    EXPECT_EQ(p.GetDevMode()->dmPaperSize, DMPAPER_A3);

    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setCopyCount(3);
    printer.setCollateCopies(true);
    printer.setOutputFileName(QStringLiteral("/tmp/velmet-chosen.pdf"));
    ASSERT_TRUE(p.ApplyPrinter(printer));
    EXPECT_EQ(p.GetName(), QStringLiteral("Model A3")); // still the same PDF printer
    EXPECT_EQ(p.GetDevMode()->dmPaperSize, DMPAPER_A5);
    EXPECT_EQ(p.GetOrientation(), DMORIENT_PORTRAIT);
    EXPECT_EQ(p.GetDevMode()->dmCopies, 3);
    EXPECT_EQ(p.GetDevMode()->dmCollate, DMCOLLATE_TRUE);
    EXPECT_EQ(p.GetOutputFile(), QStringLiteral("/tmp/velmet-chosen.pdf"));
    // The model's margins stay: 5 mm at the sides, 10 mm at the foot of the A5 sheet.
    expectGeometry(p, {1748, 2480, 59, 59, 1630, 2303, 300}, "A5");

    // Without a printer, a PDF file chosen in the dialog becomes the printer.
    PrinterModel none;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(QStringLiteral("/tmp/velmet-none.pdf"));
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    ASSERT_TRUE(none.ApplyPrinter(pdf));
    EXPECT_TRUE(none.IsValid());
    EXPECT_EQ(none.GetName(), QStringLiteral("PDF"));
    EXPECT_EQ(none.GetOutputFile(), QStringLiteral("/tmp/velmet-none.pdf"));
    EXPECT_EQ(none.GetDevMode()->dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(none.GetPrintingOffset(), CPoint(0, 0));
}
