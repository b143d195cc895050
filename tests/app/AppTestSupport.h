#pragma once
// Shared pieces of the program-level tests: readable failure messages for the program's
// strings, reading and writing the little-endian UTF-16 settings files, copying and digesting
// folder trees, and the home folders a started program instance uses.
#include "settings/ProgramFolders.h"
#include "framework/profile/ProfileFile.h"
#include "framework/strings/CString.h"
#include "EnvGuard.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <ostream>

// Readable failure messages for the program's strings.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
[[maybe_unused]] static void PrintTo(const CString& text, std::ostream* os) { PrintTo(static_cast<const QString&>(text), os); }

namespace apptest {

// The text as little-endian UTF-16, without a byte-order mark.
inline QByteArray Utf16(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A settings file's bytes: the byte-order mark, then the text.
inline QByteArray CfgBytes(const QString& text)
{
    return QByteArray("\xFF\xFE", 2) + Utf16(text);
}

// Writes bytes to path, making its folder first.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The file's bytes, or "<missing>".
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Every file under folder with a digest of its bytes.
inline std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        files[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }
    return files;
}

// Copies the tree under from into to, folders included; files already there are kept.
inline void CopyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

// Home, data, config and runtime folders inside root while env lives; the runtime folder is
// made and only its owner may use it.
inline void UseHomeFoldersIn(EnvGuard& env, const QTemporaryDir& root)
{
    QDir().mkpath(root.filePath(QStringLiteral("run")));
    QFile::setPermissions(root.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.Set("HOME", root.filePath(QStringLiteral("home")).toUtf8());
    env.Set("XDG_DATA_HOME", root.filePath(QStringLiteral("share")).toUtf8());
    env.Set("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    env.Set("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("run")).toUtf8());
}

// The main profile's write flag in the user INI file, or "<none>".
inline QString CfgWriteFlag()
{
    return GetPrivateProfileStringW(QStringLiteral("VELMET"), QStringLiteral("WriteCFGOK"), QStringLiteral("<none>"),
                                    g_strUserIni);
}

} // namespace apptest
