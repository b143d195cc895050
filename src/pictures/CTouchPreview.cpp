/*
 * Shows a picture in a child window and lets the user select areas with the mouse, which can then
 * be painted over as erased. The state holds the working picture, whose region is the current
 * selection, and the erased area gathered so far; m_base stays free of the erasures until
 * ApplyErasedArea writes them into its alpha. A drag collects view points, MakeSelection turns
 * them into a region in picture pixels, and a snapshot records the step for undo. Snapshots can
 * share the working picture, so MakeOwnTouchPicture has to run before its pixels change.
 */
#include "pictures/CTouchPreview.h"

#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitPainter.h"
#include "adapters/imaging/KitRegion.h"
#include "adapters/imaging/KitTransform.h"
#include "settings/CSkinPictures.h"
#include "controls/DibHelpers.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/TouchSnapshot.h"
#include "resources/ProgramCursors.h"

#include <QPolygon>

#include <algorithm>

IMPLEMENT_DYNAMIC(CTouchPreview, CWnd)

BEGIN_MESSAGE_MAP(CTouchPreview, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// A picture of 32 bits per pixel with an alpha channel, rows top down.
KitBitmap ThirtyTwoBitCopy(const KitBitmap& bitmap)
{
    KitBitmap copy = bitmap;
    // Only the pixels are converted here, so the fields that describe them are set to match below.
    // The region is dropped too, or the source's selection would come along.
    copy.image = bitmap.image.convertToFormat(QImage::Format_ARGB32);
    copy.nBitsPerPixel = 32;
    copy.nViewPerspective = KitBitmap::kTopLeft;
    copy.colorTable.clear();
    copy.region = QRegion();
    return copy;
}

// The mask's alpha at the picture's size: 255 where the picture shows, 0 where it is cut away.
QImage MaskAlpha(const KitBitmap& mask, QSize size)
{
    // Fast scaling takes existing pixels without blending, so a pure black and white mask keeps
    // its hard edge.
    const QImage image = mask.image.size() == size
                             ? mask.image
                             : mask.image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return KitRegion::AlphaMask(image);
}

} // namespace

CTouchPreview::CTouchPreview() = default;

CTouchPreview::~CTouchPreview()
{
    // Destroying the window here, not in the base destructor, lets this class's OnDestroy still
    // run and stop the timer while the state exists.
    if (GetSafeHwnd())
        DestroyWindow();
    FreeState();
}

BOOL CTouchPreview::CreatePreview(const RECT& rect, CWnd* pParent)
{
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent, kControlId, nullptr);
}

void CTouchPreview::FreeState()
{
    if (!m_pState)
        return;
    // A picture still shared with a snapshot goes with the snapshots; an own one with the state.
    ClearTouchHistory(m_pState.get());
    m_pState.reset();
}

void CTouchPreview::StartOutline()
{
    // Setting a timer with an id already in use replaces it, so repeated calls do not pile up
    // timers.
    if (m_pState && GetSafeHwnd())
        m_pState->nTimerId = SetTimer(kTouchOutlineTimer, kTouchOutlineInterval);
}

void CTouchPreview::StopOutline()
{
    if (GetSafeHwnd())
        KillTimer(kTouchOutlineTimer);
}

void CTouchPreview::SetPicture(const KitBitmap* pBitmap, const KitBitmap* pMask)
{
    StopOutline();
    FreeState();
    m_base = KitBitmap();
    m_points.clear();
    if (!pBitmap || pBitmap->IsNull()) {
        if (GetSafeHwnd())
            Invalidate(TRUE);
        return;
    }
    m_base = ThirtyTwoBitCopy(*pBitmap);
    // The mask is kept in two forms: as the alpha of the base picture, and as its region, which
    // the working picture copies below to find what lies outside the mask.
    if (pMask && !pMask->IsNull()) {
        KitBitmap alpha;
        alpha.image = MaskAlpha(*pMask, m_base.image.size());
        KitTransform::SetAlpha(&m_base, alpha);
        m_base.region = KitRegion::FromMask(alpha.image);
    }
    m_pState = std::make_unique<TouchState>();
    m_pState->nCombineMode = KitRegion::kSet;
    m_pState->nTool = TouchState::kToolNone;
    m_pState->nTolerance = 25;
    m_pState->picture = m_base;
    m_pState->nPictureMemory = TouchState::kOwnMemory;
    // Without a window the rectangle is empty; OnPaint works it out again on each paint.
    const CRect fit = FitPictureRect();
    m_pState->pictureRect = QRect(fit.left, fit.top, fit.Width(), fit.Height());
    if (KitRegion::HasRegion(m_pState->picture)) {
        // Everything outside the mask starts erased.
        KitRegion::SetRect(&m_pState->picture, m_pState->picture.image.rect(), KitRegion::kAndNotOld);
        KitRegion::Fill(&m_pState->picture, kEraseGrey);
        // The filled area is remembered as erased, and the region is then emptied so that the user
        // starts with no selection.
        m_pState->erased = m_pState->picture.region;
        m_pState->picture.region = QRegion();
    }
    InitTouchHistory(m_pState.get(), &FreeTouchSnapshot, kTouchHistoryDepth);
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CTouchPreview::EraseSelection(bool bSnapshot)
{
    if (!m_pState || !KitRegion::HasRegion(m_pState->picture))
        return;
    // Filling a picture still shared with a snapshot would change the stored undo step as well.
    MakeOwnTouchPicture(m_pState.get());
    KitBitmap& picture = m_pState->picture;
    // The new selection is joined with what was erased before, so the erased area grows: two
    // separate selections erased in turn are both in it.
    if (!m_pState->erased.isEmpty())
        picture.region = picture.region.united(m_pState->erased);
    KitRegion::Fill(&picture, kEraseGrey);
    // This has to be stored before ClearSelection, which frees the region it is read from.
    m_pState->erased = picture.region;
    ClearSelection(bSnapshot);
}

void CTouchPreview::ClearSelection(bool bSnapshot)
{
    if (!m_pState)
        return;
    KitRegion::Free(&m_pState->picture);
    StopOutline();
    // The step is pushed after the region is freed, so the snapshot records the picture without a
    // selection.
    if (bSnapshot) {
        MakeOwnTouchPicture(m_pState.get());
        PushTouchSnapshot(m_pState.get());
    }
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CTouchPreview::Undo()
{
    if (!CanUndoTouch(m_pState.get()))
        return;
    UndoTouch(this, m_pState.get());
    // The restored picture may still belong to its snapshot. Taking an own copy keeps later edits
    // out of the history.
    MakeOwnTouchPicture(m_pState.get());
}

void CTouchPreview::Redo()
{
    if (!CanRedoTouch(m_pState.get()))
        return;
    RedoTouch(this, m_pState.get());
    MakeOwnTouchPicture(m_pState.get());
}

void CTouchPreview::ApplyErasedArea()
{
    if (!m_pState || m_pState->erased.isEmpty() || m_base.IsNull())
        return;
    // The kept part is everything outside the erased area; it becomes the opaque part of the
    // base picture, and the base's region the erased part.
    KitBitmap kept = m_pState->picture;
    kept.region = QRegion(kept.image.rect()).subtracted(m_pState->erased);
    KitBitmap mask;
    // The base picture has not been touched up to here, so a failed mask leaves it as it was.
    if (KitRegion::CreateMask(kept, &mask) != ImageKitError::kSuccess)
        return;
    mask.image = mask.image.convertToFormat(QImage::Format_ARGB32);
    mask.nBitsPerPixel = 32;
    mask.colorTable.clear();
    KitTransform::SetAlpha(&m_base, mask);
    KitRegion::SetFromMask(&m_base, mask, KitRegion::kSetNot);
}

void CTouchPreview::SetTolerance(int nValue)
{
    // The clamp comes before the narrowing to a byte: 300 becomes 255, where a bare cast would
    // give 44.
    if (m_pState)
        m_pState->nTolerance = BYTE(std::clamp(nValue, 0, 255));
}

void CTouchPreview::SetTool(int nTool)
{
    if (m_pState)
        m_pState->nTool = nTool;
}

void CTouchPreview::SetCombineMode(int nMode)
{
    if (m_pState)
        m_pState->nCombineMode = nMode;
}

CRect CTouchPreview::FitPictureRect() const
{
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    // An empty result also protects the divisions below from a zero picture size.
    if (m_base.IsNull() || client.IsRectEmpty())
        return CRect();
    const qint64 pw = m_base.Width();
    const qint64 ph = m_base.Height();
    const qint64 cw = client.Width();
    const qint64 ch = client.Height();
    // The larger of the two fits, enlarging a small picture too.
    qint64 w = cw;
    // The width is tried first. A 400 by 400 picture in a 300 by 200 client gives height 300,
    // which is too tall, so the height becomes 200 and the width 400 * 200 / 400 = 200. Centred,
    // the rectangle runs from 50,0 to 250,200.
    qint64 h = ph * cw / pw;
    if (h > ch) {
        h = ch;
        w = pw * ch / ph;
    }
    // Integer division can reach zero for a very flat picture: 1000 by 1 in a width of 300 gives
    // height 0, which is raised to 1.
    w = std::max<qint64>(w, 1);
    h = std::max<qint64>(h, 1);
    const int left = int((cw - w) / 2);
    const int top = int((ch - h) / 2);
    return CRect(left, top, left + int(w), top + int(h));
}

QPoint CTouchPreview::ViewToPicture(CPoint point) const
{
    // An empty rectangle would mean a division by zero in the scaling below.
    if (!m_pState || m_pState->pictureRect.isEmpty())
        return QPoint();
    const QRect& r = m_pState->pictureRect;
    // With a 400 pixel wide picture shown from 50 to 250, view x 150 gives (150 - 50) * 400 / 200
    // = 200. Points outside the rectangle are not clamped: x 260 gives 420, past the picture's
    // edge.
    const qint64 x = qint64(point.x - r.left()) * m_pState->picture.Width() / r.width();
    const qint64 y = qint64(point.y - r.top()) * m_pState->picture.Height() / r.height();
    return QPoint(int(x), int(y));
}

// OnPaint covers the whole client area in one copy, so erasing first would only cause flicker.
BOOL CTouchPreview::OnEraseBkgnd(CDC*) { return TRUE; }

void CTouchPreview::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    QImage off(client.Width(), client.Height(), QImage::Format_RGB32);
    off.fill(qRgb(255, 255, 255));
    {
        // The inner scope ends this device context before DrawMovingOutline draws on the same
        // image directly.
        CDC offDc(&off);
        CSkinPictures* pSkin = CSkinPictures::Get();
        if (pSkin && pSkin->m_hPatternDib)
            TileDIB(&offDc, &client, pSkin->m_hPatternDib, nullptr);
        if (m_pState) {
            const CRect fit = FitPictureRect();
            // The rectangle is refreshed on each paint because the mouse handlers map points with
            // it, and the window may have changed size.
            m_pState->pictureRect = QRect(fit.left, fit.top, fit.Width(), fit.Height());
            // The whole picture, whatever is selected.
            KitBitmap shown = m_pState->picture;
            shown.region = QRegion();
            KitPainter::Paint(&offDc, shown, QRect(), m_pState->pictureRect);
            if (m_bDragging)
                DrawRubberBand(&offDc);
        }
    }
    if (m_pState && KitRegion::HasRegion(m_pState->picture))
        KitRegion::DrawMovingOutline(&off, m_pState->picture, m_pState->pictureRect, m_pState->nOutlineStep);
    CDC offDc(&off);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &offDc, 0, 0, SRCCOPY);
}

void CTouchPreview::DrawRubberBand(CDC* pDC) const
{
    if (!m_pState || m_points.empty())
        return;
    const int nSaved = pDC->SaveDC();
    const QRect& r = m_pState->pictureRect;
    // QRect's right and bottom are the last pixels inside, while the clip rectangle ends one past
    // them: left 50 and width 200 give right() 249, so the clip ends at 250.
    pDC->IntersectClipRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    // R2_NOT inverts what is underneath, so the band shows on light and dark parts alike and the
    // pen's colour does not matter.
    pDC->SetROP2(R2_NOT);
    const CPoint a = m_points.front();
    const CPoint b = m_points.back();
    CRect band(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    switch (m_pState->nTool) {
    case TouchState::kToolRectangle: pDC->Rectangle(&band); break;
    case TouchState::kToolEllipse: pDC->Ellipse(&band); break;
    case TouchState::kToolFreeHand:
        if (m_points.size() > 1) {
            std::vector<POINT> line(m_points.begin(), m_points.end());
            pDC->Polyline(line.data(), int(line.size()));
        }
        break;
    default: break;
    }
    // Restoring also deselects the local pen before it is destroyed at the end of the method.
    pDC->RestoreDC(nSaved);
}

void CTouchPreview::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
    // The dialog's keys work on the picture again once it is clicked.
    if (GetFocus() != this)
        SetFocus();
    if (!m_pState || m_pState->nTool == TouchState::kToolNone || m_base.IsNull()) {
        SetCursor(LoadCursor(nullptr, IDC_NO));
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return;
    MakeOwnTouchPicture(m_pState.get());
    const QRect& r = m_pState->pictureRect;
    if (r.contains(QPoint(point.x, point.y))) {
        // In set mode the new area replaces the old, which is dropped at the press. The other
        // modes keep it for MakeSelection to combine with.
        if (m_pState->nCombineMode == KitRegion::kSet) {
            StopOutline();
            KitRegion::Free(&m_pState->picture);
        }
        m_points.assign(1, point);
        m_bDragging = true;
        // With the capture, moves and the release arrive even when the pointer leaves the window.
        SetCapture();
        Invalidate(FALSE);
    } else {
        // A press beside the picture removes the selection and counts as an undo step.
        ClearSelection(true);
    }
}

void CTouchPreview::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    // A missing state counts as no tool, so the branches that read m_pState are reached only when
    // it exists.
    const int nTool = m_pState ? m_pState->nTool : TouchState::kToolNone;
    if (nTool == TouchState::kToolNone)
        SetCursor(LoadCursor(nullptr, IDC_NO));
    else if (nTool != TouchState::kToolColour || m_pState->nCombineMode == KitRegion::kOr || m_bShift)
        SetCursor(LoadCursor(nullptr, IDC_CROSS));
    else
        SetCursor(LoadCursorResource(IDC_MAGIC_WAND));
    if (!m_bDragging || GetCapture() != this)
        return;
    if (nTool == TouchState::kToolFreeHand) {
        // At the limit further points are dropped, and the outline ends at the last one stored.
        if (int(m_points.size()) < kMaxOutlinePoints)
            m_points.push_back(point);
    } else {
        // The other tools need two points: the press in front and the current position behind it.
        m_points.resize(1);
        m_points.push_back(point);
    }
    Invalidate(FALSE);
}

bool CTouchPreview::MakeSelection(CPoint release, int* pnResult)
{
    KitBitmap& picture = m_pState->picture;
    // With no selection yet there is nothing to combine with, so the new area is simply set.
    const int nMode = KitRegion::HasRegion(picture) ? m_pState->nCombineMode : int(KitRegion::kSet);
    switch (m_pState->nTool) {
    case TouchState::kToolRectangle:
    case TouchState::kToolEllipse: {
        const QPoint a = ViewToPicture(m_points.front());
        const QPoint b = ViewToPicture(m_points.back());
        // The corners are sorted for drags in any direction, and one is taken off because QRect
        // includes its far corner: x from 10 to 20 selects columns 10 to 19. A drag without width
        // gives an empty rectangle.
        const QRect rect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                         QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
        *pnResult = m_pState->nTool == TouchState::kToolRectangle ? KitRegion::SetRect(&picture, rect, nMode)
                                                                   : KitRegion::SetEllipse(&picture, rect, nMode);
        break;
    }
    case TouchState::kToolFreeHand: {
        QPolygon polygon;
        for (const CPoint& p : m_points)
            polygon.append(ViewToPicture(p));
        *pnResult = KitRegion::SetPolygon(&picture, polygon, nMode);
        break;
    }
    case TouchState::kToolColour: {
        const QPoint at = ViewToPicture(release);
        // One tolerance serves as the lower and upper limit of all three colour channels. The call
        // below takes the row before the column.
        const BYTE t = m_pState->nTolerance;
        *pnResult = KitRegion::SetFromColourRange(&picture, at.y(), at.x(), RGB(t, t, t), RGB(t, t, t), nMode);
        break;
    }
    default: *pnResult = ImageKitError::kInvalidParameter; break;
    }
    // False means one thing only: the call succeeded but selected nothing. An error returns true,
    // and the caller tells it apart by the result code.
    return *pnResult != ImageKitError::kSuccess || KitRegion::HasRegion(picture);
}

void CTouchPreview::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    if (!m_bDragging || GetCapture() != this || !m_pState || m_pState->nTool == TouchState::kToolNone)
        return;
    CWaitCursor wait;
    m_bDragging = false;
    // The colour tool needs just a click, the others a move. A plain click with those goes on to
    // EndDrag, which records the selection dropped at the press as a step.
    if (m_points.size() >= 2 || m_pState->nTool == TouchState::kToolColour) {
        int nResult = 0;
        if (!MakeSelection(point, &nResult)) {
            // An empty selection leaves none, and no undo step.
            KitRegion::Free(&m_pState->picture);
            ReleaseCapture();
            m_points.clear();
            Invalidate(TRUE);
            return;
        }
        if (nResult == ImageKitError::kSuccess)
            StartOutline();
    }
    EndDrag();
}

void CTouchPreview::EndDrag()
{
    Invalidate(TRUE);
    ReleaseCapture();
    m_points.clear();
    // The snapshot comes last, so it holds the finished selection, and it is taken from a picture
    // the state owns.
    MakeOwnTouchPicture(m_pState.get());
    PushTouchSnapshot(m_pState.get());
}

void CTouchPreview::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTouchOutlineTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    if (!m_pState)
        return;
    // The step runs from 0 to 7 and starts over; each repaint draws the outline at the next step,
    // which makes it appear to move.
    m_pState->nOutlineStep = (m_pState->nOutlineStep + 1) % 8;
    Invalidate(FALSE);
}

void CTouchPreview::OnDestroy()
{
    // Only the timer and a running drag end with the window. The state and the base picture stay
    // until the object is destroyed or gets another picture.
    StopOutline();
    m_bDragging = false;
    m_points.clear();
    CWnd::OnDestroy();
}
