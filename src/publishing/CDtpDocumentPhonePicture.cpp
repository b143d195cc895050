// CDtpDocument: the current page saved as a phone picture (or, for a cartoon figure, a head
// shot) at a size chosen from the main profile's size list, in a picture type of the file name.
#include "document/CDtpDocument.h"
#include "publishing/PublishingCommands.h"

#include "adapters/imaging/ImageKitError.h"
#include "framework/core/Seam.h"
#include "settings/CProgramProfiles.h"
#include "pictures/ImageSaveFormats.h"
#include "publishing/CPhonePicturePrompt.h"
#include "settings/TextFileHelpers.h"
#include "framework/collections/CStringList.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CWnd.h"
#include "resources/AppDialogs.h"
#include "pictures/GetImageErrorText.h"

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

void PublishingCommands::OnPhonePicture()
{
    CString path;
    int nSize = -1;
    if (const CDtpDocument::PhonePicturePromptFn& prompt = Seam<CDtpDocument::PhonePicturePrompt>::Get()) {
        if (!prompt(m_doc, path, nSize))
            return;
    } else {
        CPhonePicturePrompt* pPrompt = CPhonePicturePrompt::Get();
        if (!pPrompt || !pPrompt->PromptPhonePicture(m_doc, CDtpDocument::ExportFolder(), path, nSize))
            return;
    }
    if (nSize < 0 || path.isEmpty())
        return;

    // The chosen size: a key "<width>x<height>" of the kind's size section.
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    if (!pProfiles)
        return;
    CStringList keys;
    SplitDoubleNulList(keys, pProfiles->GetCfgKeys(CString(m_doc.m_nDocKind == CDtpDocument::kindCartoonFigure ? u"QQ_PHOTO" : u"CELL_RESOLUTION")));
    POSITION pos = keys.FindIndex(nSize);
    if (!pos)
        return;
    int nWidth = 0, nHeight = 0;
    if (!CDtpDocument::ParsePictureSize(QString(keys.GetAt(pos)), nWidth, nHeight))
        return;

    // The picture type of the name's last three letters; another type saves nothing.
    const CString ext(QString(path).right(3).toUpper());
    const int nFormat = ImageSaveFormats::GetImageFormatCode(ImageSaveFormats::GetImageTypeIndex(ext));
    if (nFormat == 0) {
        // Said, rather than saving nothing in silence.
        AfxMessageBox(GetImageErrorText(ImageKitError::kFormatNotSupported), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_doc.RenderSlideImage(path, nFormat, m_doc.GetCurrentPage(), nWidth, nHeight);
}
