#pragma once
// The private folder that holds the single-instance lock file and the request socket.
//
// $XDG_RUNTIME_DIR is used when it is set, absolute, a real directory (not a link) owned by
// us and writable by nobody else. Otherwise our own folder /tmp/velmet-<uid> is used: created
// 0700 when missing, then checked with lstat (a directory, not a link, owned by us, mode
// exactly 0700). A fallback folder that fails the check is refused, never repaired: someone
// else may have put it there.
#include <QString>

#include <sys/types.h>

class RuntimeDir {
public:
    // The folder for this process, ending with "/", or an empty string with *error set.
    static QString Locate(QString* error = nullptr);

    // Locate with its inputs spelled out: the value of $XDG_RUNTIME_DIR (empty when unset),
    // the parent of the fallback folder ("/tmp") and the uid that must own the folder.
    static QString Resolve(const QByteArray& xdgRuntimeDir, const QString& fallbackParent, uid_t uid,
                           QString* error = nullptr);

    // True when name may be part of a file name here: 1 to 64 characters of A-Z, a-z, 0-9,
    // '.', '_' and '-', not starting with '.'.
    static bool IsValidName(const QString& name);

    // "<folder>velmet-<name><suffix>" in the located folder, or empty with *error set (bad name,
    // refused folder).
    static QString PathFor(const QString& name, const QString& suffix, QString* error = nullptr);
};
