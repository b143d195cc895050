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

// Empties the folder below the open descriptor dirFd (consumed). Works on descriptors, so a
// folder swapped for a link while we work is never followed.
void emptyTree(int dirFd)
{
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(dirFd));
    if (!dir) {
        close(dirFd);
        return;
    }
    while (dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        struct stat st {};
        if (fstatat(dirfd(dir.get()), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const int sub = openat(dirfd(dir.get()), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0)
                emptyTree(sub);
            continue;
        }
        if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
            fchmodat(dirfd(dir.get()), name, st.st_mode | S_IWUSR, 0);
        unlinkat(dirfd(dir.get()), name, 0); // a link is removed itself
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

void DeleteFolderTree(const CString& folder)
{
    if (folder.isEmpty())
        return;
    const QByteArray path = localFolder(folder);
    if (path == "/")
        return;
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        emptyTree(fd);
}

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
