// The print and page-setup dialogs over a printer: what the user picks becomes the printer's.
#include "framework/print/PrintSetup.h"
#include "framework/print/PrinterModel.h"

#include "support/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the next modal dialog as soon as it shows (the act must close it).
class DialogDriver {
public:
    // Dialogs other than `skip` (one already driven, under the next) are acted on.
    explicit DialogDriver(std::function<void(QDialog*)> act, QDialog* skip = nullptr) : m_act(std::move(act))
    {
        // Modal dialogs run their own event loop inside the call that opens them, so the test can
        // reach one only through a timer firing in that loop. The driver must therefore exist
        // before the blocking call, and it keeps polling until a suitable dialog is active.
        QObject::connect(&m_timer, &QTimer::timeout, [this, skip] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dlg && dlg != skip) {
                // Stopped before the act runs, because the act may open a nested modal dialog
                // whose event loop would otherwise fire this timer again and act twice.
                m_timer.stop();
                // Set before the act, so ran() says that a dialog was found, not that the act
                // succeeded.
                m_ran = true;
                m_act(dlg);
            }
        });
        m_timer.start(10);
    }
    bool ran() const { return m_ran; }

private:
    QTimer m_timer;
    std::function<void(QDialog*)> m_act;
    bool m_ran = false;
};

// Finds the button by object name anywhere below the dialog. A failed ASSERT returns from this
// helper alone, so the caller still goes on to close its dialog and the test does not hang.
void clickRadio(QDialog* dlg, const char* name)
{
    auto* button = dlg->findChild<QRadioButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

} // namespace

TEST(PrintSetup, PageSetupWithoutPrinterShowsNothing)
{
    PrinterModel none;
    // Rejects a dialog that should not appear, so a regression shows up as ran() being true
    // instead of a test blocked in a modal loop.
    DialogDriver driver([](QDialog* dlg) { dlg->reject(); });
    EXPECT_FALSE(PrintSetup::DoPageSetup(nullptr, none));
    EXPECT_FALSE(driver.ran());
    EXPECT_FALSE(none.IsValid());
}

TEST(PrintSetup, PageSetupTurnsThePage)
{
    struct Case {
        const char* name;
        bool accept;
        int wantOrientation;
    };
    // Landscape is clicked in both cases, so Cancel proves that a choice already made in the
    // dialog is dropped and the model's portrait kept.
    const Case cases[] = {{"OK", true, DMORIENT_LANDSCAPE}, {"Cancel", false, DMORIENT_PORTRAIT}};
    for (const Case& c : cases) {
        PrinterModel printer = PrinterModel::ModelA4();
        DialogDriver driver([&](QDialog* dlg) {
            clickRadio(dlg, "landscape");
            if (c.accept)
                dlg->accept();
            else
                dlg->reject();
        });
        EXPECT_EQ(PrintSetup::DoPageSetup(nullptr, printer), c.accept) << c.name;
        EXPECT_TRUE(driver.ran()) << c.name;
        EXPECT_EQ(printer.GetOrientation(), c.wantOrientation) << c.name;
        // The rest of the printer stays: its paper, its margins, its name.
        EXPECT_EQ(printer.GetName(), QStringLiteral("Model A4")) << c.name;
        EXPECT_EQ(printer.GetDevMode()->dmPaperSize, DMPAPER_A4) << c.name;
        // The same offset holds for both orientations because the model A4 has equal margins on
        // all four sides, so turning the sheet moves nothing.
        EXPECT_EQ(printer.GetPrintingOffset(), CPoint(59, 59)) << c.name;
        // A4 is 210 x 297 mm: 210 / 25.4 * 300 gives 2480 dots and 297 / 25.4 * 300 gives 3508.
        // Landscape swaps the two.
        EXPECT_EQ(printer.GetPhysicalSize(),
                  c.wantOrientation == DMORIENT_LANDSCAPE ? CSize(3508, 2480) : CSize(2480, 3508))
            << c.name;
    }
}

TEST(PrintSetup, PrintDialogKeepsOrCancels)
{
    const QString file = velmet::test::outputDir(QStringLiteral("print")) + QStringLiteral("/dialog.pdf");
    struct Case {
        const char* name;
        bool accept;
    };
    for (const Case& c : {Case{"OK", true}, Case{"Cancel", false}}) {
        PrinterModel printer = PrinterModel::ModelA4();
        printer.SetOutputFile(file);
        // Differs from the model's portrait default, so a dialog that reset the orientation would
        // be caught, on OK as well as on Cancel.
        printer.SetOrientation(DMORIENT_LANDSCAPE);
        PrintSetup::Options options;
        // A range of 1 to 3 is offered but the driver leaves it alone, so an accepted dialog must
        // still report Range::All.
        options.bPageRange = true;
        options.nMinPage = 1;
        options.nMaxPage = 3;
        DialogDriver driver([&](QDialog* dlg) {
            if (c.accept)
                dlg->accept();
            else
                dlg->reject();
        });
        const PrintSetup::Result r = PrintSetup::DoPrintDialog(nullptr, printer, options);
        EXPECT_TRUE(driver.ran()) << c.name;
        EXPECT_EQ(r.bAccepted, c.accept) << c.name;
        EXPECT_EQ(printer.GetName(), QStringLiteral("Model A4")) << c.name;
        EXPECT_EQ(printer.GetKind(), PrinterModel::Kind::Pdf) << c.name;
        EXPECT_EQ(printer.GetOrientation(), DMORIENT_LANDSCAPE) << c.name;
        EXPECT_EQ(printer.GetOutputFile(), file) << c.name;
        // The range and file in the result are checked for an accepted dialog; after Cancel the
        // test relies on bAccepted and the unchanged printer.
        if (c.accept) {
            EXPECT_EQ(r.range, PrintSetup::Range::All);
            EXPECT_EQ(r.strOutputFile, file);
        }
    }
}

// With no printer, the dialog offers a PDF file, which then becomes the printer.
TEST(PrintSetup, PrintDialogWithoutPrinterChoosesAFile)
{
    PrinterModel printer;
    // Accepts without typing anything, so the file checked below is the one the dialog proposes by
    // itself.
    DialogDriver driver([](QDialog* dlg) { dlg->accept(); });
    const PrintSetup::Result r = PrintSetup::DoPrintDialog(nullptr, printer, PrintSetup::Options());
    EXPECT_TRUE(driver.ran());
    ASSERT_TRUE(r.bAccepted);
    EXPECT_TRUE(printer.IsValid());
    EXPECT_EQ(printer.GetKind(), PrinterModel::Kind::Pdf);
    EXPECT_FALSE(r.strOutputFile.isEmpty());
    EXPECT_EQ(printer.GetOutputFile(), r.strOutputFile);
}

// The print-setup dialog chooses the printer and prints nothing: its OK says so; a model printer
// stays itself (the dialog opens on the PDF file entry, not on a printer of the machine), and
// without a printer OK makes the PDF file printer the printer.
TEST(PrintSetup, PrintSetupKeepsChoosesOrCancels)
{
    struct Case {
        const char* name;
        bool printer;
        bool accept;
        bool wantValid;
        QString wantName;
    };
    const Case cases[] = {
        {"model printer, OK", true, true, true, QStringLiteral("Model A4")},
        {"model printer, Cancel", true, false, true, QStringLiteral("Model A4")},
        {"no printer, OK", false, true, true, PrinterModel::PdfFileName()},
        {"no printer, Cancel", false, false, false, QString()},
    };
    for (const Case& c : cases) {
        PrinterModel printer = c.printer ? PrinterModel::ModelA4() : PrinterModel::NoPrinter();
        // An absent printer has no settings record to turn, so the orientation is set and later
        // checked just for the model printer.
        if (c.printer)
            printer.SetOrientation(DMORIENT_LANDSCAPE);
        // Copied out while the dialog is open, since the checks run after DoPrintSetup has
        // returned. Without a button box okText stays empty and its check fails.
        QString caption, okText;
        DialogDriver driver([&](QDialog* dlg) {
            caption = dlg->windowTitle();
            if (auto* buttons = dlg->findChild<QDialogButtonBox*>())
                okText = buttons->button(QDialogButtonBox::Ok)->text();
            if (c.accept)
                dlg->accept();
            else
                dlg->reject();
        });
        EXPECT_EQ(PrintSetup::DoPrintSetup(nullptr, printer), c.accept) << c.name;
        EXPECT_TRUE(driver.ran()) << c.name;
        EXPECT_EQ(caption, QStringLiteral("設定印表機")) << c.name;
        EXPECT_EQ(okText, QStringLiteral("確定")) << c.name;
        EXPECT_EQ(printer.IsValid(), c.wantValid) << c.name;
        EXPECT_EQ(printer.GetName(), c.wantName) << c.name;
        if (c.printer) {
            EXPECT_EQ(printer.GetKind(), PrinterModel::Kind::Pdf) << c.name;
            EXPECT_EQ(printer.GetOrientation(), DMORIENT_LANDSCAPE) << c.name;
        }
    }
}

// The print-setup dialog's properties choose the paper and the orientation; OK makes them the
// printer's, Cancel of either dialog keeps the printer's own.
TEST(PrintSetup, PrintSetupPropertiesChoosePaperAndOrientation)
{
    struct Case {
        const char* name;
        bool acceptProperties;
        bool acceptSetup;
        short wantPaper;
        int wantOrientation;
    };
    // The properties' choices must pass two confirmations: cancelling either dialog leaves A4
    // portrait, although A3 and landscape were picked in all three cases.
    const Case cases[] = {
        {"both OK", true, true, DMPAPER_A3, DMORIENT_LANDSCAPE},
        {"properties cancelled", false, true, DMPAPER_A4, DMORIENT_PORTRAIT},
        {"setup cancelled", true, false, DMPAPER_A4, DMORIENT_PORTRAIT},
    };
    for (const Case& c : cases) {
        PrinterModel printer = PrinterModel::ModelA4();
        QString paperChosen;
        bool propertiesShown = false;
        // Control nests here: this act runs inside the setup dialog's loop, the click blocks in
        // the properties dialog's loop until the inner driver closes it, and then the setup dialog
        // is closed.
        DialogDriver driver([&](QDialog* setup) {
            auto* pProperties = setup->findChild<QPushButton*>(QStringLiteral("properties"));
            ASSERT_NE(pProperties, nullptr);
            ASSERT_TRUE(pProperties->isEnabled());
            // The properties dialog runs modal inside the click.
            DialogDriver inner([&](QDialog* dlg) {
                // The inner driver is local to the outer act, so this flag carries out the news
                // that the properties dialog appeared.
                propertiesShown = true;
                if (auto* pPaper = dlg->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
                    for (int i = 0; i < pPaper->count(); ++i) {
                        // Matches the beginning of the text, as an entry may carry more after the
                        // paper's name; the first match wins.
                        if (pPaper->itemText(i).startsWith(QStringLiteral("A3"))) {
                            pPaper->setCurrentIndex(i);
                            // Stays empty when the combo box or an A3 entry is not found, which
                            // separates that failure from a choice that was made but not applied.
                            paperChosen = pPaper->itemText(i);
                            break;
                        }
                    }
                }
                clickRadio(dlg, "landscape");
                if (c.acceptProperties)
                    dlg->accept();
                else
                    dlg->reject();
            }, setup);
            // The inner driver must already be running, because click() does not return until the
            // properties dialog closes. It skips the setup dialog, which is still the active modal
            // one until the properties open.
            pProperties->click();
            if (c.acceptSetup)
                setup->accept();
            else
                setup->reject();
        });
        EXPECT_EQ(PrintSetup::DoPrintSetup(nullptr, printer), c.acceptSetup) << c.name;
        EXPECT_TRUE(driver.ran()) << c.name;
        EXPECT_TRUE(propertiesShown) << c.name;
        EXPECT_FALSE(paperChosen.isEmpty()) << c.name;
        EXPECT_EQ(printer.GetName(), QStringLiteral("Model A4")) << c.name;
        EXPECT_EQ(printer.GetDevMode()->dmPaperSize, c.wantPaper) << c.name;
        EXPECT_EQ(printer.GetOrientation(), c.wantOrientation) << c.name;
        // The unprintable margins stay the model's 5 mm (59 dots at 300 dpi).
        EXPECT_EQ(printer.GetPrintingOffset(), CPoint(59, 59)) << c.name;
        // Portrait sizes at 300 dpi: A3 is 297 x 420 mm, so 3508 x 4961. With both dialogs
        // accepted the sheet turns to 4961 x 3508; otherwise it stays 2480 x 3508.
        const CSize a3(3508, 4961), a4(2480, 3508);
        const CSize sheet = c.wantPaper == DMPAPER_A3 ? a3 : a4;
        EXPECT_EQ(printer.GetPhysicalSize(),
                  c.wantOrientation == DMORIENT_LANDSCAPE ? CSize(sheet.cy, sheet.cx) : sheet)
            << c.name;
    }
}
