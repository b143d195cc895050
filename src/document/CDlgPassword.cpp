/*
 * Runs one password template in three layouts by relabelling, hiding and moving its controls.
 * m_nLayout and m_bRetry must be set before the dialog opens, because OnInitDialog reads them once
 * to arrange the rows. It then lays skinned buttons over the OK and Cancel placeholders, which has
 * to come last since the buttons copy the placeholders' final positions. The typed strings pass
 * through DoDataExchange; the code here does not compare them.
 */
#include "document/CDlgPassword.h"

#include "controls/CBaseDlg.h"
#include "controls/SkinBitmap.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/DocumentDialogs.h"

namespace {
constexpr UINT IDS_PASSWORD = 32878;
constexpr UINT IDS_CONFIRM = 32879;
constexpr UINT IDS_OLD_PASSWORD = 32880;
constexpr UINT IDS_NEW_PASSWORD = 32881;
constexpr UINT IDS_TITLE_SET = 32882;
constexpr UINT IDS_TITLE_CHANGE = 32883;
constexpr UINT IDS_TITLE_ENTER = 32884;
constexpr UINT IDS_PASSWORD_WRONG = 32885;

CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}
} // namespace

// The cancel button has its own id, 1009, and not IDCANCEL, so its click needs an entry here to
// reach OnCancel.
BEGIN_MESSAGE_MAP(CDlgPassword, CDialog)
    ON_BN_CLICKED(CDlgPassword::kIdCancel, &CDlgPassword::OnCancelButton)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgPassword::CDlgPassword(CWnd* pParent) : CDialog(IDD_PASSWORD, pParent)
{
    if (!DialogTemplate::Find(IDD_PASSWORD))
        RegisterDocumentDialogs();
}

CDlgPassword::~CDlgPassword() = default;

void CDlgPassword::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // What a string holds depends on the layout: for change they are old, new and confirmation;
    // for set the first two are the password and its confirmation; for enter only the first is
    // used.
    DDX_Text(pDX, 1321, m_strPassword1);
    DDX_Text(pDX, 1327, m_strPassword2);
    DDX_Text(pDX, 1328, m_strPassword3);
}

void CDlgPassword::OnCancelButton() { OnCancel(); }

void CDlgPassword::OnPaint()
{
    PaintTiledBackground(this);
}

HBRUSH CDlgPassword::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // A null brush means the helper does not handle this kind of control, and the base class then
    // decides.
    if (HBRUSH hBrush = OnCtlColorTransparent(pDC, nCtlColor))
        return hBrush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDlgPassword::MakeButton(CDtpButton1& button, int nID)
{
    CWnd* pPlace = GetDlgItem(nID);
    // A button that already has its window is left alone, so it is not created twice.
    if (!pPlace || button.GetSafeHwnd())
        return;
    CRect rect;
    pPlace->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while a child is placed in client coordinates.
    ScreenToClient(&rect);
    rect.bottom = rect.top + CBaseDlg::kButtonHeight;
    // The button takes over the placeholder's id, so its clicks arrive as those of OK or Cancel.
    button.CreateButton(pPlace->GetWindowText(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, rect, this,
                        UINT(nID), -1);
}

int CDlgPassword::ControlTop(int nID) const
{
    CWnd* pCtl = GetDlgItem(nID);
    // A missing control counts as top 0.
    if (!pCtl)
        return 0;
    CRect rect;
    pCtl->GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect.top;
}

void CDlgPassword::MoveControlTop(int nID, int nTop)
{
    CWnd* pCtl = GetDlgItem(nID);
    if (!pCtl)
        return;
    CRect rect;
    pCtl->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Only the top changes; left edge, width and height are passed on as they were.
    pCtl->MoveWindow(rect.left, nTop, rect.Width(), rect.Height());
}

BOOL CDlgPassword::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto hide = [this](int nID) {
        if (CWnd* pCtl = GetDlgItem(nID))
            pCtl->ShowWindow(SW_HIDE);
    };
    auto show = [this](int nID) {
        if (CWnd* pCtl = GetDlgItem(nID))
            pCtl->ShowWindow(SW_SHOW);
    };
    auto height = [this](int nID) {
        CRect rect;
        if (CWnd* pCtl = GetDlgItem(nID))
            pCtl->GetWindowRect(&rect);
        return rect.Height();
    };
    // Buttons move up by dy and the dialog shrinks by as much.
    auto raise = [this](int dy) {
        // Both buttons move by the same distance, so they stay level with each other.
        MoveControlTop(IDOK, ControlTop(IDOK) - dy);
        MoveControlTop(kIdCancel, ControlTop(kIdCancel) - dy);
        CRect rect;
        GetWindowRect(&rect);
        MoveWindow(rect.left, rect.top, rect.Width(), rect.Height() - dy);
    };

    switch (m_nLayout) {
    case layoutChange:
        SetDlgItemText(1088, Text(IDS_OLD_PASSWORD));
        SetDlgItemText(1090, Text(IDS_NEW_PASSWORD));
        SetDlgItemText(1094, Text(IDS_CONFIRM));
        SetWindowText(Text(IDS_TITLE_CHANGE));
        break;
    case layoutEnter: {
        hide(1094);
        hide(1328);
        hide(1327);
        // Taken before anything moves, as the distance to raise is worked out from it.
        const int buttonTop = ControlTop(IDOK);
        if (m_bRetry) {
            SetDlgItemText(1088, Text(IDS_PASSWORD_WRONG));
            // The edit has moved a row down, so the message may use the whole first row.
            if (CWnd* pLabel = GetDlgItem(1088)) {
                CRect label, client;
                pLabel->GetWindowRect(&label);
                ScreenToClient(&label);
                GetClientRect(&client);
                // The label's left margin is repeated on the right: in a client area 300 wide with
                // the label at 20, it becomes 260 wide.
                pLabel->MoveWindow(label.left, label.top, client.Width() - 2 * label.left, label.Height());
            }
            SetDlgItemText(1090, Text(IDS_PASSWORD));
            show(1090);
            // The message fills the first row, so the edit moves to the second, beside label 1090.
            MoveControlTop(1321, ControlTop(1327));
            // The edit now stands in the second row, so the buttons go up to the top of the hidden
            // third one.
            raise(buttonTop - ControlTop(1328));
        } else {
            SetDlgItemText(1088, Text(IDS_PASSWORD));
            hide(1090);
            // Only the first row is in use, so the buttons go up to the second: with the buttons
            // at 100 and edit 1327 at 40, dy is 60, the buttons land at 40 and the dialog loses 60
            // in height.
            raise(buttonTop - ControlTop(1327));
        }
        SetWindowText(Text(IDS_TITLE_ENTER));
        break;
    }
    default:
        SetDlgItemText(1088, Text(IDS_PASSWORD));
        SetDlgItemText(1090, Text(IDS_CONFIRM));
        hide(1094);
        hide(1328);
        // Hiding a control does not change its size, so its height can still be read here.
        raise(height(1328));
        SetWindowText(Text(IDS_TITLE_SET));
        break;
    }
    // Placeholders moved after this point would leave the skinned buttons behind.
    MakeButton(m_btnOK, IDOK);
    MakeButton(m_btnCancel, kIdCancel);
    return TRUE;
}
