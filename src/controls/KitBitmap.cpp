/*
 * Loads, copies, paints and blends pictures held as 32-bit images in a KitBitmap. KitLoadFile
 * turns each accepted file into ARGB32, the layout the blending code reads directly as rows of
 * QRgb. KitComposeOver does the alpha blend into a new picture, and KitOverlay uses it to change a
 * target in place. The functions that make a picture build it apart and assign it last, so their
 * output may be one of their inputs.
 */
#include "controls/KitBitmap.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dib/PackedDib.h"
#include "framework/dib/PngReader.h"

#include <QFile>
#include <QImageReader>

void FreeKitBitmap(KitBitmap* pBitmap)
{
    if (pBitmap && pBitmap->IsAllocated())
        pBitmap->image = QImage();
}

int KitLoadFile(KitBitmap* pBitmap, const QString& path)
{
    if (!pBitmap)
        return -1;
    // The old picture goes before the file is opened, so a failed load leaves the bitmap empty.
    // The results are -1 for no bitmap, -2 for a file that does not open, -3 for a refused picture
    // and 1 for success.
    FreeKitBitmap(pBitmap);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -2;
    // peek leaves the file at its start, so the PNG and general readers still see the signature.
    const QByteArray head = file.peek(8);
    QImage image;
    if (head == QByteArrayLiteral("\x89PNG\r\n\x1a\n")) {
        image = PngReader::Read(&file, kKitMaxSide);
    } else if (head.startsWith("BM")) {
        // Our strict reader: a damaged header is refused, never read past.
        const PackedDib dib = PackedDib::ReadBmpFile(path);
        if (dib.IsNull() || dib.Width() > kKitMaxSide || dib.Height() > kKitMaxSide)
            return -3;
        // Only a 32-bit picture has its fourth byte taken as alpha; at other depths alpha is
        // ignored.
        image = dib.ToQImage(dib.BitCount() == 32 ? PackedDib::Alpha::Straight : PackedDib::Alpha::Ignore);
    } else {
        QImageReader reader(&file);
        // The size is checked before read decodes the pixels, so an oversized picture costs no
        // large allocation. A format that cannot tell its size beforehand is refused too.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > kKitMaxSide || size.height() > kKitMaxSide)
            return -3;
        image = reader.read();
    }
    if (image.isNull())
        return -3;
    pBitmap->image = image.convertToFormat(QImage::Format_ARGB32);
    return 1;
}

int KitCopy(KitBitmap* pDst, const KitBitmap& src)
{
    if (!pDst || !src.IsAllocated())
        return 0;
    // copy makes separate pixels at once, and the target changes only when that worked.
    QImage copy = src.image.copy();
    if (copy.isNull())
        return 0;
    pDst->image = std::move(copy);
    return 1;
}

BOOL KitPaint(CDC* pDC, const KitBitmap& bitmap, const CRect& rc)
{
    if (!pDC || !bitmap.IsAllocated() || rc.IsRectEmpty())
        return FALSE;
    return pDC->StretchImage(rc.left, rc.top, rc.Width(), rc.Height(), bitmap.image, 0, 0, bitmap.Width(),
                             bitmap.Height(), SRCCOPY);
}

BOOL KitPaintTransparent(CDC* pDC, const KitBitmap& bitmap, const CRect& rc, COLORREF crTransparent)
{
    if (!pDC || !bitmap.IsAllocated() || rc.IsRectEmpty())
        return FALSE;
    CBitmap source;
    if (!source.CreateFromImage(bitmap.image))
        return FALSE;
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return FALSE;
    CBitmap* pOld = memDC.SelectObject(&source);
    const BOOL ok = pDC->TransparentBlt(rc.left, rc.top, rc.Width(), rc.Height(), &memDC, 0, 0, bitmap.Width(),
                                        bitmap.Height(), crTransparent);
    // The old bitmap goes back into the memory DC before source and the DC are destroyed.
    memDC.SelectObject(pOld);
    return ok;
}

int KitComposeOver(const KitBitmap& background, const CRect& crop, const KitBitmap& face, KitBitmap* pOut)
{
    if (!pOut || !face.IsAllocated())
        return 0;
    const int w = face.Width();
    const int h = face.Height();
    QImage out(w, h, QImage::Format_ARGB32);
    if (out.isNull())
        return 0;
    // Only crop's top-left corner is used; the result has the face's size. Where the background
    // has no pixel, opaque black lies under the face.
    out.fill(0xFF000000u);
    const QImage bg = background.IsAllocated() ? background.image : QImage();
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(face.image.constScanLine(y));
        const int by = crop.top + y;
        const QRgb* bgRow = (!bg.isNull() && by >= 0 && by < bg.height())
                                ? reinterpret_cast<const QRgb*>(bg.constScanLine(by))
                                : nullptr;
        for (int x = 0; x < w; ++x) {
            const int bx = crop.left + x;
            const QRgb under = (bgRow && bx >= 0 && bx < bg.width()) ? bgRow[bx] : 0xFF000000u;
            const QRgb over = src[x];
            const int a = qAlpha(over);
            // A wholly opaque or wholly clear pixel is the one colour the blend below gives.
            if (a == 255 || a == 0) {
                dst[x] = 0xFF000000u | ((a ? over : under) & 0xFFFFFFu);
                continue;
            }
            // Adding 127 rounds the division to the nearest value: f = 200 over b = 100 with a =
            // 128 gives (25600 + 12700 + 127) / 255 = 150.
            auto mix = [a](int f, int b) { return (f * a + b * (255 - a) + 127) / 255; };
            dst[x] = qRgb(mix(qRed(over), qRed(under)), mix(qGreen(over), qGreen(under)),
                          mix(qBlue(over), qBlue(under)));
        }
    }
    pOut->image = std::move(out);
    return 1;
}

int KitOverlay(KitBitmap* pTarget, const KitBitmap& face, int x, int y)
{
    if (!pTarget || !pTarget->IsAllocated() || !face.IsAllocated())
        return 0;
    KitBitmap under;
    // The assignment shares the target's pixels without copying them; the first scanLine on the
    // target below detaches it.
    under.image = pTarget->image;
    KitBitmap blended;
    // The face is blended at full size, even where it hangs over the target's edge, and the loop
    // copies only the pixels that land inside. With x = -3, column 3 of the face goes to column 0.
    if (!KitComposeOver(under, CRect(x, y, x + face.Width(), y + face.Height()), face, &blended))
        return 0;
    QImage& target = pTarget->image;
    for (int fy = 0; fy < face.Height(); ++fy) {
        const int ty = y + fy;
        if (ty < 0 || ty >= target.height())
            continue;
        auto* dst = reinterpret_cast<QRgb*>(target.scanLine(ty));
        const auto* src = reinterpret_cast<const QRgb*>(blended.image.constScanLine(fy));
        for (int fx = 0; fx < face.Width(); ++fx) {
            const int tx = x + fx;
            if (tx >= 0 && tx < target.width())
                dst[tx] = src[fx];
        }
    }
    return 1;
}

int KitGreyed(const KitBitmap& face, const KitBitmap* pBackground, const CRect& crop, KitBitmap* pOut)
{
    if (!pOut || !face.IsAllocated())
        return 0;
    // The conversion drops alpha, so the face's transparency plays no part in greying.
    const QImage src = face.image.convertToFormat(QImage::Format_RGB32);
    const QImage bg = pBackground && pBackground->IsAllocated() ? pBackground->image.convertToFormat(QImage::Format_RGB32)
                                                                 : QImage();
    QImage out(src.size(), QImage::Format_RGB32);
    if (out.isNull())
        return 0;
    for (int y = 0; y < src.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        const int by = crop.top + y;
        const QRgb* bgRow =
            (!bg.isNull() && by >= 0 && by < bg.height()) ? reinterpret_cast<const QRgb*>(bg.constScanLine(by)) : nullptr;
        for (int x = 0; x < src.width(); ++x) {
            const int bx = crop.left + x;
            const bool haveUnder = bgRow && bx >= 0 && bx < bg.width();
            const QRgb under = haveUnder ? bgRow[bx] : qRgb(255, 255, 255);
            // A face pixel of the same colour as the background under it stays as it is, so areas
            // that match the background do not turn pale.
            if (haveUnder && (row[x] & 0xFFFFFFu) == (under & 0xFFFFFFu)) {
                dst[x] = row[x] | 0xFF000000u;
                continue;
            }
            // Brightness lifted towards white, then half way to what lies under it.
            const int pale = 128 + qGray(row[x]) / 2;
            // Over the white used where there is no background, a black pixel gets pale = 128 and
            // becomes (128 + 255) / 2 = 191, while a white one stays 255.
            dst[x] = qRgb((pale + qRed(under)) / 2, (pale + qGreen(under)) / 2, (pale + qBlue(under)) / 2);
        }
    }
    pOut->image = std::move(out);
    return 1;
}

void KitDraw3DText(CDC* pDC, const CString& text, const CRect& rc, int nStyle, COLORREF crText, COLORREF crShadow,
                   COLORREF crHighlight)
{
    if (!pDC || text.isEmpty())
        return;
    // With an opaque background mode each pass could paint over the one before it.
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->GetTextColor();
    // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand as a
    // character.
    const UINT format = DT_SINGLELINE | DT_NOPREFIX |
                        ((nStyle & KIT_TEXT_CENTER) ? (DT_CENTER | DT_VCENTER) : (DT_LEFT | DT_TOP));
    auto draw = [&](int dx, int dy, COLORREF color) {
        CRect r(rc);
        r.OffsetRect(dx, dy);
        pDC->SetTextColor(color);
        pDC->DrawText(text, &r, format);
    };
    // Any bit in the low byte of nStyle turns the relief on. The highlight and shadow, one pixel
    // up-left and down-right, are drawn first so that the text itself lies on top.
    if (nStyle & 0xFF) {
        draw(-1, -1, crHighlight);
        draw(1, 1, crShadow);
    }
    draw(0, 0, crText);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
}
