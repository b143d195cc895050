#pragma once
// The small pictures a picture object draws, drawn in code: the marks of an empty picture (a
// picture file, clip art) and the "置入相片" hint of an empty photo frame.
#include "framework/core/WinTypes.h"

#include <QImage>

constexpr UINT IDB_CLIPART_MARK = 161;     // 23 x 21, 16 colours: a star with a pencil
constexpr UINT IDB_PICTURE_FILE_MARK = 175; // 24 x 24, 16 colours: a sheet with a landscape
constexpr UINT IDB_INSERT_PHOTO_HINT = 427; // 74 x 76, 24 bits: 置入 above 相片, white on black

class PictureBitmaps {
public:
    // The picture of id, or a null image for any other id.
    static QImage Lookup(UINT id);
};
