#pragma once
// The small pictures of the picture choosers' thumbnail list, drawn in code: the marker of an
// animated GIF picture and the pattern behind a picture drawn into an import thumbnail.
#include "framework/core/WinTypes.h"

#include <QImage>

constexpr UINT IDI_GIF_MARKER = 398;        // 16 x 16: a small film frame
constexpr UINT IDB_THUMBNAIL_PATTERN = 411; // 8 x 8: a light chequer

class ClipListBitmaps {
public:
    // The picture of id, or a null image for any other id.
    static QImage Lookup(UINT id);
};
