/*
 * Lays up, down and hover pictures over the parent's background and paints the one for the current
 * state with a caption on top. The constructor makes the caption font; CreateButton makes the
 * window and then the faces, which DrawState later reads through GetFace. The size of the up face
 * sets m_rcHit, from which both the picture and the caption take their place.
 */
#include "controls/CSearchButton.h"

#include "framework/ctrl/ButtonWidget.h"
#include "framework/ctrl/CToolTipCtrl.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/font/FontRecords.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/WinApi.h"

int g_nPressedSearchButtonId = 0;

IMPLEMENT_DYNAMIC(CSearchButton, CFaceButton)

namespace {

constexpr UINT IDS_CAPTION_FACE = 134;
constexpr int kCaptionHeight = -15;
constexpr COLORREF kCaptionColor = RGB(15, 80, 90);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Where the caption starts inside the face.
constexpr int kCaptionLeft = 90;
constexpr int kCaptionTop = 45;
} // namespace

CSearchButton::CSearchButton() : CFaceButton(g_nPressedSearchButtonId)
{
    CString face;
    face.LoadString(IDS_CAPTION_FACE);
    m_pFont = new CFont;
    m_pFont->CreateFont(kCaptionHeight, 0, 0, 0, FW_MEDIUM, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

CSearchButton::~CSearchButton()
{
    for (KitBitmap* face : {&m_faceDown, &m_faceUp, &m_faceHover})
        FreeKitBitmap(face);
    for (HDIB& dib : m_hDibs)
        FreeDib(dib);
    delete m_pFont;
}

const KitBitmap& CSearchButton::GetFace(int nState) const
{
    // Any state other than down or hover gets the up face.
    return nState == StateDown ? m_faceDown : nState == StateHover ? m_faceHover : m_faceUp;
}

BOOL CSearchButton::CreateButton(const SearchButtonDesc& desc)
{
    if (desc.lpszCaption)
        m_strCaption = CString(QString::fromUtf16(desc.lpszCaption));
    const CRect rect(desc.left, desc.top, desc.right, desc.bottom);
    if (!Create(u"", desc.dwStyle, rect, desc.pParent, desc.nID))
        return FALSE;
    m_rcCrop = rect;
    m_dwStyle = desc.dwStyle;
    m_pBackground = desc.pBackground;
    // The |= form still composes the remaining faces after one has succeeded, where || would stop
    // at the first.
    bool made = false;
    made |= ComposeFace(m_faceUp, desc.pBackground, m_rcCrop, desc.pUp);
    made |= ComposeFace(m_faceDown, desc.pBackground, m_rcCrop, desc.pDown);
    made |= ComposeFace(m_faceHover, desc.pBackground, m_rcCrop, desc.pHover);
    if (made && m_faceUp.IsAllocated())
        m_rcHit.SetRect(0, 0, m_faceUp.Width(), m_faceUp.Height());
    CreateToolTip(desc.nToolTipId);
    return TRUE;
}

void CSearchButton::DrawState(CDC* pDC, int nState)
{
    // A repeat of the last state is skipped, but StateUp is painted again each time. The initial
    // -1 lets the first down or hover through.
    if (!pDC || (nState == m_nLastState && nState != StateUp))
        return;
    m_nLastState = nState;
    ++m_nPaints;
    const KitBitmap& face = GetFace(nState);
    if (face.IsAllocated())
        KitPaint(pDC, face, m_rcHit);
    if (m_strCaption.isEmpty())
        return;
    CRect rc(m_rcHit.left + kCaptionLeft, m_rcHit.top + kCaptionTop, m_rcHit.right, m_rcHit.bottom);
    CFont* pOld = pDC->SelectObject(m_pFont);
    if (nState == StateHover) {
        KitDraw3DText(pDC, m_strCaption, rc, 7, kCaptionColor, kWhite, kWhite);
    } else {
        // Outside hover the caption moves one pixel right and down: with m_rcHit at 0,0 it starts
        // at 91,46 instead of 90,45.
        rc.OffsetRect(1, 1);
        KitDraw3DText(pDC, m_strCaption, rc, 0, kCaptionColor, kBlack, kBlack);
    }
    // The caller's font goes back in, so the DC does not keep a font that the destructor deletes.
    pDC->SelectObject(pOld);
}
