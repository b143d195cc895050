#pragma once
// The PDF export's progress dialog (481 "匯出PDF"): one progress bar (1819) that follows the
// PDF module while a worker thread makes the PDF. The module's callback reaches the dialog
// only by messages sent to it; the worker ends the dialog as OK once the PDF is written. The
// job list stays the caller's and must live until WaitForWorker has returned.
#include "adapters/pdf/PageToPdf.h"
#include "framework/ctrl/CProgressCtrl.h"
#include "framework/dialog/CDialog.h"

#include <QList>

#include <atomic>
#include <thread>

class CProgressBar : public CDialog {
    DECLARE_DYNAMIC(CProgressBar)
public:
    static constexpr UINT IDD = 481;
    static constexpr UINT IDC_PROGRESS = 1819;
    // wParam the lower, lParam the upper end of the range.
    static constexpr UINT WM_PDF_PROGRESS_RANGE = 1126;
    // wParam the new position.
    static constexpr UINT WM_PDF_PROGRESS_POS = 1127;

    explicit CProgressBar(CWnd* pParent = nullptr);
    ~CProgressBar() override;
    CProgressBar(const CProgressBar&) = delete;
    CProgressBar& operator=(const CProgressBar&) = delete;

    void SetJobs(const QList<PdfJobRecord*>* pJobs, int nOption);
    // Waits (running what the worker sends) until the worker has returned; then its result:
    // nonzero when the PDF was written, 0 when it failed or never ran.
    int WaitForWorker();

    // The module's callback and the worker's body.
    static int PdfCallback(int nFirst, int nLast, int nCurrent);
    static UINT PdfThread(CProgressBar* pDlg);

    CProgressCtrl m_progress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    const QList<PdfJobRecord*>* m_pJobs = nullptr;
    int m_nOption = 0;
    std::thread m_worker;
    std::atomic<bool> m_bWorkerDone{true};
    std::atomic<int> m_nResult{0};
};
