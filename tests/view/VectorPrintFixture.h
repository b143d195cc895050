#pragma once
// The fixture of the tests that print documents through the view's File > Print onto the model
// A4 printer's PDF file: the program's data folders of the source tree, the print dialog taken
// as offered (or for the first sheets), vector or raster output, and the sheets printed both
// ways compared once rasterised. Files go to test-output/print-vector.
#include "ViewTestSupport.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/PrintState.h"
#include "settings/ProgramFolders.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "framework/printloop/CPrintDialog.h"

#include "support/PdfPages.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace viewtest {

inline QString outDir()
{
    return velmet::test::outputDir(QStringLiteral("print-vector"));
}

class VectorPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        if (!velmet::test::pdf::toolsPresent())
            GTEST_SKIP() << "poppler-utils missing (scripts/install-deps installs it)";
        for (CString* g : Globals())
            m_savedDirs.push_back(*g);
        const QString data = velmet::test::sourceDir() + QStringLiteral("/data/");
        g_strProgDir = data;
        g_strLibsDir = data + QStringLiteral("Libs/");
        g_strReadyDir = data + QStringLiteral("Ready/");
        g_strFrameDir = data + QStringLiteral("FRAME/");
        m_saved = PrinterModel::Current();
        m_hook = std::make_unique<AfxMessageBoxHook>(IDOK);
        g_nNameListRow = 0;
    }
    void TearDown() override
    {
        CPrintDialog::SetModalHook(nullptr);
        CPrinterDC::SetDefaultVectorOutput(true);
        if (!m_savedDirs.empty()) {
            PrinterModel::SetCurrent(m_saved);
            for (size_t i = 0; i < Globals().size(); ++i)
                *Globals()[i] = m_savedDirs[i];
        }
        m_hook.reset();
        g_nNameListRow = 0;
    }
    static std::vector<CString*> Globals()
    {
        return {&g_strProgDir, &g_strLibsDir, &g_strReadyDir, &g_strFrameDir};
    }

    // The view's print options a test sets after they are read as a user's print starts.
    using PrintOptions = std::function<void(CDtpView&)>;

    // Prints doc through File > Print into file, as vectors or as raster pictures; nLastSheet
    // (> 0) prints sheets 1 to nLastSheet only. False when nothing was written.
    bool Print(CDtpDocument& doc, const QString& file, bool bVector, int nLastSheet = 0,
               const PrintOptions& options = {})
    {
        QFile::remove(file);
        PrinterModel printer = PrinterModel::ModelA4();
        printer.SetOutputFile(file);
        return PrintOn(printer, doc, bVector, nLastSheet, options) && QFileInfo(file).size() > 0;
    }

    // Prints doc through File > Print on printer (the print dialog taken as offered, or sheets
    // 1 to nLastSheet when nLastSheet > 0); false when the view could not be made.
    bool PrintOn(const PrinterModel& printer, CDtpDocument& doc, bool bVector, int nLastSheet = 0,
                 const PrintOptions& options = {})
    {
        PrinterModel::SetCurrent(printer);
        CPrintDialog::SetModalHook([nLastSheet](CPrintDialog& dlg) {
            if (nLastSheet > 0) {
                dlg.m_pd.Flags |= PD_PAGENUMS;
                dlg.m_pd.nFromPage = 1;
                dlg.m_pd.nToPage = WORD(std::min<int>(nLastSheet, dlg.m_pd.nMaxPage));
            }
            return INT_PTR(IDOK);
        });
        CPrinterDC::SetDefaultVectorOutput(bVector);
        g_nDocType = doc.m_nDocKind;
        auto* pFrame = new CFrameWnd;
        CDtpView* view = LoadViewFrame(pFrame, doc);
        if (!view) {
            pFrame->DestroyWindow();
            return false;
        }
        pFrame->MoveWindow(0, 0, 600, 400);
        pFrame->ShowWindow(SW_SHOW);
        velmet::test::win::settle();
        view->ResetPrintLayoutOptions();
        if (options)
            options(*view);
        view->OnFilePrint();
        pFrame->DestroyWindow();
        CPrinterDC::SetDefaultVectorOutput(true);
        CPrintDialog::SetModalHook(nullptr);
        g_nNameListRow = 0;
        return true;
    }

    // Prints doc's first sheet both ways; the two files are rasterised and compared on another
    // thread while the next sheets print, and the difference picture is written beside them.
    // The result has no picture (pixels 0 when the sheets did not rasterise alike).
    std::future<velmet::test::pdf::Agreement> Agree(CDtpDocument& doc, const QString& name)
    {
        const QString vectorFile = outDir() + QLatin1Char('/') + name + QStringLiteral("-vector.pdf");
        const QString rasterFile = outDir() + QLatin1Char('/') + name + QStringLiteral("-raster.pdf");
        const bool printed = Print(doc, vectorFile, true, 1) && Print(doc, rasterFile, false, 1);
        const CPoint offset = PrinterModel::ModelA4().GetPrintingOffset();
        return std::async(std::launch::async, [printed, vectorFile, rasterFile, name, offset]() {
            velmet::test::pdf::Agreement a;
            if (!printed)
                return a;
            const std::vector<QImage> v = velmet::test::pdf::render(vectorFile, 300, 1, 1);
            if (v.size() != 1)
                return a;
            // The raster print's page as it was sent: its bands, top to bottom from the printing
            // offset, pixel for pixel. (A renderer redraws a picture whose far edge falls on a
            // pixel boundary one pixel larger, which would stretch the reference.)
            const std::vector<QImage> bands = velmet::test::pdf::pagePictures(rasterFile, 1);
            if (bands.empty())
                return a;
            QImage r(v[0].size(), QImage::Format_RGB32);
            r.fill(Qt::white);
            {
                QPainter painter(&r);
                QPoint at(offset.x, offset.y);
                for (const QImage& band : bands) {
                    painter.drawImage(at, band);
                    at.ry() += band.height();
                }
            }
            a = velmet::test::pdf::compare(r, v[0]);
            a.diff.save(outDir() + QLatin1Char('/') + name + QStringLiteral("-diff.png"));
            a.diff = QImage();
            return a;
        });
    }

    std::unique_ptr<CDtpDocument> OpenTemplate(const QString& file)
    {
        auto doc = std::make_unique<CDtpDocument>();
        doc->m_bAutoDelete = FALSE;
        if (!doc->OnOpenDocument(CString(g_strReadyDir + file)))
            return nullptr;
        return doc;
    }

    // A name list file in the test's own folder.
    QString ListFile() const { return m_listDir.filePath(QStringLiteral("list.csv")); }

    QTemporaryDir m_listDir;
    PrinterModel m_saved;
    std::vector<CString> m_savedDirs;
    std::unique_ptr<AfxMessageBoxHook> m_hook;
};

} // namespace viewtest
