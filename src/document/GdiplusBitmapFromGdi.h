#pragma once
// A GDI+ bitmap (32-bit premultiplied ARGB) with the pixels of a GDI bitmap.
#include "framework/dc/GdiConst.h"

namespace Gdiplus {
class Bitmap;
}

// Null on any failure; the caller owns the result.
Gdiplus::Bitmap* CreateGdiplusBitmapFromHBitmap(HBITMAP hBitmap);
