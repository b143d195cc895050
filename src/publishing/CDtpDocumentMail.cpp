// The mail commands: the current page as a JPG, the pages as an HTML mail (to a recipient of
// the name list), and the hand-off to the desktop's mail program.
#include "document/CDtpDocument.h"
#include "publishing/PublishingCommands.h"

#include "adapters/imaging/ImageKitError.h"
#include "settings/PrintState.h"
#include "document/CDtpPage.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "framework/paths/DataPath.h"
#include "framework/shell/ShellOpen.h"
#include "framework/wnd/CCmdUI.h"
#include "publishing/CHtmlTempDlg.h"
#include "publishing/CReceiverDlg.h"
#include "view/CDtpView.h"
#include "pictures/GetImageErrorText.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUuid>

namespace {

// Writes what is to be mailed into files under the user folder and hands them to the desktop's
// mail program. The picture command saves one JPG; the HTML command builds the export set, may
// show a recipient's name list row in the document, and has WriteHtmlPages write a single page.
// Both end in MailFiles, which chooses the route by file name: page1.htm becomes a MIME draft, and
// other files go to xdg-email. The name page1.htm is therefore shared by WriteHtmlPages,
// MailAttachments and MailFiles and has to change in all of them together.
constexpr int kFormatJpeg = 10;
constexpr UINT kCmdSendDocument = 57612;
constexpr UINT kCmdSendHtmlMail = 33265;
constexpr UINT IDS_MENU_SEND_DOCUMENT = 59405;   // "傳送文件..."
constexpr UINT IDS_MENU_SEND_HTML = 59406;       // "傳送 Html 郵件"
const QString kMailSubject = QStringLiteral("From Vellumetry");

// An address handed on as it is: printable ASCII with no blank, not taken for an option.
bool IsPlainAddress(const QString& address)
{
    if (address.isEmpty() || address.startsWith(u'-'))
        return false;
    // The address goes unescaped into the "To:" line of the message, where a line break would end
    // the header. The bounds shut out control characters, the blank and everything beyond ASCII.
    for (const QChar ch : address)
        if (ch.unicode() <= 0x20 || ch.unicode() >= 0x7F || ch == u'<' || ch == u'>' || ch == u'"')
            return false;
    return true;
}

// MIME limits encoded lines to 76 characters. 60 bytes encode to 80 characters and so give one
// line of 76 and one of 4.
QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

// The HTML page with its resource files as one MIME message: the page first, then each file
// as a related part whose Content-ID is its path beside the page, which the page's "cid:"
// sources name.
QByteArray MimeMessage(const QString& pagePath, const QStringList& files, const CDtpDocument::MailRecord* pRecord)
{
    // The bodies of all parts are base64, whose alphabet has no hyphen, so the boundary cannot
    // turn up inside one.
    const QByteArray boundary = "velmet-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray out;
    if (pRecord && IsPlainAddress(pRecord->strTo))
        out += "To: " + QString(pRecord->strTo).toLatin1() + "\r\n";
    const QString subject = pRecord ? QString(pRecord->strSubject) : QString();
    // Encoded as UTF-8 in base64, because a mail header may hold only ASCII. An empty subject gets
    // no header line.
    if (!subject.isEmpty())
        out += "Subject: =?UTF-8?B?" + subject.toUtf8().toBase64() + "?=\r\n";
    // X-Unsent is the header by which some mail programs open the file as a draft to edit instead
    // of as a received mail. The empty line after the Content-Type ends the headers.
    out += "MIME-Version: 1.0\r\nX-Unsent: 1\r\n";
    out += "Content-Type: multipart/related; type=\"text/html\"; boundary=\"" + boundary + "\"\r\n\r\n";
    QFile page(pagePath);
    const QByteArray html = page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
    out += "--" + boundary + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += Base64Lines(html);
    const QDir base = QFileInfo(pagePath).dir();
    const QMimeDatabase types;
    for (const QString& path : files) {
        // The list starts with the page itself, which is already the first part. The paths are
        // compared as text, so both must be spelled alike.
        if (path == pagePath)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = QFileInfo(path).fileName().toUtf8().toPercentEncoding(" .-_");
        // The path relative to the page, with its slashes kept, such as resource/page_1.gif.
        // Encoding it differently would break the match with the page's "cid:" sources.
        const QByteArray id = base.relativeFilePath(path).toUtf8().toPercentEncoding("/.-_");
        out += "--" + boundary + "\r\nContent-Type: " + types.mimeTypeForFile(path).name().toLatin1() + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\nContent-ID: <" + id + ">\r\n";
        out += "Content-Disposition: inline; filename=\"" + name + "\"\r\n\r\n";
        out += Base64Lines(file.readAll());
    }
    // The two hyphens after the boundary mark the end of the last part.
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace

// The given file always comes first. Only a page1.htm brings along the files of the resource
// folder beside it, sorted by name; subfolders are not entered.
QStringList CDtpDocument::MailAttachments(const CString& path)
{
    QStringList files{QString(path)};
    const QFileInfo info(path);
    if (info.fileName().compare(QStringLiteral("page1.htm"), Qt::CaseInsensitive) == 0) {
        const QString resource = DataPath::FindCaseInsensitive(info.absolutePath(), QStringLiteral("resource/"));
        if (!resource.isEmpty()) {
            const QDir dir(resource);
            for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
                files.append(entry.absoluteFilePath());
        }
    }
    return files;
}

namespace {

// Says that no mail program took the mail; the value MailFiles returns then.
int NoMailProgram()
{
    AfxMessageBox(CString(u"找不到郵件程式，文件沒有寄出。請先安裝並設定電子郵件程式。"), MB_OK | MB_ICONEXCLAMATION);
    return 2;
}

} // namespace

// Returns 0 when the mail was handed on, 1 when a file could not be written and 2 when no mail
// program took it. A 0 is not final: the callbacks can still report a missing program later.
int CDtpDocument::MailFiles(const CString& path, const MailRecord* pRecord)
{
    const QStringList files = MailAttachments(path);
    // The list is written for either route, one line per file with a leading "!", and a failure to
    // write it stops the mail.
    QByteArray list = "Olvenar Mail\r\n";
    for (const QString& file : files)
        list += "!" + QFile::encodeName(file) + "\r\n";
    if (!WriteWholeFile(UserDir() + QStringLiteral("_Post.lst"), list))
        return 1;

    // The HTML mail goes as a MIME message the mail program opens as a draft; anything else
    // through xdg-email with the files attached.
    if (files.size() >= 1 && QFileInfo(path).fileName().compare(QStringLiteral("page1.htm"), Qt::CaseInsensitive) == 0) {
        // Placed beside the page and not in resource/, so it is not among the attachments of its
        // own message.
        const QString eml = QFileInfo(path).absolutePath() + QStringLiteral("/page1.eml");
        if (!WriteWholeFile(CString(eml), MimeMessage(QFileInfo(path).absoluteFilePath(), files, pRecord)))
            return 1;
        // The desktop's opener may start and then find no mail program: told as well.
        if (!ShellOpen::OpenPath(eml, [] { NoMailProgram(); }))
            return NoMailProgram();
        return 0;
    }
    const QString mailer = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (mailer.isEmpty())
        return NoMailProgram();
    QStringList arguments{QStringLiteral("--utf8")};
    if (pRecord && !pRecord->strSubject.isEmpty())
        arguments << QStringLiteral("--subject") << QString(pRecord->strSubject);
    for (const QString& file : files)
        arguments << QStringLiteral("--attach") << file;
    // The address is a bare argument, which is why IsPlainAddress refuses a leading hyphen:
    // xdg-email would read it as an option.
    if (pRecord && IsPlainAddress(pRecord->strTo))
        arguments << QString(pRecord->strTo);
    // xdg-email is there on most desktops whether or not a mail program is: it ends at once
    // in failure when it finds none, and the user hears it then.
    if (!ShellOpen::StartProgram(mailer, arguments, {}, [] { NoMailProgram(); }))
        return NoMailProgram();
    return 0;
}

void PublishingCommands::OnUpdateHasPages(CCmdUI* pCmdUI) { pCmdUI->Enable(m_doc.GetPageCount() > 0); }

void PublishingCommands::OnSendDocument()
{
    CDtpPage* pPage = m_doc.GetCurrentPage();
    if (!pPage)
        return;
    const CString path = CDtpDocument::UserDir() + QStringLiteral("OVcard.jpg");
    CSize size(pPage->m_nWidth, pPage->m_nHeight);
    // A greeting card is sent in a fixed size that depends only on its orientation; a square one
    // counts as wide and gets 360 x 270. Other kinds keep the page's own size.
    if (m_doc.m_nDocKind == CDtpDocument::kindGreetingCard)
        size = pPage->m_nWidth >= pPage->m_nHeight ? CSize(360, 270) : CSize(270, 360);
    if (!m_doc.WriteExportPicture(pPage, path, kFormatJpeg, 0, &size)) {
        AfxMessageBox(GetImageErrorText(ImageKitError::kFileWrite), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Without a record the mail goes out with neither subject nor address, for the user to fill
    // in.
    CDtpDocument::MailFiles(path, nullptr);
}

// Makes nRow the current name list row and returns what RestoreNameListRow needs to undo it.
// g_nNameListRow is a position in m_pChosenRows, not a row number: with rows 2, 5 and 7 chosen,
// row 5 is position 1.
CDtpDocument::NameListRowState CDtpDocument::ShowNameListRow(int nRow)
{
    NameListRowState state;
    state.nRow = g_nNameListRow;
    for (int i = 0; m_pChosenRows && i < m_nChosenRowCount; ++i) {
        if (m_pChosenRows[i] == nRow) {
            g_nNameListRow = i;
            return state;
        }
    }
    // The print options left the row out: every row is chosen again, in order.
    if (m_pChosenRows)
        state.chosenRows.assign(m_pChosenRows, m_pChosenRows + m_nChosenRowCount);
    // Tells RestoreNameListRow to rebuild the array. In the early return above it is left unset,
    // since only the position changed.
    state.bRowsChanged = true;
    const int nRows = m_nameList.GetRowCount();
    delete[] m_pChosenRows;
    // The document owns this array, so the old one is freed first. Position i now holds row i,
    // which lets nRow serve directly as the position below.
    m_pChosenRows = nRows > 0 ? new int[std::size_t(nRows)] : nullptr;
    m_nChosenRowCount = nRows;
    for (int i = 0; i < nRows; ++i)
        m_pChosenRows[i] = i;
    g_nNameListRow = nRow;
    return state;
}

void CDtpDocument::RestoreNameListRow(const NameListRowState& state)
{
    // Puts back a copy of the earlier choice. If there was no array before, the saved list is
    // empty and the pointer becomes null again.
    if (state.bRowsChanged) {
        delete[] m_pChosenRows;
        m_nChosenRowCount = int(state.chosenRows.size());
        m_pChosenRows = m_nChosenRowCount > 0 ? new int[state.chosenRows.size()] : nullptr;
        if (m_pChosenRows)
            std::copy(state.chosenRows.begin(), state.chosenRows.end(), m_pChosenRows);
    }
    g_nNameListRow = state.nRow;
}

void PublishingCommands::OnSendHtmlMail()
{
    const CString folder = CDtpDocument::UserDir() + QStringLiteral("MailTmp/");
    // Files left from an earlier mail have to go, because MailAttachments would attach whatever it
    // finds in resource/.
    if (QFileInfo(folder).isDir())
        CDtpDocument::DeleteFolder(folder, TRUE);
    else
        QDir().mkpath(folder);
    if (!m_doc.BuildExportSet(TRUE) || m_doc.m_exportEntries.empty())
        return;
    CDtpDocument::MailRecord record;
    record.strSubject = CString(kMailSubject);

    // Filled only when a recipient is chosen; rowShown tells whether there is anything to restore.
    CDtpDocument::NameListRowState previous;
    bool rowShown = false;
    if (m_doc.m_nameList.GetRowCount() > 0) {
        CReceiverDlg dlg(AfxGetMainWnd());
        dlg.m_pDocument = &m_doc;
        if (dlg.DoModal() == IDOK && dlg.m_nChosenRow >= 0) {
            const CString address = m_doc.m_nameList.GetValue(dlg.m_nChosenRow, dlg.m_nChosenColumn + 1);
            // An address the narrow hand-off cannot carry as it is stays empty.
            bool ascii = true;
            for (const QChar ch : address)
                ascii = ascii && ch.unicode() < 0x80;
            if (ascii)
                record.strTo = address;
            previous = m_doc.ShowNameListRow(dlg.m_nChosenRow);
            rowShown = true;
            // The texts must be laid out again after the row changes and before WriteHtmlPages
            // draws the page pictures.
            m_doc.ReformatTexts(m_doc.GetFirstDtpView());
            m_doc.UpdateAllViews(nullptr);
        }
    }

    int nPages = 0;
    for (const CDtpDocument::ExportEntry& entry : m_doc.m_exportEntries)
        nPages += entry.nPageCount;
    CHtmlTempDlg dlg(AfxGetMainWnd());
    dlg.m_nExportMode = 0;
    dlg.m_strExportFolder = folder;
    dlg.m_nPageCount = nPages;
    dlg.m_nDocKind = m_doc.m_nDocKind;
    dlg.m_pDocument = &m_doc;
    if (dlg.DoModal() != IDOK) {
        // Cancelling the template dialog puts the earlier row back first and then lays out the
        // texts, so the views show that row again.
        if (rowShown) {
            m_doc.RestoreNameListRow(previous);
            m_doc.ReformatTexts(m_doc.GetFirstDtpView());
            m_doc.UpdateAllViews(nullptr);
        }
        return;
    }
    // Set once more after the dialog, so the page is written to the folder where the MailFiles
    // call below looks for it, whatever the dialog left in the field.
    dlg.m_strExportFolder = folder;
    if (m_doc.WriteHtmlPages(&dlg, 0))
        CDtpDocument::MailFiles(folder + QStringLiteral("page1.htm"), &record);
}

void PublishingCommands::OnMailMenu()
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    CString text;
    text.LoadString(IDS_MENU_SEND_DOCUMENT);
    menu.AppendMenu(MF_STRING, kCmdSendDocument, text);
    text.LoadString(IDS_MENU_SEND_HTML);
    menu.AppendMenu(MF_STRING, kCmdSendHtmlMail, text);
    const QPoint at = QCursor::pos();
    // QCursor gives the position in screen coordinates, so the menu opens at the pointer; the main
    // window is passed as its owner.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x(), at.y(), AfxGetMainWnd());
}
