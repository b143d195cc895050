// The HTML export: the export set, the site written from an HTML template (a GIF picture of
// every page with an image map of its linked objects, the e-diary index), the mail page, and
// the writers the HTML, mail and EPUB exports share.
#include "document/CDtpDocument.h"
#include "publishing/PublishingCommands.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "settings/FixedNames.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/DiaryNode.h"
#include "framework/core/Seam.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/paths/DataPath.h"
#include "view/BrowserOpen.h"
#include "publishing/CHtmlTempDlg.h"
#include "text/CDrawText.h"
#include "view/CDtpView.h"
#include "pictures/GetImageErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <algorithm>

namespace {

// Fills HTML templates with the document's pages, either as a site or as a single page for a mail.
// BuildExportSet fixes which entries go out and must run first, because WriteHtmlPages takes its
// pages from m_exportEntries through ExportSetPages. WriteHtmlPages then saves one GIF per page
// into resource/, cuts the template at its marker tokens, repeats the marked blocks and replaces
// the remaining tokens. Page numbers count positions in the export set, not in the document, and
// tie together page_N.gif, pageN.htm and the index rows. m_nExportFlag is raised only while a page
// is being drawn.
constexpr UINT IDS_NO_ENTRY = 59400;     // "至少要選取一個項目！"
constexpr UINT IDS_CANNOT_OPEN = 33205;  // "無法開啟 %s 檔案."
// Largest picture side written for a page.
constexpr int kMaxPictureSide = CDtpDocument::kMaxPageSide;

// Template tokens are matched by their exact text, case included. Those in start and end pairs
// bound a block that is cut out or repeated, and the others are replaced by a value. A slice
// begins at its start marker, so the markers travel with the text and are removed at the end.
const CString kPageNo(u"${{DEF_PAGE_NO}}$");
const CString kTotalPage(u"${{DEF_TOTAL_PAGE}}$");
const CString kPageWidth(u"${{DEF_PAGE_WIDTH}}$");
const CString kPageHeight(u"${{DEF_PAGE_HEIGHT}}$");
const CString kBgMusic(u"${{DEF_BG_MUSIC}}$");
const CString kBkColor(u"${{DEF_BK_COLOR}}$");
const CString kCid(u"${{CID}}$");
const CString kMapStart(u"${{IMAGE_MAP_START}}$");
const CString kMapEnd(u"${{IMAGE_MAP_END}}$");
const CString kMapCoords(u"${{IMAGE_MAP_COORDS}}$");
const CString kMapLink(u"${{IMAGE_MAP_LINK}}$");
const CString kFlagStart(u"${{IMAGE_FLAG_START}}$");
const CString kFlagEnd(u"${{IMAGE_FLAG_END}}$");
const CString kButtonStart(u"${{BUTTON_FLAG_START}}$");
const CString kButtonEnd(u"${{BUTTON_FLAG_END}}$");
const CString kDocEnd(u"${{DOC_FLAG_END}}$");
const CString kIndexFlag(u"${{DEF_INDEX_FLAG}}$");
const CString kIndexEnd(u"${{DEF_INDEX_END}}$");
const CString kDiaryTitle(u"${{DEF_DIARY_TITLE}}$");
// Compared with an object's hyperlink, ignoring case, to recognise a link to the following page.
const CString kPageNext(u"${{DEF_PAGE_NEXT}}$");
// Rows an e-diary index shows at least.
constexpr int kMinIndexRows = 18;

// An empty folder stays empty instead of turning into "/", so a caller can still test the result
// for a missing folder.
CString WithSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return CString(folder);
    return CString(folder + u'/');
}

// The text from position from up to position to; empty when either is missing.
QString Between(const QString& text, qsizetype from, qsizetype to)
{
    // A marker that was not found arrives as -1. The second test covers that for the end position
    // too, since from is at least 0 by then.
    if (from < 0 || to < from)
        return QString();
    return text.mid(from, to - from);
}

QString Left(const QString& text, qsizetype to)
{
    // QString::left with a negative length would return the whole text, so a missing marker has to
    // be caught here.
    return to < 0 ? QString() : text.left(to);
}

CString MessageWithPath(UINT nID, const QString& path)
{
    CString text;
    text.Format(nID, CString(path));
    return text;
}

// Copies every file of source into target (a folder), replacing files of the same name.
void CopyFolderFiles(const QString& source, const QString& target)
{
    // QDir takes an empty path as the current directory, whose files would then be copied.
    if (source.isEmpty())
        return;
    const QDir dir(source);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        const QString to = DataPath::Join(target, info.fileName());
        QFile::setPermissions(info.absoluteFilePath(), QFile::permissions(info.absoluteFilePath()) | QFile::WriteOwner);
        // QFile::copy refuses to overwrite, so an earlier file of that name has to go first.
        QFile::remove(to);
        QFile::copy(info.absoluteFilePath(), to);
    }
}

// The flag in pOk tells an unreadable template from one that is merely empty; both return an empty
// text.
QString ReadTemplate(const QString& path, bool* pOk)
{
    QFile file(path);
    *pOk = !path.isEmpty() && file.open(QIODevice::ReadOnly);
    return *pOk ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// ---- shared by the HTML, mail and EPUB exports ------------------------------------------------

CString CDtpDocument::HtmlKindWord(int nKind)
{
    // The kinds with a word here are the same nine that OnUpdateExportHtml enables. A kind added
    // to only one of the two lists would either stay disabled or make WriteHtmlPages stop at its
    // empty word.
    switch (nKind) {
    case 1:
    case 25:
    case 28:
        return CString(u"SIGN");
    case 2:
    case 22:
        return CString(u"CARD");
    case 13:
        return CString(u"DIARY");
    case 17:
        return CString(u"CARTOON");
    case 18:
    case 19:
        return CString(u"STORYBOOK");
    default:
        return CString();
    }
}

// Works in one pass over the characters, so the ampersand of an entity just written is not escaped
// again. Calling it on its own result would escape twice; MapAreaLink already returns escaped web
// and mail links.
CString CDtpDocument::EscapeMarkup(const CString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            // Control characters other than tab and line breaks are not allowed in XML.
            if (ch.unicode() < 0x20 && ch != u'\t' && ch != u'\n' && ch != u'\r')
                out += u' ';
            else
                out += ch;
        }
    }
    return CString(out);
}

// Gives the target for one map area, or an empty text when the object should get no area. nPage
// counts from 1, and pattern must hold one %d for the page number.
CString CDtpDocument::MapAreaLink(const CString& link, int nPage, int nPages, const CString& pattern)
{
    const CString trimmed = CString(QString(link).trimmed());
    const bool prev = trimmed.CompareNoCase(g_strPagePrevTag) == 0;
    const bool next = trimmed.CompareNoCase(kPageNext) == 0;
    if (prev || next) {
        const int nTarget = prev ? nPage - 1 : nPage + 1;
        // The first page has no previous page and the last no next one. With 5 pages, "next" on
        // page 5 gives 6 and so no link, while "previous" on page 3 gives page2.htm under the
        // pattern page%d.htm.
        if (nTarget < 1 || nTarget > nPages)
            return CString();
        CString name;
        name.Format(pattern, nTarget);
        return name;
    }
    // Only web and mail links, and none that could leave the attribute.
    if (trimmed.contains(u'"') || trimmed.contains(u'\'') || trimmed.contains(u'<') || trimmed.contains(u'>'))
        return CString();
    // The lower-case copy serves only to test the scheme. The link itself keeps its case, which
    // can matter in a path.
    const QString lower = trimmed.toLower();
    const bool web = lower.startsWith(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://"));
    const bool mail = lower.startsWith(QStringLiteral("mailto:"));
    if (!(web && trimmed.size() > (lower.startsWith(QStringLiteral("https")) ? 8 : 7)) &&
        !(mail && trimmed.size() > 7))
        return CString();
    // Trimming only reached the ends, so tabs, line breaks and other control characters inside the
    // link are looked for here.
    for (const QChar ch : trimmed)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return CString();
    // Quotes and angle brackets have been refused above, so the ampersands between query
    // parameters are what is left to escape.
    return EscapeMarkup(trimmed);
}

// Writes the four corners clockwise from the top left, which suits a polygon area rather than a
// rectangle with its two corners. Values are truncated toward zero: a rectangle 10,20 to 110,70 at
// k = 0.5 gives 5,10,55,10,55,35,5,35.
CString CDtpDocument::MapAreaCoords(const CRect& rect, float k)
{
    const int left = int(float(rect.left) * k);
    const int top = int(float(rect.top) * k);
    const int right = int(float(rect.right) * k);
    const int bottom = int(float(rect.bottom) * k);
    CString text;
    text.Format(CString(u"%d,%d,%d,%d,%d,%d,%d,%d"), left, top, right, top, right, bottom, left, bottom);
    return text;
}

BOOL CDtpDocument::WriteWholeFile(const CString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return FALSE;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FALSE;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return FALSE;
    }
    return file.commit();
}

// Draws one page into an image of the wanted size and saves it. pSize wins over nLongestSide, and
// with neither the page's own size is used.
BOOL CDtpDocument::WriteExportPicture(CDtpPage* pPage, const CString& path, int nFormat, int nLongestSide,
                                      const CSize* pSize)
{
    if (!pPage || pPage->m_nWidth <= 0 || pPage->m_nHeight <= 0 || !ImageFileWriter::CanWrite(nFormat))
        return FALSE;
    const int w = pPage->m_nWidth;
    const int h = pPage->m_nHeight;
    int width = w;
    int height = h;
    if (nLongestSide > 0) {
        // The longer side gets nLongestSide and the other follows in proportion: an 800 x 600 page
        // at 400 becomes 400 x 300.
        if (h > w) {
            width = MulDiv(nLongestSide, w, h);
            height = nLongestSide;
        } else {
            width = nLongestSide;
            height = MulDiv(nLongestSide, h, w);
        }
    }
    // An explicit size is taken as given, without keeping the page's proportions.
    if (pSize) {
        width = pSize->cx;
        height = pSize->cy;
    }
    // Checked before the image is allocated, with the area in 64 bits because the product could
    // overflow an int. A very flat page can round to 0 here and is refused: 10000 x 10 at 100
    // gives a height of 0.
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
        qint64(width) * height > kMaxPageArea)
        return FALSE;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return FALSE;
    // The flag is cleared afterwards, not put back to its earlier value, so a caller that needs it
    // raised after this call must set it again.
    m_nExportFlag = 1;
    const BOOL bDrawn = DrawPagePicture(pPage, &image);
    m_nExportFlag = 0;
    if (!bDrawn)
        return FALSE;
    return ImageFileWriter::KitError(ImageFileWriter::Save(QString(path), image, nFormat)) == ImageKitError::kSuccess;
}

// ---- export set ---------------------------------------------------------------------------------

BOOL CDtpDocument::BuildExportSet(BOOL bChoose)
{
    // Cleared before anything can return, so a cancelled choice leaves an empty set and not the
    // one of an earlier export.
    m_exportEntries.clear();
    RebuildPageIndex();
    std::vector<ExportEntry> entries;
    for (const DiaryNode* pNode : m_diaryIndex) {
        // An index node without a first page has nothing to export and is passed over.
        if (!pNode || !pNode->m_pFirstPage)
            continue;
        ExportEntry entry;
        entry.pFirstPage = pNode->m_pFirstPage;
        entry.nPageCount = pNode->m_nPageCount;
        if (pNode->m_pDateText)
            entry.strHeader1 = pNode->m_pDateText->m_strText;
        if (pNode->m_pTitleText)
            entry.strHeader2 = pNode->m_pTitleText->m_strText;
        entries.push_back(entry);
    }
    // Only e-diaries and comic books offer the choice, and only when bChoose is set. The list is
    // built in a local vector and stored once the chooser has accepted.
    if (bChoose && (m_nDocKind == kindEDiary || m_nDocKind == kindComicBook)) {
        // The entry chooser (or the test's stand-in).
        const ExportChooserFn& chooser = Seam<ExportChooser>::Get();
        if (!(chooser ? chooser(entries) : ChooseDiaryExportEntries(entries)))
            return FALSE;
    } else if ((m_nDocKind == kindGreetingCard || m_nDocKind == kindInvitation) && !entries.empty()) {
        // A card exports its first two pages only.
        entries.front().nPageCount = 2;
    }
    m_exportEntries = std::move(entries);
    return TRUE;
}

// Flattens the entries into one list of pages, in entry order. The position in this list, plus 1,
// becomes the page's number in the exported files.
std::vector<CDtpPage*> CDtpDocument::ExportSetPages()
{
    std::vector<CDtpPage*> pages;
    const int nPages = GetPageCount();
    for (const ExportEntry& entry : m_exportEntries) {
        // The entry keeps its first page rather than an index, so the position is looked up at the
        // time of use.
        const int nFirst = IndexOfPage(entry.pFirstPage);
        if (nFirst < 0)
            continue;
        // An entry may claim more pages than the document has. A card with a single page still has
        // nPageCount 2: i = 0 gives the page, and i = 1 fails the test against nPages.
        for (int i = 0; i < entry.nPageCount && nFirst + i < nPages; ++i)
            pages.push_back(GetPage(nFirst + i));
    }
    return pages;
}

// ---- commands -----------------------------------------------------------------------------------

void PublishingCommands::OnUpdateExportHtml(CCmdUI* pCmdUI)
{
    static constexpr int kinds[] = {1, 2, 13, 17, 18, 19, 22, 25, 28};
    const bool kindOk = std::find(std::begin(kinds), std::end(kinds), m_doc.m_nDocKind) != std::end(kinds);
    pCmdUI->Enable(kindOk && m_doc.GetPageCount() > 0);
}

void PublishingCommands::OnExportHtml()
{
    // FALSE means the user cancelled, which needs no message. An accepted but empty choice is
    // answered with one below.
    if (!m_doc.BuildExportSet(TRUE))
        return;
    if (m_doc.m_exportEntries.empty()) {
        AfxMessageBox(IDS_NO_ENTRY, MB_OK);
        return;
    }
    int nPages = 0;
    for (const CDtpDocument::ExportEntry& entry : m_doc.m_exportEntries)
        nPages += entry.nPageCount;
    CHtmlTempDlg dlg(AfxGetMainWnd());
    dlg.m_nExportMode = 1;
    dlg.m_nPageCount = nPages;
    dlg.m_nDocKind = m_doc.m_nDocKind;
    dlg.m_pDocument = &m_doc;
    if (dlg.DoModal() == IDOK)
        m_doc.WriteHtmlPages(&dlg, 1);
}

// ---- the writer ---------------------------------------------------------------------------------

BOOL CDtpDocument::WriteHtmlPages(CHtmlTempDlg* pDlg, int nMode)
{
    // Runs in stages: resource files, page pictures, the e-diary index, then the pages. A failure
    // in a later stage returns FALSE and leaves what was already written in the export folder.
    if (!pDlg)
        return FALSE;
    const bool mail = nMode == 0;
    const QString templateName = pDlg->m_strTemplateName;
    QString tf;
    if (DataPath::IsBareFileName(templateName))
        tf = DataPath::FindCaseInsensitive(g_strHtmlReadyDir, templateName + u'/');
    // With no match the plain path is kept, so the message about a template that cannot be opened
    // still has a path to show. File names are appended to tf directly, hence the closing slash.
    if (tf.isEmpty())
        tf = WithSlash(DataPath::Join(g_strHtmlReadyDir, templateName));
    const CString ef = WithSlash(pDlg->m_strExportFolder);
    if (ef.isEmpty())
        return FALSE;
    const CString rf = ef + QStringLiteral("resource/");
    QDir().mkpath(rf);

    if (!mail) {
        // The common files go first and the template's own second, so the template wins where both
        // have a file of the same name. A mail skips both copies, since MailAttachments takes
        // along every file found in resource/.
        CopyFolderFiles(DataPath::FindCaseInsensitive(g_strHtmlReadyDir, QStringLiteral("resource/")), rf);
        CopyFolderFiles(DataPath::FindCaseInsensitive(tf, QStringLiteral("resource/")), rf);
    }
    QString musicName;
    if (!pDlg->m_strMusicPath.isEmpty() && QFileInfo(pDlg->m_strMusicPath).isFile()) {
        musicName = QFileInfo(pDlg->m_strMusicPath).fileName();
        const QString to = rf + musicName;
        // When the chosen music already lies in the resource folder, removing the target would
        // delete the source itself.
        if (QFileInfo(to).absoluteFilePath() != QFileInfo(pDlg->m_strMusicPath).absoluteFilePath()) {
            QFile::remove(to);
            QFile::copy(pDlg->m_strMusicPath, to);
        }
    }
    // Stays empty when no colour is chosen, so the token in the template simply disappears.
    // Otherwise red, green and blue are written in that order: RGB(255, 128, 0) gives #FF8000.
    CString background;
    if (pDlg->m_bUseBkColor) {
        const COLORREF c = pDlg->m_crBkColor;
        background.Format(CString(u"bgcolor=\"#%02X%02X%02X\""), int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c)));
    }
    CDtpView* pView = GetFirstDtpView();
    ReformatTexts(pView);
    if (pView)
        pView->UpdatePageImages(TRUE);

    const CString word = HtmlKindWord(m_nDocKind);
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    if (word.isEmpty() || !pProfiles)
        return FALSE;
    // The longest picture side for this template, looked up under the kind's word, such as
    // HTML_DIARY for kind 13. Missing or non-numeric text converts to 0, which leaves the pages at
    // their own size.
    int side = pProfiles->GetCfgString(CString(u"HTML_") + word, CString(templateName)).trimmed().toInt();
    if (side < 0)
        side = 0;

    // The page pictures.
    m_exportedPages.clear();
    int n = 0;
    for (CDtpPage* pPage : ExportSetPages()) {
        ++n;
        const int larger = std::max(pPage->m_nWidth, pPage->m_nHeight);
        // Pages are reduced but not enlarged: with side 600, an 800 x 400 page gets 600 and a 500
        // x 400 page keeps 500. The factor k in areasOf has to follow the same rule, or the link
        // areas would miss their objects.
        const int longest = side > 0 ? std::min(side, larger) : larger;
        // An animated page plays in the browser: the page GIF has its frames, drawn as exported.
        m_nExportFlag = 1;
        const QString picture = rf + QStringLiteral("page_%1.gif").arg(n);
        // The FALSE makes the GIF loop whatever the page's animation does. SavePageGif plays the
        // page in real time, so a long animation holds the export for its length, up to ten
        // minutes.
        const BOOL bSaved = SavePageGif(CString(picture), longest, pPage, FALSE);
        m_nExportFlag = 0;
        // A site without its page pictures is of no use: the user hears which one failed.
        if (!bSaved) {
            AfxMessageBox(GetImageErrorText(ImageKitError::kFileWrite) + CString(u"\n") + CString(picture), MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // Kept in step with the picture numbers: element i - 1 belongs to page_i.gif.
        m_exportedPages.push_back(pPage);
    }
    const int nToWrite = mail ? 1 : n;
    // A file name may hold an ampersand or a quote, so it is escaped before it goes into the
    // markup.
    const CString music = EscapeMarkup(CString(musicName));

    // The e-diary index.
    if (!mail && m_nDocKind == kindEDiary) {
        // Serves only the message; the file that is read is searched for without regard to case.
        const QString indexTemplate = tf + QStringLiteral("index.htm");
        bool ok = false;
        const QString tpl = ReadTemplate(DataPath::FindCaseInsensitive(tf, QStringLiteral("index.htm")), &ok);
        if (!ok) {
            AfxMessageBox(MessageWithPath(IDS_CANNOT_OPEN, indexTemplate), MB_OK);
            return FALSE;
        }
        // Each marker is searched for after the one before it, so one that is missing makes all
        // later positions -1 and their slices empty. The text from kDocEnd on is not taken over.
        const qsizetype flag = tpl.indexOf(kIndexFlag);
        const qsizetype end = flag < 0 ? -1 : tpl.indexOf(kIndexEnd, flag);
        const qsizetype docEnd = end < 0 ? -1 : tpl.indexOf(kDocEnd, end);
        QString text = Left(tpl, flag);
        const QString row = Between(tpl, flag, end);
        int nFirst = 1;
        int nRows = 0;
        for (const ExportEntry& entry : m_exportEntries) {
            QString line = row;
            // The row points to the entry's first page: entries of 3 and 2 pages get the numbers 1
            // and 4. This matches the page files as long as ExportSetPages yields every page the
            // entries count.
            line.replace(kPageNo, QString::number(nFirst));
            QString title = entry.strHeader1;
            if (!entry.strHeader2.isEmpty())
                title += (title.isEmpty() ? QString() : QStringLiteral(" ")) + entry.strHeader2;
            line.replace(kDiaryTitle, EscapeMarkup(CString(title)));
            text += line;
            nFirst += entry.nPageCount;
            ++nRows;
        }
        // Short diaries are filled up with rows without number or title: 5 entries get 13 blank
        // ones, and 18 or more get none.
        for (; nRows < kMinIndexRows; ++nRows) {
            QString line = row;
            line.replace(kPageNo, QString());
            line.replace(kDiaryTitle, QString());
            text += line;
        }
        text += Between(tpl, end, docEnd);
        text.remove(kIndexFlag);
        text.remove(kIndexEnd);
        text.replace(kBgMusic, music);
        text.replace(kBkColor, background);
        const QString indexPath = ef + QStringLiteral("index.htm");
        if (!WriteWholeFile(CString(indexPath), text.toUtf8())) {
            AfxMessageBox(MessageWithPath(IDS_CANNOT_OPEN, indexPath), MB_OK);
            return FALSE;
        }
    }

    const QString pageTemplate = tf + QStringLiteral("page1.htm");
    bool ok = false;
    // One template serves every page; its name only coincides with that of the first page written.
    const QString tpl = ReadTemplate(DataPath::FindCaseInsensitive(tf, QStringLiteral("page1.htm")), &ok);
    if (!ok) {
        AfxMessageBox(MessageWithPath(IDS_CANNOT_OPEN, pageTemplate), MB_OK);
        return FALSE;
    }

    // The map areas of a page's linked objects; in mail mode page links give none.
    auto areasOf = [&](CDtpPage* pPage, int nPage, const QString& areaTemplate) {
        QString areas;
        if (!pPage)
            return areas;
        const int larger = std::max(pPage->m_nWidth, pPage->m_nHeight);
        // Object positions are in page units and the picture may be smaller. With side 600 and an
        // 800 wide page, k is 0.75; for a page no larger than side it stays 1.
        const float k = side > 0 && side < larger ? float(side) / float(larger) : 1.0f;
        for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
            auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
            if (!pObj || pObj->m_strHyperlink.isEmpty())
                continue;
            const bool pageLink = pObj->m_strHyperlink.CompareNoCase(g_strPagePrevTag) == 0 ||
                                  pObj->m_strHyperlink.CompareNoCase(kPageNext) == 0;
            // A mail consists of page1.htm alone, so a link to another page file would lead
            // nowhere.
            if (mail && pageLink)
                continue;
            const CString href = MapAreaLink(pObj->m_strHyperlink, nPage, n, CString(u"page%d.htm"));
            if (href.isEmpty())
                continue;
            QString area = areaTemplate;
            area.replace(kMapCoords, MapAreaCoords(pObj->m_position, k));
            area.replace(kMapLink, href);
            areas += area;
        }
        return areas;
    };

    for (int i = 1; i <= nToWrite; ++i) {
        QString text;
        if (!mail) {
            // The site's layout: the text before kMapStart, the block repeated for each linked
            // object, then the rest up to kDocEnd.
            const qsizetype start = tpl.indexOf(kMapStart);
            const qsizetype end = start < 0 ? -1 : tpl.indexOf(kMapEnd, start);
            const qsizetype docEnd = end < 0 ? -1 : tpl.indexOf(kDocEnd, end);
            text = Left(tpl, start);
            CDtpPage* pPage = i - 1 < int(m_exportedPages.size()) ? m_exportedPages[std::size_t(i - 1)] : nullptr;
            text += areasOf(pPage, i, Between(tpl, start, end));
            text += Between(tpl, end, docEnd);
        } else {
            // The mail's layout: the block from kFlagStart to kFlagEnd is repeated for each
            // exported page, so all pictures stand in one HTML file, each with its own map areas.
            const qsizetype flag = tpl.indexOf(kFlagStart);
            const qsizetype flagEnd = flag < 0 ? -1 : tpl.indexOf(kFlagEnd, flag);
            const QString block = Between(tpl, flag, flagEnd);
            const qsizetype start = block.indexOf(kMapStart);
            const qsizetype end = start < 0 ? -1 : block.indexOf(kMapEnd, start);
            text = Left(tpl, flag);
            for (int j = 1; j <= int(m_exportedPages.size()); ++j) {
                // A block without a map is used whole, and the empty area template then adds
                // nothing.
                QString one = start < 0 ? block : Left(block, start);
                one += areasOf(m_exportedPages[std::size_t(j - 1)], j, Between(block, start, end));
                if (start >= 0)
                    one += end < 0 ? QString() : block.mid(end);
                // Has to happen for each repeat. The replacement over the whole text further down
                // would give every picture the number 1.
                one.replace(kPageNo, QString::number(j));
                text += one;
            }
            // The tail resumes at kButtonEnd, so whatever the template holds between kFlagEnd and
            // there is left out of the mail.
            const qsizetype buttonEnd = tpl.indexOf(kButtonEnd);
            text += Between(tpl, buttonEnd, buttonEnd < 0 ? -1 : tpl.indexOf(kDocEnd, buttonEnd));
        }
        text.replace(kPageNo, QString::number(i));
        text.replace(kTotalPage, QString::number(n));
        text.replace(kBgMusic, music);
        text.remove(kFlagStart);
        text.remove(kFlagEnd);
        text.replace(kPageWidth, QString::number(side));
        text.replace(kPageHeight, QString::number(side));
        // In a mail, the token in front of a source such as resource/page_1.gif turns it into a
        // reference to the part for which MimeMessage writes that path as Content-ID. On a site it
        // vanishes and the relative path remains.
        text.replace(kCid, mail ? QStringLiteral("cid:") : QString());
        text.remove(kMapStart);
        text.remove(kMapEnd);
        text.remove(kButtonStart);
        text.remove(kButtonEnd);
        text.replace(kBkColor, background);
        const QString pagePath = ef + QStringLiteral("page%1.htm").arg(i);
        if (!WriteWholeFile(CString(pagePath), text.toUtf8())) {
            AfxMessageBox(MessageWithPath(IDS_CANNOT_OPEN, pagePath), MB_OK);
            return FALSE;
        }
    }

    if (!mail) {
        const QString index = ef + QStringLiteral("index.htm");
        // The index counts only for an e-diary, the one kind it is written for. An index.htm that
        // happens to lie in the folder of another export is not opened.
        const QString first = m_nDocKind == kindEDiary && QFileInfo::exists(index) ? index : ef + QStringLiteral("page1.htm");
        // The pages are written either way; without a browser the user is told where they are.
        BrowserOpen::OpenPage(first);
    }
    return TRUE;
}
