// A word-art title's outline keeps its width: drawn by the view at two zooms, written as a page
// picture and printed through File > Print onto the model printer's PDF file (rasterised), the
// outline's ink takes the same share of the title's size. A hairline on paper, or a pen that
// stays a few device pixels wide whatever the resolution, shows as a much smaller share.
// The pictures are kept in test-output/title-outline.
#include "ViewTestSupport.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "framework/printloop/CPrintDialog.h"
#include "text/CDrawTitle.h"
#include "text/TitleEffect.h"

#include "support/PdfPages.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace viewtest;

namespace {

namespace pdf = velmet::test::pdf;

QString outDir() { return velmet::test::outputDir(QStringLiteral("title-outline")); }

// The outline's dark ink against the title's size: dark pixels over the square of the height of
// everything not white (the white face inside the black outline on a white page).
struct OutlineShare {
    double share = 0;
    int height = 0;
    long long dark = 0;
};

OutlineShare Measure(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    OutlineShare m;
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(row[x]);
            if (grey < 128)
                ++m.dark;
            if (grey < 250) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    m.height = bottom - top + 1;
    if (m.height > 0)
        m.share = double(m.dark) / (double(m.height) * m.height);
    return m;
}

class TitleOutlineWidth : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        if (!pdf::toolsPresent())
            GTEST_SKIP() << "poppler-utils missing (scripts/install-deps installs it)";
        m_savedProgDir = g_strProgDir;
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        m_savedPrinter = PrinterModel::Current();
        m_hook = std::make_unique<AfxMessageBoxHook>(IDOK);
        m_doc.m_bAutoDelete = FALSE;
        m_doc.m_nDocKind = 1;
        m_page = AddBlankPage(m_doc, 827, 1169);
        // Black outline around a white face, nothing behind it.
        auto* title = new CDrawTitle(CRect(100, 150, 700, 400));
        title->m_pDocument = &m_doc;
        title->m_strText = CString(u"Word Art");
        CFont::SetFaceName(title->m_logFont, QStringLiteral("Arial"));
        title->m_logFont.lfWeight = 700;
        title->m_crFill = RGB(255, 255, 255);
        title->m_effect = TitleEffect{};
        title->m_effect.nOutline = 1;
        title->m_effect.crOutline = RGB(0, 0, 0);
        title->m_effect.nShadowKind = 0;
        title->m_ptCenter = title->m_position.CenterPoint();
        m_page->AddObject(title);
        m_title = title;
    }
    void TearDown() override
    {
        if (m_pFrame)
            m_pFrame->DestroyWindow();
        CPrintDialog::SetModalHook(nullptr);
        CPrinterDC::SetDefaultVectorOutput(true);
        if (!m_savedProgDir.isEmpty()) {
            PrinterModel::SetCurrent(m_savedPrinter);
            g_strProgDir = m_savedProgDir;
        }
        m_hook.reset();
    }

    CDtpView* View()
    {
        if (!m_pView) {
            m_pFrame = new CFrameWnd;
            m_pView = LoadViewFrame(m_pFrame, m_doc);
            if (!m_pView)
                return nullptr;
            m_pFrame->MoveWindow(0, 0, 900, 700);
            m_pFrame->ShowWindow(SW_SHOW);
            velmet::test::win::settle();
        }
        return m_pView;
    }

    // The title's part of the view's paint at a zoom, as the window receives it.
    QImage Screen(float fZoom)
    {
        CDtpView* view = View();
        if (!view)
            return QImage();
        view->SetZoom(fZoom);
        CRect box = m_title->m_position;
        box.InflateRect(20, 20);
        QImage image;
        {
            QImage probe(8, 8, QImage::Format_RGB32);
            CDC dc(&probe);
            view->OnPrepareDC(&dc, nullptr);
            dc.LPtoDP(&box);
        }
        box.NormalizeRect();
        image = QImage(box.right + 1, box.bottom + 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(&image);
        view->OnPrepareDC(&dc, nullptr);
        view->OnDraw(&dc);
        return image.copy(box.left, box.top, box.Width(), box.Height());
    }

    // The page printed through File > Print as vectors, rasterised at dpi, cut to the title.
    QImage Printed(int dpi, const QString& name)
    {
        const QString file = outDir() + QLatin1Char('/') + name + QStringLiteral(".pdf");
        QFile::remove(file);
        PrinterModel printer = PrinterModel::ModelA4();
        printer.SetOutputFile(file);
        PrinterModel::SetCurrent(printer);
        CPrintDialog::SetModalHook([](CPrintDialog&) { return INT_PTR(IDOK); });
        CPrinterDC::SetDefaultVectorOutput(true);
        g_nDocType = m_doc.m_nDocKind;
        CDtpView* view = View();
        if (!view)
            return QImage();
        view->ResetPrintLayoutOptions();
        view->OnFilePrint();
        CPrintDialog::SetModalHook(nullptr);
        if (QFileInfo(file).size() <= 0)
            return QImage();
        const std::vector<QImage> pages = pdf::render(file, dpi, 1, 1);
        return pages.size() == 1 ? pages[0] : QImage();
    }

    CDtpDocument m_doc;
    CDtpPage* m_page = nullptr;
    CDrawTitle* m_title = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    CDtpView* m_pView = nullptr;
    CString m_savedProgDir;
    PrinterModel m_savedPrinter;
    std::unique_ptr<AfxMessageBoxHook> m_hook;
};

TEST_F(TitleOutlineWidth, SameShareOnScreenInPicturesAndOnPaper)
{
    const QImage screen = Screen(1.0f);
    const QImage zoomed = Screen(2.0f);
    ASSERT_FALSE(screen.isNull());
    screen.save(outDir() + QStringLiteral("/screen-100.png"));
    zoomed.save(outDir() + QStringLiteral("/screen-200.png"));

    const QString picturePath = outDir() + QStringLiteral("/picture-300dpi.png");
    QFile::remove(picturePath);
    ASSERT_EQ(m_doc.WritePagePicture(m_page, CString(picturePath), ImageFileWriter::kFormatPng, 827 * 3, 1169 * 3, 24),
              1);
    const QImage picture(picturePath);
    ASSERT_FALSE(picture.isNull());

    const QImage paper = Printed(300, QStringLiteral("printed"));
    ASSERT_FALSE(paper.isNull()) << "nothing was printed";
    paper.save(outDir() + QStringLiteral("/printed-300dpi.png"));

    const OutlineShare reference = Measure(screen);
    ASSERT_GT(reference.dark, 0) << "no outline on the screen";
    const struct {
        const char* what;
        OutlineShare m;
    } others[] = {{"the view at 200%", Measure(zoomed)}, {"a picture at 300 dpi", Measure(picture)},
                  {"the printed page at 300 dpi", Measure(paper)}};
    for (const auto& o : others) {
        SCOPED_TRACE(o.what);
        EXPECT_GT(o.m.height, reference.height * 3 / 2) << "drawn at a larger scale";
        EXPECT_NEAR(o.m.share / reference.share, 1.0, 0.3)
            << "outline share " << o.m.share << " against " << reference.share << " on the screen";
    }
}

} // namespace
