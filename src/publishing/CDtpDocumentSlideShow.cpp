// CDtpDocument: the pages handed to programs outside this one. The slideshow writes every page as
// a numbered JPG and a list for the slideshow companion; the screen saver does the same into a
// folder of its own and points the desktop's slideshow saver at it; the uploads hand the current
// page to an upload companion. Companions are looked for in the program folder and started with
// an argument list.
#include "document/CDtpDocument.h"
#include "publishing/PublishingCommands.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "settings/ProgramFolders.h"
#include "settings/CWorkFolders.h"
#include "document/CDtpPage.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/paths/DataPath.h"
#include "framework/shell/ScreenSaverSetting.h"
#include "framework/shell/ShellOpen.h"
#include "framework/wnd/CCmdUI.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

constexpr UINT IDS_PRODUCT_NAME = 57590;  // "Vellumetry"
constexpr UINT IDS_CANNOT_CREATE = 57591; // "無法建立 %s。"
constexpr UINT IDS_CANNOT_RUN = 57592;    // "無法執行 %s。"
constexpr UINT ID_UPLOAD_FLICKR = 33933;

const CString kSlideShowCompanion(u"SlideRun.exe");
const CString kFacebookCompanion(u"FbSend.exe");
const CString kFlickrCompanion(u"FlickrSend.exe");

CString SlidePictureName(int n) { return CString(QStringLiteral("VM8%1.jpg").arg(n, 4, 10, QChar(u'0'))); }

CString MessageWithPath(UINT nId, const QString& path)
{
    CString text;
    text.Format(nId, CString(QDir::toNativeSeparators(path)));
    return text;
}

// Writes the list; a failure says so with its path.
bool WriteSlideList(const QString& path, const QStringList& pictures)
{
    if (!CDtpDocument::WriteWholeFile(CString(path), CDtpDocument::SlideListBytes(pictures))) {
        AfxMessageBox(MessageWithPath(IDS_CANNOT_CREATE, path), MB_OK);
        return false;
    }
    return true;
}

} // namespace

QByteArray CDtpDocument::SlideListBytes(const QStringList& pictures)
{
    QByteArray list = "~Olvenar\r\n";
    for (const QString& picture : pictures) {
        const QFileInfo info(picture);
        list += "!" + QFile::encodeName(info.absoluteFilePath()) + "\r\n";
        const QString name = info.completeBaseName();
        if (!name.isEmpty())
            list += "@" + QFile::encodeName(name) + "\r\n";
        const QDateTime written = info.lastModified();
        if (written.isValid()) {
            const QDate date = written.toLocalTime().date();
            list += QStringLiteral("$%1/%2/%3\r\n")
                        .arg(date.year(), 2, 10, QChar(u'0'))
                        .arg(date.month(), 2, 10, QChar(u'0'))
                        .arg(date.day(), 2, 10, QChar(u'0'))
                        .toLatin1();
        }
    }
    return list;
}

CString CDtpDocument::FindCompanion(const CString& programName)
{
    if (g_strProgDir.IsEmpty() || !QFileInfo(QString(g_strProgDir)).isDir())
        return CString();
    const QString path = DataPath::FindBareFile(QString(g_strProgDir), QString(programName));
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable() ? CString(info.absoluteFilePath()) : CString();
}

CString CDtpDocument::SlideShowFolder()
{
    // The remembered export folder, else the projects folder, never the current folder.
    QString base = QString(ExportFolder());
    if (base.isEmpty()) {
        if (CWorkFolders* pFolders = CWorkFolders::Get())
            base = QString(pFolders->m_strProjectsDir);
    }
    if (base.isEmpty())
        base = QString(UserDir());
    CString product;
    product.LoadString(IDS_PRODUCT_NAME);
    return CString(DataPath::Join(DataPath::Join(base, QString(product)), QStringLiteral("MySlideShow")) + u'/');
}

int CDtpDocument::NextSlideNumber(const CString& folder, int nFrom)
{
    int n = std::max(nFrom, 1);
    while (QFileInfo::exists(DataPath::Join(QString(folder), QString(SlidePictureName(n)))))
        ++n;
    return n;
}

QStringList CDtpDocument::RenderSlides(const CString& folder)
{
    // Pages draw without a view too, so a document not shown still gives its pictures.
    QStringList pictures;
    int n = 1;
    for (int i = 0; i < GetPageCount(); ++i) {
        CDtpPage* pPage = GetPage(i);
        if (!pPage)
            continue;
        n = NextSlideNumber(folder, n);
        const QString path = DataPath::Join(QString(folder), QString(SlidePictureName(n)));
        // At most one pixel a page unit: the box is the page's own size.
        if (RenderSlideImage(CString(path), ImageFileWriter::kFormatJpg, pPage, pPage->m_nWidth, pPage->m_nHeight))
            pictures.append(path);
        ++n;
    }
    return pictures;
}

void PublishingCommands::OnSlideShow()
{
    const CString folder = CDtpDocument::SlideShowFolder();
    if (!QDir().mkpath(QString(folder))) {
        AfxMessageBox(MessageWithPath(IDS_CANNOT_CREATE, QString(folder)), MB_OK);
        return;
    }
    const QStringList pictures = m_doc.RenderSlides(folder);
    if (pictures.isEmpty())
        return;
    if (!WriteSlideList(QString(CDtpDocument::UserDir()) + QStringLiteral("SlideRun.lst"), pictures))
        return;
    // Without the companion the pictures and the list are all the command leaves.
    const CString companion = CDtpDocument::FindCompanion(kSlideShowCompanion);
    if (companion.IsEmpty())
        return;
    if (!ShellOpen::StartProgram(QString(companion), {pictures.first()}))
        AfxMessageBox(MessageWithPath(IDS_CANNOT_RUN, QString(companion)), MB_OK);
}

void PublishingCommands::OnScreenSaver()
{
    const QString folder = QString(CDtpDocument::UserDir()) + QStringLiteral("MySaver/");
    if (QFileInfo(folder).isDir())
        CDtpDocument::DeleteFolder(CString(folder), TRUE);
    else if (!QDir().mkpath(folder)) {
        AfxMessageBox(MessageWithPath(IDS_CANNOT_CREATE, folder), MB_OK);
        return;
    }
    const QStringList pictures = m_doc.RenderSlides(CString(folder));
    if (pictures.isEmpty())
        return;
    if (!WriteSlideList(QString(CDtpDocument::UserDir()) + QStringLiteral("SlideSaver.lst"), pictures))
        return;
    // Registration failures are not reported, as the system's own settings report none.
    ScreenSaverSetting::PointAtFolder(folder);
}

void PublishingCommands::OnUpdateSlideShow(CCmdUI* pCmdUI) { pCmdUI->Enable(m_doc.GetPageCount() > 1); }

void PublishingCommands::OnUpdateScreenSaver(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_doc.GetPageCount() > 1 && ScreenSaverSetting::IsAvailable());
}

BOOL CDtpDocument::UploadPage(const CString& programName)
{
    const CString companion = FindCompanion(programName);
    if (companion.IsEmpty())
        return FALSE;
    // A new empty "UPL" file in the temporary folder reserves the name; the picture is that
    // name with ".jpg". Both are left for the upload program.
    QTemporaryFile reserve(QDir::tempPath() + QStringLiteral("/UPLXXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        return FALSE;
    const QString picture = reserve.fileName() + QStringLiteral(".jpg");
    reserve.close();
    if (!RenderPageImage(CString(picture), ImageFileWriter::kFormatJpg))
        return FALSE;
    return ShellOpen::StartProgram(QString(companion), {picture}) ? TRUE : FALSE;
}

void PublishingCommands::OnUploadFacebook() { m_doc.UploadPage(kFacebookCompanion); }

void PublishingCommands::OnUploadFlickr() { m_doc.UploadPage(kFlickrCompanion); }

void PublishingCommands::OnUpdateUpload(CCmdUI* pCmdUI)
{
    const CString& companion = pCmdUI->m_nID == ID_UPLOAD_FLICKR ? kFlickrCompanion : kFacebookCompanion;
    pCmdUI->Enable(m_doc.GetPageCount() > 0 && !CDtpDocument::FindCompanion(companion).IsEmpty());
}
