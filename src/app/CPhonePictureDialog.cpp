/*
 * Asks for the file name and size of a phone picture by running CSaveDlg in phone mode and copying
 * its results out.
 */
#include "app/CPhonePictureDialog.h"

#include "app/CSaveDlg.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CWnd.h"
#include "resources/AppDialogs.h"

namespace {

// The picture types of the save dialog, each named by its extension, in the save dialog's order.
constexpr const char16_t* kPictureTypeFilter = u"BMP|*.BMP|PNG|*.PNG|GIF|*.GIF|JPG|*.JPG|PCX|*.PCX|TGA|*.TGA|TIF|*.TIF||";

} // namespace

BOOL CPhonePictureDialog::PromptPhonePicture(CDtpDocument& doc, const CString& initialDir, CString& path, int& nSize)
{
    CWnd* pMain = AfxGetMainWnd();
    CSaveDlg dlg(FALSE, CString(u"BMP"), CString(),
                 OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST,
                 CString(kPictureTypeFilter), pMain ? pMain->GetWidget() : nullptr);
    // These fields must be set before DoModal, which builds the panel from the template and fills
    // the size list from the document's kind.
    dlg.m_ofn.lpTemplateName = IDD_FILE_PHONE;
    dlg.m_ofn.lpstrInitialDir = initialDir;
    dlg.m_bPhoneMode = 1;
    dlg.m_pPhoneDoc = &doc;
    // On cancel, path and nSize keep the caller's values.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    path = dlg.GetPathName();
    nSize = dlg.m_nSizeIndex;
    return TRUE;
}
