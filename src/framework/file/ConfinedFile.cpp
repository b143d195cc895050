/*
 * Creates, extends and measures files in one folder, working relative to a descriptor of that
 * folder so that later steps cannot be led elsewhere by a changed path. Each public function first
 * turns the name into a checked local one and opens the folder, and gives up if either fails.
 * WriteNew and Append share WriteBeside, which fills a scratch file, syncs it and then gives it
 * the target's name: by hard link when nothing may be replaced, by rename when replacing is
 * intended.
 */
#include "framework/file/ConfinedFile.h"

#include "framework/file/UniqueFd.h"
#include "framework/paths/DataPath.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder, opened without following a link at its own name.
int OpenFolder(const QString& folder)
{
    QString path = folder;
    path.replace(u'\\', u'/');
    // O_NOFOLLOW concerns the last path component, and a trailing slash would make the system
    // follow a link there. So "maps\\" becomes "maps", while a lone "/" is kept.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty())
        return -1;
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool WriteAll(int fd, const char* data, qint64 size)
{
    // A write may take part of the data, so the loop continues with the rest; an interrupted call
    // is repeated.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Copies the first size bytes of from into to.
bool CopyPrefix(int from, int to, qint64 size)
{
    char buffer[1 << 16];
    qint64 offset = 0;
    while (offset < size) {
        // For a size of 100000 this reads 65536 bytes and then 34464. Reading nothing before size
        // is reached means the source became shorter, and that counts as failure.
        const ssize_t n = ::pread(from, buffer, size_t(std::min<qint64>(sizeof buffer, size - offset)), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !WriteAll(to, buffer, n))
            return false;
        offset += n;
    }
    return true;
}

// A new private file beside the target, its descriptor and name; the descriptor is -1 on failure.
int MakeScratch(int dir, const QByteArray& target, QByteArray* pName)
{
    // O_EXCL refuses a name already taken, so another random one is tried, up to 16 times; other
    // errors end the loop at once. Cutting the target to 64 bytes leaves room for the additions
    // within the usual 255-byte limit on names.
    for (int attempt = 0; attempt < 16; ++attempt) {
        *pName = "." + target.left(64) + "." + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".part";
        const int fd = ::openat(dir, pName->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes the scratch file through fill, then puts it in place (replacing or not); the scratch
// file never stays behind.
template <typename Fill>
ConfinedFile::Result WriteBeside(int dir, const QByteArray& target, bool bReplace, mode_t mode, Fill fill)
{
    QByteArray scratch;
    const int fd = MakeScratch(dir, target, &scratch);
    if (fd < 0)
        return ConfinedFile::Result::failed;
    bool ok = fill(fd);
    // The creation mode was reduced by the umask, so a replaced file's permissions are set
    // explicitly. A mode of 0 means leave them as created.
    if (ok && mode != 0)
        ok = ::fchmod(fd, mode) == 0;
    // The contents must reach the disk before the name does, or a crash could leave the target's
    // name on incomplete data.
    ok = ok && ::fsync(fd) == 0;
    // The close stands first in the expression so that it runs even after a failure.
    ok = ::close(fd) == 0 && ok;
    ConfinedFile::Result result = ConfinedFile::Result::failed;
    if (ok && bReplace) {
        if (::renameat(dir, scratch.constData(), dir, target.constData()) == 0)
            result = ConfinedFile::Result::written;
    } else if (ok) {
        // A hard link never replaces an existing entry; the scratch name is removed after.
        if (::linkat(dir, scratch.constData(), dir, target.constData(), 0) == 0)
            result = ConfinedFile::Result::written;
        else if (errno == EEXIST)
            result = ConfinedFile::Result::exists;
    }
    // A successful rename has used up the scratch name. In the other cases it still exists, after
    // a successful link as a second name for the same file.
    if (result != ConfinedFile::Result::written || !bReplace)
        ::unlinkat(dir, scratch.constData(), 0);
    // Syncing the folder makes the new entry itself durable; its result does not change the
    // outcome.
    if (result == ConfinedFile::Result::written)
        ::fsync(dir);
    return result;
}

// Returns an empty array for a refused name, which callers treat as failure. An embedded zero
// would cut the C string short.
QByteArray LocalName(const QString& name)
{
    return DataPath::IsBareFileName(name) && !name.contains(QChar(0)) ? QFile::encodeName(name) : QByteArray();
}

} // namespace

ConfinedFile::Result ConfinedFile::WriteNew(const QString& folder, const QString& name, const QByteArray& data)
{
    const QByteArray target = LocalName(name);
    const UniqueFd dir(OpenFolder(folder));
    if (target.isEmpty() || !dir.ok())
        return Result::failed;
    struct stat st;
    // Saves writing the data when the name is taken. An entry that appears after this check is
    // still caught by the hard link, which fails with EEXIST.
    if (::fstatat(dir.get(), target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return Result::exists;
    return WriteBeside(dir.get(), target, false, 0, [&](int fd) { return WriteAll(fd, data.constData(), data.size()); });
}

bool ConfinedFile::Append(const QString& folder, const QString& name, qint64 keep, const QByteArray& data)
{
    const QByteArray target = LocalName(name);
    const UniqueFd dir(OpenFolder(folder));
    if (target.isEmpty() || !dir.ok() || keep < 0)
        return false;
    struct stat st;
    mode_t mode = 0;
    UniqueFd from;
    if (::fstatat(dir.get(), target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // With 10 bytes present, keep 6 and 3 bytes of data the result has 9 bytes; keep 11 is
        // refused.
        if (!S_ISREG(st.st_mode) || keep > st.st_size)
            return false;
        mode = st.st_mode & 07777;
        // O_NOFOLLOW applies again here, because a link could have taken the name's place since
        // the check above.
        from.reset(::openat(dir.get(), target.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!from.ok())
            return false;
    } else if (errno != ENOENT || keep != 0) {
        return false;
    }
    // Stays -1 when there is no old file; keep is then 0 and the copy is skipped.
    const int source = from.get();
    return WriteBeside(dir.get(), target, true, mode, [&](int fd) {
               return (keep == 0 || CopyPrefix(source, fd, keep)) && WriteAll(fd, data.constData(), data.size());
           })
           == Result::written;
}

qint64 ConfinedFile::SizeOf(const QString& folder, const QString& name)
{
    const QByteArray target = LocalName(name);
    const UniqueFd dir(OpenFolder(folder));
    if (target.isEmpty() || !dir.ok())
        return -1;
    struct stat st;
    // A missing file gives 0, which suits Append, since it demands keep 0 in that case.
    if (::fstatat(dir.get(), target.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : -1;
    return S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

bool ConfinedFile::MakeFolder(const QString& folder, const QString& name)
{
    const QByteArray target = LocalName(name);
    const UniqueFd dir(OpenFolder(folder));
    if (target.isEmpty() || !dir.ok())
        return false;
    // An existing entry is let through here, and the type check below decides whether it is a real
    // folder.
    if (::mkdirat(dir.get(), target.constData(), 0777) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    return ::fstatat(dir.get(), target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}
