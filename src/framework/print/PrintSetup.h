#pragma once
// Qt's print and page-setup dialogs over a printer's settings: the dialog opens on the printer's
// current choice, and on OK the choice (another printer, a PDF file, paper, orientation, copies)
// becomes the printer's own, for the rest of the run when it is the current printer.
#include <QString>

class PrinterModel;
class QWidget;

class PrintSetup {
public:
    struct Options {
        bool bPageRange = false; // offer "pages from ... to ..."
        int nMinPage = 1;
        int nMaxPage = 1;
        int nFromPage = 0; // the range shown first; 0 for none
        int nToPage = 0;
        bool bSelection = false;   // offer "selection"
        bool bCurrentPage = false; // offer "current page"
    };
    enum class Range { All, Selection, Pages, CurrentPage };
    struct Result {
        bool bAccepted = false;
        Range range = Range::All;
        int nFromPage = 0;
        int nToPage = 0;
        QString strOutputFile; // the PDF file chosen as the destination, if any
    };

    // The print dialog. It always offers the PDF file printer besides the system's printers (the
    // print-to-file flags of a print job do not hide it: it is a printer here) and opens on it for
    // a PDF printer and without a printer; a PDF file chosen makes the PDF file printer the
    // printer. Not accepted on Cancel, or when the choice names no usable printer.
    static Result DoPrintDialog(QWidget* pParent, PrinterModel& printer, const Options& options);
    // The print-setup dialog: the printer (the system's printers and the PDF file printer) and,
    // through its properties, the paper and the orientation; nothing is printed. It opens on the
    // printer as the print dialog does. False on Cancel or when the choice names no usable
    // printer (then the printer stays as it was).
    static bool DoPrintSetup(QWidget* pParent, PrinterModel& printer);
    // The page-setup dialog (paper, orientation). False without a printer or on Cancel.
    static bool DoPageSetup(QWidget* pParent, PrinterModel& printer);
};
