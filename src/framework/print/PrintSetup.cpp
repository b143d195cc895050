/*
 * Shows Qt's print and page-setup dialogs over a temporary QPrinter and carries an accepted choice
 * back into a PrinterModel. Each function loads the model with ConfigurePrinter, runs the dialog,
 * and after OK reads the QPrinter back with ApplyPrinter. The two built on QPrintDialog start from
 * a PDF printer when they are given none, and attach a DialogStart that adjusts the dialog's
 * widgets when it is first shown. Cancel or a refused choice leaves the caller's printer
 * unchanged.
 */
#include "framework/print/PrintSetup.h"

#include "framework/print/PrinterModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// The print-setup dialog's caption and its OK button (it prints nothing).
constexpr const char* kPrintSetupCaption = "設定印表機";
constexpr const char* kOk = "確定";

// Qt's print dialog lists the system's printers and opens on the system's default one, whatever
// printer it is given; OK would then print there. For a PDF printer the dialog must open on its
// PDF file entry, the last one of the printer list, which the dialog adds when it shows. For a
// system printer the file the PDF file entry would write is the one the printer proposes.
class DialogStart : public QObject {
public:
    // Copies the kind and the file name out of start, so start is not needed once the constructor
    // returns.
    DialogStart(QPrintDialog& dlg, const PrinterModel& start)
        : QObject(&dlg), m_dlg(dlg), m_bPdf(start.GetKind() == PrinterModel::Kind::Pdf),
          m_strFile(start.GetOutputFile())
    {
        dlg.installEventFilter(this);
    }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // Only the first Show counts; a later one must not override what the user has picked
        // since.
        if (pWatched == &m_dlg && pEvent->type() == QEvent::Show && !m_bDone) {
            m_bDone = true;
            if (m_bPdf) {
                // The widget is looked up by the object name Qt gives it. Where the dialog has no
                // such child, nothing is changed.
                if (auto* pPrinters = m_dlg.findChild<QComboBox*>(QStringLiteral("printers"));
                    pPrinters && pPrinters->count() > 0)
                    pPrinters->setCurrentIndex(pPrinters->count() - 1);
            } else if (!m_strFile.isEmpty()) {
                if (auto* pFile = m_dlg.findChild<QLineEdit*>(QStringLiteral("filename")))
                    pFile->setText(m_strFile);
            }
        }
        // False passes every event on, so the dialog still handles its own Show.
        return false;
    }

private:
    QPrintDialog& m_dlg;
    bool m_bPdf;
    QString m_strFile;
    bool m_bDone = false;
};

} // namespace

PrintSetup::Result PrintSetup::DoPrintDialog(QWidget* pParent, PrinterModel& printer, const Options& options)
{
    Result result;
    const PrinterModel start = printer.IsValid() ? printer : PrinterModel::PdfFile(QString());
    QPrinter qprinter(QPrinter::HighResolution);
    start.ConfigurePrinter(qprinter);

    QPrintDialog dlg(&qprinter, pParent);
    QAbstractPrintDialog::PrintDialogOptions opts = QAbstractPrintDialog::PrintShowPageSize |
                                                    QAbstractPrintDialog::PrintCollateCopies |
                                                    QAbstractPrintDialog::PrintToFile;
    if (options.bPageRange)
        opts |= QAbstractPrintDialog::PrintPageRange;
    if (options.bSelection)
        opts |= QAbstractPrintDialog::PrintSelection;
    if (options.bCurrentPage)
        opts |= QAbstractPrintDialog::PrintCurrentPage;
    dlg.setOptions(opts);
    // The dialog is its QObject parent and deletes it, so no pointer is kept.
    new DialogStart(dlg, start);
    if (options.bPageRange) {
        dlg.setMinMax(options.nMinPage, options.nMaxPage);
        // Pages 3 to 5 are preset; 0 to 0 or 5 to 3 leaves the range unset.
        if (options.nFromPage > 0 && options.nToPage >= options.nFromPage)
            qprinter.setFromTo(options.nFromPage, options.nToPage);
    }
    if (dlg.exec() != QDialog::Accepted)
        return result;

    PrinterModel chosen = printer;
    if (!chosen.ApplyPrinter(qprinter))
        return result;
    printer = chosen;

    switch (qprinter.printRange()) {
    case QPrinter::Selection: result.range = Range::Selection; break;
    case QPrinter::PageRange: result.range = Range::Pages; break;
    case QPrinter::CurrentPage: result.range = Range::CurrentPage; break;
    default: result.range = Range::All; break;
    }
    // The page numbers are filled in for a page range alone and stay 0 for the other ranges.
    if (result.range == Range::Pages) {
        result.nFromPage = qprinter.fromPage();
        result.nToPage = qprinter.toPage();
    }
    // For a system printer the name stays empty, which tells the caller that no PDF file was
    // chosen.
    if (qprinter.outputFormat() == QPrinter::PdfFormat)
        result.strOutputFile = qprinter.outputFileName();
    result.bAccepted = true;
    return result;
}

bool PrintSetup::DoPrintSetup(QWidget* pParent, PrinterModel& printer)
{
    const PrinterModel start = printer.IsValid() ? printer : PrinterModel::PdfFile(QString());
    QPrinter qprinter(QPrinter::HighResolution);
    start.ConfigurePrinter(qprinter);

    QPrintDialog dlg(&qprinter, pParent);
    dlg.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
    dlg.setWindowTitle(QString::fromUtf8(kPrintSetupCaption));
    // Both lookups may give null; the button then keeps its own text and icon.
    if (auto* pButtons = dlg.findChild<QDialogButtonBox*>()) {
        if (QPushButton* pOk = pButtons->button(QDialogButtonBox::Ok)) {
            pOk->setText(QString::fromUtf8(kOk));
            pOk->setIcon(QIcon());
        }
    }
    new DialogStart(dlg, start);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    PrinterModel chosen = printer;
    if (!chosen.ApplyPrinter(qprinter))
        return false;
    printer = chosen;
    return true;
}

bool PrintSetup::DoPageSetup(QWidget* pParent, PrinterModel& printer)
{
    if (!printer.IsValid())
        return false;
    QPrinter qprinter(QPrinter::HighResolution);
    printer.ConfigurePrinter(qprinter);
    QPageSetupDialog dlg(&qprinter, pParent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // No copy is needed here, because ApplyPrinter returns false only before it has changed
    // anything.
    return printer.ApplyPrinter(qprinter);
}
