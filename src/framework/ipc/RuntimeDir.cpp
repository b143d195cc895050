/*
 * Builds paths inside a private per-user folder. PathFor checks the name before touching the disk,
 * then asks Locate, which hands the environment value and the effective uid to Resolve; Resolve
 * takes the first folder that passes its checks. Failure travels back as an empty string, with the
 * reason written to the caller's error string if one was given, so callers test the result for
 * emptiness.
 */
#include "framework/ipc/RuntimeDir.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString withSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

// $XDG_RUNTIME_DIR must be a directory of ours that nobody else can write to.
bool usableXdgFolder(const QByteArray& value, uid_t uid)
{
    if (value.isEmpty() || !value.startsWith('/'))
        return false;
    struct stat st {};
    // lstat looks at the path itself, so a symbolic link fails the S_ISDIR test below even when it
    // points to a good folder.
    if (::lstat(value.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QString RuntimeDir::Locate(QString* error)
{
    return Resolve(qgetenv("XDG_RUNTIME_DIR"), QStringLiteral("/tmp"), ::geteuid(), error);
}

QString RuntimeDir::Resolve(const QByteArray& xdgRuntimeDir, const QString& fallbackParent, uid_t uid, QString* error)
{
    // An unusable value sets no error; the fallback folder is simply tried next.
    if (usableXdgFolder(xdgRuntimeDir, uid))
        return withSlash(QFile::decodeName(xdgRuntimeDir));

    const QString folder = withSlash(fallbackParent) + QStringLiteral("velmet-%1").arg(uid);
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is not a failure here: the existing folder goes through the same checks below as one
    // just made.
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken bits away; the folder is ours and new, so set it exactly.
        ::chmod(native.constData(), 0700);
    } else if (errno != EEXIST) {
        setError(error, QStringLiteral("cannot create the runtime folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
        return {};
    }

    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        setError(error, QStringLiteral("cannot read the runtime folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
        return {};
    }
    if (S_ISLNK(st.st_mode)) {
        setError(error, QStringLiteral("refusing the runtime folder %1: it is a symbolic link").arg(folder));
        return {};
    }
    if (!S_ISDIR(st.st_mode)) {
        setError(error, QStringLiteral("refusing the runtime folder %1: it is not a directory").arg(folder));
        return {};
    }
    if (st.st_uid != uid) {
        setError(error, QStringLiteral("refusing the runtime folder %1: it belongs to uid %2, not %3").arg(folder).arg(st.st_uid).arg(uid));
        return {};
    }
    // The mask 07777 also covers the setuid, setgid and sticky bits, so a folder with mode 1700 is
    // refused like one with 0755.
    if ((st.st_mode & 07777) != 0700) {
        setError(error, QStringLiteral("refusing the runtime folder %1: its mode is %2, not 700")
                            .arg(folder)
                            .arg(st.st_mode & 07777, 3, 8, QLatin1Char('0')));
        return {};
    }
    return withSlash(folder);
}

bool RuntimeDir::IsValidName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64 || name.startsWith(u'.'))
        return false;
    for (const QChar c : name) {
        // Comparing code units admits ASCII only; '/' is excluded too, so a name cannot lead out
        // of the folder.
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.'
                        || u == u'_' || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

QString RuntimeDir::PathFor(const QString& name, const QString& suffix, QString* error)
{
    if (!IsValidName(name)) {
        setError(error, QStringLiteral("invalid instance name \"%1\"").arg(name));
        return {};
    }
    const QString folder = Locate(error);
    if (folder.isEmpty())
        return {};
    // The folder already ends with a slash. The suffix is appended as given, without the check the
    // name gets.
    return folder + QStringLiteral("velmet-") + name + suffix;
}
