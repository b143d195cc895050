/*
 * Keeps a list of picture entries and paints kSlots of them at a time, from m_nFirst on, over a
 * background that belongs to the owner. SlotItem links the two: it turns a place on screen into an
 * entry, or gives -1 for a place that holds none. Painting, owner drawing and the mouse handlers
 * meet in DrawKindItem; the mouse handlers reach it through DrawSlotNow, which draws at once
 * instead of waiting for a paint message. The selection is held in nState, in m_nSelected and in
 * the list box's own current item, and these must change together.
 */
#include "catalogue/CKindList.h"

#include "settings/CurrentDocumentKind.h"
#include "catalogue/PickerBackground.h"
#include "controls/KitBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "framework/font/FontRecords.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"

#include <algorithm>

namespace {

constexpr int kSlotLeft = 25;
constexpr int kSlotTop = 54;
// Equal to the picture height, so the slots follow each other without a gap: slot 0 spans y 54 to
// 129 and slot 1 starts at 129.
constexpr int kSlotStep = 75;
constexpr int kPictureRight = 90;
constexpr int kSlotBottom = 75;  // picture height
constexpr int kNameRight = 163;
constexpr int kNameBottom = 45;  // name height

} // namespace

IMPLEMENT_DYNAMIC(CKindList, CListBox)

BEGIN_MESSAGE_MAP(CKindList, CListBox)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CKindList::CKindList() = default;

CKindList::~CKindList() = default;

CRect CKindList::PictureRect(int nSlot)
{
    const int top = kSlotTop + kSlotStep * nSlot;
    return CRect(kSlotLeft, top, kPictureRight, top + kSlotBottom);
}

CRect CKindList::NameRect(int nSlot)
{
    const int top = kSlotTop + kSlotStep * nSlot;
    return CRect(kPictureRight, top, kNameRight, top + kNameBottom);
}

CRect CKindList::HitRect(int nSlot)
{
    const int top = kSlotTop + kSlotStep * nSlot;
    return CRect(kSlotLeft, top, kNameRight, top + kSlotBottom);
}

int CKindList::SlotFromPoint(CPoint point)
{
    // PtInRect leaves out the right and bottom edges, so y = 129 belongs to slot 1 alone and no
    // point falls in two slots.
    for (int i = 0; i < kSlots; ++i) {
        if (HitRect(i).PtInRect(point))
            return i;
    }
    return -1;
}

int CKindList::SlotItem(int nSlot) const
{
    const int item = m_nFirst + nSlot;
    // The slot is checked as well as the entry: with m_nFirst at 3, slot -1 would otherwise give
    // entry 2, which exists.
    return nSlot >= 0 && nSlot < kSlots && item >= 0 && item < GetTotal() ? item : -1;
}

void CKindList::Fill(const QStringList& names, const QStringList& pictures, int nSelected)
{
    m_items.clear();
    ResetContent();
    for (qsizetype i = 0; i < names.size(); ++i) {
        DRAWITEMCONTENT item;
        item.strName = CString(names[i]);
        // A shorter picture list is allowed: the entries left over get an empty path and are drawn
        // as a name without a picture.
        item.strPicture = CString(i < pictures.size() ? pictures[i] : QString());
        item.nState = int(i) == nSelected ? 1 : 0;
        m_items.push_back(item);
        AddString(item.strName);
    }
    m_nSelected = nSelected >= 0 && nSelected < GetTotal() ? nSelected : -1;
    if (m_nSelected >= 0)
        SetCurSel(m_nSelected);
    m_nHoverSlot = -1;
    // Comes after the entries are in, because the clamp there depends on GetTotal.
    SetFirstVisible(0);
}

void CKindList::SetFirstVisible(int nFirst)
{
    // Stops where the last slots are full: 12 entries allow 0 to 7, and with five or fewer only 0
    // remains.
    m_nFirst = std::clamp(nFirst, 0, std::max(0, GetTotal() - kSlots));
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

QString CKindList::SuffixOf(int nSlot) const
{
    const int item = SlotItem(nSlot);
    if (item < 0)
        return QString();
    switch (m_items[size_t(item)].nState) {
    case 1:
        return QStringLiteral("sU.png");
    case 2:
        return QStringLiteral("sH.png");
    default:
        return QStringLiteral("sD.png");
    }
}

void CKindList::DrawKindItem(CDC* pDC, int nSlot, const QString& suffix)
{
    const int item = SlotItem(nSlot);
    if (!pDC || item < 0)
        return;
    const DRAWITEMCONTENT& content = m_items[size_t(item)];
    // The background behind the whole slot.
    const CRect slot(kSlotLeft, PictureRect(nSlot).top, kNameRight, PictureRect(nSlot).bottom);
    CRect crop = slot;
    // Moves the slot's client rectangle into the background's own coordinates, so the piece cut
    // out lines up with what OnPaint lays there.
    crop.OffsetRect(m_origin);
    const KitBitmap under = BackgroundPiece(m_pBackground, crop);
    if (under.IsAllocated())
        KitPaint(pDC, under, slot);

    // The name, in the colours of the state.
    COLORREF text = RGB(65, 73, 170);
    COLORREF highlight = RGB(255, 255, 255);
    if (suffix == u"sU.png") {
        text = RGB(255, 255, 255);
        highlight = RGB(65, 73, 170);
    } else if (suffix == u"sH.png") {
        text = RGB(65, 63, 170);
        highlight = RGB(80, 255, 253);
    }
    CString face;
    face.LoadString(IDS_FONT_FACE);
    CFont font;
    // A dark name in whole pixels: the light Ming strokes at this size, smoothed, fade to half
    // their colour. The selected slot's white name keeps its smoothed navy relief.
    const bool relief = text == RGB(255, 255, 255);
    font.CreateFont(12, 0, 0, 0, FW_LIGHT, 0, 0, 0, DEFAULT_CHARSET, 0, 0, relief ? 0 : NONANTIALIASED_QUALITY, 0, face);
    CFont* pOldFont = pDC->SelectObject(&font);
    // Depth 0: the name alone, so the thin strokes keep their colour. Only the selected slot's
    // white name keeps its navy relief, without which it would not read on the light ground.
    const int style = relief ? KIT_TEXT_CENTER | 1 : KIT_TEXT_CENTER;
    KitDraw3DText(pDC, content.strName, NameRect(nSlot), style, text, RGB(255, 255, 255), highlight);
    pDC->SelectObject(pOldFont);

    // The picture with its transparency over the background; none when it does not load.
    KitBitmap picture;
    if (content.strPicture.isEmpty() || KitLoadFile(&picture, QString(content.strPicture) + suffix) != 1)
        return;
    KitBitmap background;
    if (m_pBackground && m_pBackground->IsAllocated()) {
        KitCopy(&background, *m_pBackground);
    } else {
        // Stands in for a missing background, just large enough to hold this slot's crop: with the
        // origin at (10, 20), slot 0 needs 173 x 149.
        background.image = QImage(m_origin.x + kNameRight, m_origin.y + slot.bottom, QImage::Format_RGB32);
        background.image.fill(Qt::white);
        background.nBitsPerPixel = 24;
    }
    CRect pictureCrop = PictureRect(nSlot);
    pictureCrop.OffsetRect(m_origin);
    KitBitmap composed;
    if (KitComposeOver(background, pictureCrop, picture, &composed) == 1)
        KitPaint(pDC, composed, CRect(PictureRect(nSlot).TopLeft(),
                                      CSize(composed.image.width(), composed.image.height())));
    FreeKitBitmap(&composed);
    FreeKitBitmap(&background);
    FreeKitBitmap(&picture);
}

void CKindList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // itemID is taken as a slot number here, not as an index into m_items; SlotItem turns it into
    // the entry.
    if (!lpDrawItemStruct || int(lpDrawItemStruct->itemID) < 0 || int(lpDrawItemStruct->itemID) >= kSlots)
        return;
    const int nSlot = int(lpDrawItemStruct->itemID);
    if (SlotItem(nSlot) < 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    DrawKindItem(pDC, nSlot, SuffixOf(nSlot));
}

void CKindList::DrawSlotNow(int nSlot, const QString& suffix)
{
    if (!GetSafeHwnd() || SlotItem(nSlot) < 0)
        return;
    CClientDC dc(this);
    DrawKindItem(&dc, nSlot, suffix);
}

void CKindList::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect crop = client;
    crop.OffsetRect(m_origin);
    const KitBitmap under = BackgroundPiece(m_pBackground, crop);
    if (under.IsAllocated())
        KitPaint(&dc, under, client);
    // Empty slots return early in DrawKindItem, so the background just painted stays visible
    // there.
    for (int i = 0; i < kSlots; ++i)
        DrawKindItem(&dc, i, SuffixOf(i));
}

BOOL CKindList::OnEraseBkgnd(CDC*)
{
    // Nothing is erased, since OnPaint lays the background itself; a separate erase would show as
    // flicker.
    return TRUE;
}

void CKindList::OnMouseMove(UINT, CPoint point)
{
    if (g_nDocType == 14)
        return;
    m_bListHover = TRUE;
    const int slot = SlotFromPoint(point);
    if (slot == m_nHoverSlot)
        return;
    const int old = SlotItem(m_nHoverSlot);
    // The selected entry keeps its own look under the mouse, so neither this redraw nor the one
    // below touches it.
    if (old >= 0 && old != m_nSelected)
        DrawSlotNow(m_nHoverSlot, QStringLiteral("sD.png"));
    m_nHoverSlot = slot;
    const int now = SlotItem(slot);
    if (now >= 0 && now != m_nSelected)
        DrawSlotNow(slot, QStringLiteral("sH.png"));
}

void CKindList::ClearHover()
{
    // The flag makes further calls do nothing until the mouse moves over the list again.
    if (!m_bListHover)
        return;
    m_bListHover = FALSE;
    const int item = SlotItem(m_nHoverSlot);
    if (item >= 0 && item != m_nSelected)
        DrawSlotNow(m_nHoverSlot, QStringLiteral("sD.png"));
    m_nHoverSlot = -1;
}

void CKindList::OnLButtonDown(UINT, CPoint)
{
    // The list box's own selection and capture stay out of it: the choice is made on the
    // release, over a slot.
}

void CKindList::OnLButtonUp(UINT, CPoint point)
{
    const int slot = SlotFromPoint(point);
    const int item = SlotItem(slot);
    if (slot < 0 || item < 0 || item == m_nSelected)
        return;
    const int old = m_nSelected;
    m_items[size_t(item)].nState = 1;
    if (old >= 0 && old < GetTotal())
        m_items[size_t(old)].nState = 0;
    DrawSlotNow(slot, QStringLiteral("sU.png"));
    const int oldSlot = old - m_nFirst;
    // The old entry may be scrolled out of view: with m_nFirst at 5 and old at 2 the slot is -3,
    // so only its state changes.
    if (old >= 0 && oldSlot >= 0 && oldSlot < kSlots)
        DrawSlotNow(oldSlot, QStringLiteral("sD.png"));
    // Set before the message goes out: SendMessage runs the parent's handler at once, and a
    // handler asking GetSelected must get the new entry.
    m_nSelected = item;
    SetCurSel(item);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                             LPARAM(GetSafeHwnd().toParam()));
}
