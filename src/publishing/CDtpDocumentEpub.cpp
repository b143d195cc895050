// The EPUB export: every page of the page index as a JPEG picture on an XHTML page, with an
// image map of its linked objects, the navigation and package files, packed into an EPUB 3 book
// from our book template.
#include "document/CDtpDocument.h"
#include "publishing/PublishingCommands.h"

#include "adapters/pack/BookPack.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "settings/CWorkFolders.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/FolderFunctions.h"
#include "framework/core/Seam.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/docview/FrameworkText.h"
#include "framework/paths/DataPath.h"
#include "view/CDtpView.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace {

constexpr UINT IDS_NO_ENTRY = 59400;     // "至少要選取一個項目！"
constexpr UINT IDS_CANNOT_OPEN = 33205;  // "無法開啟 %s 檔案."
constexpr int kFormatJpeg = 10;
// One name serves twice: as the template's folder below g_strEpubReadyDir and as the key in the
// "XHTML_REPORT" profile section that gives the largest picture side.
const QString kBookTemplate = QStringLiteral("xhreport0001");

const CString kPageNo(u"${{DEF_PAGE_NO}}$");
const CString kTotalPage(u"${{DEF_TOTAL_PAGE}}$");
const CString kPageWidth(u"${{DEF_PAGE_WIDTH}}$");
const CString kPageHeight(u"${{DEF_PAGE_HEIGHT}}$");
const CString kMapStart(u"${{IMAGE_MAP_START}}$");
const CString kMapEnd(u"${{IMAGE_MAP_END}}$");
const CString kMapCoords(u"${{IMAGE_MAP_COORDS}}$");
const CString kMapLink(u"${{IMAGE_MAP_LINK}}$");
const CString kDocEnd(u"${{DOC_FLAG_END}}$");
const CString kPageNext(u"${{DEF_PAGE_NEXT}}$");
// Stripped from each finished page. The two map markers are listed because each copied map area
// begins with the start marker and the rest of the page begins with the end marker, so both would
// otherwise show up in the book.
const CString kEmptied[] = {CString(u"${{DEF_BG_MUSIC}}$"),       CString(u"${{IMAGE_FLAG_START}}$"),
                            CString(u"${{IMAGE_FLAG_END}}$"),     CString(u"${{CID}}$"),
                            CString(u"${{IMAGE_MAP_START}}$"),    CString(u"${{IMAGE_MAP_END}}$"),
                            CString(u"${{BUTTON_FLAG_START}}$"),  CString(u"${{BUTTON_FLAG_END}}$"),
                            CString(u"${{DEF_BK_COLOR}}$")};

// The book's title: the saved file's name without its extension, an unsaved document's title
// otherwise.
QString BookTitle(const CDtpDocument& doc)
{
    const QString path = QString(doc.GetPathName());
    // completeBaseName cuts only the last extension, so "a.b.xyz" gives "a.b". The result is plain
    // text, and WriteEpubIndex escapes it before putting it into markup.
    const QString name = path.isEmpty() ? QString(doc.GetTitle()) : QFileInfo(path).completeBaseName();
    return name.isEmpty() ? QString::fromUtf16(FrameworkText::kUntitled) : name;
}

// The media type of a book member by its extension; empty for files a book does not carry.
QByteArray MediaType(const QString& name)
{
    // The extension is lowered first, so "A.JPG" counts as a JPEG. The empty result for other
    // extensions is what ContentFiles filters on, so a new kind of resource has to be added here
    // to reach the book.
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext == u"xhtml")
        return "application/xhtml+xml";
    if (ext == u"css")
        return "text/css";
    if (ext == u"jpg" || ext == u"jpeg")
        return "image/jpeg";
    if (ext == u"png")
        return "image/png";
    if (ext == u"gif")
        return "image/gif";
    if (ext == u"svg")
        return "image/svg+xml";
    if (ext == u"ncx")
        return "application/x-dtbncx+xml";
    if (ext == u"ttf")
        return "font/ttf";
    if (ext == u"otf")
        return "font/otf";
    if (ext == u"woff")
        return "font/woff";
    if (ext == u"woff2")
        return "font/woff2";
    return QByteArray();
}

// Files of the scratch folder that go into the manifest: every file with a media type except
// the package file itself and the container's files.
QStringList ContentFiles(const QString& scratch)
{
    QStringList list;
    const QDir base(scratch);
    QDirIterator it(scratch, QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = base.relativeFilePath(it.next());
        // PackEpub adds these files itself, so returning them here would list them twice.
        if (rel == u"content.opf" || rel == u"mimetype" || rel.startsWith(QStringLiteral("META-INF/")))
            continue;
        if (!MediaType(rel).isEmpty())
            list.append(rel);
    }
    // The iterator promises no order, so sorting keeps the manifest's order stable. The sort is
    // textual, with page10.xhtml before page2.xhtml, which does no harm because the reading order
    // comes from the numbered spine.
    list.sort();
    return list;
}

// Copies the files directly inside source, without subfolders. The target folder must already
// exist, an empty source means there is nothing to copy, and a file that fails to copy is passed
// over silently.
void CopyFiles(const QString& source, const QString& target)
{
    if (source.isEmpty())
        return;
    for (const QFileInfo& info : QDir(source).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        const QString to = DataPath::Join(target, info.fileName());
        // QFile::copy carries the permissions over, so a read-only source would leave a read-only
        // copy in the scratch folder. The write bit is therefore set on the source itself before
        // copying.
        QFile::setPermissions(info.absoluteFilePath(), QFile::permissions(info.absoluteFilePath()) | QFile::WriteOwner);
        // QFile::copy refuses to overwrite, so an existing file of that name has to go first. This
        // is also what lets a later CopyFiles call replace files of an earlier one.
        QFile::remove(to);
        QFile::copy(info.absoluteFilePath(), to);
    }
}

QByteArray Lines(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

} // namespace

CString CDtpDocument::EpubScratchDir()
{
    // Callers append file names directly to this path, so the slash at the end must stay.
    return UserDir() + QStringLiteral("EpubTemp/");
}

// Runs the export in order: clear the scratch folder, build the set of pages, ask for the target
// path, write the book's files into the scratch folder and pack them. An empty set or a cancelled
// prompt ends it before any page is written.
void PublishingCommands::OnExportEpub()
{
    const CString scratch = CDtpDocument::EpubScratchDir();
    // The manifest and the packing both collect files from this folder, so leftovers would get
    // into the new book. After a five-page export, a three-page one would otherwise still pack
    // page4.xhtml and page5.xhtml.
    if (QFileInfo(scratch).isDir())
        EmptyFolder(scratch, true);
    m_doc.BuildExportSet(FALSE);
    if (m_doc.m_exportEntries.empty()) {
        AfxMessageBox(IDS_NO_ENTRY, MB_OK);
        return;
    }
    CString path;
    // When a prompt function is installed it supplies the path in place of the file dialog, and a
    // false result cancels the export just as closing the dialog does.
    if (const CDtpDocument::PathPromptFn& prompt = Seam<CDtpDocument::EpubPathPrompt>::Get()) {
        if (!prompt(path))
            return;
    } else {
        CFileDialog dlg(FALSE, CString(u"epub"), CString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        CString(u"epub|*.epub||"), AfxGetMainWnd() ? AfxGetMainWnd()->GetWidget() : nullptr);
        if (CWorkFolders* pFolders = CWorkFolders::Get())
            dlg.m_ofn.lpstrInitialDir = pFolders->m_strProjectsDir;
        if (dlg.DoModal() != IDOK)
            return;
        path = dlg.GetPathName();
    }
    // A book is packed only from complete pages: a missing template leaves the chosen file alone.
    if (m_doc.WriteEpubPages())
        m_doc.PackEpub(path);
}

// Fills the scratch folder with the template's files, one picture and one XHTML file for each
// page, and then the index files. It returns FALSE only when the page template cannot be opened,
// and by then the resources and pictures are already written. Failures to copy or write single
// files do not change the result.
BOOL CDtpDocument::WriteEpubPages()
{
    const CString scratch = EpubScratchDir();
    const QString resource = scratch + QStringLiteral("resource/");
    const QString metaInf = scratch + QStringLiteral("META-INF/");
    // CopyFiles does not create its target, so both folders must exist before the first copy.
    QDir().mkpath(resource);
    QDir().mkpath(metaInf);

    QString tf = DataPath::FindCaseInsensitive(g_strEpubReadyDir, kBookTemplate + u'/');
    // The lookup found no template folder. The expected path is built anyway so that the message
    // about the page template can name it.
    if (tf.isEmpty())
        tf = DataPath::Join(g_strEpubReadyDir, kBookTemplate) + u'/';
    // The shared resources go first and the template's own second, so a template file replaces a
    // shared one of the same name.
    CopyFiles(DataPath::FindCaseInsensitive(g_strEpubReadyDir, QStringLiteral("resource/")), resource);
    CopyFiles(DataPath::FindCaseInsensitive(tf, QStringLiteral("resource/")), resource);
    CopyFiles(DataPath::FindCaseInsensitive(tf, QStringLiteral("META-INF/")), metaInf);
    const QString mimetype = DataPath::FindCaseInsensitive(tf, QStringLiteral("mimetype"));
    if (!mimetype.isEmpty()) {
        QFile::remove(scratch + QStringLiteral("mimetype"));
        QFile::copy(mimetype, scratch + QStringLiteral("mimetype"));
    }

    CDtpView* pView = GetFirstDtpView();
    ReformatTexts(pView);
    if (pView)
        pView->UpdatePageImages(TRUE);

    int side = 0;
    if (CProgramProfiles* pProfiles = CProgramProfiles::Get())
        side = pProfiles->GetCfgString(CString(u"XHTML_REPORT"), CString(kBookTemplate)).trimmed().toInt();
    // A side of 0 means no limit. A missing profile, an empty entry or text that is not a number
    // also ends up as 0, and then pages keep their own size.
    if (side < 0)
        side = 0;

    const std::vector<CDtpPage*> pages = ExportSetPages();
    const int nPages = int(pages.size());
    // The scale of a page: its longer side brought down to the largest picture side.
    auto scaleOf = [side](const CDtpPage* pPage) {
        const int w = pPage->m_nWidth;
        const int h = pPage->m_nHeight;
        if (side > 0 && w > h && w > side)
            return float(side) / float(w);
        if (side > 0 && h >= w && h > side)
            return float(side) / float(h);
        return 1.0f;
    };
    // The pictures, numbered like the book's pages.
    for (int n = 1; n <= nPages; ++n) {
        CDtpPage* pPage = pages[std::size_t(n - 1)];
        const float s = scaleOf(pPage);
        // The longer side becomes exactly the largest picture side.
        CSize size(std::max(1, int(float(pPage->m_nWidth) * s)), std::max(1, int(float(pPage->m_nHeight) * s)));
        // Truncating the scaled float could leave the longer side one pixel short, so it is set
        // outright. With a side of 1000, a 1500 x 2121 page becomes 707 x 1000. The lower bound of
        // 1 above keeps a very narrow page from getting a side of 0.
        if (s != 1.0f && pPage->m_nWidth > pPage->m_nHeight)
            size.cx = side;
        else if (s != 1.0f)
            size.cy = side;
        WriteExportPicture(pPage, CString(resource + QStringLiteral("page%1.jpg").arg(n)), kFormatJpeg, 0, &size);
    }

    const QString templatePath = tf + QStringLiteral("page1.xhtml");
    QFile file(DataPath::FindCaseInsensitive(tf, QStringLiteral("page1.xhtml")));
    // The lookup gives an empty name for a missing file, so the message uses templatePath, which
    // names the place where the template was expected.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        CString text;
        text.Format(IDS_CANNOT_OPEN, CString(templatePath));
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    const QString tpl = QString::fromUtf8(file.readAll());
    // Splits the template into the head, the map area that is repeated for each link, and the
    // tail. Each search starts where the one before ended, so start <= end <= docEnd holds and no
    // length below can be negative. Without an end marker the area is empty and links add nothing.
    qsizetype start = tpl.indexOf(kMapStart);
    if (start < 0)
        start = 0;
    qsizetype end = tpl.indexOf(kMapEnd, start);
    if (end < 0)
        end = start;
    qsizetype docEnd = tpl.indexOf(kDocEnd, end);
    if (docEnd < 0)
        docEnd = end;
    const QString area = tpl.mid(start, end - start);

    for (int n = 1; n <= nPages; ++n) {
        CDtpPage* pPage = pages[std::size_t(n - 1)];
        const float s = scaleOf(pPage);
        QString text = tpl.left(start);
        for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
            auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
            if (!pObj || pObj->m_strHyperlink.isEmpty())
                continue;
            // The pattern must agree with the names the pages are written under below, with those
            // in the index files and with the expression in PackEpub. An empty result means that
            // the object gets no area.
            const CString href = MapAreaLink(pObj->m_strHyperlink, n, nPages, CString(u"page%d.xhtml"));
            if (href.isEmpty())
                continue;
            QString one = area;
            one.replace(kMapCoords, MapAreaCoords(pObj->m_position, s));
            one.replace(kMapLink, href);
            text += one;
        }
        text += tpl.mid(end, docEnd - end);
        // The page markers are filled only after the page is put together, so they work in the
        // head, in every copied area and in the tail.
        text.replace(kPageNo, QString::number(n));
        text.replace(kTotalPage, QString::number(nPages));
        text.replace(kPageWidth, QString::number(side));
        text.replace(kPageHeight, QString::number(side));
        for (const CString& marker : kEmptied)
            text.remove(marker);
        // A page that cannot be written is skipped.
        WriteWholeFile(scratch + QStringLiteral("page%1.xhtml").arg(n), text.toUtf8());
    }
    // This has to come after the pictures and resources are in place, because the manifest is made
    // by looking through the scratch folder.
    WriteEpubIndex(nPages);
    return TRUE;
}

// Writes toc.ncx, nav.xhtml and content.opf. All three refer to pages as page1.xhtml up to page
// nPages, so nPages must be the count WriteEpubPages used.
void CDtpDocument::WriteEpubIndex(int nPages)
{
    const CString scratch = EpubScratchDir();
    // The user's book: its title is the document's name, its language the interface's; every
    // export is a book of its own, so each gets its own identifier.
    const QByteArray title = QString(EscapeMarkup(CString(BookTitle(*this)))).toUtf8();
    // The same identifier goes into dtb:uid of toc.ncx and dc:identifier of the package, and the
    // two have to match.
    const QByteArray bookId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1().prepend("urn:uuid:");
    const auto pageLabel = [](int n) { return QStringLiteral("第 %1 頁").arg(n).toUtf8(); };
    // No document type declaration: an EPUB 3 book may not name the external DTD.
    QList<QByteArray> ncx{
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">",
        "<head>",
        "<meta name=\"dtb:uid\" content=\"" + bookId + "\"/>",
        "<meta name=\"dtb:depth\" content=\"2\"/>",
        "<meta name=\"dtb:totalPageCount\" content=\"0\"/>",
        "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>",
        "</head>",
        "<docTitle><text>" + title + "</text></docTitle>",
        "<navMap>",
    };
    for (int n = 1; n <= nPages; ++n) {
        const QByteArray no = QByteArray::number(n);
        ncx << "<navPoint id=\"navPoint-" + no + "\" playOrder=\"" + no + "\">" << "<navLabel>"
            << "<text>" + pageLabel(n) + "</text>" << "</navLabel>" << "<content src=\"page" + no + ".xhtml\"/>"
            << "</navPoint>";
    }
    ncx << "</navMap>" << "</ncx>";
    WriteWholeFile(scratch + QStringLiteral("toc.ncx"), Lines(ncx));

    // The navigation document an EPUB 3 reader takes its table of contents from.
    QList<QByteArray> nav{
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<!DOCTYPE html>",
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"zh-TW\" "
        "xml:lang=\"zh-TW\">",
        "<head><meta charset=\"utf-8\"/><title>" + title + "</title></head>",
        "<body>",
        "<nav epub:type=\"toc\" id=\"toc\">",
        "<h1>" + title + "</h1>",
        "<ol>",
    };
    for (int n = 1; n <= nPages; ++n) {
        const QByteArray no = QByteArray::number(n);
        nav << "<li><a href=\"page" + no + ".xhtml\">" + pageLabel(n) + "</a></li>";
    }
    nav << "</ol>" << "</nav>" << "</body>" << "</html>";
    WriteWholeFile(scratch + QStringLiteral("nav.xhtml"), Lines(nav));

    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    // EPUB 3 wants this time in UTC, to the second and ending in Z. The publication date above is
    // the local day, so around midnight the two can differ by a day.
    const QByteArray modified =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddThh:mm:ssZ")).toLatin1();
    QList<QByteArray> opf{
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"dcidid\" version=\"3.0\">",
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"",
        "xmlns:dcterms=\"http://purl.org/dc/terms/\"",
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"",
        "xmlns:opf=\"http://www.idpf.org/2007/opf\">",
        "<dc:title>" + title + "</dc:title>",
        "<dc:language>zh-TW</dc:language>",
        "<dc:identifier id=\"dcidid\">" + bookId + "</dc:identifier>",
        "<dc:date>" + today + "</dc:date>",
        "<meta property=\"dcterms:modified\">" + modified + "</meta>",
        "</metadata>",
        "<manifest>",
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" />",
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\" />",
    };
    for (int n = 1; n <= nPages; ++n) {
        const QByteArray no = QByteArray::number(n);
        opf << "<item id=\"part" + no + "\" href=\"page" + no + ".xhtml\" media-type=\"application/xhtml+xml\" />";
    }
    int nResource = 0;
    for (const QString& rel : ContentFiles(scratch)) {
        // The pages, toc.ncx and nav.xhtml already have their own items, and a file may be listed
        // only once. The test comes before the counter, so the identifiers run res1, res2 and so
        // on without gaps.
        if (!rel.startsWith(QStringLiteral("resource/")))
            continue;
        opf << "<item id=\"res" + QByteArray::number(++nResource) + "\" href=\"" +
                   QString(EscapeMarkup(CString(rel))).toUtf8() + "\" media-type=\"" + MediaType(rel) + "\" />";
    }
    // The toc attribute points to the manifest item with the id "ncx", for readers that use the
    // older table of contents. The itemrefs that follow set the reading order and must use the
    // same "part" ids as the page items.
    opf << "</manifest>" << "<spine toc=\"ncx\">";
    for (int n = 1; n <= nPages; ++n)
        opf << "<itemref idref=\"part" + QByteArray::number(n) + "\"/>";
    opf << "</spine>" << "</package>";
    WriteWholeFile(scratch + QStringLiteral("content.opf"), Lines(opf));
}

// Works from what WriteEpubPages left in the scratch folder. The list starts with mimetype because
// the EPUB container format requires it to be the first entry of the archive.
void CDtpDocument::PackEpub(const CString& path)
{
    const QString scratch = EpubScratchDir();
    // The members the package names, and the container's files.
    QStringList members{QStringLiteral("mimetype")};
    const QDir base(scratch);
    // These files are taken without the media type filter, since MediaType knows no type for XML
    // files such as container.xml and would drop them.
    QDirIterator it(scratch + QStringLiteral("META-INF"), QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        members.append(base.relativeFilePath(it.next()));
    members.append(QStringLiteral("content.opf"));
    for (const QString& rel : ContentFiles(scratch)) {
        // Keeps the archive in step with the manifest. A picture lying directly in the scratch
        // folder has a media type but no manifest item, so it is left out. The expression is
        // anchored at both ends, so page12.xhtml passes and page1a.xhtml does not.
        if (rel.startsWith(QStringLiteral("resource/")) || rel == u"toc.ncx" || rel == u"nav.xhtml" ||
            QRegularExpression(QStringLiteral("^page[0-9]+\\.xhtml$")).match(rel).hasMatch())
            members.append(rel);
    }
    BookPack::PackFolder(scratch, path, members);
}
