/*
 * Runs a PDF export on a worker thread and shows its progress in the dialog's bar. The caller
 * passes the jobs before the dialog opens, because OnInitDialog starts the worker. PdfCallback
 * finds the window through a file-wide handle and sends it messages, which WindowProc turns into
 * the bar's range and position. WaitForWorker joins the thread, clears the handle and hands back
 * the result.
 */
#include "publishing/CProgressBar.h"

#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"

IMPLEMENT_DYNAMIC(CProgressBar, CDialog)

BEGIN_MESSAGE_MAP(CProgressBar, CDialog)
END_MESSAGE_MAP()

namespace {

// The running progress dialog: the module's callback has no argument of its own to find it by,
// so one PDF export runs at a time.
std::atomic<HWND> g_hPdfProgressWnd{HWND()};

void RegisterTemplate()
{
    if (DialogTemplate::Find(CProgressBar::IDD))
        return;
    DialogTemplate t;
    t.nID = CProgressBar::IDD;
    t.caption = CString(u"匯出PDF");
    t.size = CSize(253, 39);
    t.Add(CProgressBar::IDC_PROGRESS, CString(u"msctls_progress32"), CString(), 0, 7, 7, 239, 21);
    DialogTemplate::Register(t);
}

} // namespace

CProgressBar::CProgressBar(CWnd* pParent) : CDialog(IDD, pParent)
{
    RegisterTemplate();
}

CProgressBar::~CProgressBar()
{
    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // first. After an earlier WaitForWorker this returns at once.
    WaitForWorker();
}

void CProgressBar::SetJobs(const QList<PdfJobRecord*>* pJobs, int nOption)
{
    m_pJobs = pJobs;
    m_nOption = nOption;
}

void CProgressBar::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

BOOL CProgressBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    // The handle must be stored before the worker starts, because the callback reads it from its
    // first step on.
    g_hPdfProgressWnd = GetSafeHwnd();
    if (m_pJobs && !m_worker.joinable()) {
        // Cleared before the thread exists: if the worker did it, WaitForWorker could still see
        // the old true, skip its loop and block in join.
        m_bWorkerDone = false;
        m_worker = std::thread([this] {
            m_nResult = int(PdfThread(this));
            m_bWorkerDone = true;
        });
    }
    return TRUE;
}

int CProgressBar::WaitForWorker()
{
    // The worker may still send progress to the dialog: keep running what it sends.
    while (!m_bWorkerDone)
        Sleep(10);
    if (m_worker.joinable())
        m_worker.join();
    g_hPdfProgressWnd = HWND();
    return m_nResult;
}

UINT CProgressBar::PdfThread(CProgressBar* pDlg)
{
    if (!pDlg || !pDlg->m_pJobs)
        return 0;
    if (!PageToPdf::Create2Pdf(*pDlg->m_pJobs, pDlg->m_nOption, &CProgressBar::PdfCallback))
        return 0;
    ::PostMessage(g_hPdfProgressWnd.load(), WM_COMMAND, IDOK, 0);
    return 1;
}

int CProgressBar::PdfCallback(int nFirst, int nLast, int nCurrent)
{
    const HWND hWnd = g_hPdfProgressWnd;
    // The first step sends the range ahead of its position. SendMessage returns only after the
    // dialog has handled the message, so the worker keeps step with the window.
    if (nFirst == nCurrent)
        ::SendMessage(hWnd, WM_PDF_PROGRESS_RANGE, WPARAM(nFirst), LPARAM(nLast));
    ::SendMessage(hWnd, WM_PDF_PROGRESS_POS, WPARAM(nCurrent + 1), 0);
    return 0;
}

LRESULT CProgressBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Progress that arrives before DDX_Control has attached the bar is dropped. The range ends are
    // cut to 16 bits.
    if (message == WM_PDF_PROGRESS_RANGE && m_progress.GetSafeHwnd())
        m_progress.SetRange(short(LOWORD(DWORD(wParam))), short(LOWORD(DWORD(lParam))));
    else if (message == WM_PDF_PROGRESS_POS && m_progress.GetSafeHwnd())
        m_progress.SetPos(int(wParam));
    return CDialog::WindowProc(message, wParam, lParam);
}
