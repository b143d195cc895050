/*
 * Gives the CFile interface to bytes held in memory, with m_kind telling which of three stores is
 * in use. Data and GetLength hide that choice, so reading, writing and seeking share one code
 * path. Write calls Resize when it would end past the current length, and Resize may move the
 * bytes, so pointers from Data must be fetched again afterwards. The position is kept apart from
 * the store and is set to 0 whenever a store is attached or detached.
 */
#include "framework/file/CMemFile.h"

#include "framework/except/CFileException.h"
#include "framework/except/CMemoryException.h"

#include <algorithm>
#include <cstring>
#include <new>

// Resize divides by the step, so it must not be 0.
CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(std::max<UINT>(nGrowBytes, 1))
{
}

// The 1024 serves an own array after a later Detach; a buffer that is outgrown brings its
// nGrowBytes along instead.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(1024)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::CMemFile(QByteArray* pBytes) : m_nGrowBytes(1024)
{
    Attach(pBytes);
}

// QByteArray shares its data until one side changes it, so the actual copying waits for the first
// write.
CMemFile::CMemFile(const QByteArray& bytes) : m_nGrowBytes(1024), m_own(bytes)
{
}

CMemFile::~CMemFile() = default;

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Detach();
    if (!lpBuffer)
        nBufferSize = 0;
    m_kind = Kind::Fixed;
    m_pFixed = lpBuffer;
    m_nFixedCapacity = nBufferSize;
    // A buffer of 100 bytes gives length 100 with nGrowBytes 0, but length 0 and capacity 100 with
    // nGrowBytes 16.
    m_nFixedGrowBytes = nGrowBytes;
    // Without growth the buffer's bytes are the file; with growth the file starts empty.
    m_nFixedLength = nGrowBytes == 0 ? nBufferSize : 0;
    m_nPosition = 0;
}

void CMemFile::Attach(QByteArray* pBytes)
{
    Detach();
    // A null array leaves the file as Detach made it: empty and with an array of its own.
    if (!pBytes)
        return;
    m_kind = Kind::External;
    m_pExternal = pBytes;
    m_nPosition = 0;
}

QByteArray CMemFile::Detach()
{
    // Taken before the fields are reset, since GetBytes depends on m_kind and the pointers. An
    // external array keeps its contents; the file merely lets go of it.
    QByteArray bytes = GetBytes();
    m_kind = Kind::Own;
    m_own.clear();
    m_pExternal = nullptr;
    m_pFixed = nullptr;
    m_nFixedCapacity = m_nFixedLength = 0;
    m_nFixedGrowBytes = 0;
    m_nPosition = 0;
    return bytes;
}

QByteArray CMemFile::GetBytes() const
{
    switch (m_kind) {
    case Kind::Own:
        return m_own;
    case Kind::External:
        return *m_pExternal;
    case Kind::Fixed:
        return QByteArray(reinterpret_cast<const char*>(m_pFixed), qsizetype(m_nFixedLength));
    }
    return {};
}

const BYTE* CMemFile::GetBuffer() const
{
    return Data();
}

// The non-const data() first separates an array from copies that share it, so writing here leaves
// earlier GetBytes results unchanged.
BYTE* CMemFile::Data()
{
    switch (m_kind) {
    case Kind::Own:
        return reinterpret_cast<BYTE*>(m_own.data());
    case Kind::External:
        return reinterpret_cast<BYTE*>(m_pExternal->data());
    case Kind::Fixed:
        return m_pFixed;
    }
    return nullptr;
}

const BYTE* CMemFile::Data() const
{
    switch (m_kind) {
    case Kind::Own:
        return reinterpret_cast<const BYTE*>(m_own.constData());
    case Kind::External:
        return reinterpret_cast<const BYTE*>(m_pExternal->constData());
    case Kind::Fixed:
        return m_pFixed;
    }
    return nullptr;
}

ULONGLONG CMemFile::GetLength() const
{
    switch (m_kind) {
    case Kind::Own:
        return ULONGLONG(m_own.size());
    case Kind::External:
        return ULONGLONG(m_pExternal->size());
    case Kind::Fixed:
        return m_nFixedLength;
    }
    return 0;
}

void CMemFile::Resize(ULONGLONG newLength)
{
    // Checked before anything changes, so a refused length leaves the file as it was.
    if (newLength > kMaxLength)
        throw CFileException(CFileException::diskFull);
    // Must be read before the store changes, because zero-filling starts here.
    const ULONGLONG oldLength = GetLength();
    try {
        switch (m_kind) {
        case Kind::Own:
        case Kind::External: {
            QByteArray& a = m_kind == Kind::Own ? m_own : *m_pExternal;
            if (newLength > ULONGLONG(a.capacity())) {
                // Grow by whole steps, and at least by half again so appending stays linear.
                const ULONGLONG step = m_nGrowBytes;
                // With step 1024 and capacity 1024, length 1100 rounds up to 2048, which beats
                // 1536. With capacity 10240, length 10241 rounds to 11264, so the half-again value
                // 15360 wins.
                ULONGLONG want = (newLength + step - 1) / step * step;
                want = std::max(want, ULONGLONG(a.capacity()) + ULONGLONG(a.capacity()) / 2);
                a.reserve(qsizetype(std::min(want, kMaxLength)));
            }
            a.resize(qsizetype(newLength));
            break;
        }
        case Kind::Fixed:
            if (newLength > m_nFixedCapacity) {
                if (m_nFixedGrowBytes == 0)
                    throw CFileException(CFileException::diskFull);
                // Outgrown: continue in an own array.
                QByteArray a(reinterpret_cast<const char*>(m_pFixed), qsizetype(m_nFixedLength));
                m_nGrowBytes = m_nFixedGrowBytes;
                // The kind changes before the repeated call, which therefore takes the own-array
                // branch and does not come back here. The caller's buffer keeps its bytes but sees
                // no further writes.
                m_kind = Kind::Own;
                m_own = std::move(a);
                m_pFixed = nullptr;
                m_nFixedCapacity = m_nFixedLength = 0;
                Resize(newLength);
                // The inner call has already zeroed the new bytes.
                return;
            }
            m_nFixedLength = newLength;
            break;
        }
    } catch (const std::bad_alloc&) {
        throw CMemoryException();
    }
    // QByteArray::resize leaves added bytes uninitialised, and a fixed buffer may still hold old
    // contents there.
    if (newLength > oldLength)
        std::memset(Data() + oldLength, 0, size_t(newLength - oldLength));
}

bool CMemFile::Open(const QString&, UINT, CFileException* error)
{
    // A memory file is always open; there is nothing to open by name.
    if (error)
        error->m_cause = CFileException::genericException;
    return false;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    const ULONGLONG length = GetLength();
    // A position past the end has to return here, or the unsigned subtraction below would wrap to
    // a huge count.
    if (m_nPosition >= length || count == 0)
        return 0;
    const UINT n = UINT(std::min<ULONGLONG>(count, length - m_nPosition));
    std::memcpy(buffer, Data() + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    // At position 10 in a file of 4 bytes, writing 3 makes end 13: Resize zeroes bytes 4 to 12,
    // then the copy overwrites 10 to 12.
    const ULONGLONG end = m_nPosition + count;
    if (end > GetLength())
        Resize(end);
    std::memcpy(Data() + m_nPosition, buffer, count);
    m_nPosition = end;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = 0;
    switch (from) {
    case begin:
        base = 0;
        break;
    case current:
        base = LONGLONG(m_nPosition);
        break;
    case end:
        base = LONGLONG(GetLength());
        break;
    default:
        throw CFileException(CFileException::badSeek);
    }
    // Both base and a usable position lie within kMaxLength, so this cannot overflow.
    if (offset > LONGLONG(kMaxLength) || offset < -LONGLONG(kMaxLength))
        throw CFileException(CFileException::badSeek);
    const LONGLONG pos = base + offset;
    if (pos < 0 || ULONGLONG(pos) > kMaxLength)
        throw CFileException(CFileException::badSeek);
    // Moving past the end leaves the length alone until something is written.
    m_nPosition = ULONGLONG(pos);
    return m_nPosition;
}

ULONGLONG CMemFile::GetPosition() const
{
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG newLength)
{
    Resize(newLength);
    // The position moves only if it would lie past the end. Cutting 100 bytes to 50 leaves
    // position 20 in place, whereas CFile::SetLength would go to 50.
    if (m_nPosition > newLength)
        m_nPosition = newLength;
}

void CMemFile::Flush()
{
}

void CMemFile::Close()
{
    // An own array's bytes are dropped here, so callers who need them must use GetBytes or Detach
    // first.
    Detach();
}

void CMemFile::Abort()
{
    Detach();
}

QString CMemFile::GetFilePath() const
{
    return {};
}
