#include "document/COpenDiaryDlg.h"

#include "framework/dialog/DialogTemplate.h"
#include "resources/FileDialogs.h"

COpenDiaryDlg::COpenDiaryDlg(CWnd* pParent) : CDialog(IDD_OPEN_DIARY, pParent)
{
    if (!DialogTemplate::Find(IDD_OPEN_DIARY))
        RegisterFileDialogs();
}

COpenDiaryDlg::~COpenDiaryDlg() = default;
