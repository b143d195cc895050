/*
 * Carries a print request through the dialog and back into m_pd. DoModal and GetDefaults both drop
 * the old printer DC first, then need a valid printer, and make a new DC only when PD_RETURNDC
 * asks for it. Settings, validity checks and the DC all go through GetPrinter, so they follow the
 * same choice between private and current printer.
 */
#include "framework/printloop/CPrintDialog.h"

#include "framework/print/CPrinterDC.h"
#include "framework/print/PrintSetup.h"
#include "framework/print/PrinterModel.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinMessages.h"

#include <QWidget>

#include <algorithm>

namespace {

// One hook serves all dialogs. An empty hook makes DoModal show the real dialog.
CPrintDialog::ModalHook& modalHook()
{
    static CPrintDialog::ModalHook hook;
    return hook;
}

} // namespace

CPrintDialog::CPrintDialog(BOOL /*bPrintSetupOnly*/, DWORD dwFlags, CWnd* pParentWnd) : m_pParentWnd(pParentWnd)
{
    m_pd.Flags = dwFlags;
}

CPrintDialog::~CPrintDialog() { deletePrinterDC(); }

void CPrintDialog::SetModalHook(ModalHook hook) { modalHook() = std::move(hook); }

PrinterModel& CPrintDialog::GetPrinter() { return m_pOwnPrinter ? *m_pOwnPrinter : PrinterModel::Current(); }

CDevMode* CPrintDialog::GetDevMode() { return GetPrinter().GetDevMode(); }

void CPrintDialog::SetPrinter(const PrinterModel& printer)
{
    m_pOwnPrinter = std::make_unique<PrinterModel>(printer);
}

CString CPrintDialog::GetDeviceName() { return CString(GetPrinter().GetName()); }

void CPrintDialog::deletePrinterDC()
{
    // m_pd.hDC is a plain pointer to what m_pDC owns, so both are cleared together; otherwise
    // callers could reach a deleted DC.
    m_pDC.reset();
    m_pd.hDC = nullptr;
}

CPrinterDC* CPrintDialog::CreatePrinterDC()
{
    deletePrinterDC();
    // Works on a copy, so that the single uncollated copy forced below stays out of the printer
    // from which GetCopies and PrintCollate read the user's choice.
    PrinterModel printer = GetPrinter();
    CDevMode* pDevMode = printer.GetDevMode();
    if (!pDevMode)
        return nullptr;
    pDevMode->dmCopies = 1;
    pDevMode->dmCollate = DMCOLLATE_FALSE;
    auto pDC = std::make_unique<CPrinterDC>();
    if (!pDC->CreatePrinterDC(printer))
        return nullptr;
    // Reached only on success; after a failure m_pd.hDC stays null, as the old DC is already gone.
    m_pDC = std::move(pDC);
    m_pd.hDC = m_pDC.get();
    return m_pd.hDC;
}

BOOL CPrintDialog::GetDefaults()
{
    deletePrinterDC();
    if (!GetPrinter().IsValid())
        return FALSE;
    if ((m_pd.Flags & PD_RETURNDC) && !CreatePrinterDC())
        return FALSE;
    return TRUE;
}

INT_PTR CPrintDialog::DoModal()
{
    deletePrinterDC();
    INT_PTR nResult = IDCANCEL;
    if (modalHook()) {
        nResult = modalHook()(*this);
    } else {
        PrintSetup::Options options;
        options.bPageRange = !(m_pd.Flags & PD_NOPAGENUMS);
        // Keeps the limits ordered and starting at 1 or later: a minimum of 5 with a maximum of 0
        // becomes 5 to 5.
        options.nMinPage = std::max<int>(1, m_pd.nMinPage);
        options.nMaxPage = std::max<int>(options.nMinPage, m_pd.nMaxPage);
        if (m_pd.Flags & PD_PAGENUMS) {
            options.nFromPage = m_pd.nFromPage;
            options.nToPage = m_pd.nToPage;
        }
        options.bSelection = !(m_pd.Flags & PD_NOSELECTION);
        options.bCurrentPage = (m_pd.Flags & PD_CURRENTPAGE) != 0;
        CWnd* pOwner = m_pd.hwndOwner ? CWnd::FromHandle(m_pd.hwndOwner) : m_pParentWnd;
        QWidget* pParent = pOwner ? pOwner->GetWidget() : nullptr;
        const PrintSetup::Result r = PrintSetup::DoPrintDialog(pParent, GetPrinter(), options);
        if (r.bAccepted) {
            // The flags of an earlier answer must go first, because each case below only adds its
            // own; a choice of all pages is the absence of them. A cancelled dialog skips this
            // block and leaves m_pd as it was.
            m_pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS | PD_CURRENTPAGE | PD_PRINTTOFILE);
            switch (r.range) {
            case PrintSetup::Range::Selection: m_pd.Flags |= PD_SELECTION; break;
            case PrintSetup::Range::CurrentPage: m_pd.Flags |= PD_CURRENTPAGE; break;
            case PrintSetup::Range::Pages:
                m_pd.Flags |= PD_PAGENUMS;
                // Clamped before narrowing to 16 bits: 70000 becomes 65535, where a bare cast
                // would wrap to 4464.
                m_pd.nFromPage = WORD(std::clamp(r.nFromPage, 0, 0xFFFF));
                m_pd.nToPage = WORD(std::clamp(r.nToPage, 0, 0xFFFF));
                break;
            case PrintSetup::Range::All: break;
            }
            // Assigned even when empty, so that a file name from an earlier run does not linger.
            m_strOutputFile = CString(r.strOutputFile);
            if (!r.strOutputFile.isEmpty())
                m_pd.Flags |= PD_PRINTTOFILE;
            // Without PD_USEDEVMODECOPIES the answer carries copies and collation itself.
            if (!(m_pd.Flags & PD_USEDEVMODECOPIES)) {
                if (const CDevMode* pDevMode = GetDevMode()) {
                    m_pd.nCopies = WORD(std::max<int>(1, pDevMode->dmCopies));
                    if (pDevMode->dmCollate == DMCOLLATE_TRUE)
                        m_pd.Flags |= PD_COLLATE;
                    else
                        m_pd.Flags &= ~PD_COLLATE;
                }
            }
            nResult = IDOK;
        }
    }
    // These checks also apply to a hook's IDOK, so acceptance can still turn into IDCANCEL.
    if (nResult == IDOK && !GetPrinter().IsValid())
        nResult = IDCANCEL;
    if (nResult == IDOK && (m_pd.Flags & PD_RETURNDC) && !CreatePrinterDC())
        nResult = IDCANCEL;
    return nResult;
}

int CPrintDialog::GetCopies()
{
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        const CDevMode* pDevMode = GetDevMode();
        return pDevMode ? std::max<int>(1, pDevMode->dmCopies) : 1;
    }
    return std::max<int>(1, m_pd.nCopies);
}

BOOL CPrintDialog::PrintCollate()
{
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        const CDevMode* pDevMode = GetDevMode();
        return pDevMode && pDevMode->dmCollate == DMCOLLATE_TRUE;
    }
    return (m_pd.Flags & PD_COLLATE) != 0;
}

// Gives -1 without PD_PAGENUMS, even though m_pd.nFromPage may still hold a number.
int CPrintDialog::GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }

int CPrintDialog::GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
