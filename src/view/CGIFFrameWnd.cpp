/*
 * Lays out the frame strip and its buttons, turns button clicks into changes of the document's
 * page list, and plays the pages on a timer. The view's m_nCurPage is where the commands start
 * from, and GoToFrame moves it together with the strip's current item. Strip items match pages by
 * index, so a command that inserts, deletes or reverses pages has to change both. While playing,
 * OnTimer shows a frame and then restarts the timer with that frame's own length, until
 * StopPlaying ends the cycle.
 */
#include "view/CGIFFrameWnd.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/frame/CControlBar.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/docview/CWinApp.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuApi.h"
#include "framework/menu/MenuConst.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WindowClassRegistry.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDLGGifSetting.h"
#include "view/CDtpView.h"
#include "view/CObjControlDlg.h"
#include "view/CPageControlDlg.h"
#include "view/ViewFrame.h"
#include "view/ViewHost.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

namespace {

constexpr DWORD kExStyleLeft = 0; // WS_EX_LEFT
constexpr COLORREF kBtnFace = RGB(240, 240, 240);
constexpr COLORREF kPanelFace = RGB(214, 214, 214);

// The buttons' picture prefixes and tooltips, in id order from ID_PLAY.
struct ButtonFace {
    const char16_t* prefix;
    UINT nTip;
};
// The index of an entry is its button's id minus ID_PLAY, so a new button needs its entry at the
// matching place. The text ids skip 62588 and therefore cannot be computed from the index.
constexpr ButtonFace kFaces[CGIFFrameWnd::kButtons] = {
    {u"play_", 62582},    {u"stop_", 62583},   {u"tobegin_", 62584}, {u"pre_", 62585},
    {u"next_", 62586},    {u"toend_", 62587},  {u"addnew_", 62589},  {u"copy_", 62590},
    {u"delete_", 62591},  {u"stor_", 62592},   {u"setting_", 62593},
};

// The panel's window class, registered on first use.
BOOL RegisterPanelClass()
{
    // The brush is static because the registered window class goes on using its handle after this
    // function returns.
    static CBrush brush;
    if (!brush.GetSafeHandle())
        brush.CreateSolidBrush(kBtnFace);
    return RegisterClassOnce(u"GifFrame", CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, HBRUSH(brush.GetSafeHandle()));
}

CString LoadText(UINT nID)
{
    CString s;
    s.LoadString(nID);
    return s;
}

void EnableIfMade(CWnd* pWnd, int nValue)
{
    // Covers both a panel that does not exist and one whose window has not been created yet.
    if (pWnd && pWnd->GetSafeHwnd())
        pWnd->EnableWindow(nValue);
}

} // namespace

IMPLEMENT_DYNAMIC(CGIFFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CGIFFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CGIFFrameWnd::CGIFFrameWnd() = default;
CGIFFrameWnd::~CGIFFrameWnd() = default;

BOOL CGIFFrameWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!RegisterPanelClass())
        return FALSE;
    CreateEx(kExStyleLeft, u"GifFrame", nullptr, dwStyle, rect, pParentWnd, nID);
    // Success is judged by the window handle, so a failure in OnCreate also comes back as FALSE.
    return GetSafeHwnd() != HWND();
}

CDtpView* CGIFFrameWnd::GetView() const
{
    ViewFrame* pFrame = ViewFrame::Of(this);
    CWnd* pView = pFrame ? pFrame->GetView() : nullptr;
    // The cast gives null when there is no frame or when its view is of another kind; callers have
    // to test for that.
    return dynamic_cast<CDtpView*>(pView);
}

int CGIFFrameWnd::GetFrameCount() const { return m_list.GetSafeHwnd() ? m_list.GetCount() : 0; }

BOOL CGIFFrameWnd::IsEditingEnabled() const
{
    const CDtpButton2& play = m_buttons[0];
    // Play stands for the whole row, since EnableButtons switches all buttons but stop together.
    return play.GetSafeHwnd() && play.IsWindowEnabled();
}

int CGIFFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The children start with an empty rectangle; OnSize gives them their real places.
    const CRect none(0, 0, 0, 0);
    if (!m_list.Create(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN | LBS_DISABLENOSCROLL | WS_HSCROLL |
                           WS_CHILD | WS_VISIBLE,
                       none, this, IDC_FRAME_LIST))
        return -1;
    for (int i = 0; i < kButtons; ++i) {
        const CString prefix(kFaces[i].prefix);
        CDtpButton2& button = m_buttons[size_t(i)];
        // The four pictures differ only in the letter after the prefix: "play_" gives
        // "play_n.bmp", "play_d.bmp", "play_r.bmp" and "play_g.bmp".
        button.SetBitmaps(prefix + CString(u"n.bmp"), prefix + CString(u"d.bmp"), prefix + CString(u"r.bmp"),
                          prefix + CString(u"g.bmp"));
        // Consecutive ids let GetButton turn an id back into an index by subtraction, and let
        // OnCommand recognise the row by one range test.
        if (!button.Create(LoadText(kFaces[i].nTip).GetString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, none, this,
                           ID_PLAY + UINT(i)))
            return -1;
    }
    GetButton(ID_STOP).EnableWindow(FALSE);
    return 0;
}

void CGIFFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A size message can arrive before OnCreate has made the list, or with no height; there is
    // nothing to place then.
    if (cy <= 0 || !m_list.GetSafeHwnd())
        return;
    m_list.MoveWindow(0, 0, cx, kListHeight);
    m_list.SetColumnWidth(CGifListBox::kItemWidth);
    m_list.SetItemHeight(0, CGifListBox::kItemHeight);
    // Button 3, for example, starts at 20 + 3 * 44 = 152 and is 24 wide, which leaves a gap of 20
    // before the next at 196. The row lies two pixels below the strip.
    for (int i = 0; i < kButtons; ++i)
        m_buttons[size_t(i)].MoveWindow(kButtonLeft + i * kButtonStep, kListHeight + 2, kButtonSize, kButtonSize);
}

BOOL CGIFFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kPanelFace);
    return TRUE;
}

void CGIFFrameWnd::OnPaint()
{
    // The object must be made even though nothing is drawn: it validates the update region, and
    // without that WM_PAINT would keep coming.
    CPaintDC dc(this); // the background is all the panel shows
}

// ---- the frame list ---------------------------------------------------------------------------------

void CGIFFrameWnd::EnableButtons(int nValue)
{
    // Stop gets the opposite state of the others, so 1 also disables stop and 0 enables it.
    for (int i = 0; i < kButtons; ++i) {
        CDtpButton2& button = m_buttons[size_t(i)];
        if (button.GetSafeHwnd())
            button.EnableWindow(ID_PLAY + UINT(i) == ID_STOP ? !nValue : nValue);
    }
}

void CGIFFrameWnd::UpdateFrames(int nMode)
{
    if (nMode < modeRebuild || nMode > modeClear || !m_list.GetSafeHwnd())
        return;
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    switch (nMode) {
    case modeRebuild:
        EnableButtons(1);
        m_list.ResetContent();
        // Cleared before the page test, so that an empty document leaves no current frame.
        m_list.m_nCurItem = -1;
        if (!pDoc || pDoc->GetPageCount() == 0)
            break;
        m_list.m_nCurItem = pView->m_nCurPage;
        // Only the number of items matters here; the text is a filler, since CGifListBox draws its
        // captions from the item's index.
        for (int i = 0; i < pDoc->GetPageCount(); ++i)
            m_list.AddString(CString(u"i"));
        // The old index is -1 because the emptied list has no former item to redraw.
        m_list.SelectItem(-1, pView->m_nCurPage);
        // Posted rather than sent, so the thumbnails are made only after this call has returned to
        // the message loop.
        m_list.PostMessage(CGifListBox::WM_GIFLIST_REFRESH);
        break;
    case modeRedraw: {
        if (!pView)
            break;
        const int nItem = pView->m_nCurPage;
        m_list.m_nCurItem = nItem;
        if (nItem >= 0 && nItem < m_list.GetCount()) {
            // The item lets go of its thumbnail first, because MakeThumbnail with TRUE gives the
            // page a new bitmap in place of the one the item points to.
            m_list.SetItemDataPtr(nItem, nullptr);
            m_list.SetItemDataPtr(nItem, m_list.MakeThumbnail(nItem, TRUE));
            m_list.DrawFrameItem(nItem);
        }
        break;
    }
    case modeFollowView:
        if (pView)
            m_list.SelectItem(m_list.m_nCurItem, pView->m_nCurPage);
        break;
    case modeClear:
        EnableButtons(0);
        // EnableButtons(0) has just enabled stop, as it would for playing; an emptied strip has
        // nothing to stop.
        GetButton(ID_STOP).EnableWindow(FALSE);
        m_list.ResetContent();
        m_list.m_nCurItem = -1;
        break;
    default: break;
    }
    if (nMode == modeRebuild)
        GetButton(ID_STOP).EnableWindow(FALSE);
}

// The strip ignores an index outside its items, but the view's page is set regardless, so callers
// must pass the index of an existing page.
void CGIFFrameWnd::GoToFrame(int nFrame)
{
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    if (!pDoc)
        return;
    m_list.SelectItem(m_list.m_nCurItem, nFrame);
    pView->m_nCurPage = nFrame;
    pView->m_selection.RemoveAll();
    pDoc->UpdateAllViews(nullptr, 0);
}

// ---- commands ---------------------------------------------------------------------------------------

BOOL CGIFFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // Everything but a click on one of the row's buttons goes to the base class, including the
    // list's own notifications.
    if (nID < ID_PLAY || nID > ID_LENGTH || HIWORD(wParam) != BN_CLICKED)
        return CWnd::OnCommand(wParam, lParam);
    switch (nID) {
    case ID_PLAY: OnPlay(); break;
    case ID_STOP: StopPlaying(); break;
    case ID_FIRST:
    case ID_PREVIOUS:
    case ID_NEXT:
    case ID_LAST: OnNavigate(nID); break;
    case ID_NEW: OnNewFrame(FALSE); break;
    case ID_DUPLICATE: OnNewFrame(TRUE); break;
    case ID_DELETE: OnDeleteFrame(); break;
    case ID_REVERSE: OnReverse(); break;
    case ID_LENGTH: OnFrameLength(); break;
    default: break;
    }
    return TRUE;
}

void CGIFFrameWnd::OnNavigate(UINT nID)
{
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    if (!pDoc)
        return;
    // Without pages nLast is -1, so neither next nor last moves.
    const int nIndex = pView->m_nCurPage, nLast = pDoc->GetPageCount() - 1;
    int nNew = nIndex;
    switch (nID) {
    case ID_FIRST: nNew = nIndex > 0 ? 0 : nIndex; break;
    case ID_PREVIOUS: nNew = nIndex > 0 ? nIndex - 1 : nIndex; break;
    case ID_NEXT: nNew = nIndex < nLast ? nIndex + 1 : nIndex; break;
    case ID_LAST: nNew = nIndex < nLast ? nLast : nIndex; break;
    default: break;
    }
    // A click at either end changes nothing and so also keeps the view's selection.
    if (nNew != nIndex)
        GoToFrame(nNew);
}

void CGIFFrameWnd::OnNewFrame(BOOL bCopy)
{
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    CDtpPage* pPage = pDoc ? pDoc->GetPage(pView->m_nCurPage) : nullptr;
    if (!pPage)
        return;
    // Kept before the insertion, because the view's page may have moved by the time the strip is
    // changed. From frame 2 the new item goes in at index 3, or at the end if the strip is
    // shorter.
    const int nIndex = pView->m_nCurPage;
    pDoc->InsertPageAfter(pPage, bCopy);
    // The view may have asked the strip to follow it already; the new frame's item goes in now.
    const int nItem = std::min(nIndex + 1, m_list.GetCount());
    m_list.InsertString(nItem, CString());
    m_list.SetItemDataPtr(nItem, m_list.MakeThumbnail(pView->m_nCurPage, TRUE));
    UpdateFrames(modeFollowView);
    m_list.Invalidate(FALSE);
}

void CGIFFrameWnd::OnDeleteFrame()
{
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    if (!pDoc)
        return;
    const int nIndex = pView->m_nCurPage;
    // The first frame cannot be deleted here, so this command never empties a document.
    if (nIndex == 0) {
        AfxMessageBox(IDS_FIRST_PAGE, MB_OK);
        return;
    }
    CDtpPage* pPage = pDoc->GetPage(nIndex);
    if (!pPage || AfxMessageBox(IDS_DELETE_PAGE, MB_YESNO) != IDYES)
        return;
    // The page takes its thumbnail with it.
    if (nIndex < m_list.GetCount())
        m_list.SetItemDataPtr(nIndex, nullptr);
    pDoc->DropSurplusCoverPage();
    pDoc->DeletePage(pPage);
    pDoc->RebuildPageIndex();
    // The index was taken before the deletion, so it still names the strip item of the deleted
    // page.
    if (nIndex < m_list.GetCount())
        m_list.DeleteString(UINT(nIndex));
    // After deleting the last of five frames, index 4 is past the end and min(4, 3) scrolls to
    // item 3.
    m_list.SetTopIndex(std::min(nIndex, m_list.GetCount() - 1));
    // The strip's current frame is the one the view now shows.
    m_list.m_nCurItem = -1;
    // With the current item at -1, SelectItem does not redraw a former item whose index has
    // shifted with the deletion.
    UpdateFrames(modeFollowView);
    m_list.Invalidate(FALSE);
}

void CGIFFrameWnd::OnReverse()
{
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    if (!pDoc)
        return;
    const int nCount = pDoc->GetPageCount();
    if (nCount == 0)
        return;
    CObList reversed;
    // Taking from the head and adding at the head turns the order round: A B C becomes A, then B
    // A, then C B A. The pages themselves are only moved between the lists.
    while (!pDoc->m_pages.IsEmpty())
        reversed.AddHead(pDoc->m_pages.RemoveHead());
    pDoc->m_pages.AddTail(&reversed);
    const int nItems = m_list.GetCount();
    // Only the thumbnails trade places, since captions follow the index. The middle item of an odd
    // count stays where it is.
    for (int i = 0, j = nItems - 1; i < j; ++i, --j) {
        void* pFirst = m_list.GetItemDataPtr(i);
        m_list.SetItemDataPtr(i, m_list.GetItemDataPtr(j));
        m_list.SetItemDataPtr(j, pFirst);
    }
    // Keeps the same page current: of five pages, page 1 is now at 5 - 1 - 1 = 3. The clamp covers
    // a view index outside the pages.
    const int nCurrent = std::clamp(nCount - pView->m_nCurPage - 1, 0, nCount - 1);
    pDoc->SetModifiedFlag();
    GoToFrame(nCurrent);
    // GoToFrame redraws just the former and the new current item, but the reversal changed the
    // others too.
    m_list.Invalidate(FALSE);
}

// "2.5s" gives 2.5, while "2.5" without the unit gives 0. Text that is no number before the last
// "s", such as "1s2s", also gives 0, as does an infinite value. Negative numbers pass;
// FrameInterval raises them to the minimum when playing.
float CGIFFrameWnd::ParseFrameLength(const CString& text)
{
    const QString s = QString(text);
    const int nUnit = s.lastIndexOf(QLatin1Char('s'));
    if (nUnit < 0)
        return 0.f;
    bool ok = false;
    const float f = s.left(nUnit).trimmed().toFloat(&ok);
    return ok && std::isfinite(f) ? f : 0.f;
}

void CGIFFrameWnd::OnFrameLength()
{
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    CDtpPage* pPage = pDoc ? pDoc->GetPage(pView->m_nCurPage) : nullptr;
    if (!pPage)
        return;
    CDLGGifSetting dlg(this);
    dlg.m_strFrameLength = CString(QString::asprintf("%.1fs", double(pPage->m_fFrameDelay)));
    if (dlg.DoModal() != IDOK)
        return;
    const float fLength = ParseFrameLength(dlg.m_strFrameLength);
    // A length of 0.1 goes into the dialog as "0.1s" and comes back as the same float, so
    // confirming it unchanged does not mark the document modified.
    if (fLength != pPage->m_fFrameDelay) {
        pPage->m_fFrameDelay = fLength;
        pDoc->SetModifiedFlag();
    }
    // Selecting the frame again redraws its item, which brings the new length into the caption.
    m_list.SelectItem(m_list.m_nCurItem, pView->m_nCurPage);
}

// ---- playing ----------------------------------------------------------------------------------------

UINT CGIFFrameWnd::FrameInterval(float fSeconds)
{
    // Lengths come from documents: nothing, a negative or an endless length never makes the
    // timer spin or stall.
    const double ms = double(fSeconds) * 1000.0;
    // 2.5 seconds give 2500, while 0.004 gives 4 and is raised to 10. The upper limit of 86400000
    // ms is 24 hours, and it is applied in double, before the conversion to UINT could overflow.
    if (!std::isfinite(ms) || ms < double(kMinInterval))
        return kMinInterval;
    return UINT(std::min(ms, double(kMaxInterval)));
}

void CGIFFrameWnd::StartTimer(float fSeconds)
{
    m_nLastInterval = FrameInterval(fSeconds);
    // Setting a timer whose id is already running replaces it, so there is one play timer at a
    // time, with the newest period.
    SetTimer(kPlayTimer, m_nLastInterval, nullptr);
}

void CGIFFrameWnd::EnableMainWindow(int nValue)
{
    CWnd* pMain = AfxGetMainWnd();
    ViewHost* pHost = dynamic_cast<ViewHost*>(pMain);
    if (!pHost)
        return;
    // The top-level menu entries are switched by position, and the bar has to be redrawn before
    // their new state shows.
    if (CMenu* pMenu = ::GetMenu(pMain)) {
        for (int i = 0; i < pMenu->GetMenuItemCount(); ++i)
            pMenu->EnableMenuItem(UINT(i), MF_BYPOSITION | (nValue ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
        ::DrawMenuBar(pMain->GetSafeHwnd());
    }
    EnableIfMade(&pHost->GetMainToolbar(), nValue);
    EnableIfMade(&pHost->GetToolBox(), nValue);
    EnableIfMade(&pHost->GetShapeToolBox(), nValue);
    CDtpView* pView = GetView();
    if (pView)
        EnableIfMade(pView->GetObjectPanel(), nValue);
    if (CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr)
        EnableIfMade(pDoc->m_pPageControlDlg, nValue);
}

void CGIFFrameWnd::OnPlay()
{
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    CDtpPage* pFirst = pDoc ? pDoc->GetPage(0) : nullptr;
    if (!pFirst)
        return;
    // The view does not move yet. The first tick finds m_bPlayStarted at 0 and shows frame 0,
    // whichever frame was current.
    StartTimer(pFirst->m_fFrameDelay);
    EnableButtons(0);
    EnableMainWindow(0);
    // CGifListBox::IsPlaying reads this state and refuses presses on the strip while it is set.
    if (ViewHost* pHost = ViewHost::Main())
        pHost->SetFramesPlaying(TRUE);
    // The play button has just been disabled, so the focus goes to the panel itself.
    SetFocus();
}

void CGIFFrameWnd::StopPlaying()
{
    // Clearing the flag makes the next run start at frame 0 again.
    m_bPlayStarted = 0;
    if (GetSafeHwnd())
        KillTimer(kPlayTimer);
    EnableButtons(1);
    EnableMainWindow(1);
    if (ViewHost* pHost = ViewHost::Main())
        pHost->SetFramesPlaying(FALSE);
}

void CGIFFrameWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPlayTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    // The document may lose its pages or disappear between two ticks; stopping also enables the
    // main window again.
    if (!pDoc || pDoc->GetPageCount() == 0) {
        StopPlaying();
        return;
    }
    const int nIndex = pView->m_nCurPage;
    // On the last frame the flag is dropped, so the code below chooses frame 0 and sets it again:
    // three frames run 0, 1, 2, 0. A single frame keeps returning to 0.
    if (nIndex >= pDoc->GetPageCount() - 1)
        m_bPlayStarted = 0;
    int nNext = 0;
    if (m_bPlayStarted)
        nNext = nIndex + 1;
    else
        m_bPlayStarted = 1;
    GoToFrame(nNext);
    // Restarted after the move, so the period is the length of the frame now shown.
    if (CDtpPage* pShown = pDoc->GetPage(pView->m_nCurPage))
        StartTimer(pShown->m_fFrameDelay);
}
