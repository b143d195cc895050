/*
 * EncodeModules copies the library's symbol into a greyscale image, one pixel per module.
 * MakeQrPng feeds it a file's bytes, enlarges the result inside a white margin and saves it. A
 * null image between them means that nothing was encoded, and ends the work with 0.
 */
#include "adapters/qr/QrMaker.h"

#include <QFile>
#include <QImageWriter>

#include "adapters/qr/QrLibrary.h"

#include <algorithm>
#include <memory>

namespace QrMaker {

QImage EncodeModules(const QByteArray& bytes)
{
    const QrLibrary* qr = QrLibrary::Get();
    if (bytes.isEmpty() || !qr)
        return QImage();
    QRcode* pCode = nullptr;
    for (QRecLevel level : {QR_ECLEVEL_M, QR_ECLEVEL_L}) {
        pCode = qr->encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, level);
        if (pCode)
            break;
    }
    if (!pCode)
        return QImage();
    // The library allocated the symbol, so its own free function releases it at every return.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(pCode, qr->free);
    const int n = code->width;
    QImage image(n, n, QImage::Format_Grayscale8);
    for (int y = 0; y < n; ++y) {
        // QImage pads rows to four bytes, so each is fetched by itself; the library's modules are
        // packed n to a row.
        uchar* line = image.scanLine(y);
        for (int x = 0; x < n; ++x)
            line[x] = (code->data[y * n + x] & 1) ? 0 : 255;   // bit 0: a dark module
    }
    return image;
}

int MakeQrPng(const QByteArray& textPath, const QByteArray& pngPath)
{
    QFile in(QFile::decodeName(textPath));
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    QByteArray text = in.readAll();
    in.close();
    // The text ends at its first zero byte (the file carries the terminating zero).
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        text.truncate(nul);
    const QImage modules = EncodeModules(text);
    if (modules.isNull())
        return 0;
    // A 21-module symbol gives (21 + 2 * 4) * 8 = 232 pixels a side.
    const int side = (modules.width() + 2 * kMarginModules) * kModulePixels;
    QImage picture(side, side, QImage::Format_Grayscale8);
    picture.fill(255);
    for (int y = 0; y < modules.height(); ++y) {
        const uchar* src = modules.constScanLine(y);
        for (int x = 0; x < modules.width(); ++x) {
            // Light modules need no drawing on the white background.
            if (src[x])
                continue;
            for (int dy = 0; dy < kModulePixels; ++dy) {
                uchar* dst = picture.scanLine((y + kMarginModules) * kModulePixels + dy);
                std::fill_n(dst + (x + kMarginModules) * kModulePixels, kModulePixels, uchar(0));
            }
        }
    }
    QImageWriter writer(QFile::decodeName(pngPath), "png");
    return writer.write(picture) ? 1 : 0;
}

} // namespace QrMaker
