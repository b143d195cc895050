#include "pictures/CQPeoplePropertyBar.h"

#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CWinApp.h"
#include "resources/MainFrameDialogs.h"
#include "view/CDtpView.h"

IMPLEMENT_DYNAMIC(CQPeoplePropertyBar, CDialogBar)

CQPeoplePropertyBar::CQPeoplePropertyBar() = default;

CQPeoplePropertyBar::~CQPeoplePropertyBar() = default;

BOOL CQPeoplePropertyBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    if (nIDTemplate == IDD_PARTS_BAR)
        RegisterMainFrameDialogs();
    return CDialogBar::Create(pParentWnd, nIDTemplate, nStyle, nID);
}

void CQPeoplePropertyBar::Reload()
{
    // The category list and thumbnails come with the bar's controls; counting keeps the
    // refills observable until then.
    ++m_nReloads;
}

BOOL CQPeoplePropertyBar::SendPart(const CString& category, int nCategoryId, const CString& partPath)
{
    if (partPath.IsEmpty())
        return FALSE;
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* pView = pMain ? dynamic_cast<CDtpView*>(pMain->GetActiveView()) : nullptr;
    if (!pView || !pView->GetSafeHwnd())
        return FALSE;
    // Both live only during the send.
    CDtpView::CartoonPartRecord record;
    record.strCategory = category;
    record.nPartType = nCategoryId;
    const CString path = partPath;
    pView->SendMessage(CDtpView::WM_INSERT_CARTOON_PART, reinterpret_cast<WPARAM>(&record),
                       reinterpret_cast<LPARAM>(&path));
    return TRUE;
}
