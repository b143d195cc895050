#pragma once
// Reads what the clipboard (or other transferred data) offers, format by format.
//
// The clipboard may hold anything another program put there, so everything read is treated as
// outside input: a format is handed out only when its bytes are at most
// ClipboardFormats::kMaxDataBytes long (a picture: when its pixels fit that too). Missing,
// oversized or unreadable data reads as empty bytes, a null file, empty text or a null
// picture, never as an error, though IsDataAvailable still says the format is offered.
// Bytes under the program's own formats are given to the archive reader only as a memory
// file (GetFileData), whose reads are checked against its length.
//
// What each format reads as:
//   CF_UNICODETEXT    the text as a zero-terminated UTF-16LE block
//   CF_TEXT/OEMTEXT   the text in the ANSI code page, zero-terminated
//   CF_DIB/CF_BITMAP  the packed DIB our own programs put there, byte for byte; otherwise the
//                     clipboard's picture as a 24-bit packed DIB
//   anything else     the bytes under the format's MIME type (ClipboardFormats)
// Text formats are available whenever text is, CF_DIB and CF_BITMAP whenever a picture is.
//
// When the clipboard's content changes while a data object is attached, the object reads
// either the new content or nothing (once the data it was attached to is freed), never freed
// data; attach again after a change. Use it on the application's thread.
#include "framework/clipboard/ClipboardFormats.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>

#include <optional>

class CFile;
class QMimeData;

class COleDataObject {
public:
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Attaches to the system clipboard; false when there is none to read (no GUI application,
    // or not on the application's thread).
    bool AttachClipboard();
    // Attaches to transferred data (a drop); the data stays its owner's.
    void Attach(const QMimeData* pData);
    void Release();
    bool IsAttached() const;

    bool IsDataAvailable(CLIPFORMAT cfFormat) const;
    // The format's bytes (see above); empty when the format is not there or not accepted.
    QByteArray GetGlobalData(CLIPFORMAT cfFormat) const;
    // The format's bytes as a memory file at position 0, or null; the caller deletes it.
    CFile* GetFileData(CLIPFORMAT cfFormat) const;

    // The clipboard's plain text up to its first NUL; empty when there is none.
    QString GetText() const;
    // The clipboard's picture; null when there is none, it does not read or is too large.
    QImage GetImage() const;

private:
    const QMimeData* Data() const;
    // The plain text up to its first NUL; none when there is no text or it is too long.
    std::optional<QString> AcceptedText() const;
    QByteArray ExactDib() const;

    QPointer<const QMimeData> m_pData;
};
