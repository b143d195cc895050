// The PDF export of a presentation: the pages as pictures in the scratch folder, one PDF of
// them in page order beside the chosen name, checked by pdfinfo, qpdf and poppler's renderer.
#include "document/CDtpDocumentTestSupport.h"

#include "adapters/pdf/PageToPdf.h"
#include "document/CDrawRect.h"
#include "framework/core/Seam.h"
#include "framework/wnd/CCmdUI.h"
#include "publishing/CProgressBar.h"
#include "publishing/PublishingCommands.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace {

using doctest::DocumentTest;

constexpr int kPresentation = 24;

class PdfExport : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        for (const char* tool : {"pdfinfo", "pdftoppm", "qpdf"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                << tool << " is missing (scripts/install-deps installs it)";
    }
    void TearDown() override
    {
        Seam<CDtpDocument::ExportPathPrompt>::Set({});
        DocumentTest::TearDown();
    }

    // Runs a tool; its exit code and standard output.
    static std::pair<int, QString> Run(const QString& tool, const QStringList& args)
    {
        QProcess p;
        p.start(tool, args);
        if (!p.waitForFinished(60000))
            return {-1, QString()};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }

    // The colour page n (from 1) is filled with: its number told by red and blue.
    static QColor PageColour(int n) { return QColor(n * 20, 40, 255 - n * 20); }

    // A presentation of nPages A4 pages, each filled with its own colour.
    std::unique_ptr<CDtpDocument> Presentation(int nPages)
    {
        auto doc = NewDoc(kPresentation, nPages);
        for (int i = 0; i < nPages; ++i) {
            const QColor c = PageColour(i + 1);
            auto* rect = new CDrawRect(CRect(0, 0, 827, 1169));
            rect->m_fill = FillBlock{0, RGB(c.red(), c.green(), c.blue()), 0, 0, 1110};
            doc->GetPage(i)->AddObject(rect);
        }
        return doc;
    }

    // The colour in the middle of each page of the PDF as poppler draws it.
    QList<QColor> PageColours(const QString& pdf)
    {
        const QString prefix = path(QStringLiteral("render/page"));
        QDir().mkpath(path(QStringLiteral("render")));
        EXPECT_EQ(Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"), pdf, prefix})
                      .first,
                  0);
        QList<QColor> colours;
        const QStringList files = QDir(path(QStringLiteral("render"))).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        for (const QString& f : files) {
            const QImage page(path(QStringLiteral("render/") + f));
            colours << page.pixelColor(page.width() / 2, page.height() / 2);
        }
        return colours;
    }
};

TEST_F(PdfExport, TwelvePagesInPageOrderBesideTheChosenName)
{
    auto doc = Presentation(12);
    const QString chosen = path(QStringLiteral("Out/Report.pdf"));
    EXPECT_TRUE(doc->MakePdfPages(CString(chosen)));
    EXPECT_TRUE(Boxes().isEmpty());
    ASSERT_TRUE(QFile::exists(chosen));
    QFile::remove(velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/report.pdf"));
    QFile::copy(chosen, velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/report.pdf"));

    // The scratch folder holds a picture a page, numbered from 1.
    const QStringList scratch = QDir(path(QStringLiteral("user/PDFTemp"))).entryList(QDir::Files);
    EXPECT_EQ(scratch.size(), 12);
    EXPECT_TRUE(scratch.contains(QStringLiteral("page12.jpg")));

    const auto [infoCode, info] = Run(QStringLiteral("pdfinfo"), {chosen});
    EXPECT_EQ(infoCode, 0);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+12\\n")))) << info.toStdString();
    // A4 at one pixel a page unit and 100 pixels an inch: 8.27 x 11.69 inches, in whole points.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts")))) << info.toStdString();
    const auto [checkCode, check] = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), chosen});
    EXPECT_EQ(checkCode, 0) << check.toStdString();
    EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors found"))) << check.toStdString();

    // Page 10 follows page 9, not page 1: red grows and blue falls from page to page.
    const QList<QColor> colours = PageColours(chosen);
    ASSERT_EQ(colours.size(), 12);
    for (int i = 1; i < 12; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_GT(colours[i].red(), colours[i - 1].red() + 10);
        EXPECT_LT(colours[i].blue(), colours[i - 1].blue() - 10);
    }
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(colours[i].red(), PageColour(i + 1).red(), 14) << i + 1;
        EXPECT_NEAR(colours[i].blue(), PageColour(i + 1).blue(), 14) << i + 1;
    }
}

TEST_F(PdfExport, CommandEmptiesTheScratchFolderFirstAndIsOnlyForPresentations)
{
    // A picture left from an earlier export is not taken into this one.
    QDir().mkpath(path(QStringLiteral("user/PDFTemp")));
    QImage stale(50, 50, QImage::Format_RGB32);
    stale.fill(Qt::black);
    ASSERT_TRUE(stale.save(path(QStringLiteral("user/PDFTemp/page99.jpg"))));

    auto doc = Presentation(3);
    QString filter, defExt;
    Seam<CDtpDocument::ExportPathPrompt>::Set([&](const CString& f, const CString& e, CString& p) {
        filter = QString(f);
        defExt = QString(e);
        p = CString(path(QStringLiteral("slides.pdf")));
        return TRUE;
    });
    PublishingCommands(*doc).OnExportPdf();
    EXPECT_EQ(filter, QStringLiteral("pdf|*.pdf||"));
    EXPECT_EQ(defExt, QStringLiteral("pdf"));
    const auto [code, info] = Run(QStringLiteral("pdfinfo"), {path(QStringLiteral("slides.pdf"))});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();

    // Cancel writes nothing.
    Seam<CDtpDocument::ExportPathPrompt>::Set([](const CString&, const CString&, CString&) { return FALSE; });
    PublishingCommands(*doc).OnExportPdf();
    EXPECT_TRUE(QDir(path(QStringLiteral("user/PDFTemp"))).entryList(QDir::Files).isEmpty());

    for (int kind : {24, 1, 26}) {
        auto d = NewDoc(kind, 1);
        CTestCmdUI ui;
        ui.m_nID = 33955;
        EXPECT_TRUE(d->OnCmdMsg(33955, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_EQ(bool(ui.m_bEnabled), kind == kPresentation) << kind;
    }
}

// A PDF that cannot be made leaves the progress dialog open until the user closes it; the
// export then ends with nothing written.
TEST_F(PdfExport, FailedPdfLeavesTheDialogOpenUntilClosed)
{
    auto doc = Presentation(1);
    bool openAfterWorker = false;
    QTimer::singleShot(300, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        openAfterWorker = modal && modal->isVisible();
        if (modal)
            modal->close();
    });
    const QString folder = path(QStringLiteral("out"));
    EXPECT_FALSE(doc->MakePdf({path(QStringLiteral("missing.jpg"))}, CString(folder), CString(u"broken")));
    EXPECT_TRUE(openAfterWorker);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/broken.pdf")));
}

TEST_F(PdfExport, ModuleWritesNothingWhenAPictureIsMissing)
{
    QImage page(100, 140, QImage::Format_RGB32);
    page.fill(Qt::white);
    ASSERT_TRUE(page.save(path(QStringLiteral("p1.jpg"))));
    const QByteArray out = QFile::encodeName(path(QStringLiteral("broken.pdf")));
    PdfJobRecord first{1, QFile::encodeName(path(QStringLiteral("p1.jpg"))), out, 0};
    PdfJobRecord second{1, QFile::encodeName(path(QStringLiteral("missing.jpg"))), out, 0};
    static QList<int> seen;
    seen.clear();
    const auto progress = [](int nFirst, int nLast, int nCurrent) {
        seen << nFirst << nLast << nCurrent;
        return 0;
    };
    EXPECT_EQ(PageToPdf::Create2Pdf({&first, &second}, 48, progress), 0);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("broken.pdf"))));
    EXPECT_EQ(seen, (QList<int>{0, 2, 0, 0, 2, 1}));
    EXPECT_EQ(PageToPdf::Create2Pdf({}, 48, nullptr), 0);

    // One picture that can be read: a PDF of one page.
    EXPECT_EQ(PageToPdf::Create2Pdf({&first}, 48, nullptr), 1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("broken.pdf"))));
}

} // namespace

namespace {

// The module's progress reaches the dialog's bar by messages: the first call sets the range,
// every call moves the bar to the page after the current one.
TEST(PdfProgressBar, CallbackSetsTheRangeOnceAndMovesTheBar)
{
    StringResources::Install();
    CProgressBar dlg(nullptr);
    int lower = -1, upper = -1, first = -1, later = -1;
    QTimer::singleShot(0, [&] {
        CProgressBar::PdfCallback(0, 12, 0);
        dlg.m_progress.GetRange(lower, upper);
        first = dlg.m_progress.GetPos();
        CProgressBar::PdfCallback(0, 99, 7);
        later = dlg.m_progress.GetPos();
        int l2 = -1, u2 = -1;
        dlg.m_progress.GetRange(l2, u2);
        upper = u2 == upper ? upper : -2; // a later call leaves the range alone
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.WaitForWorker(), 0); // no job list: nothing ran
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 12);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(later, 8);
}

} // namespace
