/*
 * Maps a document kind to its profile section and a template's file name to its path, thumbnail
 * and animation names. Lookups try the template folder first and the add-in folder second, so a
 * template in the first hides one of the same name in the second. Key lists go through
 * CatalogueList::SplitKeys, which returns them in upper case here.
 */
#include "catalogue/TemplateCatalogue.h"

#include "settings/FixedNames.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "catalogue/CatalogueList.h"
#include "controls/SkinBitmap.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/paths/DataPath.h"

#include <QFileInfo>

namespace {

// The letter of each kind's section, indexed by kind (1 to 29); 'S' elsewhere.
constexpr char16_t kKindLetters[30] = {
    u'S',                                          // 0: none
    u'S', u'G', u'L', u'E', u'C', u'B', u'K', u'T', u'A', u'D',   // 1-10
    u'I', u'O', u'X', u'Z', u'N', u'Q', u'R', u'H', u'H', u'F',   // 11-20
    u'B', u'G', u'D', u'P', u'S', u'I', u'M', u'Y', u'I',         // 21-29
};

// An empty folder stays empty, so that no lone slash is put before the file name.
QString FolderWithSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

} // namespace

// Kind 2 gives the prefix plus G; 0 and 30 fall back to S. Kinds may share a letter (18 and 19
// both give H), so a section does not identify its kind.
CString GetCatalogueSection(int nKind)
{
    const char16_t letter = nKind >= 1 && nKind <= 29 ? kKindLetters[nKind] : u'S';
    return CString(QString(g_strRdmPrefix) + QChar(letter));
}

// Either list may be null. Both are filled in the same pass, so a code and its name share an
// index.
void ReadSubKinds(CProgramProfiles* pProfiles, int nKind, QStringList* pCodes, QStringList* pNames)
{
    if (pCodes)
        pCodes->clear();
    if (pNames)
        pNames->clear();
    if (!pProfiles)
        return;
    const CString section = GetCatalogueSection(nKind);
    for (const QString& code : CatalogueList::SplitKeys(pProfiles->GetCfgKeys(section))) {
        if (pCodes)
            pCodes->append(code);
        if (pNames)
            pNames->append(pProfiles->GetCfgString(section, CString(code)));
    }
}

CString ResolveTemplatePath(const CString& fileName, BOOL bReport)
{
    for (const CString* pFolder : {&g_strReadyDir, &g_strAddInReadyDir}) {
        if (pFolder->isEmpty())
            continue;
        const QString path = DataPath::FindBareFile(*pFolder, fileName);
        // The isFile test passes over a folder that bears the template's name.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return CString(path);
    }
    if (bReport) {
        CString missing;
        missing.LoadString(33085);
        AfxMessageBox(CString(FolderWithSlash(g_strReadyDir) + QString(fileName) + QStringLiteral(" : ") + QString(missing)),
                      MB_OK);
    }
    return CString();
}

CString TemplateThumbnailName(const CString& fileName)
{
    // A four-letter extension is assumed: its last four characters make way for "BMP".
    const QString name(fileName);
    // The dot is kept: "ABC.KVGX" has 8 characters, the left 4 are "ABC." and BMP follows. A name
    // under four characters gives just "BMP".
    return CString(name.left(std::max<qsizetype>(0, name.size() - 4)) + QStringLiteral("BMP"));
}

CString TemplateAnimationName(const CString& fileName)
{
    const QString name(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    return CString((dot < 0 ? name : name.left(dot)) + QStringLiteral(".GIF"));
}

HDIB LoadTemplateThumbnail(const CString& fileName)
{
    // Names that are not bare file names are turned away before any lookup.
    if (!DataPath::IsBareFileName(fileName))
        return nullptr;
    const CString thumbnail = TemplateThumbnailName(fileName);
    if (HDIB dib = LoadSkinBitmap(thumbnail, CString(u"READY")))
        return dib;
    return LoadSkinBitmap(thumbnail, CString(u"INREADY"));
}

int NextUserTemplateNumber(CProgramProfiles* pProfiles)
{
    if (!pProfiles)
        return 1;
    const QStringList keys = CatalogueList::SplitKeys(pProfiles->GetCfgKeys(CString(kUserTemplateSection)));
    if (keys.isEmpty())
        return 1;
    const QString last = keys.back();
    static const QString prefix = QStringLiteral("USERTEMP");
    const qsizetype dot = last.indexOf(u'.');
    bool ok = false;
    const int number = last.startsWith(prefix, Qt::CaseInsensitive)
                           ? last.mid(prefix.size(), (dot < 0 ? last.size() : dot) - prefix.size()).toInt(&ok)
                           : 0;
    // For "USERTEMP5.KVGX" the dot is at 9 and the prefix is 8 long, so one character, 5, is read
    // and 6 returned. If the last key has another form, the count decides: three keys give 4. The
    // upper bound keeps the addition from overflowing.
    return ok && number >= 0 && number < 0x7FFFFFFF ? number + 1 : int(keys.size()) + 1;
}
