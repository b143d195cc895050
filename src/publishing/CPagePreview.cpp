/*
 * Shows one page of a document in a modal dialog. OnInitDialog takes the place of the template's
 * area control for the HTML control and keeps it in m_rcArea; GetPictureRect adds that corner to
 * the picture's own rectangle, and the double click handler tests against the result.
 */
#include "publishing/CPagePreview.h"

#include "document/CDtpDocument.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/PreviewDialogs.h"

IMPLEMENT_DYNAMIC(CPagePreview, CBaseDlg)

BEGIN_MESSAGE_MAP(CPagePreview, CBaseDlg)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CPagePreview::CPagePreview(CWnd* pParent) : CBaseDlg(IDD_PAGE_PREVIEW, pParent)
{
    if (!DialogTemplate::Find(IDD_PAGE_PREVIEW))
        RegisterPreviewDialogs();
}

CPagePreview::~CPagePreview() = default;

BOOL CPagePreview::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    CenterWindow();
    // The skinned "確定" in place of the template's exit button.
    if (CWnd* pExit = GetDlgItem(IDOK); pExit && MakeOKButton(pExit))
        pExit->DestroyWindow();
    if (CWnd* pArea = GetDlgItem(IDC_PAGE_PREVIEW_AREA)) {
        pArea->GetWindowRect(&m_rcArea);
        ScreenToClient(&m_rcArea);
        // The area control serves as a ruler: it is measured first, then hidden so that it does
        // not lie over the HTML control.
        pArea->ShowWindow(SW_HIDE);
        m_htmlCtrl.CreatePagePreview(m_rcArea, this, m_pDoc, m_nPage, IDC_PAGE_PREVIEW_AREA);
    }
    return TRUE;
}

CRect CPagePreview::GetPictureRect() const
{
    CRect rect = m_htmlCtrl.GetPictureRect();
    rect.OffsetRect(m_rcArea.left, m_rcArea.top);
    return rect;
}

void CPagePreview::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (GetPictureRect().PtInRect(point)) {
        EndDialog(IDOK);
        return;
    }
    CBaseDlg::OnLButtonDblClk(nFlags, point);
}
