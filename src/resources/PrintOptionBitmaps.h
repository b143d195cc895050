#pragma once
// The pictures of the print options dialog, drawn in code in the program's sixteen colours: the
// hint beside the tile-choosing note, and the folded card's three choices (one side, inside
// pages, cover and back).
#include "framework/core/WinTypes.h"

#include <QImage>

constexpr UINT IDB_PRTOPT_TILE_HINT = 426;   // 40 x 34: a pointer choosing tiles of a sheet
constexpr UINT IDB_PRTOPT_ONE_SIDED = 450;   // 35 x 35: a sheet printed on one face, folded
constexpr UINT IDB_PRTOPT_OUTSIDE = 451;     // 35 x 35: the closed card, cover and back
constexpr UINT IDB_PRTOPT_INSIDE = 452;      // 35 x 35: the opened card, its two inside pages

class PrintOptionBitmaps {
public:
    // The picture of id, or a null image for any other id.
    static QImage Lookup(UINT id);
};
