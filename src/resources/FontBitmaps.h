#pragma once
// Small bitmaps of the font controls.
#include "framework/core/WinTypes.h"

#include <QImage>

// Bitmap 425: the face mark shown before each face name, one 15 by 12 image whose
// background is the mask colour RGB(255,0,255).
constexpr UINT IDB_FONT_FACE_MARK = 425;
QImage FontFaceMarkBitmap();
