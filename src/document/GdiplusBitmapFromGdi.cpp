/*
 * Copies a GDI bitmap's pixels into a new GDI+ bitmap by way of a 32-bit DIB buffer. The rows are
 * turned from bottom-up to top-down on the way and made opaque.
 */
#include "document/GdiplusBitmapFromGdi.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dib/DibRecords.h"
#include "framework/gdiplus/Bitmap.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

Gdiplus::Bitmap* CreateGdiplusBitmapFromHBitmap(HBITMAP hBitmap)
{
    CBitmap* pBitmap = CBitmap::FromHandle(hBitmap);
    BITMAP bm{};
    if (!pBitmap || !pBitmap->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    const int width = bm.bmWidth;
    const int height = bm.bmHeight;
    // Four bytes a pixel keep each DIB row a multiple of four bytes, so the rows need no padding.
    const size_t rowBytes = size_t(width) * 4;

    // The rows as a bottom-up 32-bit DIB, read through a screen-compatible context.
    std::vector<BYTE> bits(rowBytes * size_t(height));
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A positive height asks for bottom-up rows, which the copy loop relies on.
    bmi.bmiHeader.biHeight = height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    int lines = 0;
    {
        CDC screen;
        if (!screen.CreateCompatibleDC(nullptr))
            return nullptr;
        lines = screen.GetDIBits(pBitmap, 0, UINT(height), bits.data(), &bmi, DIB_RGB_COLORS);
    }
    if (lines <= 0)
        return nullptr;

    // Held by a smart pointer so that the failure returns below free it.
    auto result = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppPARGB);
    if (result->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (result->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return nullptr;
    auto* scan0 = static_cast<BYTE*>(data.Scan0);
    for (int y = 0; y < height; ++y) {
        // Steps by the locked bitmap's own stride, which need not equal rowBytes.
        auto* dst = reinterpret_cast<uint32_t*>(scan0 + ptrdiff_t(y) * data.Stride);
        // With a height of 3, row 0 is read from buffer row 2.
        std::memcpy(dst, bits.data() + size_t(height - 1 - y) * rowBytes, rowBytes);
        // The fourth byte of a GDI bitmap's pixel is unused (0): the pixels are opaque.
        for (int x = 0; x < width; ++x)
            dst[x] |= 0xFF000000u;
    }
    if (result->UnlockBits(&data) != Gdiplus::Ok)
        return nullptr;
    return result.release();
}
