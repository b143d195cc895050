#include "framework/frame/CDialogBar.h"

#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/wnd/CCmdUI.h"

#include <QWidget>

#include <vector>

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {

// Button styles (the low four bits of a "Button" window's style) that keep their own state.
constexpr DWORD kAutoCheckBox = 0x3;
constexpr DWORD kAuto3State = 0x6;
constexpr DWORD kGroupBox = 0x7;
constexpr DWORD kAutoRadioButton = 0x9;

// The windows directly below the bar, in creation order.
std::vector<HWND> childWindows(CWnd* pParent)
{
    std::vector<HWND> out;
    for (CWnd* p = pParent->GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT))
        out.push_back(p->m_hWnd);
    return out;
}

} // namespace

CDialogBar::CDialogBar()
{
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 0;
    m_cyBottomBorder = 0;
}

CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    const DialogTemplate* pTemplate = DialogTemplate::Find(nIDTemplate);
    if (!pTemplate || m_hWnd)
        return FALSE;
    m_sizeDefault = pTemplate->GetPixelSize();
    // The bar is shown by its frame once the controls exist.
    const DWORD dwStyle = DWORD(nStyle);
    if (!CreateBar(pParentWnd, dwStyle & ~WS_VISIBLE, nID, reinterpret_cast<LPCTSTR>(pTemplate->GetCaption().utf16())))
        return FALSE;
    GetWidget()->setFont(pTemplate->GetFont());
    pTemplate->CreateControls(this);
    if (CFrameWnd* pFrame = GetDockingFrame()) {
        pFrame->RecalcLayout();
        if (dwStyle & WS_VISIBLE)
            pFrame->ShowControlBar(this, TRUE, FALSE);
    } else {
        UpdateBarSize();
        if (dwStyle & WS_VISIBLE)
            ShowWindow(SW_SHOWNA);
    }
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (bStretch)
        return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

void CDialogBar::DoPaint(CDC*)
{
    // The template's controls are the whole picture; the bar keeps no borders of its own.
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    for (const HWND h : childWindows(this)) {
        CWnd* pCtrl = CWnd::FromHandle(h);
        if (!pCtrl)
            continue;
        const int id = pCtrl->GetDlgCtrlID();
        if (id == 0 || id == -1 || LOWORD(DWORD(id)) == 0xFFFF)
            continue;
        state.m_nID = UINT(id);
        state.m_pOther = pCtrl;
        // The bar's own update handlers first.
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        BOOL bDisable = bDisableIfNoHndler;
        if (bDisable) {
            if (!(pCtrl->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
                bDisable = FALSE;
            } else {
                const DWORD type = pCtrl->GetStyle() & 0x0F;
                if (type == kAutoCheckBox || type == kAuto3State || type == kGroupBox || type == kAutoRadioButton)
                    bDisable = FALSE;
            }
        }
        state.DoUpdate(pTarget, bDisable);
    }
}
