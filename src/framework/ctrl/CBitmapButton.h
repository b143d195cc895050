#pragma once
// A push button drawn from up to four bitmaps: up (required), down (pressed), focused and
// disabled; a missing one falls back to the up bitmap. It is an owner-drawn button that draws
// itself (its parent's OnDrawItem passes the drawing back to DrawItem).
#include "framework/ctrl/CButton.h"
#include "framework/dc/CBitmap.h"

class CBitmapButton : public CButton {
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmapButton() = default;

    // Ids of the program's bitmaps (BitmapResources); 0 for none. FALSE when the up bitmap
    // is not found.
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                     UINT nIDBitmapResourceDisabled = 0);
    // Copies of bitmaps the caller holds; null for none.
    BOOL LoadBitmaps(const CBitmap* pBitmap, const CBitmap* pBitmapSel = nullptr, const CBitmap* pBitmapFocus = nullptr,
                     const CBitmap* pBitmapDisabled = nullptr);
    // Makes the button the size of its up bitmap.
    void SizeToContent();

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    // The button is owner-drawn whatever type the style names.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};
