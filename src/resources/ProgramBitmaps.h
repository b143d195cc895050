#pragma once
// The program's bitmap resources by id, drawn in code (the ruler digits, the tool-box strips, the
// template browser's combo pictures, and through BitmapTable the fill patterns and line-type
// pictures): Install() makes them what BitmapResources::Lookup answers.
#include "framework/core/WinTypes.h"

#include <QImage>

class ProgramBitmaps {
public:
    static void Install();
    // The bitmap of id, or a null image for an id the program has no bitmap for.
    static QImage Lookup(UINT id);
};
