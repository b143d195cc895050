#pragma once
// Reads metafile items out of a picture pack: the data file and the index file of one pack are
// opened together; an item is found by name (ignoring case, the first equal record wins) and
// its tag must suit the name's extension (".WMF" the Windows-metafile tag, ".EMF" the
// enhanced-metafile tag). Every record is checked against the data file before it is read.
// Each reader belongs to one call on one thread.
#include "framework/core/WinTypes.h"
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/EnhMetaFile.h"

#include <QFile>
#include <QString>

class ClipPackReader {
public:
    // Opens both files read-only; when either does not open the reader stays closed.
    ClipPackReader(const QString& dataPath, const QString& indexPath);
    ~ClipPackReader();
    ClipPackReader(const ClipPackReader&) = delete;
    ClipPackReader& operator=(const ClipPackReader&) = delete;

    bool IsOpen() const { return m_bOpen; }

    // The size of the named item's metafile bits (its size less the tag), or 0 when the reader
    // is closed, the name is not there, the record does not fit the data file or the tag does
    // not suit the name.
    UINT Find(const QString& name);
    // Reads the bits of the item the last successful Find found into pBuffer (of that size).
    bool ReadBits(void* pBuffer);

    // The named item as a metafile handle, or null.
    HMETAFILE LoadWmf(const QString& name);
    HENHMETAFILE LoadEmf(const QString& name);

    void Close();

private:
    // The found item's bits, or an empty array.
    QByteArray ReadFoundBits();

    QFile m_data;
    QFile m_index;
    bool m_bOpen = false;
    qint64 m_nBitsOffset = 0;
    qint64 m_nBitsSize = 0;
};
