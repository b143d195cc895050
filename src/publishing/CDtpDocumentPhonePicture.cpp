// CDtpDocument: the current page saved as a phone picture (or, for a cartoon figure, a head
// shot) at a size chosen from the main profile's size list, in a picture type of the file name.
#include "document/CDtpDocument.h"

#include "adapters/imaging/ImageKitError.h"
#include "app/CDtpApp.h"
#include "app/CSaveDlg.h"
#include "settings/TextFileHelpers.h"
#include "framework/collections/CStringList.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CWnd.h"
#include "resources/AppDialogs.h"
#include "view/GetImageErrorText.h"

namespace {

CDtpDocument::PhonePicturePromptFn g_phonePrompt;

// The picture types of the save dialog, each named by its extension, in the save dialog's order.
constexpr const char16_t* kPictureTypeFilter = u"BMP|*.BMP|PNG|*.PNG|GIF|*.GIF|JPG|*.JPG|PCX|*.PCX|TGA|*.TGA|TIF|*.TIF||";

} // namespace

void CDtpDocument::SetPhonePicturePromptForTesting(PhonePicturePromptFn fn) { g_phonePrompt = std::move(fn); }

bool CDtpDocument::ParsePictureSize(const QString& key, int& nWidth, int& nHeight)
{
    const QString lower = key.toLower();
    const qsizetype x = lower.indexOf(u'x');
    if (x < 0)
        return false;
    bool okW = false, okH = false;
    nWidth = lower.left(x).trimmed().toInt(&okW);
    nHeight = lower.mid(x + 1).trimmed().toInt(&okH);
    return okW && okH && nWidth > 0 && nHeight > 0;
}

void CDtpDocument::OnPhonePicture()
{
    CString path;
    int nSize = -1;
    if (g_phonePrompt) {
        if (!g_phonePrompt(*this, path, nSize))
            return;
    } else {
        CWnd* pMain = AfxGetMainWnd();
        CSaveDlg dlg(FALSE, CString(u"BMP"), CString(),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST,
                     CString(kPictureTypeFilter), pMain ? pMain->GetWidget() : nullptr);
        dlg.m_ofn.lpTemplateName = IDD_FILE_PHONE;
        dlg.m_ofn.lpstrInitialDir = ExportFolder();
        dlg.m_bPhoneMode = 1;
        dlg.m_pPhoneDoc = this;
        if (dlg.DoModal() != IDOK)
            return;
        path = dlg.GetPathName();
        nSize = dlg.m_nSizeIndex;
    }
    if (nSize < 0 || path.isEmpty())
        return;

    // The chosen size: a key "<width>x<height>" of the kind's size section.
    CDtpApp* pApp = CDtpApp::GetApp();
    if (!pApp)
        return;
    CStringList keys;
    SplitDoubleNulList(keys, pApp->GetCfgKeys(CString(m_nDocKind == kindCartoonFigure ? u"QQ_PHOTO" : u"CELL_RESOLUTION")));
    POSITION pos = keys.FindIndex(nSize);
    if (!pos)
        return;
    int nWidth = 0, nHeight = 0;
    if (!ParsePictureSize(QString(keys.GetAt(pos)), nWidth, nHeight))
        return;

    // The picture type of the name's last three letters; another type saves nothing.
    const CString ext(QString(path).right(3).toUpper());
    const int nFormat = CSaveDlg::GetImageFormatCode(CSaveDlg::GetImageTypeIndex(ext));
    if (nFormat == 0) {
        // Said, rather than saving nothing in silence.
        AfxMessageBox(GetImageErrorText(ImageKitError::kFormatNotSupported), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    RenderSlideImage(path, nFormat, GetCurrentPage(), nWidth, nHeight);
}
