/*
 * Turns the bytes of a cursor or icon file into decoded pictures and picks one for a requested
 * size. Read loads the file and hands it to Parse, which checks the directory and sends each image
 * to DecodePng or DecodeBitmap by its first eight bytes. Both end in a CursorImage, so later code
 * need not know how an image was stored. Parse fills m_entries and m_images in step, because Image
 * uses an index found in one to reach into the other. The first failure ends the parse with a null
 * file.
 */
#include "framework/cursor/CursorFile.h"

#include "framework/dib/DibRecords.h"
#include "framework/dib/PackedDib.h"
#include "framework/dib/PngReader.h"

#include <QFile>
#include <QString>

#include <cstdlib>
#include <cstring>

namespace {

// The readers build values byte by byte, so they work at unaligned addresses and on any host byte
// order. They check no bounds: the caller must have proved that the bytes are there.
WORD Read16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
DWORD Read32(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }
// PNG stores its numbers with the high byte first, unlike the directory and the bitmap headers.
DWORD ReadBig32(const BYTE* p) { return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | DWORD(p[3]); }

constexpr qint64 kDirHeaderSize = 6;
constexpr qint64 kDirEntrySize = 16;
constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Stores the code only when the caller asked for one, so the parsing code need not test the
// pointer each time.
CursorError Fail(CursorError* error, CursorError code)
{
    if (error)
        *error = code;
    return code;
}

// Takes the size from the PNG header first and decodes only when it is within the caps, so a small
// file that claims a huge picture costs no large allocation.
CursorError DecodePng(const BYTE* p, qint64 n, WORD type, QPoint dirHotSpot, CursorImage& out)
{
    // Signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
    if (n < 24)
        return CursorError::Truncated;
    if (ReadBig32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return CursorError::BadPng;
    const DWORD w = ReadBig32(p + 16);
    const DWORD h = ReadBig32(p + 20);
    if (w == 0 || h == 0 || w > DWORD(CursorFile::kMaxSide) || h > DWORD(CursorFile::kMaxSide))
        return CursorError::BadImageSize;
    // fromRawData wraps the bytes without copying them; they must outlive this call, which they do
    // since the caller holds the buffer.
    const QImage picture =
        PngReader::Read(QByteArray::fromRawData(reinterpret_cast<const char*>(p), qsizetype(n)), CursorFile::kMaxSide);
    if (picture.isNull() || picture.width() != int(w) || picture.height() != int(h))
        return CursorError::BadPng;
    // An icon entry keeps planes and bit count where a cursor keeps its hot spot, so those fields
    // are ignored for icons and the centre is used: 16, 16 for a 32 by 32 picture.
    const QPoint hot = type == CursorFile::kTypeCursor ? dirHotSpot : QPoint(int(w) / 2, int(h) / 2);
    out = CursorImage::FromArgb(picture, hot, 32, true);
    return out.IsNull() ? CursorError::BadPng : CursorError::None;
}

// Works in two passes over one block of bytes: PackedDib reads the colour rows, then the mask rows
// are read from where those end. The result is made from the alpha channel if that holds anything,
// otherwise from the two planes.
CursorError DecodeBitmap(const BYTE* p, qint64 n, WORD type, QPoint dirHotSpot, CursorImage& out)
{
    if (n < 4)
        return CursorError::Truncated;
    const DWORD headerSize = Read32(p);
    if (headerSize == kBitmapCoreHeaderSize)
        return CursorError::UnsupportedFormat;
    if (headerSize != kBitmapInfoHeaderSize && headerSize != kBitmapV2HeaderSize
        && headerSize != kBitmapV3HeaderSize && headerSize != kBitmapV4HeaderSize
        && headerSize != kBitmapV5HeaderSize)
        return CursorError::BadBitmap;
    // The accepted headers are all at least 40 bytes long, so once this test passes the fixed
    // fields read below lie inside the data.
    if (n < qint64(headerSize))
        return CursorError::Truncated;
    const LONG width = LONG(Read32(p + 4));
    const LONG height = LONG(Read32(p + 8));
    const WORD planes = Read16(p + 12);
    const WORD bitCount = Read16(p + 14);
    const DWORD compression = Read32(p + 16);
    // The height counts the colour rows and the mask rows; both run bottom-up.
    if (width <= 0 || width > CursorFile::kMaxSide || height <= 0 || height % 2 != 0
        || height / 2 > CursorFile::kMaxSide)
        return CursorError::BadImageSize;
    if (planes != 1)
        return CursorError::BadBitmap;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return CursorError::UnsupportedFormat;
    const bool fields = compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32);
    if (compression != BI_RGB && !fields)
        return CursorError::UnsupportedFormat;
    // The stored height is twice the picture's: a 32 by 32 image states 64, which gives h = 32
    // here.
    const int w = int(width);
    const int h = int(height / 2);

    // The colour rows alone form a packed DIB once the height says so.
    QByteArray colourDib(reinterpret_cast<const char*>(p), qsizetype(n));
    // Overwrites the little-endian height field at bytes 8 to 11 with the halved height. Two bytes
    // are enough because h is at most 256, which is written as 0, 1, 0, 0. The array is a deep
    // copy, so the file's own bytes stay as they were.
    colourDib[8] = char(h & 0xFF);
    colourDib[9] = char((h >> 8) & 0xFF);
    colourDib[10] = 0;
    colourDib[11] = 0;
    DibError dibError = DibError::None;
    const PackedDib dib = PackedDib::Parse(colourDib, &dibError);
    if (dib.IsNull())
        return dibError == DibError::Truncated || dibError == DibError::TruncatedBits ? CursorError::Truncated
                                                                                     : CursorError::BadBitmap;
    if (dib.Width() != w || dib.Height() != h)
        return CursorError::BadBitmap;

    // The mask has one bit per pixel and rows padded to four bytes. For a width of 48, (48 + 31) /
    // 32 gives 2 units, so 8 bytes a row and 384 bytes for 48 rows.
    const qint64 maskOffset = qint64(dib.BitsOffset()) + qint64(dib.BitsSize());
    const qint64 maskStride = ((qint64(w) + 31) / 32) * 4;
    // The mask rows must be present even when the picture turns out to be drawn by its alpha.
    if (maskOffset + maskStride * h > n)
        return CursorError::Truncated;

    const QPoint hot = type == CursorFile::kTypeCursor ? dirHotSpot : QPoint(w / 2, h / 2);
    // A 32-bit image may leave its fourth byte at zero throughout. Taken as alpha that would make
    // the picture invisible, so anyAlpha records whether any pixel has a non-zero value, and
    // without one the AND mask decides instead.
    const bool alphaChannel = bitCount == 32 && dib.AlphaMask() != 0;
    bool anyAlpha = false;
    QImage colours(w, h, alphaChannel ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (colours.isNull())
        return CursorError::TooLarge;
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(colours.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = dib.GetPixel(x, y, alphaChannel ? PackedDib::Alpha::Straight : PackedDib::Alpha::Ignore);
            row[x] = px;
            if (alphaChannel && qAlpha(px) != 0)
                anyAlpha = true;
        }
    }
    if (anyAlpha) {
        out = CursorImage::FromArgb(colours, hot, bitCount);
        return out.IsNull() ? CursorError::TooLarge : CursorError::None;
    }

    QImage mask(w, h, QImage::Format_Mono);
    if (mask.isNull())
        return CursorError::TooLarge;
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < h; ++y) {
        // Row 0 of the picture is the last row stored, hence the h - 1 - y.
        const BYTE* bits = p + maskOffset + maskStride * (h - 1 - y);
        // Copies only the bytes that hold pixels, 6 of the 8 for a width of 48, and leaves out the
        // row padding.
        uchar* dst = mask.scanLine(y);
        // Format_Mono is one bit per pixel, most significant bit first, as the mask is.
        std::memcpy(dst, bits, std::size_t((w + 7) / 8));
    }
    out = CursorImage::FromPlanes(colours.convertToFormat(QImage::Format_RGB32), mask, hot, bitCount);
    return out.IsNull() ? CursorError::TooLarge : CursorError::None;
}

} // namespace

CursorFile CursorFile::Parse(const QByteArray& bytes, CursorError* error)
{
    return Parse(bytes.constData(), std::size_t(bytes.size()), error);
}

CursorFile CursorFile::Parse(const void* data, std::size_t size, CursorError* error)
{
    // Clears the code first, so a variable reused from an earlier call does not still show an old
    // failure after a success.
    Fail(error, CursorError::None);
    if (size > std::size_t(kMaxFileSize)) {
        Fail(error, CursorError::FileTooLarge);
        return {};
    }
    const BYTE* p = static_cast<const BYTE*>(data);
    const qint64 n = qint64(size);
    // A null pointer is reported as Truncated, whatever size came with it.
    if (n < kDirHeaderSize || !p) {
        Fail(error, CursorError::Truncated);
        return {};
    }
    const WORD reserved = Read16(p);
    const WORD type = Read16(p + 2);
    const WORD count = Read16(p + 4);
    if (reserved != 0 || (type != kTypeIcon && type != kTypeCursor)) {
        Fail(error, CursorError::NotCursor);
        return {};
    }
    if (count == 0 || count > kMaxEntries) {
        Fail(error, CursorError::BadEntryCount);
        return {};
    }
    // Image data may not start before this point. With two entries the directory ends at 6 + 2 *
    // 16 = 38.
    const qint64 dirEnd = kDirHeaderSize + kDirEntrySize * count;
    if (dirEnd > n) {
        Fail(error, CursorError::Truncated);
        return {};
    }

    CursorFile file;
    file.m_type = type;
    file.m_entries.reserve(count);
    file.m_images.reserve(count);
    for (int i = 0; i < count; ++i) {
        const BYTE* e = p + kDirHeaderSize + kDirEntrySize * i;
        // bWidth, bHeight, bColorCount, bReserved, then the hot spot (planes and bit count in
        // an icon), the image's length and its offset.
        const QPoint dirHotSpot(Read16(e + 4), Read16(e + 6));
        const DWORD length = Read32(e + 8);
        const DWORD offset = Read32(e + 12);
        // The sum is made in 64 bits because both fields are 32-bit: offset 0xFFFFFFF0 with length
        // 0x20 would otherwise wrap round to 0x10 and pass.
        if (length == 0 || qint64(offset) < dirEnd || qint64(offset) + qint64(length) > n) {
            Fail(error, CursorError::BadEntryOffset);
            return {};
        }
        const BYTE* img = p + offset;
        CursorImage image;
        // The length test comes first so that the comparison does not read past a very short
        // image.
        const bool png = length >= sizeof kPngSignature && std::memcmp(img, kPngSignature, sizeof kPngSignature) == 0;
        const CursorError code = png ? DecodePng(img, length, type, dirHotSpot, image)
                                     : DecodeBitmap(img, length, type, dirHotSpot, image);
        // One damaged image refuses the whole file, even if earlier ones decoded well.
        if (code != CursorError::None) {
            Fail(error, code);
            return {};
        }
        // The entry describes the decoded image, not what the directory claimed, and its hot spot
        // is the clamped one.
        Entry entry;
        entry.width = image.Width();
        entry.height = image.Height();
        entry.bitCount = image.BitCount();
        entry.png = png;
        entry.hotSpot = image.HotSpot();
        entry.offset = offset;
        entry.size = length;
        file.m_entries.push_back(entry);
        file.m_images.push_back(std::move(image));
    }
    return file;
}

CursorFile CursorFile::Read(const QString& path, CursorError* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Fail(error, CursorError::FileError);
        return {};
    }
    // Read one byte past the cap, so a longer file (or an endless device) is refused unread.
    const QByteArray bytes = f.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        Fail(error, CursorError::FileTooLarge);
        return {};
    }
    // A read that fails partway still returns the bytes it got, so the device's error state is
    // what tells a failure from a short file.
    if (f.error() != QFileDevice::NoError) {
        Fail(error, CursorError::FileError);
        return {};
    }
    return Parse(bytes, error);
}

// Makes one pass, keeping the best entry so far. With sides 16 and 48 and a wanted side of 32,
// both distances are 16 + 16 = 32, and 48 wins by its area of 2304 against 256.
int CursorFile::BestEntry(QSize wanted) const
{
    int best = -1;
    qint64 bestDistance = 0;
    for (int i = 0; i < EntryCount(); ++i) {
        const Entry& e = m_entries[std::size_t(i)];
        const qint64 distance = std::llabs(qint64(e.width) - wanted.width()) + std::llabs(qint64(e.height) - wanted.height());
        if (best < 0) {
            best = i;
            bestDistance = distance;
            continue;
        }
        const Entry& b = m_entries[std::size_t(best)];
        const qint64 area = qint64(e.width) * e.height;
        const qint64 bestArea = qint64(b.width) * b.height;
        // Each comparison is strict, so a complete tie leaves the earlier entry in place.
        if (distance < bestDistance || (distance == bestDistance && area > bestArea)
            || (distance == bestDistance && area == bestArea && e.bitCount > b.bitCount)) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

CursorImage CursorFile::Image(QSize wanted) const
{
    // An empty size still needs something to choose by, so the entry nearest the default size is
    // taken and then returned unscaled.
    const int best = BestEntry(wanted.isEmpty() ? QSize(kDefaultSide, kDefaultSide) : wanted);
    if (best < 0)
        return {};
    const CursorImage& image = m_images[std::size_t(best)];
    return wanted.isEmpty() ? image : image.Scaled(wanted);
}
