/*
 * Lets the user choose a crop rectangle and a mask shape on a clone of a picture. The constructor
 * takes the crop fractions from the picture, Layout turns them into a pixel rectangle, the mouse
 * handlers change that rectangle, and OnOK turns it back into fractions. Static geometry functions
 * do the arithmetic without touching the dialog. Painting draws the whole picture unmasked,
 * inverts the tracker over it and builds the result from a second, temporary clone. m_rectCrop is
 * the shared state: whoever changes it while the tracker is on screen must invert the old tracker
 * first and the new one afterwards.
 */
#include "pictures/CImageCropDlg.h"

#include "adapters/imaging/KitRegion.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "settings/TextFileHelpers.h"
#include "controls/SkinBitmap.h"
#include "framework/collections/CStringList.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/CLeadTool.h"
#include "resources/CropMaskDialogs.h"

#include <algorithm>
#include <cmath>
#include <memory>

IMPLEMENT_DYNAMIC(CImageCropDlg, CDialog)

BEGIN_MESSAGE_MAP(CImageCropDlg, CDialog)
    ON_BN_CLICKED(IDC_CROP_CLEAR_MASK, &CImageCropDlg::OnClearMask)
END_MESSAGE_MAP()

namespace {

constexpr int kButtonHeight = 22;
constexpr int kListCell = 49;
// The frame of both boxes: a black line around the window colour.
constexpr COLORREF kWindowColour = RGB(255, 255, 255);

// The four corners in their order: top-left, bottom-left, bottom-right, top-right.
CPoint CornerPoint(const CRect& r, int nCorner)
{
    // Callers pass corners 0 to 3; cornerNone would also land in the default branch and give the
    // top-right point.
    switch (nCorner) {
    case CImageCropDlg::cornerTopLeft:
        return {r.left, r.top};
    case CImageCropDlg::cornerBottomLeft:
        return {r.left, r.bottom};
    case CImageCropDlg::cornerBottomRight:
        return {r.right, r.bottom};
    default:
        return {r.right, r.top};
    }
}

// The box of a corner the mouse takes it by: 3 pixels each way, right and bottom excluded.
CRect CornerBox(const CRect& r, int nCorner)
{
    const CPoint c = CornerPoint(r, nCorner);
    return {c.x - 3, c.y - 3, c.x + 3, c.y + 3};
}

// A value derived through the proportion, truncated toward zero.
int Trunc(float v) { return int(v); }

} // namespace

CImageCropDlg::CImageCropDlg(CDrawImage* pImage, CWnd* pParent) : CDialog(IDD, pParent), m_pImage(pImage)
{
    // The template must be registered before the dialog is created from its id, and the test keeps
    // a second dialog from registering it again.
    if (!DialogTemplate::Find(IDD))
        RegisterCropMaskDialogs();
    // A null picture leaves m_pClone null and the rectangles empty, which is why Layout, OnPaint
    // and SetChosenMask test the clone first.
    if (!pImage)
        return;
    m_pClone = static_cast<CDrawImage*>(pImage->Clone(nullptr));
    pImage->GetCropRatio(&m_fLeft, &m_fTop, &m_fWidth, &m_fHeight);
    // The clone drops its own crop so that it shows the whole picture; the crop lives on only in
    // the four fraction members.
    m_pClone->SetCropRatio(0.f, 0.f, 1.f, 1.f);
    // The picture's own mask is the choice until another is made, so that OK on a picture
    // whose mask is not in the list (or whose list is disabled) keeps it.
    m_strMaskName = pImage->m_strMaskName;
}

CImageCropDlg::~CImageCropDlg() { delete m_pClone; }

// ---- geometry ----------------------------------------------------------------------------------------

CRect CImageCropDlg::CropRectOf(const CRect& picture, float fLeft, float fTop, float fWidth, float fHeight)
{
    const int w = picture.Width(), h = picture.Height();
    CRect r;
    // Each product is truncated by itself and the size is added to the truncated corner. With a
    // width of 101 and fractions 0.5 and 0.5, left is 50 and right is 100.
    r.left = picture.left + Trunc(float(w) * fLeft);
    r.top = picture.top + Trunc(float(h) * fTop);
    r.right = r.left + Trunc(float(w) * fWidth);
    r.bottom = r.top + Trunc(float(h) * fHeight);
    return r;
}

BOOL CImageCropDlg::FractionsOf(const CRect& crop, const CRect& picture, float* pLeft, float* pTop, float* pWidth,
                                float* pHeight)
{
    // The inverse of CropRectOf, but measured on whole pixels: 50 of 101 pixels gives about 0.495.
    // The size test comes before the four divisions.
    const float w = float(picture.right - picture.left), h = float(picture.bottom - picture.top);
    if (w <= 0.f || h <= 0.f)
        return FALSE;
    *pLeft = float(crop.left - picture.left) / w;
    *pTop = float(crop.top - picture.top) / h;
    *pWidth = float(crop.right - crop.left) / w;
    *pHeight = float(crop.bottom - crop.top) / h;
    return TRUE;
}

CRect CImageCropDlg::MovedCrop(const CRect& crop, const CRect& picture, CSize offset)
{
    CRect r = crop;
    // The whole offset is applied first, then the rectangle is pushed back by its overshoot, so
    // its size never changes. A crop from 10 to 60 in a picture from 0 to 100, moved by 60,
    // becomes 70 to 120 and is pushed back to 50 to 100.
    r.OffsetRect(offset.cx, offset.cy);
    if (r.left < picture.left)
        r.OffsetRect(picture.left - r.left, 0);
    if (r.right > picture.right)
        r.OffsetRect(picture.right - r.right, 0);
    if (r.top < picture.top)
        r.OffsetRect(0, picture.top - r.top);
    if (r.bottom > picture.bottom)
        r.OffsetRect(0, picture.bottom - r.bottom);
    return r;
}

// The dragged corner's two edges move and the opposite corner stays put. The horizontal edge
// follows the mouse; with bKeepRatio the vertical one is derived from it. If the vertical edge
// passes a limit it is set to that limit, and the horizontal edge is derived again from there.
CRect CImageCropDlg::ResizedCrop(int nCorner, const CRect& crop, const CRect& picture, CPoint point, CPoint down,
                                 float fRatio, bool bKeepRatio)
{
    const CRect& P = picture;
    const CRect& C = crop;
    const int x = point.x, y = point.y, x0 = down.x, y0 = down.y;
    const float k = fRatio;
    // The horizontal edge derived from the proportion; without a proportion (a crop rectangle
    // of no width or height) the edge stays where the mouse put it.
    const auto across = [k](int base, int dy, int sign, int fallback) {
        // The inverse of the vertical derivation: a height change divided by k gives the width
        // change. The sign is 1 for top-left and bottom-right, where x and y grow together, and -1
        // for the other two corners.
        return k > 0.f ? base + sign * Trunc(float(dy) / k) : fallback;
    };
    // std::clamp requires lo <= hi, which a crop lying within 7 pixels of the picture's edge can
    // break; in this form hi simply wins.
    const auto keep = [&](int v, int lo, int hi) { return std::min(std::max(v, lo), hi); };
    CRect r = C;
    switch (nCorner) {
    case cornerTopLeft: {
        int left = keep(x, P.left, C.right - kMinCropSide);
        int top = bKeepRatio ? y0 + Trunc(float(x - x0) * k) : y;
        if (top < P.top) {
            top = P.top;
            left = across(x0, P.top - y0, 1, left);
        }
        if (top > C.bottom - kMinCropSide) {
            top = C.bottom - kMinCropSide;
            left = across(x0, C.bottom - kMinCropSide - y0, 1, left);
        }
        // The derived edge may lie outside its own range, so it is limited once more; here the
        // limits take precedence over the proportion.
        r.left = keep(left, P.left, C.right - kMinCropSide);
        r.top = top;
        break;
    }
    case cornerBottomLeft: {
        int left = keep(x, P.left, C.right - kMinCropSide);
        // The minus sign makes the box grow downwards as it grows to the left: with k = 0.5,
        // moving left by 10 lowers the bottom edge by 5.
        int bottom = bKeepRatio ? y0 - Trunc(float(left - x0) * k) : y;
        if (bottom < C.top + kMinCropSide) {
            bottom = C.top + kMinCropSide;
            left = across(x0, C.top + kMinCropSide - y0, -1, left);
        }
        if (bottom > P.bottom) {
            bottom = P.bottom;
            left = across(x0, P.bottom - y0, -1, left);
        }
        r.left = keep(left, P.left, C.right - kMinCropSide);
        r.bottom = bottom;
        break;
    }
    case cornerBottomRight: {
        int right = keep(x, C.left + kMinCropSide, P.right);
        // Take a crop of 100 x 50 at the origin of a 200 x 80 picture, k = 0.5, pressed at (100,
        // 50) and dragged to x = 180. The bottom becomes 50 + 40 = 90, is cut to 80, and the right
        // edge is derived again as 100 + 30 / 0.5 = 160. The result, 160 x 80, keeps the
        // proportion.
        int bottom = bKeepRatio ? y0 + Trunc(float(x - x0) * k) : y;
        if (bottom < C.top + kMinCropSide) {
            bottom = C.top + kMinCropSide;
            right = across(x0, C.top + kMinCropSide - y0, 1, right);
        }
        if (bottom > P.bottom) {
            bottom = P.bottom;
            right = across(x0, P.bottom - y0, 1, right);
        }
        r.right = keep(right, C.left + kMinCropSide, P.right);
        r.bottom = bottom;
        break;
    }
    case cornerTopRight: {
        int right = keep(x, C.left + kMinCropSide, P.right);
        int top = bKeepRatio ? y0 - Trunc(float(x - x0) * k) : y;
        if (top < P.top) {
            top = P.top;
            right = across(x0, P.top - y0, -1, right);
        }
        if (top > C.bottom - kMinCropSide) {
            top = C.bottom - kMinCropSide;
            right = across(x0, C.bottom - kMinCropSide - y0, -1, right);
        }
        r.right = keep(right, C.left + kMinCropSide, P.right);
        r.top = top;
        break;
    }
    // cornerNone changes nothing: the crop comes back as it was given.
    default:
        break;
    }
    return r;
}

CRect CImageCropDlg::GrowStep(const CRect& crop, const CRect& picture)
{
    // The four gaps between crop and picture shrink in proportion. Gaps of 10, 20, 30 and 40 give
    // m = 10, so the edges move by 1, 2, 3 and 4 pixels and would all arrive together after ten
    // steps.
    const int gl = crop.left - picture.left, gt = crop.top - picture.top;
    const int gr = picture.right - crop.right, gb = picture.bottom - crop.bottom;
    const int m = std::min(gl, gt) < std::min(gr, gb) ? std::min(gl, gt) : std::min(gr, gb);
    // An edge already touching or outside the picture makes m zero or negative; returning the
    // picture at once avoids the division by zero and ends the growth.
    if (m <= 0)
        return picture;
    CRect r(crop.left - gl / m, crop.top - gt / m, crop.right + gr / m, crop.bottom + gb / m);
    // Every step moves each edge by at least one pixel or returns the picture itself, so the loop
    // in OnLButtonDblClk must end.
    if (r.left <= picture.left || r.top <= picture.top || r.right >= picture.right || r.bottom >= picture.bottom)
        return picture;
    return r;
}

int CImageCropDlg::CornerAt(const CRect& crop, CPoint point)
{
    // At the smallest side of 7 pixels neighbouring boxes do not overlap: one ends at left + 2,
    // the next starts at left + 4. An incoming crop may be smaller than that, and then the first
    // corner in order wins.
    for (int n = cornerTopLeft; n <= cornerTopRight; ++n)
        if (CornerBox(crop, n).PtInRect(point))
            return n;
    return cornerNone;
}

CRect CImageCropDlg::ResultRectOf(const CRect& box, const CRect& crop)
{
    // A box of 100 x 100 and a crop of 200 x 100 give a height of 50, placed 25 pixels down, and
    // 94 x 44 after the shrinking. The products are 64-bit so that large sides cannot overflow,
    // and an empty crop keeps the whole box.
    const int bw = box.Width(), bh = box.Height();
    const int cw = crop.Width(), ch = crop.Height();
    CRect r = box;
    if (cw > 0 && ch > 0 && bh > 0) {
        // bw / bh < cw / ch, in whole numbers.
        if (qint64(bw) * ch < qint64(cw) * bh) {
            const int h = int(qint64(ch) * bw / cw);
            r.top = box.top + (bh - h) / 2;
            r.bottom = r.top + h;
        } else {
            const int w = int(qint64(cw) * bh / ch);
            r.left = box.left + (bw - w) / 2;
            r.right = r.left + w;
        }
    }
    r.DeflateRect(3, 3);
    return r;
}

// ---- set-up ------------------------------------------------------------------------------------------

bool CImageCropDlg::IsFlippedOnce() const
{
    return m_pImage && ((m_pImage->m_bMirrored != 0) != (m_pImage->m_bFlipped != 0));
}

// Must run once per dialog and after m_rectDisplay is known: for a picture flipped once it turns
// m_fTop over, and a second call would turn it back.
void CImageCropDlg::Layout()
{
    if (!m_pClone)
        return;
    CRect area = m_rectDisplay;
    area.NormalizeRect();
    area.DeflateRect(3, 3);
    // The crop is an upright rectangle, so the clone is laid out unturned.
    m_pClone->m_nAngle = 0;
    CImage* pSource = m_pClone->GetSource();
    if (IsFlippedOnce()) {
        if (pSource) {
            pSource->m_bFlip = 0;
            pSource->ClearPreparedSize();
        }
        // Turns the top fraction over to match the unflipped display: top 0.1 with height 0.3
        // becomes 0.6. OnOK applies the same formula, which gives 0.1 again.
        m_fTop = 1.f - m_fTop - m_fHeight;
    }
    // Only the proportions of the fitted position are used below; the position itself is replaced
    // by the rectangle computed from the display area.
    m_pClone->FitToFrame();
    const CRect pos = m_pClone->m_position;
    const int w = std::max(1, std::abs(pos.Width())), h = std::max(1, std::abs(pos.Height()));
    // The shown proportion is held between 0.4 and 2.5, so a very long picture still has a usable
    // height. At 2.5 in an area of 200 x 200 the height is 80, centred. Fractions are unaffected
    // because they are relative to this rectangle.
    const float r = std::clamp(std::fabs(float(w) / float(h)), 0.4f, 2.5f);
    const int aw = area.Width(), ah = std::max(1, area.Height());
    CRect rect = area;
    if (std::fabs(float(aw) / float(ah)) < r) {
        const int height = int(float(std::abs(aw)) / r + 0.5f);
        rect.top = area.CenterPoint().y - height / 2;
        rect.bottom = rect.top + height;
    } else {
        const int width = int(r * float(std::abs(ah)) + 0.5f);
        rect.left = area.CenterPoint().x - width / 2;
        rect.right = rect.left + width;
    }
    m_pClone->m_position = rect;
    m_pClone->m_ptCenter = rect.CenterPoint();
    if (pSource)
        pSource->SetSize(rect);
    m_rectPicture = rect;
    m_rectCrop = CropRectOf(m_rectPicture, m_fLeft, m_fTop, m_fWidth, m_fHeight);
    m_rectShown = m_rectCrop;
}

BOOL CImageCropDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Leaves the rectangle untouched and answers false when the control does not exist.
    const auto clientRectOf = [this](UINT nID, CRect* pRect) {
        CWnd* pItem = GetDlgItem(int(nID));
        if (!pItem)
            return false;
        pItem->GetWindowRect(pRect);
        ScreenToClient(pRect);
        return true;
    };
    clientRectOf(IDC_CROP_DISPLAY, &m_rectDisplay);
    clientRectOf(IDC_CROP_RESULT, &m_rectResult);
    Layout();

    // The skinned buttons take their placeholders' captions, ids and places, 22 pixels high.
    const struct {
        UINT nID;
        CDtpButton1* pButton;
    } buttons[] = {{IDOK, &m_btnOK}, {IDCANCEL, &m_btnCancel}, {IDC_CROP_CLEAR_MASK, &m_btnClearMask}};
    for (const auto& b : buttons) {
        CWnd* pPlaceholder = GetDlgItem(int(b.nID));
        CRect rect;
        if (!pPlaceholder || !clientRectOf(b.nID, &rect))
            continue;
        rect.bottom = rect.top + kButtonHeight;
        // Caption and place are read before the placeholder is destroyed, and it is destroyed
        // before the new button takes over its id.
        const CString caption = pPlaceholder->GetWindowText();
        pPlaceholder->DestroyWindow();
        b.pButton->CreateButton(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, b.nID, -1);
    }

    // Null for a missing picture or a source that is not a raster one; the mask list is then never
    // attached.
    auto* pRaster = m_pClone ? dynamic_cast<CLeadTool*>(m_pClone->GetSource()) : nullptr;
    // A picture with its own outline (a background-removal region or an alpha mask) takes no
    // mask shape.
    const bool bOwnOutline =
        pRaster
        && ((pRaster->GetLoadedPicture() && KitRegion::HasRegion(*pRaster->GetLoadedPicture())) || pRaster->HasMask());
    // Has to follow the loop above, which creates the button's window.
    if (bOwnOutline)
        m_btnClearMask.EnableWindow(FALSE);
    if (pRaster) {
        m_strProfilePath = CString(DataPath::Join(g_strFrameDir, QStringLiteral("FRAME.CFG")));
        m_listMask.SubclassDlgItem(IDC_CROP_MASK_LIST, this);
        if (bOwnOutline)
            m_listMask.EnableWindow(FALSE);
        m_listMask.SetItemHeight(0, kListCell);
        m_listMask.SetColumnWidth(kListCell);
        CStringList keys;
        if (CProgramProfiles* pProfiles = CProgramProfiles::Get())
            SplitDoubleNulList(keys, pProfiles->GetFrameKeys(CString(u"FRAME")));
        const QString current = QString(m_pClone->m_strMaskName).toUpper();
        for (POSITION pos = keys.GetHeadPosition(); pos;) {
            const CString name = keys.GetNext(pos);
            // Only a plain file name of the FRAME folder can name a mask.
            if (!DataPath::IsBareFileName(name))
                continue;
            // A name enters both lists or neither, so that a list position is also an index into
            // m_maskNames, as GetMaskName assumes.
            m_maskNames.append(name);
            m_listMask.AddString(name);
        }
        const int nCurrent = current.isEmpty() ? -1 : int(m_maskNames.indexOf(current));
        if (nCurrent >= 0)
            m_listMask.SetCurSel(nCurrent);
    }
    return TRUE;
}

// ---- painting ----------------------------------------------------------------------------------------

void CImageCropDlg::DrawTracker(CDC* pDC) const
{
    // A white pen in XOR mode inverts what lies beneath, as DSTINVERT does for the corner squares,
    // so a second call with the same m_rectCrop restores the pixels without a repaint.
    const int nOldRop = pDC->SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* pOldPen = pDC->SelectObject(&pen);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&m_rectCrop);
    for (int n = cornerTopLeft; n <= cornerTopRight; ++n) {
        const CPoint c = CornerPoint(m_rectCrop, n);
        pDC->PatBlt(c.x - 3, c.y - 3, 7, 7, DSTINVERT);
    }
    pDC->SelectObject(pOldPen);
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);
    pDC->SetROP2(nOldRop);
}

void CImageCropDlg::DrawResult(CDC* pDC)
{
    // Crop, mask and size are set on a temporary clone that is deleted on return. The caller must
    // have checked m_pClone.
    std::unique_ptr<CDrawImage> pResult(static_cast<CDrawImage*>(m_pClone->Clone(nullptr)));
    CImage* pSource = pResult->GetSource();
    if (!pSource)
        return;
    // A prepared picture of size zero counts as stale, so the new crop and size are taken into
    // account.
    pSource->ClearPreparedSize();
    pSource->m_strMaskName = m_pClone->m_strMaskName.IsEmpty() && m_pClone->GetSource()
                                 ? m_pClone->GetSource()->m_strMaskName
                                 : m_pClone->m_strMaskName;
    pResult->m_strMaskName = pSource->m_strMaskName;
    // This also refreshes the fraction members, with the top counted as displayed; OnOK measures
    // again before it turns the top over for the caller.
    FractionsOf(m_rectCrop, m_rectPicture, &m_fLeft, &m_fTop, &m_fWidth, &m_fHeight);
    pSource->SetCropFractions(m_fLeft, m_fTop, m_fWidth, m_fHeight);
    const CRect rect = ResultRectOf(m_rectResult, m_rectCrop);
    pResult->m_position = rect;
    pResult->m_ptCenter = rect.CenterPoint();
    pSource->SetSize(rect);
    pResult->Draw(pDC, nullptr, 0);
}

void CImageCropDlg::OnPaint()
{
    CPaintDC dc(this);
    TileSkinPattern(this, &dc);
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush window(kWindowColour);
    CPen* pOldPen = dc.SelectObject(&frame);
    CBrush* pOldBrush = dc.SelectObject(&window);
    dc.Rectangle(&m_rectDisplay);
    dc.Rectangle(&m_rectResult);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
    if (!m_pClone)
        return;

    // The whole picture without its mask.
    CImage* pSource = m_pClone->GetSource();
    // The clone's mask name comes first and the source's is the fallback. Both are emptied for the
    // drawing and must be restored before DrawResult, which reads them.
    const CString mask = !m_pClone->m_strMaskName.IsEmpty() || !pSource ? m_pClone->m_strMaskName
                                                                       : pSource->m_strMaskName;
    m_pClone->m_strMaskName.Empty();
    if (pSource)
        pSource->m_strMaskName.Empty();
    {
        const int saved = dc.SaveDC();
        m_pClone->Draw(&dc, nullptr, 0);
        dc.RestoreDC(saved);
    }
    m_pClone->m_strMaskName = mask;
    if (pSource)
        pSource->m_strMaskName = mask;

    // Comes after the picture because it inverts the pixels already there; drawn earlier it would
    // be painted over.
    DrawTracker(&dc);
    const int saved = dc.SaveDC();
    DrawResult(&dc);
    dc.RestoreDC(saved);
}

// ---- the mouse ---------------------------------------------------------------------------------------

void CImageCropDlg::ShowCursor(UINT nStandardId, UINT nResourceId) const
{
    // The program's own cursor is tried first and the standard one stands in for it; if neither
    // loads, the current cursor stays.
    HCURSOR hCursor = nResourceId ? LoadCursorResource(nResourceId) : nullptr;
    if (!hCursor)
        hCursor = LoadStandardCursor(nStandardId);
    if (hCursor)
        SetCursor(hCursor);
}

CPoint CImageCropDlg::Confined(CPoint point) const
{
    CRect clip;
    // An empty clip rectangle is passed over, which also keeps the clamp bounds below in order:
    // right - 1 is then at least left.
    if (m_nDragMode == dragNone || !GetClipCursor(&clip) || clip.IsRectEmpty())
        return point;
    ScreenToClient(&clip);
    point.x = std::clamp(int(point.x), int(clip.left), int(clip.right) - 1);
    point.y = std::clamp(int(point.y), int(clip.top), int(clip.bottom) - 1);
    return point;
}

void CImageCropDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    point = Confined(point);
    if (m_nDragMode == dragNone) {
        const int nCorner = CornerAt(m_rectCrop, point);
        if (nCorner == cornerTopLeft || nCorner == cornerBottomRight)
            ShowCursor(IDC_SIZENWSE);
        else if (nCorner == cornerBottomLeft || nCorner == cornerTopRight)
            ShowCursor(IDC_SIZENESW);
        if (m_rectCrop.PtInRect(point))
            ShowCursor(IDC_HAND, kOpenHandCursor);
    } else if (m_nDragMode == dragMove) {
        // The offset is taken from the last mouse position, which advances even when the crop is
        // stopped at an edge, so moving back takes effect at once.
        const CRect moved = MovedCrop(m_rectCrop, m_rectPicture, CSize(point.x - m_ptLast.x, point.y - m_ptLast.y));
        if (moved != m_rectCrop) {
            CClientDC dc(this);
            // The old tracker must be inverted away before m_rectCrop changes; afterwards its
            // place would be unknown and its lines would stay on screen.
            DrawTracker(&dc);
            m_rectCrop = moved;
            DrawTracker(&dc);
        }
    } else if (m_nDragMode == dragCorner) {
        const bool bKeep = (nFlags & (MK_SHIFT | MK_CONTROL)) != 0;
        // The press point and the proportion stay fixed for the whole drag, so rounding does not
        // add up from one mouse move to the next.
        const CRect resized = ResizedCrop(m_nCorner, m_rectCrop, m_rectPicture, point, m_ptDown, m_fRatio, bKeep);
        if (resized != m_rectCrop) {
            CClientDC dc(this);
            DrawTracker(&dc);
            m_rectCrop = resized;
            DrawTracker(&dc);
        }
    }
    m_ptLast = point;
}

void CImageCropDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    // With the capture the dialog still gets the button-up when the mouse is released outside it,
    // and that is where the drag and the cursor's confinement end.
    SetCapture();
    if (m_nDragMode == dragNone) {
        const int nCorner = CornerAt(m_rectCrop, point);
        if (nCorner != cornerNone) {
            ShowCursor(nCorner == cornerTopLeft || nCorner == cornerBottomRight ? IDC_SIZENWSE : IDC_SIZENESW);
            m_nCorner = nCorner;
            m_nDragMode = dragCorner;
            // Zero stands for no proportion and makes ResizedCrop skip the division by it.
            m_fRatio = m_rectCrop.Width() != 0 ? float(m_rectCrop.Height()) / float(m_rectCrop.Width()) : 0.f;
        } else if (m_rectCrop.PtInRect(point)) {
            ShowCursor(IDC_SIZEALL, kGrabHandCursor);
            m_nDragMode = dragMove;
        }
    }
    if (m_nDragMode != dragNone) {
        // The cursor is confined to the picture in screen coordinates; Confined converts the same
        // rectangle back to client coordinates.
        CRect clip = m_rectPicture;
        ClientToScreen(&clip);
        ClipCursor(&clip);
    }
    m_ptDown = point;
    m_ptLast = point;
}

void CImageCropDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    ReleaseCapture();
    if (m_nDragMode == dragMove)
        ShowCursor(IDC_HAND, kOpenHandCursor);
    m_nDragMode = dragNone;
    m_nCorner = cornerNone;
    // The confinement applies to the cursor of the whole desktop, so it is lifted on every
    // release, whether or not a drag was under way.
    ClipCursor(nullptr);
    // The result box is redrawn once per release and only when the crop differs from the one last
    // shown; during the drag just the tracker moves.
    if (m_rectCrop != m_rectShown) {
        InvalidateRect(&m_rectResult, TRUE);
        m_rectShown = m_rectCrop;
    }
}

void CImageCropDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (!m_rectCrop.PtInRect(point))
        return;
    ShowCursor(IDC_HAND, kOpenHandCursor);
    CClientDC dc(this);
    // Each pass erases the tracker, grows the crop and draws it again, which shows as an
    // animation. m_rectShown is left behind, so the button-up that ends the double click redraws
    // the result box.
    while (m_rectCrop != m_rectPicture) {
        DrawTracker(&dc);
        m_rectCrop = GrowStep(m_rectCrop, m_rectPicture);
        DrawTracker(&dc);
    }
}

// ---- the mask and OK ---------------------------------------------------------------------------------

CString CImageCropDlg::GetMaskName(int n) const
{
    // The lower bound covers -1, the position a list box reports when nothing is selected.
    return n >= 0 && n < m_maskNames.size() ? CString(m_maskNames[n]) : CString();
}

void CImageCropDlg::SetChosenMask(const CString& name)
{
    // All three names must change together: painting falls back to the source's name when the
    // clone's is empty, so a name left there would bring a cleared mask back.
    m_strMaskName = name;
    if (m_pClone) {
        m_pClone->m_strMaskName = name;
        if (CImage* pSource = m_pClone->GetSource())
            pSource->m_strMaskName = name;
    }
}

void CImageCropDlg::InvalidatePreview()
{
    // An empty name neither counts nor redraws, so OnClearMask invalidates the result box itself.
    // The count goes up even without a window.
    if (m_strMaskName.IsEmpty())
        return;
    ++m_nPreviewRedraws;
    if (GetSafeHwnd())
        InvalidateRect(&m_rectResult, TRUE);
}

void CImageCropDlg::OnClearMask()
{
    SetChosenMask(CString());
    InvalidateRect(&m_rectResult, TRUE);
    // The list has a window only if OnInitDialog attached it for a raster picture.
    if (m_listMask.GetSafeHwnd())
        m_listMask.SetCurSel(-1);
}

void CImageCropDlg::OnOK()
{
    // Without a picture there is nothing to measure: the incoming fractions stay.
    if (FractionsOf(m_rectCrop, m_rectPicture, &m_fLeft, &m_fTop, &m_fWidth, &m_fHeight) && IsFlippedOnce())
        m_fTop = 1.f - m_fTop - m_fHeight;
    // Closes the dialog last, when the fractions are final and counted from the edge the caller's
    // picture uses.
    CDialog::OnOK();
}
