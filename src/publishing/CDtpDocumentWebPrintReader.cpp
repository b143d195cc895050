// The web-print package reader: a ".pi" file read back into records, the files its records name
// made in an "image" folder beside it, and the file written out again as "VellumetryParsed.pi".
// Reached only by its command id (it is not on any menu).
#include "document/CDtpDocument.h"
#include "publishing/PublishingCommands.h"

#include "framework/core/Seam.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/docview/CWinApp.h"
#include "framework/file/CMemFile.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"
#include "framework/strings/CodePage.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinMessages.h"
#include "publishing/CParseWPProgressDlg.h"
#include "publishing/CWebCLP.h"
#include "publishing/CWebCut.h"
#include "publishing/CWebDoc.h"
#include "publishing/CWebRGP.h"
#include "publishing/CWebTBL.h"
#include "publishing/CWebTTL.h"
#include "publishing/CWebTXT.h"
#include "publishing/CWebUGP.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr UINT IDS_BAD_VERSION = 33133;   // "版本號碼不和或錯誤！"
constexpr UINT IDS_CANNOT_OPEN = 33205;   // "無法開啟 %s 檔案."
constexpr UINT IDS_PARSING = 62494;       // "網絡打印文件解析..."
const QString kParsedName = QStringLiteral("VellumetryParsed.pi");
// A ".pi" file larger than this is not read.
constexpr qint64 kMaxPiBytes = qint64(64) << 20;

// Gives back a fresh record for a section line, or null when the name is not one of the six. The
// caller takes the record over by putting it into a cut's list.
CWebObj* NewSection(const QByteArray& line)
{
    if (line == "[TTL]") return new CWebTTL;
    if (line == "[TXT]") return new CWebTXT;
    if (line == "[TBL]") return new CWebTBL;
    if (line == "[CLP]") return new CWebCLP;
    if (line == "[RGP]") return new CWebRGP;
    if (line == "[UGP]") return new CWebUGP;
    return nullptr;
}

} // namespace

// Feeds one line to a small state machine. nMode says who takes the key lines that follow: 0 the
// document, 1 the cut, 2 the object. For "[DOC]", "[TTL]", "[CUT]", "[TXT]" the second line makes
// a cut with a title in it, the keys after "[CUT]" go to that same cut, and "[TXT]" opens a second
// cut.
BOOL CDtpDocument::ParseWebPrintLine(const QByteArray& line, const CString& resourceFolder)
{
    WebPrintParseState& st = m_webPrintParse;
    // A line holding '=' is taken as a key line, even if it begins with a bracket.
    if (!line.contains('=')) {
        if (line == "[CUT]") {
            st.nMode = 1;
        } else if (line == "[DOC]") {
            // The document is listed at once, so ClearParsedWebPrint can delete it. Cut and object
            // pointers are reset so that nothing is added to the previous document's records.
            st.pDoc = new CWebDoc;
            m_listWebDocs.push_back(st.pDoc);
            st.pCut = nullptr;
            st.pObj = nullptr;
            st.nMode = 0;
        } else {
            // Objects after "[DOC]" or "[CUT]" start the next cut; none without a side.
            if ((st.nMode == 0 || st.nMode == 1) && st.pDoc) {
                st.pCut = new CWebCut;
                st.pDoc->m_cuts.push_back(st.pCut);
            }
            if (CWebObj* pObj = st.pCut ? NewSection(line) : nullptr) {
                // The folders and the document are set before the object's first key line arrives.
                // They are copied as they stand now, so a later change of folder needs a new
                // parse.
                pObj->m_strResourceFolder = QString(resourceFolder);
                pObj->m_strParseFolder = QString(m_strWebPrintParseDir);
                pObj->m_pDocument = this;
                st.pCut->m_objects.push_back(pObj);
                st.pObj = pObj;
                st.nMode = 2;
            }
        }
        return TRUE;
    }
    // Key lines that come before there is a record to take them are dropped.
    if (st.nMode == 0 && st.pDoc)
        st.pDoc->ParseKey(line);
    else if (st.nMode == 1 && st.pCut)
        st.pCut->ParseKey(line);
    else if (st.nMode == 2 && st.pObj)
        st.pObj->ParseKey(line);
    return TRUE;
}

// Splits the bytes into lines at LF and drops one CR before it. The last line needs no line end:
// "[DOC]\r\nA=1" gives "[DOC]" from offset 0 and "A=1" from offset 7. The parse state lives in the
// document, so call ClearParsedWebPrint first to start afresh.
void CDtpDocument::ParseWebPrintBytes(const QByteArray& bytes, const CString& resourceFolder)
{
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        ParseWebPrintLine(line, resourceFolder);
        start = end + 1;
    }
}

// The records must come from a parse that was given the resource folder, and that folder must
// exist by now.
void CDtpDocument::MakeWebPrintResources()
{
    for (CWebDoc* pDoc : m_listWebDocs)
        pDoc->MakeResources();
}

BOOL CDtpDocument::WriteParsedWebPrint(CFile* pFile)
{
    for (CWebDoc* pDoc : m_listWebDocs)
        pDoc->Write(pFile);
    return TRUE;
}

// Deletes the documents and resets the parse state with them, since its pointers would otherwise
// still refer to deleted records.
void CDtpDocument::ClearParsedWebPrint()
{
    for (CWebDoc* pDoc : m_listWebDocs)
        delete pDoc;
    m_listWebDocs.clear();
    m_webPrintParse = WebPrintParseState();
}

// Looks up the first document's m_VER as a key in WebPrintS.ini and accepts the package when the
// value there is the expected word. No document, an empty version or no ini file counts as a
// mismatch.
BOOL CDtpDocument::CheckWebPrintVersion()
{
    if (m_listWebDocs.empty())
        return FALSE;
    const QString key = CodePage::FromAnsi(m_listWebDocs.front()->m_VER);
    const QString ini = DataPath::FindCaseInsensitive(UserDir(), QStringLiteral("WebPrintS.ini"));
    if (key.isEmpty() || ini.isEmpty() || !QFileInfo(ini).isFile())
        return FALSE;
    QString value = GetPrivateProfileStringW(QStringLiteral("WebPrint"), key, QString(), ini);
    value.truncate(253);
    return value == QStringLiteral("cvelmt");
}

// Parses the same bytes twice. The first pass serves the version check alone, so a package that
// fails it leaves the "image" folder untouched; the second pass gives the records their resource
// folder and produces the output. Failures are reported here, and FALSE is returned after the
// message.
BOOL CDtpDocument::ParseWebPrintFile(const CString& inputPath)
{
    const QFileInfo input{QString(inputPath)};
    QFile in(input.filePath());
    if (!input.isFile() || input.size() > kMaxPiBytes || !in.open(QIODevice::ReadOnly)) {
        CString text;
        text.Format(IDS_CANNOT_OPEN, CString(input.fileName()));
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    // The read is bounded as well, in case the file has grown since its size was checked.
    const QByteArray bytes = in.read(kMaxPiBytes);
    in.close();

    const QString outputFolder = input.absolutePath() + u'/';
    // Must be set before parsing, because each object copies it when it is made.
    m_strWebPrintParseDir = CString(outputFolder);
    ClearParsedWebPrint();
    ParseWebPrintBytes(bytes, CString());
    if (!CheckWebPrintVersion()) {
        ClearParsedWebPrint();
        AfxMessageBox(IDS_BAD_VERSION, MB_OK);
        return FALSE;
    }

    // The "image" folder holds only what this run makes: its files go, links are not followed.
    const QString resources = outputFolder + QStringLiteral("image");
    // isDir() follows links, hence the separate link test. A link, or a plain file of that name,
    // ends in the error branch below. Subfolders are left alone, as the listing takes files alone.
    if (QFileInfo(resources).isDir() && !QFileInfo(resources).isSymLink()) {
        for (const QFileInfo& file : QDir(resources).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(file.filePath());
    } else if (QFileInfo(resources).exists() || !QDir().mkdir(resources)) {
        ClearParsedWebPrint();
        CString text;
        text.Format(IDS_CANNOT_OPEN, CString(QStringLiteral("image")));
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    // The records learn their resource folder now that it exists.
    const QString resourceFolder = resources + u'/';
    // The records of the first pass have an empty resource folder and cannot be reused.
    ClearParsedWebPrint();
    ParseWebPrintBytes(bytes, CString(resourceFolder));
    MakeWebPrintResources();
    CMemFile out;
    WriteParsedWebPrint(&out);
    ClearParsedWebPrint();
    const QByteArray written = out.Detach();
    QSaveFile file(outputFolder + kParsedName);
    // QSaveFile puts the new file in place at commit(), so a failed write leaves an earlier parsed
    // file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(written) != written.size() || !file.commit()) {
        CString text;
        text.Format(IDS_CANNOT_OPEN, CString(kParsedName));
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    // The version check has already found this ini file, so the path is not expected to be empty
    // here.
    const QString ini = DataPath::FindCaseInsensitive(UserDir(), QStringLiteral("WebPrintS.ini"));
    WritePrivateProfileStringW(QStringLiteral("WEBPRINT"), QStringLiteral("Path"), outputFolder, ini);
    WritePrivateProfileStringW(QStringLiteral("WEBPRINT"), QStringLiteral("PIName"), kParsedName, ini);
    return TRUE;
}

void PublishingCommands::OnParseWPDocument()
{
    CString path;
    // A chooser installed through the seam replaces the file dialog; when it returns false the
    // command ends as if cancelled.
    if (const CDtpDocument::ParseWPChooserFn& chooser = Seam<CDtpDocument::ParseWPChooser>::Get()) {
        if (!chooser(path))
            return;
    } else {
        CWnd* pMain = AfxGetMainWnd();
        QWidget* pParent = pMain && pMain->GetSafeHwnd() ? pMain->GetWidget() : nullptr;
        CFileDialog dlg(TRUE, CString(QStringLiteral("LST")), CString(), OFN_HIDEREADONLY,
                        CString(QStringLiteral("Vellumetry Files (*.pi)|*.PI|")), pParent);
        dlg.m_ofn.lpstrInitialDir = CDtpDocument::UserDir();
        if (dlg.DoModal() != IDOK)
            return;
        path = dlg.GetPathName();
    }
    // The small window that says the reader is at work, over the main window while it works.
    CString text;
    text.LoadString(IDS_PARSING);
    CParseWPProgressDlg progress;
    progress.Show(AfxGetMainWnd(), text);
    // The call runs to its end before returning, so the progress window stays up meanwhile. The
    // result is not needed, since failures have already been shown to the user.
    m_doc.ParseWebPrintFile(path);
    progress.DestroyWindow();
}
