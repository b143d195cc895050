/*
 * Builds the three forms of a cursor picture, the AND mask, the XOR colours and the ARGB image,
 * and keeps them in agreement. FromPlanes derives the ARGB image from the two planes, while
 * FromArgb derives the planes from the alpha. Both clamp the hot spot last, once the picture's
 * size is known. Scaled resizes all three forms together, and ToQCursor uses only the ARGB image.
 */
#include "framework/cursor/CursorImage.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>

#include <algorithm>

namespace {

QImage NewMask(QSize size)
{
    QImage mask(size, QImage::Format_Mono);
    if (mask.isNull())
        return mask;
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // A new QImage holds undefined pixels. Starting from all zeros lets the callers set only the
    // bits that keep the screen.
    mask.fill(0);
    return mask;
}

} // namespace

CursorImage CursorImage::FromPlanes(const QImage& xorColors, const QImage& andMask, QPoint hotSpot,
                                    int bitCount)
{
    CursorImage c;
    if (xorColors.isNull() || andMask.isNull() || xorColors.size() != andMask.size())
        return c;
    const int w = xorColors.width();
    const int h = xorColors.height();
    c.m_xor = xorColors.convertToFormat(QImage::Format_RGB32);
    c.m_andMask = NewMask(xorColors.size());
    c.m_image = QImage(w, h, QImage::Format_ARGB32);
    if (c.m_xor.isNull() || c.m_andMask.isNull() || c.m_image.isNull())
        return {};
    // In RGB32 a mask of any format can be tested by colour, whatever index or colour table it
    // used.
    const QImage mask = andMask.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb* colours = reinterpret_cast<const QRgb*>(c.m_xor.constScanLine(y));
        const QRgb* bits = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(c.m_image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb colour = colours[x] | 0xFF000000u;
            const bool keep = (bits[x] & 0x00FFFFFFu) != 0;
            if (!keep) {
                out[x] = colour;
                continue;
            }
            c.m_andMask.setPixel(x, y, 1);
            // Black leaves the screen as it is, so the pixel becomes fully transparent. Any other
            // colour inverts: white XOR gives opaque black, and red 0xFF0000 gives cyan 0x00FFFF.
            if ((colour & 0x00FFFFFFu) == 0) {
                out[x] = 0;
            } else {
                // Over a white page the screen XOR this colour is its inverse.
                out[x] = 0xFF000000u | (~colour & 0x00FFFFFFu);
                c.m_hasInverted = true;
            }
        }
    }
    c.m_hotSpot = hotSpot;
    c.m_bitCount = bitCount;
    c.ClampHotSpot();
    return c;
}

CursorImage CursorImage::FromArgb(const QImage& picture, QPoint hotSpot, int bitCount, bool png)
{
    CursorImage c;
    if (picture.isNull())
        return c;
    c.m_image = picture.convertToFormat(QImage::Format_ARGB32);
    c.m_xor = QImage(picture.size(), QImage::Format_RGB32);
    c.m_andMask = NewMask(picture.size());
    if (c.m_image.isNull() || c.m_xor.isNull() || c.m_andMask.isNull())
        return {};
    for (int y = 0; y < c.m_image.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(c.m_image.constScanLine(y));
        QRgb* colours = reinterpret_cast<QRgb*>(c.m_xor.scanLine(y));
        for (int x = 0; x < c.m_image.width(); ++x) {
            // Only alpha 0 counts as clear. A pixel with alpha 1 gets mask 0 and its full colour,
            // so the planes have hard edges where the ARGB image is soft. Clear pixels get black,
            // so none of them inverts and m_hasInverted stays false.
            const bool clear = qAlpha(in[x]) == 0;
            colours[x] = clear ? 0xFF000000u : (in[x] | 0xFF000000u);
            if (clear)
                c.m_andMask.setPixel(x, y, 1);
        }
    }
    c.m_hotSpot = hotSpot;
    c.m_bitCount = bitCount;
    c.m_hasAlpha = true;
    c.m_png = png;
    c.ClampHotSpot();
    return c;
}

// Must run after m_image is set, since that gives the limits: x = 40 in a picture 32 wide becomes
// 31. The inner max keeps the upper limit from falling below 0, which std::clamp requires.
void CursorImage::ClampHotSpot()
{
    m_hotSpot.setX(std::clamp(m_hotSpot.x(), 0, std::max(0, m_image.width() - 1)));
    m_hotSpot.setY(std::clamp(m_hotSpot.y(), 0, std::max(0, m_image.height() - 1)));
}

CursorImage CursorImage::Scaled(QSize size) const
{
    if (IsNull() || !size.isValid() || size.isEmpty() || size == Size())
        return *this;
    if (size.width() > kMaxScaledSide || size.height() > kMaxScaledSide)
        return {};
    CursorImage c = *this;
    c.m_image = m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
    // Both planes use nearest-pixel scaling at the same size, so each mask bit stays with its own
    // colour. Smoothing would mix black with its neighbours and turn transparent pixels into
    // inverting ones.
    c.m_xor = m_xor.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    c.m_andMask = m_andMask.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (c.m_image.isNull() || c.m_xor.isNull() || c.m_andMask.isNull())
        return {};
    // Width() and Height() are still those of the source here. Going from 32 to 48, a hot spot at
    // 10 moves to 10 * 48 / 32 = 15; fractions are cut off.
    c.m_hotSpot = QPoint(int(qint64(m_hotSpot.x()) * size.width() / Width()),
                         int(qint64(m_hotSpot.y()) * size.height() / Height()));
    c.ClampHotSpot();
    return c;
}

QCursor CursorImage::ToQCursor() const
{
    // QPixmap needs a QGuiApplication, so a console program, or a call before the application
    // object exists, gets the arrow too.
    if (IsNull() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(m_image), m_hotSpot.x(), m_hotSpot.y());
}

bool CursorImage::operator==(const CursorImage& other) const
{
    // The small fields come first, so most differing pictures are told apart before any pixels are
    // compared.
    return m_hotSpot == other.m_hotSpot && m_bitCount == other.m_bitCount && m_hasAlpha == other.m_hasAlpha
        && m_hasInverted == other.m_hasInverted && m_png == other.m_png && m_image == other.m_image
        && m_andMask == other.m_andMask && m_xor == other.m_xor;
}
