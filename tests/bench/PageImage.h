#pragma once
// One page of a document as a picture: white paper, then the page drawn by CDtpPage::Draw (the
// drawing the printed sheets use, the editing view drawing the same objects through
// CDtpPage::DrawObjects) on a device context mapped from hundredths of an inch to dpi pixels an
// inch, the way the view maps a printer.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/dib/LargeImage.h"

#include <QImage>

namespace velmet::bench {

// The picture's size in pixels for a w x h page (page units) at dpi, rounded up.
inline QSize PageImageSize(int w, int h, int dpi)
{
    return QSize(int((qint64(w) * dpi + 99) / 100), int((qint64(h) * dpi + 99) / 100));
}

// Draws pPage into image (sized by PageImageSize) at dpi.
inline void DrawPageInto(QImage& image, CDtpPage* pPage, int dpi)
{
    image.fill(Qt::white);
    CDC dc(&image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(dpi, dpi);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    pPage->Draw(&dc, nullptr);
}

inline QImage RenderPage(CDtpPage* pPage, int dpi)
{
    const QSize size = PageImageSize(pPage->m_nWidth, pPage->m_nHeight, dpi);
    QImage image = LargeImage::Create(size.width(), size.height(), QImage::Format_RGB32);
    if (!image.isNull())
        DrawPageInto(image, pPage, dpi);
    return image;
}

} // namespace velmet::bench
