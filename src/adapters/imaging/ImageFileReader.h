#pragma once
// Reads pictures the way the imaging kit does: BMP, PNG, JPEG, GIF, TIFF, Targa and PCX, and
// for reading only CALS, MacPaint, Photo CD, PICT, Sun raster, WordPerfect Graphics, EPS
// (through Ghostscript), PSD (flattened, through ImageMagick), GEM IMG (through netpbm) and MSP
// (our own reader), from
// a file, from a stretch of a file starting at an offset, or from memory, decoded by
// GraphicsMagick into QImage. The format is recognised from the data itself and only that
// format's decoder runs. Every read is bounded before decoding: the header is probed first and
// a picture over MagickRuntime's limits is refused without decoding its pixels.
//
// Every call returns ImageKitError::kSuccess (1) or one of the kit's negative error codes.
#include "adapters/imaging/KitBitmap.h"
#include "adapters/imaging/KitFileInfo.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

class ImageFileReader {
public:
    // The kit's codes of the formats read but never written.
    static constexpr int kFormatMac = 40;
    static constexpr int kFormatPcd = 41;
    static constexpr int kFormatPict = 42;
    static constexpr int kFormatSun = 43;
    static constexpr int kFormatWpg = 44;
    static constexpr int kFormatEps = 45;
    static constexpr int kFormatCals = 50;
    // Read through a converter of their own: layered pictures (flattened), GEM rasters and
    // one-bit paint pictures.
    static constexpr int kFormatPsd = 46;
    static constexpr int kFormatGem = 47;
    static constexpr int kFormatMsp = 48;

    // The length to read from an offset when it is not known: up to the end of the file.
    static constexpr qint64 kToEnd = -1;

    // Format, size, bits per pixel and frame count, without decoding the pixels.
    static int GetFileInfo(const QString& path, KitFileInfo* pInfo, qint64 nOffset = 0,
                           qint64 nLength = kToEnd);
    static int GetMemoryInfo(const QByteArray& data, KitFileInfo* pInfo);

    // The first frame. With a size hint, a JPEG picture is decoded by its decoder at a reduced
    // size (ReducedSize), never whole and then scaled; other formats ignore the hint.
    static int LoadFile(const QString& path, KitBitmap* pBitmap, qint64 nOffset = 0, qint64 nLength = kToEnd,
                        QSize sizeHint = QSize());
    static int LoadMemory(const QByteArray& data, KitBitmap* pBitmap, QSize sizeHint = QSize());
    // The size LoadFile gives a picture of the format nFormat and size full for sizeHint: for
    // JPEG the smallest of its decoder's reductions (a half, three eighths, a quarter, an
    // eighth) that still covers the hint on both sides; else full.
    static QSize ReducedSize(int nFormat, QSize full, QSize sizeHint);

    // Every frame (every page of a TIFF, every image of a GIF with its offset and delay).
    static int LoadFileList(const QString& path, QList<KitBitmap>* pFrames, qint64 nOffset = 0,
                            qint64 nLength = kToEnd);
    static int LoadMemoryList(const QByteArray& data, QList<KitBitmap>* pFrames);

    // The kit's format code recognised from the first bytes of a file, or 0.
    static int SniffFormat(const QByteArray& data);
};
