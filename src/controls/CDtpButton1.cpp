/*
 * Draws a push button whose face is assembled at paint time from skin pictures it borrows and
 * never frees. CreateButton stores the caption, makes the window and then adds the tooltip, in
 * that order because the tooltip needs the window. DrawItem turns the item state into one look
 * index, lays out two caps and the middle between them, and writes the text last, on top of the
 * face.
 */
#include "controls/CDtpButton1.h"

#include "settings/CSkinPictures.h"
#include "controls/DibHelpers.h"
#include "controls/KitBitmap.h"
#include "framework/ctrl/CToolTipCtrl.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/font/FontRecords.h"

IMPLEMENT_DYNAMIC(CDtpButton1, CButton)

namespace {

constexpr UINT IDS_CAPTION_FACE = 134;
constexpr int kCaptionHeight = 13;
// The caps' background colour, left out when they are painted.
constexpr COLORREF kCapTransparent = RGB(255, 0, 0);
constexpr COLORREF kGrey = RGB(120, 120, 120);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Centred, with shadow and highlight.
constexpr int kCaptionStyle = 277;

} // namespace

CDtpButton1::CDtpButton1() = default;

CDtpButton1::~CDtpButton1()
{
    delete m_pToolTip;
}

int CDtpButton1::CreateButton(const CString& caption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID,
                              int nToolTipId)
{
    m_strCaption = caption;
    // Failure here returns before the tooltip step. A tooltip that fails later does not change the
    // result, which reports only whether the window was made.
    if (!Create(reinterpret_cast<LPCTSTR>(caption.utf16()), dwStyle, rect, pParent, nID))
        return 0;
    SetToolTipId(nToolTipId, nID);
    return 1;
}

void CDtpButton1::SetToolTipId(int nStringId, UINT nToolId)
{
    if (nStringId == -1)
        return;
    CString text;
    text.LoadString(UINT(nStringId));
    SetToolTip(text, nToolId);
}

void CDtpButton1::SetToolTip(const CString& text, UINT nToolId)
{
    // A call before the window exists is ignored, and so is one made once a tooltip exists: a
    // second text does not replace the first. After a failed attempt the pointer is null again, so
    // a later call may retry.
    if (m_pToolTip || !m_hWnd)
        return;
    m_pToolTip = new CToolTipCtrl;
    if (!m_pToolTip->Create(this, 0)) {
        delete m_pToolTip;
        m_pToolTip = nullptr;
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    m_pToolTip->AddTool(this, reinterpret_cast<LPCTSTR>(text.utf16()), &rc, nToolId);
    m_pToolTip->SendMessage(TTM_ACTIVATE, TRUE);
}

BOOL CDtpButton1::PreTranslateMessage(MSG* pMsg)
{
    if (m_pToolTip && pMsg &&
        (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP))
        m_pToolTip->RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

void CDtpButton1::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const UINT state = lpDrawItemStruct->itemState;
    const bool pressed = (state & ODS_SELECTED) != 0;
    // 0 normal, 1 pressed, 2 focused.
    const int look = pressed ? 1 : (state & ODS_FOCUS) ? 2 : 0;

    const CRect item(lpDrawItemStruct->rcItem);
    CSkinPictures* pSkin = CSkinPictures::Get();
    // Without skin pictures both caps count as 0 wide, so the middle slice spans the whole button.
    const KitBitmap* left = pSkin ? pSkin->m_bmpButtonLeft[look] : nullptr;
    const KitBitmap* right = pSkin ? pSkin->m_bmpButtonRight[look] : nullptr;
    const HDIB middle = pSkin ? pSkin->m_hButtonMiddle[look] : nullptr;
    const int leftWidth = left ? left->Width() : 0;
    const int rightWidth = right ? right->Width() : 0;

    const CRect leftSlice(item.left, item.top, item.left + leftWidth, item.bottom);
    const CRect rightSlice(item.right - rightWidth, item.top, item.right, item.bottom);
    // The middle takes what the caps leave: for an item from 0 to 100 with caps 8 and 10 wide it
    // runs from 8 to 90.
    CRect middleSlice(leftSlice.right, item.top, rightSlice.left, item.bottom);

    TileDIB(pDC, &middleSlice, middle, nullptr);
    if (left)
        KitPaintTransparent(pDC, *left, leftSlice, kCapTransparent);
    if (right)
        KitPaintTransparent(pDC, *right, rightSlice, kCapTransparent);

    CString face;
    face.LoadString(IDS_CAPTION_FACE);
    CFont font;
    // A positive height asks GDI for a character cell of that height, not for a glyph height.
    font.CreateFont(kCaptionHeight, 0, 0, 0, FW_MEDIUM, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    CFont* pOldFont = pDC->SelectObject(&font);
    // The face is already painted, so this shift moves only the text, one unit right and down, to
    // look pushed in.
    if (pressed)
        middleSlice.OffsetRect(1, 1);
    // The window's text, which starts as the caption: a button whose text is changed later (a
    // play button that comes to read 停止) shows the new text.
    const CString caption = m_hWnd ? GetWindowText() : m_strCaption;
    if (state & ODS_DISABLED)
        KitDraw3DText(pDC, caption, middleSlice, kCaptionStyle, kGrey, kWhite, kBlack);
    else
        KitDraw3DText(pDC, caption, middleSlice, kCaptionStyle, kBlack, kGrey, kWhite);
    // The old font must go back first: a GDI font should not be deleted while it is selected into
    // a DC.
    pDC->SelectObject(pOldFont);
    font.DeleteObject();
}
