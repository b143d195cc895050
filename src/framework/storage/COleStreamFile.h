#pragma once
// A CFile over one stream of a CStorage, so a CArchive can read and write a stream. The file
// works on the stream's bytes in the storage tree itself: what is written is in the storage
// at once (later readers of the stream see it), and reaches the disk only with the root's
// Commit or SaveAs. Failures throw CFileException (CMemoryException when memory runs out).
#include "framework/file/CFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CStorage;

class COleStreamFile : public CFile {
public:
    COleStreamFile();
    ~COleStreamFile() override;

    // Opens an existing stream of storage. False when there is none (error's cause
    // fileNotFound). Writing needs modeWrite or modeReadWrite.
    bool OpenStream(CStorage& storage, const QString& name, UINT openFlags = modeReadWrite,
                    CFileException* error = nullptr);
    // Creates a stream. With modeCreate an element of that name is replaced, or with
    // modeNoTruncate too an existing stream is opened as it is; without modeCreate an existing
    // element makes it fail (cause accessDenied). An invalid name gives cause badPath.
    bool CreateStream(CStorage& storage, const QString& name,
                      UINT openFlags = modeReadWrite | modeCreate, CFileException* error = nullptr);
    // A stream of its own, in memory only.
    bool CreateMemoryStream(CFileException* error = nullptr);
    bool IsOpen() const { return m_bytes != nullptr; }

    // Streams are opened through a storage, never by a path: this always fails (invalidFile).
    bool Open(const QString& fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    // Positions past the end are allowed; a write there fills the gap with zeros.
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG newLength) override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    // The stream's name.
    QString GetFilePath() const override;

private:
    void checkOpen() const;
    void checkWritable() const;
    void grow(qint64 newSize);

    std::shared_ptr<QByteArray> m_bytes;
    qint64 m_position = 0;
    bool m_writable = false;
    QString m_name;
};
