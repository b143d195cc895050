#pragma once
// A list box ("ListBox"): a list of strings or owner-drawn items with item data, single,
// multiple or extended selection, one or several columns, drawn by the window itself into its
// surface (so item rectangles and owner-draw calls are exact):
//
// - Owner draw (LBS_OWNERDRAWFIXED / LBS_OWNERDRAWVARIABLE): WM_MEASUREITEM goes to the parent
//   once at creation (fixed) or for each new item (variable); every paint sends WM_DRAWITEM with
//   ODA_DRAWENTIRE for each visible item in the update area; a selection change draws the old
//   and the new item at once with ODA_SELECT, a focus change the caret item with ODA_FOCUS.
//   The parent's default handling reflects them to this object's DrawItem, MeasureItem,
//   CompareItem and DeleteItem (OnChildNotify).
// - Notifications (WM_COMMAND to the parent): LBN_SELCHANGE after a selection by mouse (on the
//   button's release) or keyboard, LBN_DBLCLK, LBN_SELCANCEL with LBS_NOTIFY; LBN_SETFOCUS and
//   LBN_KILLFOCUS always. Selections made by the program send nothing.
// - Every LB_* message is answered through SendMessage as well as the members.
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/listctrl/CItemListWnd.h"

#include <QElapsedTimer>

#include <optional>
#include <vector>

class CDC;
class CComboBox;

class CListBox : public CItemListWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox();
    ~CListBox() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- items ----------------------------------------------------------------------------------
    // With LBS_SORT the string goes to its sorted place (case ignored; equal strings after the
    // ones already there). Owner-drawn lists without LBS_HASSTRINGS take lpszItem's value as the
    // item data. Returns the index, or LB_ERR.
    int AddString(LPCTSTR lpszItem);
    int AddString(const CString& str) { return AddString(str.GetString()); }
    // nIndex -1 appends; never sorts.
    int InsertString(int nIndex, LPCTSTR lpszItem);
    int InsertString(int nIndex, const CString& str) { return InsertString(nIndex, str.GetString()); }
    // Returns the number of items left, or LB_ERR.
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    CString GetText(int nIndex) const;
    int GetTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, DWORD_PTR(pData)); }
    // The first item after nStartAfter (-1: from the top, wrapping round) whose text starts with
    // lpszItem / equals it, case ignored; LB_ERR when none.
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    // Finds (by prefix) and selects; single-selection lists only.
    int SelectString(int nStartAfter, LPCTSTR lpszItem);

    // ---- selection ------------------------------------------------------------------------------
    int GetCurSel() const;
    // -1 clears. LB_ERR for multiple-selection lists or a bad index.
    int SetCurSel(int nSelect);
    int GetSel(int nIndex) const;
    // Multiple-selection lists; nIndex -1 is every item.
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
    int GetAnchorIndex() const { return m_anchor; }
    void SetAnchorIndex(int nIndex);

    // ---- layout --------------------------------------------------------------------------------
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int GetItemRect(int nIndex, LPRECT lpRect) const;
    // The nearest item; bOutside is set when pt lies outside the client area or below the items.
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    void SetColumnWidth(int cxWidth);
    int GetHorizontalExtent() const { return m_horzExtent; }
    void SetHorizontalExtent(int cxExtent);

    // ---- owner draw (reached through reflection) -----------------------------------------------
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    virtual int VKeyToItem(UINT nKey, UINT nIndex);
    virtual int CharToItem(UINT nKey, UINT nIndex);

    // Registers the window class "ListBox" (done by the constructor too).
    static void RegisterClass();

protected:
    friend class CComboBox;

    QWidget* GetClientWidget() const override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The control's own behaviour: LB_* messages, painting, mouse, keys, focus, size, font.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint() override;
    int maxTop() const override;
    // The vertical bar, or the horizontal one of a multicolumn list or a horizontal extent.
    void updateScrollBar() override;
    void barScrolled() override;

    // ---- for derived lists (drag list box, the combo box's list) ---------------------------------
    bool IsOwnerDraw() const;
    bool HasStrings() const;
    bool IsMultiSel() const;
    // Draws one item now (its action and state as Windows gives them).
    void RedrawItemNow(int nIndex, UINT nAction);
    // Sends a notification code to the owner (WM_COMMAND), LBS_NOTIFY permitting.
    void Notify(UINT nCode, bool bAlways = false);
    // Moves an item (text, data, selection, height) to a new index.
    void MoveItem(int nFrom, int nTo);
    // Ends the list's own mouse tracking (a derived list took the press over).
    void StopMouseTracking() { m_captured = false; }
    // The combo box this list belongs to (null for a plain list box).
    CComboBox* m_pCombo = nullptr;

private:
    struct Item {
        QString text;
        DWORD_PTR data = 0;
        bool selected = false;
        int height = 0; // variable owner draw
    };

    // Item texts compare with case ignored.
    static int compareText(const QString& a, const QString& b);
    int insertAt(int nIndex, LPCTSTR lpszItem, bool bSort);
    int sortedPos(const QString& text, DWORD_PTR data) const;
    void sendDeleteItem(int nIndex);
    int measureItem(int nIndex);
    int itemHeightAt(int nIndex) const;
    int rowsPerColumn() const;
    int pageSize() const;
    bool itemRect(int nIndex, CRect& rc) const;
    int itemAtPoint(CPoint pt, bool* pOutside) const;
    void drawItem(CDC* pDC, int nIndex, const CRect& rc, UINT nAction);
    void paintBackground(CDC* pDC, const CRect& rc);
    HBRUSH backgroundBrush(CDC* pDC);
    void scrollBarMoved(int value);
    void ensureVisible(int nIndex);
    void moveCaret(int nIndex);
    // Single selection: selects nIndex (-1: none), drawing the changed items.
    void setSingleSel(int nIndex, bool bNotify);
    void setSelRange(int nFirst, int nLast, bool bSelect);
    void mouseSelect(int nIndex, UINT nFlags, bool bFirst);
    void afterItemsChanged();
    void defaultItemHeight();
    CWnd* owner() const;
    UINT ctlType() const;
    UINT ctlId() const;
    HWND ctlHwnd() const;
    LRESULT sendToOwner(UINT message, WPARAM wParam, LPARAM lParam);
    // The groups of messages DefWindowProc hands on; nullopt for a message not in the group.
    std::optional<LRESULT> windowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> itemMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> selectionMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> layoutMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT findString(UINT message, WPARAM wParam, LPARAM lParam);
    void onCreate();
    void onSize(WPARAM wParam, LPARAM lParam);
    void onLButtonDown(UINT nFlags, CPoint point);
    void onLButtonUp();
    void onMouseMove(UINT nFlags, CPoint point);
    void onKeyDown(UINT nChar);
    void onChar(UINT nChar);
    void onWheel(short zDelta);
    void onFocus(bool bIn);

    std::vector<Item> m_items;
    int m_curSel = -1;     // single selection
    int m_caret = 0;       // focus item
    int m_anchor = -1;
    int m_itemHeight = 0;
    bool m_itemHeightSet = false;
    int m_columnWidth = 0;
    int m_horzExtent = 0;
    int m_horzOffset = 0;
    bool m_captured = false;
    bool m_resizing = false;
    QString m_typed;
    QElapsedTimer m_typedTimer;
};
