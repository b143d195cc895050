/*
 * Fills a thumbnail list in the background and draws its entries by custom draw. StartLoading
 * collects the entries without a picture into a LoaderState and hands it to a thread running
 * LoaderLoop, which makes one picture at a time, gives it to its entry and posts repaint requests.
 * The window's thread draws whatever pictures exist by then. LoaderState's lock guards the
 * loader's access to the entries, while a lock common to all lists lets one picture be made at a
 * time. StopLoaderThread must come before a new start and before destruction.
 */
#include "pictures/CPreviewList.h"

#include "settings/ProgramFolders.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/Pen.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/SentMessageQueue.h"
#include "framework/wnd/WinApi.h"
#include "pictures/CDrawImage.h"

#include <QApplication>
#include <QStyle>

#include <chrono>
#include <condition_variable>
#include <system_error>

IMPLEMENT_DYNCREATE(CPreviewList, CListCtrl)

BEGIN_MESSAGE_MAP(CPreviewList, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, &CPreviewList::OnItemChanged)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CPreviewList::OnCustomDraw)
    ON_MESSAGE(CPreviewList::kRepaintMessage, &CPreviewList::OnLoaderRepaint)
END_MESSAGE_MAP()

namespace {

// The list-view style of an owner-drawn list with cells of one size.
constexpr DWORD kOwnerDrawFixed = 0x0400;
constexpr COLORREF kWindowColour = RGB(255, 255, 255);
constexpr COLORREF kSelectedLabel = RGB(255, 0, 0);
constexpr COLORREF kLabel = RGB(0, 0, 0);

// Compares the whole string, so only the bare name counts, not a path that ends in it.
bool IsNoneSel(const CString& path)
{
    return path.CompareNoCase(CString(u"NoneSel.png")) == 0;
}

} // namespace

// What one loader works on; shared by the list and its loader thread, so a loader the list gave
// up still has it.
struct CPreviewList::LoaderState {
    std::mutex lock;                 // guards stop, abandoned, ended and every entry access
    std::condition_variable wake;
    bool stop = false;               // the stop event (manual reset: a new start makes a new one)
    bool abandoned = false;          // the list gave the loader up: no entry is touched any more
    // Set under the lock as the loader's last use of the state; StopLoaderThread waits for it.
    bool ended = false;
    std::vector<CThumbItem*> queue;  // read by the loader alone once it runs
    // A copy of the handle, so that the loader can post to the list without reaching the list
    // object.
    HWND hWnd;
    CRect box;                       // the picture's box: twice the cell
    PictureMaker maker;
};

CPreviewList::CPreviewList()
{
    SharedLoadLock();  // exists before the first list and outlives the last
}

CPreviewList::~CPreviewList()
{
    // Must come first: destroying a std::thread that is still joinable terminates the program.
    StopLoaderThread();
    if (m_imageList.IsValid())
        m_imageList.DeleteImageList();
}

std::mutex& CPreviewList::SharedLoadLock()
{
    static std::mutex lock;
    return lock;
}

BOOL CPreviewList::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | kOwnerDrawFixed;
    return CListCtrl::PreCreateWindow(cs);
}

BOOL CPreviewList::AddThumbItem(CThumbItem* pItem)
{
    if (!pItem)
        return FALSE;
    // Forgets the entry drawn as selected; the next selection notification sets it again.
    m_nSelected = -1;
    LVITEM item;
    item.mask = LVIF_PARAM | LVIF_IMAGE | LVIF_STATE;
    item.iItem = GetItemCount();
    item.iImage = 0;
    item.state = 0;
    item.stateMask = 0;
    item.lParam = LPARAM(pItem);
    return InsertItem(&item) >= 0 ? TRUE : FALSE;
}

void CPreviewList::SetupThumbCells()
{
    CRect rc;
    GetWindowRect(&rc);
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The division drops the remainder: a window 317 wide with a 17 wide bar gives cells of 100 by
    // 100, spaced 100 by 120 with the label strip. A window narrower than the bar gives 0.
    m_nCellWidth = std::max(0, (rc.Width() - bar) / 3);
    m_nCellHeight = m_nCellWidth;
    SetIconSpacing(m_nCellWidth, m_nCellHeight + kLabelHeight);
    if (m_imageList.IsValid())
        m_imageList.DeleteImageList();
    // The image list starts without images, as DrawThumbItem paints the pictures itself. Its sides
    // are kept at 1 or more because an image list cannot have a zero size.
    m_imageList.Create(std::max(1, m_nCellWidth), std::max(1, m_nCellHeight), ILC_COLOR, 0, 1);
    SetImageList(&m_imageList, LVSIL_NORMAL);
}

BOOL CPreviewList::SetPartCategory(int nCategory)
{
    m_nPartCategory = nCategory;
    return TRUE;
}

void CPreviewList::EnableLoading(BOOL bEnable, int nPriority)
{
    if (bEnable) {
        m_bDeferredStart = FALSE;
        StartLoading(nPriority);
    } else {
        // Only sets the flag that the next DrawThumbItem consumes; a loader already running goes
        // on.
        m_bDeferredStart = TRUE;
    }
}

BOOL CPreviewList::StopLoading()
{
    return StopLoaderThread();
}

void CPreviewList::SetPictureMaker(PictureMaker maker)
{
    m_maker = std::move(maker);
}

CString CPreviewList::ResolvePath(const CString& path)
{
    if (!IsNoneSel(path))
        return path;
    const QString found = DataPath::FindCaseInsensitive(QString(g_strProgDir), QStringLiteral("skin/png/NoneSel.png"));
    // When the search finds nothing, the expected path is returned anyway, so the result may name
    // a file that does not exist.
    return found.isEmpty() ? CString(DataPath::Join(QString(g_strProgDir), QStringLiteral("skin/png/NoneSel.png")))
                           : CString(found);
}

CDrawImage* CPreviewList::MakeFilePicture(const CString& path, const CRect& box)
{
    return new CDrawImage(box, ResolvePath(path), 0, TRUE, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

std::vector<CThumbItem*> CPreviewList::GetLoadQueue() const
{
    // The cast is needed because locking changes the mutex. Copying the queue needs no state lock,
    // since nobody alters it once the loader has started.
    auto& self = const_cast<CPreviewList&>(*this);
    std::lock_guard guard(self.m_listLock);
    return m_pLoader ? m_pLoader->queue : std::vector<CThumbItem*>();
}

BOOL CPreviewList::StartLoading(int nPriority)
{
    (void)nPriority;  // threads of one process share the normal scheduling class here
    // Ends or gives up the former loader first, so that two loaders never work on this list's
    // entries together.
    StopLoaderThread();
    std::lock_guard guard(m_listLock);
    auto state = std::make_shared<LoaderState>();
    state->hWnd = m_hWnd;
    state->box = CRect(0, 0, 2 * m_nCellWidth, 2 * m_nCellHeight);
    state->maker = m_maker ? m_maker : PictureMaker(&CPreviewList::MakeFilePicture);

    CRect client;
    GetClientRect(&client);
    size_t visible = 0;
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        auto* pItem = reinterpret_cast<CThumbItem*>(GetItemData(i));
        if (!pItem || pItem->GetPicture() || !pItem->IsToLoad())
            continue;
        CRect rc;
        GetItemRect(i, &rc, LVIR_BOUNDS);
        const CPoint bottomRight(rc.right - 1, rc.bottom - 1);
        // An entry counts as in view when its top left or bottom right pixel is inside the client
        // area. Such entries go in front in list order: with entries 0 to 5 and only 3 and 4 in
        // view, the queue becomes 3, 4, 0, 1, 2, 5.
        if (client.PtInRect(rc.TopLeft()) || client.PtInRect(bottomRight))
            state->queue.insert(state->queue.begin() + std::ptrdiff_t(visible++), pItem);
        else
            state->queue.push_back(pItem);
    }
    try {
        m_thread = std::thread(&CPreviewList::LoaderLoop, state);
    } catch (const std::system_error&) {
        // m_pLoader still holds the previous loader's record here, so GetLoadQueue goes on
        // returning the old queue.
        return FALSE;
    }
    m_pLoader = std::move(state);
    ++m_nLoaderStarts;
    return TRUE;
}

BOOL CPreviewList::StopLoaderThread()
{
    std::lock_guard guard(m_listLock);
    // A loader that finished by itself is still joinable, so it passes this test, is cleaned up
    // below and yields FALSE.
    if (!m_thread.joinable())
        return FALSE;
    std::shared_ptr<LoaderState> state = m_pLoader;
    bool running;
    {
        std::lock_guard stateGuard(state->lock);
        // Read together with setting stop under one lock, so the result tells whether the loader
        // was still at work when the stop was asked for.
        running = !state->ended;
        state->stop = true;
    }
    // Cuts short the loader's pause, which would otherwise run its full 50 milliseconds.
    state->wake.notify_all();
    bool ended = !running;
    if (running)
        ended = WaitForWorker(
            [&state] {
                std::lock_guard stateGuard(state->lock);
                return state->ended;
            },
            kStopWaitMs);
    if (ended) {
        WaitForWorker(m_thread);
    } else {
        // One picture takes longer than the wait: the loader goes on alone with what it owns
        // and leaves the entries alone.
        {
            std::lock_guard stateGuard(state->lock);
            // Set under the lock that the loader holds whenever it touches an entry, so once this
            // block is left the owner may delete the entries.
            state->abandoned = true;
        }
        m_thread.detach();
    }
    // Assigning over a joinable std::thread terminates the program, so both branches above have to
    // leave it joined or detached.
    m_thread = std::thread();
    return running ? TRUE : FALSE;
}

void CPreviewList::LoaderLoop(std::shared_ptr<LoaderState> state)
{
    // A third of the queue, rounded up, is the distance between repaint requests. Ten entries give
    // 4, so the first, fifth and ninth pictures each post one; up to three entries give 1, and
    // every picture posts.
    const int step = int((state->queue.size() + 2) / 3);
    int countdown = step;
    bool loadedAny = false;
    // Held for the whole loop except during the pause, which releases it while waiting, and while
    // a picture is being made.
    std::unique_lock stateGuard(state->lock);
    for (size_t next = 0;; ++next) {
        // The pause before each entry is the loader's cancellation point.
        if (state->wake.wait_for(stateGuard, std::chrono::milliseconds(kPauseMs), [&] { return state->stop; }))
            break;
        if (next >= state->queue.size() || state->abandoned)
            break;
        CThumbItem* pItem = state->queue[next];
        // Checked again because the entry may have received a picture after the queue was built.
        if (!pItem->GetPicture() && pItem->IsToLoad()) {
            // Copied while the lock is held, as the entry may be gone once it is released.
            const CString path = pItem->m_strPath;
            // The picture is made without holding the entry, so that a stop that gives up
            // waiting can hand the entries back to their owner.
            stateGuard.unlock();
            CDrawImage* pMade = nullptr;
            {
                // Taken with the state lock released: another list's loader may hold it for long,
                // and a stop must be able to set its flags meanwhile.
                std::lock_guard shared(SharedLoadLock());
                stateGuard.lock();
                // The wait for the shared lock may have outlasted the stop, so abandoned is tested
                // before the entry is touched again.
                const bool wanted = !state->abandoned && !pItem->GetPicture();
                stateGuard.unlock();
                if (wanted)
                    pMade = state->maker(path, state->box);
            }
            stateGuard.lock();
            // The order matters: once abandoned, pItem may be dangling and must not be called. A
            // picture the entry does not adopt still belongs to the loader and is deleted here.
            if (state->abandoned || !pItem->AdoptPicture(pMade)) {
                delete pMade;
                if (state->abandoned)
                    break;
            } else {
                loadedAny = true;
            }
        }
        const bool stopping = state->stop;
        // Reached only while the entries are still the loader's to use, as the abandoned case has
        // left the loop above.
        if (pItem->GetPicture() && !stopping) {
            if (countdown == step)
                ::PostMessage(state->hWnd, kRepaintMessage, 0, 0);
            countdown = countdown > 1 ? countdown - 1 : step;
        }
        if (stopping)
            break;
    }
    // Shows the pictures finished since the last periodic request.
    if (loadedAny && !state->abandoned)
        ::PostMessage(state->hWnd, kRepaintMessage, 0, 0);
    state->ended = true;
    // Released before the wake, so that a waiting StopLoaderThread can take the lock and read
    // ended at once.
    stateGuard.unlock();
    SentMessageQueue::Instance().Wake();
}

LRESULT CPreviewList::OnLoaderRepaint(WPARAM, LPARAM)
{
    ++m_nLoaderRepaints;
    Invalidate(TRUE);
    return 0;
}

void CPreviewList::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pList = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // Acts only on the change from unselected to selected. Losing the selection is ignored, so
    // m_nSelected keeps the last entry chosen.
    if ((pList->uChanged & LVIF_STATE) && (pList->uNewState & LVIS_SELECTED) && !(pList->uOldState & LVIS_SELECTED)) {
        m_nSelected = pList->iItem;
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(kSelectedMessage, WPARAM(pList->iItem), LPARAM(pNMHDR->hwndFrom.toParam()));
    }
    *pResult = 0;
}

void CPreviewList::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    switch (pDraw->nmcd.dwDrawStage) {
    // Without this answer the list would not send the item stages that draw the entries.
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        *pResult = DrawThumbItem(CDC::FromHandle(pDraw->nmcd.hdc), int(pDraw->nmcd.dwItemSpec), CRect(pDraw->nmcd.rc))
                       ? CDRF_NOTIFYITEMDRAW
                       : CDRF_DODEFAULT;
        break;
    case CDDS_ITEMPOSTPAINT:
        *pResult = CDRF_SKIPDEFAULT;
        break;
    default:
        *pResult = 0;
        break;
    }
}

CRect CPreviewList::PictureRect(const CRect& itemBounds, BOOL bNoneSel) const
{
    // For item bounds 0, 0, 104, 122 the cell is 2, 2, 102, 122 and the frame 3, 3, 101, 101. The
    // default case then gives 5, 5, 99, 99, while category 22 gives -2, 3, 106, 106, beyond the
    // bounds at the left and right. A "NoneSel.png" entry takes the default in every category.
    CRect cell(itemBounds.left + 2, itemBounds.top + 2, itemBounds.right - 2, itemBounds.bottom);
    CRect framed(cell.left, cell.top, cell.right, cell.bottom - kLabelHeight);
    framed.DeflateRect(1, 1);
    CRect picture = framed;
    if (!bNoneSel && m_nPartCategory == 22)
        picture.InflateRect(5, 0, 5, 5);
    else if (!bNoneSel && m_nPartCategory == 24)
        picture.InflateRect(3, 3, 3, 0);
    else if (!bNoneSel && m_nPartCategory == 25)
        picture.InflateRect(2, 2, 2, 0);
    else
        picture.DeflateRect(2, 2);
    return picture;
}

BOOL CPreviewList::DrawThumbItem(CDC* pDC, int nItem, const CRect& itemBounds)
{
    if (m_bDeferredStart) {
        // Cleared before the start, so that drawing the remaining entries does not restart the
        // loader each time.
        m_bDeferredStart = FALSE;
        StartLoading(kNormalPriority);
    }
    if (!pDC || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    auto* pItem = reinterpret_cast<CThumbItem*>(GetItemData(nItem));
    if (!pItem)
        return FALSE;
    const bool selected = nItem == m_nSelected;
    const CRect cell(itemBounds.left + 2, itemBounds.top + 2, itemBounds.right - 2, itemBounds.bottom);
    const CRect area(cell.left, cell.top, cell.right, cell.bottom - kLabelHeight);
    pDC->FillSolidRect(&area, kWindowColour);
    CRect framed = area;
    framed.DeflateRect(1, 1);
    {
        // The block ends the Graphics object before plain GDI calls use the same DC again.
        Gdiplus::Graphics graphics(pDC);
        Gdiplus::Pen pen(selected ? Gdiplus::Color(255, 255, 0, 0) : Gdiplus::Color(255, 210, 210, 210),
                         selected ? 2.0f : 1.0f);
        // GDI+ outlines reach one pixel past the given width and height, hence the 1 taken off
        // each.
        graphics.DrawRectangle(&pen, framed.left, framed.top, framed.Width() - 1, framed.Height() - 1);
    }
    // An entry still waiting for its picture shows just frame and label until a loader request
    // repaints the list.
    if (CDrawImage* pPicture = pItem->GetPicture()) {
        const CRect picture = PictureRect(itemBounds, IsNoneSel(pItem->m_strPath));
        // Undoes what DrawPicture changes in the DC before the label is drawn.
        const int saved = pDC->SaveDC();
        pPicture->DrawPicture(pDC, picture, FALSE, FALSE, nullptr);
        pDC->RestoreDC(saved);
    }
    if (!pItem->m_strLabel.IsEmpty()) {
        CRect label(cell.left, cell.bottom - kLabelHeight, cell.right, cell.bottom);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(selected ? kSelectedLabel : kLabel);
        pDC->DrawText(CThumbItem::ShownLabel(pItem->m_strLabel), &label,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    return TRUE;
}
