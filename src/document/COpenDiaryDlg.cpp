#include "document/COpenDiaryDlg.h"

#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/WinMessages.h"
#include "resources/FileDialogs.h"

COpenDiaryDlg::COpenDiaryDlg(CWnd* pParent) : CDialog(IDD_OPEN_DIARY, pParent)
{
    if (!DialogTemplate::Find(IDD_OPEN_DIARY))
        RegisterFileDialogs();
}

COpenDiaryDlg::~COpenDiaryDlg() = default;

BOOL COpenDiaryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto place = [this](CWnd* pPlaceholder) {
        CRect rect;
        if (pPlaceholder) {
            pPlaceholder->GetWindowRect(&rect);
            ScreenToClient(&rect);
        }
        return rect.TopLeft();
    };
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    // Without its skin pictures a picture button could not be seen nor clicked: the template's
    // plain button is shown in its place instead, so the choice can still be made.
    auto make = [&](COlvenarButton& button, UINT nID, const char16_t* name) {
        CWnd* pPlaceholder = GetDlgItem(int(nID));
        const CPoint at = place(pPlaceholder);
        const CString base(name);
        if (button.CreateDIBButton(this, nID, 0, at.x, at.y, at.x + kPictureSide, at.y + kPictureSide,
                                   base + CString(u"U.bmp"), base + CString(u"D.bmp"), base + CString(u"O.bmp"), style))
            return;
        if (button.GetSafeHwnd())
            button.DestroyWindow();
        if (pPlaceholder)
            pPlaceholder->ShowWindow(SW_SHOW);
    };
    make(m_btnOld, IDOK, u"OpenOld");
    make(m_btnNew, IDCANCEL, u"OpenNew");
    return TRUE;
}
