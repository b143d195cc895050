#include "framework/archive/CArchive.h"

#include "framework/except/CArchiveException.h"
#include "framework/except/CException.h"
#include "framework/except/CMemoryException.h"
#include "framework/file/CFile.h"
#include "framework/strings/CodePage.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// Object-format tags.
constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
constexpr WORD wClassTag = 0x8000;
constexpr WORD wBigObjectTag = 0x7FFF;
constexpr DWORD dwBigClassTag = 0x80000000u;
// Indexes must stay clear of the class bit.
constexpr DWORD nMaxMapCount = 0x7FFFFFFEu;

[[noreturn]] void raise(int cause)
{
    throw CArchiveException(cause);
}

} // namespace

struct CArchive::Maps {
    // Storing: where each object and class went.
    std::unordered_map<const CObject*, DWORD> storedObjects;
    std::unordered_map<const CRuntimeClass*, DWORD> storedClasses;
    // Loading: entry i is what index i names; entry 0 is the null object.
    struct Entry {
        const CRuntimeClass* pClass; // set for a class
        CObject* pObject; // set for an object (null once a failed object was deleted)
        UINT nSchema;
    };
    std::vector<Entry> loaded{Entry{nullptr, nullptr, 0}};
    DWORD nMapCount = 1;
};

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf) : m_pFile(pFile), m_nMode(nMode)
{
    if (!pFile)
        raise(CArchiveException::genericException);
    if (lpBuf && nBufSize > 0) {
        m_bufStart = static_cast<BYTE*>(lpBuf);
        m_bufSize = UINT(nBufSize);
    } else {
        m_bufSize = UINT(std::max(nBufSize, 16));
        m_ownBuffer = std::make_unique<BYTE[]>(m_bufSize);
        m_bufStart = m_ownBuffer.get();
    }
    m_bufCur = m_bufStart;
    m_bufMax = IsLoading() ? m_bufStart : m_bufStart + m_bufSize;
}

CArchive::~CArchive()
{
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (...) {
            Abort();
        }
    }
}

void CArchive::CheckOpen() const
{
    if (!m_pFile)
        raise(CArchiveException::genericException);
}

void CArchive::CheckStoring() const
{
    CheckOpen();
    if (IsLoading())
        raise(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const
{
    CheckOpen();
    if (IsStoring())
        raise(CArchiveException::writeOnly);
}

void CArchive::Flush()
{
    CheckOpen();
    if (IsStoring()) {
        if (m_bufCur != m_bufStart) {
            const UINT n = UINT(m_bufCur - m_bufStart);
            m_pFile->Write(m_bufStart, n);
            m_bufCur = m_bufStart;
        }
    } else {
        if (m_bufMax != m_bufCur) {
            const LONGLONG unread = LONGLONG(m_bufMax - m_bufCur);
            m_nFetched -= ULONGLONG(unread);
            m_bufCur = m_bufMax = m_bufStart;
            m_pFile->Seek(-unread, CFile::current);
        }
    }
}

void CArchive::Close()
{
    if (!m_pFile)
        return;
    Flush();
    m_pFile = nullptr;
    m_maps.reset();
}

void CArchive::Abort()
{
    m_pFile = nullptr;
    m_maps.reset();
    m_bufCur = m_bufStart;
    m_bufMax = IsLoading() ? m_bufStart : m_bufStart + m_bufSize;
}

// ---- raw bytes -------------------------------------------------------------------------

void CArchive::FillBuffer(UINT nBytesNeeded)
{
    // Keep what is left, then read as much as the buffer takes.
    const UINT left = UINT(m_bufMax - m_bufCur);
    if (left >= nBytesNeeded)
        return;
    if (left && m_bufCur != m_bufStart)
        std::memmove(m_bufStart, m_bufCur, left);
    m_bufCur = m_bufStart;
    m_bufMax = m_bufStart + left;
    while (UINT(m_bufMax - m_bufStart) < nBytesNeeded) {
        const UINT room = m_bufSize - UINT(m_bufMax - m_bufStart);
        const UINT got = m_pFile->Read(m_bufMax, room);
        if (got == 0)
            break;
        m_bufMax += std::min(got, room);
        m_nFetched += std::min(got, room);
    }
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    BYTE* dst = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        UINT avail = UINT(m_bufMax - m_bufCur);
        if (avail == 0) {
            const UINT want = nMax - done;
            if (want >= m_bufSize) {
                // Large blocks go straight from the file.
                const UINT got = m_pFile->Read(dst + done, want);
                if (got == 0)
                    break;
                done += std::min(got, want);
                m_nFetched += std::min(got, want);
                continue;
            }
            FillBuffer(1);
            avail = UINT(m_bufMax - m_bufCur);
            if (avail == 0)
                break;
        }
        const UINT take = std::min(avail, nMax - done);
        std::memcpy(dst + done, m_bufCur, take);
        m_bufCur += take;
        done += take;
    }
    return done;
}

void CArchive::ReadExact(void* lpBuf, UINT nBytes)
{
    if (Read(lpBuf, nBytes) != nBytes)
        raise(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    const BYTE* src = static_cast<const BYTE*>(lpBuf);
    while (nMax) {
        UINT room = UINT(m_bufMax - m_bufCur);
        if (room == 0) {
            Flush();
            room = m_bufSize;
            if (nMax >= m_bufSize) {
                m_pFile->Write(src, nMax);
                return;
            }
        }
        const UINT take = std::min(room, nMax);
        std::memcpy(m_bufCur, src, take);
        m_bufCur += take;
        src += take;
        nMax -= take;
    }
}

ULONGLONG CArchive::GetBytesLeft()
{
    CheckLoading();
    const ULONGLONG buffered = ULONGLONG(m_bufMax - m_bufCur);
    const ULONGLONG length = m_pFile->GetLength();
    const ULONGLONG position = m_pFile->GetPosition();
    return buffered + (length > position ? length - position : 0);
}

void CArchive::EnsureAvailable(ULONGLONG nBytes)
{
    CheckLoading();
    if (nBytes <= ULONGLONG(m_bufMax - m_bufCur))
        return;
    if (GetBytesLeft() < nBytes)
        raise(CArchiveException::endOfFile);
}

ULONGLONG CArchive::GetBytesRead() const
{
    return m_nFetched - ULONGLONG(m_bufMax - m_bufCur);
}

ULONGLONG CArchive::GetLoadRoom() const
{
    const ULONGLONG allowance = GetBytesRead() * kLoadFactor + kLoadSlack;
    return allowance > m_nLoadCharge ? allowance - m_nLoadCharge : 0;
}

void CArchive::ChargeLoad(ULONGLONG nBytes)
{
    CheckLoading();
    if (nBytes > GetLoadRoom())
        raise(CArchiveException::genericException);
    m_nLoadCharge += nBytes;
}

ULONGLONG CArchive::GrantLoadRoom(ULONGLONG nBytes)
{
    CheckLoading();
    const ULONGLONG granted = std::min(nBytes, GetLoadRoom());
    m_nLoadCharge += granted;
    return granted;
}

// ---- scalars ---------------------------------------------------------------------------

template <class T> void CArchive::WriteLE(T v)
{
    CheckStoring();
    BYTE bytes[sizeof(T)];
    qToLittleEndian<T>(v, bytes);
    if (UINT(m_bufMax - m_bufCur) >= sizeof(T)) {
        std::memcpy(m_bufCur, bytes, sizeof(T));
        m_bufCur += sizeof(T);
    } else {
        Write(bytes, sizeof(T));
    }
}

template <class T> T CArchive::ReadLE()
{
    CheckLoading();
    BYTE bytes[sizeof(T)];
    if (UINT(m_bufMax - m_bufCur) >= sizeof(T)) {
        std::memcpy(bytes, m_bufCur, sizeof(T));
        m_bufCur += sizeof(T);
    } else {
        ReadExact(bytes, sizeof(T));
    }
    return qFromLittleEndian<T>(bytes);
}

CArchive& CArchive::operator<<(BYTE v) { WriteLE<BYTE>(v); return *this; }
CArchive& CArchive::operator<<(WORD v) { WriteLE<WORD>(v); return *this; }
CArchive& CArchive::operator<<(short v) { WriteLE<WORD>(WORD(v)); return *this; }
CArchive& CArchive::operator<<(int v) { WriteLE<DWORD>(DWORD(v)); return *this; }
CArchive& CArchive::operator<<(unsigned v) { WriteLE<DWORD>(v); return *this; }
CArchive& CArchive::operator<<(LONGLONG v) { WriteLE<ULONGLONG>(ULONGLONG(v)); return *this; }
CArchive& CArchive::operator<<(ULONGLONG v) { WriteLE<ULONGLONG>(v); return *this; }
CArchive& CArchive::operator<<(char16_t v) { WriteLE<WORD>(WORD(v)); return *this; }

CArchive& CArchive::operator<<(float v)
{
    DWORD bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    WriteLE<DWORD>(bits);
    return *this;
}

CArchive& CArchive::operator<<(double v)
{
    ULONGLONG bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    WriteLE<ULONGLONG>(bits);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& v) { v = ReadLE<BYTE>(); return *this; }
CArchive& CArchive::operator>>(WORD& v) { v = ReadLE<WORD>(); return *this; }
CArchive& CArchive::operator>>(short& v) { v = short(ReadLE<WORD>()); return *this; }
CArchive& CArchive::operator>>(int& v) { v = int(ReadLE<DWORD>()); return *this; }
CArchive& CArchive::operator>>(unsigned& v) { v = ReadLE<DWORD>(); return *this; }
CArchive& CArchive::operator>>(LONGLONG& v) { v = LONGLONG(ReadLE<ULONGLONG>()); return *this; }
CArchive& CArchive::operator>>(ULONGLONG& v) { v = ReadLE<ULONGLONG>(); return *this; }
CArchive& CArchive::operator>>(char16_t& v) { v = char16_t(ReadLE<WORD>()); return *this; }

CArchive& CArchive::operator>>(float& v)
{
    const DWORD bits = ReadLE<DWORD>();
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    const ULONGLONG bits = ReadLE<ULONGLONG>();
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

// ---- counts ----------------------------------------------------------------------------

void CArchive::WriteCount(ULONGLONG nCount)
{
    if (nCount < 0xFFFF) {
        *this << WORD(nCount);
        return;
    }
    if (nCount >= 0xFFFFFFFFull)
        raise(CArchiveException::genericException);
    *this << WORD(0xFFFF) << DWORD(nCount);
}

DWORD CArchive::ReadCount()
{
    const WORD w = ReadLE<WORD>();
    if (w != 0xFFFF)
        return w;
    return ReadLE<DWORD>();
}

// ---- strings ---------------------------------------------------------------------------

void CArchive::WriteStringLength(ULONGLONG nLength, bool unicode)
{
    if (nLength >= 0xFFFFFFFFull)
        raise(CArchiveException::genericException);
    if (unicode)
        *this << BYTE(0xFF) << WORD(0xFFFE);
    if (nLength < 0xFF) {
        *this << BYTE(nLength);
    } else if (nLength < 0xFFFE) {
        *this << BYTE(0xFF) << WORD(nLength);
    } else {
        *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(nLength);
    }
}

ULONGLONG CArchive::ReadStringLength(bool* pUnicode)
{
    *pUnicode = false;
    for (;;) {
        const BYTE b = ReadLE<BYTE>();
        if (b < 0xFF)
            return b;
        const WORD w = ReadLE<WORD>();
        if (w == 0xFFFE) {
            // The Unicode mark; it comes once, before the length.
            if (*pUnicode)
                raise(CArchiveException::badIndex);
            *pUnicode = true;
            continue;
        }
        if (w < 0xFFFF)
            return w;
        return ReadLE<DWORD>();
    }
}

void CArchive::WriteString(const CString& s)
{
    if (m_stringForm == ansiStrings)
        WriteAnsiString(CodePage::ToAnsi(s));
    else
        WriteUnicodeString(s);
}

void CArchive::WriteUnicodeString(const QString& s)
{
    CheckStoring();
    const ULONGLONG n = ULONGLONG(s.size());
    if (n > 0x7FFFFFFFull)
        raise(CArchiveException::genericException);
    WriteStringLength(n, true);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        Write(s.utf16(), UINT(n * 2));
    } else {
        for (QChar c : s)
            WriteLE<WORD>(c.unicode());
    }
}

void CArchive::WriteAnsiString(const QByteArray& bytes)
{
    CheckStoring();
    const ULONGLONG n = ULONGLONG(bytes.size());
    WriteStringLength(n, false);
    Write(bytes.constData(), UINT(n));
}

CString CArchive::ReadString(bool* pUnicodeForm)
{
    CheckLoading();
    bool unicode = false;
    const ULONGLONG n = ReadStringLength(&unicode);
    if (pUnicodeForm)
        *pUnicodeForm = unicode;
    const ULONGLONG nBytes = unicode ? n * 2 : n;
    // Checked before anything is allocated.
    EnsureAvailable(nBytes);
    if (nBytes > 0x7FFFFFFFull)
        raise(CArchiveException::endOfFile);
    if (unicode) {
        QString s(qsizetype(n), Qt::Uninitialized);
        ReadExact(s.data(), UINT(nBytes));
        if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
            qFromLittleEndian<char16_t>(s.data(), qsizetype(n), s.data());
        return CString(std::move(s));
    }
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    ReadExact(bytes.data(), UINT(nBytes));
    return CString(CodePage::FromAnsi(bytes));
}

// ---- classes and objects ---------------------------------------------------------------

CArchive::Maps& CArchive::EnsureMaps()
{
    if (!m_maps)
        m_maps = std::make_unique<Maps>();
    return *m_maps;
}

DWORD CArchive::NextMapIndex()
{
    Maps& maps = EnsureMaps();
    if (maps.nMapCount > nMaxMapCount)
        raise(CArchiveException::genericException);
    return maps.nMapCount++;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    CheckStoring();
    if (!pClassRef || pClassRef->m_wSchema == 0xFFFF)
        raise(CArchiveException::badClass);
    Maps& maps = EnsureMaps();
    const auto it = maps.storedClasses.find(pClassRef);
    if (it != maps.storedClasses.end()) {
        const DWORD index = it->second;
        if (index < wBigObjectTag) {
            *this << WORD(wClassTag | index);
        } else {
            *this << wBigObjectTag << DWORD(dwBigClassTag | index);
        }
        return;
    }
    const size_t nameLength = pClassRef->m_lpszClassName ? std::strlen(pClassRef->m_lpszClassName) : 0;
    if (nameLength == 0 || nameLength > size_t(kMaxClassNameLength))
        raise(CArchiveException::badClass);
    *this << wNewClassTag << WORD(pClassRef->m_wSchema) << WORD(nameLength);
    Write(pClassRef->m_lpszClassName, UINT(nameLength));
    maps.storedClasses.emplace(pClassRef, NextMapIndex());
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    CheckLoading();
    Maps& maps = EnsureMaps();
    const WORD wTag = ReadLE<WORD>();
    DWORD obTag;
    if (wTag == wBigObjectTag)
        obTag = ReadLE<DWORD>();
    else
        obTag = (DWORD(wTag & wClassTag) << 16) | DWORD(wTag & ~wClassTag);

    if (!(obTag & dwBigClassTag)) {
        // An object reference, not a class.
        if (!pObTag)
            raise(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    const CRuntimeClass* pClassRef = nullptr;
    UINT nSchema = 0;
    if (wTag == wNewClassTag) {
        const WORD wSchema = ReadLE<WORD>();
        const WORD nLength = ReadLE<WORD>();
        if (nLength == 0 || nLength > kMaxClassNameLength)
            raise(CArchiveException::badClass);
        char name[kMaxClassNameLength];
        ReadExact(name, nLength);
        pClassRef = CRuntimeClass::FromName(name, nLength);
        if (!pClassRef || !pClassRef->IsSerializable())
            raise(CArchiveException::badClass);
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != wSchema && !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
            raise(CArchiveException::badSchema);
        nSchema = wSchema;
        ChargeLoad(sizeof(Maps::Entry));
        NextMapIndex();
        maps.loaded.push_back({pClassRef, nullptr, nSchema});
    } else {
        const DWORD index = obTag & ~dwBigClassTag;
        if (index == 0 || index >= maps.loaded.size() || !maps.loaded[index].pClass)
            raise(CArchiveException::badIndex);
        pClassRef = maps.loaded[index].pClass;
        nSchema = maps.loaded[index].nSchema;
    }

    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
        raise(CArchiveException::badClass);
    if (pSchema)
        *pSchema = nSchema;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef, nullptr, nullptr);
}

void CArchive::WriteObject(const CObject* pOb)
{
    CheckStoring();
    if (!pOb) {
        *this << wNullTag;
        return;
    }
    Maps& maps = EnsureMaps();
    const auto it = maps.storedObjects.find(pOb);
    if (it != maps.storedObjects.end()) {
        const DWORD index = it->second;
        if (index < wBigObjectTag) {
            *this << WORD(index);
        } else {
            *this << wBigObjectTag << index;
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    maps.storedObjects.emplace(pOb, NextMapIndex());
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested, bool* pbCreated)
{
    CheckLoading();
    if (pbCreated)
        *pbCreated = false;
    UINT nSchema = 0;
    DWORD obTag = 0;
    const CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    Maps& maps = EnsureMaps();

    if (!pClassRef) {
        if (obTag == 0)
            return nullptr;
        if (obTag >= maps.loaded.size() || maps.loaded[obTag].pClass || !maps.loaded[obTag].pObject)
            raise(CArchiveException::badIndex);
        CObject* pOb = maps.loaded[obTag].pObject;
        if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            raise(CArchiveException::badClass);
        return pOb;
    }

    if (m_nDepth >= kMaxObjectDepth)
        raise(CArchiveException::genericException);
    ChargeLoad(ULONGLONG(std::max(pClassRef->m_nObjectSize, 0)) + kObjectOverhead);

    CObject* pOb = nullptr;
    try {
        pOb = pClassRef->CreateObject();
    } catch (const std::bad_alloc&) {
        throw CMemoryException();
    } catch (const CException&) {
        throw;
    } catch (...) {
        raise(CArchiveException::genericException);
    }
    if (!pOb)
        throw CMemoryException();

    size_t slot = 0;
    try {
        NextMapIndex();
        slot = maps.loaded.size();
        maps.loaded.push_back({nullptr, pOb, nSchema});
    } catch (...) {
        delete pOb;
        throw;
    }

    const UINT savedSchema = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    ++m_nDepth;
    // Undoes the entry of an object whose reading failed.
    auto drop = [&] {
        --m_nDepth;
        m_nObjectSchema = savedSchema;
        // Later references to it must not reach a deleted object.
        if (m_maps && slot < m_maps->loaded.size())
            m_maps->loaded[slot].pObject = nullptr;
        delete pOb;
    };
    try {
        pOb->Serialize(*this);
    } catch (const CException&) {
        drop();
        throw;
    } catch (...) {
        // Whatever else a reader lets out (running out of memory, a container's length
        // error) is a stream the program cannot take: the archive's error, not a crash.
        drop();
        raise(CArchiveException::genericException);
    }
    --m_nDepth;
    m_nObjectSchema = savedSchema;
    if (pbCreated)
        *pbCreated = true;
    return pOb;
}

void CArchive::MapObject(const CObject* pOb)
{
    CheckOpen();
    if (!pOb)
        return;
    Maps& maps = EnsureMaps();
    if (IsStoring()) {
        if (maps.storedObjects.find(pOb) == maps.storedObjects.end())
            maps.storedObjects.emplace(pOb, NextMapIndex());
    } else {
        ChargeLoad(sizeof(Maps::Entry));
        NextMapIndex();
        maps.loaded.push_back({nullptr, const_cast<CObject*>(pOb), 0});
    }
}

std::vector<CObject*> CArchive::GetLoadedObjects() const
{
    std::vector<CObject*> objects;
    if (!m_maps || IsStoring())
        return objects;
    for (const Maps::Entry& entry : m_maps->loaded) {
        if (entry.pObject)
            objects.push_back(entry.pObject);
    }
    return objects;
}

UINT CArchive::GetObjectSchema()
{
    const UINT n = m_nObjectSchema;
    m_nObjectSchema = UINT(-1);
    return n;
}

// ---- records ---------------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const POINT& pt)
{
    return ar << pt.x << pt.y;
}

CArchive& operator<<(CArchive& ar, const SIZE& size)
{
    return ar << size.cx << size.cy;
}

CArchive& operator<<(CArchive& ar, const RECT& rect)
{
    return ar << rect.left << rect.top << rect.right << rect.bottom;
}

CArchive& operator>>(CArchive& ar, POINT& pt)
{
    return ar >> pt.x >> pt.y;
}

CArchive& operator>>(CArchive& ar, SIZE& size)
{
    return ar >> size.cx >> size.cy;
}

CArchive& operator>>(CArchive& ar, RECT& rect)
{
    return ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
}

// ---- object pointers -------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}
