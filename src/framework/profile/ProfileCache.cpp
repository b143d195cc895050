#include "framework/profile/ProfileCache.h"

#include "framework/strings/CodePage.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sys/stat.h>

namespace {

// A file whose modification time is this close to the moment we read it may still change
// without its time moving on (file clocks tick coarsely), so its bytes are checked on use.
constexpr std::int64_t kRacyWindowNs = 2'000'000'000;
constexpr int kMaxEntries = 64;
constexpr qsizetype kMaxCachedBytes = 16 * 1024 * 1024;

const std::shared_ptr<const IniFile>& missingFile()
{
    static const auto file = std::make_shared<const IniFile>();
    return file;
}

const std::shared_ptr<const IniFile>& unreadableFile()
{
    static const auto file = std::make_shared<const IniFile>(IniFile::MakeUnreadable());
    return file;
}

} // namespace

ProfileCache& ProfileCache::Instance()
{
    static ProfileCache cache;
    return cache;
}

std::int64_t ProfileCache::nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

ProfileCache::Presence ProfileCache::statFile(const QString& path, Stamp* stamp)
{
    struct stat st{};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Presence::Missing : Presence::Other;
    if (!S_ISREG(st.st_mode))
        return Presence::Other;
    stamp->device = std::uint64_t(st.st_dev);
    stamp->inode = std::uint64_t(st.st_ino);
    stamp->size = std::int64_t(st.st_size);
    stamp->mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp->ctimeNs = std::int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return Presence::Regular;
}

std::optional<QByteArray> ProfileCache::readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the limit so a file that grew beyond it is refused, never read whole.
    // The buffer is asked for the file's own size (and that byte), not the limit: a read keeps
    // the room it asked for, and the cache keeps the bytes.
    const qint64 expected = std::min<qint64>(file.size(), IniFile::kMaxBytes) + 1;
    QByteArray bytes = file.read(expected);
    if (bytes.size() == expected && expected <= IniFile::kMaxBytes)
        bytes += file.read(IniFile::kMaxBytes + 1 - bytes.size()); // it grew meanwhile
    if (file.error() != QFileDevice::NoError || bytes.size() > IniFile::kMaxBytes)
        return std::nullopt;
    return bytes;
}

void ProfileCache::store(const QString& path, const Stamp& stamp, std::int64_t verifiedAtNs,
                         std::shared_ptr<const IniFile> file)
{
    // Called with m_mutex held.
    if (auto it = m_entries.find(path); it != m_entries.end()) {
        m_totalBytes -= it->file->bytes().size();
        m_entries.erase(it);
    }
    const qsizetype size = file->bytes().size();
    while (!m_entries.isEmpty() && (m_entries.size() >= kMaxEntries || m_totalBytes + size > kMaxCachedBytes)) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        m_totalBytes -= oldest->file->bytes().size();
        m_entries.erase(oldest);
    }
    m_entries.insert(path, Entry{stamp, verifiedAtNs, ++m_useCounter, std::move(file)});
    m_totalBytes += size;
}

std::shared_ptr<const IniFile> ProfileCache::Load(const QString& path)
{
    Stamp stamp;
    switch (statFile(path, &stamp)) {
    case Presence::Missing:
        Forget(path);
        return missingFile();
    case Presence::Other:
        Forget(path);
        return unreadableFile();
    case Presence::Regular:
        break;
    }
    if (stamp.size > IniFile::kMaxBytes) {
        Forget(path);
        return unreadableFile();
    }

    std::shared_ptr<const IniFile> known;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(path);
        // An ANSI file decoded in another code page than today's is read again.
        if (it != m_entries.end() && it->stamp == stamp &&
            (it->file->encoding() != IniFile::Encoding::Ansi || it->file->ansiCodePage() == CodePage::AnsiCodePage())) {
            it->lastUse = ++m_useCounter;
            if (stamp.mtimeNs + kRacyWindowNs < it->verifiedAtNs)
                return it->file;
            known = it->file;
        }
    }

    const std::int64_t readAt = nowNs();
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes) {
        Forget(path);
        return unreadableFile();
    }
    std::shared_ptr<const IniFile> file;
    if (known && known->bytes() == *bytes)
        file = known;
    else
        file = std::make_shared<const IniFile>(IniFile::Parse(*bytes));

    std::lock_guard lock(m_mutex);
    store(path, stamp, readAt, file);
    return file;
}

bool ProfileCache::Edit(const QString& path, const EditFunction& edit)
{
    std::lock_guard writing(m_writeMutex);
    const std::shared_ptr<const IniFile> current = Load(path);
    // A file read only in part is never written back from the part that was read.
    if (current->state() == IniFile::State::Unreadable || current->IsPartlyRead())
        return false;
    std::optional<QByteArray> bytes = edit(*current);
    if (!bytes)
        return true;
    if (bytes->size() > IniFile::kMaxBytes)
        return false;

    const std::int64_t writtenAt = nowNs();
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(*bytes) != bytes->size()) {
        out.cancelWriting();
        out.commit();
        return false;
    }
    if (!out.commit())
        return false;

    Stamp stamp;
    if (statFile(path, &stamp) == Presence::Regular && stamp.size == bytes->size()) {
        auto file = std::make_shared<const IniFile>(IniFile::Parse(std::move(*bytes)));
        std::lock_guard lock(m_mutex);
        store(path, stamp, writtenAt, std::move(file));
    } else {
        Forget(path);
    }
    return true;
}

void ProfileCache::Forget(const QString& path)
{
    std::lock_guard lock(m_mutex);
    if (auto it = m_entries.find(path); it != m_entries.end()) {
        m_totalBytes -= it->file->bytes().size();
        m_entries.erase(it);
    }
}

void ProfileCache::Clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_totalBytes = 0;
}
