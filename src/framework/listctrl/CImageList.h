#pragma once
// A list of same-sized images, each with an optional mask, drawn into a DC as toolbars, list,
// tree and tab controls do. The images are kept as two strips (images and masks) side by side,
// like the bitmaps Windows keeps: a mask pixel is white where the image is transparent, and a
// masked image is black there, so drawing is the mask ANDed and the image ORed in.
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/object/CObject.h"

#include <QImage>

#include <memory>

class CBitmap;
class CDC;
class CWnd;

class CImageList : public CObject {
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList();
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // cx by cy images; ILC_MASK keeps masks. nInitial and nGrow are room hints only.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // Splits a bitmap strip into cx-wide images; crMask makes the mask from that colour.
    BOOL Create(CBitmap* pBitmap, int cx, int nGrow, COLORREF crMask);
    BOOL DeleteImageList();
    BOOL IsValid() const { return m_cx > 0; }
    operator bool() const = delete;
    // The list as a handle for the LVM_/TVM_/TCM_SETIMAGELIST messages.
    LPARAM GetSafeHandle() const { return IsValid() ? LPARAM(this) : 0; }
    static CImageList* FromHandle(LPARAM h) { return reinterpret_cast<CImageList*>(h); }

    // Appends the images of a bitmap strip (its width cut into cx-wide images); returns the
    // index of the first, or -1. With a mask bitmap, its white pixels are transparent; with a
    // mask colour, pixels of that colour are.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    // Appends images given as ARGB pixels (icons): alpha below 128 is transparent.
    int Add(const QImage& icon);
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    int Replace(int nImage, const QImage& icon);
    // -1 removes all.
    BOOL Remove(int nImage);
    int GetImageCount() const { return m_count; }
    BOOL SetImageCount(UINT uNewCount);

    // The colour masked pixels are filled with by ILD_NORMAL (CLR_NONE: left transparent).
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const { return m_bkColor; }

    // ILD_NORMAL, ILD_TRANSPARENT, ILD_SELECTED (blended 50% with the highlight colour),
    // ILD_FOCUS (25%), ILD_MASK (the mask alone).
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const;
    BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle) const;

    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;
    BOOL GetIconSize(int* cx, int* cy) const;
    CSize GetImageSize() const { return CSize(m_cx, m_cy); }
    // One image with its mask applied as alpha (0 where transparent).
    QImage GetImage(int nImage) const;

    // The drag picture (DragImage): BeginDrag takes one image of this list with its hot spot;
    // DragEnter shows it with the hot spot at a point of the lock window (relative to its
    // window's top-left corner), DragMove moves it there, DragShowNolock shows or hides it,
    // DragLeave hides it and EndDrag ends the drag.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    static BOOL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL DragMove(CPoint pt);
    static BOOL DragShowNolock(BOOL bShow);
    static BOOL DragLeave(CWnd* pWndLock);
    static void EndDrag();

    // The blend colour of ILD_SELECTED and ILD_FOCUS.
    static constexpr COLORREF kHighlight = 0x00D77800; // RGB(0, 120, 215)

private:
    void appendStrip(const QImage& image, const QImage& mask);
    void syncBitmaps() const;

    int m_cx = 0;
    int m_cy = 0;
    UINT m_flags = 0;
    int m_count = 0;
    int m_grow = 4;
    COLORREF m_bkColor = CLR_NONE;
    QImage m_images; // RGB32, m_cx * m_count wide
    QImage m_masks;  // RGB32 black (opaque) and white (transparent)
    mutable std::unique_ptr<CBitmap> m_pImageBitmap;
    mutable std::unique_ptr<CBitmap> m_pMaskBitmap;
    mutable bool m_bitmapsStale = true;
};
