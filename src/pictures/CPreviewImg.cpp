/*
 * Paints an owned picture over a tiled or white ground, composing everything in a memory bitmap
 * that is copied to the window in one step. SetPicture and DetachPicture only move ownership and
 * do not repaint; OnPaint reads whichever picture is held at that moment. The destructor deletes a
 * picture that was not detached.
 */
#include "pictures/CPreviewImg.h"

#include "settings/CSkinPictures.h"
#include "controls/DibHelpers.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"

IMPLEMENT_DYNAMIC(CPreviewImg, CStatic)

BEGIN_MESSAGE_MAP(CPreviewImg, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPreviewImg::CPreviewImg() = default;

CPreviewImg::~CPreviewImg()
{
    delete m_pPicture;
}

void CPreviewImg::SetPicture(CDrawImage* pPicture)
{
    // Without this test, setting the same picture again would delete it and keep a dangling
    // pointer.
    if (pPicture == m_pPicture)
        return;
    delete m_pPicture;
    m_pPicture = pPicture;
}

CDrawImage* CPreviewImg::DetachPicture()
{
    CDrawImage* p = m_pPicture;
    m_pPicture = nullptr;
    return p;
}

void CPreviewImg::OnPaint()
{
    // Built before the early returns, because it validates the update region; otherwise WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CDC mem;
    CBitmap buffer;
    if (!mem.CreateCompatibleDC(&dc) || !buffer.CreateCompatibleBitmap(&dc, client.Width(), client.Height()))
        return;
    CBitmap* pOld = mem.SelectObject(&buffer);
    CSkinPictures* pSkin = CSkinPictures::Get();
    if (pSkin && pSkin->m_hPatternDib)
        TileDIB(&mem, &client, pSkin->m_hPatternDib, nullptr);
    else
        mem.FillSolidRect(&client, RGB(255, 255, 255));
    CRect inner = client;
    inner.DeflateRect(1, 1);
    if (m_pPicture && m_pPicture->GetSource()) {
        // Every paint prepares the picture again with the settings of the moment.
        m_pPicture->GetSource()->ClearPreparedSize();
        // Keeps changes DrawPicture makes to the DC state away from the copy below.
        const int saved = mem.SaveDC();
        m_pPicture->DrawPicture(&mem, inner, FALSE, FALSE, nullptr);
        mem.RestoreDC(saved);
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // The buffer is destroyed before mem, and GDI does not delete a bitmap that is still selected.
    mem.SelectObject(pOld);
}
