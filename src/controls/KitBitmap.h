#pragma once
// The few calls the skinned picture buttons and the push buttons' caps make on the kit's picture
// record: loading a picture file, copying, painting (plain, or with one colour left out), laying
// a face with its alpha channel over a cut of a background, and the caption text with shadow and
// highlight.
#include "adapters/imaging/KitBitmap.h"
#include "framework/core/CRect.h"
#include "framework/strings/CString.h"

#include <QImage>

class CDC;

// Frees the picture the record holds (null or an empty record is ignored).
void FreeKitBitmap(KitBitmap* pBitmap);

// Reads a BMP or PNG file into the record (its previous picture is freed). 1 on success,
// otherwise a negative code and the record stays empty.
int KitLoadFile(KitBitmap* pBitmap, const QString& path);
// The largest picture a file may hold (each side).
constexpr int kKitMaxSide = 8192;

// A copy of src into dst (dst's previous picture freed). 1, or 0 when src holds none.
int KitCopy(KitBitmap* pDst, const KitBitmap& src);

// Paints the whole picture stretched into rc, opaque (SRCCOPY).
BOOL KitPaint(CDC* pDC, const KitBitmap& bitmap, const CRect& rc);
// The same leaving out every pixel of colour crTransparent.
BOOL KitPaintTransparent(CDC* pDC, const KitBitmap& bitmap, const CRect& rc, COLORREF crTransparent);

// Lays face over the rectangle crop of background (face's size from crop's top-left, the part
// outside the background left black), blended by the face's alpha; the opaque result goes to
// pOut. 1 on success; 0 (pOut untouched) when face is empty.
int KitComposeOver(const KitBitmap& background, const CRect& crop, const KitBitmap& face, KitBitmap* pOut);

// The disabled look of a face already laid over its background: every pixel that differs from
// the background under it (crop of pBackground; without one, every pixel) becomes a pale grey
// of its brightness, half way to the background, so the button shows but reads as greyed.
// The opaque result goes to pOut. 1 on success; 0 (pOut untouched) when face is empty.
int KitGreyed(const KitBitmap& face, const KitBitmap* pBackground, const CRect& crop, KitBitmap* pOut);

// Lays face over pTarget with its top-left at (x, y), blended by the face's alpha, cut at
// pTarget's edges. 1 on success; 0 when either is empty.
int KitOverlay(KitBitmap* pTarget, const KitBitmap& face, int x, int y);

// Caption text with shadow and highlight. nStyle: 0 the text alone; otherwise a highlight
// 1 pixel up and left and a shadow 1 pixel down and right under the text; with
// KIT_TEXT_CENTER the text is centred in rc, else it starts at rc's top-left. The DC's
// selected font is used.
constexpr int KIT_TEXT_CENTER = 0x100;
void KitDraw3DText(CDC* pDC, const CString& text, const CRect& rc, int nStyle, COLORREF crText, COLORREF crShadow,
                   COLORREF crHighlight);
