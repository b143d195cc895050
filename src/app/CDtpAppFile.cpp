#include "app/CDtpApp.h"

#include "framework/commondlg/CFileDialog.h"
#include "framework/wnd/WinMessages.h"

#include <QFileInfo>

BOOL CDtpApp::PromptSaveAs(CString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    CFileDialog dialog(FALSE, CString(suffix), path, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    return TRUE;
}
