// File > Print Setup (57606) on the A4 model printer: the print-setup dialog's properties
// choose A3 and landscape, the printer takes them for the rest of the run, and the next new
// document is laid out on the A3 page.
#include "FileCommandsTestSupport.h"
#include "catalogue/CDocTypeDlg.h"
#include "document/CSetPageSize.h"
#include "framework/print/PrintConst.h"
#include "framework/print/PrinterModel.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

using filetest::FileCommandsTest;
using filetest::ModalScript;

class PrintSetupCommand : public FileCommandsTest {
protected:
    void SetUp() override
    {
        m_savedPrinter = PrinterModel::Current();
        PrinterModel::SetCurrent(PrinterModel::ModelA4());
        FileCommandsTest::SetUp();
    }
    void TearDown() override
    {
        FileCommandsTest::TearDown();
        PrinterModel::SetCurrent(m_savedPrinter);
    }

    // Runs Print Setup choosing the paper whose name starts with paperName and landscape in
    // the properties; the setup dialog is accepted or cancelled.
    void RunPrintSetup(const char* paperName, bool accept, QString* pCaption = nullptr)
    {
        bool propertiesDone = false;
        // The properties dialog runs modal inside the setup step, out of the script's timer's
        // reach: a timer of its own acts on it.
        auto onProperties = [&, paperName](QWidget* w) {
            propertiesDone = true;
            auto* pPaper = w->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
            ASSERT_NE(pPaper, nullptr);
            // The first entry of the name: the plain size, before its "Extra" and "Plus" kin.
            for (int i = 0; i < pPaper->count(); ++i) {
                if (pPaper->itemText(i).startsWith(QString::fromLatin1(paperName))) {
                    pPaper->setCurrentIndex(i);
                    break;
                }
            }
            auto* pLandscape = w->findChild<QRadioButton*>(QStringLiteral("landscape"));
            ASSERT_NE(pLandscape, nullptr);
            pLandscape->click();
            static_cast<QDialog*>(w)->accept();
        };
        ModalScript script;
        script.Then([&](QWidget* w) {
            if (pCaption)
                *pCaption = w->windowTitle();
            auto* pProperties = w->findChild<QPushButton*>(QStringLiteral("properties"));
            ASSERT_NE(pProperties, nullptr);
            QTimer inner;
            QObject::connect(&inner, &QTimer::timeout, [&] {
                QWidget* pModal = QApplication::activeModalWidget();
                if (pModal && pModal != w && pModal->isVisible() && !propertiesDone) {
                    inner.stop();
                    onProperties(pModal);
                }
            });
            inner.start(5);
            pProperties->click();
            inner.stop();
            if (accept)
                static_cast<QDialog*>(w)->accept();
            else
                static_cast<QDialog*>(w)->reject();
        });
        EXPECT_TRUE(app->OnCmdMsg(57606, CN_COMMAND, nullptr, nullptr));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
        EXPECT_TRUE(propertiesDone);
    }

    // Print offsets of a blank poster centred on a printer like the A4 model but with paper.
    static std::pair<float, float> PosterOffsetsOn(short nPaper)
    {
        PrinterModel::Margins margins;
        margins.left = margins.top = margins.right = margins.bottom = 5;
        PrinterModel printer =
            PrinterModel::MakePdfPrinter(QStringLiteral("Reference"), nPaper, DMORIENT_PORTRAIT, 300, margins);
        CDtpDocument ref(CDtpDocument::Scratch{});
        ref.m_nDocKind = 1;
        ref.m_nPageWidth = 827;
        ref.m_nPageHeight = 1169;
        ref.m_nMarginX = 25;
        ref.m_nMarginY = 50;
        EXPECT_TRUE(ref.CenterOnPrinterPage(printer));
        return {ref.m_fPrintOffsetLeft, ref.m_fPrintOffsetTop};
    }

    PrinterModel m_savedPrinter;
};

} // namespace

TEST_F(PrintSetupCommand, ChangesThePrintersPaperAndOrientation)
{
    NewDocWithView();
    QString caption;
    RunPrintSetup("A3", true, &caption);
    EXPECT_EQ(caption, QStringLiteral("設定印表機"));
    const PrinterModel& printer = PrinterModel::Current();
    EXPECT_EQ(printer.GetName(), QStringLiteral("Model A4"));
    EXPECT_EQ(printer.GetDevMode()->dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(printer.GetOrientation(), DMORIENT_LANDSCAPE);
    EXPECT_EQ(printer.GetPhysicalSize(), CSize(4961, 3508));
    EXPECT_EQ(printer.GetPrintingOffset(), CPoint(59, 59));
    // The application's printer defaults are that printer.
    EXPECT_EQ(app->GetPrinterDeviceDefaults(), &PrinterModel::Current());

    // The document-size dialog reads the new page: landscape A3 less 5 mm on every side.
    {
        CSetPageSize dlg;
        dlg.m_nWidth = 800;
        dlg.m_nHeight = 500;
        ASSERT_TRUE(dlg.Create(CSetPageSize::IDD));
        EXPECT_EQ(dlg.m_nOrientation, 1);
        EXPECT_EQ(dlg.GetPrintableSize(), CSize(410, 287));
        dlg.DestroyWindow();
    }

    // Cancel leaves the printer as it is.
    RunPrintSetup("A5", false);
    EXPECT_EQ(PrinterModel::Current().GetDevMode()->dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(PrinterModel::Current().GetOrientation(), DMORIENT_LANDSCAPE);
}

// The next new document (a blank poster, which stands upright) is centred on the A3 page the
// setup chose: its print offsets are those of an A3 page, not of the A4 one it began with.
TEST_F(PrintSetupCommand, TheNextNewDocumentIsLaidOutOnTheChosenPaper)
{
    NewDocWithView();
    RunPrintSetup("A3", true);
    ASSERT_EQ(PrinterModel::Current().GetDevMode()->dmPaperSize, DMPAPER_A3);
    {
        ModalScript script;
        script.Then(filetest::SendCommandId(1007)).Then(filetest::ClickId(IDOK));
        app->OnFileNew();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
    }
    CDtpDocument* pDoc = app->GetCurrentDocument();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->m_nDocKind, 1);
    const auto onA3 = PosterOffsetsOn(DMPAPER_A3);
    const auto onA4 = PosterOffsetsOn(DMPAPER_A4);
    ASSERT_NE(onA3, onA4);
    EXPECT_FLOAT_EQ(pDoc->m_fPrintOffsetLeft, onA3.first);
    EXPECT_FLOAT_EQ(pDoc->m_fPrintOffsetTop, onA3.second);
    // The paper stays; a poster turns the page upright.
    EXPECT_EQ(PrinterModel::Current().GetDevMode()->dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(PrinterModel::Current().GetOrientation(), DMORIENT_PORTRAIT);
}
