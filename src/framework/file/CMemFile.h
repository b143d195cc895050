#pragma once
// A file whose bytes live in memory. Three kinds of storage:
//  - its own, growable, array (the default constructor);
//  - a caller's QByteArray (Attach(QByteArray*)): reads and writes go straight to it, and it
//    grows with the file; the array must outlive the attachment;
//  - a caller's fixed buffer (Attach(BYTE*, ...)): never reallocated. With nGrowBytes 0 the
//    file is the buffer's bytes (length = buffer size); otherwise the file starts empty and is
//    written into the buffer, moving to an array of its own once it outgrows it.
// A write that cannot grow the file (a fixed buffer, or more than kMaxLength bytes) raises
// CFileException(diskFull); memory exhaustion raises CMemoryException. Seeking past the end is
// allowed; writing there fills the gap with zeros, as SetLength does.
#include "framework/file/CFile.h"

#include <QByteArray>

class CMemFile : public CFile {
public:
    // Upper bound of a memory file's length.
    static constexpr ULONGLONG kMaxLength = 0x7FFF0000ull;

    // nGrowBytes: the step by which the file's own array grows (at least 1 is used).
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    explicit CMemFile(QByteArray* pBytes);
    // Reads and writes a copy of bytes.
    explicit CMemFile(const QByteArray& bytes);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    void Attach(QByteArray* pBytes);
    // Ends the attachment (or gives up the own array) and returns the file's bytes; the file is
    // then empty, at position 0, using an own array again.
    QByteArray Detach();

    // The file's bytes (a copy) and a pointer to them, valid until the next write or resize.
    QByteArray GetBytes() const;
    const BYTE* GetBuffer() const;

    bool Open(const QString& fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG newLength) override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    QString GetFilePath() const override;

private:
    enum class Kind { Own, External, Fixed };

    BYTE* Data();
    const BYTE* Data() const;
    // Makes the file newLength bytes long, zero-filling new bytes.
    void Resize(ULONGLONG newLength);

    Kind m_kind = Kind::Own;
    UINT m_nGrowBytes;
    QByteArray m_own; // Kind::Own: size() is the file length
    QByteArray* m_pExternal = nullptr; // Kind::External: size() is the file length
    BYTE* m_pFixed = nullptr; // Kind::Fixed
    ULONGLONG m_nFixedCapacity = 0;
    ULONGLONG m_nFixedLength = 0;
    UINT m_nFixedGrowBytes = 0; // nonzero: may move to an own array when full
    ULONGLONG m_nPosition = 0;
};
