#pragma once
// The framework's archive: typed, buffered, little-endian reads and writes over a CFile, with
// the persistent-object format for object pointers and the framework's string form.
//
// Object pointers: a WORD tag. 0 is a null object; 0xFFFF introduces a class not yet seen in
// this archive (WORD schema, WORD name length, the ASCII name without terminator) and is followed
// by the object's data; 0x8000 | index names a class seen before (followed by the object's
// data); a plain index is an object seen before. Classes and objects are counted together from 1
// in the order they first appear. From index 0x7FFF on, the tag is WORD 0x7FFF followed by a
// DWORD: the index for an object, 0x80000000 | index for a class.
//
// Counts (WriteCount / ReadCount): a WORD below 0xFFFF, else WORD 0xFFFF and a DWORD.
//
// Strings (WriteString / ReadString / operator<< and >> on CString): the length, then the
// characters. Length: a BYTE below 255; else 0xFF and a WORD below 0xFFFE; else 0xFF, WORD
// 0xFFFF and a DWORD. The Unicode form puts the bytes FF FE FF before the length, which then
// counts UTF-16 units; the ANSI form has no mark and its length counts bytes in the ANSI code
// page (CodePage::AnsiCodePage). The writer uses the Unicode form unless
// SetStringForm(CArchive::ansiStrings) is called (older document levels store ANSI text); the
// reader accepts both forms.
//
// Reading a damaged stream raises CArchiveException and never reads or allocates beyond the
// stream: endOfFile when data runs out or a length or count is larger than the bytes left,
// badIndex for a tag naming nothing read so far (or a class where an object belongs, or the
// reverse) and for a string with two Unicode marks, badClass for an unknown, unreadable or
// unexpected class, badSchema for a stored schema the class does not accept, genericException
// for objects nested deeper than kMaxObjectDepth, for memory beyond the load allowance (below)
// and for any other exception an object's Serialize lets out (std::bad_alloc among them).
// File errors come through as CFileException.
//
// The load allowance: what reading allocates is held to a small multiple of the bytes read, in
// total and not only per record. Every object created from the stream is charged its size and
// its bookkeeping; a reader that allocates more than the bytes backing it (spare room, decoded
// pictures) charges that too, with ChargeLoad or GrantLoadRoom. The charge may not pass
// kLoadFactor times the bytes read so far plus kLoadSlack.
#include "framework/core/WinStructs.h"
#include "framework/core/WinTypes.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

#include <QByteArray>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

class CFile;
class CDocument;

class CArchive {
public:
    enum Mode : UINT {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2, // the destructor neither flushes nor closes
    };
    enum StringForm { unicodeStrings, ansiStrings };

    // Longest class name accepted from a stream.
    static constexpr int kMaxClassNameLength = 255;
    // Deepest nesting of objects read inside objects' Serialize.
    static constexpr int kMaxObjectDepth = 512;
    // The load allowance (see above).
    static constexpr ULONGLONG kLoadFactor = 16;
    static constexpr ULONGLONG kLoadSlack = 1u << 20;
    // Charged for each object created from the stream besides its class's size: the heap
    // block's own overhead, its map entry and its place in the list that takes it.
    static constexpr ULONGLONG kObjectOverhead = 64;
    // What the allocator adds to each block; readers charge it with each element they make.
    static constexpr ULONGLONG kHeapBlockOverhead = 16;

    // pFile stays owned by the caller and must outlive the archive (or its Close). nBufSize is
    // the buffer size (at least 16 is used); lpBuf, when given, is used as that buffer.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Closes the archive (flushing a storing one) unless Close or Abort ran; errors are dropped.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsStoring() const { return (m_nMode & load) == 0; }
    bool IsBufferEmpty() const { return m_bufCur == m_bufMax; }
    CFile* GetFile() const { return m_pFile; }

    // Storing: writes the buffer to the file. Loading: moves the file back to the first byte not
    // yet consumed, so the file's position matches the archive's.
    void Flush();
    // Flush, then detach from the file; the archive cannot be used afterwards.
    void Close();
    // Detach from the file without writing what is buffered; never throws.
    void Abort();

    // Raw blocks. Read returns the bytes read (fewer at the end of the file).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    // Loading: the bytes still available to read (buffered and in the file).
    ULONGLONG GetBytesLeft();
    // Loading: raises endOfFile unless nBytes can still be read. Readers call it before
    // allocating for a count read from the stream.
    void EnsureAvailable(ULONGLONG nBytes);
    // Loading: the bytes taken from the stream so far.
    ULONGLONG GetBytesRead() const;
    // Loading: the memory charged against the load allowance so far.
    ULONGLONG GetLoadCharge() const { return m_nLoadCharge; }
    // Loading: the memory the allowance still covers at this point of the stream.
    ULONGLONG GetLoadRoom() const;
    // Loading: charges nBytes a reader is about to allocate; genericException when the
    // allowance does not cover them (nothing is charged then).
    void ChargeLoad(ULONGLONG nBytes);
    // Loading: for room a reader may do without (a stored capacity beyond its elements): the
    // part of nBytes the allowance covers, which is charged.
    ULONGLONG GrantLoadRoom(ULONGLONG nBytes);

    CArchive& operator<<(BYTE v);
    CArchive& operator<<(WORD v);
    CArchive& operator<<(short v);
    CArchive& operator<<(int v); // LONG, INT: 32 bits
    CArchive& operator<<(unsigned v); // DWORD, UINT: 32 bits
    CArchive& operator<<(LONGLONG v);
    CArchive& operator<<(ULONGLONG v);
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(char16_t v);
    CArchive& operator<<(const CString& s) { WriteString(s); return *this; }
    // No implicit widths: bool, char and wchar_t would silently pick an integer size.
    CArchive& operator<<(bool) = delete;
    CArchive& operator<<(char) = delete;
    CArchive& operator<<(signed char) = delete;
    CArchive& operator<<(wchar_t) = delete;

    CArchive& operator>>(BYTE& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(short& v);
    CArchive& operator>>(int& v);
    CArchive& operator>>(unsigned& v);
    CArchive& operator>>(LONGLONG& v);
    CArchive& operator>>(ULONGLONG& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(char16_t& v);
    CArchive& operator>>(CString& s) { s = ReadString(); return *this; }

    // Element counts of collections.
    void WriteCount(ULONGLONG nCount);
    // Returns the count as stored; callers check it against the data left (EnsureAvailable).
    DWORD ReadCount();

    // Class references in the object format (see above).
    void WriteClass(const CRuntimeClass* pClassRef);
    // Reads a class reference. With pClassRefRequested, the class must be it or derive from it
    // (badClass otherwise). pSchema receives the stored schema. When the tag names an object
    // instead, the result is null and *pObTag its index; without pObTag that raises badIndex.
    const CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                                   DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);

    // Object pointers in the object format. An object seen before in this archive is written as
    // a back-reference and read back as the same pointer.
    void WriteObject(const CObject* pOb);
    // Creates a new object from its stored class (or returns one read before) and calls its
    // Serialize. With pClassRefRequested the object must be of that kind (badClass otherwise).
    // An object whose reading fails is deleted before the exception leaves. *pbCreated, when
    // given, tells whether the object was made here (false for null and for a back-reference).
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested, bool* pbCreated = nullptr);
    // Enters an object that is not written (or read) in the map, so later references to it
    // become back-references.
    void MapObject(const CObject* pOb);
    // Loading: the objects in this archive's map so far (made by ReadObject or given to
    // MapObject), in stream order, without those deleted after a failed read. Objects that a
    // failed container had read are still here though nothing else holds them any more.
    std::vector<CObject*> GetLoadedObjects() const;

    // While a loaded object's Serialize runs: the schema stored for its class. Reading it
    // resets it to (UINT)-1, as the stored schema is meant for the one object.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Framework strings (see above).
    void SetStringForm(StringForm form) { m_stringForm = form; }
    StringForm GetStringForm() const { return m_stringForm; }
    // In the form chosen with SetStringForm.
    void WriteString(const CString& s);
    // Always the Unicode form.
    void WriteUnicodeString(const QString& s);
    // The ANSI form of bytes already in the ANSI code page.
    void WriteAnsiString(const QByteArray& bytes);
    // Either form; *pUnicodeForm tells which one was stored.
    CString ReadString(bool* pUnicodeForm = nullptr);

    // The document being read or written, for objects that need their owner while serialising.
    CDocument* m_pDocument = nullptr;

private:
    struct Maps;

    void CheckOpen() const;
    void CheckStoring() const;
    void CheckLoading() const;
    void FillBuffer(UINT nBytesNeeded);
    void ReadExact(void* lpBuf, UINT nBytes);
    void WriteStringLength(ULONGLONG nLength, bool unicode);
    ULONGLONG ReadStringLength(bool* pUnicode);
    Maps& EnsureMaps();
    DWORD NextMapIndex();

    template <class T> void WriteLE(T v);
    template <class T> T ReadLE();

    CFile* m_pFile;
    UINT m_nMode;
    StringForm m_stringForm = unicodeStrings;
    UINT m_nObjectSchema = UINT(-1);
    int m_nDepth = 0;

    std::unique_ptr<BYTE[]> m_ownBuffer;
    BYTE* m_bufStart = nullptr;
    BYTE* m_bufCur = nullptr;
    BYTE* m_bufMax = nullptr; // loading: end of valid data; storing: end of the buffer
    UINT m_bufSize = 0;
    ULONGLONG m_nFetched = 0; // loading: bytes taken from the file into the buffer or past it
    ULONGLONG m_nLoadCharge = 0;

    std::unique_ptr<Maps> m_maps;
};

// Points, sizes and rectangles as their LONG members in order (CPoint, CSize, CRect too).
CArchive& operator<<(CArchive& ar, const POINT& pt);
CArchive& operator<<(CArchive& ar, const SIZE& size);
CArchive& operator<<(CArchive& ar, const RECT& rect);
CArchive& operator>>(CArchive& ar, POINT& pt);
CArchive& operator>>(CArchive& ar, SIZE& size);
CArchive& operator>>(CArchive& ar, RECT& rect);

// Object pointers.
CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

// Reads a pointer to a CObject-derived class, refusing objects of another kind (badClass).
template <class T>
    requires(std::is_base_of_v<CObject, T> && !std::is_same_v<std::remove_cv_t<T>, CObject>)
CArchive& operator>>(CArchive& ar, T*& pOb)
{
    pOb = static_cast<T*>(ar.ReadObject(T::GetThisClass()));
    return ar;
}
