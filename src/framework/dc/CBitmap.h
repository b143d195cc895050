#pragma once
// A device-dependent bitmap: 32-bit pixels (alpha 0xFF), or monochrome (black 0, white 1).
// A compatible bitmap starts black.
#include "framework/dc/CGdiObject.h"

class CDC;
class QImage;

class CBitmap : public CGdiObject {
public:
    CBitmap() = default;

    static CBitmap* FromHandle(HBITMAP hBitmap);

    // nBitcount 1: rows of 16-bit-aligned bytes, most significant bit first, 1 = white.
    // nBitcount 32: rows of BGRA DWORDs; 24: rows of BGR triples padded to 16 bits. lpBits may be
    // null (then the bitmap is black). Other depths are kept as 32-bit pixels.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateBitmapIndirect(const BITMAP* lpBitmap);
    // Same format as the bitmap selected into pDC (monochrome for a fresh memory DC, as in GDI),
    // 32-bit for a null or image DC; a zero size gives a 1 x 1 monochrome bitmap.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);
    // A 32-bit bitmap holding a copy of the image (converted to RGB32).
    BOOL CreateFromImage(const QImage& image);

    int GetBitmap(BITMAP* pBitMap) const;
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);
    DWORD GetBitmapBits(DWORD dwCount, void* lpBits) const;

    // The pixels (null without a bitmap). Drawing through a DC changes them.
    const QImage* GetImage() const;
};
