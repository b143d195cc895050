#pragma once
// The page panel "頁面控制項": a small modeless window listing the document's pages in a tree
// (in the e-diary kind one item per entry with its pages under it). Choosing an item shows
// that page in the editing view; a double click on a page of an e-diary opens the entry's
// properties; in a photo book pages are reordered by dragging them in the tree. The document
// makes the panel with itself and shows or hides it with its page-control command; the
// document and the view keep the tree in step through UpdateTree.
#include "framework/dialog/CDialog.h"
#include "framework/listctrl/CImageList.h"
#include "framework/listctrl/CTreeCtrl.h"

#include <memory>

class CDtpDocument;
class CDtpPage;
class CDtpView;

class CPageControlDlg : public CDialog {
    DECLARE_DYNAMIC(CPageControlDlg)
public:
    explicit CPageControlDlg(CDtpDocument* pDocument);
    ~CPageControlDlg() override;
    CPageControlDlg(const CPageControlDlg&) = delete;
    CPageControlDlg& operator=(const CPageControlDlg&) = delete;

    // Makes the modeless window from template 392 with no parent of its own: it belongs to the
    // main window, as a dialog made without a parent does. It starts hidden.
    BOOL Create();
    // Mode 0 rebuilds the tree, mode 1 selects the item of the view's current page; any
    // other mode, a panel without window and one without document do nothing.
    void UpdateTree(int nMode);

    CDtpDocument* GetDocument() const { return m_pDoc; }
    // The label of a page item of a document that is not an e-diary.
    static CString PageItemText(CDtpDocument* pDoc, int nPage);

    CTreeCtrl m_tree;
    CDtpDocument* m_pDoc = nullptr; // not owned
    CImageList m_imageList;
    HTREEITEM m_hEntryItem = nullptr; // the e-diary entry item inserted last

    // Dragging pages (photo books only): the picture of the dragged row that follows the
    // pointer, whether a drag runs, the dragged item, and the tick count of the last press on
    // the panel's own surface.
    static constexpr int kDragKind = 19;
    std::unique_ptr<CImageList> m_pDragImage;
    BOOL m_bDragging = FALSE;
    HTREEITEM m_hDragItem = nullptr;
    DWORD m_dwPressTick = 0;
    // Ends a running drag without moving anything.
    void CancelDrag();
    // Moves pDragged to pTarget's place in the document's page list (before it when it came
    // from at or after it, else after it) and shows it; FALSE when either is not a page of the
    // document.
    BOOL MovePage(CDtpPage* pDragged, CDtpPage* pTarget);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;
    void OnClose() override;
    void OnDestroy() override;
    void OnSizing(UINT fwSide, LPRECT pRect) override;
    LRESULT OnSessionChange(WPARAM wParam, LPARAM lParam);
    void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    void FillTree();
    void FitTree();
    CDtpView* firstView() const;
    HTREEITEM insert(const CString& text, CDtpPage* pPage, int nImage, HTREEITEM hParent);
    bool dragsPages() const;
    // A point of the panel's client area in the tree's.
    CPoint toTree(CPoint point) const;
    // Ends the picture that follows the pointer and forgets it.
    void endDragImage();

    // Set while UpdateTree fills or selects: the tree's own selection notices then change
    // nothing (the view already shows that page, and a rebuild must not start another).
    bool m_bUpdating = false;

    DECLARE_MESSAGE_MAP()
};
