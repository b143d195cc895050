/*
 * Shows the About box. The constructor makes sure the dialog template is registered, OnInitDialog
 * sets up the skinned button, the icon and the texts, and the paint and colour handlers together
 * let the tiled background show behind the labels.
 */
#include "app/CAboutDlg.h"

#include "controls/CBaseDlg.h"
#include "controls/SkinBitmap.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/AppDialogs.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorImage.h"

#include <QApplication>
#include <QIcon>

namespace {

// The program icon at the icon control's size, made once (the icon the windows carry); null
// when the program has no icon.
HICON programIcon()
{
    // Kept for the whole run and shared by later boxes; a null result is not kept, so the next
    // call tries again.
    static HICON icon = nullptr;
    if (!icon) {
        const QImage image = QApplication::windowIcon().pixmap(32, 32).toImage();
        if (!image.isNull())
            icon = CreateCursorFromImage(
                CursorImage::FromArgb(image.convertToFormat(QImage::Format_ARGB32), QPoint()));
    }
    return icon;
}

} // namespace

IMPLEMENT_DYNAMIC(CAboutDlg, CDialog)

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX, nullptr)
{
    if (!DialogTemplate::Find(IDD_ABOUTBOX))
        RegisterAppDialogs();
}

CAboutDlg::~CAboutDlg() = default;

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();

    if (CWnd* pPlace = GetDlgItem(IDOK)) {
        pPlace->GetWindowRect(&m_rectOK);
        ScreenToClient(&m_rectOK);
        // Position and width come from the template's button, the height from the skin's fixed
        // button height.
        m_rectOK.bottom = m_rectOK.top + CBaseDlg::kButtonHeight;
        CString caption;
        caption.LoadString(IDS_OK);
        m_btnOK.CreateButton(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, m_rectOK, this, IDOK, -1);
    }

    // The control must be attached to m_wndIcon before it can take the icon.
    m_wndIcon.SubclassDlgItem(IDC_ABOUT_ICON, this);
    if (HICON hIcon = programIcon())
        m_wndIcon.SetIcon(hIcon);

    CString label, name;
    label.LoadString(IDS_PRODUCT_LABEL);
    name.LoadString(IDS_APP_TITLE);
    SetDlgItemText(IDC_ABOUT_PRODUCT, label + name);
    label.LoadString(IDS_VERSION_LABEL);
    SetDlgItemText(IDC_ABOUT_VERSION, label + CString(u"v 9.00.00 "));
    return TRUE;
}

void CAboutDlg::OnPaint()
{
    PaintTiledBackground(this);
}

HBRUSH CAboutDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // A null brush means the transparent handling does not apply, and the base class decides.
    if (HBRUSH hBrush = OnCtlColorTransparent(pDC, nCtlColor))
        return hBrush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CAboutDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, because OnPaint covers it with tiles; erasing first would
    // only flicker.
    return TRUE;
}
