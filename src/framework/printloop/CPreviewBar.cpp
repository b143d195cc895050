/*
 * Builds a row of push buttons from a fixed table and turns each click into a WM_COMMAND sent to
 * the owner window. CreateBar must succeed first: it makes the bar's window, then the buttons,
 * then places them. Later changes find a button by its command id, and a new caption lays the
 * whole row out again because widths follow the text. The button objects stay in m_buttons until
 * the bar's destructor deletes them.
 */
#include "framework/printloop/CPreviewBar.h"

#include "framework/object/RuntimeClassMacros.h"
#include "framework/printloop/PrintLoopText.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/WinMessages.h"

#include <QPushButton>

#include <algorithm>

IMPLEMENT_DYNAMIC(CPreviewBar, CWnd)

namespace {

constexpr int kButtonHeight = 24;
constexpr int kMargin = 3;
constexpr int kGap = 4;

struct ButtonDef {
    UINT nID;
    const char* text;
};

// The order here is the order from left to right on the bar.
const ButtonDef kButtons[] = {
    {AFX_ID_PREVIEW_PRINT, PrintLoopText::kPrint},     {AFX_ID_PREVIEW_NEXT, PrintLoopText::kNext},
    {AFX_ID_PREVIEW_PREV, PrintLoopText::kPrev},       {AFX_ID_PREVIEW_NUMPAGE, PrintLoopText::kTwoPage},
    {AFX_ID_PREVIEW_ZOOMIN, PrintLoopText::kZoomIn},   {AFX_ID_PREVIEW_ZOOMOUT, PrintLoopText::kZoomOut},
    {AFX_ID_PREVIEW_CLOSE, PrintLoopText::kClose},
};

// A push button of the bar; the bar deletes it.
class PreviewButton : public CWndT<QPushButton> {};

} // namespace

CPreviewBar::CPreviewBar() = default;

CPreviewBar::~CPreviewBar()
{
    for (CWnd* p : m_buttons)
        delete p;
}

BOOL CPreviewBar::CreateBar(CWnd* pParent, CWnd* pOwner)
{
    // A second call on a bar that has its window is refused, so the buttons are not added twice.
    if (!pParent || m_hWnd)
        return FALSE;
    if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, GetBarHeight()), pParent, AFX_IDW_PREVIEW_BAR))
        return FALSE;
    m_pOwner = pOwner ? pOwner : pParent;
    for (const ButtonDef& def : kButtons) {
        auto* pButton = new PreviewButton;
        const CString text(def.text);
        if (!pButton->Create(nullptr, reinterpret_cast<LPCTSTR>(text.utf16()), WS_CHILD | WS_VISIBLE,
                             CRect(0, 0, 80, kButtonHeight), this, def.nID)) {
            // A button that cannot be created is left out; GetButton then gives null for its id
            // and EnableButton does nothing.
            delete pButton;
            continue;
        }
        m_buttons.push_back(pButton);
        QPushButton* pQt = pButton->GetQtWidget();
        pQt->setFocusPolicy(Qt::NoFocus);
        const UINT nID = def.nID;
        const HWND hButton = pButton->m_hWnd;
        // The button is also the connection's context, so the connection, and with it the captured
        // bar pointer, ends when the button is deleted.
        QObject::connect(pQt, &QPushButton::clicked, pQt, [this, nID, hButton] {
            if (m_pOwner && m_pOwner->m_hWnd)
                m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(int(nID), int(BN_CLICKED)),
                                      LPARAM(hButton.toParam()));
        });
    }
    layoutButtons();
    return TRUE;
}

int CPreviewBar::GetBarHeight() const { return kButtonHeight + 2 * kMargin; }

CWnd* CPreviewBar::GetButton(UINT nID) const
{
    for (CWnd* p : m_buttons)
        if (UINT(p->GetDlgCtrlID()) == nID)
            return p;
    return nullptr;
}

void CPreviewBar::EnableButton(UINT nID, BOOL bEnable)
{
    if (CWnd* p = GetButton(nID))
        p->EnableWindow(bEnable);
}

void CPreviewBar::SetButtonText(UINT nID, const CString& strText)
{
    if (CWnd* p = GetButton(nID)) {
        // The owner sets the caption after every change, so an unchanged text skips the new
        // layout.
        if (p->GetWindowText() != strText) {
            p->SetWindowText(strText);
            layoutButtons();
        }
    }
}

void CPreviewBar::layoutButtons()
{
    // Two buttons of the least width, 64, start at x = 3 and x = 3 + 64 + 4 = 71.
    int x = kMargin;
    for (CWnd* p : m_buttons) {
        auto* pQt = static_cast<QPushButton*>(p->GetWidget());
        const int w = std::max(pQt->sizeHint().width(), 64);
        p->MoveWindow(x, kMargin, w, kButtonHeight);
        x += w + kGap;
    }
}
