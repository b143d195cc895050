#pragma once
// The all-kinds chooser's grid: a page of up to nine sub-kind cells in three columns of three,
// each cell the sub-kind's picture (its code followed by "sU.png", "sD.png" or "sH.png" in the
// program folder's "Skin/png" folder) laid over the chooser's background, with its name beside
// it. The list holds every listed sub-kind; the page shows nine from a first item. Cells are
// painted and hit-tested at fixed places whatever rectangle the list box gives a row; a press
// selects nothing, the pointer over a cell shows its hover face, and a release over a cell picks
// it: the current kind and the preselected sub-kind are set, the code goes to the front of the
// user's recent list and message kPickMessage is posted to the parent.
#include "adapters/imaging/KitBitmap.h"
#include "framework/core/CRect.h"
#include "framework/listctrl/CListBox.h"
#include "framework/strings/CString.h"

#include <QString>

#include <vector>

// One sub-kind: its code (upper case), its name (the catalogue's value) and its kind (1 to 28).
struct ITEMCONTENT {
    CString strCode;
    CString strName;
    int nKind = 0;
};

class CBtnListBox : public CListBox {
    DECLARE_DYNAMIC(CBtnListBox)
public:
    static constexpr UINT kPickMessage = 1134;
    static constexpr int kCellsPerPage = 9;
    static constexpr int kRecentPlaces = 11;
    // The grid keeps its whole height (LBS_NOINTEGRALHEIGHT): cut to whole 91-pixel rows it
    // would lose the bottom of the third row of cells.
    static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                    LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT;

    CBtnListBox();
    ~CBtnListBox() override;

    // The chooser's whole background the cells are laid over (the owner keeps it; may be null).
    void SetBackground(const KitBitmap* pBackground) { m_pBackground = pBackground; }

    void AddItem(const CString& code, const CString& name, int nKind);
    // Removes every item and empties the page.
    void Clear();
    // Shows the page from item nFirst (at most nine items; none past the end).
    void ShowFrom(int nFirst);
    // Empties the page's rows, the hovered cell and the drawn count.
    void ResetPage();

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Cell geometry: the picture and the hit area in list coordinates, the background crop in
    // the chooser's coordinates. Cell c is row c mod 3 of column c div 3.
    static CRect CellPictureRect(int nCell);
    static CRect CellHitRect(int nCell);
    static CRect CellCropRect(int nCell);
    // The first cell whose hit area holds the point, -1 for none.
    static int CellFromPoint(CPoint point);

    // Puts code at the front of the recent list kept in section "button" of the settings file
    // (keys "0" to "10"); places whose "status<n>" of section "Status" is 1 are pinned and keep
    // their codes. A code already listed (any case) leaves the list as it is.
    static void PutInRecentList(const CString& code, const QString& settingsPath);

    int GetItemTotal() const { return int(m_items.size()); }
    int GetFirstItem() const { return m_nFirst; }
    int GetHoverCell() const { return m_nHover; }
    int GetDrawnCount() const { return m_nDrawn; }
    // The items of the page shown (at most nine).
    int GetPageCount() const;
    const ITEMCONTENT& GetSlot(int nCell) const { return m_slots[size_t(nCell)]; }
    const std::vector<ITEMCONTENT>& GetItems() const { return m_items; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

    // Paints one cell: its name beside the picture, then the picture of the state's suffix.
    void DrawCell(CDC* pDC, int nCell, const char16_t* suffix);

    DECLARE_MESSAGE_MAP()

private:
    void DrawCellNow(int nCell, const char16_t* suffix);

    std::vector<ITEMCONTENT> m_items;
    ITEMCONTENT m_slots[kCellsPerPage];
    int m_nFirst = 0;
    int m_nHover = -1;
    int m_nDrawn = 0;
    const KitBitmap* m_pBackground = nullptr;
};
