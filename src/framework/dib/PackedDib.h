#pragma once
// One device-independent bitmap held as a packed DIB: the bitmap header, the three colour
// masks when they follow a 40-byte header, the colour table and the pixel rows, in one block
// with no file header and the rows directly after the table.
//
// Reading is strict: a header that disagrees with itself or with the bytes present is refused
// with a DibError, and nothing is ever read past the bytes given. Accepted are the 12-byte
// core header (3-byte colour entries) and the 40, 52, 56, 108 and 124-byte headers; 1, 4, 8,
// 16, 24 and 32 bits per pixel; bottom-up and top-down rows; BI_RGB and BI_BITFIELDS; BI_RLE8
// and BI_RLE4 pictures are expanded to BI_RGB on reading (the header then says BI_RGB). A
// 16-, 24- or 32-bit picture may carry a colour table of up to 256 entries. A V5 header's
// colour profile is not kept (the header is changed to say sRGB).
//
// Pictures we make ourselves (Create, FromQImage) have a 40-byte header, BI_RGB and bottom-up
// rows, as the system's own DIB sections do.
#include "framework/dib/DibError.h"
#include "framework/dib/DibRecords.h"

#include <QByteArray>
#include <QtGui/qrgb.h>

#include <cstddef>
#include <optional>

class QImage;
class QString;

class PackedDib {
public:
    // What the fourth byte of a 32-bit pixel (or a bit-field alpha mask) means when converting.
    // Ignore: every pixel is opaque, as the system draws such pictures (and 0 is written).
    // Straight / Premultiplied: the alpha is kept, and the colour bytes are read (or written)
    // as straight colours or as colours already multiplied by the alpha.
    enum class Alpha { Ignore, Straight, Premultiplied };

    // Caps on what is accepted or made: each side, and the bytes of the pixel rows (also the
    // bytes of an image converted from the picture).
    static constexpr int kMaxSide = 30000;
    static constexpr qint64 kMaxBitsBytes = 512LL * 1024 * 1024;
    // A run-length picture may expand to 4 MiB of rows whatever its length, and beyond that
    // to at most 1024 times its encoded bytes (encoded runs alone reach about 128).
    static constexpr qint64 kRleFreeBytes = 4LL * 1024 * 1024;
    static constexpr qint64 kRleMaxExpansion = 1024;

    PackedDib() = default;

    // A packed DIB: the header at byte 0, the rows right after the colour table. Bytes after
    // the rows are not kept.
    static PackedDib Parse(const QByteArray& bytes, DibError* error = nullptr);
    static PackedDib Parse(const void* data, std::size_t size, DibError* error = nullptr);

    // A BMP file: the 14-byte file header ("BM", bfOffBits locating the rows), then the DIB.
    // bfSize and the reserved fields are not trusted and not checked.
    static PackedDib FromBmpFile(const QByteArray& file, DibError* error = nullptr);
    static PackedDib FromBmpFile(const void* data, std::size_t size, DibError* error = nullptr);
    static PackedDib ReadBmpFile(const QString& path, DibError* error = nullptr);

    // A blank picture (all bits zero) with a 40-byte BI_RGB header; pictures of 8 bits or fewer
    // get a full colour table running evenly from black to white.
    static PackedDib Create(int width, int height, int bitCount, bool topDown = false,
                            DibError* error = nullptr);

    // bitCount 0 chooses: an indexed or one-bit image keeps its colour table at 8 or 1 bits;
    // otherwise 32 bits when the alpha is to be kept and the image has an alpha channel, else
    // 24 bits. 1, 4 and 8 bits take the image's table when it is indexed and small enough,
    // otherwise a table of the colours in the order they appear; past 256 colours Qt picks an
    // 8-bit palette and dithers to it, and 1 or 4 bits give TooManyColors. 16 bits is 5-5-5
    // (the top five bits of each channel). The header keeps the image's dots per metre.
    static PackedDib FromQImage(const QImage& image, int bitCount = 0, Alpha alpha = Alpha::Ignore,
                                DibError* error = nullptr);

    // The BMP file of this picture: bfSize the whole length, bfOffBits the start of the rows.
    // Empty for a null picture.
    QByteArray ToBmpFile() const;
    // Written through a temporary file renamed over the target.
    bool WriteBmpFile(const QString& path, DibError* error = nullptr) const;

    // Format_Indexed8 for 8 bits or fewer (the table filled up to 2^bitcount with black, so
    // every index has a colour); otherwise Format_RGB32, or Format_ARGB32(_Premultiplied) when
    // the alpha is kept and the picture has one. The image's resolution follows the header's
    // pixels per metre when those are set. Null (with the error) for a null picture or one whose
    // image would pass the size cap.
    QImage ToQImage(Alpha alpha = Alpha::Ignore, DibError* error = nullptr) const;

    bool IsNull() const { return m_bytes.isEmpty(); }
    const QByteArray& Bytes() const { return m_bytes; }
    const BYTE* Data() const { return reinterpret_cast<const BYTE*>(m_bytes.constData()); }
    qsizetype Size() const { return m_bytes.size(); }

    DWORD HeaderSize() const { return m_headerSize; }
    bool IsCoreHeader() const { return m_headerSize == kBitmapCoreHeaderSize; }
    // The first 40 bytes of the header; a core header's fields are widened into it, with
    // biSize left at 12 and biClrUsed holding the table's entry count.
    BITMAPINFOHEADER InfoHeader() const;

    int Width() const { return m_width; }
    int Height() const { return m_height; } // always positive; see IsTopDown
    bool IsTopDown() const { return m_topDown; }
    int BitCount() const { return m_bitCount; }
    DWORD Compression() const { return m_compression; }

    // Colour table: entries of 4 bytes (RGBQUAD), or 3 bytes (RGBTRIPLE) after a core header.
    int ColorCount() const { return m_colorCount; }
    int ColorEntrySize() const { return IsCoreHeader() ? 3 : 4; }
    const BYTE* ColorTable() const { return Data() + m_tableOffset; }
    // An opaque QRgb; 0 for an index outside the table.
    QRgb GetColor(int index) const;
    void SetColor(int index, QRgb color);

    // The masks the pixels are read with: the stored ones for BI_BITFIELDS, the defaults
    // (5-5-5, 8-8-8) for BI_RGB at 16 and 32 bits, 0 otherwise. AlphaMask is the stored alpha
    // mask of a bit-field header, or 0xFF000000 for 32-bit BI_RGB, else 0.
    DWORD RedMask() const { return m_masks[0]; }
    DWORD GreenMask() const { return m_masks[1]; }
    DWORD BlueMask() const { return m_masks[2]; }
    DWORD AlphaMask() const { return m_masks[3]; }

    // The rows as stored (bottom row first unless top-down), each Stride() bytes.
    const BYTE* Bits() const { return Data() + m_bitsOffset; }
    BYTE* Bits();
    qsizetype BitsOffset() const { return m_bitsOffset; }
    qsizetype BitsSize() const { return qsizetype(m_stride) * m_height; }
    int Stride() const { return m_stride; }
    // Row y counted from the top of the picture; null outside it.
    const BYTE* ScanLine(int y) const;
    BYTE* ScanLine(int y);

    // One pixel, x and y from the top left; 0 outside the picture. GetPixelIndex is the colour
    // index of a picture of 8 bits or fewer (-1 otherwise or outside).
    QRgb GetPixel(int x, int y, Alpha alpha = Alpha::Ignore) const;
    int GetPixelIndex(int x, int y) const;

private:
    struct Layout;
    // Reads and checks the header, masks and colour table at p (avail bytes), in a fixed
    // order so that one damaged field always gives the same error.
    static DibError ReadLayout(const BYTE* p, qint64 avail, Layout& out);
    static DibError FinishLayout(qint64 avail, Layout& out);
    // fileBitsOffset: where a file's rows start, counted from the DIB header (it may be
    // negative); none for a packed DIB, whose rows follow the colour table.
    static PackedDib Build(const BYTE* dib, qint64 dibSize, std::optional<qint64> fileBitsOffset,
                           DibError* error);
    void Adopt(QByteArray bytes, const Layout& layout);

    QByteArray m_bytes;
    DWORD m_headerSize = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_topDown = false;
    int m_bitCount = 0;
    DWORD m_compression = BI_RGB;
    int m_colorCount = 0;
    int m_stride = 0;
    qsizetype m_tableOffset = 0;
    qsizetype m_bitsOffset = 0;
    DWORD m_masks[4] = {0, 0, 0, 0};
};
