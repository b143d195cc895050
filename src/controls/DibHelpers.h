#pragma once
// Packed DIBs as the interface passes them around: a handle to one validated picture block
// (header, colour table, rows) that its holder frees with FreeDib. Every handle is made by
// the strict readers of framework/dib, so a handle's header always agrees with its bytes.
//
// The measuring helpers answer from the header; PaintDIB and TileDIB draw the picture; the
// two bitmap helpers make 32-bit copies of a device bitmap, recoloured or mirrored.
#include "framework/core/CRect.h"
#include "framework/dc/GdiConst.h"

class CBitmap;
class CDC;
class CPalette;
class PackedDib;

using HDIB = PackedDib*;

// A new handle holding dib (none for a null picture), and its release (null is ignored).
HDIB NewDib(PackedDib dib);
void FreeDib(HDIB hDib);

// Width and height as the header stores them (the height of a top-down picture is positive
// here); 0 for none.
int DIBWidth(HDIB hDib);
int DIBHeight(HDIB hDib);
// Colour-table entries: the 40-byte header's used-colour count when not 0, otherwise 2, 16 or
// 256 for 1, 4 or 8 bits per pixel and 0 for deeper pictures.
int DIBNumColors(HDIB hDib);
// The colour table's bytes: DIBNumColors times 4, or 3 after a 12-byte header.
int DIBPaletteSize(HDIB hDib);
// The first byte of the rows (after the bit-field masks and colour table); null for none.
const BYTE* DIBBits(HDIB hDib);

// Draws the source rectangle of the picture (pixels from its top-left; the vertical origin
// of an unscaled copy is the picture's bottom) into the destination rectangle: an unscaled
// copy when both have the same size, otherwise stretched. The palette is accepted for the
// callers' sake; 32-bit surfaces need none. A null picture draws nothing.
void PaintDIB(CDC* pDC, LPCRECT lpDCRect, HDIB hDib, LPCRECT lpDIBRect, CPalette* pPal);
// Tiles the picture unscaled over the rectangle from (max(left, 0), max(top, 0)), each tile
// cut at the right and bottom edges. Returns the last transfer's result; 0 for none.
int TileDIB(CDC* pDC, LPCRECT lpRect, HDIB hDib, CPalette* pPal);

// A new 32-bit bitmap of the same size with every pixel of colour crOld made crNew; null for
// a null or empty bitmap. The caller deletes it.
CBitmap* ReplaceBitmapColor(CBitmap* pBitmap, COLORREF crOld, COLORREF crNew);
// A new 32-bit bitmap mirrored left to right; null for a null or empty bitmap.
CBitmap* MirrorBitmap(CBitmap* pBitmap);
