#pragma once
// The surface a Graphics draws on when it is made for a device context: the
// context's image, the mapping from its logical units to device pixels and its
// clip region in device pixels. Page unit "pixel" means one logical unit.
#include <QImage>
#include <QRegion>
#include <QTransform>

class VectorTarget;

namespace Gdiplus {

struct GdiplusTarget {
    QImage* image = nullptr;
    QTransform deviceFromLogical;
    QRegion clip; // device pixels; used when hasClip is set
    bool hasClip = false;
    double dpiX = 96.0; // resolution reported by Graphics::GetDpiX/GetDpiY
    double dpiY = 96.0;
    VectorTarget* vector = nullptr; // where the drawing also goes as vector commands (a printer page)
};

} // namespace Gdiplus
