// The document's services for the objects' web-print pre-checks: the cut-margin test, the
// web-print font lists and the problem list.
#include "document/CDtpDocument.h"

#include "settings/ProgramFolders.h"
#include "document/CDtpPage.h"
#include "framework/dc/CFont.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"
#include "framework/strings/StringTable.h"

#include <QFileInfo>

namespace {

const QString kFontListName = QStringLiteral("Fonts.ini");

// The value of the first key of section that names face (ignoring case) and has a value.
QString LookUpFace(const QString& section, const QString& face, const QString& file)
{
    for (const QString& entry : GetPrivateProfileSectionW(section, file)) {
        // Lines with no "=" or with nothing before it are passed over. For the face "Arial", the
        // line "arial = X" gives "X". An entry with an empty value does not end the search, so a
        // later line for the same face can still supply one.
        const int eq = entry.indexOf(u'=');
        if (eq <= 0)
            continue;
        if (entry.left(eq).trimmed().compare(face, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = entry.mid(eq + 1).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace

BOOL CDtpDocument::IsInsideCutMargin(const RECT& rect1, const RECT& rect2, int nPage)
{
    // A page number with no page counts as not inside.
    const CDtpPage* pPage = GetPage(nPage);
    if (!pPage)
        return FALSE;
    const double w = pPage->m_nWidth, h = pPage->m_nHeight;
    // The comparisons are strict: an edge lying exactly on the margin line is already outside.
    auto inside = [&](const RECT& r) {
        return double(r.left) > kCutMargin && double(r.top) > kCutMargin && double(r.right) < w - kCutMargin
            && double(r.bottom) < h - kCutMargin;
    };
    // One of the two rectangles is enough; they need not both lie within the margins.
    return inside(rect1) || inside(rect2);
}

CString CDtpDocument::WebPrintFontListFile()
{
    // The user's folder goes before the program folder. The first file found is used alone; the
    // two lists are not merged.
    for (const CString& folder : {UserDir(), g_strProgDir}) {
        if (folder.isEmpty())
            continue;
        const QString path = DataPath::FindCaseInsensitive(folder, kFontListName);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return CString(path);
    }
    return CString();
}

CString CDtpDocument::MapWebPrintFont(const CString& face, int* pnList)
{
    // Set before the early returns, so the caller reads -1 whenever nothing is found.
    if (pnList)
        *pnList = -1;
    const QString file = WebPrintFontListFile();
    if (file.isEmpty() || face.IsEmpty())
        return CString();
    static const QString kSections[2] = {QStringLiteral("EngFonts"), QStringLiteral("ChnFonts")};
    // The list number is the index in kSections. A face named in both sections gets list 0, since
    // that one is searched first.
    for (int list = 0; list < 2; ++list) {
        const QString mapped = LookUpFace(kSections[list], face, file);
        if (!mapped.isEmpty()) {
            if (pnList)
                *pnList = list;
            return CString(mapped);
        }
    }
    return CString();
}

BOOL CDtpDocument::IsWebPrintFont(LOGFONTW lf)
{
    QString face = CFont::FaceName(lf);
    // Windows puts "@" before the name of a font's vertical-writing form; the lists are searched
    // by the plain name.
    if (face.startsWith(u'@'))
        face.remove(0, 1);
    if (face.isEmpty())
        return FALSE;
    // Only a weight of exactly 700 adds "Bold" to the name. Other weights are looked up as the
    // regular face.
    const bool bold = lf.lfWeight == 700;
    const bool italic = lf.lfItalic != 0;
    // The styled name is tried first, then the plain one. Bold italic Arial is looked up as "Arial
    // Bold Italic" and then as "Arial", so a plain entry covers every style, while a styled entry
    // covers only its own.
    if (bold || italic) {
        const QString styled = face + (bold && italic ? QStringLiteral(" Bold Italic")
                                       : bold       ? QStringLiteral(" Bold")
                                                    : QStringLiteral(" Italic"));
        if (!MapWebPrintFont(CString(styled), nullptr).IsEmpty())
            return TRUE;
    }
    return !MapWebPrintFont(CString(face), nullptr).IsEmpty();
}

void CDtpDocument::AddWebPrintIssue(int nPage, CDtpObj* pObject, UINT nStringId)
{
    // An unknown text number still adds a finding, with an empty message. The page is counted from
    // 0, as RunWebPrintChecks adds one when it shows the list.
    const char16_t* text = StringTable::Lookup(nStringId);
    WebPrintIssue issue;
    issue.nArgument = nPage;
    issue.pObject = pObject;
    issue.strMessage = CString(text ? QString::fromUtf16(text) : QString());
    m_webPrintIssues.push_back(issue);
}
