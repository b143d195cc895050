#pragma once
// One decoded cursor or icon picture with its hot spot.
//
// A bitmap cursor has two planes: the AND mask and the XOR colours. The screen under the
// cursor is ANDed with the mask and then XORed with the colours, so per pixel:
//   mask 0            -> the XOR colour
//   mask 1, XOR black -> transparent
//   mask 1, XOR other -> the screen inverted (by that colour)
// Both planes are kept for DrawIcon, which applies them exactly. Image() is the same picture
// as a straight-alpha ARGB image for places that cannot invert the screen (a QCursor, a
// preview): an inverting pixel is shown opaque in the inverse of its XOR colour, which is what
// it looks like over a white page.
//
// A 32-bit image with any non-zero alpha byte, and a PNG image, is drawn with its alpha and the
// AND mask is not used; its planes are then made from the alpha (mask 1 where alpha is 0).
#include <QImage>
#include <QPoint>
#include <QSize>

class QCursor;

class CursorImage {
public:
    CursorImage() = default;

    // xorColors: the colour plane (any format; read as opaque RGB). andMask: same size, any
    // format; a pixel whose colour is not black counts as mask bit 1. Null when the sizes
    // differ or either image is null.
    static CursorImage FromPlanes(const QImage& xorColors, const QImage& andMask, QPoint hotSpot,
                                  int bitCount = 24);
    // A picture with alpha (converted to straight ARGB32).
    static CursorImage FromArgb(const QImage& picture, QPoint hotSpot, int bitCount = 32,
                                bool png = false);

    bool IsNull() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    QSize Size() const { return m_image.size(); }
    // Inside the picture (clamped there when made).
    QPoint HotSpot() const { return m_hotSpot; }

    // Format_ARGB32 (straight alpha).
    const QImage& Image() const { return m_image; }
    // Format_Mono, colour table {black, white}: index 1 keeps the screen.
    const QImage& AndMask() const { return m_andMask; }
    // Format_RGB32.
    const QImage& XorImage() const { return m_xor; }

    bool HasAlpha() const { return m_hasAlpha; }
    // Some pixel inverts the screen (Image() only approximates it).
    bool HasInverted() const { return m_hasInverted; }
    // Bits per pixel of the stored image (32 for PNG).
    int BitCount() const { return m_bitCount; }
    bool IsPng() const { return m_png; }

    // The largest side Scaled makes.
    static constexpr int kMaxScaledSide = 1024;

    // The picture at another size: the colours smoothly, the planes by nearest pixel, the hot
    // spot in proportion. The same picture when the size is already that or not valid; a null
    // one for a side above kMaxScaledSide.
    CursorImage Scaled(QSize size) const;

    // The cursor for Qt (needs a QGuiApplication); a null image gives the arrow.
    QCursor ToQCursor() const;

    bool operator==(const CursorImage& other) const;
    bool operator!=(const CursorImage& other) const { return !(*this == other); }

private:
    void ClampHotSpot();

    QImage m_image;
    QImage m_andMask;
    QImage m_xor;
    QPoint m_hotSpot;
    int m_bitCount = 0;
    bool m_hasAlpha = false;
    bool m_hasInverted = false;
    bool m_png = false;
};
