#pragma once
// A cursor (.CUR) or icon (.ICO) file: a 6-byte directory header, one 16-byte entry per
// image, and the images, each either a bitmap (a packed DIB whose height counts the colour
// rows and the AND-mask rows together, the mask rows following the colour rows) or a PNG
// file.
//
// Reading is strict: every count, offset and length is checked against the bytes present and
// a damaged file is refused with a CursorError; nothing is read past the bytes given and no
// allocation is larger than the caps below allow. Every image is decoded when the file is
// read, so a file that reads is one whose images can all be shown.
//
// Bitmap images take 1, 4, 8, 16, 24 or 32 bits per pixel, BI_RGB (or BI_BITFIELDS at 16
// and 32 bits) and a 40-byte or longer header; each side is 1 to 256 pixels. The directory's
// stated width, height and colour count are not trusted: the image's own header gives its
// size. A cursor entry's hot spot is clamped into its image; an icon's is its centre.
#include "framework/core/WinTypes.h"
#include "framework/cursor/CursorError.h"
#include "framework/cursor/CursorImage.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>

#include <cstddef>
#include <vector>

class QString;

class CursorFile {
public:
    static constexpr WORD kTypeIcon = 1;
    static constexpr WORD kTypeCursor = 2;
    static constexpr int kMaxEntries = 64;
    static constexpr int kMaxSide = 256;
    static constexpr qint64 kMaxFileSize = 16LL * 1024 * 1024;
    // The size the system gives cursors and icons at 96 dpi.
    static constexpr int kDefaultSide = 32;

    struct Entry {
        int width = 0;      // of the decoded image
        int height = 0;
        int bitCount = 0;   // stored bits per pixel; 32 for PNG
        bool png = false;
        QPoint hotSpot;
        DWORD offset = 0;   // where the image's bytes start in the file
        DWORD size = 0;     // and their length
    };

    CursorFile() = default;

    static CursorFile Parse(const QByteArray& bytes, CursorError* error = nullptr);
    static CursorFile Parse(const void* data, std::size_t size, CursorError* error = nullptr);
    static CursorFile Read(const QString& path, CursorError* error = nullptr);

    bool IsNull() const { return m_entries.empty(); }
    WORD Type() const { return m_type; }
    bool IsCursor() const { return m_type == kTypeCursor; }

    int EntryCount() const { return int(m_entries.size()); }
    const Entry& EntryAt(int index) const { return m_entries.at(std::size_t(index)); }
    const CursorImage& ImageAt(int index) const { return m_images.at(std::size_t(index)); }

    // The entry whose size is closest to wanted (sum of the differences of the two sides);
    // on a tie the larger one, since shrinking looks better than enlarging, then the one with
    // more bits per pixel, then the first. -1 for a null file.
    int BestEntry(QSize wanted = QSize(kDefaultSide, kDefaultSide)) const;
    // The best entry's picture brought to the wanted size (its own size when wanted is empty;
    // null for a side above CursorImage::kMaxScaledSide).
    CursorImage Image(QSize wanted = QSize(kDefaultSide, kDefaultSide)) const;

private:
    WORD m_type = 0;
    std::vector<Entry> m_entries;
    std::vector<CursorImage> m_images;
};
