/*
 * Keeps a tree of named streams and sub-storages in memory and moves it to and from compound
 * files. Opening reads the whole file and hands the bytes to CompoundFileReader; saving hands the
 * tree to CompoundFileWriter. In between, methods work on the child list, where each finished
 * entry holds either a stream or a sub-storage. Both are held by shared pointers, so a stream or
 * sub-storage handed out stays alive after its entry is removed, but is then no longer part of the
 * tree.
 */
#include "framework/storage/CStorage.h"

#include "framework/except/COleException.h"
#include "framework/file/UniqueFd.h"
#include "framework/storage/CompoundFileReader.h"
#include "framework/storage/CompoundFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(SCODE status)
{
    throw COleException(status);
}

// For ENOENT the parent folder decides the code: if the folder exists the file is what is missing,
// otherwise the path is.
SCODE openStatus(int error, const QString& path)
{
    switch (error) {
    case ENOENT:
        return QFileInfo(QFileInfo(path).absolutePath()).isDir() ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
    case ENOTDIR:
    case ELOOP: return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return STG_E_ACCESSDENIED;
    case EMFILE:
    case ENFILE: return STG_E_TOOMANYOPENFILES;
    case ENAMETOOLONG: return STG_E_INVALIDNAME;
    case ENOMEM: return STG_E_INSUFFICIENTMEMORY;
    case ETXTBSY:
    case EBUSY: return STG_E_SHAREVIOLATION;
    default: return STG_E_READFAULT;
    }
}

QByteArray readWhole(int fd, qint64 size)
{
    // The buffer starts uninitialised, so it must be cut to the bytes that arrived before it is
    // returned. The loop is needed because read may deliver less than was asked.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(size - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(STG_E_READFAULT);
        }
        if (n == 0)
            break; // the file shrank meanwhile; the check will find what is missing
        got += n;
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}

// A save writes a new file in the target's folder, so the folder must take new files.
bool folderWritable(const QString& path)
{
    // A symbolic link is followed to its target first, so the folder tested is the one holding the
    // real file. AT_EACCESS tests with the effective user and group ids.
    const QFileInfo info(path);
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

CStorage::~CStorage() = default;

std::shared_ptr<CStorage> CStorage::makeChild()
{
    // The constructor is private, so std::make_shared could not call it. The result is not a root
    // and has no path.
    return std::shared_ptr<CStorage>(new CStorage());
}

// --- Roots -------------------------------------------------------------------------------

std::unique_ptr<CStorage> CStorage::CreateTemporary()
{
    std::unique_ptr<CStorage> root(new CStorage());
    root->m_root = true;
    return root;
}

std::unique_ptr<CStorage> CStorage::CreateDocfile(const QString& path)
{
    if (path.isEmpty())
        fail(STG_E_INVALIDNAME);
    // An existing regular file is not refused here and stays untouched until Commit. The path is
    // stored in absolute form, so a later change of working directory does not redirect the save.
    const QFileInfo info(path);
    if (info.isDir())
        fail(STG_E_ACCESSDENIED);
    if (!QFileInfo(info.absolutePath()).isDir())
        fail(STG_E_PATHNOTFOUND);
    if (!folderWritable(path))
        fail(STG_E_ACCESSDENIED);
    std::unique_ptr<CStorage> root = CreateTemporary();
    root->m_path = info.absoluteFilePath();
    return root;
}

std::unique_ptr<CStorage> CStorage::OpenTransacted(const QString& path, bool* openedReadOnly)
{
    if (path.isEmpty())
        fail(STG_E_INVALIDNAME);
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking so that a FIFO cannot hold the open; it is refused below as not a file.
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    bool readOnly = false;
    // Read-write is tried first, and errors that a read-only open may get past lead to a second
    // try. A directory fails here with EISDIR, opens read-only, and is then refused by the S_ISREG
    // test.
    int fd = ::open(native.constData(), O_RDWR | kFlags);
    if (fd < 0) {
        const int error = errno;
        if (error != EACCES && error != EPERM && error != EROFS && error != ETXTBSY && error != EISDIR)
            fail(openStatus(error, path));
        fd = ::open(native.constData(), O_RDONLY | kFlags);
        if (fd < 0)
            fail(openStatus(errno, path));
        readOnly = true;
    }
    const UniqueFd file(fd);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        fail(STG_E_READFAULT);
    if (!S_ISREG(st.st_mode))
        fail(STG_E_ACCESSDENIED);
    // Tested before readWhole, so an oversized file is refused without allocating a buffer for it.
    if (st.st_size > kMaxFileSize)
        fail(STG_E_DOCFILETOOLARGE);
    // A writable file in a folder that takes no new files still counts as read-only, because
    // Commit has to create its new file there.
    if (!readOnly && !folderWritable(path))
        readOnly = true;

    std::unique_ptr<CStorage> root;
    try {
        // Running out of memory while reading or parsing becomes a COleException, the type callers
        // expect from this class.
        root = CompoundFileReader::Read(readWhole(file.get(), st.st_size));
    } catch (const std::bad_alloc&) {
        fail(STG_E_INSUFFICIENTMEMORY);
    }
    root->m_path = QFileInfo(path).absoluteFilePath();
    root->m_readOnly = readOnly;
    // Set on success only; when the open throws, the caller's flag keeps its earlier value.
    if (openedReadOnly)
        *openedReadOnly = readOnly;
    return root;
}

std::unique_ptr<CStorage> CStorage::OpenFromBytes(const QByteArray& bytes)
{
    return CompoundFileReader::Read(bytes);
}

void CStorage::Commit()
{
    // Returns quietly for a sub-storage too, so calling Commit on one does not mean that anything
    // has reached the disk.
    if (!m_root || m_path.isEmpty())
        return;
    if (m_readOnly)
        fail(STG_E_ACCESSDENIED);
    CompoundFileWriter::ToFile(*this, m_path);
}

void CStorage::SaveAs(const QString& path)
{
    if (!m_root)
        fail(STG_E_INVALIDFUNCTION);
    // The write comes before the rebinding: if it throws, the root keeps its old path and
    // read-only state.
    CompoundFileWriter::ToFile(*this, path);
    m_path = QFileInfo(path).absoluteFilePath();
    m_readOnly = false;
}

void CStorage::SaveCopyAs(const QString& path) const
{
    CompoundFileWriter::ToFile(*this, path);
}

QByteArray CStorage::SaveToBytes() const
{
    return CompoundFileWriter::ToBytes(*this);
}

// --- Children ----------------------------------------------------------------------------

void CStorage::checkName(const QString& name)
{
    // QString::size counts UTF-16 units, so a character outside the basic plane uses two of the
    // 31.
    if (name.isEmpty() || name.size() > kMaxNameLength)
        fail(STG_E_INVALIDNAME);
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == QChar(0))
            fail(STG_E_INVALIDNAME);
    }
}

// The pointer goes into the m_children vector, so adding or erasing a child can invalidate it.
// Null means no element of either kind has that name.
CStorage::Child* CStorage::find(const QString& name)
{
    for (Child& c : m_children) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const CStorage::Child* CStorage::find(const QString& name) const
{
    return const_cast<CStorage*>(this)->find(name);
}

// Returns an entry with neither stream nor storage set; the caller must set one at once, since an
// entry without a stream is taken for a sub-storage. Replacing reuses the entry, so the element
// keeps its place in the order but takes the new spelling.
CStorage::Child& CStorage::place(const QString& name, bool replace)
{
    if (Child* existing = find(name)) {
        if (!replace)
            fail(STG_E_FILEALREADYEXISTS);
        existing->name = name;
        // Only the tree's references go. A COleStreamFile open on the old stream keeps its bytes,
        // but its later writes no longer reach this storage.
        existing->stream.reset();
        existing->storage.reset();
        return *existing;
    }
    m_children.push_back(Child{name, nullptr, nullptr});
    return m_children.back();
}

void CStorage::remove(const QString& name)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            m_children.erase(it);
            return;
        }
    }
    fail(STG_E_FILENOTFOUND);
}

std::vector<CStorage::Element> CStorage::EnumElements() const
{
    std::vector<Element> elements;
    elements.reserve(m_children.size());
    for (const Child& c : m_children) {
        // An entry without a stream counts as a storage, which relies on place's callers filling
        // in what it returns.
        if (c.stream)
            elements.push_back({c.name, STGTY_STREAM, ULONGLONG(c.stream->size())});
        else
            elements.push_back({c.name, STGTY_STORAGE, 0});
    }
    return elements;
}

std::optional<CStorage::Element> CStorage::Stat(const QString& name) const
{
    const Child* c = find(name);
    if (!c)
        return std::nullopt;
    if (c->stream)
        return Element{c->name, STGTY_STREAM, ULONGLONG(c->stream->size())};
    return Element{c->name, STGTY_STORAGE, 0};
}

std::shared_ptr<CStorage> CStorage::CreateStorage(const QString& name, bool replace)
{
    checkName(name);
    Child& c = place(name, replace);
    c.storage = makeChild();
    return c.storage;
}

std::shared_ptr<CStorage> CStorage::OpenStorage(const QString& name) const
{
    const Child* c = find(name);
    if (!c || !c->storage)
        fail(STG_E_FILENOTFOUND);
    // Hands out the live sub-storage, not a copy, so changes made through it show up in this tree.
    return c->storage;
}

QByteArray CStorage::ReadStream(const QString& name) const
{
    const Child* c = find(name);
    if (!c || !c->stream)
        fail(STG_E_FILENOTFOUND);
    // Returned by value: later writes to the stream do not alter the caller's array.
    return *c->stream;
}

void CStorage::WriteStream(const QString& name, const QByteArray& bytes)
{
    checkName(name);
    if (bytes.size() > kMaxFileSize)
        fail(STG_E_MEDIUMFULL);
    if (Child* c = find(name); c && c->stream) {
        // Same bytes object, so a COleStreamFile open on the stream sees the new contents.
        c->name = name;
        *c->stream = bytes;
        return;
    }
    // Reached when the name is new or belongs to a sub-storage, which is then replaced with all it
    // holds.
    place(name, true).stream = std::make_shared<QByteArray>(bytes);
}

void CStorage::DestroyElement(const QString& name)
{
    remove(name);
}

void CStorage::RenameElement(const QString& oldName, const QString& newName)
{
    checkName(newName);
    Child* c = find(oldName);
    if (!c)
        fail(STG_E_FILENOTFOUND);
    // Finding the element itself is no clash, so "data" can be renamed to "Data" although the two
    // compare equal.
    if (const Child* other = find(newName); other && other != c)
        fail(STG_E_FILEALREADYEXISTS);
    c->name = newName;
}

std::shared_ptr<QByteArray> CStorage::openStreamBytes(const QString& name) const
{
    const Child* c = find(name);
    // A sub-storage of that name also gives null, as its stream pointer is not set.
    return c ? c->stream : nullptr;
}

std::shared_ptr<QByteArray> CStorage::createStreamBytes(const QString& name, bool replace, bool keepExisting)
{
    checkName(name);
    // Must come before place, which would drop the existing bytes. It applies to streams only: a
    // sub-storage of that name goes on to place and is replaced or refused according to replace.
    if (Child* c = find(name); c && c->stream && keepExisting)
        return c->stream;
    Child& c = place(name, replace);
    c.stream = std::make_shared<QByteArray>();
    return c.stream;
}

// --- Copying -----------------------------------------------------------------------------

std::shared_ptr<CStorage> CStorage::clone() const
{
    // The copy carries the class id and children but no path or root flag. Each stream gets a byte
    // array object of its own, so later writes to the source do not show in the copy.
    std::shared_ptr<CStorage> copy = makeChild();
    copy->m_clsid = m_clsid;
    copy->m_children.reserve(m_children.size());
    for (const Child& c : m_children) {
        if (c.stream)
            copy->m_children.push_back(Child{c.name, std::make_shared<QByteArray>(*c.stream), nullptr});
        else
            copy->m_children.push_back(Child{c.name, nullptr, c.storage->clone()});
    }
    return copy;
}

// Moves this (a private snapshot) into dest.
void CStorage::mergeInto(CStorage& dest) const
{
    // Children that only dest has are kept. Merging streams A and B into a dest holding streams a
    // and C overwrites a, adds B and leaves C.
    dest.m_clsid = m_clsid;
    for (const Child& c : m_children) {
        // Where both sides have the same kind, dest's existing object is updated in place, so
        // handles open on it see the new contents.
        Child* d = dest.find(c.name);
        if (c.storage && d && d->storage) {
            c.storage->mergeInto(*d->storage);
        } else if (c.stream && d && d->stream) {
            *d->stream = *c.stream;
        } else {
            // Both pointers are assigned, so an element of the other kind is fully replaced. Dest
            // now shares these objects with the snapshot, which is why the source must be a
            // private clone and not a live tree.
            Child& slot = d ? *d : dest.place(c.name, true);
            slot.stream = c.stream;
            slot.storage = c.storage;
        }
    }
}

void CStorage::CopyTo(CStorage& dest) const
{
    if (&dest == this)
        return;
    // Copy from a snapshot, so copying into one of our own sub-storages ends.
    clone()->mergeInto(dest);
}
