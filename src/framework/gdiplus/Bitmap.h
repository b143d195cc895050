#pragma once
// A raster picture in memory: 32-bit ARGB, premultiplied ARGB, RGB and the
// other pixel formats, with direct access to its pixels through LockBits.
#include "framework/gdiplus/Image.h"

#include <memory>
#include <vector>

namespace Gdiplus {

class Bitmap : public Image {
public:
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    explicit Bitmap(const QString& filename);
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    // Pixels in the caller's memory (which must outlive the bitmap); with a
    // null scan0 the bitmap keeps its own memory.
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
    // A copy of a Qt image (unsupported formats become 32-bit ARGB or RGB).
    explicit Bitmap(const QImage& image);
    ~Bitmap() override;

    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromFile(const QString& filename);
    // A picture file held in memory (the stream form of the platform API).
    static Bitmap* FromStream(const QByteArray& bytes);
    // An animated picture made by the imaging adapters: frames with their delays
    // in hundredths of a second; loopCount 0 repeats for ever.
    static Bitmap* FromFrames(const std::vector<QImage>& frames, const std::vector<UINT>& delays, int loopCount = 0);

    Bitmap* Clone() const override;
    Bitmap* Clone(const Rect& rect, PixelFormat format) const;
    Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const;
    Bitmap* Clone(const RectF& rect, PixelFormat format) const;
    Bitmap* Clone(REAL x, REAL y, REAL width, REAL height, PixelFormat format) const;

    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
    Status SetResolution(REAL xdpi, REAL ydpi);

    // Read and/or write access to a rectangle (null: the whole bitmap) in the
    // given pixel format. ImageLockModeUserInputBuf uses lockedBitmapData's own
    // Scan0 and Stride as the buffer. One lock at a time.
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData);
    Status UnlockBits(BitmapData* lockedBitmapData);

    // A copy of the active frame.
    QImage ToQImage() const;

private:
    Bitmap();

    struct Lock {
        Rect rect;
        UINT flags = 0;
        PixelFormat format = PixelFormatUndefined;
        std::vector<BYTE> buffer;
        BYTE* scan0 = nullptr;
        INT stride = 0;
    };
    std::unique_ptr<Lock> m_lock;
};

} // namespace Gdiplus
