#pragma once
// A file as the framework sees it: byte reads and writes at a position. This class reads and
// writes a disk file; CMemFile keeps the bytes in memory and storage streams derive from it too.
//
// Opening: modeRead, modeWrite or modeReadWrite; modeCreate creates the file or empties an
// existing one, unless modeNoTruncate keeps its bytes; without modeCreate the file must exist.
// The share flags are accepted and have no effect here (no mandatory locks). Open failures give
// CFileException causes: fileNotFound, badPath (a missing folder, a name too long),
// accessDenied (permissions, a folder, a read-only file system), tooManyOpenFiles,
// sharingViolation (busy), diskFull, hardIO, else genericException. Read and Write on a file
// that is not open raise invalidFile; a failed write raises diskFull (no space or quota),
// hardIO or accessDenied.
#include "framework/core/WinTypes.h"

#include <QString>
#include <memory>

class QFile;

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile();
    // Opens at once; throws CFileException on failure.
    CFile(const QString& fileName, UINT openFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Returns false on failure (and fills *error's cause when given).
    virtual bool Open(const QString& fileName, UINT openFlags, class CFileException* error = nullptr);
    // Returns the bytes read; 0 at the end. Throws CFileException on an I/O error.
    virtual UINT Read(void* buffer, UINT count);
    // Writes all bytes or throws CFileException.
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual void Flush();
    virtual void Close();
    virtual void Abort();
    virtual QString GetFilePath() const;

    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }

private:
    std::unique_ptr<QFile> m_file;
    QString m_strFileName;
};
