#pragma once
// The printer the program prints on: its name, its settings (a CDevMode the program changes in
// place) and the page geometry that follows from them, in the printer's device pixels.
//
// Three kinds of printer:
// - a system printer (CUPS, through QPrinterInfo), by default the system's default printer; its
//   own resolution, at most 600 dpi;
// - a PDF printer writing PDF files: the model printers "Model A4" (A4 portrait, 300 dpi, 5 mm
//   unprintable on every side) and "Model A3" (A3 landscape, 300 dpi, 5 mm on the sides and the
//   top of the portrait sheet, 10 mm at its foot), which tests print on, and the PDF file printer
//   (A4, 300 dpi, no unprintable margins), which every machine has: it is the program's printer
//   when the system has no default printer, and the print dialog always offers it;
// - no printer: IsValid() is false, GetDevMode() is null and no printer DC can be made.
//
// Geometry: the physical page and the unprintable margins are fixed in millimetres; the device
// values are rounded to the nearest pixel at the printer's resolution. A landscape page is the
// portrait sheet turned a quarter counter-clockwise, so its left margin is the sheet's bottom one,
// its top margin the sheet's left one, its right margin the sheet's top one and its bottom margin
// the sheet's right one. The printable area lies between the margins; its top-left corner is the
// origin of a printer DC (PHYSICALOFFSETX/Y from the paper's corner).
//
// The program's current printer is PrinterModel::Current(): the printer remembered from Print
// Setup (RememberedPrinter sets it at start-up), else on first use the system's default printer,
// else the PDF file printer. A printer setting names one: "model:a4", "model:a3", "none",
// "pdf:<file>", "printer:<name>", or "system" and empty for the system's default. Model and PDF
// printers write to the fixed output file when the settings name one; without it a model printer
// writes into the temporary folder and the PDF file printer proposes a file in the user's
// documents folder (the print dialog lets the user choose another). SetCurrent replaces it from
// code. The current printer and its settings stay for the whole run. Used on the UI thread only.
#include "framework/core/CRect.h"
#include "framework/print/CDevMode.h"

#include <QString>

class QPrinter;
class QPrinterInfo;

class PrinterModel {
public:
    enum class Kind { None, System, Pdf };
    // Unprintable margins of the portrait sheet, in millimetres.
    struct Margins {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    PrinterModel(); // no printer

    static PrinterModel NoPrinter();
    static PrinterModel ModelA4();
    static PrinterModel ModelA3Landscape();
    // A PDF printer of the given paper, orientation, resolution and margins (tests and the PDF
    // file target of the print dialog).
    static PrinterModel MakePdfPrinter(const QString& name, short nPaperSize, short nOrientation, int nDpi,
                                       const Margins& margins);
    // The PDF file printer: A4 portrait, 300 dpi, no margins, writing to strFile (when empty,
    // to the fixed output file or else a file in the user's documents folder).
    static PrinterModel PdfFile(const QString& strFile);
    // The system's default printer; the PDF file printer when the system has none.
    static PrinterModel SystemDefault();
    // The printer a system default gives: that printer, or the PDF file printer for a null one.
    static PrinterModel DefaultFor(const QPrinterInfo& defaultPrinter);
    // The name of the PDF file printer.
    static QString PdfFileName();
    // A system printer by name, or no printer when there is none of that name.
    static PrinterModel SystemPrinter(const QString& strName);
    // A printer from a printer setting (see above); an unknown value gives no printer.
    static PrinterModel FromSetting(const QString& strSetting);
    // The setting that names printer again ("pdf:" for the PDF file printer, its file left to
    // the print dialog).
    static QString SettingOf(const PrinterModel& printer);
    // The file model and PDF printers write to, named by the settings, and the PDF file the
    // others propose; empty (the default) lets the file follow the document's name.
    static void SetFixedOutputFile(const QString& strFile);
    static const QString& FixedOutputFile();

    // The program's current printer (see above). The object lives for the run, so pointers into
    // it (GetDevMode) stay valid; SetCurrent assigns into it.
    static PrinterModel& Current();
    static void SetCurrent(const PrinterModel& printer);
    // Makes the next Current() choose again (the system's default printer).
    static void ResetCurrent();

    bool IsValid() const { return m_kind != Kind::None; }
    Kind GetKind() const { return m_kind; }
    // The PDF file printer (not a model printer), whose file the user chooses.
    bool IsPdfFilePrinter() const { return m_kind == Kind::Pdf && m_strName == PdfFileName(); }
    const QString& GetName() const { return m_strName; }
    // PDF printers: the file a document goes to when StartDoc names none. System printers: the
    // PDF file the print dialog proposes should the user choose the PDF file printer instead.
    const QString& GetOutputFile() const { return m_strOutputFile; }
    void SetOutputFile(const QString& strFile) { m_strOutputFile = strFile; }
    // The PDF file printer and system printers propose a PDF file named after the document, in
    // the folder of the last file; nothing changes for model printers or when the fixed output
    // file names the file.
    void ProposeFileFor(const QString& strDocName);

    // The live settings; null without a printer.
    CDevMode* GetDevMode() { return IsValid() ? &m_devMode : nullptr; }
    const CDevMode* GetDevMode() const { return IsValid() ? &m_devMode : nullptr; }
    // DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE; 0 without a printer.
    int GetOrientation() const;
    // False without a printer or for another value.
    bool SetOrientation(int nOrientation);

    // Dots per inch: dmPrintQuality (and dmYResolution) when positive, else the printer's own.
    int GetDpiX() const;
    int GetDpiY() const;
    int GetDefaultDpi() const { return m_nDefaultDpi; }
    const Margins& GetMargins() const { return m_margins; }
    // The margins of the page as oriented now.
    Margins GetOrientedMargins() const;
    // The paper as oriented now, in tenths of a millimetre.
    CSize GetPaperSize() const;
    // Device pixels: the whole sheet (GETPHYSPAGESIZE, PHYSICALWIDTH/HEIGHT).
    CSize GetPhysicalSize() const;
    // Device pixels: the printable area's corner from the sheet's (GETPRINTINGOFFSET).
    CPoint GetPrintingOffset() const;
    // Device pixels: the printable area (HORZRES, VERTRES), at least 1 by 1.
    CSize GetPrintableSize() const;
    // The printable area on the sheet, in device pixels.
    CRect GetPrintableRect() const;

    // Sets up a QPrinter for this printer: destination, resolution, paper, orientation, margins,
    // copies, duplex and colour, full-page painting (the painter's origin at the paper's corner).
    // Nothing happens without a printer.
    void ConfigurePrinter(QPrinter& printer) const;
    // Only the page part of that: paper, orientation and margins (also between pages of a job).
    void ConfigurePage(QPrinter& printer) const;
    // Takes the choices of a print or page-setup dialog back: another system printer or a PDF
    // file becomes this printer; paper, orientation, copies, collation, duplex and colour are
    // stored in the settings. False when the QPrinter names no usable printer (then nothing
    // changes).
    bool ApplyPrinter(const QPrinter& printer);

private:
    static PrinterModel fromPrinterInfo(const QPrinterInfo& info);

    Kind m_kind = Kind::None;
    QString m_strName;
    QString m_strOutputFile;
    CDevMode m_devMode;
    Margins m_margins;
    int m_nDefaultDpi = 300;
};
