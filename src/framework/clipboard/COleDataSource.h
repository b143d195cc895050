#pragma once
// Data offered to the clipboard in several formats at once: the program's own registered
// formats (bytes carried as they are), text and a picture.
//
//   CacheGlobalData(cf, bytes) keeps bytes under a format, replacing what that format held.
//     CF_UNICODETEXT (a zero-terminated UTF-16LE block) and CF_TEXT / CF_OEMTEXT (an ANSI
//     block) become the clipboard's plain text; the Unicode block wins when both are cached.
//     CF_DIB and CF_BITMAP take a packed DIB: its bytes travel unchanged for our own readers
//     and, when it reads as a picture, other programs get it as an image.
//   CacheText / CacheImage are the same for a QString and a QImage.
//   SetClipboard puts a copy of everything cached on the system clipboard, replacing what it
//     held. The data source stays the caller's: it can be deleted, changed or placed again
//     afterwards without touching what the clipboard holds.
//
// More than ClipboardFormats::kMaxDataBytes bytes for one format raise CMemoryException, as
// the clipboard would refuse to hand them back. SetClipboard raises COleException
// (CLIPBRD_E_CANT_OPEN) when there is no clipboard to use: no GUI application, or a call from
// a thread other than the application's.
#include "framework/clipboard/ClipboardFormats.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QMimeData;

class COleDataSource {
public:
    static constexpr std::int32_t CLIPBRD_E_CANT_OPEN = std::int32_t(0x800401D0u);

    COleDataSource();
    virtual ~COleDataSource();
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    void CacheGlobalData(CLIPFORMAT cfFormat, const QByteArray& bytes);
    // CF_UNICODETEXT; the text ends at its first NUL.
    void CacheText(const QString& text);
    // CF_DIB: a 24-bit packed DIB of the image (any alpha dropped, as the system draws such
    // pictures); other programs get the image itself. A null image caches nothing.
    void CacheImage(const QImage& image);

    // Drops everything cached.
    void Empty();
    bool IsEmpty() const;
    // Whether a format has been cached (the text formats count as one, and so do CF_DIB and
    // CF_BITMAP).
    bool IsCached(CLIPFORMAT cfFormat) const;

    void SetClipboard();
    // The clipboard content SetClipboard hands over, for other transfers (drag and drop);
    // the caller owns it.
    QMimeData* CreateMimeData() const;

private:
    std::vector<std::pair<CLIPFORMAT, QByteArray>> m_formats; // in caching order
    std::optional<QString> m_unicodeText;
    std::optional<QString> m_ansiText;
    QByteArray m_dib;
    QImage m_image; // the picture other programs see; null when m_dib does not read
};
