// Deleting one of the user's own templates and renumbering the list that shows them.
#include "catalogue/CDocReadyDlg1.h"

#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "catalogue/CatalogueList.h"
#include "catalogue/TemplateCatalogue.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/paths/DataPath.h"

#include <QFile>
#include <QFileInfo>

BOOL CDocReadyDlg1::DeleteUserTemplate(const CString& section, const CString& fileName)
{
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    // Own templates live in the add-in template folder, under a bare file name.
    if (!pProfiles || g_strAddInReadyDir.isEmpty() || !DataPath::IsBareFileName(fileName))
        return FALSE;
    const QString path = DataPath::FindBareFile(g_strAddInReadyDir, fileName);
    QFile file(path.isEmpty() ? DataPath::Join(g_strAddInReadyDir, fileName) : path);
    if (!file.remove()) {
        AfxMessageBox(CString(file.errorString()), MB_OK);
        return FALSE;
    }
    // The thumbnail and the animation picture go too; a template may have neither.
    for (const CString& extra : {TemplateThumbnailName(fileName), TemplateAnimationName(fileName)}) {
        const QString extraPath = DataPath::FindBareFile(g_strAddInReadyDir, extra);
        if (!extraPath.isEmpty())
            QFile::remove(extraPath);
    }
    // The keys' values are display numbers, not files: only the keys are removed.
    pProfiles->DeleteGifTemplateKey(section, fileName);
    pProfiles->DeleteCfgKey(section, fileName);
    int number = 0;
    for (const QString& key : CatalogueList::SplitKeys(pProfiles->GetCfgKeys(section)))
        pProfiles->WriteCfgString(section, CString(key), CString(QString::number(++number)));
    pProfiles->ReloadProfiles();
    return TRUE;
}
