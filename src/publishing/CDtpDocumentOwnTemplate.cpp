// CDtpDocument: saving the document as one of the user's own templates. The template goes to the
// add-in template folder as "UserTemp<n>.<extension>", its entry to the own-template section the
// catalogue's [RDMZ] names (the display name is its position in the list), with its thumbnail
// and, for animated documents, its animation picture beside it.
#include "document/CDtpDocument.h"
#include "publishing/PublishingCommands.h"

#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "settings/TextFileHelpers.h"
#include "document/CDtpPage.h"
#include "framework/collections/CStringList.h"

#include <QFileInfo>

namespace {

constexpr int kKindOwnTemplate = 14;
constexpr int kKindCdSleeve = 23;

QStringList KeysOf(CProgramProfiles& profiles, const CString& section)
{
    CStringList list;
    SplitDoubleNulList(list, profiles.GetCfgKeys(section));
    QStringList keys;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        keys << QString(list.GetNext(pos));
    return keys;
}

} // namespace

CString CDtpDocument::OwnTemplateExtension(int nKind)
{
    // The document table, but letter paper is filed with timetables, photo books with the
    // picture kinds, and CD sleeves are not saved as own templates (nor are own templates).
    switch (nKind) {
    case 3: return CString(u"KVTX");
    case 19: return CString(u"KVKX");
    case kKindCdSleeve:
    case kKindOwnTemplate: return CString();
    default: return ExtensionForKind(nKind);
    }
}

int CDtpDocument::NextOwnTemplateNumber(const QStringList& keys)
{
    if (keys.isEmpty())
        return 1;
    // "UserTemp" + n + "." + extension: the digits from the ninth character up to the first ".".
    const QString& last = keys.last();
    const qsizetype dot = last.indexOf(u'.');
    const QString digits = dot > 8 ? last.mid(8, dot - 8) : last.mid(8);
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n >= 0 ? n + 1 : 1;
}

void PublishingCommands::OnSaveToMyTemplates()
{
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    if (!pProfiles)
        return;
    // 1. The catalogue's own-template section is the last code of [RDMZ].
    const QStringList codes = KeysOf(*pProfiles, CString(u"RDMZ"));
    if (codes.isEmpty())
        return;
    const CString section(codes.last());
    const QStringList before = KeysOf(*pProfiles, section);
    const int n = CDtpDocument::NextOwnTemplateNumber(before);

    // 2. The file.
    if (m_doc.m_nDocKind == kKindOwnTemplate || m_doc.m_nDocKind == kKindCdSleeve)
        return;
    const CString ext = CDtpDocument::OwnTemplateExtension(m_doc.m_nDocKind);
    if (ext.isEmpty())
        return;
    // A number whose file is already there (a profile rolled back after a crash) is skipped,
    // so no template is written over.
    int nFree = n;
    auto fileFor = [&](int k) { return QStringLiteral("UserTemp%1.%2").arg(k).arg(QString(ext)); };
    while (QFileInfo::exists(QString(g_strAddInReadyDir) + fileFor(nFree)))
        ++nFree;
    const QString fileName = fileFor(nFree);
    const CString path(QString(g_strAddInReadyDir) + fileName);

    // 3. and 4. An e-diary's password is left out of its template, so the template opens freely.
    const BOOL bSavedNoPassword = m_doc.m_bNoPassword;
    if (m_doc.m_nDocKind == CDtpDocument::kindEDiary)
        m_doc.m_bNoPassword = TRUE;
    m_doc.m_bSavingOwnTemplate = TRUE;
    const BOOL bSaved = m_doc.DoSave(path, FALSE);
    m_doc.m_bSavingOwnTemplate = FALSE;
    m_doc.m_bNoPassword = bSavedNoPassword;
    if (!bSaved)
        return;

    // 5. The catalogue entry; animated documents are listed as animated templates too.
    const CString value(QString::number(before.size() + 1));
    pProfiles->WriteCfgString(section, CString(fileName), value);
    pProfiles->ReloadProfiles();
    bool bAnimated = false;
    for (int i = 0; i < m_doc.GetPageCount() && !bAnimated; ++i)
        if (CDtpPage* pPage = m_doc.GetPage(i))
            bAnimated = pPage->HasAnimatedImage() != FALSE;
    if (bAnimated || m_doc.m_nDocKind == CDtpDocument::kindGifBanner) {
        pProfiles->WriteGifTemplateString(section, CString(fileName), value);
        pProfiles->ReloadProfiles();
    }

    // 6. The pictures beside it: the path less its extension and dot.
    const QString base = QString(path).left(QString(path).size() - 5);
    m_doc.SaveThumbnail(CString(base + QStringLiteral(".BMP")));
    if (m_doc.m_nDocKind == CDtpDocument::kindGifBanner)
        m_doc.SaveAnimatedGif(CString(base + QStringLiteral(".GIF")), TRUE);
    else if (bAnimated)
        m_doc.SavePageGif(CString(base + QStringLiteral(".GIF")), 100, m_doc.GetPage(0), FALSE);

    // 7. The next plain Save asks for a name rather than writing over the template.
    m_doc.m_bAskForName = TRUE;
}
