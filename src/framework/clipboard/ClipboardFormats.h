#pragma once
// Clipboard format ids and how each one travels on the system clipboard.
//
// An id is 16 bits. The standard formats keep their Windows numbers (CF_TEXT 1 ...); names
// registered by the program get ids from 0xC000 up: the same name (compared ignoring case)
// always gives the same id within the process, the spelling first registered is kept, and the
// table is shared by every thread. A name must be 1 to 255 characters; there is room for
// 0x4000 names, after which registering fails (0).
//
// On the system clipboard every format is carried under a MIME type:
//   CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT     text/plain (the text itself; each of the three
//                                           is offered whenever text is)
//   CF_DIB, CF_BITMAP                       a picture (Qt's image type, which other programs
//                                           see as PNG, BMP ...), and beside it the exact
//                                           packed DIB bytes under the CF_DIB private type
//   CF_METAFILEPICT                         image/x-wmf (the bytes of a Windows metafile)
//   CF_ENHMETAFILE                          image/x-emf (the bytes of an enhanced metafile)
//   CF_TIFF                                 image/tiff (the bytes of a TIFF file)
//   a registered name                       application/x-velmet-clipboard;name=<name, UTF-8,
//                                           percent-encoded>
//   any other standard id n                 application/x-velmet-clipboard;id=<n in decimal>
// MimeType gives the type a format's bytes are stored under; the text and picture formats are
// written and read through COleDataSource / COleDataObject, which convert them.
#include "framework/core/WinTypes.h"

#include <QString>

using CLIPFORMAT = WORD;

constexpr CLIPFORMAT CF_TEXT = 1;
constexpr CLIPFORMAT CF_BITMAP = 2;
constexpr CLIPFORMAT CF_METAFILEPICT = 3;
constexpr CLIPFORMAT CF_TIFF = 6;
constexpr CLIPFORMAT CF_OEMTEXT = 7;
constexpr CLIPFORMAT CF_DIB = 8;
constexpr CLIPFORMAT CF_UNICODETEXT = 13;
constexpr CLIPFORMAT CF_ENHMETAFILE = 14;
constexpr CLIPFORMAT CF_HDROP = 15;

class ClipboardFormats {
public:
    static constexpr CLIPFORMAT kFirstRegistered = 0xC000;
    static constexpr int kMaxNameLength = 255;
    // The most bytes of one format accepted from the clipboard or put on it.
    static constexpr qsizetype kMaxDataBytes = 256LL * 1024 * 1024;

    // The id of a registered name, registering it first when new; 0 for an empty or too long
    // name, or when the table is full. Thread-safe.
    static CLIPFORMAT Register(const QString& name);
    // The id a name is registered under, 0 when it is not. Thread-safe.
    static CLIPFORMAT Find(const QString& name);
    // The name of a registered id (as first spelt); empty for any other id.
    static QString Name(CLIPFORMAT cf);
    static bool IsRegistered(CLIPFORMAT cf) { return cf >= kFirstRegistered; }

    // The MIME type a format is stored under (see above; CF_DIB and CF_BITMAP give the private
    // type of the exact DIB bytes). Empty for 0 and for unregistered ids from 0xC000 up.
    static QString MimeType(CLIPFORMAT cf);
    // The format of one of our MIME types (or of the standard ones in the table above), 0
    // for anything else, including a registered-name type whose name this process has not
    // registered: outside data never adds names to the table.
    static CLIPFORMAT FromMimeType(const QString& mimeType);
};

// The Windows calls. RegisterClipboardFormatW is Register; GetClipboardFormatNameW copies the
// name of a registered id, cut to cchMaxCount - 1 units and terminated, and returns the units
// copied (0 for an unknown id or no room).
UINT RegisterClipboardFormatW(const QString& name);
int GetClipboardFormatNameW(UINT format, WCHAR* lpszFormatName, int cchMaxCount);
