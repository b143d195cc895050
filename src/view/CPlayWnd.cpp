/*
 * Runs a full-screen presentation of a document's pages, starting at the view's current page. Play
 * opens the window, OnCreate builds the button bar, and StartRendering fits the page to the screen
 * and starts a worker thread in RenderLoop. The worker draws the page at the elapsed time together
 * with the pen strokes, leaves a copy in m_frame under m_frameLock and posts WM_PLAY_FRAME, and
 * the window thread shows it. Strokes are shared under m_traceLock. Stepping and ending rely on
 * the message queue: StopRendering posts WM_PLAY_STOPPED first, so the old thread and its strokes
 * are gone before the WM_PLAY_START or WM_CLOSE posted after it is handled.
 */
#include "view/CPlayWnd.h"

#include "controls/CColorBtn.h"
#include "controls/CCursorBtn.h"
#include "controls/CCursorDlg.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/ctrl/CStatic.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/SentMessageQueue.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "framework/wnd/WindowClassRegistry.h"
#include "resources/PlayerResources.h"
#include "view/CDtpView.h"
#include "view/CObjTrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CPlayWnd, CWnd)

BEGIN_MESSAGE_MAP(CPlayWnd, CWnd)
    ON_MESSAGE(CPlayWnd::WM_PLAY_STOPPED, &CPlayWnd::OnPlayStopped)
    ON_MESSAGE(CPlayWnd::WM_PLAY_NEXTPAGE, &CPlayWnd::OnPlayNextPage)
    ON_MESSAGE(CPlayWnd::WM_PLAY_PREVPAGE, &CPlayWnd::OnPlayPrevPage)
    ON_MESSAGE(CPlayWnd::WM_PLAY_START, &CPlayWnd::OnPlayStart)
    ON_MESSAGE(CPlayWnd::WM_PLAY_FRAME, &CPlayWnd::OnPlayFrame)
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CPlayWnd::OnColorChosen)
    ON_BN_CLICKED(IDC_PLAY_PREV, &CPlayWnd::OnPrevButton)
    ON_BN_CLICKED(IDC_PLAY_NEXT, &CPlayWnd::OnNextButton)
    ON_BN_CLICKED(IDC_PLAY_END, &CPlayWnd::OnEndButton)
    ON_BN_CLICKED(IDC_PLAY_BAR_TOGGLE, &CPlayWnd::OnToggleBar)
    ON_BN_CLICKED(IDC_PLAY_TOOLS, &CPlayWnd::OnToolMenu)
    ON_BN_CLICKED(IDC_PLAY_CURSOR, &CPlayWnd::OnCursorButton)
    ON_COMMAND(ID_PLAY_TOOL_ARROW, &CPlayWnd::OnToolArrow)
    ON_COMMAND(ID_PLAY_TOOL_PEN, &CPlayWnd::OnToolPen)
    ON_COMMAND(ID_PLAY_TOOL_MARKER, &CPlayWnd::OnToolMarker)
END_MESSAGE_MAP()

namespace {

const char16_t* const kClassName = u"QUOVAN_VLM90_PLAY";

// The page-label formats: the first from the string table, then the one navigation uses.
constexpr const char16_t* kNavigationLabel = u"Page: %d / %d";

// The format must take two integers, the page number and then the page count.
CString FormatLabel(const CString& format, int nPage, int nCount)
{
    CString text;
    text.Format(format, nPage, nCount);
    return text;
}

} // namespace

// The static local makes the resource registration run once, with the first player constructed,
// and so before OnCreate loads the bar, bitmaps and cursors.
CPlayWnd::CPlayWnd()
{
    static const bool registered = (PlayerResources::Register(), true);
    (void)registered;
}

// The worker uses this object's locks, strokes and frame, so it has to end before the members go.
// Destroying a std::thread that is still joinable would also terminate the program.
CPlayWnd::~CPlayWnd()
{
    m_evStop = true;
    if (m_thread.joinable())
        WaitForWorker(m_thread);
    DeleteTraces();
    if (m_hWnd)
        DestroyWindow();
}

// ---- fitting ------------------------------------------------------------------------------------

float CPlayWnd::FitPage(CSize client, CSize page, CRect* pLetterbox)
{
    if (pLetterbox)
        pLetterbox->SetRectEmpty();
    // An empty page or client area gives scale 0 and an empty letterbox, which also keeps the
    // divisions below from dividing by zero. StartRendering takes 0 as "nothing to draw".
    if (page.cx <= 0 || page.cy <= 0 || client.cx <= 0 || client.cy <= 0)
        return 0.0f;
    const float W = float(client.cx), H = float(client.cy);
    const float w = float(page.cx), h = float(page.cy);
    // The tighter direction decides the scale. A page of 800 x 600 on a client of 1920 x 1080 has
    // the ratio 1.33 against 1.78, so the height decides: 1080 / 600 = 1.8. The fitted size is
    // 1440 x 1080 and the letterbox runs from x = 240 to x = 1680.
    const float fScale = (w / h < W / H) ? H / h : W / w;
    const int fitW = int(w * fScale + 0.5f);
    const int fitH = int(h * fScale + 0.5f);
    if (pLetterbox) {
        const int left = (client.cx - fitW) / 2;
        const int top = (client.cy - fitH) / 2;
        pLetterbox->SetRect(left, top, left + fitW, top + fitH);
    }
    return fScale;
}

// Turns a client point into a pixel of the image that RenderLoop draws, and must follow the same
// choice of image size as that method. An enlarged page has an image as large as the letterbox, so
// taking off the offset is enough. A shrunk page has one pixel per page unit: with scale 0.5 and
// the letterbox at x = 100, client x = 300 becomes (300 - 100) / 0.5 = 400.
CPoint CPlayWnd::ClientToFrame(CPoint point, float fScale, const CRect& letterbox)
{
    if (fScale > 1.0f || fScale <= 0.0f)
        return CPoint(point.x - letterbox.left, point.y - letterbox.top);
    return CPoint(int(float(point.x - letterbox.left) / fScale + 0.5f),
                  int(float(point.y - letterbox.top) / fScale + 0.5f));
}

// ---- opening --------------------------------------------------------------------------------------

BOOL CPlayWnd::Play(CDtpView* pView)
{
    // A player shows one presentation at a time: while its window exists, a second call changes
    // nothing and returns FALSE.
    if (!pView || m_hWnd)
        return FALSE;
    m_pView = pView;
    // The main window is disabled for the length of the presentation, as for a modal dialog. Each
    // way out of a started presentation has to enable it again: the failure branch below does so
    // here, and OnClose does it at the normal end.
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain->GetSafeHwnd())
        pMain->EnableWindow(FALSE);
    // This size serves only when the platform reports no primary screen.
    QSize screen(800, 600);
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        screen = pScreen->geometry().size();
    // The view keeps the player and ends it with itself; the window has no owner window, so
    // that the disabled main window leaves it usable.
    if (!CreateEx(0, kClassName, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, screen.width(), screen.height(), HWND(), 0)) {
        // Nothing to play: the main window is usable at once.
        if (pMain && pMain->GetSafeHwnd())
            pMain->EnableWindow(TRUE);
        return FALSE;
    }
    SetForegroundWindow();
    SetFocus();
    return TRUE;
}

BOOL CPlayWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // The framework's class without a cursor, brush or icon: the player sets its own cursor
    // and paints its whole area.
    WNDCLASS wc;
    // The class is registered once per process; later players find it here. Copying the
    // framework's class keeps its window procedure, without which the message map would not be
    // reached. Returning FALSE makes the creation fail.
    if (!GetClassInfo(nullptr, kClassName, &wc)) {
        if (!GetClassInfo(nullptr, u"AfxWnd", &wc))
            return FALSE;
        wc.style |= CS_HREDRAW | CS_VREDRAW;
        wc.hCursor = nullptr;
        wc.hbrBackground = nullptr;
        wc.hIcon = nullptr;
        wc.lpszClassName = kClassName;
        if (!RegisterClass(&wc))
            return FALSE;
    }
    cs.lpszClass = kClassName;
    return CWnd::PreCreateWindow(cs);
}

// Returning -1 destroys the window again and makes CreateEx fail in Play, so a player without
// view, document or page never stays open.
int CPlayWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_pView)
        return -1;
    m_pDoc = m_pView->GetDocument();
    m_nPage = m_pView->m_nCurPage;
    m_pPage = m_pDoc ? m_pDoc->GetPage(m_nPage) : nullptr;
    if (!m_pPage)
        return -1;

    m_bThreadStarted = 0;
    m_bBarVisible = 1;
    m_bDrawing = FALSE;
    m_pCurTrace = nullptr;
    m_nTool = toolArrow;
    m_pColorBtn = nullptr;
    m_pCursorBtn = nullptr;
    m_hCustomCursor = nullptr;
    // The same red is given to the colour button below, so that the button and the first stroke
    // agree.
    m_crPen = RGB(255, 0, 0);
    m_hPenCursor = LoadCursorResource(IDC_PLAY_PEN);
    m_hMarkerCursor = LoadCursorResource(IDC_PLAY_MARKER);
    m_nFramesShown = 0;
    m_shown = QImage();

    CRect client;
    GetClientRect(&client);
    // The bar across the bottom; a bar that cannot be made is left out.
    if (m_wndBar.CreateAtSize(this, IDD_PLAY_BAR, WS_CHILD | CBRS_BOTTOM, IDD_PLAY_BAR,
                              CSize(client.Width(), kBarHeight))) {
        m_wndBar.MoveWindow(0, client.bottom - kBarHeight, client.Width(), kBarHeight);
        // Puts a bitmap button on a control that the bar's template already holds. It keeps the
        // control's x position but moves it to the top of the bar; the window rectangle is in
        // screen units and must be turned into bar units before the move.
        auto placeBitmapButton = [this](CBitmapButton& button, UINT nID, UINT up, UINT down, UINT disabled) {
            if (!button.SubclassDlgItem(nID, &m_wndBar))
                return;
            button.LoadBitmaps(up, down, 0, disabled);
            CRect rc;
            button.GetWindowRect(&rc);
            m_wndBar.ScreenToClient(&rc);
            button.MoveWindow(rc.left, 0, rc.Width(), rc.Height());
            button.SizeToContent();
        };
        placeBitmapButton(m_btnPrev, IDC_PLAY_PREV, IDB_PLAY_PREV_UP, IDB_PLAY_PREV_DOWN, IDB_PLAY_PREV_DISABLED);
        placeBitmapButton(m_btnNext, IDC_PLAY_NEXT, IDB_PLAY_NEXT_UP, IDB_PLAY_NEXT_DOWN, IDB_PLAY_NEXT_DISABLED);
        placeBitmapButton(m_btnHideBar, IDC_PLAY_BAR_TOGGLE, IDB_PLAY_HIDE_UP, IDB_PLAY_HIDE_DOWN, 0);
        // The show-bar button sits on the player where the hide-bar button is on the bar.
        if (m_btnHideBar.m_hWnd) {
            CRect rc;
            m_btnHideBar.GetWindowRect(&rc);
            ScreenToClient(&rc);
            // The button has the same command id as the hide-bar button, so OnToggleBar serves
            // both. It is made without WS_VISIBLE because the bar is showing at the start.
            if (m_btnShowBar.Create(nullptr, WS_CHILD | BS_OWNERDRAW, rc, this, IDC_PLAY_BAR_TOGGLE)) {
                m_btnShowBar.LoadBitmaps(IDB_PLAY_SHOW_UP, IDB_PLAY_SHOW_DOWN);
                m_btnShowBar.SizeToContent();
            }
        }
        // The colour and pointer buttons over their placeholders, one pixel from the top.
        auto placeholderRect = [this](UINT nID, CRect* pRect) {
            // The placeholder is destroyed once its place is known, because the real button takes
            // over its id. The shift sets the top to 1 whatever it was: a top of 7 is moved by 1 -
            // 7 = -6.
            CWnd* pPlaceholder = m_wndBar.GetDlgItem(int(nID));
            if (!pPlaceholder)
                return false;
            pPlaceholder->GetWindowRect(pRect);
            m_wndBar.ScreenToClient(pRect);
            pRect->OffsetRect(0, 1 - pRect->top);
            pPlaceholder->DestroyWindow();
            return true;
        };
        CRect rc;
        if (placeholderRect(IDC_PLAY_COLOR, &rc)) {
            m_pColorBtn = new CColorBtn;
            m_pColorBtn->SetColor(RGB(255, 0, 0));
            if (!m_pColorBtn->Create(nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rc, &m_wndBar, IDC_PLAY_COLOR)) {
                // A button whose window could not be made is dropped, and the null pointer tells
                // the later handlers that it is not there.
                delete m_pColorBtn;
                m_pColorBtn = nullptr;
            }
        }
        if (placeholderRect(IDC_PLAY_CURSOR, &rc)) {
            m_pCursorBtn = new CCursorBtn;
            if (m_pCursorBtn->Create(nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | BS_ICON, rc, &m_wndBar,
                                     IDC_PLAY_CURSOR)) {
                m_pCursorBtn->SendMessage(BM_SETIMAGE, IMAGE_CURSOR, LPARAM(LoadCursor(nullptr, IDC_ARROW)));
            } else {
                delete m_pCursorBtn;
                m_pCursorBtn = nullptr;
            }
        }
        m_wndBar.ShowWindow(SW_SHOW);
        if (m_btnHideBar.m_hWnd)
            m_btnHideBar.ShowWindow(SW_SHOW);
        if (m_btnShowBar.m_hWnd)
            m_btnShowBar.ShowWindow(SW_HIDE);
        // Both rectangles are kept in the player's client units. CoveredRect hands out the one in
        // use, so that frames and the black background leave the visible control alone, and clicks
        // on it do not turn the page.
        m_wndBar.GetWindowRect(&m_rcBar);
        ScreenToClient(&m_rcBar);
        if (m_btnShowBar.m_hWnd) {
            m_btnShowBar.GetWindowRect(&m_rcShowBar);
            ScreenToClient(&m_rcShowBar);
        }
    }

    UpdatePageLabel(IDS_PLAY_PAGE, nullptr);
    UpdateStepButtons();
    StartRendering();
    return 0;
}

// ---- the page label and the step buttons -------------------------------------------------------

void CPlayWnd::UpdatePageLabel(UINT nFormatId, const char16_t* pszFormat)
{
    // A given pszFormat takes precedence over the string table id. Without a bar or its label
    // there is nothing to update.
    CWnd* pLabel = m_wndBar.m_hWnd ? m_wndBar.GetDlgItem(IDC_PLAY_PAGE_LABEL) : nullptr;
    if (!pLabel || !m_pDoc)
        return;
    CString format;
    if (pszFormat)
        format = CString(pszFormat);
    else
        format.LoadString(nFormatId);
    // m_nPage counts from 0 and the label from 1, so index 0 of 5 pages reads as 1 and 5.
    pLabel->SetWindowText(FormatLabel(format, m_nPage + 1, m_pDoc->GetPageCount()));
}

// Disables the button that would leave the document. With 3 pages and m_nPage = 2, the test 2 < 2
// fails and the next button goes grey; a document of one page disables both.
void CPlayWnd::UpdateStepButtons()
{
    const int nCount = m_pDoc ? m_pDoc->GetPageCount() : 0;
    if (m_btnNext.m_hWnd)
        m_btnNext.EnableWindow(m_nPage < nCount - 1);
    if (m_btnPrev.m_hWnd)
        m_btnPrev.EnableWindow(m_nPage > 0);
}

// ---- rendering --------------------------------------------------------------------------------------

void CPlayWnd::StartRendering()
{
    if (!m_hWnd || !m_pPage || !m_pDoc)
        return;
    // A thread still running (a start that follows a start) is ended first.
    WaitForRenderThread();
    CRect client;
    GetClientRect(&client);
    m_fScale = FitPage(client.Size(), CSize(m_pPage->m_nWidth, m_pPage->m_nHeight), &m_rcLetterbox);
    // The flag may be cleared only after the wait above, which sets it. Cleared earlier, a thread
    // still running would carry on, and assigning a new thread to a joinable m_thread would
    // terminate the program.
    m_evStop = false;
    m_evRedraw = false;
    {
        // A frame message of an earlier window may have been dropped with it.
        std::lock_guard<std::mutex> lock(m_frameLock);
        // A leftover m_bFramePosted would keep the new worker from ever posting, and a leftover
        // image could show the previous page. A WM_PLAY_FRAME still queued does no harm: it finds
        // either no image or one of the new page.
        m_frame = QImage();
        m_bFramePosted = false;
    }
    m_shown = QImage();
    Invalidate(TRUE);
    if (m_fScale <= 0.0f)
        return; // a page without an area shows black
    // The worker gets its own copy of these values, because NextPage and PrevPage change m_pPage
    // while the old thread may still be drawing.
    RenderJob job;
    job.pDoc = m_pDoc;
    job.pPage = m_pPage;
    job.hWnd = m_hWnd;
    job.fScale = m_fScale;
    job.letterbox = m_rcLetterbox;
    m_thread = std::thread([this, job] { RenderLoop(job); });
    m_bThreadStarted = 1;
}

// Only asks for the stop and returns at once; the wait happens in OnPlayStopped. Callers post
// their follow-up message after this call, and that order is what makes the wait come first.
void CPlayWnd::StopRendering()
{
    m_evStop = true;
    PostMessage(WM_PLAY_STOPPED);
}

void CPlayWnd::WaitForRenderThread()
{
    m_evStop = true;
    // With no thread to join this does nothing, so the several ending paths can each call it.
    if (m_thread.joinable())
        WaitForWorker(m_thread);
}

LRESULT CPlayWnd::OnPlayStopped(WPARAM, LPARAM)
{
    if (m_bThreadStarted)
        WaitForRenderThread();
    // Strokes belong to the page they were drawn on, so they go when its rendering ends.
    DeleteTraces();
    return 0;
}

LRESULT CPlayWnd::OnPlayStart(WPARAM, LPARAM)
{
    StartRendering();
    return 0;
}

// Runs on the worker thread until m_evStop is set. It may return early, for a missing or oversized
// page or an image that cannot be allocated; the window then stays black, and the thread object
// still has to be joined.
void CPlayWnd::RenderLoop(RenderJob job)
{
    if (!job.pDoc || !job.pPage)
        return;
    const int W = job.pPage->m_nWidth, H = job.pPage->m_nHeight;
    // One pixel per page unit when the page is shrunk to fit, the letterbox's pixels when it
    // is enlarged.
    const bool bEnlarged = job.fScale > 1.0f;
    const QSize frameSize = bEnlarged ? QSize(job.letterbox.Width(), job.letterbox.Height()) : QSize(W, H);
    // The product is taken in 64 bits, since the product of two int sizes could overflow before it
    // is compared.
    if (frameSize.isEmpty() || qint64(frameSize.width()) * frameSize.height() > CDtpDocument::kMaxPageArea)
        return;
    constexpr int kDpi = 96;
    std::unique_ptr<QImage> frame;
    std::unique_ptr<CDC> dc;
    // Makes a new image and a device context that draws into it. The old context is dropped first
    // because it refers to the old image.
    auto makeSurface = [&] {
        dc.reset();
        frame = std::make_unique<QImage>(frameSize, QImage::Format_RGB32);
        dc = std::make_unique<CDC>(frame.get());
        if (bEnlarged) {
            dc->SetMapMode(MM_ANISOTROPIC);
            dc->SetWindowExt(kDpi, kDpi);
            // The extents are whole numbers, so the scale is rounded to steps of 1/96: a scale of
            // 1.8 gives 96 * 1.8 = 172.8, rounded to 173, and the page is drawn at 173 / 96, about
            // 1.802.
            dc->SetViewportExt(int(kDpi * job.fScale + 0.5f), int(kDpi * job.fScale + 0.5f));
        }
    };
    makeSurface();
    if (frame->isNull())
        return;

    bool bFirst = true;
    qint64 animationStart = 0;
    QElapsedTimer clock;
    clock.start();
    while (!m_evStop.load()) {
        // exchange reads and clears the request in one step, so a request made during this test is
        // kept for the next round.
        if (m_evRedraw.exchange(false))
            makeSurface();
        const qint64 frameStart = clock.elapsed();
        // Done once per thread, on the worker, before the first drawing. The start time is the one
        // taken before the preparation: the first frame is drawn at time 0, and the preparation
        // counts as elapsed time in the second.
        if (bFirst) {
            job.pPage->DetachMetafileDCs();
            job.pPage->PreRenderObjects(dc.get(), job.fScale);
            animationStart = frameStart;
            bFirst = false;
        }
        const CRect page(0, 0, W, H);
        // The black fill must cover the whole page, so the clip left by the last frame is removed
        // first. Clip regions are in device units, hence LPtoDP on both circles. RGN_DIFF then
        // cuts the hole out of the disc, and the white fill below reaches only the ring between
        // them.
        if (job.pDoc->m_nDocKind == CDtpDocument::kindCdLabel) {
            // A white disc with its hole on black; the page is drawn within the disc.
            dc->SelectClipRgn(nullptr);
            dc->FillSolidRect(&page, RGB(0, 0, 0));
            if (CDrawRect* pDisc = job.pDoc->GetCdOuterCircle()) {
                CRect disc(pDisc->m_position);
                dc->LPtoDP(&disc);
                CRgn rgn;
                if (rgn.CreateEllipticRgnIndirect(&disc))
                    dc->SelectClipRgn(&rgn);
            }
            if (CDrawRect* pHole = job.pDoc->GetCdHoleCircle()) {
                CRect hole(pHole->m_position);
                dc->LPtoDP(&hole);
                CRgn rgn;
                if (rgn.CreateEllipticRgnIndirect(&hole))
                    dc->SelectClipRgn(&rgn, RGN_DIFF);
            }
        }
        dc->FillSolidRect(&page, RGB(255, 255, 255));
        // The time comes from the clock and not from a frame count, so slow drawing shows fewer
        // frames but does not slow the animation down.
        job.pPage->DrawObjectsAtTime(dc.get(), UINT(frameStart - animationStart));
        DrawTraces(dc.get());

        {
            std::lock_guard<std::mutex> lock(m_frameLock);
            // copy() makes a deep copy, so the worker can go on drawing into its own image while
            // the window thread shows this one. At most one frame message is pending: if the
            // window is slow, newer images replace the waiting one instead of filling the queue. A
            // failed post leaves the flag false, and the next frame tries again.
            m_frame = frame->copy();
            if (!m_bFramePosted)
                m_bFramePosted = ::PostMessage(job.hWnd, WM_PLAY_FRAME, 0, 0) != FALSE;
        }
        // Sleeps only for what is left of the frame's time: after 10 ms of drawing, kFrameMs - 10
        // ms. A frame that took longer is followed by the next at once.
        const qint64 spent = clock.elapsed() - frameStart;
        if (spent < kFrameMs && !m_evStop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMs - spent));
    }
    dc.reset();
}

void CPlayWnd::DrawTraces(CDC* pDC)
{
    // Stroke points are already image pixels (see ClientToFrame), so the enlarging map mode has to
    // be off here or they would be scaled twice. RestoreDC brings it back for the next frame.
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    {
        Gdiplus::Graphics graphics(pDC);
        // The window thread may be adding points or deleting strokes at the same moment, so the
        // lock is held for the whole walk through the list.
        std::lock_guard<std::mutex> lock(m_traceLock);
        for (const CObjTrace* pTrace : m_arrTraces) {
            // A line needs two points, so a click without a movement leaves no visible mark.
            if (pTrace->m_points.size() < 2)
                continue;
            std::vector<Gdiplus::Point> points;
            points.reserve(pTrace->m_points.size());
            for (const POINT& pt : pTrace->m_points)
                points.emplace_back(pt.x, pt.y);
            graphics.DrawLines(pTrace->m_pPen.get(), points.data(), INT(points.size()));
        }
    }
    pDC->RestoreDC(nSaved);
}

LRESULT CPlayWnd::OnPlayFrame(WPARAM, LPARAM)
{
    // The image is moved out and the lock released before any drawing, so the worker is held up
    // only briefly. Clearing the flag lets it post again.
    QImage frame;
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        frame = std::move(m_frame);
        m_frame = QImage();
        m_bFramePosted = false;
    }
    // A frame of a thread that has been stopped since is not shown.
    if (frame.isNull() || m_evStop.load())
        return 0;
    m_shown = std::move(frame);
    ++m_nFramesShown;
    CClientDC dc(this);
    const CRect covered = CoveredRect();
    // The image is drawn straight onto the client area, so the bar or the show-bar button is cut
    // out of the clip; otherwise each frame would paint over it.
    if (!covered.IsRectEmpty())
        dc.ExcludeClipRect(&covered);
    CDC mem(&m_shown);
    dc.SetStretchBltMode(HALFTONE);
    // A shrunk page arrives at page size and is reduced here; an enlarged one already has the
    // letterbox's size.
    dc.StretchBlt(m_rcLetterbox.left, m_rcLetterbox.top, m_rcLetterbox.Width(), m_rcLetterbox.Height(), &mem, 0, 0,
                  m_shown.width(), m_shown.height(), SRCCOPY);
    return 0;
}

CRect CPlayWnd::CoveredRect() const
{
    return m_bBarVisible ? m_rcBar : m_rcShowBar;
}

BOOL CPlayWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    const CRect covered = CoveredRect();
    const int nSaved = pDC->SaveDC();
    if (!covered.IsRectEmpty())
        pDC->ExcludeClipRect(&covered);
    // Blackens the strips beside the page as well as the page's own area. The window class has no
    // brush, so nothing else would paint them, and TRUE reports the erasing as done.
    pDC->FillSolidRect(&client, RGB(0, 0, 0));
    pDC->RestoreDC(nSaved);
    return TRUE;
}

void CPlayWnd::OnPaint()
{
    CPaintDC dc(this);
    // The page comes from the render thread; until its next frame the last one stands.
    if (m_shown.isNull())
        return;
    CDC mem(&m_shown);
    dc.SetStretchBltMode(HALFTONE);
    dc.StretchBlt(m_rcLetterbox.left, m_rcLetterbox.top, m_rcLetterbox.Width(), m_rcLetterbox.Height(), &mem, 0, 0,
                  m_shown.width(), m_shown.height(), SRCCOPY);
}

// ---- pages -----------------------------------------------------------------------------------------

void CPlayWnd::NextPage()
{
    // Several step messages can be queued before the buttons are disabled, so the range is checked
    // again here: with 3 pages, index 2 is the last and a further step is ignored.
    if (!m_pDoc || m_nPage < 0 || m_nPage >= m_pDoc->GetPageCount() - 1)
        return;
    // The stop is posted before the start. The page index, label and buttons change at once, while
    // the old thread finishes with its own copy of the page pointer.
    StopRendering();
    ++m_nPage;
    m_pPage = m_pDoc->GetPage(m_nPage);
    PostMessage(WM_PLAY_START);
    UpdatePageLabel(0, kNavigationLabel);
    UpdateStepButtons();
    // A click on a bar button may have taken the focus; the player needs it back for OnKeyDown to
    // receive the stepping keys.
    SetFocus();
}

void CPlayWnd::PrevPage()
{
    if (!m_pDoc || m_nPage <= 0 || m_nPage >= m_pDoc->GetPageCount())
        return;
    StopRendering();
    --m_nPage;
    m_pPage = m_pDoc->GetPage(m_nPage);
    PostMessage(WM_PLAY_START);
    UpdatePageLabel(0, kNavigationLabel);
    UpdateStepButtons();
    SetFocus();
}

LRESULT CPlayWnd::OnPlayNextPage(WPARAM, LPARAM)
{
    NextPage();
    return 0;
}

LRESULT CPlayWnd::OnPlayPrevPage(WPARAM, LPARAM)
{
    PrevPage();
    return 0;
}

void CPlayWnd::OnPrevButton()
{
    PostMessage(WM_PLAY_PREVPAGE);
}

void CPlayWnd::OnNextButton()
{
    PostMessage(WM_PLAY_NEXTPAGE);
}

// ---- ending ---------------------------------------------------------------------------------------

void CPlayWnd::EndPlay()
{
    if (!m_hWnd)
        return;
    // WM_CLOSE is queued behind WM_PLAY_STOPPED, so the thread has ended by the time the window
    // closes.
    StopRendering();
    PostMessage(WM_CLOSE);
}

void CPlayWnd::OnEndButton()
{
    EndPlay();
}

BOOL CPlayWnd::PreTranslateMessage(MSG* pMsg)
{
    // Esc ends the presentation whatever has the focus and whatever tool is in use.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || (GetKeyState(VK_ESCAPE) & 0x8000))) {
        EndPlay();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CPlayWnd::OnClose()
{
    // The render thread has ended before the window goes (its stop was handled first).
    WaitForRenderThread();
    DeleteTraces();
    // The main window is enabled before the player is destroyed. A disabled window cannot be
    // activated, so Windows would otherwise pass the activation to some other window.
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd()) {
        pMain->EnableWindow(TRUE);
        pMain->SetForegroundWindow();
    }
    CWnd::OnClose();
}

void CPlayWnd::OnDestroy()
{
    // The window can also be destroyed without WM_CLOSE, as the destructor does, so the thread and
    // strokes are dealt with here too; after OnClose both calls find nothing left to do.
    WaitForRenderThread();
    DeleteTraces();
    if (m_pColorBtn) {
        // The button's window goes before its object, since the window still refers to the object.
        if (m_pColorBtn->m_hWnd)
            m_pColorBtn->DestroyWindow();
        delete m_pColorBtn;
        m_pColorBtn = nullptr;
    }
    if (m_pCursorBtn) {
        if (m_pCursorBtn->m_hWnd)
            m_pCursorBtn->DestroyWindow();
        delete m_pCursorBtn;
        m_pCursorBtn = nullptr;
    }
    for (HCURSOR* pCursor : {&m_hCustomCursor, &m_hPenCursor, &m_hMarkerCursor}) {
        if (*pCursor)
            DestroyCursor(*pCursor);
        *pCursor = nullptr;
    }
    m_shown = QImage();
    CWnd::OnDestroy();
}

// ---- the bar --------------------------------------------------------------------------------------

void CPlayWnd::OnToggleBar()
{
    m_bBarVisible = !m_bBarVisible;
    // Makes the worker start on a fresh surface before its next frame.
    m_evRedraw = true;
    if (m_wndBar.m_hWnd)
        m_wndBar.ShowWindow(m_bBarVisible ? SW_SHOW : SW_HIDE);
    if (m_btnHideBar.m_hWnd)
        m_btnHideBar.ShowWindow(m_bBarVisible ? SW_SHOW : SW_HIDE);
    if (m_btnShowBar.m_hWnd)
        m_btnShowBar.ShowWindow(m_bBarVisible ? SW_HIDE : SW_SHOW);
    // Erases the strip the bar occupied, or will occupy. The bar and buttons are switched first,
    // because OnEraseBkgnd leaves out the rectangle that CoveredRect gives for the new state.
    InvalidateRect(&m_rcBar, TRUE);
    UpdateWindow();
    SetFocus();
}

void CPlayWnd::OnToolMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_PLAY_TOOL_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    CWnd* pButton = m_wndBar.m_hWnd ? m_wndBar.GetDlgItem(IDC_PLAY_TOOLS) : nullptr;
    if (!pPopup || !pButton)
        return;
    // The order must match the values of the tool constants, because the index is compared with
    // m_nTool to set the check mark.
    const UINT ids[] = {ID_PLAY_TOOL_ARROW, ID_PLAY_TOOL_PEN, ID_PLAY_TOOL_MARKER};
    for (int i = 0; i < 3; ++i)
        pPopup->CheckMenuItem(ids[i], MF_BYCOMMAND | (i == m_nTool ? MF_CHECKED : MF_UNCHECKED));
    CRect rc;
    pButton->GetWindowRect(&rc);
    pPopup->TrackPopupMenu(TPM_LEFTBUTTON, rc.left, rc.top - 3, this);
}

LRESULT CPlayWnd::OnColorChosen(WPARAM, LPARAM lParam)
{
    // Affects later strokes only; a stroke gets its pen when it is begun.
    m_crPen = COLORREF(lParam);
    return 0;
}

void CPlayWnd::OnCursorButton()
{
    if (!m_pCursorBtn)
        return;
    CCursorDlg dlg(m_pCursorBtn);
    if (dlg.DoModal() != IDOK || dlg.m_strPath.IsEmpty())
        return;
    // A file that cannot be read leaves the pointer as it was.
    const HCURSOR hCursor = LoadCursorFromFile(dlg.m_strPath);
    if (!hCursor)
        return;
    // The old cursor is released only now that a new one has been loaded. The handle is owned by
    // the player, and OnDestroy releases the last one.
    if (m_hCustomCursor)
        DestroyCursor(m_hCustomCursor);
    m_hCustomCursor = hCursor;
    if (m_pCursorBtn->m_hWnd)
        m_pCursorBtn->SendMessage(BM_SETIMAGE, IMAGE_CURSOR, LPARAM(m_hCustomCursor));
    // With the pen or marker in use, the new pointer waits until the arrow tool is chosen again.
    if (m_nTool == toolArrow)
        ::SetCursor(m_hCustomCursor);
    SetFocus();
}

// ---- pen strokes and stepping by mouse and keys ----------------------------------------------------

int CPlayWnd::GetTraceCount()
{
    std::lock_guard<std::mutex> lock(m_traceLock);
    return int(m_arrTraces.size());
}

void CPlayWnd::DeleteTraces()
{
    // The worker walks this list while drawing, so deleting without the lock could free a stroke
    // in use. Clearing m_pCurTrace and m_bDrawing also ends a stroke in progress; a later mouse
    // move would otherwise add points to a deleted object.
    std::lock_guard<std::mutex> lock(m_traceLock);
    for (CObjTrace* pTrace : m_arrTraces)
        delete pTrace;
    m_arrTraces.clear();
    m_pCurTrace = nullptr;
    m_bDrawing = FALSE;
}

void CPlayWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_nTool == toolPen || m_nTool == toolMarker) {
        auto* pTrace = new CObjTrace;
        if (m_nTool == toolPen)
            pTrace->SetPen(m_crPen, 255, 3.0f);
        else
            pTrace->SetPen(m_crPen, 0xAA, 20.0f);
        const CPoint p = ClientToFrame(point, m_fScale, m_rcLetterbox);
        {
            // The stroke gets its first point and enters the list under one lock, so the worker
            // never meets it half made.
            std::lock_guard<std::mutex> lock(m_traceLock);
            pTrace->AddPoint(p);
            m_arrTraces.push_back(pTrace);
            m_pCurTrace = pTrace;
        }
        m_bDrawing = TRUE;
        // Capture keeps the moves and the release coming to the player when the pointer passes
        // over the bar during a stroke.
        SetCapture();
    } else if (!CoveredRect().PtInRect(point)) {
        // With the pointer, a click on the page steps forward.
        PostMessage(WM_PLAY_NEXTPAGE);
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CPlayWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nTool == toolPen || m_nTool == toolMarker) {
        const HCURSOR hCursor = m_nTool == toolPen ? m_hPenCursor : m_hMarkerCursor;
        if (hCursor)
            ::SetCursor(hCursor);
        if (m_bDrawing && m_pCurTrace) {
            const CPoint p = ClientToFrame(point, m_fScale, m_rcLetterbox);
            std::lock_guard<std::mutex> lock(m_traceLock);
            m_pCurTrace->AddPoint(p);
        }
    } else if (m_rcBar.PtInRect(point) || !m_hCustomCursor) {
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    } else {
        ::SetCursor(m_hCustomCursor);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CPlayWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The finished stroke stays in m_arrTraces and is drawn in each frame until the page changes
    // or the player ends.
    if (m_bDrawing && GetCapture() == this)
        ReleaseCapture();
    m_bDrawing = FALSE;
    CWnd::OnLButtonUp(nFlags, point);
}

void CPlayWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    // The right button steps back.
    PostMessage(WM_PLAY_PREVPAGE);
    CWnd::OnRButtonUp(nFlags, point);
}

BOOL CPlayWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Turning the wheel towards the user gives a negative delta and steps forward. Each message is
    // one page whatever its size: -120 and -240 both move by one.
    if (zDelta < 0)
        PostMessage(WM_PLAY_NEXTPAGE);
    else if (zDelta > 0)
        PostMessage(WM_PLAY_PREVPAGE);
    return TRUE;
}

void CPlayWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_RIGHT:
    case VK_DOWN:
    case VK_NEXT:
    case VK_SPACE:
    case VK_RETURN:
        PostMessage(WM_PLAY_NEXTPAGE);
        return;
    case VK_LEFT:
    case VK_UP:
    case VK_PRIOR:
    case VK_BACK:
        PostMessage(WM_PLAY_PREVPAGE);
        return;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

BOOL CPlayWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The pointer follows the tool (OnMouseMove); the class has none of its own.
    if (pWnd == this)
        return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}
