/*
 * Gives file-style access to a byte array that is shared with a storage tree or, for a memory
 * stream, owned by this object alone. OpenStream, CreateStream and CreateMemoryStream set the
 * shared pointer, and a null pointer means closed. Reads, writes and seeks first check that state,
 * then work from one position that may lie past the end. Opening reports failure through a false
 * result and an optional error object, while the later operations throw.
 */
#include "framework/storage/COleStreamFile.h"

#include "framework/except/CFileException.h"
#include "framework/except/CMemoryException.h"
#include "framework/except/COleException.h"
#include "framework/storage/CStorage.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Storage codes without a case of their own become genericException, so the caller still gets a
// failure.
int causeOf(SCODE status)
{
    switch (status) {
    case STG_E_FILENOTFOUND: return CFileException::fileNotFound;
    case STG_E_PATHNOTFOUND:
    case STG_E_INVALIDNAME: return CFileException::badPath;
    case STG_E_ACCESSDENIED:
    case STG_E_FILEALREADYEXISTS: return CFileException::accessDenied;
    case STG_E_MEDIUMFULL: return CFileException::diskFull;
    default: return CFileException::genericException;
    }
}

// Returns false in every case, so an opening method can fill in the optional error and leave in
// one statement.
bool failWith(CFileException* error, int cause, const QString& name)
{
    if (error) {
        error->m_cause = cause;
        error->m_strFileName = name;
    }
    return false;
}

bool writableMode(UINT flags)
{
    return (flags & (CFile::modeWrite | CFile::modeReadWrite)) != 0;
}

} // namespace

COleStreamFile::COleStreamFile() = default;

COleStreamFile::~COleStreamFile() = default;

bool COleStreamFile::OpenStream(CStorage& storage, const QString& name, UINT openFlags, CFileException* error)
{
    // The previous stream is let go before the lookup, so a failed open leaves this object closed.
    Close();
    std::shared_ptr<QByteArray> bytes = storage.openStreamBytes(name);
    if (!bytes)
        return failWith(error, CFileException::fileNotFound, name);
    m_bytes = std::move(bytes);
    m_writable = writableMode(openFlags);
    // Stat gives the spelling kept in the storage: asking for "DATA" when the element is "Data"
    // makes the name "Data".
    m_name = storage.Stat(name)->name;
    return true;
}

bool COleStreamFile::CreateStream(CStorage& storage, const QString& name, UINT openFlags, CFileException* error)
{
    Close();
    try {
        // Truncation is held back only when modeNoTruncate comes with modeCreate. If this throws,
        // m_bytes stays null from the Close above.
        m_bytes = storage.createStreamBytes(name, (openFlags & modeCreate) != 0,
                                            (openFlags & modeCreate) && (openFlags & modeNoTruncate));
    } catch (const COleException& e) {
        return failWith(error, causeOf(e.m_sc), name);
    }
    m_writable = writableMode(openFlags);
    m_name = name;
    return true;
}

bool COleStreamFile::CreateMemoryStream(CFileException*)
{
    Close();
    m_bytes = std::make_shared<QByteArray>();
    m_writable = true;
    return true;
}

bool COleStreamFile::Open(const QString& fileName, UINT, CFileException* error)
{
    // A stream that is already open stays open, since nothing here touches the members.
    return failWith(error, CFileException::invalidFile, fileName);
}

void COleStreamFile::checkOpen() const
{
    if (!m_bytes)
        throw CFileException(CFileException::invalidFile, m_name);
}

void COleStreamFile::checkWritable() const
{
    checkOpen();
    if (!m_writable)
        throw CFileException(CFileException::accessDenied, m_name);
}

// Enlarges the stream to newSize, the new bytes zero.
void COleStreamFile::grow(qint64 newSize)
{
    // The old size marks where zeroing starts, because QByteArray::resize leaves added bytes
    // uninitialised.
    const qsizetype old = m_bytes->size();
    if (newSize <= old)
        return;
    if (newSize > CStorage::kMaxFileSize)
        throw CFileException(CFileException::diskFull, m_name);
    try {
        m_bytes->resize(qsizetype(newSize));
    } catch (const std::bad_alloc&) {
        throw CMemoryException();
    }
    std::memset(m_bytes->data() + old, 0, size_t(newSize - old));
}

UINT COleStreamFile::Read(void* buffer, UINT count)
{
    checkOpen();
    // Negative when the position is past the end, which reads as end of data and returns 0.
    const qint64 left = qint64(m_bytes->size()) - m_position;
    if (left <= 0 || count == 0)
        return 0;
    const qint64 n = std::min<qint64>(left, count);
    std::memcpy(buffer, m_bytes->constData() + m_position, size_t(n));
    m_position += n;
    return UINT(n);
}

void COleStreamFile::Write(const void* buffer, UINT count)
{
    checkWritable();
    if (count == 0)
        return;
    // The sum is 64-bit, so a large count cannot wrap before the limit check.
    const qint64 end = m_position + qint64(count);
    if (end > CStorage::kMaxFileSize)
        throw CFileException(CFileException::diskFull, m_name);
    // With 4 bytes stored and position 10, writing 2 bytes grows the stream to 12; bytes 4 to 9
    // stay zero. The position moves only after the copy, so a throw here leaves it unchanged.
    grow(end);
    std::memcpy(m_bytes->data() + m_position, buffer, count);
    m_position = end;
}

ULONGLONG COleStreamFile::Seek(LONGLONG offset, UINT from)
{
    checkOpen();
    qint64 base = 0;
    switch (from) {
    case begin: base = 0; break;
    case current: base = m_position; break;
    case end: base = m_bytes->size(); break;
    default: throw CFileException(CFileException::badSeek, m_name);
    }
    // base is at most kMaxFileSize, so only an offset beyond the limit can overflow.
    if (offset > CStorage::kMaxFileSize || offset < -CStorage::kMaxFileSize)
        throw CFileException(CFileException::badSeek, m_name);
    // At length 100, offset -30 from the end gives 70; -101 gives -1 and throws with the old
    // position kept.
    const qint64 position = base + offset;
    if (position < 0 || position > CStorage::kMaxFileSize)
        throw CFileException(CFileException::badSeek, m_name);
    m_position = position;
    return ULONGLONG(position);
}

ULONGLONG COleStreamFile::GetPosition() const
{
    checkOpen();
    return ULONGLONG(m_position);
}

ULONGLONG COleStreamFile::GetLength() const
{
    checkOpen();
    return ULONGLONG(m_bytes->size());
}

void COleStreamFile::SetLength(ULONGLONG newLength)
{
    checkWritable();
    if (newLength > ULONGLONG(CStorage::kMaxFileSize))
        throw CFileException(CFileException::diskFull, m_name);
    // The position is left alone, so after shortening it can lie past the new end.
    if (qint64(newLength) < m_bytes->size())
        m_bytes->truncate(qsizetype(newLength));
    else
        grow(qint64(newLength));
}

void COleStreamFile::Flush()
{
    // The bytes are already in the storage; the disk sees them at the root's Commit.
}

void COleStreamFile::Close()
{
    // Drops just this object's reference; bytes that the storage also holds live on there.
    m_bytes.reset();
    m_position = 0;
    m_writable = false;
    m_name.clear();
}

void COleStreamFile::Abort()
{
    // Nothing is rolled back: bytes already written remain in the storage.
    Close();
}

QString COleStreamFile::GetFilePath() const
{
    return m_name;
}
