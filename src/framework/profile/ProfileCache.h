#pragma once
// The parsed profile files of this process, shared between threads. A file is read again only
// when its identity, size or times change on disk; a file changed within the last two seconds is
// compared byte for byte on each use, since a coarse file clock can hide a quick rewrite of the
// same size. Writes are serialised and replace the file atomically (written beside, renamed over).
#include "framework/profile/IniFile.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class ProfileCache {
public:
    static ProfileCache& Instance();

    // The file at this absolute path: missing, unreadable or parsed.
    std::shared_ptr<const IniFile> Load(const QString& path);

    // Runs one edit under the write lock. The edit gets the current file and returns the new
    // bytes, or nothing when the file stays as it is. False when the file is unreadable, was
    // read only in part (IniFile::IsPartlyRead) or the new bytes could not be written; the file
    // on disk is then unchanged.
    using EditFunction = std::function<std::optional<QByteArray>(const IniFile&)>;
    bool Edit(const QString& path, const EditFunction& edit);

    // Drops what is kept for one file, or for all of them.
    void Forget(const QString& path);
    void Clear();

private:
    struct Stamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t mtimeNs = 0;
        std::int64_t ctimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        std::int64_t verifiedAtNs = 0; // wall clock before the bytes were last read or written
        std::uint64_t lastUse = 0;
        std::shared_ptr<const IniFile> file;
    };
    enum class Presence { Missing, Regular, Other };

    ProfileCache() = default;
    static Presence statFile(const QString& path, Stamp* stamp);
    static std::int64_t nowNs();
    static std::optional<QByteArray> readBytes(const QString& path);
    void store(const QString& path, const Stamp& stamp, std::int64_t verifiedAtNs,
               std::shared_ptr<const IniFile> file);

    std::mutex m_mutex;      // guards m_entries, m_totalBytes, m_useCounter
    std::mutex m_writeMutex; // one edit at a time
    QHash<QString, Entry> m_entries;
    qsizetype m_totalBytes = 0;
    std::uint64_t m_useCounter = 0;
};
