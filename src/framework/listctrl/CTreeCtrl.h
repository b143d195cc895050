#pragma once
// A tree view ("SysTreeView32"): items with children, expanded and collapsed, drawn by the
// window with indentation, optional lines and +/- buttons, and images from SetImageList.
// Handles (HTREEITEM) are ids, never pointers. Notifications go to the parent as WM_NOTIFY
// with an NMTREEVIEW: TVN_SELCHANGING (a nonzero result keeps the selection) and
// TVN_SELCHANGED for every selection change (action TVC_BYMOUSE, TVC_BYKEYBOARD or
// TVC_UNKNOWN for SelectItem); TVN_ITEMEXPANDING (a nonzero result keeps the state) and
// TVN_ITEMEXPANDED when the user expands or collapses (Expand itself sends neither, as in
// Windows); NM_CLICK, NM_DBLCLK (an NMHDR); TVN_DELETEITEM for each deleted item.
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/listctrl/CItemListWnd.h"

#include <map>
#include <vector>

class CDC;
class CImageList;

class CTreeCtrl : public CItemListWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl();
    ~CTreeCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // hInsertAfter: an item of hParent, TVI_FIRST, TVI_LAST or TVI_SORT. Null on failure.
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    // Deletes the item and its children (TVI_ROOT: everything).
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    UINT GetCount() const;

    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    BOOL ItemHasChildren(HTREEITEM hItem) const;

    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;

    // TVE_EXPAND, TVE_COLLAPSE, TVE_TOGGLE.
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL SelectItem(HTREEITEM hItem);
    HTREEITEM GetSelectedItem() const;
    BOOL EnsureVisible(HTREEITEM hItem);
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    // A new image list (the caller's) with one picture of the item as its row shows it, its
    // image and its text, for the picture that follows the pointer in a drag; null for no item.
    CImageList* CreateDragImage(HTREEITEM hItem);
    // The drop-target mark (drawn like the selection); null clears it.
    BOOL SelectDropTarget(HTREEITEM hItem);
    HTREEITEM GetDropHilightItem() const;
    // Scrolls the rows by nLines (negative: up), within the rows there are.
    void ScrollLines(int nLines);

    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;

    static void RegisterClass();

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint() override;
    int maxTop() const override;

private:
    struct Node {
        QString text;
        int image = 0;
        int selImage = 0;
        LPARAM data = 0;
        bool expanded = false;
        HTREEITEM parent = nullptr;
        std::vector<HTREEITEM> children;
    };
    // Handles are ids; the highest ones are TVI_ROOT, TVI_FIRST, TVI_LAST and TVI_SORT.
    static std::uintptr_t idOf(HTREEITEM h);
    static HTREEITEM handleOf(std::uintptr_t id);
    static bool isSpecial(HTREEITEM h);
    Node* node(HTREEITEM h);
    const Node* node(HTREEITEM h) const;
    std::vector<HTREEITEM>& siblingsOf(HTREEITEM hParent);
    const std::vector<HTREEITEM>& siblingsOf(HTREEITEM hParent) const;
    int depth(HTREEITEM h) const;
    // The rows shown, in order (every item whose ancestors are expanded).
    std::vector<HTREEITEM> visibleRows() const;
    int rowHeight() const;
    int indent() const { return 19; }
    bool rowRect(HTREEITEM h, CRect& rc, bool bTextOnly) const;
    void fillItem(TVITEM& item, HTREEITEM h) const;
    LRESULT notify(int code, UINT action, HTREEITEM hOld, HTREEITEM hNew, CPoint pt = CPoint(0, 0));
    LRESULT notifySimple(int code);
    bool select(HTREEITEM h, UINT action);
    bool userExpand(HTREEITEM h, UINT code);
    bool setExpanded(HTREEITEM h, bool expand);
    void deleteTree(HTREEITEM h);
    void onLButtonDown(CPoint pt);
    void onMouseMove(UINT nFlags, CPoint pt);
    void onLButtonDblClk(CPoint pt);
    void onKeyDown(UINT nChar);
    // The TVM_* messages that take more than a line.
    LRESULT insertItem(const TVINSERTSTRUCT* is);
    BOOL deleteItem(HTREEITEM h);
    LRESULT nextItem(UINT nCode, HTREEITEM h);
    BOOL itemRecord(UINT message, TVITEM* p);
    BOOL ensureVisible(HTREEITEM h);

    std::map<std::uintptr_t, Node> m_nodes;
    std::vector<HTREEITEM> m_roots;
    std::uintptr_t m_nextId = 1;
    HTREEITEM m_selected = nullptr;
    HTREEITEM m_dropTarget = nullptr;
    HTREEITEM m_pressedItem = nullptr; // the item the left button went down on, until it moves or is released
    CPoint m_pressPoint;
    CImageList* m_pImages = nullptr;
    CImageList* m_pState = nullptr;
};
