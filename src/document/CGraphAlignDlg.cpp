/*
 * Turns clicks on six owner-drawn buttons into two independent choices and, on OK, into code
 * pairs. The kButtons table drives creation, clicks and painting, and its order must match
 * m_btnAlign. A click changes its row's choice and asks for a repaint; OnDrawItem then picks the
 * pressed or the normal picture from that choice. The codes are zeroed when the dialog opens and
 * filled in by OnOK, so they stay 0 after Cancel.
 */
#include "document/CGraphAlignDlg.h"

#include "controls/SkinBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/DocumentDialogs.h"

// The button ids form two separate runs, 1012 to 1013 and 1055 to 1058, so one handler needs two
// range entries.
IMPLEMENT_DYNAMIC(CGraphAlignDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CGraphAlignDlg, CBaseDlg)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DRAWITEM()
    ON_CONTROL_RANGE(BN_CLICKED, CGraphAlignDlg::IDC_MIDDLE, CGraphAlignDlg::IDC_BOTTOM, &CGraphAlignDlg::OnAlignButton)
    ON_CONTROL_RANGE(BN_CLICKED, CGraphAlignDlg::IDC_LEFT, CGraphAlignDlg::IDC_TOP, &CGraphAlignDlg::OnAlignButton)
    ON_BN_CLICKED(CGraphAlignDlg::IDC_HELP, &CGraphAlignDlg::OnHelpButton)
END_MESSAGE_MAP()

const CGraphAlignDlg::AlignButton CGraphAlignDlg::kButtons[6] = {
    {IDC_LEFT, 33222, {42, 36, 137, 112}, 0, 1},    {IDC_CENTER, 33223, {148, 36, 243, 112}, 0, 2},
    {IDC_RIGHT, 33224, {253, 36, 348, 112}, 0, 3},  {IDC_TOP, 33225, {42, 134, 137, 211}, 1, 1},
    {IDC_MIDDLE, 33226, {148, 134, 243, 211}, 1, 2}, {IDC_BOTTOM, 33227, {253, 134, 348, 211}, 1, 3},
};

CGraphAlignDlg::CGraphAlignDlg(CWnd* pParent) : CBaseDlg(IDD_GRAPH_ALIGN, pParent)
{
    if (!DialogTemplate::Find(IDD_GRAPH_ALIGN))
        RegisterDocumentDialogs();
    // The dialog owns both pictures until its destructor. A null handle is tolerated: OnDrawItem
    // then leaves that button unpainted.
    m_hDibNormal = LoadSkinBitmap(CString(u"ALIGN.BMP"), CString());
    m_hDibPressed = LoadSkinBitmap(CString(u"ALIGND.BMP"), CString());
}

CGraphAlignDlg::~CGraphAlignDlg()
{
    FreeDib(m_hDibNormal);
    FreeDib(m_hDibPressed);
}

// Choices 1 to 3 give codes 1127 to 1129 with partners 1133 to 1135, so a partner lies 6 above its
// code. Values outside 1 to 3 give 0 for both.
void CGraphAlignDlg::VerticalCodes(int nChoice, int& nCode, int& nPartner)
{
    const bool any = nChoice >= 1 && nChoice <= 3;
    nCode = any ? 1126 + nChoice : 0;
    nPartner = any ? 1132 + nChoice : 0;
}

// Continues the numbering of VerticalCodes: choice 1 gives 1130 and 1136, choice 3 gives 1132 and
// 1138.
void CGraphAlignDlg::HorizontalCodes(int nChoice, int& nCode, int& nPartner)
{
    const bool any = nChoice >= 1 && nChoice <= 3;
    nCode = any ? 1129 + nChoice : 0;
    nPartner = any ? 1135 + nChoice : 0;
}

BOOL CGraphAlignDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // The choices themselves are not reset, so the same dialog object opens again with its last
    // selection.
    m_nVerticalCode = m_nVerticalPartner = m_nHorizontalCode = m_nHorizontalPartner = 0;

    SetWindowPos(nullptr, 0, 0, 396, 301, SWP_NOZORDER | SWP_NOACTIVATE);
    if (CWnd* pFrame = GetDlgItem(IDC_FRAME))
        pFrame->MoveWindow(28, 16, 360 - 28, 228 - 16);
    // Centring comes after the resize because it depends on the final window size.
    CenterWindow();

    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    MakeHelpButton(GetDlgItem(IDC_HELP));

    for (int i = 0; i < 6; ++i) {
        CString caption;
        caption.LoadString(kButtons[i].nCaptionID);
        m_btnAlign[i].Create(reinterpret_cast<LPCTSTR>(caption.utf16()), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                             kButtons[i].rect, this, kButtons[i].nID);
    }
    return TRUE;
}

void CGraphAlignDlg::OnPaint()
{
    PaintTiledBackground(this);
}

// Reports the background as erased, leaving it to OnPaint and avoiding a flash between the two.
BOOL CGraphAlignDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CGraphAlignDlg::OnAlignButton(UINT nID)
{
    for (int i = 0; i < 6; ++i) {
        const AlignButton& place = kButtons[i];
        if (place.nID != nID)
            continue;
        int& choice = place.nRow == 0 ? m_nHorizontal : m_nVertical;
        // With centre (2) chosen, a click on centre gives 0 and a click on right gives 3.
        choice = choice == place.nValue ? 0 : place.nValue;
        Invalidate(FALSE);
        for (int j = 0; j < 6; ++j)
            if (kButtons[j].nRow == place.nRow && j != i && m_btnAlign[j].GetSafeHwnd())
                m_btnAlign[j].Invalidate(FALSE);
        // The clicked button repaints too: its picture follows the choice, not the press.
        if (m_btnAlign[i].GetSafeHwnd())
            m_btnAlign[i].Invalidate(FALSE);
        return;
    }
}

void CGraphAlignDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const AlignButton* pButton = nullptr;
    for (const AlignButton& place : kButtons)
        if (int(place.nID) == nIDCtl)
            pButton = &place;
    // Controls outside the table, such as OK, Cancel and Help, are left to the base class.
    if (!pButton || !lpDrawItemStruct || lpDrawItemStruct->CtlType != ODT_BUTTON) {
        CBaseDlg::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    const bool pressed = Choice(pButton->nRow) == pButton->nValue || (lpDrawItemStruct->itemAction & ODA_SELECT);
    HDIB hDib = pressed ? m_hDibPressed : m_hDibNormal;
    if (!hDib)
        return;
    // The part of the picture under the button's place in the dialog. Each button is a
    // window of its own here, so the part is painted into the button's own client area.
    CRect rcPicture(pButton->rect);
    // Left's place (42, 36, 137, 112) becomes (12, 32, 107, 108) in the picture, a part of 95 by
    // 76 pixels.
    rcPicture.OffsetRect(-kPictureX, -kPictureY);
    CRect rcButton(lpDrawItemStruct->rcItem);
    rcButton.right = rcButton.left + rcPicture.Width();
    rcButton.bottom = rcButton.top + rcPicture.Height();
    if (CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC))
        PaintDIB(pDC, &rcButton, hDib, &rcPicture, nullptr);
}

void CGraphAlignDlg::OnOK()
{
    // The codes must be ready before the base class closes the dialog.
    VerticalCodes(m_nVertical, m_nVerticalCode, m_nVerticalPartner);
    HorizontalCodes(m_nHorizontal, m_nHorizontalCode, m_nHorizontalPartner);
    CBaseDlg::OnOK();
}

void CGraphAlignDlg::OnHelpButton()
{
    // The main window's help command opens the help file.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_COMMAND, ID_HELP_FINDER, 0);
}
