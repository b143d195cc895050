#include "framework/print/PrintSetup.h"

#include "framework/print/PrinterModel.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

PrintSetup::Result PrintSetup::DoPrintDialog(QWidget* pParent, PrinterModel& printer, const Options& options)
{
    Result result;
    const PrinterModel start = printer.IsValid() ? printer : PrinterModel::PdfFile(QString());
    QPrinter qprinter(QPrinter::HighResolution);
    start.ConfigurePrinter(qprinter);

    QPrintDialog dlg(&qprinter, pParent);
    QAbstractPrintDialog::PrintDialogOptions opts =
        QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies;
    if (options.bPageRange)
        opts |= QAbstractPrintDialog::PrintPageRange;
    if (options.bSelection)
        opts |= QAbstractPrintDialog::PrintSelection;
    if (options.bCurrentPage)
        opts |= QAbstractPrintDialog::PrintCurrentPage;
    if (options.bPrintToFile || start.GetKind() == PrinterModel::Kind::Pdf)
        opts |= QAbstractPrintDialog::PrintToFile;
    dlg.setOptions(opts);
    if (options.bPageRange) {
        dlg.setMinMax(options.nMinPage, options.nMaxPage);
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
    if (result.range == Range::Pages) {
        result.nFromPage = qprinter.fromPage();
        result.nToPage = qprinter.toPage();
    }
    if (qprinter.outputFormat() == QPrinter::PdfFormat)
        result.strOutputFile = qprinter.outputFileName();
    result.bAccepted = true;
    return result;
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
    return printer.ApplyPrinter(qprinter);
}
