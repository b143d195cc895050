/*
 * Draws the document's pages as a row of fixed-width items and lets the user choose or reorder
 * them with the mouse. An item's index is its page's index, and its data pointer refers to a
 * thumbnail that the page holds, so both must be kept in step with the page list. DrawFrameItem
 * reads the current and hover items from members, which is why the other methods set these before
 * they redraw. A press goes through BeginDrag and selects at once; Dragging then moves the hover
 * mark, and Dropped or CancelDrag ends it.
 */
#include "view/CGifListBox.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CGdiObject.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "resources/ProgramCursors.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "view/CGIFFrameWnd.h"
#include "view/ViewHost.h"

#include <algorithm>
#include <utility>

namespace {

constexpr COLORREF kItemEdge = RGB(188, 188, 188);
constexpr COLORREF kItemFace = RGB(214, 214, 214);
constexpr COLORREF kCurrentFace = RGB(172, 172, 172);
constexpr COLORREF kThumbBorder = RGB(129, 129, 129);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kHoverYellow = RGB(255, 255, 0);

CString LoadText(UINT nID)
{
    CString s;
    s.LoadString(nID);
    return s;
}

// A one-pixel outline along the inside of rect.
void Outline(CDC* pDC, const CRect& rect, COLORREF colour)
{
    CPen pen(PS_SOLID, 1, colour);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // The null brush leaves the inside untouched. Both old objects are selected back at the end,
    // because the pen must not be deleted while the device context still holds it.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&rect);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

} // namespace

IMPLEMENT_DYNAMIC(CGifListBox, CDragListBox)

BEGIN_MESSAGE_MAP(CGifListBox, CDragListBox)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGifListBox::CGifListBox() = default;
CGifListBox::~CGifListBox() = default;

// Gives null when the parent is not a frame panel; GetView and GetDocument pass that null on.
CGIFFrameWnd* CGifListBox::GetPanel() const { return dynamic_cast<CGIFFrameWnd*>(GetParent()); }

CDtpView* CGifListBox::GetView() const
{
    CGIFFrameWnd* pPanel = GetPanel();
    return pPanel ? pPanel->GetView() : nullptr;
}

CDtpDocument* CGifListBox::GetDocument() const
{
    CDtpView* pView = GetView();
    return pView ? pView->GetDocument() : nullptr;
}

BOOL CGifListBox::IsPlaying()
{
    ViewHost* pHost = ViewHost::Main();
    return pHost && pHost->IsFramesPlaying();
}

LRESULT CGifListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // CGIFFrameWnd::UpdateFrames posts this message after it has refilled the list.
    if (message == WM_GIFLIST_REFRESH) {
        RefreshThumbnails();
        return 0;
    }
    return CDragListBox::WindowProc(message, wParam, lParam);
}

void CGifListBox::RefreshThumbnails()
{
    HCURSOR hOld = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // FALSE reuses a bitmap the page already has, so only pages without one are drawn.
    for (int i = 0; i < GetCount(); ++i)
        SetItemDataPtr(i, MakeThumbnail(i, FALSE));
    ::SetCursor(hOld);
    Invalidate();
}

// Returns the page's thumbnail, drawing it if there is none or bForce is set. The new bitmap is
// handed to the page, and callers only borrow the pointer. Null means that there is no such page
// or that the drawing surface could not be made.
CBitmap* CGifListBox::MakeThumbnail(int nItem, BOOL bForce)
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = pDoc ? pDoc->GetPage(nItem) : nullptr;
    if (!pPage)
        return nullptr;
    if (pPage->GetBitmap() && !bForce)
        return pPage->GetBitmap();
    const int w = kThumbWidth, h = kThumbHeight - kScrollBarHeight;
    CClientDC screen(this);
    CDC dc;
    auto* pBitmap = new CBitmap;
    if (!dc.CreateCompatibleDC(&screen) || !pBitmap->CreateCompatibleBitmap(&screen, w, h)) {
        // The page has not received the bitmap yet, so it has to be freed here.
        delete pBitmap;
        return nullptr;
    }
    CBitmap* pOld = dc.SelectObject(pBitmap);
    const CRect all(0, 0, w, h);
    dc.FillSolidRect(&all, kWhite);
    Outline(&dc, all, kThumbBorder);
    // The page fitted into the picture with its proportions kept, centred; a page without an
    // extent (a damaged document) leaves the picture empty.
    const int pw = pPage->m_nWidth, ph = pPage->m_nHeight;
    if (pw > 0 && ph > 0) {
        const int nSaved = dc.SaveDC();
        int vw = w, vh = h;
        // The wider shape fills the width and the taller one the height. In a picture of 100 by
        // 80, a page of 400 by 200 has the ratio 2.0 against 1.25, so its height becomes 100 * 200
        // / 400 = 50 and it starts at (80 - 50) / 2 = 15. The lower limit of 1 keeps a very narrow
        // page from getting a zero extent.
        if (double(pw) / double(ph) > double(w) / double(h))
            vh = std::max(1, int(double(w) * double(ph) / double(pw)));
        else
            vw = std::max(1, int(double(h) * double(pw) / double(ph)));
        // The mode must come first, because the extents are ignored in the fixed mapping modes.
        // From here on, drawing uses page units.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(pw, ph);
        dc.SetViewportExt(vw, vh);
        dc.SetViewportOrg((w - vw) / 2, (h - vh) / 2);
        pPage->ReformatTexts(&dc);
        pPage->DrawObjects(&dc, nullptr);
        CPen black(PS_SOLID, 1, kBlack);
        CPen* pOldPen = dc.SelectObject(&black);
        CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(1, 1, pw - 1, ph - 1);
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOldPen);
        dc.RestoreDC(nSaved);
    }
    // The bitmap must leave this device context before it is passed on, since it can be selected
    // into only one at a time and DrawFrameItem selects it into another.
    dc.SelectObject(pOld);
    pPage->SetBitmap(pBitmap);
    return pBitmap;
}

CRect CGifListBox::FrameRect(int nItem) const
{
    CRect client;
    GetClientRect(&client);
    // Counted from the first visible item: with item 3 leftmost, item 5 starts at two item widths.
    // Items scrolled off to the left get a negative x.
    const int x = (nItem - GetTopIndex()) * kItemWidth;
    return CRect(x, 0, x + kItemWidth, client.Height());
}

// The reverse of FrameRect. Gives -1 outside the client area and in the empty space after the last
// item.
int CGifListBox::FrameAt(CPoint client) const
{
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(client))
        return -1;
    const int nItem = GetTopIndex() + client.x / kItemWidth;
    return nItem >= 0 && nItem < GetCount() ? nItem : -1;
}

void CGifListBox::DrawFrameItem(int nItem, CDC* pDC)
{
    if (nItem < 0 || nItem >= GetCount() || !GetSafeHwnd())
        return;
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = pDoc ? pDoc->GetPage(nItem) : nullptr;
    const CRect item = FrameRect(nItem);
    CRect client;
    GetClientRect(&client);
    // An item whose left edge is scrolled out of sight is not drawn at all.
    if (!client.PtInRect(item.TopLeft()))
        return;
    CClientDC own(this);
    // DrawItem passes the context it was given; other callers pass none and draw straight to the
    // window.
    CDC* pTarget = pDC ? pDC : &own;

    CDC mem;
    CBitmap bitmap;
    // Background and texts are put together in memory and copied in one step, so no half-drawn
    // item appears.
    if (!mem.CreateCompatibleDC(pTarget) || !bitmap.CreateCompatibleBitmap(pTarget, item.Width(), item.Height()))
        return;
    CBitmap* pOld = mem.SelectObject(&bitmap);
    const CRect all(0, 0, item.Width(), item.Height());
    CRect inner = all;
    inner.DeflateRect(1, 1);
    mem.FillSolidRect(&all, kItemEdge);
    mem.FillSolidRect(&inner, kItemFace);
    mem.SetTextColor(kBlack);
    // The current look wins over the hover look when one item is both.
    if (nItem == m_nCurItem) {
        mem.FillSolidRect(&inner, kCurrentFace);
        Outline(&mem, inner, kWhite);
        mem.SetTextColor(kWhite);
    } else if (nItem == m_nHoverItem) {
        Outline(&mem, inner, kHoverYellow);
    }
    {
        CPen white(PS_SOLID, 1, kWhite);
        CPen* pOldPen = mem.SelectObject(&white);
        mem.MoveTo(inner.left, inner.bottom - 1);
        mem.LineTo(inner.right, inner.bottom - 1);
        mem.SelectObject(pOldPen);
    }
    CFont font;
    font.CreateFont(13, 0, 0, 0, FW_MEDIUM, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, LoadText(IDS_FACE));
    CFont* pOldFont = mem.SelectObject(&font);
    const int nOldMode = mem.SetBkMode(TRANSPARENT);
    const UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    CString caption;
    // Indexes start at 0 but captions at 1.
    caption.Format(LoadText(IDS_CAPTION), nItem + 1);
    CRect top(2, 0, all.right - 2, kBand);
    mem.DrawText(caption, &top, format);
    CString length;
    length.Format(LoadText(IDS_LENGTH), pPage ? double(pPage->m_fFrameDelay) : 0.0);
    CRect bottom(2, all.bottom - kBand, all.right - 2, all.bottom);
    mem.DrawText(length, &bottom, format);
    mem.SetBkMode(nOldMode);
    mem.SelectObject(pOldFont);

    pTarget->BitBlt(item.left, item.top, item.Width(), item.Height(), &mem, 0, 0, SRCCOPY);
    // The local bitmap is destroyed before the memory context, so it has to be deselected first.
    mem.SelectObject(pOld);

    // The thumbnail is the page's own: an item whose page has since dropped it shows none.
    auto* pThumb = static_cast<CBitmap*>(GetItemDataPtr(nItem));
    // Only the pointers are compared here, so a bitmap that the page has already replaced is not
    // used.
    if (pThumb && (!pPage || pThumb != pPage->GetBitmap()))
        pThumb = nullptr;
    if (pThumb) {
        CDC thumbDC;
        if (thumbDC.CreateCompatibleDC(pTarget)) {
            CBitmap* pOldThumb = thumbDC.SelectObject(pThumb);
            // Leaves six pixels free at each side and a text band plus one pixel above and below.
            // The size check skips the copy when the item is too small for that.
            const int tw = item.Width() - 12, th = item.Height() - 2 * (kBand + 1);
            if (tw > 0 && th > 0)
                pTarget->BitBlt(item.left + 6, item.top + kBand + 1, tw, th, &thumbDC, 0, 0, SRCCOPY);
            thumbDC.SelectObject(pOldThumb);
        }
    }
}

// Makes nNew current and redraws it along with nOld, where -1 means that there is no former item.
// It changes the strip only, not the view. An index outside the list leaves everything as it was.
void CGifListBox::SelectItem(int nOld, int nNew)
{
    if (nNew < 0 || nNew >= GetCount())
        return;
    CRect client;
    GetClientRect(&client);
    const CRect item = FrameRect(nNew);
    // Scrolls only if the item is not wholly visible. The corner is taken one pixel inwards
    // because PtInRect leaves out the right and bottom edges.
    if (!client.PtInRect(CPoint(item.right - 1, item.bottom - 1)) || item.left < 0)
        SetTopIndex(nNew);
    // Set before the redraws, so the former item is drawn without its highlight.
    m_nCurItem = nNew;
    if (nOld != -1 && nOld != nNew)
        DrawFrameItem(nOld);
    DrawFrameItem(nNew);
}

void CGifListBox::ShowInView(int nItem)
{
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = GetDocument();
    if (!pView || !pDoc)
        return;
    pView->m_nCurPage = nItem;
    pView->m_selection.RemoveAll();
    pDoc->UpdateAllViews(nullptr, 0);
}

void CGifListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemWidth = kItemWidth;
    lpMeasureItemStruct->itemHeight = kItemHeight;
}

void CGifListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || pDoc->GetPageCount() == 0)
        return;
    const CRect requested(lpDrawItemStruct->rcItem);
    // The item is found from the position of its rectangle, which matches the way FrameRect places
    // it.
    const int nItem = FrameAt(requested.TopLeft());
    if (nItem >= 0)
        DrawFrameItem(nItem, CDC::FromHandle(lpDrawItemStruct->hDC));
}

BOOL CGifListBox::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kItemFace);
    return TRUE;
}

HBRUSH CGifListBox::CtlColor(CDC*, UINT)
{
    // The brush is a member because the caller uses the returned handle after this method has
    // ended.
    if (!m_brushFace.GetSafeHandle())
        m_brushFace.CreateSolidBrush(kItemFace);
    return HBRUSH(m_brushFace.GetSafeHandle());
}

void CGifListBox::OnDestroy()
{
    ResetContent();
    CDragListBox::OnDestroy();
}

// ---- clicking and dragging ------------------------------------------------------------------------

BOOL CGifListBox::BeginDrag(CPoint pt)
{
    // While frames play, the timer moves the current frame, so a press must not move it as well.
    if (IsPlaying())
        return FALSE;
    // Dropped measures from this moment to tell a click from a drag.
    m_dwDragStart = GetTickCount();
    CPoint client = pt;
    ScreenToClient(&client);
    const int nItem = FrameAt(client);
    if (nItem < 0)
        return FALSE;
    const int nFormer = m_nCurItem;
    m_nCurItem = nItem;
    // Moving to another frame ends the undo history: its steps belong to the page left.
    if (m_nLastItem == -1 && nItem == 0)
        m_nLastItem = 0;
    // With m_nLastItem at -1, a first press on frame 0 counts as staying there and keeps the
    // history, while one on frame 2 resets it. Pressing the same frame again keeps it too.
    if (nItem != m_nLastItem) {
        if (CDtpDocument* pDoc = GetDocument(); pDoc && pDoc->GetCommandProcessor())
            pDoc->GetCommandProcessor()->Reset();
        m_nLastItem = nItem;
    }
    if (nFormer != -1 && nFormer != nItem)
        DrawFrameItem(nFormer);
    DrawFrameItem(nItem);
    ShowInView(nItem);
    if (HCURSOR hDrag = LoadCursorResource(IDC_OBJECT_ROW_DRAG))
        ::SetCursor(hDrag);
    return TRUE;
}

void CGifListBox::CancelDrag(CPoint)
{
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // Cleared before the redraw, which would otherwise paint the yellow outline again.
    const int nFormer = std::exchange(m_nHoverItem, -1);
    if (nFormer != -1)
        DrawFrameItem(nFormer);
}

UINT CGifListBox::Dragging(CPoint pt)
{
    CPoint client = pt;
    ScreenToClient(&client);
    const int nHover = FrameAt(client);
    const int nFormer = m_nHoverItem;
    m_nHoverItem = nHover;
    // Redraws only when the mouse has crossed into another item, not on each movement.
    if (nFormer != nHover) {
        if (nFormer != -1)
            DrawFrameItem(nFormer);
        if (nHover != -1)
            DrawFrameItem(nHover);
    }
    // Held beyond either end, the strip scrolls.
    ItemFromPt(pt, TRUE);
    // Tells the drag list that the cursor is already set, so the one from BeginDrag stays.
    return DL_CURSORSET;
}

void CGifListBox::Dropped(int nSrcIndex, CPoint pt)
{
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    const int nFormerHover = std::exchange(m_nHoverItem, -1);
    if (nFormerHover != -1)
        DrawFrameItem(nFormerHover);
    // The unsigned difference stays right when the tick count wraps round to 0.
    if (GetTickCount() - m_dwDragStart < kClickTime || nFormerHover == -1)
        return; // a click: the press has shown the frame
    CPoint client = pt;
    ScreenToClient(&client);
    const int nTarget = FrameAt(client);
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = GetDocument();
    if (nTarget < 0 || nTarget == nSrcIndex || nSrcIndex < 0 || !pView || !pDoc)
        return;
    CDtpPage* pSource = pDoc->GetPage(nSrcIndex);
    CDtpPage* pTarget = pDoc->GetPage(nTarget);
    POSITION posSource = pSource ? pDoc->m_pages.Find(pSource) : nullptr;
    if (!posSource || !pTarget)
        return;
    // The frame goes before a target that lay before it and after one that lay after it, so it
    // ends at the target's place either way.
    pDoc->m_pages.RemoveAt(posSource);
    POSITION posTarget = pDoc->m_pages.Find(pTarget);
    // With A B C D, moving B from 1 to 3 leaves A C D, and inserting after D gives A C D B. Moving
    // D from 3 to 1 leaves A B C, and inserting before B gives A D B C.
    if (nTarget > nSrcIndex)
        pDoc->m_pages.InsertAfter(posTarget, pSource);
    else
        pDoc->m_pages.InsertBefore(posTarget, pSource);
    pView->m_nCurPage = nTarget;

    // Text and thumbnail are read first, because deleting the item discards both.
    const CString text = GetText(nSrcIndex);
    void* pData = GetItemDataPtr(nSrcIndex);
    DeleteString(UINT(nSrcIndex));
    // No adjustment is needed after the deletion: the target's index in the shortened list is the
    // final place in both directions.
    InsertString(nTarget, text);
    SetItemDataPtr(nTarget, pData);
    m_nCurItem = nTarget;
    // Keeps the next press on the moved frame from counting as a change of frame.
    m_nLastItem = nTarget;

    pDoc->RefreshPageControl();
    if (CCommandProcessor* pHistory = pDoc->GetCommandProcessor())
        pHistory->Reset();
    pDoc->SetModifiedFlag();
    pView->m_selection.RemoveAll();
    pDoc->UpdateAllViews(nullptr, 0);
    // The frames between the old and the new place have shifted by one, so their captions must be
    // redrawn too.
    Invalidate(FALSE);
}
