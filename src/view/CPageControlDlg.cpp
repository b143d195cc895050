/*
 * Shows the document's pages as a tree, turns the view to the page chosen there and reorders pages
 * by dragging. Each row carries its CDtpPage pointer, which is looked up in the document's page
 * list whenever a row is chosen or dropped. The tree follows the document through UpdateTree, and
 * m_bUpdating keeps the selections made there from coming back through OnSelChanged as a user's
 * choice. A drag runs from OnBeginDrag through OnMouseMove to OnLButtonUp, with the mouse captured
 * by the dialog, and ends in MovePage or CancelDrag.
 */
#include "view/CPageControlDlg.h"

#include "controls/SkinBitmap.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/DiaryNode.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dc/CBitmap.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CWinApp.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "view/PageTabLabel.h"
#include "view/SessionNotify.h"
#include "resources/ObjectPanelDialogs.h"
#include "resources/PanelBitmaps.h"
#include "text/CDrawText.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "view/KeepAboveTabRow.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr UINT IDS_PAGE_N = 33898;
constexpr UINT ID_DIARY_PROPERTIES = 32929;
constexpr int kInsetSide = 5, kInsetTop = 15;
// The wParam values of WM_WTSSESSION_CHANGE for locking and unlocking the session.
constexpr WPARAM kSessionLocked = 7, kSessionUnlocked = 8;

// Gives the zero-based place of a page, or -1 when it is not in the list. Only pointers are
// compared, so pPage is never dereferenced. pDoc must not be null.
int PageIndex(CDtpDocument* pDoc, const CDtpPage* pPage)
{
    int i = 0;
    for (POSITION pos = pDoc->m_pages.GetHeadPosition(); pos; ++i)
        if (pDoc->m_pages.GetNext(pos) == pPage)
            return i;
    return -1;
}

} // namespace

IMPLEMENT_DYNAMIC(CPageControlDlg, CDialog)

BEGIN_MESSAGE_MAP(CPageControlDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZING()
    ON_MESSAGE(WM_WTSSESSION_CHANGE, &CPageControlDlg::OnSessionChange)
    ON_NOTIFY(TVN_SELCHANGED, IDC_PAGE_TREE, &CPageControlDlg::OnSelChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_PAGE_TREE, &CPageControlDlg::OnDblClk)
    ON_NOTIFY(TVN_BEGINDRAG, IDC_PAGE_TREE, &CPageControlDlg::OnBeginDrag)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CPageControlDlg::CPageControlDlg(CDtpDocument* pDocument) : CDialog(IDD_PAGE_PANEL, nullptr), m_pDoc(pDocument)
{
    if (!DialogTemplate::Find(IDD_PAGE_PANEL))
        RegisterObjectPanelDialogs();
}

CPageControlDlg::~CPageControlDlg()
{
    // Destroyed here, while the object is still a CPageControlDlg, so that OnDestroy runs and
    // finds the tree and the image list alive.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPageControlDlg::Create()
{
    // A second call keeps the existing window and reports success.
    if (GetSafeHwnd())
        return TRUE;
    // Made without a parent, a modeless dialog belongs to the main window: the window manager
    // then keeps it above the main window, which would otherwise cover it for good each time it
    // is activated (after a message box, a scan, a click on the page).
    CWnd* pMain = AfxGetMainWnd();
    return CDialog::Create(IDD_PAGE_PANEL, pMain && pMain->GetSafeHwnd() ? pMain : nullptr);
}

void CPageControlDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // This runs inside CDialog::OnInitDialog, so m_tree is attached before the rest of
    // OnInitDialog uses it.
    DDX_Control(pDX, int(IDC_PAGE_TREE), m_tree);
}

CDtpView* CPageControlDlg::firstView() const
{
    return m_pDoc ? m_pDoc->GetFirstDtpView() : nullptr;
}

BOOL CPageControlDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Repainted when the desktop is locked and unlocked; quietly nothing where that is not told.
    RegisterSessionNotify(m_hWnd);
    if (!m_pDoc)
        return TRUE;
    if (firstView()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        CRect window;
        GetWindowRect(&window);
        // QRect::right() and bottom() name the last pixel inside, hence the + 1. On a 1024 x 768
        // screen a 200 x 300 panel lands at x 1024 - 30 - 200 = 794 and y 768 - 70 - 300 = 398.
        MoveWindow(area.right() + 1 - 30 - window.Width(), area.bottom() + 1 - 70 - window.Height(), window.Width(),
                   window.Height());
        KeepAboveTabRow(this);
    }
    m_imageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 1);
    // The order fixes the image numbers FillTree uses: 0 for a diary entry, 1 for a page. Pure red
    // is the transparent colour.
    for (UINT nID : {IDB_TREE_ENTRY, IDB_TREE_PAGE}) {
        CBitmap bitmap;
        bitmap.CreateFromImage(BitmapResources::Lookup(nID));
        m_imageList.Add(&bitmap, RGB(255, 0, 0));
    }
    m_tree.SetImageList(&m_imageList, TVSIL_NORMAL);
    UpdateTree(0);
    FitTree();
    return TRUE;
}

void CPageControlDlg::FitTree()
{
    if (!m_tree.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    // A client area of 200 x 300 gives a tree at (5, 15) of 190 x 280.
    m_tree.MoveWindow(client.left + kInsetSide, client.top + kInsetTop, client.Width() - 2 * kInsetSide,
                      client.Height() - kInsetTop - kInsetSide);
}

// ---- the tree -----------------------------------------------------------------------------------

CString CPageControlDlg::PageItemText(CDtpDocument* pDoc, int nPage)
{
    // The same labels as the page tabs under the view.
    return PageTabLabel(pDoc, nPage);
}

HTREEITEM CPageControlDlg::insert(const CString& text, CDtpPage* pPage, int nImage, HTREEITEM hParent)
{
    // The page pointer becomes the row's item data, which choosing and dropping read back.
    // TVI_LAST keeps the rows in the order they are inserted, and UpdateTree counts on that.
    return m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text.GetString(), nImage, nImage,
                             0, 0, LPARAM(pPage), hParent, TVI_LAST);
}

void CPageControlDlg::UpdateTree(int nMode)
{
    // Callers may come before the window exists or after it is gone; both are ignored.
    if (!m_pDoc || !GetSafeHwnd() || !m_tree.GetSafeHwnd())
        return;
    CDtpView* pView = firstView();
    const bool bWasUpdating = m_bUpdating;
    m_bUpdating = true;
    // Puts the flag back on every return path. The earlier value is restored, not false, so a
    // nested call or one during destruction does not switch notifications on again.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_bUpdating, bWasUpdating};
    if (nMode == 0) {
        // The page number is kept over the emptying of the tree, so that FillTree selects the row
        // of the same page. The tree is hidden while its rows are replaced.
        const int nPage = pView ? pView->m_nCurPage : 0;
        m_tree.ShowWindow(SW_HIDE);
        m_tree.DeleteAllItems();
        if (pView)
            pView->m_nCurPage = nPage;
        FillTree();
        m_tree.ShowWindow(SW_SHOW);
        return;
    }
    // Mode 1 only moves the selection to the view's page and keeps the rows; other values do
    // nothing.
    if (nMode != 1)
        return;
    const int nPage = pView ? pView->m_nCurPage : 0;
    // Outside a diary each root row is a page, so page n is reached by n steps from the first
    // root. The walk stops early if the tree has fewer rows.
    if (m_pDoc->m_nDocKind != CDtpDocument::kindEDiary) {
        HTREEITEM hItem = m_tree.GetRootItem();
        for (int i = 0; i < nPage && hItem; ++i)
            hItem = m_tree.GetNextSiblingItem(hItem);
        if (hItem)
            m_tree.SelectItem(hItem);
        return;
    }
    // In a diary the pages are the child rows, counted on through all entries. With entries of 2
    // and 3 pages, page index 3 is the fourth child, the second page of the second entry.
    int nCount = 0;
    for (HTREEITEM hEntry = m_tree.GetRootItem(); hEntry; hEntry = m_tree.GetNextSiblingItem(hEntry)) {
        for (HTREEITEM hChild = m_tree.GetChildItem(hEntry); hChild; hChild = m_tree.GetNextSiblingItem(hChild)) {
            if (++nCount == nPage + 1) {
                m_tree.Expand(hEntry, TVE_EXPAND);
                m_tree.SelectItem(hChild);
                return;
            }
        }
    }
}

void CPageControlDlg::FillTree()
{
    // Expects an empty tree with m_bUpdating set, as UpdateTree prepares it. The old entry handle
    // died with the rows.
    m_hEntryItem = nullptr;
    CDtpView* pView = firstView();
    const int nCurPage = pView ? pView->m_nCurPage : 0;
    if (m_pDoc->m_nDocKind == CDtpDocument::kindEDiary) {
        int nChild = 0;
        HTREEITEM hSelect = nullptr, hExpand = nullptr;
        for (DiaryNode* pNode : m_pDoc->m_diaryIndex) {
            if (!pNode)
                continue;
            // An entry is labelled with its title, a space and its date, or with "Document" when
            // the title is empty.
            CString title = pNode->m_pTitleText ? pNode->m_pTitleText->m_strText : CString();
            CString text;
            if (title.IsEmpty())
                text = CString(u"Document");
            else
                text = title + CString(u" ") + (pNode->m_pDateText ? pNode->m_pDateText->m_strText : CString());
            // The entry row carries its first page, so choosing the entry shows that page.
            m_hEntryItem = insert(text, pNode->m_pFirstPage, 0, TVI_ROOT);
            POSITION pos = pNode->m_pFirstPage ? m_pDoc->m_pages.Find(pNode->m_pFirstPage) : nullptr;
            // An entry's pages stand one after another in the page list, starting at its first. k
            // numbers them within the entry, while nChild runs on over all entries to match
            // m_nCurPage. If the list ends before the count does, the remaining rows carry a null
            // page, which OnSelChanged ignores.
            for (int k = 0; k < pNode->m_nPageCount; ++k, ++nChild) {
                CDtpPage* pPage = pos ? static_cast<CDtpPage*>(m_pDoc->m_pages.GetNext(pos)) : nullptr;
                CString label;
                label.Format(IDS_PAGE_N, k + 1);
                HTREEITEM hChild = insert(label, pPage, 1, m_hEntryItem);
                if (nChild == nCurPage) {
                    hExpand = m_hEntryItem;
                    hSelect = hChild;
                }
            }
        }
        if (hExpand)
            m_tree.Expand(hExpand, TVE_EXPAND);
        if (hSelect)
            m_tree.SelectItem(hSelect);
        return;
    }
    int i = 0;
    HTREEITEM hSelect = nullptr;
    for (POSITION pos = m_pDoc->m_pages.GetHeadPosition(); pos; ++i) {
        auto* pPage = static_cast<CDtpPage*>(m_pDoc->m_pages.GetNext(pos));
        HTREEITEM hItem = insert(PageItemText(m_pDoc, i), pPage, 1, TVI_ROOT);
        if (i == nCurPage)
            hSelect = hItem;
    }
    if (hSelect)
        m_tree.SelectItem(hSelect);
}

// ---- choosing and opening -----------------------------------------------------------------------

void CPageControlDlg::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // The selection was moved by UpdateTree or by the emptying in OnDestroy, not by the user.
    if (m_bUpdating)
        return;
    auto* pTree = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    CDtpView* pView = firstView();
    auto* pPage = reinterpret_cast<CDtpPage*>(pTree->itemNew.lParam);
    if (!m_pDoc || !pPage || !pView)
        return;
    // The page's place comes from the document, not from the row's position, because a diary tree
    // mixes entry rows with page rows.
    const int nIndex = PageIndex(m_pDoc, pPage);
    if (nIndex < 0)
        return;
    pView->m_nCurPage = nIndex;
    // The undo history ends at a page change, so undo cannot reach steps made before it.
    if (CCommandProcessor* pHistory = m_pDoc->GetCommandProcessor())
        pHistory->Reset();
    // The selection held objects of the page just left.
    pView->m_selection.RemoveAll();
    pView->UpdateScrollSizes();
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); pFrame && pFrame->GetSafeHwnd())
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    m_pDoc->UpdateAllViews(nullptr, 0);
}

void CPageControlDlg::OnDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    HTREEITEM hItem = m_tree.GetSelectedItem();
    // Only a row without children opens the properties; an entry with pages does not. The command
    // is posted, so the tree finishes handling the double click first.
    if (hItem && !m_tree.ItemHasChildren(hItem)) {
        if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
            pMain->PostMessage(WM_COMMAND, ID_DIARY_PROPERTIES, 0);
    }
}

// ---- window -------------------------------------------------------------------------------------

void CPageControlDlg::OnPaint()
{
    PaintTiledBackground(this);
}

void CPageControlDlg::OnClose()
{
    // Ended before hiding, so a hidden panel does not keep the mouse capture or a drag picture.
    CancelDrag();
    ShowWindow(SW_HIDE);
}

void CPageControlDlg::OnCancel()
{
    CancelDrag();
    // A modeless panel is hidden, not ended: the document keeps it.
    ShowWindow(SW_HIDE);
}

void CPageControlDlg::OnDestroy()
{
    CancelDrag();
    // Emptying the tree changes its selection; that must not turn the view's page.
    m_bUpdating = true;
    if (m_tree.GetSafeHwnd())
        m_tree.DeleteAllItems();
    m_imageList.DeleteImageList();
    // Needs the window handle, so it comes before the base class's handling.
    UnregisterSessionNotify(m_hWnd);
    CDialog::OnDestroy();
}

void CPageControlDlg::OnSizing(UINT fwSide, LPRECT pRect)
{
    CRect window;
    GetWindowRect(&window);
    // Only the height can change: a right edge pulled from 300 to 350 is put back to 300. The
    // window is moved at once so that FitTree measures the new client area.
    pRect->left = window.left;
    pRect->right = window.right;
    MoveWindow(pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top);
    FitTree();
    CDialog::OnSizing(fwSide, pRect);
}

LRESULT CPageControlDlg::OnSessionChange(WPARAM wParam, LPARAM)
{
    if (wParam == kSessionLocked || wParam == kSessionUnlocked)
        Invalidate(TRUE);
    return 0;
}

BOOL CPageControlDlg::PreTranslateMessage(MSG* pMsg)
{
    const bool bModifier = (GetAsyncKeyState(int(VK_CONTROL)) & 0x8000) || (GetAsyncKeyState(int(VK_SHIFT)) & 0x8000) ||
                           (GetAsyncKeyState(int(VK_MENU)) & 0x8000);
    // With Ctrl, Shift or Alt down the parent takes the focus. FALSE leaves the message to be
    // dispatched as usual, without the dialog's own key handling.
    if (bModifier) {
        if (CWnd* pParent = GetParent()) {
            pParent->SetFocus();
            return FALSE;
        }
    }
    // Page Up and Page Down also bypass the dialog's key handling.
    if ((GetAsyncKeyState(int(VK_PRIOR)) & 0x8000) || (GetAsyncKeyState(int(VK_NEXT)) & 0x8000))
        return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

// ---- dragging pages --------------------------------------------------------------------------------

bool CPageControlDlg::dragsPages() const
{
    return m_pDoc && m_pDoc->m_nDocKind == kDragKind;
}

CPoint CPageControlDlg::toTree(CPoint point) const
{
    if (!m_tree.GetSafeHwnd())
        return point;
    // With the tree at (5, 15), the dialog point (25, 40) becomes (20, 25).
    CRect tree;
    m_tree.GetWindowRect(&tree);
    ScreenToClient(&tree);
    return CPoint(point.x - tree.left, point.y - tree.top);
}

void CPageControlDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (dragsPages())
        m_dwPressTick = GetTickCount();
    CDialog::OnLButtonDown(nFlags, point);
}

void CPageControlDlg::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // A drag that begins less than 60 ms after the recorded press is ignored: with a press at tick
    // 1000, 1059 is refused and 1060 accepted. The unsigned difference stays right when the tick
    // count wraps.
    if (!dragsPages() || GetTickCount() - m_dwPressTick < 60)
        return;
    auto* pTree = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    if (!pTree->itemNew.hItem)
        return;
    // A picture of the dragged row follows the pointer; without one no drag starts.
    std::unique_ptr<CImageList> pImage(m_tree.CreateDragImage(pTree->itemNew.hItem));
    if (!pImage)
        return;
    // The drag state is set only once the picture exists, so the early returns above leave no
    // half-started drag.
    m_pDragImage = std::move(pImage);
    m_hDragItem = pTree->itemNew.hItem;
    m_bDragging = TRUE;
    m_pDragImage->BeginDrag(0, CPoint(0, 0));
    CImageList::DragEnter(&m_tree, pTree->ptDrag);
    // From here the mouse messages come to the dialog instead of the tree, which is why the move
    // and release handlers convert their points with toTree.
    SetCapture();
}

void CPageControlDlg::endDragImage()
{
    // Without a picture there is nothing to end, so repeated calls do no harm.
    if (!m_pDragImage)
        return;
    CImageList::DragLeave(&m_tree);
    CImageList::EndDrag();
    m_pDragImage.reset();
}

void CPageControlDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging || !m_tree.GetSafeHwnd()) {
        CDialog::OnMouseMove(nFlags, point);
        return;
    }
    const CPoint pt = toTree(point);
    // The picture is a window of its own above the tree: it follows the pointer and need not
    // be hidden while the rows change under it.
    CImageList::DragMove(pt);
    HTREEITEM hHit = m_tree.HitTest(pt);
    if (pt.y <= 0) {
        // At or above the tree's top edge the rows scroll down into view.
        if (hHit)
            m_tree.EnsureVisible(hHit);
        m_tree.ScrollLines(-1);
        // The scroll has put another row under the pointer, so the hit is tested again.
        hHit = m_tree.HitTest(pt);
    }
    // When the pointer is over no row, the last drop target stays marked.
    if (hHit) {
        m_tree.EnsureVisible(hHit);
        m_tree.SelectDropTarget(hHit);
    }
}

void CPageControlDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CDialog::OnLButtonUp(nFlags, point);
        return;
    }
    ReleaseCapture();
    // Kept in a local, because the drag state is cleared before the drop is carried out.
    const HTREEITEM hDragged = m_hDragItem;
    HTREEITEM hHit = nullptr;
    if (m_tree.GetSafeHwnd())
        m_tree.SelectDropTarget(nullptr);
    endDragImage();
    if (m_tree.GetSafeHwnd())
        hHit = m_tree.HitTest(toTree(point));
    m_hDragItem = nullptr;
    m_bDragging = FALSE;
    // A drop outside the rows or on the dragged row itself changes nothing.
    if (!hHit || hHit == hDragged)
        return;
    // Both pages are read before MovePage rebuilds the tree, which makes the two row handles
    // invalid.
    auto* pDragged = reinterpret_cast<CDtpPage*>(m_tree.GetItemData(hDragged));
    auto* pTarget = reinterpret_cast<CDtpPage*>(m_tree.GetItemData(hHit));
    if (pDragged && pTarget && firstView())
        MovePage(pDragged, pTarget);
}

BOOL CPageControlDlg::MovePage(CDtpPage* pDragged, CDtpPage* pTarget)
{
    CDtpView* pView = firstView();
    if (!m_pDoc || !pView || pDragged == pTarget)
        return FALSE;
    // Both pages must still belong to the document; nothing has been changed if either is missing.
    const int nFrom = PageIndex(m_pDoc, pDragged);
    const int nTo = PageIndex(m_pDoc, pTarget);
    if (nFrom < 0 || nTo < 0)
        return FALSE;
    CWaitCursor wait;
    m_pDoc->m_pages.RemoveAt(m_pDoc->m_pages.FindIndex(nFrom));
    POSITION target = m_pDoc->m_pages.Find(pTarget);
    // The page takes the place its target had. In A B C D, dropping A on C (0 to 2) inserts after
    // C and gives B C A D; dropping D on B (3 to 1) inserts before B and gives A D B C.
    if (nFrom >= nTo)
        m_pDoc->m_pages.InsertBefore(target, pDragged);
    else
        m_pDoc->m_pages.InsertAfter(target, pDragged);
    // The moved page is shown; the history held steps of the old order.
    pView->m_nCurPage = PageIndex(m_pDoc, pDragged);
    // Must follow the new m_nCurPage, by which the rebuilt tree picks its row. OnSelChanged stays
    // quiet during the rebuild, so its remaining steps are done here.
    UpdateTree(0);
    if (CCommandProcessor* pHistory = m_pDoc->GetCommandProcessor())
        pHistory->Reset();
    pView->m_selection.RemoveAll();
    pView->UpdateScrollSizes();
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); pFrame && pFrame->GetSafeHwnd())
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    // The null sender means that every view is updated, this one included.
    m_pDoc->UpdateAllViews(nullptr, 0);
    return TRUE;
}

void CPageControlDlg::CancelDrag()
{
    // A document whose pages cannot be dragged has nothing to undo, unless a drag is still
    // running.
    if (!dragsPages() && !m_bDragging)
        return;
    // A capture that has passed to another window is left alone.
    if (m_bDragging && GetCapture() == this)
        ReleaseCapture();
    if (m_tree.GetSafeHwnd())
        m_tree.SelectDropTarget(nullptr);
    endDragImage();
    m_bDragging = FALSE;
    m_hDragItem = nullptr;
    m_dwPressTick = 0;
}
