/*
 * Brackets the drawing of a page on the printer DC's surface: m_nSavedDC, the level SaveDC gave,
 * is nonzero exactly while a page is open, and m_pageClip is the system clip.
 */
#include "framework/printloop/CPreviewDC.h"

CPreviewDC::CPreviewDC() { m_bPrinting = TRUE; }

CPreviewDC::~CPreviewDC()
{
    // The base class must not keep a pointer to this object's region.
    SetSystemClip(nullptr);
}

BOOL CPreviewDC::BeginPreviewPage()
{
    QImage* pImage = GetSurface();
    if (!pImage || m_nSavedDC || IsInDoc())
        return FALSE;
    pImage->fill(0xFFFFFFFFu);
    m_pageClip = QRegion(0, 0, pImage->width(), pImage->height());
    SetSystemClip(&m_pageClip);
    m_nSavedDC = SaveDC();
    if (m_nSavedDC == 0) {
        m_pageClip = QRegion();
        SetSystemClip(&m_pageClip);
        return FALSE;
    }
    return TRUE;
}

QImage CPreviewDC::EndPreviewPage()
{
    if (!m_nSavedDC)
        return QImage();
    RestoreDC(m_nSavedDC);
    m_nSavedDC = 0;
    m_pageClip = QRegion();
    SetSystemClip(&m_pageClip);
    const QImage* pImage = GetSurface();
    // A deep copy, because the next page is drawn on the same surface.
    return pImage ? pImage->copy() : QImage();
}
