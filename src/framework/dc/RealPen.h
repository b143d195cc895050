#pragma once
// A pen as the device draws it: its colour, style and width realised for the mapping (CDC::realizePen).
#include "framework/dc/CDC.h"
#include "framework/dc/GdiRaster.h"

#include <QVector>

#include <cstdint>

struct CDC::RealPen {
    bool cosmetic = true;
    uint32_t color = 0xFF000000u;
    uint32_t gap = 0; // colour of style gaps; alpha 0 leaves them alone
    gdi::DashStyle dash;
    double width = 1;
    bool insideFrame = false;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    QVector<qreal> dashes; // geometric dash pattern in pen widths
};
