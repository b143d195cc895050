#pragma once
// The strip of the banner frame panel: one owner-drawn column per frame (page) of an animated
// banner, showing "影格:n", the frame's thumbnail and its length. The list keeps its own
// current frame (drawn darker), follows clicks by showing the frame in the view, and moves a
// frame when its thumbnail is dragged onto another. Item data is the page's thumbnail bitmap,
// which the page owns.
#include "framework/dc/CBrush.h"
#include "framework/listctrl/CDragListBox.h"

class CBitmap;
class CDC;
class CDtpDocument;
class CDtpView;
class CGIFFrameWnd;

class CGifListBox : public CDragListBox {
    DECLARE_DYNAMIC(CGifListBox)
public:
    // Posted to the list: makes every frame's thumbnail again.
    static constexpr UINT WM_GIFLIST_REFRESH = 3529;
    static constexpr int kItemWidth = 130;
    static constexpr int kItemHeight = 170;
    static constexpr int kThumbWidth = 118;
    static constexpr int kThumbHeight = 98;
    static constexpr int kScrollBarHeight = 17;
    static constexpr int kBand = 35;        // the caption and length bands
    static constexpr DWORD kClickTime = 500; // a release sooner than this after the press is a click
    static constexpr UINT IDS_CAPTION = 62580;
    static constexpr UINT IDS_LENGTH = 62581;
    static constexpr UINT IDS_FACE = 134;

    CGifListBox();
    ~CGifListBox() override;

    // The thumbnail of frame nItem, made anew when forced or when the page has none; the page
    // keeps it. None without a view, a document or such a page.
    CBitmap* MakeThumbnail(int nItem, BOOL bForce);
    // Draws frame nItem at its place in the strip on pDC (the list's own DC when null).
    void DrawFrameItem(int nItem, CDC* pDC = nullptr);
    // Makes nNew the current frame, scrolled into sight, and redraws both.
    void SelectItem(int nOld, int nNew);
    // The column of frame nItem in client coordinates: 130 wide, as high as the client area.
    CRect FrameRect(int nItem) const;
    // The frame under a client point; -1 outside every frame.
    int FrameAt(CPoint client) const;

    CDtpView* GetView() const;
    CDtpDocument* GetDocument() const;

    int m_nCurItem = -1;
    int m_nHoverItem = -1;
    int m_nLastItem = -1;
    DWORD m_dwDragStart = 0;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL BeginDrag(CPoint pt) override;
    void CancelDrag(CPoint pt) override;
    UINT Dragging(CPoint pt) override;
    void Dropped(int nSrcIndex, CPoint pt) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // What the frames leave of the strip is the panel's grey.
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    CGIFFrameWnd* GetPanel() const;
    // Makes every thumbnail (not forced) and stores it as the item's data.
    void RefreshThumbnails();
    // Shows frame nItem in the view: the page, no selection, the views updated.
    void ShowInView(int nItem);
    static BOOL IsPlaying();

    CBrush m_brushFace;
};
