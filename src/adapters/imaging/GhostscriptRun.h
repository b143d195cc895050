#pragma once
// Renders an EPS picture with Ghostscript in a process of its own, so that the decoding limits
// hold for it too: the process is killed once it runs past MagickRuntime's decoding time, and
// it may map no more memory than kMaxAddressSpace.
#include <QByteArray>
#include <QtGlobal>

class GhostscriptRun {
public:
    static constexpr qint64 kMaxAddressSpace = qint64(2) << 30;

    // The picture at one pixel a point, cropped to its bounding box, on white, as a binary
    // portable pixmap. Returns ImageKitError::kSuccess or the kit's code: kFileFormat for a
    // picture Ghostscript refuses or does not finish in time, kFormatNotSupported without
    // Ghostscript.
    static int Render(const QByteArray& eps, QByteArray* pPixmap);
};
