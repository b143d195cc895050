#include "document/FolderFunctions.h"

#include "framework/collections/CStringList.h"
#include "framework/strings/CString.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

bool endsWithSeparator(const QString& path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

// The folder as a local path with "/" separators and a trailing "/".
QByteArray localFolder(const QString& folder)
{
    QString path = folder;
    path.replace(u'\\', u'/');
    if (!path.endsWith(u'/'))
        path += u'/';
    return QFile::encodeName(path);
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// Empties the folder below the open descriptor dirFd (consumed): files and links are removed,
// sub-folders are emptied the same way and, with removeFolders, removed too. Works on
// descriptors opened with O_NOFOLLOW, so a folder swapped for a link while we work is never
// followed out of the tree.
void emptyTree(int dirFd, bool removeFolders)
{
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(dirFd));
    if (!dir) {
        close(dirFd);
        return;
    }
    const int fd = dirfd(dir.get());
    while (dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        struct stat st {};
        if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            // A folder we may not list or change is opened up for ourselves first.
            if ((st.st_mode & (S_IRUSR | S_IWUSR | S_IXUSR)) != (S_IRUSR | S_IWUSR | S_IXUSR))
                fchmodat(fd, name, st.st_mode | S_IRUSR | S_IWUSR | S_IXUSR, 0);
            const int sub = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0)
                emptyTree(sub, removeFolders);
            if (removeFolders)
                unlinkat(fd, name, AT_REMOVEDIR);
            continue;
        }
        if (unlinkat(fd, name, 0) != 0 && S_ISREG(st.st_mode)) { // a link is removed itself
            fchmodat(fd, name, st.st_mode | S_IWUSR, 0);
            unlinkat(fd, name, 0);
        }
    }
}

bool isSystemName(const QString& name)
{
    static const char16_t* const kSkipped[] = {u"desktop.ini", u"Thumbs.db", u"$$.$$$", u"$$$$$$$$.$$$",
                                               u"~~~~~~~~.~~~"};
    for (const char16_t* skipped : kSkipped)
        if (name == QStringView(skipped))
            return true;
    return name.contains(u"fio#1#2!");
}

} // namespace

bool EmptyFolder(const CString& folder, bool bRemoveSubfolders)
{
    if (folder.isEmpty())
        return false;
    QString path = folder;
    path.replace(u'\\', u'/');
    // Without its trailing separators, so that O_NOFOLLOW looks at the folder's own name.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path == u"/")
        return false;
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    emptyTree(fd, bRemoveSubfolders);
    return true;
}

void DeleteFolderTree(const CString& folder) { EmptyFolder(folder, false); }

void ListFilesByExtension(const CString& folder, const CString& ext, CStringList& list)
{
    CString prefix = folder;
    if (!endsWithSeparator(prefix))
        prefix += u'/';
    std::unique_ptr<DIR, DirCloser> dir(opendir(localFolder(folder).constData()));
    if (!dir)
        return;
    while (dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.') // hidden, "." and ".."
            continue;
        struct stat st {};
        if (fstatat(dirfd(dir.get()), entry->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (isSystemName(name) || name.size() < 3)
            continue;
        if (name.right(3).toLower() == static_cast<const QString&>(ext))
            list.AddTail(CString(prefix + name));
    }
}
