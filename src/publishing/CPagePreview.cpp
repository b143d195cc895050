#include "publishing/CPagePreview.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/PreviewDialogs.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPagePreview, CDialog)

BEGIN_MESSAGE_MAP(CPagePreview, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CPagePreview::CPagePreview(CWnd* pParent) : CDialog(IDD_PAGE_PREVIEW, pParent)
{
    if (!DialogTemplate::Find(IDD_PAGE_PREVIEW))
        RegisterPreviewDialogs();
}

CPagePreview::~CPagePreview() = default;

BOOL CPagePreview::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    if (CWnd* pArea = GetDlgItem(IDC_PAGE_PREVIEW_AREA)) {
        pArea->GetWindowRect(&m_rcArea);
        ScreenToClient(&m_rcArea);
        pArea->ShowWindow(SW_HIDE);
    }
    CDtpPage* pPage = m_pDoc ? m_pDoc->GetPage(m_nPage) : nullptr;
    if (!pPage || pPage->m_nWidth <= 0 || pPage->m_nHeight <= 0 || m_rcArea.IsRectEmpty())
        return TRUE;
    // The whole page, as large as the area allows, keeping its proportions.
    const double scale = std::min(double(m_rcArea.Width()) / pPage->m_nWidth,
                                  double(m_rcArea.Height()) / pPage->m_nHeight);
    const int w = std::max(1, int(pPage->m_nWidth * scale));
    const int h = std::max(1, int(pPage->m_nHeight * scale));
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (m_pDoc->DrawPagePicture(pPage, &picture)) {
        m_picture = picture;
        const int x = m_rcArea.left + (m_rcArea.Width() - w) / 2;
        const int y = m_rcArea.top + (m_rcArea.Height() - h) / 2;
        m_rcPicture.SetRect(x, y, x + w, y + h);
    }
    return TRUE;
}

void CPagePreview::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(240, 240, 240));
    if (m_rcArea.IsRectEmpty())
        return;
    dc.FillSolidRect(&m_rcArea, RGB(128, 128, 128));
    if (!m_picture.isNull())
        dc.StretchImage(m_rcPicture.left, m_rcPicture.top, m_rcPicture.Width(), m_rcPicture.Height(), m_picture, 0, 0,
                        m_picture.width(), m_picture.height(), SRCCOPY);
}

void CPagePreview::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_rcPicture.PtInRect(point)) {
        EndDialog(IDOK);
        return;
    }
    CDialog::OnLButtonDblClk(nFlags, point);
}
