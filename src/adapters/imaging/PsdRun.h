#pragma once
// Flattens a layered picture file (PSD) with ImageMagick's convert in a bounded process of its
// own (BoundedChild): a private policy lets it read that format alone and write a pixmap, with
// no delegate programs, one thread and the program's picture limits as its resource limits.
#include <QByteArray>

class PsdRun {
public:
    // The picture's composite as a binary portable pixmap. Returns ImageKitError::kSuccess or
    // the kit's code (kFileFormat for a file convert refuses or does not finish in time,
    // kFormatNotSupported without convert).
    static int Render(const QByteArray& psd, QByteArray* pPixmap);
};
