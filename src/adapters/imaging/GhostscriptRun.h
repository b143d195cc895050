#pragma once
// Renders an EPS picture with Ghostscript in a process of its own, bounded as BoundedChild
// bounds every converter (time, memory, processor, output size).
#include <QByteArray>
#include <QtGlobal>

class GhostscriptRun {
public:
    // The picture at one pixel a point, cropped to its bounding box, on white, as a binary
    // portable pixmap. Returns ImageKitError::kSuccess or the kit's code: kFileFormat for a
    // picture Ghostscript refuses or does not finish in time, kFormatNotSupported without
    // Ghostscript.
    static int Render(const QByteArray& eps, QByteArray* pPixmap);
};
