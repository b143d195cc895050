#pragma once
// The byte sink under libgsf's compound-file writer: a seekable GsfOutput over a QIODevice
// (a QSaveFile for files, a QBuffer for bytes in memory). libgsf's writer ignores most
// failures of the writes it makes, so the sink records the first one itself: once failed,
// every later write, seek and the close fail too, and the caller must not commit.
#include "framework/storage/StorageErrors.h"

#include <QtGlobal>

class QIODevice;
struct _GsfOutput;

class GsfSaveFileSink {
public:
    // A new sink holding one reference. With failAfter >= 0 writes fail once that many bytes
    // went through (the test hook for interrupted saves).
    static _GsfOutput* Create(QIODevice* device, qint64 failAfter = -1);
    // 0 while every write succeeded, else the first failure's code.
    static SCODE Status(_GsfOutput* sink);
    // Marks the sink failed (when the writer gives up for its own reasons).
    static void Abort(_GsfOutput* sink, SCODE status);
    // The code for a device's last error (disk full, access) or fallback.
    static SCODE DeviceStatus(const QIODevice* device, SCODE fallback);
};
