#pragma once
// An owner-drawn list box showing its entries as a grid of thumbnail cells. Each entry is a
// THUMBITEMDATA record (two text lines, a file path, a picture, a caller value) that the list
// owns; one embedded CDrawThumb lays out and paints every cell. The list keeps its window a
// whole number of cells, can ask its parent for pictures only as their cells become visible,
// lets the user edit an entry's second line in place (CLabelEdit) and reports to its parent
// through WM_NOTIFY records (NMTHUMBLIST).
//
// Texts and paths hold at most 259 UTF-16 units and labels 31; longer ones are cut at the
// field (never inside a surrogate pair).
#include "controls/CDrawThumb.h"
#include "catalogue/CLabelEdit.h"
#include "catalogue/CScrollButton.h"
#include "framework/listctrl/CListBox.h"
#include "framework/wnd/WinMessages.h"

struct KitBitmap;

// The entry record. Its first field is the text, so a record pointer can be handed to the list
// box as its string.
struct THUMBITEMDATA {
    static constexpr int kTextSize = 260;
    static constexpr int kLabelSize = 32;
    static constexpr int kPathSize = 260;

    WCHAR szText[kTextSize] = {};   // the second line; the list-box string and sort key with LBS_HASSTRINGS
    WCHAR szLabel[kLabelSize] = {}; // the label line; empty shows the 1-based entry number
    WCHAR szPath[kPathSize] = {};   // the picture's file, handed to the parent when the picture is asked for
    KitBitmap* pImage = nullptr;    // the picture painted in the cell
    int bOwnImage = 0;              // 1 when the list allocated pImage and frees it
    KitBitmap* pDisplayImage = nullptr; // a second picture held with the entry and freed with it
    int nUserData = 0;              // the caller's value
};

// WM_NOTIFY record of the list (wParam is the list's control id).
struct NMTHUMBLIST {
    NMHDR hdr;
    int iItem = -1;
    LPARAM lParam = 0; // a pointer or a number, by code
};

constexpr UINT TLN_BEGINLABELEDIT = 4100; // iItem the entry; the parent answers 1 to cancel
constexpr UINT TLN_ENDLABELEDIT = 4101;   // iItem the entry (-1 after Esc); lParam the new text or null
constexpr UINT TLN_GETIMAGE = 4104;       // iItem the entry; lParam a 260-unit copy of its path

// List-box style bit: the arrow-button strip along the bottom of the client area.
constexpr DWORD TLS_BUTTONSTRIP = 0x8000;

class CThumbListBox : public CListBox {
    DECLARE_DYNAMIC(CThumbListBox)
public:
    // Part codes of GetItemPartRect and HitTest.
    static constexpr int kItemImage = 1;
    static constexpr int kItemSubLine = 2;
    static constexpr int kItemLabel = 4;
    static constexpr int kItemCell = 15;
    // Ids of the edit and the strip's buttons.
    static constexpr UINT kEditId = 105;
    static constexpr UINT kButtonLeft = 101;
    static constexpr UINT kButtonUp = 102;
    static constexpr UINT kButtonDown = 103;
    static constexpr UINT kButtonRight = 104;

    CThumbListBox();
    ~CThumbListBox() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    // A caller's mode value; changing it re-adds every entry in order.
    virtual void SetListMode(int nMode);
    virtual int GetListMode() const;

    // ---- cell appearance (the embedded cell; those changing the cell size re-lay the list) ----
    // Nothing when unchanged; else the cell's style with its preset, the cell size, and label
    // editing kept only while the style shows the second line.
    virtual void SetStyle(DWORD dwStyle, BOOL bRedraw, BOOL bResizeWindow);
    virtual DWORD GetStyle() const;
    virtual void SetImageSize(int cx, int cy, BOOL bRedraw, BOOL bResizeWindow);
    // Nothing without a window. Item height and column width become the cell size; the client
    // area is rounded to whole cells: with bResizeWindow the window is resized by the difference,
    // otherwise bRedraw repaints the list at once.
    virtual void SetCellSize(int cx, int cy, BOOL bRedraw, BOOL bResizeWindow);
    virtual void SetFrameMargin(int x, int y, BOOL bRedraw);
    virtual void GetFrameMargin(int* px, int* py) const;
    virtual void SetSpacing(int x, int y, BOOL bRedraw);
    virtual void GetSpacing(int* px, int* py) const;
    virtual void SetMargins(int x, int y, BOOL bRedraw);
    virtual void GetMargins(int* px, int* py) const;
    virtual void SetBackColor(COLORREF cr);
    virtual COLORREF GetBackColor() const;
    virtual void SetBackBitmap(LPCTSTR lpszName);
    virtual void SetMarginColor(COLORREF cr);
    virtual COLORREF GetMarginColor() const;
    virtual void SetSubLabelColors(COLORREF crText, COLORREF crTextSel, COLORREF crBox);
    virtual void SetSubLabelColorsFrom(const COLORREF* pcrText, const COLORREF* pcrTextSel, const COLORREF* pcrBox);
    virtual void SetLabelColors(COLORREF crNormal, COLORREF crSel);
    virtual void GetLabelColors(COLORREF* pcrNormal, COLORREF* pcrSel) const;
    virtual void SetFocusColor(COLORREF cr);
    virtual COLORREF GetFocusColor() const;
    // The cell font (not the window's).
    virtual void SetFont(CFont* pFont);
    virtual void SetFontFace(const CString& strFace, int nSize);
    virtual CFont* GetFont();

    // ---- entries ----
    // Refuses (-1) a null record and one with neither picture nor path. bCopyItem: the list
    // works on a copy, else it takes pItem (allocated with new; the list deletes it).
    // bCopyImage: the entry gets its own copy of the picture. Returns the new index or -1.
    virtual int AddItem(THUMBITEMDATA* pItem, BOOL bCopyImage, BOOL bCopyItem);
    virtual int DeleteString(UINT nIndex);
    virtual int InsertItem(int nIndex, THUMBITEMDATA* pItem, BOOL bCopyImage, BOOL bCopyItem);
    // Rounds a size to whole cells (auto-size on; else 0 and nothing changes). bClientSizes
    // FALSE: window sizes. nRound -1: the list's own rounding mode.
    virtual int CalcWindowSize(int* pcx, int* pcy, BOOL bClientSizes, int nRound);
    // One step of loading pictures on demand: asks for the next pending visible entry. 1 while
    // there may be more, 0 when there is nothing to do.
    virtual int LoadVisibleItems();
    // The entry whose part (codes above) lies under the client point, else -1 (outside the
    // client area, past the last entry, or beside the part).
    virtual int HitTest(int x, int y, int nCode);
    // nIndex -1: the part of a cell at (0, 0). -1 when the entry has no rectangle, else 1.
    virtual int GetItemPartRect(int nIndex, CRect* pRect, int nCode);
    virtual int SetItemText(int nIndex, LPCTSTR lpszText);
    virtual CString GetItemText(int nIndex) const;
    // Into a caller buffer of THUMBITEMDATA::kTextSize units; the length, -1 for a null buffer.
    virtual int GetItemTextBuf(int nIndex, LPTSTR lpszBuffer) const;
    virtual int GetItemTextLength(int nIndex) const;
    virtual int SetItemLabel(int nIndex, LPCTSTR lpszLabel);
    virtual CString GetItemLabel(int nIndex) const;
    virtual int GetItemLabelBuf(int nIndex, LPTSTR lpszBuffer) const;
    virtual int SetItemPath(int nIndex, LPCTSTR lpszPath);
    virtual CString GetItemPath(int nIndex) const;
    virtual int GetItemPathBuf(int nIndex, LPTSTR lpszBuffer) const;
    virtual int SetItemUserData(int nIndex, int nValue);
    virtual int GetItemUserData(int nIndex) const;
    // Frees the record's owned picture and its display picture; with bCopy and a picture the
    // record gets its own copy. 1, or -1 for no record.
    virtual int SetItemImage(THUMBITEMDATA* pItem, const KitBitmap* pImage, BOOL bCopy);
    virtual int SetItemImageAt(int nIndex, const KitBitmap* pImage, BOOL bCopy, BOOL bRedraw);
    virtual KitBitmap* GetItemImage(int nIndex) const;
    virtual int SetItemDisplayImage(int nIndex, const KitBitmap* pImage, int nUnused, BOOL bRedraw);
    // The picture painting uses (the entry's picture).
    virtual KitBitmap* GetItemDisplayImage(int nIndex) const;
    // The entry's picture; without one and with bAsk the parent is sent TLN_GETIMAGE first.
    virtual KitBitmap* RequestItemImage(int nIndex, BOOL bAsk);

    // The record of an entry, or null.
    THUMBITEMDATA* GetItemRecord(int nIndex) const;

    // Label editing is on only while the cells show the second line.
    void EnableLabelEdit(BOOL bOn);
    BOOL IsLabelEditEnabled() const { return m_bLabelEdit; }
    void BeginLabelEdit(int nIndex);
    void EndLabelEdit();
    int GetEditItem() const { return m_nEditItem; }
    CLabelEdit* GetLabelEdit() { return &m_edit; }

    void SetLoadOnDemand(BOOL bOn);
    void GetPendingRange(int* pnFirst, int* pnLast) const;

    void SetAutoSize(BOOL bOn) { m_bAutoSize = bOn; }
    void SetRoundMode(int nMode) { m_nRoundMode = nMode; }
    int GetRoundMode() const { return m_nRoundMode; }

    // The arrow-button strip: on keeps the window style and takes the scroll bars off; off
    // restores it. SetButtonStripSize gives the strip's height and each button's width.
    void SetButtonStripMode(BOOL bOn);
    BOOL IsButtonStripOn() const;
    void SetButtonStripSize(int nButtonWidth, int nStripHeight);
    CScrollButton* GetScrollButton(UINT nID);

    CDrawThumb& GetCell() { return m_cell; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;

    void CreateLabelEdit();
    // Starts editing when pt lies in the entry's second-line box and editing is on.
    void EditLabelOnClick(int nIndex, CPoint pt);

private:
    // Posted by OnSize: the window is rounded to whole cells once the size change is over.
    static constexpr UINT kRoundWindowMessage = WM_USER + 0x121;
    void RoundWindowToCells();
    int AddRecord(int nIndex, THUMBITEMDATA* pRec);
    LRESULT SendNotify(UINT nCode, int nItem, LPARAM lParam);
    bool IsMultiSelList() const;
    void DeselectAllBut(int nIndex);
    void RepaintItemPart(int nIndex, int nCode, int nMaxWidth = -1);
    void RepaintItemNow(int nIndex);
    int StripHeight() const;
    void CreateStripButtons();
    void LayoutStrip();
    void ApplyStripMode(BOOL bOn);
    CSize CellSize() const;
    void FreeRecordImages(THUMBITEMDATA* pRec);

    BOOL m_bLabelEdit = TRUE;
    int m_nEditItem = -1;
    CLabelEdit m_edit;
    DWORD m_dwSavedStyle = 0;
    CScrollButton m_buttons[4];
    int m_nButtonWidth = 0;
    int m_nStripHeight = 0;
    int m_nListMode = 0;
    BOOL m_bClickOnSel = FALSE;
    BOOL m_bHScrollMark = FALSE;
    BOOL m_bVScrollMark = FALSE;
    int m_nRoundMode = 1;
    BOOL m_bAutoSize = TRUE;
    BOOL m_bLoadOnDemand = FALSE;
    int m_nPendingFirst = -1;
    int m_nPendingLast = -1;
    CDrawThumb m_cell;
};
