#pragma once
// The imaging kit's picture operations on a bitmap record: create, copy, crop, fill, flip,
// reverse, resize, rotate, greyscale and change of bits per pixel. Each is our own code on
// QImage; each returns ImageKitError::kSuccess or one of the kit's negative codes and leaves the
// target untouched when it fails.
//
// Sizes are bounded by MagickRuntime's limits (kMaxSide on a side, kMaxPixels in all); a size of
// zero, a negative one or one above the limits is kInvalidSize. A null picture is kNoBitmap.
// Colours are COLORREFs (0x00BBGGRR), as the program passes them.
#include "adapters/imaging/KitBitmap.h"
#include "framework/core/WinTypes.h"

#include <QRect>

class KitTransform {
public:
    // Resize methods.
    static constexpr int kResizeNearest = 0;   // each target pixel takes its nearest source pixel
    static constexpr int kResizeResample = 2;  // averaged from the source pixels it covers
    static constexpr int kResizeBicubic = 4;   // smooth interpolation

    // Combine operations: each target channel t with the source channel s.
    static constexpr int kCombineMultiplyInverted = 0x601;  // t * (255 - s) / 255
    static constexpr int kCombineAdd = 0x300;               // t + s, at most 255

    // Rotation flags.
    static constexpr int kRotateEnlarge = 1;   // the picture grows to hold the whole turned picture

    // Whether a width and height are within the limits.
    static bool IsValidSize(int nWidth, int nHeight);

    // A new picture of the given size and depth (1, 4, 8, 16, 24 or 32 bits), filled black
    // (transparent black at 32 bits).
    static int Create(KitBitmap* pBitmap, int nWidth, int nHeight, int nBitsPerPixel);
    // A copy with pixel data of its own.
    static int Copy(KitBitmap* pTarget, const KitBitmap& source);
    // A copy of a rectangle of the source, which must lie wholly inside it: a left or right edge
    // outside is kInvalidX, a top or bottom edge outside kInvalidY, an empty rectangle
    // kInvalidSize. The region is cropped with it.
    static int CopyRect(KitBitmap* pTarget, const KitBitmap& source, const QRect& rect);
    // Every pixel the colour; the alpha becomes opaque.
    static int Fill(KitBitmap* pBitmap, COLORREF colour);
    // Top to bottom (the rows in reverse order) and left to right (the columns in reverse order).
    static int Flip(KitBitmap* pBitmap);
    static int Reverse(KitBitmap* pBitmap);
    // To a new size with one of the resize methods; an alpha channel is resized with the colours.
    static int Resize(KitBitmap* pBitmap, int nWidth, int nHeight, int nMethod);
    // The part of the picture resized to nWidth by nHeight that lies in rcPart (a rectangle of
    // that size, cut to it): only those pixels are made, each from the source pixels it covers
    // (averaged when shrinking, interpolated between its neighbours when growing), so that the
    // parts of a grid put together are the whole. The whole size may exceed the limits; the
    // part may not. An alpha channel is resized with the colours.
    static int ResizePart(KitBitmap* pBitmap, int nWidth, int nHeight, const QRect& rcPart);
    // Turns the picture clockwise as seen on screen by nHundredths hundredths of a degree about
    // its centre. With kRotateEnlarge the picture grows to the bounding box of the turned one
    // (each side rounded to the nearest pixel); otherwise it keeps its size and the corners are
    // cut. Pixels the turned picture does not cover take the fill colour, opaque.
    static int Rotate(KitBitmap* pBitmap, int nHundredths, int nFlags, COLORREF fill);
    // Combines the source's pixels into a rectangle of the target (the source's top-left at the
    // rectangle's top-left) with one of the combine operations; the colours change, the target's
    // alpha stays. The rectangle is limited to the target and to the source's size.
    static int Combine(KitBitmap* pTarget, const QRect& rcTarget, const KitBitmap& source, int nOperation);
    // Grey values of 8 bits with a table of 256 greys.
    static int GrayScale(KitBitmap* pBitmap);
    // To 1, 4 or 8 bits with a colour table (the picture's own colours when there are few
    // enough, otherwise a fixed table: black and white, the 16 standard colours, or a 6 x 6 x 6
    // cube with 40 greys), to 16 bits (5 bits a channel), 24 bits (no alpha) or 32 bits (with
    // alpha). Any other depth is kBitsPerPixel.
    static int ChangeBitsPerPixel(KitBitmap* pBitmap, int nBitsPerPixel);
    // The alpha channel as an 8-bit grey picture of the same size (opaque white where the picture
    // has no alpha), and the alpha channel taken from such a picture's grey values; the picture
    // becomes 32 bits with alpha. A mask of another size is kInvalidSize.
    static int GetAlpha(const KitBitmap& bitmap, KitBitmap* pAlpha);
    static int SetAlpha(KitBitmap* pBitmap, const KitBitmap& alpha);
};
