/*
 * Gives dialogs a tiled background and owner-drawn buttons in place of template controls.
 * MakeButton captions from the string table and leaves the placeholder window alone, while
 * MakeTemplateButton takes over the placeholder's text and destroys it. Both need the dialog's
 * controls to exist and refuse a button that already has a window. Static texts answer the colour
 * query with a null brush, so the tiles from OnPaint show through them.
 */
#include "controls/CBaseDlg.h"

#include "controls/SkinBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CGdiObject.h"
#include "framework/dc/GdiConst.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"

#include <QApplication>
#include <QPalette>

HBRUSH OnCtlColorTransparent(CDC* pDC, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC || !pDC)
        return nullptr;
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    // The handle is not null although the brush paints nothing, so OnCtlColor returns it and skips
    // the default.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

IMPLEMENT_DYNAMIC(CBaseDlg, CDialog)

BEGIN_MESSAGE_MAP(CBaseDlg, CDialog)
    ON_WM_CTLCOLOR()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CBaseDlg::CBaseDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent)
{
    m_brushFace.CreateSolidBrush(ButtonFaceColor());
}

CBaseDlg::~CBaseDlg()
{
    m_brushFace.DeleteObject();
}

COLORREF CBaseDlg::ButtonFaceColor()
{
    const QColor c = QApplication::palette().color(QPalette::Active, QPalette::Button);
    return RGB(c.red(), c.green(), c.blue());
}

HBRUSH CBaseDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (HBRUSH hBrush = OnCtlColorTransparent(pDC, nCtlColor))
        return hBrush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CBaseDlg::OnPaint()
{
    PaintTiledBackground(this);
}

BOOL CBaseDlg::MakeButton(CWnd* pPlaceholder, CDtpButton1& button, CRect& rect, UINT nCaptionID)
{
    // A second call for the same button stops here and leaves rect unchanged.
    if (!pPlaceholder || !pPlaceholder->GetSafeHwnd() || button.GetSafeHwnd())
        return FALSE;
    pPlaceholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Only the bottom moves: a placeholder from 100 to 114 gives a button from 100 to 122.
    rect.bottom = rect.top + kButtonHeight;
    CString caption;
    caption.LoadString(nCaptionID);
    return button.CreateButton(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this,
                               UINT(pPlaceholder->GetDlgCtrlID()), -1)
               ? TRUE
               : FALSE;
}

BOOL CBaseDlg::MakeOKButton(CWnd* pPlaceholder) { return MakeButton(pPlaceholder, m_btnOK, m_rectOK, IDS_OK); }

BOOL CBaseDlg::MakeCancelButton(CWnd* pPlaceholder)
{
    return MakeButton(pPlaceholder, m_btnCancel, m_rectCancel, IDS_CANCEL);
}

BOOL CBaseDlg::MakeHelpButton(CWnd* pPlaceholder)
{
    return MakeButton(pPlaceholder, m_btnHelp, m_rectHelp, IDS_HELP);
}

BOOL CBaseDlg::MakeSkinButton(CWnd* pPlaceholder, CDtpButton1& button, UINT nCaptionID)
{
    CRect rect;
    return MakeButton(pPlaceholder, button, rect, nCaptionID);
}

BOOL CBaseDlg::MakeTemplateButton(UINT nID, CDtpButton1& button)
{
    CWnd* pPlaceholder = GetDlgItem(int(nID));
    if (!pPlaceholder || button.GetSafeHwnd())
        return FALSE;
    CRect rect;
    pPlaceholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    rect.bottom = rect.top + kButtonHeight;
    // The caption and rectangle must be read before DestroyWindow, because they go with the
    // window. Destroying it first also frees nID for the new button.
    const CString caption = pPlaceholder->GetWindowText();
    pPlaceholder->DestroyWindow();
    return button.CreateButton(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, nID, -1) ? TRUE : FALSE;
}
