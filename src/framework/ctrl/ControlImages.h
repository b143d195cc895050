#pragma once
// The pixels behind the image handles controls show (bitmaps and icons).
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorImage.h"
#include "framework/dc/CBitmap.h"

#include <QImage>

namespace ctrl {

inline QImage ImageOfBitmap(HBITMAP hBitmap)
{
    CBitmap* pBitmap = hBitmap ? CBitmap::FromHandle(hBitmap) : nullptr;
    const QImage* pImage = pBitmap ? pBitmap->GetImage() : nullptr;
    return pImage ? *pImage : QImage();
}

inline QImage ImageOfIcon(HICON hIcon) { return hIcon ? GetCursorImage(hIcon).Image() : QImage(); }

} // namespace ctrl
