/*
 * Reads, builds and converts bitmaps held in one byte block: header, optional masks, colour table,
 * then uncompressed rows. Parse and FromBmpFile meet in Build, where ReadLayout checks the header
 * into a Layout, FinishLayout derives sizes and offsets, the rows are copied or run-length
 * decoded, and Adopt stores the block with its fields. Create and FromQImage write a block of
 * their own and send it through Parse, so that one path sets the members. The pixel and colour
 * accessors work from those members. A failed build returns a default PackedDib and puts the
 * reason in error when the caller passed one.
 */
#include "framework/dib/PackedDib.h"

#include "framework/dib/DibRleDecoder.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QVector>

#include <algorithm>
#include <bit>
#include <climits>
#include <limits>
#include <cstring>
#include <new>

namespace {

// Put together byte by byte, so p need not be aligned and the host's byte order does not matter.
WORD Read16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
// Each byte is widened to DWORD before its shift; as a plain int, a top byte of 0x80 or more would
// be shifted into the sign bit.
DWORD Read32(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }
LONG Read32s(const BYTE* p) { return LONG(Read32(p)); }

void Write16(BYTE* p, WORD v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}
void Write32(BYTE* p, DWORD v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

bool IsKnownHeaderSize(DWORD size)
{
    return size == kBitmapCoreHeaderSize || size == kBitmapInfoHeaderSize || size == kBitmapV2HeaderSize
        || size == kBitmapV3HeaderSize || size == kBitmapV4HeaderSize || size == kBitmapV5HeaderSize;
}

bool IsDibBitCount(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Bytes in one row, rounded up to a multiple of four: 5 pixels at 24 bits are 120 bits, (120 + 31)
// / 32 is 4 words, so 16 bytes. The 64-bit width keeps the product from overflowing before a
// caller compares it with the cap.
qint64 StrideFor(qint64 width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// Red, green and blue masks must be set; alpha may be 0. Each set mask is one run of bits
// inside the pixel, and no two share a bit.
bool MasksValid(const DWORD masks[4], int bitCount)
{
    // A 16-bit pixel has no upper half, so a mask bit there could never be matched; at 32 bits
    // every position is allowed.
    const DWORD outside = bitCount == 16 ? 0xFFFF0000u : 0u;
    DWORD seen = 0;
    for (int i = 0; i < 4; ++i) {
        const DWORD m = masks[i];
        if (m == 0) {
            if (i < 3)
                return false;
            continue;
        }
        // Shifted down to bit 0, a single run plus one shares no bit with itself: 0x03E0 becomes
        // 0x1F, and 0x1F & 0x20 is 0. A mask with a gap such as 0x05 leaves 5 & 6 = 4 and is
        // refused. A full 32-bit run wraps to 0 and passes this test.
        const DWORD run = m >> std::countr_zero(m);
        if ((run & (run + 1)) != 0 || (m & outside) != 0 || (seen & m) != 0)
            return false;
        seen |= m;
    }
    return true;
}

// One channel of a bit-field pixel widened to 8 bits by repeating its bits (5-bit 0x1F and
// 6-bit 0x3F both give 0xFF, 0x10 gives 0x84), or narrowed to its top 8 bits when wider.
struct Channel {
    DWORD mask = 0;
    int shift = 0;
    int width = 0;

    // Counting the set bits gives the width only because the mask is one unbroken run, which
    // MasksValid checks for masks read from a header. A zero mask keeps width 0, which marks an
    // absent channel.
    explicit Channel(DWORD m) : mask(m)
    {
        if (m != 0) {
            shift = std::countr_zero(m);
            width = std::popcount(m);
        }
    }
    int Get(DWORD pixel) const
    {
        // Must come before the loop below: with width 0 the step would be 0 and the loop would not
        // end.
        if (width == 0)
            return 0;
        const DWORD v = (pixel & mask) >> shift;
        // Keeps the top 8 bits: a 10-bit 0x3FF shifted right by 2 gives 0xFF.
        if (width >= 8)
            return int(v >> (width - 8));
        DWORD out = 0;
        // Lays copies of v from the top bit downwards until the byte is full. For the 5-bit value
        // 0x10, at is 3 and gives 0x80, then -2 and gives 0x04, together 0x84; at -7 nothing would
        // be left to add and the loop stops.
        for (int at = 8 - width; at > -width; at -= width)
            out |= at >= 0 ? v << at : v >> -at;
        return int(out & 0xFF);
    }
};

// Also called with DibError::None on success, so the caller's variable is overwritten either way
// and needs no initial value. A null error means the caller does not want the reason.
void Fail(DibError* error, DibError code)
{
    if (error)
        *error = code;
}

// A premultiplied colour may not exceed its alpha, but stored pixels can break that rule. A red of
// 200 with alpha 100 is lowered to 100; the alpha itself is kept.
QRgb PremultipliedClamped(int r, int g, int b, int a)
{
    return qRgba(std::min(r, a), std::min(g, a), std::min(b, a), a);
}

} // namespace

// What the header says, checked and worked out, on its way from ReadLayout through Build to Adopt.
// Offsets count from the start of the bitmap header, not from the start of a BMP file.
struct PackedDib::Layout {
    DWORD headerSize = 0;
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    // The size field as stored, 0 when unset. Build consults it only for run-length data, where
    // the row size cannot be worked out from the width.
    DWORD sizeImage = 0;
    // Entries actually present in the table: a stored count of 0 has already been turned into the
    // full 2, 16 or 256 for indexed pictures.
    int colorCount = 0;
    qint64 tableOffset = 0;
    qint64 maskBytes = 0;  // masks stored after a 40-byte header
    qint64 bitsOffset = 0; // right after the colour table
    int stride = 0;
    // Size of the rows once uncompressed, also when the source is run-length encoded.
    qint64 bitsSize = 0;
    DWORD masks[4] = {0, 0, 0, 0};
};

// Checks the header fields before anything is derived from them, and ends in FinishLayout for both
// header families. avail counts the bytes from p to the end of the input; no field is read before
// it is known to lie inside them. The rows themselves are not checked here, since only Build knows
// where they begin.
DibError PackedDib::ReadLayout(const BYTE* p, qint64 avail, Layout& out)
{
    if (avail < 4)
        return DibError::Truncated;
    out.headerSize = Read32(p);
    if (!IsKnownHeaderSize(out.headerSize))
        return DibError::BadHeaderSize;
    if (avail < qint64(out.headerSize))
        return DibError::Truncated;

    out.maskBytes = 0;
    out.masks[0] = out.masks[1] = out.masks[2] = out.masks[3] = 0;
    if (out.headerSize == kBitmapCoreHeaderSize) {
        // The 12-byte header has unsigned 16-bit sizes, so neither side can be negative and the
        // rows are always bottom-up.
        out.width = Read16(p + 4);
        const int h = Read16(p + 6);
        const int planes = Read16(p + 8);
        out.bitCount = Read16(p + 10);
        out.compression = BI_RGB;
        out.sizeImage = 0;
        out.topDown = false;
        if (out.width == 0)
            return DibError::BadWidth;
        if (h == 0)
            return DibError::BadHeight;
        out.height = h;
        if (planes != 1)
            return DibError::BadPlanes;
        if (out.bitCount != 1 && out.bitCount != 4 && out.bitCount != 8 && out.bitCount != 24)
            return DibError::BadBitCount;
        if (out.width > PackedDib::kMaxSide || out.height > PackedDib::kMaxSide)
            return DibError::TooLarge;
        // This header has no colour count, so the table is always full: at 8 bits it is 256
        // entries of 3 bytes, and the rows start at 12 + 768 = 780.
        out.colorCount = out.bitCount <= 8 ? 1 << out.bitCount : 0;
        return FinishLayout(avail, out);
    }

    const LONG w = Read32s(p + 4);
    const LONG h = Read32s(p + 8);
    const int planes = Read16(p + 12);
    out.bitCount = Read16(p + 14);
    out.compression = Read32(p + 16);
    out.sizeImage = Read32(p + 20);
    const DWORD clrUsed = Read32(p + 32);

    if (w <= 0)
        return DibError::BadWidth;
    // The smallest LONG has no positive counterpart, so it is refused before the negation below
    // could overflow.
    if (h == 0 || h == std::numeric_limits<LONG>::min())
        return DibError::BadHeight;
    out.width = w;
    // A negative height marks rows stored top first; height itself is kept positive from here on,
    // with the direction in topDown.
    out.topDown = h < 0;
    out.height = out.topDown ? -h : h;
    if (planes != 1)
        return DibError::BadPlanes;
    switch (out.compression) {
    case BI_RGB:
    case BI_RLE8:
    case BI_RLE4:
    case BI_BITFIELDS:
        break;
    case BI_JPEG:
    case BI_PNG:
    case BI_ALPHABITFIELDS:
    case 11: // CMYK, CMYK RLE8, CMYK RLE4: printer-only forms
    case 12:
    case 13:
        return DibError::UnsupportedCompression;
    default:
        return DibError::BadCompression;
    }
    if (!IsDibBitCount(out.bitCount))
        return DibError::BadBitCount;
    // Run-length codes only move upwards from the bottom row, so a top-down picture cannot use
    // them, and each form is tied to its own bit count.
    if ((out.compression == BI_BITFIELDS && out.bitCount != 16 && out.bitCount != 32)
        || (out.compression == BI_RLE8 && out.bitCount != 8) || (out.compression == BI_RLE4 && out.bitCount != 4)
        || ((out.compression == BI_RLE8 || out.compression == BI_RLE4) && out.topDown))
        return DibError::BadCompression;
    if (out.width > PackedDib::kMaxSide || out.height > PackedDib::kMaxSide)
        return DibError::TooLarge;

    if (out.bitCount <= 8) {
        // The count may be below the full table but not above it: a 4-bit picture with clrUsed 20
        // is refused, with 5 it has five entries, and with 0 it has all 16.
        const DWORD full = DWORD(1) << out.bitCount;
        if (clrUsed > full)
            return DibError::BadColorCount;
        out.colorCount = clrUsed == 0 ? int(full) : int(clrUsed);
    } else {
        // A table beside direct colours only helps palette displays; it never needs more
        // entries than a palette holds.
        if (clrUsed > 256)
            return DibError::BadColorCount;
        out.colorCount = int(clrUsed);
    }

    if (out.compression == BI_BITFIELDS) {
        // After a 40-byte header the three masks are extra bytes that push the table to offset 52.
        // Longer headers hold them as fields at the same offset 40, so the reads below serve both,
        // but there maskBytes must stay 0 or they would be counted twice.
        if (out.headerSize == kBitmapInfoHeaderSize) {
            out.maskBytes = 12;
            if (avail < qint64(out.headerSize) + out.maskBytes)
                return DibError::Truncated;
        }
        out.masks[0] = Read32(p + 40);
        out.masks[1] = Read32(p + 44);
        out.masks[2] = Read32(p + 48);
        // Only headers of 56 bytes and more have an alpha mask at offset 52; in the shorter forms
        // the colour table or the rows may already start there.
        out.masks[3] = out.headerSize >= kBitmapV3HeaderSize ? Read32(p + 52) : 0;
        if (!MasksValid(out.masks, out.bitCount))
            return DibError::BadMasks;
    } else if (out.bitCount == 16) {
        // Without stored masks a 16-bit pixel is five bits each of red, green and blue, with the
        // top bit unused.
        out.masks[0] = 0x7C00;
        out.masks[1] = 0x03E0;
        out.masks[2] = 0x001F;
    } else if (out.bitCount == 32) {
        // The top byte is recorded as alpha although plain 32-bit pictures often leave it 0.
        // Whether it counts is decided by the Alpha argument of GetPixel and ToQImage.
        out.masks[0] = 0x00FF0000;
        out.masks[1] = 0x0000FF00;
        out.masks[2] = 0x000000FF;
        out.masks[3] = 0xFF000000;
    }
    return FinishLayout(avail, out);
}

// The sizes and offsets that follow from the header: the rows under the cap, the colour
// table inside the bytes given.
DibError PackedDib::FinishLayout(qint64 avail, Layout& out)
{
    // Both callers have already held the sides to kMaxSide. The product below is computed in 64
    // bits, so the comparison with the cap sees the true size.
    const qint64 stride = StrideFor(out.width, out.bitCount);
    out.stride = int(stride);
    out.bitsSize = stride * out.height;
    if (out.bitsSize > kMaxBitsBytes)
        return DibError::TooLarge;
    out.tableOffset = qint64(out.headerSize) + out.maskBytes;
    // Entries are three bytes after the 12-byte header and four after the others: a 40-byte header
    // with 16 colours puts the rows at 40 + 64 = 104.
    out.bitsOffset = out.tableOffset + qint64(out.colorCount) * (out.headerSize == kBitmapCoreHeaderSize ? 3 : 4);
    if (avail < out.bitsOffset)
        return DibError::Truncated;
    return DibError::None;
}

PackedDib PackedDib::Parse(const QByteArray& bytes, DibError* error)
{
    return Parse(bytes.constData(), std::size_t(bytes.size()), error);
}

PackedDib PackedDib::Parse(const void* data, std::size_t size, DibError* error)
{
    // Null data counts as empty input, so ReadLayout answers Truncated without touching the
    // pointer.
    if (!data)
        size = 0;
    // The clamp keeps the conversion to qint64 from turning a huge size negative. Passing nullopt
    // tells Build that the rows follow directly after the colour table.
    return Build(static_cast<const BYTE*>(data), qint64(std::min<std::size_t>(size, LLONG_MAX)), std::nullopt, error);
}

PackedDib PackedDib::FromBmpFile(const QByteArray& file, DibError* error)
{
    return FromBmpFile(file.constData(), std::size_t(file.size()), error);
}

PackedDib PackedDib::FromBmpFile(const void* data, std::size_t size, DibError* error)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    if (!p || size < kBitmapFileHeaderSize) {
        // Input too short for the file header is called NotBmpFile when its first two bytes are
        // there and wrong; otherwise, null included, it is Truncated.
        Fail(error, size >= 2 && p && Read16(p) != BFT_BITMAP ? DibError::NotBmpFile : DibError::Truncated);
        return {};
    }
    if (Read16(p) != BFT_BITMAP) {
        Fail(error, DibError::NotBmpFile);
        return {};
    }
    // The stored offset counts from the start of the file, while Build counts from the bitmap
    // header 14 bytes later: 54 in the file becomes 40. An offset below 14 turns negative, and
    // Build refuses it.
    const qint64 offBits = Read32(p + 10);
    return Build(p + kBitmapFileHeaderSize, qint64(size) - kBitmapFileHeaderSize,
                 offBits - qint64(kBitmapFileHeaderSize), error);
}

PackedDib PackedDib::ReadBmpFile(const QString& path, DibError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(error, DibError::FileError);
        return {};
    }
    // The largest file we accept: the rows at their cap plus generous room for the headers,
    // colour table and anything a writer left after the rows. Read in pieces, so a device
    // that reports no size (a pipe, a character device) cannot make us allocate past it.
    constexpr qint64 kMaxFile = kMaxBitsBytes + 1024 * 1024;
    // An early refusal by reported size; the test inside the loop is the one that also holds for a
    // device that reports none or a file that grows while it is read.
    if (file.size() > kMaxFile) {
        Fail(error, DibError::TooLarge);
        return {};
    }
    QByteArray bytes;
    try {
        // Only saves regrowing the buffer. A sequential device has no total size to reserve for.
        if (!file.isSequential())
            bytes.reserve(qsizetype(file.size()));
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        for (;;) {
            const qint64 n = file.read(chunk.data(), chunk.size());
            if (n < 0) {
                Fail(error, DibError::FileError);
                return {};
            }
            if (n == 0)
                break;
            // Tested before the append, so the buffer never holds more than kMaxFile bytes.
            if (bytes.size() + n > kMaxFile) {
                Fail(error, DibError::TooLarge);
                return {};
            }
            bytes.append(chunk.constData(), qsizetype(n));
        }
    } catch (const std::bad_alloc&) {
        Fail(error, DibError::OutOfMemory);
        return {};
    }
    return FromBmpFile(bytes, error);
}

// Copies the header, masks and table unchanged, then puts uncompressed rows directly behind them,
// so a gap or trailing bytes in the source are dropped. The size checks come before the
// allocation, and the object is filled only after everything has succeeded.
PackedDib PackedDib::Build(const BYTE* dib, qint64 dibSize, std::optional<qint64> fileBitsOffset,
                           DibError* error)
{
    Layout l;
    DibError e = ReadLayout(dib, dibSize, l);
    if (e != DibError::None) {
        Fail(error, e);
        return {};
    }
    const qint64 srcBits = fileBitsOffset.value_or(l.bitsOffset);
    // The rows may start later than the end of the table but not inside it. An offset equal to
    // dibSize passes here and leaves no row bytes, which the size checks below deal with.
    if (srcBits < l.bitsOffset || srcBits > dibSize) {
        Fail(error, DibError::BadBitsOffset);
        return {};
    }
    const qint64 availBits = dibSize - srcBits;
    const bool rle = l.compression == BI_RLE8 || l.compression == BI_RLE4;
    qint64 rleSize = 0;
    if (rle) {
        // biSizeImage, when set, is the length of the encoded rows.
        rleSize = availBits;
        if (l.sizeImage != 0) {
            if (qint64(l.sizeImage) > availBits) {
                Fail(error, DibError::TruncatedBits);
                return {};
            }
            rleSize = l.sizeImage;
        }
        // Runs, skips and the end code let a few bytes stand for a whole picture; the rows
        // we allocate for it are held to what an ordinary encoder could have produced.
        if (l.bitsSize > std::max(kRleFreeBytes, rleSize * kRleMaxExpansion)) {
            Fail(error, DibError::TooLarge);
            return {};
        }
    } else if (availBits < l.bitsSize) {
        Fail(error, DibError::TruncatedBits);
        return {};
    }

    QByteArray bytes;
    try {
        // Left uninitialized because every byte is written below: the front by the first copy, the
        // rows by the copy or by the clearing that precedes decoding.
        bytes = QByteArray(qsizetype(l.bitsOffset + l.bitsSize), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        Fail(error, DibError::OutOfMemory);
        return {};
    }
    BYTE* out = reinterpret_cast<BYTE*>(bytes.data());
    std::memcpy(out, dib, size_t(l.bitsOffset));
    if (rle) {
        // The decoder does not write the pixels a stream skips, and in 4-bit mode it merges
        // nibbles into the byte already there, so the rows must be zero first.
        std::memset(out + l.bitsOffset, 0, size_t(l.bitsSize));
        e = DibRleDecoder::Decode(dib + srcBits, rleSize, l.compression == BI_RLE4, l.width, l.height,
                                  l.stride, out + l.bitsOffset);
        if (e != DibError::None) {
            Fail(error, e);
            return {};
        }
        // Held expanded from here on.
        l.compression = BI_RGB;
        // The copied header has to describe the expanded rows, or ToBmpFile would write plain
        // pixels labelled as run-length data. These offsets exist because run-length forms are
        // accepted only with headers of 40 bytes or more.
        Write32(out + 16, BI_RGB);
        Write32(out + 20, DWORD(l.bitsSize));
    } else {
        std::memcpy(out + l.bitsOffset, dib + srcBits, size_t(l.bitsSize));
    }
    if (l.headerSize == kBitmapV5HeaderSize) {
        // A colour profile lies outside the block we keep (it usually follows the rows), so
        // its offset would point at nothing: the picture is kept as sRGB.
        const DWORD csType = Read32(out + 56);
        // Offset 56 holds bV5CSType, 112 the profile's offset and 116 its size. Other colour space
        // values are left as they were.
        if (csType == PROFILE_LINKED || csType == PROFILE_EMBEDDED) {
            Write32(out + 56, LCS_sRGB);
            Write32(out + 112, 0);
            Write32(out + 116, 0);
        }
    }

    PackedDib dibOut;
    dibOut.Adopt(std::move(bytes), l);
    Fail(error, DibError::None);
    return dibOut;
}

// Members and block must always change together: the accessors trust the members and do not check
// them against the header in m_bytes.
void PackedDib::Adopt(QByteArray bytes, const Layout& l)
{
    m_bytes = std::move(bytes);
    m_headerSize = l.headerSize;
    m_width = l.width;
    m_height = l.height;
    m_topDown = l.topDown;
    m_bitCount = l.bitCount;
    m_compression = l.compression;
    m_colorCount = l.colorCount;
    m_stride = l.stride;
    m_tableOffset = qsizetype(l.tableOffset);
    m_bitsOffset = qsizetype(l.bitsOffset);
    std::copy(std::begin(l.masks), std::end(l.masks), m_masks);
}

PackedDib PackedDib::Create(int width, int height, int bitCount, bool topDown, DibError* error)
{
    if (width <= 0) {
        Fail(error, DibError::BadWidth);
        return {};
    }
    if (height <= 0) {
        Fail(error, DibError::BadHeight);
        return {};
    }
    if (!IsDibBitCount(bitCount)) {
        Fail(error, DibError::BadBitCount);
        return {};
    }
    // The sides are tested first, and StrideFor returns 64 bits, so the product cannot wrap round
    // and slip under the cap.
    if (width > kMaxSide || height > kMaxSide || StrideFor(width, bitCount) * height > kMaxBitsBytes) {
        Fail(error, DibError::TooLarge);
        return {};
    }
    const int colors = bitCount <= 8 ? 1 << bitCount : 0;
    const qint64 stride = StrideFor(width, bitCount);
    const qint64 bitsSize = stride * height;
    const qint64 bitsOffset = kBitmapInfoHeaderSize + qint64(colors) * 4;
    QByteArray bytes;
    try {
        // Zero-filling gives index 0 or black in every pixel and also sets the fields not written
        // below. Among them is the colour count, where 0 means the full table that is laid out
        // here.
        bytes = QByteArray(qsizetype(bitsOffset + bitsSize), '\0');
    } catch (const std::bad_alloc&) {
        Fail(error, DibError::OutOfMemory);
        return {};
    }
    BYTE* p = reinterpret_cast<BYTE*>(bytes.data());
    Write32(p, kBitmapInfoHeaderSize);
    Write32(p + 4, DWORD(width));
    Write32(p + 8, DWORD(topDown ? -height : height));
    Write16(p + 12, 1);
    Write16(p + 14, WORD(bitCount));
    Write32(p + 16, BI_RGB);
    Write32(p + 20, DWORD(bitsSize));
    for (int i = 0; i < colors; ++i) {
        // An even grey ramp from black to white: 4-bit entries rise by 17, so entry 5 is 85, and a
        // 1-bit table is 0 and 255. The fourth byte of each entry stays 0.
        const BYTE v = BYTE(colors == 1 ? 0 : i * 255 / (colors - 1));
        p[40 + i * 4] = v;
        p[40 + i * 4 + 1] = v;
        p[40 + i * 4 + 2] = v;
    }
    // Read back through the parser so the accessors come from the one place that sets them.
    return Parse(bytes, error);
}

// Works in three stages: settle the bit count, prepare either an index image with its table or a
// 32-bit image, then pack the rows bottom-up. A bitCount of 0 picks the smallest form that suits
// the image's format; alpha matters only at 32 bits.
PackedDib PackedDib::FromQImage(const QImage& image, int bitCount, Alpha alpha, DibError* error)
{
    if (image.isNull()) {
        Fail(error, DibError::NullImage);
        return {};
    }
    const QImage::Format format = image.format();
    const bool mono = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    if (bitCount == 0) {
        if (mono)
            bitCount = 1;
        else if (format == QImage::Format_Indexed8)
            bitCount = 8;
        else if (alpha != Alpha::Ignore && image.hasAlphaChannel())
            bitCount = 32;
        else
            bitCount = 24;
    }
    if (!IsDibBitCount(bitCount)) {
        Fail(error, DibError::BadBitCount);
        return {};
    }
    const int width = image.width();
    const int height = image.height();
    if (width > kMaxSide || height > kMaxSide || StrideFor(width, bitCount) * height > kMaxBitsBytes) {
        Fail(error, DibError::TooLarge);
        return {};
    }

    // The colour table and the index image for 8 bits or fewer.
    QVector<QRgb> table;
    QImage indexed;
    if (bitCount <= 8) {
        const int capacity = 1 << bitCount;
        // One-bit images are widened to a byte per index, so the scan and the packing below need
        // only one way of reading pixels.
        QImage src = mono ? image.convertToFormat(QImage::Format_Indexed8) : image;
        bool direct = false;
        if (src.format() == QImage::Format_Indexed8 && src.colorCount() > 0 && src.colorCount() <= capacity) {
            // An indexed image keeps its own table, as long as every pixel names an entry.
            direct = true;
            const int count = src.colorCount();
            for (int y = 0; y < height && direct; ++y) {
                const uchar* row = src.constScanLine(y);
                for (int x = 0; x < width; ++x) {
                    // Such an index would have no entry in the table written below, so the image
                    // is then treated by its colours instead.
                    if (row[x] >= count) {
                        direct = false;
                        break;
                    }
                }
            }
            if (direct) {
                table = src.colorTable();
                indexed = src;
            }
        }
        if (!direct) {
            // Exact table when the picture has few enough colours (in the order they appear).
            const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
            QHash<QRgb, int> seen;
            bool fits = true;
            indexed = QImage(width, height, QImage::Format_Indexed8);
            if (indexed.isNull() || rgb.isNull()) {
                Fail(error, DibError::OutOfMemory);
                return {};
            }
            for (int y = 0; y < height && fits; ++y) {
                const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
                uchar* dst = indexed.scanLine(y);
                for (int x = 0; x < width; ++x) {
                    auto it = seen.constFind(src[x]);
                    if (it == seen.constEnd()) {
                        // The picture already uses every entry and needs one more: at bitCount 1
                        // the third distinct colour stops the scan. The table and index image are
                        // then only partly filled and must not be used.
                        if (seen.size() == capacity) {
                            fits = false;
                            break;
                        }
                        it = seen.insert(src[x], int(table.size()));
                        table.push_back(src[x]);
                    }
                    dst[x] = uchar(it.value());
                }
            }
            if (!fits) {
                // Only 8-bit output falls back to a reduced palette; at 1 or 4 bits the caller
                // gets an error instead of altered colours.
                if (bitCount != 8) {
                    Fail(error, DibError::TooManyColors);
                    return {};
                }
                // More than 256 colours: let Qt choose a palette and dither to it.
                indexed = rgb.convertToFormat(QImage::Format_Indexed8);
                if (indexed.isNull()) {
                    Fail(error, DibError::OutOfMemory);
                    return {};
                }
                // Replaces the partial table from the scan, so that it matches the new indices.
                table = indexed.colorTable();
            }
        }
    }

    const int colors = int(table.size());
    // A full table is written as 0 and a shorter one by its count. Five colours at 4 bits store 5
    // and put the rows at 40 + 20 = 60; the parser must arrive at the same offset.
    const DWORD clrUsed = bitCount <= 8 && colors < (1 << bitCount) ? DWORD(colors) : 0;
    const qint64 stride = StrideFor(width, bitCount);
    const qint64 bitsSize = stride * height;
    const qint64 bitsOffset = kBitmapInfoHeaderSize + qint64(colors) * 4;
    QByteArray bytes;
    try {
        // The zeros matter: the 1- and 4-bit cases below only OR bits into the row, and the row
        // padding and the fourth byte of the colour entries are not written at all.
        bytes = QByteArray(qsizetype(bitsOffset + bitsSize), '\0');
    } catch (const std::bad_alloc&) {
        Fail(error, DibError::OutOfMemory);
        return {};
    }
    BYTE* p = reinterpret_cast<BYTE*>(bytes.data());
    Write32(p, kBitmapInfoHeaderSize);
    Write32(p + 4, DWORD(width));
    Write32(p + 8, DWORD(height));
    Write16(p + 12, 1);
    Write16(p + 14, WORD(bitCount));
    Write32(p + 16, BI_RGB);
    Write32(p + 20, DWORD(bitsSize));
    // An image may report a negative resolution; it is stored as 0, which ToQImage takes as not
    // given.
    Write32(p + 24, DWORD(std::max(0, image.dotsPerMeterX())));
    Write32(p + 28, DWORD(std::max(0, image.dotsPerMeterY())));
    Write32(p + 32, clrUsed);
    Write32(p + 36, 0);
    for (int i = 0; i < colors; ++i) {
        p[40 + i * 4] = BYTE(qBlue(table[i]));
        p[40 + i * 4 + 1] = BYTE(qGreen(table[i]));
        p[40 + i * 4 + 2] = BYTE(qRed(table[i]));
    }

    QImage direct;
    if (bitCount > 8) {
        QImage::Format want = QImage::Format_RGB32;
        if (bitCount == 32 && alpha == Alpha::Straight)
            want = QImage::Format_ARGB32;
        else if (bitCount == 32 && alpha == Alpha::Premultiplied)
            want = QImage::Format_ARGB32_Premultiplied;
        // Brings any source format to 32-bit pixels, so the loop below can read them as QRgb. For
        // the premultiplied format the colour parts come out already multiplied and are stored
        // that way.
        direct = image.convertToFormat(want);
        if (direct.isNull()) {
            Fail(error, DibError::OutOfMemory);
            return {};
        }
    }

    BYTE* bits = p + bitsOffset;
    for (int y = 0; y < height; ++y) {
        // Image row 0 is the top one and goes last: with height 10 it lands in stored row 9.
        BYTE* row = bits + qint64(height - 1 - y) * stride; // bottom-up
        if (bitCount <= 8) {
            const uchar* src = indexed.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                const int v = src[x];
                switch (bitCount) {
                // The leftmost pixel takes the highest bit: x = 2 sets bit 5 of byte 0. With two
                // pixels to a byte, the even one takes the upper nibble.
                case 1: row[x >> 3] |= BYTE((v & 1) << (7 - (x & 7))); break;
                case 4: row[x >> 1] |= BYTE((v & 0x0F) << ((x & 1) ? 0 : 4)); break;
                default: row[x] = BYTE(v); break;
                }
            }
            continue;
        }
        const QRgb* src = reinterpret_cast<const QRgb*>(direct.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb c = src[x];
            switch (bitCount) {
            case 16:
                // Keeps the top five bits of each channel in the same places as the default 16-bit
                // masks in ReadLayout: pure red becomes 31 << 10, or 0x7C00.
                Write16(row + x * 2, WORD(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3)));
                break;
            case 24:
                row[x * 3] = BYTE(qBlue(c));
                row[x * 3 + 1] = BYTE(qGreen(c));
                row[x * 3 + 2] = BYTE(qRed(c));
                break;
            default:
                row[x * 4] = BYTE(qBlue(c));
                row[x * 4 + 1] = BYTE(qGreen(c));
                row[x * 4 + 2] = BYTE(qRed(c));
                // With Ignore the byte is 0, which a later read in one of the alpha modes would
                // take as fully transparent.
                row[x * 4 + 3] = alpha == Alpha::Ignore ? 0 : BYTE(qAlpha(c));
                break;
            }
        }
    }
    return Parse(bytes, error);
}

// Prefixes the 14-byte file header to the stored block, whose rows are already uncompressed. A
// null picture gives an empty array.
QByteArray PackedDib::ToBmpFile() const
{
    if (IsNull())
        return {};
    QByteArray file(qsizetype(kBitmapFileHeaderSize), Qt::Uninitialized);
    BYTE* h = reinterpret_cast<BYTE*>(file.data());
    Write16(h, BFT_BITMAP);
    Write32(h + 2, DWORD(kBitmapFileHeaderSize + m_bytes.size()));
    Write16(h + 6, 0);
    Write16(h + 8, 0);
    // Counts from the start of the file, the reverse of the subtraction in FromBmpFile: 14 + 40 =
    // 54 for a 24-bit picture without a table.
    Write32(h + 10, DWORD(kBitmapFileHeaderSize + m_bitsOffset));
    file.append(m_bytes);
    return file;
}

bool PackedDib::WriteBmpFile(const QString& path, DibError* error) const
{
    if (IsNull()) {
        Fail(error, DibError::NullImage);
        return false;
    }
    const QByteArray bytes = ToBmpFile();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // open or a short write leaves an existing file as it was. The order of the three tests
    // matters.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Fail(error, DibError::FileError);
        return false;
    }
    Fail(error, DibError::None);
    return true;
}

BITMAPINFOHEADER PackedDib::InfoHeader() const
{
    BITMAPINFOHEADER h{};
    if (IsNull())
        return h;
    // The 12-byte header has other field positions, so a 40-byte one is made up from the members;
    // biSize still says 12 to show what is really stored.
    if (IsCoreHeader()) {
        h.biSize = kBitmapCoreHeaderSize;
        h.biWidth = m_width;
        h.biHeight = m_height;
        h.biPlanes = 1;
        h.biBitCount = WORD(m_bitCount);
        h.biCompression = BI_RGB;
        h.biClrUsed = DWORD(m_colorCount);
        return h;
    }
    // The longer headers begin with the same 40 bytes. biSize keeps the real header size, and
    // biHeight stays negative for top-down rows.
    std::memcpy(&h, Data(), sizeof h);
    return h;
}

QRgb PackedDib::GetColor(int index) const
{
    // The result 0 has alpha 0 too, unlike a black table entry, which qRgb makes opaque.
    if (index < 0 || index >= m_colorCount)
        return 0;
    const BYTE* e = ColorTable() + qsizetype(index) * ColorEntrySize();
    return qRgb(e[2], e[1], e[0]);
}

void PackedDib::SetColor(int index, QRgb color)
{
    if (index < 0 || index >= m_colorCount)
        return;
    // The non-const data() gives this object its own copy when the bytes are shared, so other
    // holders keep their colours; pointers fetched earlier may then refer to the old buffer.
    BYTE* e = reinterpret_cast<BYTE*>(m_bytes.data()) + m_tableOffset + qsizetype(index) * ColorEntrySize();
    e[0] = BYTE(qBlue(color));
    e[1] = BYTE(qGreen(color));
    e[2] = BYTE(qRed(color));
    if (!IsCoreHeader())
        e[3] = 0;
}

// Points at the first stored row, which is the bottom one unless the picture is top-down. Taking
// it may detach shared bytes and move the block.
BYTE* PackedDib::Bits()
{
    if (IsNull())
        return nullptr;
    return reinterpret_cast<BYTE*>(m_bytes.data()) + m_bitsOffset;
}

const BYTE* PackedDib::ScanLine(int y) const
{
    if (IsNull() || y < 0 || y >= m_height)
        return nullptr;
    // y counts from the top of the picture whichever way the rows are stored: at height 10, y = 0
    // is row 9 when bottom-up and row 0 when top-down.
    const int row = m_topDown ? y : m_height - 1 - y;
    return Bits() + qsizetype(row) * m_stride;
}

BYTE* PackedDib::ScanLine(int y)
{
    if (IsNull() || y < 0 || y >= m_height)
        return nullptr;
    const int row = m_topDown ? y : m_height - 1 - y;
    return Bits() + qsizetype(row) * m_stride;
}

// Gives the raw index, which may lie past the colour table, or -1 for a point outside the picture
// and for pictures above 8 bits.
int PackedDib::GetPixelIndex(int x, int y) const
{
    const BYTE* row = ScanLine(y);
    if (!row || x < 0 || x >= m_width)
        return -1;
    switch (m_bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8: return row[x];
    default: return -1;
    }
}

QRgb PackedDib::GetPixel(int x, int y, Alpha alpha) const
{
    const BYTE* row = ScanLine(y);
    if (!row || x < 0 || x >= m_width)
        return 0;
    if (m_bitCount <= 8) {
        const int index = GetPixelIndex(x, y);
        // Checked here because GetColor would return a transparent 0; an index past the table
        // shows as opaque black, as in ToQImage.
        return index < m_colorCount ? GetColor(index) : qRgb(0, 0, 0);
    }
    // Has to precede the mask code: 24-bit pictures have no masks, and every channel would read as
    // 0.
    if (m_bitCount == 24)
        return qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    const DWORD px = m_bitCount == 16 ? Read16(row + x * 2) : Read32(row + x * 4);
    const int r = Channel(m_masks[0]).Get(px);
    const int g = Channel(m_masks[1]).Get(px);
    const int b = Channel(m_masks[2]).Get(px);
    if (alpha == Alpha::Ignore || m_masks[3] == 0)
        return qRgb(r, g, b);
    const int a = Channel(m_masks[3]).Get(px);
    return alpha == Alpha::Premultiplied ? PremultipliedClamped(r, g, b, a) : qRgba(r, g, b, a);
}

QImage PackedDib::ToQImage(Alpha alpha, DibError* error) const
{
    if (IsNull()) {
        Fail(error, DibError::NullImage);
        return {};
    }
    const bool indexed = m_bitCount <= 8;
    const qint64 pixelBytes = indexed ? 1 : 4;
    // Measures the converted image, which can be much larger than the stored rows: a 1-bit picture
    // grows about eightfold, so one that parsed well can still be refused here.
    if (((qint64(m_width) * pixelBytes + 3) & ~qint64(3)) * m_height > kMaxBitsBytes) {
        Fail(error, DibError::TooLarge);
        return {};
    }
    // Alpha needs both a caller who asks for it and a mask that holds it; otherwise the result is
    // an opaque RGB32 image.
    const bool keepAlpha = !indexed && alpha != Alpha::Ignore && m_masks[3] != 0;
    QImage::Format format = QImage::Format_Indexed8;
    if (!indexed)
        format = !keepAlpha ? QImage::Format_RGB32
               : alpha == Alpha::Straight ? QImage::Format_ARGB32
                                          : QImage::Format_ARGB32_Premultiplied;
    QImage image;
    try {
        image = QImage(m_width, m_height, format);
    } catch (const std::bad_alloc&) {
        image = QImage();
    }
    if (image.isNull()) {
        Fail(error, DibError::OutOfMemory);
        return {};
    }

    const BITMAPINFOHEADER h = InfoHeader();
    // Resolutions between 1 and 100,000 dots per inch; anything else keeps Qt's default.
    if (!IsCoreHeader() && h.biXPelsPerMeter > 0 && h.biXPelsPerMeter < 4000000)
        image.setDotsPerMeterX(h.biXPelsPerMeter);
    if (!IsCoreHeader() && h.biYPelsPerMeter > 0 && h.biYPelsPerMeter < 4000000)
        image.setDotsPerMeterY(h.biYPelsPerMeter);

    if (indexed) {
        // Every index gets a colour: entries past the table are black.
        QVector<QRgb> table(1 << m_bitCount, qRgb(0, 0, 0));
        for (int i = 0; i < m_colorCount && i < table.size(); ++i)
            table[i] = GetColor(i);
        image.setColorTable(table);
        for (int y = 0; y < m_height; ++y) {
            const BYTE* src = ScanLine(y);
            uchar* dst = image.scanLine(y);
            switch (m_bitCount) {
            case 1:
                for (int x = 0; x < m_width; ++x)
                    dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                for (int x = 0; x < m_width; ++x)
                    dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
                break;
            default:
                // Copies the pixels only, not the padding, so the two row lengths need not agree.
                std::memcpy(dst, src, size_t(m_width));
                break;
            }
        }
        Fail(error, DibError::None);
        return image;
    }

    // Built once here, since working out shift and width for every pixel would repeat the same
    // result; GetPixel has to do it on each call.
    const Channel red(m_masks[0]);
    const Channel green(m_masks[1]);
    const Channel blue(m_masks[2]);
    const Channel alphaChannel(m_masks[3]);
    for (int y = 0; y < m_height; ++y) {
        const BYTE* src = ScanLine(y);
        QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (m_bitCount == 24) {
            for (int x = 0; x < m_width; ++x)
                dst[x] = qRgb(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
            continue;
        }
        for (int x = 0; x < m_width; ++x) {
            const DWORD px = m_bitCount == 16 ? Read16(src + x * 2) : Read32(src + x * 4);
            const int r = red.Get(px);
            const int g = green.Get(px);
            const int b = blue.Get(px);
            if (!keepAlpha) {
                dst[x] = qRgb(r, g, b);
                continue;
            }
            const int a = alphaChannel.Get(px);
            // Straight values are passed on unchanged. Premultiplied ones are taken as already
            // multiplied and are only held to their alpha.
            dst[x] = alpha == Alpha::Straight ? qRgba(r, g, b, a) : PremultipliedClamped(r, g, b, a);
        }
    }
    Fail(error, DibError::None);
    return image;
}
