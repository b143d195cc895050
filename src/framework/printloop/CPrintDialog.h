#pragma once
// The print dialog of a print job: which pages (all, a range, the selection), how many copies,
// collated or not, and the printer (or a PDF file). DoModal shows Qt's print dialog over the
// dialog's printer; GetDefaults takes the printer without asking.
//
// The printer: by default the program's current printer (PrinterModel::Current()), so that
// what the user picks stays for the following jobs, as the application's printer settings do;
// SetPrinter gives the dialog a private copy instead. GetDevMode is the live settings record of
// that printer: changing it (for example dmOrientation) changes the pages that will be printed.
//
// m_pd keeps the request and the answer with the Windows fields and flags: Flags (PD_*), the
// page range nFromPage..nToPage within nMinPage..nMaxPage, nCopies, and hDC, the printer DC the
// dialog made (CreatePrinterDC), which the dialog owns. With PD_USEDEVMODECOPIES (the default
// of a print job) copies and collation live in the printer settings; GetCopies and PrintCollate
// read them from wherever they are.
//
// Tests replace the dialog with SetModalHook: DoModal then calls the hook, which may change
// m_pd and the printer as a user would, and returns IDOK or IDCANCEL.
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"
#include "framework/wnd/HWND.h"

#include <cstdint>
#include <functional>
#include <memory>

using INT_PTR = std::intptr_t;

class CDevMode;
class CPrinterDC;
class CWnd;
class PrinterModel;

// ---- print-dialog flags ----------------------------------------------------------------------------
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_NONETWORKBUTTON = 0x00200000;
constexpr DWORD PD_CURRENTPAGE = 0x00400000;
constexpr DWORD PD_NOCURRENTPAGE = 0x00800000;

// The request and answer of a print dialog.
struct PRINTDLG {
    HWND hwndOwner;            // the window the dialog belongs to (null: the parent given)
    DWORD Flags = 0;
    WORD nFromPage = 0xFFFF;
    WORD nToPage = 0xFFFF;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
    CPrinterDC* hDC = nullptr; // the DC made by CreatePrinterDC, owned by the dialog
};

class CPrintDialog {
public:
    using ModalHook = std::function<INT_PTR(CPrintDialog& dlg)>;

    // bPrintSetupOnly is accepted for the framework's signature; this dialog always prints.
    explicit CPrintDialog(BOOL bPrintSetupOnly = FALSE,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    virtual ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    PRINTDLG m_pd;

    // Shows the dialog; IDOK when the user chose to print, else IDCANCEL (also when the choice
    // names no usable printer). On IDOK with PD_RETURNDC the printer DC is made.
    virtual INT_PTR DoModal();
    // Takes the printer as it is, without a dialog (the current printer unless SetPrinter gave
    // another); FALSE when there is none. With PD_RETURNDC the printer DC is made.
    BOOL GetDefaults();

    // The printer the dialog works on, and its live settings (null without a printer).
    PrinterModel& GetPrinter();
    CDevMode* GetDevMode();
    // Works on a private copy of printer from now on (the current printer is left alone).
    void SetPrinter(const PrinterModel& printer);
    CString GetDeviceName();

    // A printer DC for the chosen printer and its settings as they are now, kept in m_pd.hDC
    // (an earlier one is deleted). It prints one copy of each page: the print loop makes the
    // copies. Null without a printer.
    CPrinterDC* CreatePrinterDC();
    CPrinterDC* GetPrinterDC() const { return m_pd.hDC; }

    // The answer.
    int GetCopies();
    BOOL PrintCollate();
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
    int GetFromPage() const;
    int GetToPage() const;
    // The PDF file chosen in the dialog (with PD_PRINTTOFILE), else empty.
    const CString& GetOutputFile() const { return m_strOutputFile; }

    static void SetModalHook(ModalHook hook);

private:
    void deletePrinterDC();

    CWnd* m_pParentWnd = nullptr;
    std::unique_ptr<PrinterModel> m_pOwnPrinter; // null: the current printer
    std::unique_ptr<CPrinterDC> m_pDC;
    CString m_strOutputFile;
};
