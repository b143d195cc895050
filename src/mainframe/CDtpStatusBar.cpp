/*
 * Lays owner-drawn page buttons over panes of the status bar and turns a click into a page change.
 * Create makes the buttons with empty rectangles, SetupPanes gives the panes their ids and widths,
 * and PlacePageButtons then matches button to pane by command id, again after each resize.
 * PageOfButton maps button and document kind to a page index; showing the buttons and handling a
 * click both go through it, so a visible button and its target agree.
 */
#include "mainframe/CDtpStatusBar.h"

#include "document/CDtpDocument.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/frame/BarConst.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMap.h"
#include "mainframe/CFolderFrame.h"
#include "mainframe/CFolderTabCtrl.h"
#include "mainframe/CFolderView.h"
#include "mainframe/CMainFrame.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDtpStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(CDtpStatusBar, CStatusBar)
    ON_CONTROL_RANGE(BN_CLICKED, CDtpStatusBar::kFrontButton, CDtpStatusBar::kBackButton, &CDtpStatusBar::OnPageButton)
END_MESSAGE_MAP()

namespace {

// The order matters: SetupPanes addresses the page panes by their positions 3, 4 and 5, while
// PlacePageButtons looks them up by these ids.
const UINT kIndicators[] = {ID_SEPARATOR, CDtpStatusBar::kZoomPane, ID_SEPARATOR, CDtpStatusBar::kFrontButton,
                            CDtpStatusBar::kInsideButton, CDtpStatusBar::kBackButton};

// An id without a text gives an empty string, so the callers need no null check.
CString StringOf(UINT nID)
{
    const char16_t* text = StringTable::Lookup(nID);
    return text ? CString(text) : CString();
}

constexpr int kKindPostcard = 27;

// Kinds with a front, an inside and a back page, and kinds with a front and a back page.
bool HasInsidePage(int nKind)
{
    return nKind == CDtpDocument::kindGreetingCard || nKind == CDtpDocument::kindInvitation;
}
bool HasFrontAndBack(int nKind) { return HasInsidePage(nKind) || nKind == CDtpDocument::kindBusinessCard ||
                                       nKind == kKindPostcard; }

} // namespace

CDtpStatusBar::CDtpStatusBar()
    : m_btnFront(CString(u"FRONT.BMP"), CString(u"FRONTD.BMP")),
      m_btnInside(CString(u"INSIDE.BMP"), CString(u"INSIDED.BMP")),
      m_btnBack(CString(u"BACK.BMP"), CString(u"BACKD.BMP"))
{
}

CDtpStatusBar::~CDtpStatusBar() = default;

BOOL CDtpStatusBar::Create(CWnd* pParentWnd, DWORD, UINT)
{
    if (!CStatusBar::Create(pParentWnd, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR))
        return FALSE;
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    const CRect empty(0, 0, 0, 0);
    // The temporary string lives until the end of the statement, so its text is valid for the
    // whole Create call. The empty rectangle is replaced once PlacePageButtons finds the pane.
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
    PlacePageButtons();
    return TRUE;
}

// The back page's index depends on whether there is an inside page: a greeting card has front 0,
// inside 1 and back 2, while a business card has front 0 and back 1.
int CDtpStatusBar::PageOfButton(UINT nID, int nDocKind)
{
    switch (nID) {
    case kFrontButton:
        return HasFrontAndBack(nDocKind) ? 0 : -1;
    case kInsideButton:
        return HasInsidePage(nDocKind) ? 1 : -1;
    case kBackButton:
        return HasInsidePage(nDocKind) ? 2 : (HasFrontAndBack(nDocKind) ? 1 : -1);
    default:
        return -1;
    }
}

void CDtpStatusBar::ShowPageButtons(BOOL bShow)
{
    int nKind = 0;
    if (CFrameWnd* pFrame = GetDockingFrame())
        if (auto* pDoc = dynamic_cast<CDtpDocument*>(pFrame->GetActiveDocument()))
            nKind = pDoc->m_nDocKind;
    for (CDtpButton* pButton : {&m_btnFront, &m_btnInside, &m_btnBack}) {
        if (!pButton->m_hWnd)
            continue;
        // Hiding needs no page lookup, as bShow is tested first. SW_SHOWNA shows the button
        // without activating it.
        const bool show = bShow && PageOfButton(UINT(pButton->GetDlgCtrlID()), nKind) >= 0;
        pButton->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    }
}

void CDtpStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CStatusBar::OnSize(nType, cx, cy);
    PlacePageButtons();
}

void CDtpStatusBar::PlacePageButtons()
{
    // Sizing may come before the bar or its buttons have windows, and before SetupPanes has given
    // the panes their ids; in those cases there is nothing to place yet.
    if (!m_hWnd)
        return;
    for (CDtpButton* pButton : {&m_btnFront, &m_btnInside, &m_btnBack}) {
        if (!pButton->m_hWnd)
            continue;
        const int nPane = CommandToIndex(UINT(pButton->GetDlgCtrlID()));
        if (nPane < 0)
            continue;
        CRect pane;
        GetItemRect(nPane, &pane);
        // As large as the picture (the pane's inside without one), centred in the pane.
        const HDIB hDib = pButton->GetUpPicture();
        // A picture 11 pixels wide in a pane 15 wide starts 2 pixels from the pane's left edge. A
        // larger picture is limited to the pane, so the button never covers its neighbours.
        const int cx = std::min<int>(hDib ? DIBWidth(hDib) : pane.Width() - 2, pane.Width());
        const int cy = std::min<int>(hDib ? DIBHeight(hDib) : pane.Height() - 2, pane.Height());
        const int x = pane.left + (pane.Width() - cx) / 2;
        const int y = pane.top + (pane.Height() - cy) / 2;
        pButton->MoveWindow(x, y, cx, cy);
    }
}

// The message map sends the ids from 129 to 131 here, which takes in the inside button because its
// id lies between the other two.
void CDtpStatusBar::OnPageButton(UINT nID)
{
    auto* pFrame = dynamic_cast<CMainFrame*>(GetDockingFrame());
    auto* pDoc = pFrame ? dynamic_cast<CDtpDocument*>(pFrame->GetActiveDocument()) : nullptr;
    auto* pView = pFrame ? dynamic_cast<CFolderView*>(pFrame->GetActiveView()) : nullptr;
    if (!pDoc || !pView)
        return;
    const int nPage = PageOfButton(nID, pDoc->m_nDocKind);
    // The kind alone does not prove that the page exists: a greeting card with two pages has no
    // index 2, so its back button does nothing.
    if (nPage < 0 || nPage >= pDoc->GetPageCount())
        return;
    // The page tab follows, then the view shows the page as for a picked tab.
    if (CFolderFrame* pClient = pFrame->GetFolderFrame())
        pClient->GetTabCtrl().SelectItem(nPage);
    pView->OnPageTabChanged(nPage);
}
