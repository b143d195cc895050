#pragma once
// What a print job or a print preview knows and tells the view: the print dialog with the page
// range (m_pPD), how the job runs (m_bDirect without a dialog, m_bPreview for the preview), the
// page being printed (m_nCurPage, from 1), whether to go on (the view clears m_bContinuePrinting
// in OnPrepareDC when the document has no more pages), the printable area of the page in
// logical units (m_rectDraw, set before every OnPrint), the pages the preview shows at once
// (m_nNumPreviewPages: 1 or 2, 0 for the default of one) and the preview's page description
// (m_strPageDesc: the one-page and the two-page text, each ending in a line break, with %1 and
// %2 for the page numbers).
//
// The page range lives in the dialog: the job prints the pages GetFromPage() to GetToPage(),
// kept within GetMinPage() to GetMaxPage(). A maximum of 0xFFFF means the length is not known:
// the view's default OnPrepareDC then ends the job after the first page.
#include "framework/core/CRect.h"
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

class CPrintDialog;

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    // Owned; a view may replace it with a dialog of its own (delete the old one first).
    CPrintDialog* m_pPD = nullptr;
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;
    CString m_strPageDesc;
    void* m_lpUserData = nullptr;
    CRect m_rectDraw;
    // The number StartDoc gave the job, or -1 before it started.
    int m_nJobNumber = -1;

    void SetMinPage(UINT nMinPage);
    void SetMaxPage(UINT nMaxPage);
    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    UINT GetFromPage() const;
    UINT GetToPage() const;
    // The page range the job prints: from..to kept within min..max (an empty range when the
    // clamped first page lies after the last).
    UINT GetFirstPageToPrint() const;
    UINT GetLastPageToPrint() const;

    // The page description for the pages shown: "第 3 頁", or "第 3-4 頁" for two pages.
    CString FormatPageDesc(UINT nFirstPage, UINT nPageCount) const;
};
