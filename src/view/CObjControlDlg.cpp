/*
 * Builds the panel's buttons and object list over the template's placeholders and turns clicks
 * into WM_COMMAND messages. Stacking, hyperlink and delete go to the view through sendToView,
 * while effects and lock go to the list, which knows the chosen row. Both targets are checked for
 * a live window before anything is sent. One index ties kButtonIds, kPrefixes and m_buttons
 * together, so the three must keep the same order.
 */
#include "view/CObjControlDlg.h"

#include "controls/CBaseDlg.h"
#include "controls/SkinBitmap.h"
#include "document/CDtpObj.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "resources/ObjectPanelDialogs.h"
#include "view/CDtpView.h"
#include "view/KeepAboveTabRow.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The view's commands the buttons send.
constexpr UINT ID_OBJECT_TO_BACK = 32839;
constexpr UINT ID_OBJECT_BACKWARD = 32857;
constexpr UINT ID_OBJECT_FORWARD = 32859;
constexpr UINT ID_OBJECT_TO_FRONT = 32838;
constexpr UINT ID_HYPERLINK = 32945;
constexpr UINT ID_EDIT_CLEAR = 57632;

// Each button's picture prefix, by the order of CObjControlDlg::kButtonIds.
constexpr const char16_t* kPrefixes[8] = {u"bottom_", u"down_", u"up_", u"top_",
                                          u"effect_", u"lock_", u"link_", u"trashCan_"};

} // namespace

IMPLEMENT_DYNAMIC(CObjControlDlg, CDialog)

BEGIN_MESSAGE_MAP(CObjControlDlg, CDialog)
    ON_WM_CLOSE()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(1013, &CObjControlDlg::OnToBack)
    ON_BN_CLICKED(1336, &CObjControlDlg::OnBackward)
    ON_BN_CLICKED(1335, &CObjControlDlg::OnForward)
    ON_BN_CLICKED(1058, &CObjControlDlg::OnToFront)
    ON_BN_CLICKED(32766, &CObjControlDlg::OnEffects)
    ON_BN_CLICKED(1351, &CObjControlDlg::OnLockButton)
    ON_BN_CLICKED(1369, &CObjControlDlg::OnLink)
    ON_BN_CLICKED(1010, &CObjControlDlg::OnDelete)
END_MESSAGE_MAP()

CObjControlDlg::CObjControlDlg(CDtpView* pView) : CDialog(IDD_OBJECT_PANEL, pView), m_pView(pView)
{
    // The template must be registered before CreatePanel asks for it; the lookup keeps a second
    // panel from registering it again.
    if (!DialogTemplate::Find(IDD_OBJECT_PANEL))
        RegisterObjectPanelDialogs();
}

CObjControlDlg::~CObjControlDlg()
{
    // The window goes first, while m_list and m_buttons, which wrap its child windows, still
    // exist.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CObjControlDlg::CreatePanel()
{
    return Create(IDD_OBJECT_PANEL, m_pView);
}

COlvenarButton* CObjControlDlg::GetButton(UINT nID)
{
    // Gives null for an unknown id and also for a button whose window has not been made yet.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (kButtonIds[i] == nID)
            return m_buttons[i].GetSafeHwnd() ? &m_buttons[i] : nullptr;
    return nullptr;
}

void CObjControlDlg::RefillList()
{
    if (m_list.GetSafeHwnd())
        m_list.Refill();
}

BOOL CObjControlDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pView) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // With a 768 pixel screen the top is 768 - 423 = 345 and the bottom 345 + 355 = 700.
        const int screenHeight = screen ? screen->geometry().height() : 768;
        MoveWindow(8, screenHeight - 423, 185, 355);
        KeepAboveTabRow(this);
        Invalidate();
    }
    // Gives the place of the template's control nID in the panel's client coordinates. It is asked
    // before the button with the same id is made, since GetDlgItem could then find either of the
    // two.
    auto placeholder = [this](UINT nID) {
        CRect rect;
        if (CWnd* pPlace = GetDlgItem(int(nID))) {
            pPlace->GetWindowRect(&rect);
            ScreenToClient(&rect);
        }
        return rect;
    };
    auto make = [this](UINT nID, const CRect& rect) {
        size_t i = 0;
        // The search has no end check: nID must be one of kButtonIds.
        while (kButtonIds[i] != nID)
            ++i;
        // Button 1013, for example, gets "bottom_n.bmp", "bottom_d.bmp" and "bottom_r.bmp".
        const CString prefix(kPrefixes[i]);
        m_buttons[i].CreateDIBButton(this, nID, 0, rect.left, rect.top, rect.right, rect.bottom,
                                     prefix + CString(u"n.bmp"), prefix + CString(u"d.bmp"), prefix + CString(u"r.bmp"),
                                     WS_CHILD | WS_VISIBLE | BS_OWNERDRAW);
    };
    // These four come before the list because the list's top is measured from button 1013. Only
    // the placeholder's top left corner counts; the size is fixed at 19 x 19.
    for (UINT nID : {1335u, 1336u, 1058u, 1013u}) {
        CRect rect = placeholder(nID);
        rect.right = rect.left + 19;
        rect.bottom = rect.top + 19;
        make(nID, rect);
    }
    CRect client;
    GetClientRect(&client);
    CRect bottomButton;
    if (COlvenarButton* pBottom = GetButton(1013)) {
        pBottom->GetWindowRect(&bottomButton);
        ScreenToClient(&bottomButton);
    }
    // If button 1013 ends at y 24, the list runs from 26 to 308 and the lower buttons from 311 to
    // 329.
    const CRect listRect(client.left + 3, bottomButton.bottom + 2, client.right - 3, bottomButton.bottom + 2 + 282);
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, listRect, this,
                  IDC_OBJECT_LIST);
    m_list.Refill();
    for (UINT nID : {32766u, 1351u, 1369u, 1010u}) {
        const CRect place = placeholder(nID);
        make(nID, CRect(place.left, listRect.bottom + 3, place.left + 19, listRect.bottom + 21));
    }
    // This comes last, when the list is filled and all eight buttons have been made.
    m_list.UpdateButtons(m_list.GetRowObject(m_list.m_nCurItem));
    return TRUE;
}

BOOL CObjControlDlg::PreTranslateMessage(MSG* pMsg)
{
    if (m_pView && m_pView->GetSafeHwnd()) {
        // The high bit of GetAsyncKeyState tells whether the key is down at this moment; the
        // message itself is not examined.
        if ((GetAsyncKeyState(int(VK_RETURN)) & 0x8000) || (GetAsyncKeyState(int(VK_DELETE)) & 0x8000)) {
            m_pView->SetFocus();
            m_pView->PostMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
        } else if ((GetAsyncKeyState(int(VK_CONTROL)) & 0x8000) || (GetAsyncKeyState(int(VK_SHIFT)) & 0x8000) ||
                   (GetAsyncKeyState(int(VK_MENU)) & 0x8000)) {
            m_pView->SetFocus();
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CObjControlDlg::OnClose()
{
    ShowWindow(SW_HIDE);
}

void CObjControlDlg::OnPaint()
{
    PaintTiledBackground(this);
}

HBRUSH CObjControlDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // A null brush means the helper does not handle this kind of control, and the dialog's own
    // colouring applies.
    if (HBRUSH hBrush = OnCtlColorTransparent(pDC, nCtlColor))
        return hBrush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CObjControlDlg::sendToView(UINT nCommand)
{
    // SendMessage returns only after the view has handled the command.
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->SendMessage(WM_COMMAND, nCommand, 0);
}

void CObjControlDlg::OnToBack() { sendToView(ID_OBJECT_TO_BACK); }
void CObjControlDlg::OnBackward() { sendToView(ID_OBJECT_BACKWARD); }
void CObjControlDlg::OnForward() { sendToView(ID_OBJECT_FORWARD); }
void CObjControlDlg::OnToFront() { sendToView(ID_OBJECT_TO_FRONT); }
void CObjControlDlg::OnLink() { sendToView(ID_HYPERLINK); }
void CObjControlDlg::OnDelete() { sendToView(ID_EDIT_CLEAR); }

void CObjControlDlg::OnEffects()
{
    if (m_list.GetSafeHwnd())
        m_list.SendMessage(WM_COMMAND, CDtpListBox::ID_EFFECTS, 0);
}

void CObjControlDlg::OnLockButton()
{
    if (!m_list.GetSafeHwnd())
        return;
    // GetCurSel gives -1 when no row is chosen, and then there is nothing to lock.
    const int nSel = m_list.GetCurSel();
    if (nSel < 0 || nSel >= m_list.GetCount())
        return;
    CDtpObj* pObj = m_list.GetRowObject(nSel);
    // A locked object is unlocked; any other row, even one without an object, sends ID_LOCK.
    const UINT nCommand = pObj && pObj->IsLocked() ? CDtpListBox::ID_UNLOCK : CDtpListBox::ID_LOCK;
    m_list.SendMessage(WM_COMMAND, nCommand, 0);
}
