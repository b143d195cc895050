/*
 * Implements an owner-drawn list box whose entries are heap records holding text, label, path and
 * pictures. The record pointer is the entry's item data, and DeleteItem frees the record when the
 * entry goes, so code that must keep a record across a deletion first sets the item data to 0. One
 * shared cell object, m_cell, paints the entries and supplies the rectangles behind item sizes,
 * hit testing and window rounding. A missing picture is requested from the parent by notification,
 * either while drawing or, with loading on demand, one entry per call of LoadVisibleItems. Window
 * rounding runs from a message that OnSize posts to itself.
 */
#include "catalogue/CThumbListBox.h"

#include "adapters/imaging/KitBitmap.h"
#include "controls/KitBitmap.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/WinMessages.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CThumbListBox, CListBox)

namespace {

// Copies text into a fixed field of nSize units, cut at the field (never between the two halves
// of a surrogate pair) and always terminated.
void CopyField(WCHAR* pField, int nSize, const QString& text)
{
    // One unit is kept back for the terminator: with nSize 8, a text of 10 units gives n = 7 and
    // the zero goes to index 7. An empty text gives n = 0 and an empty field.
    int n = std::min<int>(int(text.size()), nSize - 1);
    if (n > 0 && n < int(text.size()) && text.at(n - 1).isHighSurrogate())
        --n;
    std::copy_n(reinterpret_cast<const WCHAR*>(text.utf16()), n, pField);
    pField[n] = 0;
}

QString FieldText(const WCHAR* pField, int nSize)
{
    // The scan stops at nSize, so a field without a terminator yields its full size instead of
    // being read past its end.
    int n = 0;
    while (n < nSize && pField[n])
        ++n;
    return QString::fromUtf16(pField, n);
}

// A record's fields are terminated within their size, whoever filled them.
void TerminateFields(THUMBITEMDATA* pRec)
{
    pRec->szText[THUMBITEMDATA::kTextSize - 1] = 0;
    pRec->szLabel[THUMBITEMDATA::kLabelSize - 1] = 0;
    pRec->szPath[THUMBITEMDATA::kPathSize - 1] = 0;
}

// Takes the pointer by reference and leaves it null, so a repeated call does nothing.
// FreeKitBitmap has to come before delete because it still works on the structure.
void FreeKitRecord(KitBitmap*& pBitmap)
{
    if (!pBitmap)
        return;
    FreeKitBitmap(pBitmap);
    delete pBitmap;
    pBitmap = nullptr;
}

// Null comes back both for a null source and for a failed allocation. A caller that needs to tell
// them apart has to test the source as well, as InsertItem does.
KitBitmap* CopyKitRecord(const KitBitmap* pSource)
{
    if (!pSource)
        return nullptr;
    auto* pCopy = new (std::nothrow) KitBitmap;
    if (!pCopy)
        return nullptr;
    *pCopy = *pSource;
    return pCopy;
}

// What the label line shows for an entry without a label: its 1-based position.
CString EntryNumber(int nIndex)
{
    CString s;
    s.Format(u"%d", nIndex + 1);
    return s;
}

int ScrollBarExtent()
{
    // With no application style to ask, the extent falls back to 16 pixels.
    return QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

// Gives CalcWindowSize the limit beyond which it stops rounding up. With no screen the limit is
// 1048576 in both directions, too large to matter for a real window.
CSize MaximizedSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return CSize(1 << 20, 1 << 20);
    const QRect r = screen->availableGeometry();
    return CSize(r.width(), r.height());
}

} // namespace

CThumbListBox::CThumbListBox()
{
    // This takes effect only if the cell's initial style includes the sub line, because
    // EnableLabelEdit checks for it.
    EnableLabelEdit(TRUE);
}

CThumbListBox::~CThumbListBox()
{
    // Destroyed here, while DeleteItem still reaches this class, so every record is freed.
    if (m_hWnd)
        DestroyWindow();
}

// ---- window ------------------------------------------------------------------------------------------

int CThumbListBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    const int r = CListBox::OnCreate(lpCreateStruct);
    if (r == -1)
        return r;
    // The marks record whether OnSize last saw each scroll bar, so a new window starts with
    // neither seen.
    m_bHScrollMark = FALSE;
    m_bVScrollMark = FALSE;
    const CSize cell = CellSize();
    SetColumnWidth(cell.cx);
    // A window created with the strip style bit needs the same setup that SetButtonStripMode
    // performs later. CWnd::GetStyle is named in full because this class's own GetStyle returns
    // the cell's style.
    if (CWnd::GetStyle() & TLS_BUTTONSTRIP)
        ApplyStripMode(TRUE);
    CreateLabelEdit();
    return r;
}

void CThumbListBox::OnDestroy()
{
    // The entries are removed before the base class handles the destruction, while the list can
    // still deliver DeleteItem for them.
    m_nEditItem = -1;
    ResetContent(); // each entry's record goes through DeleteItem
    CListBox::OnDestroy();
}

CSize CThumbListBox::CellSize() const
{
    // Both sizes are at least 1 because HitTest, CalcWindowSize, OnSize and LoadVisibleItems
    // divide by them.
    const CRect rc = m_cell.GetPartRect(CDrawThumb::kPartCell, nullptr);
    return CSize(std::max(1, rc.Width()), std::max(1, rc.Height()));
}

// Either multiple-selection style counts. The distinction matters because SetSel and GetSel-based
// handling applies to these lists, while single-selection lists use SetCurSel.
bool CThumbListBox::IsMultiSelList() const { return (CWnd::GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// ---- owner draw ----------------------------------------------------------------------------------------

void CThumbListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // An empty list box can ask for drawing with item -1, which the cast to int exposes.
    // Focus-only actions are dropped by the next test.
    if (!lpDIS || int(lpDIS->itemID) < 0)
        return;
    if (lpDIS->itemAction != ODA_DRAWENTIRE && lpDIS->itemAction != ODA_SELECT)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC)
        return;
    const int nIndex = int(lpDIS->itemID);
    const CRect rcItem(lpDIS->rcItem);
    // The cell draws relative to its offset, so it is moved to the entry's corner before anything
    // is painted.
    m_cell.SetOffset(rcItem.left, rcItem.top);
    m_cell.SetOwnerWnd(m_hWnd);

    THUMBITEMDATA* pRec = reinterpret_cast<THUMBITEMDATA*>(lpDIS->itemData);
    KitBitmap* pImage = nullptr;
    if (pRec) {
        // An empty label is replaced by the entry's number for display only; the record keeps its
        // empty field. SetItemLabel measures widths by the same rule.
        const QString label = FieldText(pRec->szLabel, THUMBITEMDATA::kLabelSize);
        const CString shown = label.isEmpty() ? EntryNumber(nIndex) : CString(label);
        m_cell.SetLabel(shown.GetString());
        m_cell.SetSubLabel(CString(FieldText(pRec->szText, THUMBITEMDATA::kTextSize)).GetString());
        // The first request passes FALSE and so just looks at the record without sending a
        // notification to the parent.
        pImage = RequestItemImage(nIndex, FALSE);
        if (!pImage) {
            // The parent is asked at once when loading on demand is off or when the selection of
            // this entry changes. Otherwise the index is merely noted for LoadVisibleItems. The
            // record pointer is not used after the request, since the parent may change the list
            // while answering.
            if (!m_bLoadOnDemand || lpDIS->itemAction == ODA_SELECT) {
                pImage = RequestItemImage(nIndex, TRUE);
            } else if (m_nPendingFirst < 0) {
                m_nPendingFirst = m_nPendingLast = nIndex;
            } else {
                // The pending range grows to enclose the new index: drawing entries 7, 3 and 9
                // leaves 3 to 9, including entries between them that were not noted themselves.
                m_nPendingFirst = std::min(m_nPendingFirst, nIndex);
                m_nPendingLast = std::max(m_nPendingLast, nIndex);
            }
        }
    } else {
        m_cell.SetLabel(EntryNumber(nIndex).GetString());
        m_cell.SetSubLabel(nullptr);
    }
    m_cell.SetImage(pImage, 1);

    // A full draw paints the cell and adds the selection on top if needed. A selection change
    // calls DrawSelected alone, with FALSE when the entry has just lost its selection.
    const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    if (lpDIS->itemAction == ODA_DRAWENTIRE) {
        m_cell.Draw(pDC);
        if (bSelected)
            m_cell.DrawSelected(pDC, TRUE);
    } else {
        m_cell.DrawSelected(pDC, bSelected);
    }
    m_cell.SetImage(nullptr, 1); // the cell keeps no pointer into a record
}

void CThumbListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    if (!lpMIS)
        return;
    // The size comes from the cell and not from the entry, so entries share one width and height.
    const CSize cell = CellSize();
    lpMIS->itemWidth = UINT(cell.cx);
    lpMIS->itemHeight = UINT(cell.cy);
}

void CThumbListBox::DeleteItem(LPDELETEITEMSTRUCT lpDIS)
{
    if (!lpDIS || int(lpDIS->itemID) < 0)
        return;
    // Zero item data marks an entry without a record or one whose record was detached on purpose,
    // and nothing is freed then.
    THUMBITEMDATA* pRec = reinterpret_cast<THUMBITEMDATA*>(lpDIS->itemData);
    if (!pRec)
        return;
    FreeRecordImages(pRec);
    // The entry is cleared before the record is deleted, so its item data does not point at freed
    // memory.
    SetItemData(int(lpDIS->itemID), 0);
    delete pRec;
}

// pImage is released only when bOwnImage says the record owns it; otherwise the pointer is just
// dropped. pDisplayImage has no such flag and is released whenever it is set. Both end up null, so
// a second call is harmless.
void CThumbListBox::FreeRecordImages(THUMBITEMDATA* pRec)
{
    if (pRec->bOwnImage)
        FreeKitRecord(pRec->pImage);
    pRec->pImage = nullptr;
    pRec->bOwnImage = 0;
    FreeKitRecord(pRec->pDisplayImage);
}

// ---- list mode ---------------------------------------------------------------------------------------

void CThumbListBox::SetListMode(int nMode)
{
    // An unchanged mode or an empty list leaves everything as it was, the stored mode included.
    if (nMode == m_nListMode || GetCount() <= 0)
        return;
    // The list is emptied and refilled with the same records. They are held in this vector
    // meanwhile, and a record that cannot be added again is freed here because no entry owns it
    // any more.
    std::vector<THUMBITEMDATA*> records;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        records.push_back(GetItemRecord(i));
        SetItemData(i, 0); // detached: the deletion below leaves the record alone
    }
    ResetContent();
    m_nListMode = nMode;
    for (THUMBITEMDATA* pRec : records)
        if (pRec && AddRecord(-1, pRec) < 0) {
            FreeRecordImages(pRec);
            delete pRec;
        }
}

int CThumbListBox::GetListMode() const { return m_nListMode; }

// ---- cell appearance -------------------------------------------------------------------------------------

void CThumbListBox::SetStyle(DWORD dwStyle, BOOL bRedraw, BOOL bResizeWindow)
{
    if (dwStyle == m_cell.GetStyle())
        return;
    // The cell size is compared before and after the style change, and the list is laid out again
    // only when the two differ.
    const CSize before = CellSize();
    m_cell.SetStyle(dwStyle, TRUE);
    const CSize after = CellSize();
    if (after != before)
        SetCellSize(after.cx, after.cy, bRedraw, bResizeWindow);
    // Editing depends on the sub line, so it is checked again here. Passing the current flag means
    // this call can switch editing off but not on: once a style without the sub line has cleared
    // it, EnableLabelEdit has to be called again.
    EnableLabelEdit(m_bLabelEdit);
}

DWORD CThumbListBox::GetStyle() const { return m_cell.GetStyle(); }

void CThumbListBox::SetImageSize(int cx, int cy, BOOL bRedraw, BOOL bResizeWindow)
{
    m_cell.SetImageSize(cx, cy);
    const CSize cell = CellSize();
    SetCellSize(cell.cx, cell.cy, bRedraw, bResizeWindow);
}

void CThumbListBox::SetCellSize(int cx, int cy, BOOL bRedraw, BOOL bResizeWindow)
{
    // Without a window the call ends here, before the size reaches the cell.
    if (!m_hWnd)
        return;
    m_cell.SetCellSize(cx, cy);
    // The list box takes an item height as a 16-bit value, hence the mask.
    SetItemHeight(0, UINT(cy & 0xFFFF));
    SetColumnWidth(cx);
    CRect client;
    GetClientRect(&client);
    int w = client.Width();
    int h = client.Height();
    // The client area is rounded to whole cells of the new size. When automatic sizing is off,
    // CalcWindowSize leaves w and h alone and the comparison below finds nothing to resize.
    CalcWindowSize(&w, &h, TRUE, m_nRoundMode);
    if (bResizeWindow && (w != client.Width() || h != client.Height())) {
        CRect wr;
        GetWindowRect(&wr);
        // The difference in client size is added to the outer size, which keeps the frame out of
        // the sum: a window 320 wide with a client width of 300 that should be 280 becomes 320 +
        // 280 - 300 = 300.
        SetWindowPos(nullptr, 0, 0, wr.Width() + w - client.Width(), wr.Height() + h - client.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (bRedraw == 1) {
        Invalidate();
        UpdateWindow();
    }
}

void CThumbListBox::SetFrameMargin(int x, int y, BOOL bRedraw)
{
    m_cell.SetFrameMargin(x, y);
    // The margin is stored in any case, but it calls for a new layout only while the cell style
    // shows the image frame.
    if (m_cell.GetStyle() & CDrawThumb::kImageFrame) {
        const CSize cell = CellSize();
        SetCellSize(cell.cx, cell.cy, bRedraw, TRUE);
    }
}

void CThumbListBox::GetFrameMargin(int* px, int* py) const { m_cell.GetFrameMargin(px, py); }

void CThumbListBox::SetSpacing(int x, int y, BOOL bRedraw)
{
    m_cell.SetSpacing(x, y);
    const CSize cell = CellSize();
    SetCellSize(cell.cx, cell.cy, bRedraw, TRUE);
}

void CThumbListBox::GetSpacing(int* px, int* py) const { m_cell.GetSpacing(px, py); }

void CThumbListBox::SetMargins(int x, int y, BOOL bRedraw)
{
    m_cell.SetMargins(x, y);
    const CSize cell = CellSize();
    SetCellSize(cell.cx, cell.cy, bRedraw, TRUE);
}

void CThumbListBox::GetMargins(int* px, int* py) const { m_cell.GetMargins(px, py); }
void CThumbListBox::SetBackColor(COLORREF cr) { m_cell.SetBackColor(cr); }
COLORREF CThumbListBox::GetBackColor() const { return m_cell.GetBackColor(); }
void CThumbListBox::SetBackBitmap(LPCTSTR lpszName) { m_cell.SetBackBitmap(lpszName); }
void CThumbListBox::SetMarginColor(COLORREF cr) { m_cell.SetMarginColor(cr); }
COLORREF CThumbListBox::GetMarginColor() const { return m_cell.GetMarginColor(); }

void CThumbListBox::SetSubLabelColors(COLORREF crText, COLORREF crTextSel, COLORREF crBox)
{
    m_cell.SetSubLabelColors(crText, crTextSel, crBox);
}

void CThumbListBox::SetSubLabelColorsFrom(const COLORREF* pcrText, const COLORREF* pcrTextSel, const COLORREF* pcrBox)
{
    // The current colours are read first so that a null pointer leaves its colour unchanged.
    COLORREF text = 0, sel = 0, box = 0;
    m_cell.GetSubLabelColors(&text, &sel, &box);
    m_cell.SetSubLabelColors(pcrText ? *pcrText : text, pcrTextSel ? *pcrTextSel : sel, pcrBox ? *pcrBox : box);
}

void CThumbListBox::SetLabelColors(COLORREF crNormal, COLORREF crSel) { m_cell.SetLabelColors(crNormal, crSel); }
void CThumbListBox::GetLabelColors(COLORREF* pcrNormal, COLORREF* pcrSel) const { m_cell.GetLabelColors(pcrNormal, pcrSel); }
void CThumbListBox::SetFocusColor(COLORREF cr) { m_cell.SetFocusColor(cr); }
COLORREF CThumbListBox::GetFocusColor() const { return m_cell.GetFocusColor(); }
void CThumbListBox::SetFont(CFont* pFont) { m_cell.SetFont(pFont); }
void CThumbListBox::SetFontFace(const CString& strFace, int nSize) { m_cell.SetFontFace(strFace, nSize); }
CFont* CThumbListBox::GetFont() { return m_cell.GetFont(); }

// ---- entries -----------------------------------------------------------------------------------------

THUMBITEMDATA* CThumbListBox::GetItemRecord(int nIndex) const
{
    // The index check that the item accessors rely on. Null means no window, an index out of
    // range, or an entry whose record is detached.
    if (!m_hWnd || nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return reinterpret_cast<THUMBITEMDATA*>(GetItemData(nIndex));
}

int CThumbListBox::AddItem(THUMBITEMDATA* pItem, BOOL bCopyImage, BOOL bCopyItem)
{
    // Index -1 makes AddRecord use AddString, so a sorted list chooses the position itself.
    return InsertItem(-1, pItem, bCopyImage, bCopyItem);
}

// Returns the new index or -1. With bCopyItem the list gets its own copy of the record. Without it
// the list takes over the caller's record on success and DeleteItem later deletes it, so it must
// come from new; after a failure it still belongs to the caller.
int CThumbListBox::InsertItem(int nIndex, THUMBITEMDATA* pItem, BOOL bCopyImage, BOOL bCopyItem)
{
    // An entry needs either a picture or a path with which the parent can be asked for one.
    if (!pItem || (!pItem->pImage && !pItem->szPath[0]))
        return -1;
    // Kept aside because pRec may be the caller's own record, whose pImage is overwritten below
    // and has to be put back on failure.
    KitBitmap* const pSource = pItem->pImage;
    THUMBITEMDATA* pRec = pItem;
    if (bCopyItem) {
        pRec = new (std::nothrow) THUMBITEMDATA(*pItem);
        if (!pRec)
            return -1;
    }
    TerminateFields(pRec);
    // Without bCopyImage the record just borrows the picture, which must then outlive its use by
    // the entry.
    pRec->bOwnImage = 0;
    if (bCopyImage) {
        // SetItemImage starts by freeing the record's pictures. At this point they are still the
        // caller's, so the pointers are cleared first.
        pRec->pImage = nullptr;
        pRec->pDisplayImage = nullptr;
        SetItemImage(pRec, pSource, TRUE);
        if (pSource && !pRec->pImage) { // the copy could not be made
            if (bCopyItem)
                delete pRec;
            else
                pRec->pImage = pSource;
            return -1;
        }
    }
    const int r = AddRecord(nIndex, pRec);
    // No entry was made, so the picture copies and the record copy are released here, or the
    // caller's record gets its original picture pointer back.
    if (r < 0) {
        if (bCopyImage)
            FreeRecordImages(pRec);
        if (bCopyItem)
            delete pRec;
        else if (bCopyImage)
            pRec->pImage = pSource;
    }
    return r;
}

// Hands a record to the list and returns its index. Any negative result of the list box is turned
// into -1, and the record then stays with the caller, who has to free or restore it.
int CThumbListBox::AddRecord(int nIndex, THUMBITEMDATA* pRec)
{
    // For an owner-drawn list box without strings, the string argument is itself the item data, so
    // the record pointer can travel in its place. The data is set explicitly again once the index
    // is known.
    const auto asString = reinterpret_cast<LPCTSTR>(pRec);
    // AddString respects the sort style, while InsertString puts the entry exactly at nIndex even
    // in a sorted list.
    const int r = nIndex < 0 ? CListBox::AddString(asString) : CListBox::InsertString(nIndex, asString);
    if (r < 0)
        return -1;
    SetItemDataPtr(r, pRec);
    return r;
}

int CThumbListBox::DeleteString(UINT nIndex)
{
    // The entry being edited is going away. With -1, EndLabelEdit no longer compares texts and
    // reports no new text.
    if (int(nIndex) == m_nEditItem)
        m_nEditItem = -1;
    return CListBox::DeleteString(nIndex);
}

int CThumbListBox::SetItemText(int nIndex, LPCTSTR lpszText)
{
    if (nIndex < 0 || !lpszText)
        return 1;
    THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    if (!pRec)
        return -1;
    CopyField(pRec->szText, THUMBITEMDATA::kTextSize, CString(lpszText));
    // A list box does not sort again when a key changes, so the entry is taken out and added anew.
    // Its index can differ afterwards, and indexes held by the caller may be out of date.
    if (CWnd::GetStyle() & LBS_SORT) {
        const bool selected = GetSel(nIndex) > 0;
        SetItemData(nIndex, 0); // the record survives the deletion
        CListBox::DeleteString(UINT(nIndex));
        const int r = AddRecord(-1, pRec);
        // The old entry is already gone at this point, so a record that cannot be added again has
        // no owner and is freed.
        if (r < 0) {
            FreeRecordImages(pRec);
            delete pRec;
            return -1;
        }
        // The deletion lost the selection, so it is set again at the new index. SetSel works on
        // multiple-selection lists and SetCurSel on single-selection ones.
        if (selected) {
            if (IsMultiSelList())
                SetSel(r, TRUE);
            else
                SetCurSel(r);
        }
    } else if (m_cell.GetStyle() & CDrawThumb::kSubLine) {
        // The position is unchanged in an unsorted list, so repainting the sub line is enough, and
        // only when the style shows it.
        RepaintItemPart(nIndex, kItemSubLine);
    }
    return 1;
}

CString CThumbListBox::GetItemText(int nIndex) const
{
    const THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    return pRec ? CString(FieldText(pRec->szText, THUMBITEMDATA::kTextSize)) : CString();
}

// The buffer's size is not passed in: it must have room for kTextSize units. Returns the length
// without the terminator, or -1 for a null buffer or a missing record.
int CThumbListBox::GetItemTextBuf(int nIndex, LPTSTR lpszBuffer) const
{
    if (!lpszBuffer)
        return -1;
    const THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    if (!pRec)
        return -1;
    const QString text = FieldText(pRec->szText, THUMBITEMDATA::kTextSize);
    CopyField(lpszBuffer, THUMBITEMDATA::kTextSize, text);
    return int(text.size());
}

int CThumbListBox::GetItemTextLength(int nIndex) const
{
    const THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    // A missing record gives -1, which keeps it distinct from an empty text with length 0.
    return pRec ? int(FieldText(pRec->szText, THUMBITEMDATA::kTextSize).size()) : -1;
}

int CThumbListBox::SetItemLabel(int nIndex, LPCTSTR lpszLabel)
{
    THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    if (!pRec)
        return -1;
    // The old label is read before the field is overwritten because its width is needed for the
    // repaint. A null label clears the field.
    const QString oldLabel = FieldText(pRec->szLabel, THUMBITEMDATA::kLabelSize);
    CopyField(pRec->szLabel, THUMBITEMDATA::kLabelSize, lpszLabel ? CString(lpszLabel) : CString());
    if (m_cell.GetStyle() & CDrawThumb::kLabelLine) {
        // Only the wider of the old and the new label is repainted.
        const QString number = EntryNumber(nIndex);
        const QString newLabel = FieldText(pRec->szLabel, THUMBITEMDATA::kLabelSize);
        // The memory DC is used just for measuring. It needs the cell's font selected, since
        // widths in another font would repaint too little or too much.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* pOld = dc.SelectObject(m_cell.GetFont());
        // An empty label counts with the width of its number, as that is what DrawItem shows. If
        // the old label was 40 pixels wide and the new one is 25, 40 pixels are repainted, so the
        // tail of the old label disappears.
        const int wOld = dc.GetTextExtent(oldLabel.isEmpty() ? number : oldLabel).cx;
        const int wNew = dc.GetTextExtent(newLabel.isEmpty() ? number : newLabel).cx;
        // The previous font goes back before the DC is destroyed, so the cell's font is not left
        // selected in it.
        dc.SelectObject(pOld);
        RepaintItemPart(nIndex, kItemLabel, std::max(wOld, wNew));
    }
    return 1;
}

CString CThumbListBox::GetItemLabel(int nIndex) const
{
    const THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    return pRec ? CString(FieldText(pRec->szLabel, THUMBITEMDATA::kLabelSize)) : CString();
}

// The buffer must have room for kLabelSize units. An entry that displays its number still returns
// an empty label and length 0.
int CThumbListBox::GetItemLabelBuf(int nIndex, LPTSTR lpszBuffer) const
{
    if (!lpszBuffer)
        return -1;
    const THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    if (!pRec)
        return -1;
    const QString label = FieldText(pRec->szLabel, THUMBITEMDATA::kLabelSize);
    CopyField(lpszBuffer, THUMBITEMDATA::kLabelSize, label);
    return int(label.size());
}

int CThumbListBox::SetItemPath(int nIndex, LPCTSTR lpszPath)
{
    THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    if (!pRec)
        return -1;
    // Changes just the path sent with the next picture request. A picture already loaded stays,
    // and nothing is repainted.
    CopyField(pRec->szPath, THUMBITEMDATA::kPathSize, lpszPath ? CString(lpszPath) : CString());
    return 1;
}

CString CThumbListBox::GetItemPath(int nIndex) const
{
    const THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    return pRec ? CString(FieldText(pRec->szPath, THUMBITEMDATA::kPathSize)) : CString();
}

// The buffer must have room for kPathSize units.
int CThumbListBox::GetItemPathBuf(int nIndex, LPTSTR lpszBuffer) const
{
    if (!lpszBuffer)
        return -1;
    const THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    if (!pRec)
        return -1;
    const QString path = FieldText(pRec->szPath, THUMBITEMDATA::kPathSize);
    CopyField(lpszBuffer, THUMBITEMDATA::kPathSize, path);
    return int(path.size());
}

int CThumbListBox::SetItemUserData(int nIndex, int nValue)
{
    THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    if (!pRec)
        return -1;
    pRec->nUserData = nValue;
    // Success returns the index here, unlike the text, label and path setters, which return 1.
    return nIndex;
}

int CThumbListBox::GetItemUserData(int nIndex) const
{
    const THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    // A stored value of -1 cannot be told apart from a missing record.
    return pRec ? pRec->nUserData : -1;
}

int CThumbListBox::SetItemImage(THUMBITEMDATA* pItem, const KitBitmap* pImage, BOOL bCopy)
{
    if (!pItem)
        return -1;
    // Both pictures go, the display picture included, because it belonged to the picture being
    // replaced.
    FreeRecordImages(pItem);
    if (bCopy && pImage) {
        pItem->pImage = CopyKitRecord(pImage);
        // Ownership follows the result of the copy. The method returns 1 even when the copy fails,
        // so a caller that cares has to look at pImage, as InsertItem does.
        pItem->bOwnImage = pItem->pImage ? 1 : 0;
    }
    return 1;
}

int CThumbListBox::SetItemImageAt(int nIndex, const KitBitmap* pImage, BOOL bCopy, BOOL bRedraw)
{
    THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    if (!pRec)
        return -1;
    const int r = SetItemImage(pRec, pImage, bCopy);
    if (bRedraw && m_hWnd)
        RepaintItemNow(nIndex);
    return r;
}

KitBitmap* CThumbListBox::GetItemImage(int nIndex) const
{
    const THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    return pRec ? pRec->pImage : nullptr;
}

int CThumbListBox::SetItemDisplayImage(int nIndex, const KitBitmap* pImage, int, BOOL bRedraw)
{
    THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    if (!pRec)
        return -1;
    // The previous display picture is released first because the pointer is about to be replaced.
    // The unnamed int parameter has no effect.
    FreeKitRecord(pRec->pDisplayImage);
    pRec->pDisplayImage = CopyKitRecord(pImage);
    if (bRedraw && m_hWnd)
        RepaintItemNow(nIndex);
    return 1;
}

KitBitmap* CThumbListBox::GetItemDisplayImage(int nIndex) const { return GetItemImage(nIndex); }

// Returns the entry's picture, asking the parent for it when bAsk is set and none is there. The
// answer is not the notification's result: the parent has to store the picture in the entry before
// it returns, and the record is then read again.
KitBitmap* CThumbListBox::RequestItemImage(int nIndex, BOOL bAsk)
{
    if (nIndex == -1)
        return nullptr;
    THUMBITEMDATA* pRec = GetItemRecord(nIndex);
    if (!pRec)
        return nullptr;
    if (pRec->pImage || !bAsk || !GetParent())
        return pRec->pImage;
    // The parent gets a local copy of the path, which stays valid even if it deletes the entry
    // while answering. The copy ends with this call, so the parent must not keep the pointer.
    WCHAR path[THUMBITEMDATA::kPathSize];
    std::copy_n(pRec->szPath, THUMBITEMDATA::kPathSize, path);
    path[THUMBITEMDATA::kPathSize - 1] = 0;
    SendNotify(TLN_GETIMAGE, nIndex, LPARAM(path));
    pRec = GetItemRecord(nIndex); // the parent may have changed the list
    return pRec ? pRec->pImage : nullptr;
}

// Sends synchronously and returns the parent's result, so lParam may point to a buffer on the
// caller's stack. A result of 0 can also mean that nothing was sent.
LRESULT CThumbListBox::SendNotify(UINT nCode, int nItem, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return 0;
    // The two editing notifications require editing to be enabled and the list to have the
    // LBS_NOTIFY style; picture requests go out regardless of both.
    if ((nCode == TLN_BEGINLABELEDIT || nCode == TLN_ENDLABELEDIT) &&
        (!m_bLabelEdit || !(CWnd::GetStyle() & LBS_NOTIFY)))
        return 0;
    NMTHUMBLIST nm;
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.hdr.code = nCode;
    nm.iItem = nItem;
    nm.lParam = lParam;
    return pParent->SendMessage(WM_NOTIFY, WPARAM(nm.hdr.idFrom), LPARAM(&nm));
}

// ---- geometry ------------------------------------------------------------------------------------------

int CThumbListBox::GetItemPartRect(int nIndex, CRect* pRect, int nCode)
{
    int part = CDrawThumb::kPartCell;
    switch (nCode) {
    case kItemImage: part = CDrawThumb::kPartImage; break;
    case kItemSubLine: part = CDrawThumb::kPartSubLine; break;
    case kItemLabel: part = CDrawThumb::kPartLabel; break;
    default: break;
    }
    CPoint origin(0, 0);
    if (nIndex != -1) {
        CRect rcItem;
        if (!m_hWnd || nIndex < 0 || nIndex >= GetCount() || GetItemRect(nIndex, &rcItem) == LB_ERR)
            return -1;
        origin = rcItem.TopLeft();
    }
    // The cell is shared with drawing, so its offset is put back after the query.
    const CPoint old = m_cell.GetOffset();
    m_cell.SetOffset(origin.x, origin.y);
    const CRect rc = m_cell.GetPartRect(part, nullptr);
    m_cell.SetOffset(old.x, old.y);
    if (pRect)
        *pRect = rc;
    return 1;
}

int CThumbListBox::HitTest(int x, int y, int nCode)
{
    if (!m_hWnd)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The strip covers the bottom of the client area, so points on it do not hit an entry.
    client.bottom -= StripHeight();
    if (!client.PtInRect(CPoint(x, y)))
        return -1;
    const int top = GetTopIndex();
    if (top < 0)
        return -1;
    const CSize cell = CellSize();
    const int column = x / cell.cx;
    const int row = y / cell.cy;
    // Entries run down each column and then on to the next. With a height of 300 and cells of 100
    // by 80, a column holds 3 rows, so the point (250, 170) is column 2, row 2, and the index is
    // top + 2 * 3 + 2 = top + 8.
    const int index = top + column * (client.Height() / cell.cy) + row;
    if (index >= GetCount())
        return -1; // the empty area after the last entry
    CRect rc;
    // The computed index is checked against the real rectangle. In the same layout a point at y =
    // 250 gives row 3, which the formula turns into the first entry of the next column; the
    // rectangle test rejects it. The test also limits the hit to the requested part.
    if (GetItemPartRect(index, &rc, nCode) < 0 || !rc.PtInRect(CPoint(x, y)))
        return -1;
    return index;
}

// Rounds a size to whole cells in place and returns 1. It returns 0 and leaves the values alone
// when automatic sizing is off or a pointer is null. A rounding mode of -1 stands for the list's
// own mode.
int CThumbListBox::CalcWindowSize(int* pcx, int* pcy, BOOL bClientSizes, int nRound)
{
    if (!m_bAutoSize || !pcx || !pcy)
        return 0;
    if (nRound == -1)
        nRound = m_nRoundMode;
    // The strip is not made of cells, so its height is taken off before rounding and added back at
    // the end.
    const int strip = StripHeight();
    int cx = *pcx;
    int cy = *pcy - strip;
    CSize nonClient(0, 0);
    // For outer sizes the frame and scroll bars are measured as window minus client and left out
    // of the rounding as well. This needs a visible window; otherwise the difference stays 0.
    if (!bClientSizes && m_hWnd && IsWindowVisible()) {
        CRect wr, cr;
        GetWindowRect(&wr);
        GetClientRect(&cr);
        nonClient = CSize(wr.Width() - cr.Width(), wr.Height() - cr.Height());
        cx -= nonClient.cx;
        cy -= nonClient.cy;
    }
    const CSize cell = CellSize();
    const CSize maxSize = MaximizedSize();
    const bool multiColumn = m_hWnd && (CWnd::GetStyle() & LBS_MULTICOLUMN);

    if (cx < cell.cx) {
        cx = cell.cx;
    } else if (cx % cell.cx != 0) {
        // A list without columns is exactly one cell wide. Otherwise a mode of 1 or more rounds
        // down and a lower mode rounds to the nearest cell, with half going down: for cells of
        // 100, mode 0 turns 250 into 200 and 260 into 300, unless 300 would reach the screen
        // width.
        if (!multiColumn)
            cx = cell.cx;
        else if (nRound >= 1 || cx % cell.cx <= cell.cx / 2 || (cx / cell.cx + 1) * cell.cx >= maxSize.cx)
            cx = cx / cell.cx * cell.cx;
        else
            cx = (cx / cell.cx + 1) * cell.cx;
    }
    if (cy < cell.cy) {
        cy = cell.cy;
    } else if (cy % cell.cy != 0) {
        if (nRound >= 1 || cy % cell.cy <= cell.cy / 2 || (cy / cell.cy + 1) * cell.cy >= maxSize.cy)
            cy = cy / cell.cy * cell.cy;
        else
            cy = (cy / cell.cy + 1) * cell.cy;
    }
    *pcx = cx + nonClient.cx;
    *pcy = cy + strip + nonClient.cy;
    return 1;
}

void CThumbListBox::OnSize(UINT nType, int cx, int cy)
{
    CListBox::OnSize(nType, cx, cy);
    const bool strip = IsButtonStripOn();
    // Other kinds of sizing, and lists without automatic sizing, are not rounded; the strip just
    // follows the new bottom edge.
    if (nType != SIZE_RESTORED || (cx == 0 && cy == 0) || !m_bAutoSize) {
        if (strip && cx && cy)
            LayoutStrip();
        return;
    }
    const CSize cell = CellSize();
    const int height = cy - StripHeight();
    // The size already fits whole cells. This also ends the cycle when RoundWindowToCells resizes
    // the window and causes another size message.
    if (cx % cell.cx == 0 && height % cell.cy == 0) {
        if (strip)
            LayoutStrip();
        return;
    }

    // Track scroll bars coming and going: -1 unchanged, 0 vanished, above 0 appeared.
    const DWORD style = CWnd::GetStyle();
    int hMax = -1, vMax = -1;
    auto* area = static_cast<QAbstractScrollArea*>(GetWidget());
    if (area && !((style & LBS_DISABLENOSCROLL) && strip)) {
        // The mark is updated in the same step, so each change is reported once: a bar seen for
        // the first time returns its maximum, and the next call returns -1.
        auto track = [](bool present, int max, BOOL& mark) {
            if (present && max > 0) {
                const int r = mark ? -1 : max;
                mark = TRUE;
                return r;
            }
            const int r = mark ? 0 : -1;
            mark = FALSE;
            return r;
        };
        hMax = track((style & WS_HSCROLL) != 0, area->horizontalScrollBar()->maximum(), m_bHScrollMark);
        // A multi-column list scrolls sideways, so no vertical bar is tracked for it.
        if (style & LBS_MULTICOLUMN)
            m_bVScrollMark = FALSE;
        else
            vMax = track((style & WS_VSCROLL) != 0, area->verticalScrollBar()->maximum(), m_bVScrollMark);
    }
    if (hMax >= 0 || vMax >= 0) {
        const int bar = ScrollBarExtent();
        // The change of the bar is undone in the sums: a bar that appeared took its extent from
        // the client area, and one that vanished gave it back.
        const int dw = vMax > 0 ? bar : (vMax == 0 ? -bar : 0);
        const int dh = hMax > 0 ? bar : (hMax == 0 ? -bar : 0);
        const int w = cx + dw;
        const int h = height + dh;
        const int columns = std::max(1, w / cell.cx);
        const int rows = std::max(1, h / cell.cy);
        // Tests whether the size would fit whole cells without the bar's change. With cells of 100
        // by 100 and a client of 300 by 200, a horizontal bar of 16 leaves a height of 184; adding
        // 16 gives 200, exactly 2 rows, so the bar alone caused the mismatch.
        if (w / columns == cell.cx && h / rows == cell.cy && w % columns == 0 && h % rows == 0) {
            // A nonzero mode adapts the cells to the space left, 184 / 2 = 92 high in that
            // example. Mode 0 keeps the cells and makes the parent window larger or smaller by the
            // bar.
            if (m_nRoundMode != 0) {
                SetCellSize(cx / columns, height / rows, FALSE, FALSE);
            } else if (CWnd* pParent = GetParent()) {
                CRect pr;
                pParent->GetWindowRect(&pr);
                pParent->SetWindowPos(nullptr, 0, 0, pr.Width() + dw, pr.Height() + dh,
                                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return;
        }
    }
    // The scroll area lays out its viewport again after this message, so the window is
    // rounded right after it rather than from inside it.
    PostMessage(kRoundWindowMessage);
}

void CThumbListBox::RoundWindowToCells()
{
    // The message arrives later than the resize that posted it, so the window and the sizing flag
    // are checked again and the client area is measured anew.
    if (!m_hWnd || !m_bAutoSize)
        return;
    CRect client;
    GetClientRect(&client);
    const int cx = client.Width();
    const int cy = client.Height();
    if (cx <= 0 || cy <= 0)
        return;
    int w = cx;
    int h = cy;
    // The window is resized only on a real difference; the size message that follows then finds
    // whole cells and posts nothing further.
    if (CalcWindowSize(&w, &h, TRUE, m_nRoundMode) && (w != cx || h != cy)) {
        CRect wr;
        GetWindowRect(&wr);
        SetWindowPos(nullptr, 0, 0, wr.Width() + w - cx, wr.Height() + h - cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT CThumbListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRoundWindowMessage) {
        RoundWindowToCells();
        return 0;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// ---- painting helpers ------------------------------------------------------------------------------------

void CThumbListBox::RepaintItemPart(int nIndex, int nCode, int nMaxWidth)
{
    CRect rc;
    if (!m_hWnd || GetItemPartRect(nIndex, &rc, nCode) < 0 || rc.IsRectEmpty())
        return;
    // A negative width means the full part. A limit can narrow the rectangle but not widen it.
    if (nMaxWidth >= 0)
        rc.right = std::min<int>(rc.right, rc.left + nMaxWidth);
    // The background is not erased first, and UpdateWindow paints at once instead of waiting for
    // the next paint message.
    InvalidateRect(&rc, FALSE);
    UpdateWindow();
}

void CThumbListBox::RepaintItemNow(int nIndex)
{
    RepaintItemPart(nIndex, kItemCell);
}

// ---- loading on demand --------------------------------------------------------------------------------

void CThumbListBox::SetLoadOnDemand(BOOL bOn)
{
    m_bLoadOnDemand = bOn;
    // -1 means that nothing is pending. Switching the mode in either direction forgets what was
    // noted before.
    m_nPendingFirst = m_nPendingLast = -1;
}

void CThumbListBox::GetPendingRange(int* pnFirst, int* pnLast) const
{
    if (pnFirst)
        *pnFirst = m_nPendingFirst;
    if (pnLast)
        *pnLast = m_nPendingLast;
}

// Handles one pending entry per call, so the caller repeats it until it returns 0. A return of 1
// means an entry was processed, even if the parent supplied no picture.
int CThumbListBox::LoadVisibleItems()
{
    if (!m_bLoadOnDemand || m_nPendingFirst < 0 || !m_hWnd)
        return 0;
    CRect client;
    GetClientRect(&client);
    const CSize cell = CellSize();
    // Rounded up so that partly visible cells count: a width of 250 with cells of 100 gives 3
    // columns.
    const int columns = (client.Width() + cell.cx - 1) / cell.cx;
    const int rows = (client.Height() - StripHeight() + cell.cy - 1) / cell.cy;
    const int first = GetTopIndex();
    // Entries past the end (deleted since they were drawn) are never asked for.
    const int last = std::min(first + columns * rows - 1, GetCount() - 1);
    if (last < first) {
        m_nPendingFirst = m_nPendingLast = -1;
        return 0;
    }
    // The range is cut to what is visible now: pending 2 to 40 with 10 to 21 in view becomes 10 to
    // 21. Entries that scrolled away are noted again when they are next drawn. std::clamp needs
    // first <= last, which the check above guarantees.
    m_nPendingFirst = std::clamp(m_nPendingFirst, first, last);
    m_nPendingLast = std::min(last, std::max(first, m_nPendingLast));

    const int nIndex = m_nPendingFirst;
    if (KitBitmap* pImage = RequestItemImage(nIndex, TRUE)) {
        CRect rc;
        // The request may have changed the list, so the entry's rectangle is looked up afterwards
        // and the picture is skipped if the index no longer exists.
        if (GetItemPartRect(nIndex, &rc, kItemImage) > 0) {
            // The picture is painted straight into the window, without invalidating the entry, so
            // DrawItem does not run again for it.
            CClientDC dc(this);
            m_cell.DrawImage(&dc, m_hWnd, pImage, rc, 0);
        }
    }
    if (++m_nPendingFirst > m_nPendingLast)
        m_nPendingFirst = m_nPendingLast = -1;
    return 1;
}

// ---- label editing -----------------------------------------------------------------------------------

void CThumbListBox::EnableLabelEdit(BOOL bOn)
{
    // The text being edited is the record's szText, shown in the sub line, not its szLabel.
    // Without that line there is no place to edit, and the request is turned down.
    m_bLabelEdit = (bOn && (m_cell.GetStyle() & CDrawThumb::kSubLine)) ? TRUE : FALSE;
}

void CThumbListBox::CreateLabelEdit()
{
    if (m_edit.m_hWnd || !m_hWnd)
        return;
    CRect rc;
    // The rectangle is provisional, since BeginLabelEdit moves the control to its entry. It is
    // created without WS_VISIBLE and stays hidden until then.
    GetItemPartRect(-1, &rc, kItemSubLine);
    if (!m_edit.Create(WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | ES_WANTRETURN | ES_AUTOHSCROLL, rc, this, kEditId))
        return;
    m_edit.SetFont(m_cell.GetFont());
    // One unit of the field is left for the terminator, so a typed text is not cut when it is
    // copied.
    m_edit.LimitText(THUMBITEMDATA::kTextSize - 1);
}

void CThumbListBox::BeginLabelEdit(int nIndex)
{
    if (nIndex < 0 || !m_bLabelEdit)
        return;
    if (!m_edit.m_hWnd)
        CreateLabelEdit();
    if (!m_edit.m_hWnd)
        return;
    CRect rc;
    if (GetItemPartRect(nIndex, &rc, kItemSubLine) < 0)
        return;
    m_nEditItem = nIndex;
    m_edit.MoveWindow(&rc);
    m_edit.SetWindowText(GetItemText(nIndex));
    m_edit.ShowWindow(SW_SHOW);
    m_edit.SetFocus();
    m_edit.SetSel(0, -1);
    // The parent is told once the control is in place and filled. A result of 1 refuses the edit;
    // the control is hidden again, and EndLabelEdit then sends no closing notification.
    if (SendNotify(TLN_BEGINLABELEDIT, nIndex, 0) == 1)
        m_edit.ShowWindow(SW_HIDE);
}

// Closes an open edit and reports it to the parent. The text is not stored here: the parent has to
// call SetItemText if it accepts it. Without a control, one is merely created for later use.
void CThumbListBox::EndLabelEdit()
{
    if (!m_edit.m_hWnd) {
        CreateLabelEdit();
        return;
    }
    if (m_edit.IsWindowVisible() && GetParent() && m_bLabelEdit) {
        const CString text = m_edit.GetWindowText();
        WCHAR buffer[THUMBITEMDATA::kTextSize];
        // The value stays 0 when the text is unchanged or the edit was cancelled; otherwise it
        // points to a local copy that is valid during the notification.
        LPARAM value = 0;
        if (m_nEditItem >= 0 && text != GetItemText(m_nEditItem)) {
            CopyField(buffer, THUMBITEMDATA::kTextSize, text);
            value = LPARAM(buffer);
        }
        SendNotify(TLN_ENDLABELEDIT, m_nEditItem, value);
    }
    m_edit.ShowWindow(SW_HIDE);
}

void CThumbListBox::EditLabelOnClick(int nIndex, CPoint pt)
{
    if (nIndex < 0 || !m_bLabelEdit)
        return;
    CRect rc;
    // Editing starts only if the click lies on the entry's sub line, not elsewhere in the cell.
    if (GetItemPartRect(nIndex, &rc, kItemSubLine) > 0 && rc.PtInRect(pt))
        BeginLabelEdit(nIndex);
}

BOOL CThumbListBox::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    if (pHdr && pHdr->hwndFrom == m_edit.m_hWnd && m_edit.m_hWnd) {
        if (pHdr->code == LEN_CANCEL) {
            // Cleared before EndLabelEdit runs, so the closing notification carries item -1 and no
            // text, which is how the parent recognises a cancelled edit.
            m_nEditItem = -1;
            EndLabelEdit();
        } else if (pHdr->code == LEN_OK) {
            EndLabelEdit();
        }
    }
    return CListBox::OnNotify(wParam, lParam, pResult);
}

// ---- mouse -------------------------------------------------------------------------------------------

void CThumbListBox::DeselectAllBut(int nIndex)
{
    // An index of -1 matches no entry, so the whole selection is cleared.
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (i != nIndex && GetSel(i) > 0)
            SetSel(i, FALSE);
}

void CThumbListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    // An open edit is closed first, while m_nEditItem still names its entry and before the click
    // can change the selection.
    EndLabelEdit();
    m_bClickOnSel = FALSE;
    const int nIndex = HitTest(point.x, point.y, kItemCell);
    if (nIndex >= 0) {
        if (IsMultiSelList()) {
            // A plain click on an entry already selected must not reduce the selection yet, so the
            // base class is bypassed. OnLButtonUp deselects the others once the button is
            // released.
            if (GetSel(nIndex) > 0 && !(nFlags & (MK_SHIFT | MK_CONTROL))) {
                m_bClickOnSel = TRUE;
                SetCaretIndex(nIndex, FALSE);
                return; // the selection stays as it is
            }
        } else if (GetCurSel() == nIndex) {
            // A click on the current entry is remembered as a possible start of editing; the base
            // class still handles the press.
            m_bClickOnSel = TRUE;
        }
    }
    CListBox::OnLButtonDown(nFlags, point);
}

void CThumbListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    CListBox::OnLButtonUp(nFlags, point);
    const int nIndex = HitTest(point.x, point.y, kItemCell);
    if (IsMultiSelList()) {
        // Both the press and the release must have met a selected entry. The other entries are
        // then deselected, and the click may open the edit control.
        if (nIndex >= 0 && GetSel(nIndex) > 0 && m_bClickOnSel) {
            DeselectAllBut(nIndex);
            EditLabelOnClick(nIndex, point);
        }
    } else if (m_bClickOnSel) {
        // The index can be -1 if the button was released off the entries; EditLabelOnClick ignores
        // that.
        EditLabelOnClick(nIndex, point);
    }
    m_bClickOnSel = FALSE;
}

void CThumbListBox::OnRButtonDown(UINT nFlags, CPoint point)
{
    EndLabelEdit();
    m_bClickOnSel = FALSE;
    const int nIndex = HitTest(point.x, point.y, kItemCell);
    if (!IsMultiSelList()) {
        const int cur = GetCurSel();
        // An existing selection moves to the clicked entry, and -1 from a click on empty space
        // clears it. With nothing selected, a right click selects nothing here.
        if (cur != LB_ERR && cur != nIndex)
            SetCurSel(nIndex);
    } else if (nIndex >= 0) {
        if (nFlags & MK_CONTROL) {
            SetSel(nIndex, GetSel(nIndex) > 0 ? FALSE : TRUE);
        } else if (nFlags & MK_SHIFT) {
            // The range starts at the nearest selected entry above the click: with 2 and 5
            // selected, a click on 8 selects 5 to 8. Without one, just the clicked entry is
            // selected. The search has to come before the selection is cleared.
            int from = nIndex;
            for (int i = nIndex - 1; i >= 0; --i)
                if (GetSel(i) > 0) {
                    from = i;
                    break;
                }
            DeselectAllBut(-1);
            SelItemRange(TRUE, from, nIndex);
        } else if (GetSel(nIndex) > 0) {
            // The selection is kept while the button is down; OnRButtonUp reduces it to this
            // entry.
            m_bClickOnSel = TRUE;
        } else {
            DeselectAllBut(nIndex);
            SetSel(nIndex, TRUE);
        }
    }
    if (nIndex >= 0)
        SetCaretIndex(nIndex, FALSE);
    CListBox::OnRButtonDown(nFlags, point);
    // A list box does not send LBN_SELCHANGE for selections made by code, so it is sent here. It
    // goes out for a right click on an entry even if the selection stayed the same.
    if ((CWnd::GetStyle() & LBS_NOTIFY) && nIndex >= 0)
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE), LPARAM(m_hWnd.toParam()));
}

void CThumbListBox::OnRButtonUp(UINT nFlags, CPoint point)
{
    // The counterpart of the left button's release, without opening the edit control.
    if (IsMultiSelList() && m_bClickOnSel) {
        const int nIndex = HitTest(point.x, point.y, kItemCell);
        if (nIndex >= 0 && GetSel(nIndex) > 0)
            DeselectAllBut(nIndex);
    }
    m_bClickOnSel = FALSE;
    CListBox::OnRButtonUp(nFlags, point);
}

// ---- button strip ------------------------------------------------------------------------------------

BOOL CThumbListBox::IsButtonStripOn() const { return m_hWnd && (CWnd::GetStyle() & TLS_BUTTONSTRIP) ? TRUE : FALSE; }

// Zero while the strip is off, so size calculations can subtract it without asking first.
int CThumbListBox::StripHeight() const { return IsButtonStripOn() ? m_nStripHeight : 0; }

void CThumbListBox::SetButtonStripSize(int nButtonWidth, int nStripHeight)
{
    // Negative sizes are treated as 0.
    m_nButtonWidth = std::max(0, nButtonWidth);
    m_nStripHeight = std::max(0, nStripHeight);
    if (IsButtonStripOn())
        LayoutStrip();
}

CScrollButton* CThumbListBox::GetScrollButton(UINT nID)
{
    // The four button ids are consecutive, which lets the distance from kButtonLeft serve as the
    // array index.
    if (nID < kButtonLeft || nID > kButtonRight)
        return nullptr;
    return &m_buttons[nID - kButtonLeft];
}

void CThumbListBox::SetButtonStripMode(BOOL bOn)
{
    // bOn is reduced to TRUE or FALSE first, since another nonzero value would not compare equal
    // to the current state.
    if (!m_hWnd || (bOn ? TRUE : FALSE) == IsButtonStripOn())
        return;
    if (bOn) {
        // Saved before the scroll bar bits are removed, so that switching the strip off can bring
        // them back.
        m_dwSavedStyle = CWnd::GetStyle();
        ModifyStyle(WS_HSCROLL | WS_VSCROLL, TLS_BUTTONSTRIP);
        ApplyStripMode(TRUE);
    } else {
        const DWORD now = CWnd::GetStyle();
        const DWORD want = m_dwSavedStyle & ~TLS_BUTTONSTRIP;
        // Only the bits that differ are touched: those set now but not wanted are removed, and
        // those wanted but not set are added.
        ModifyStyle(now & ~want, want & ~now);
        ApplyStripMode(FALSE);
    }
}

// Shows (creating them once) or hides the four buttons; the strip's style bit is already set.
void CThumbListBox::ApplyStripMode(BOOL bOn)
{
    if (bOn) {
        // Nonzero when SetButtonStripMode has already saved the style. For a window created with
        // the strip, the style is saved here, without the strip bit, before the next line changes
        // it.
        if (!m_dwSavedStyle)
            m_dwSavedStyle = CWnd::GetStyle() & ~TLS_BUTTONSTRIP;
        // WS_CLIPCHILDREN keeps the list's own painting from running over the buttons.
        ModifyStyle(WS_HSCROLL | WS_VSCROLL, WS_CLIPCHILDREN);
        CreateStripButtons();
        for (CScrollButton& b : m_buttons)
            b.ShowWindow(SW_SHOW);
        LayoutStrip();
    } else {
        // Buttons are hidden rather than destroyed, so the next switch to strip mode reuses them.
        for (CScrollButton& b : m_buttons)
            if (b.m_hWnd)
                b.ShowWindow(SW_HIDE);
    }
}

void CThumbListBox::CreateStripButtons()
{
    for (UINT i = 0; i < 4; ++i) {
        CScrollButton& b = m_buttons[i];
        // Existing buttons are left alone. New ones start with an empty rectangle and get their
        // place from LayoutStrip.
        if (!b.m_hWnd)
            b.Create(u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_OWNERDRAW, CRect(0, 0, 0, 0), this,
                     kButtonLeft + i);
    }
}

void CThumbListBox::LayoutStrip()
{
    if (!IsButtonStripOn())
        return;
    CRect client;
    GetClientRect(&client);
    // The buttons stand side by side from the left at the bottom of the client area: a button
    // width of 20 puts them at 0, 20, 40 and 60.
    const int top = client.bottom - m_nStripHeight;
    for (int i = 0; i < 4; ++i) {
        CScrollButton& b = m_buttons[i];
        if (b.m_hWnd)
            b.MoveWindow(client.left + i * m_nButtonWidth, top, m_nButtonWidth, m_nStripHeight, TRUE);
    }
}

BOOL CThumbListBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(DWORD(wParam));
    if (HIWORD(DWORD(wParam)) == BN_CLICKED && nID >= kButtonLeft && nID <= kButtonRight) {
        // The order must match the button ids, left, up, down, right. A click is turned into the
        // same key message as the arrow key, so it moves through the list by way of OnKeyDown.
        static constexpr UINT keys[4] = {VK_LEFT, VK_UP, VK_DOWN, VK_RIGHT};
        SendMessage(WM_KEYDOWN, keys[nID - kButtonLeft], 0);
        return TRUE;
    }
    return CListBox::OnCommand(wParam, lParam);
}

void CThumbListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The base class acts first because these keys can scroll the list; the buttons are then put
    // back at the bottom edge.
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
    switch (nChar) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: LayoutStrip(); break;
    default: break;
    }
}
