#include "mainframe/CDtpStatusBar.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/frame/BarConst.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"

IMPLEMENT_DYNAMIC(CDtpStatusBar, CStatusBar)

namespace {

const UINT kIndicators[] = {ID_SEPARATOR, CDtpStatusBar::kZoomPane, ID_SEPARATOR, CDtpStatusBar::kFrontButton,
                            CDtpStatusBar::kInsideButton, CDtpStatusBar::kBackButton};

CString StringOf(UINT nID)
{
    const char16_t* text = StringTable::Lookup(nID);
    return text ? CString(text) : CString();
}

} // namespace

CDtpStatusBar::CDtpStatusBar() = default;

CDtpStatusBar::~CDtpStatusBar() = default;

BOOL CDtpStatusBar::Create(CWnd* pParentWnd, DWORD, UINT)
{
    if (!CStatusBar::Create(pParentWnd, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR))
        return FALSE;
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    const CRect empty(0, 0, 0, 0);
    m_btnFront.Create(reinterpret_cast<LPCTSTR>(StringOf(kFrontButton).utf16()), style, empty, this, kFrontButton);
    m_btnInside.Create(reinterpret_cast<LPCTSTR>(StringOf(kInsideButton).utf16()), style, empty, this, kInsideButton);
    m_btnBack.Create(reinterpret_cast<LPCTSTR>(StringOf(kBackButton).utf16()), style, empty, this, kBackButton);
    return TRUE;
}

BOOL CDtpStatusBar::SetupPanes()
{
    if (!SetIndicators(kIndicators, int(std::size(kIndicators))))
        return FALSE;
    SetPaneInfo(2, 0, SBPS_NOBORDERS, 0);
    SetPaneInfo(3, kFrontButton, SBPS_NOBORDERS, 11);
    SetPaneInfo(4, kInsideButton, SBPS_NOBORDERS, 23);
    SetPaneInfo(5, kBackButton, SBPS_NOBORDERS, 11);
    return TRUE;
}

void CDtpStatusBar::ShowPageButtons(BOOL bShow)
{
    for (CButton* pButton : {&m_btnFront, &m_btnInside, &m_btnBack}) {
        if (pButton->m_hWnd)
            pButton->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    }
}
