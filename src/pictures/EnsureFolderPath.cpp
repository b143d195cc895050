/*
 * Checks a folder path in place, falling back to g_strUserDir also when it is empty or names a
 * plain file.
 */
#include "pictures/EnsureFolderPath.h"

#include "settings/ProgramFolders.h"

#include <QDir>
#include <QFileInfo>

void EnsureFolderPath(CString& path)
{
    QString folder = path;
    const QFileInfo info(folder);
    if (folder.isEmpty() || !(info.isDir() || (!info.exists() && QDir().mkdir(folder))))
        folder = g_strUserDir;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    path = CString(folder);
}
