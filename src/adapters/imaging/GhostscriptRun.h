#pragma once
// Renders an EPS picture with Ghostscript in a process of its own, bounded as BoundedChild
// bounds every converter (time, memory, processor, output size). Its page is fixed to the
// bounding box the picture was checked by, whatever page the picture asks for.
#include <QByteArray>
#include <QRectF>
#include <QtGlobal>

class GhostscriptRun {
public:
    // The largest file the process may write: a pixmap at the pixel limit and its header.
    static qint64 MaxFileBytes();

    // The picture at one pixel a point, cropped to box (in points), on white, as a binary
    // portable pixmap. Returns ImageKitError::kSuccess or the kit's code: kInvalidSize for a box
    // past the pixel limit, kFileFormat for a picture Ghostscript refuses, does not finish in
    // time or within its limits, kFormatNotSupported without Ghostscript.
    static int Render(const QByteArray& eps, const QRectF& box, QByteArray* pPixmap);
};
