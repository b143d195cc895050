#pragma once
// Decodes a GEM raster picture (IMG) with netpbm's gemtopnm in a bounded process of its own
// (BoundedChild).
#include <QByteArray>

class GemImgRun {
public:
    // The picture as a portable bitmap or pixmap. Returns ImageKitError::kSuccess or the kit's
    // code (kFileFormat for a file gemtopnm refuses or does not finish in time,
    // kFormatNotSupported without gemtopnm).
    static int Render(const QByteArray& img, QByteArray* pPixmap);
};
