#pragma once
// The filter gallery's large preview: a bordered child view that shows one bitmap of its own,
// fitted into its client area with the bitmap's proportions and centred. Made with new; the
// object deletes itself when its window is destroyed.
#include "adapters/imaging/KitBitmap.h"
#include "framework/docview/CView.h"

class CLeadImgPreview : public CView {
    DECLARE_DYNAMIC(CLeadImgPreview)
public:
    // Creates the view as a visible bordered child of pParent (id 0xE900) over rect.
    CLeadImgPreview(const CRect& rect, CWnd* pParent);
    ~CLeadImgPreview() override;

    // Drops the view's bitmap and, with one given, takes a copy of it.
    void SetBitmap(const KitBitmap* pBitmap);
    const KitBitmap& GetBitmap() const { return m_bitmap; }
    // Where the bitmap is drawn in the client area (set by OnPrepareDC).
    const CRect& GetFitRect() const { return m_rcFit; }

    // The largest rectangle of a bitmap's proportions (nWidth by nHeight) inside rect, centred
    // across the side it leaves free.
    static CRect FitBitmapRect(const CRect& rect, int nWidth, int nHeight);

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;

private:
    KitBitmap m_bitmap;
    CRect m_rcFit;
};
