// The web-print previews: a 100 x 100 thumbnail of the first printed side and one picture per
// printed side, with the cut line drawn in (stickers have none).
#include "document/CDtpDocument.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitBitmap.h"
#include "adapters/imaging/KitTransform.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// One pixel per page unit of the page: 1 mm of cut margin.
constexpr double kCutLineInset = 3.937008;
// A preview canvas holds at most this many pixels: a larger page is drawn at a smaller scale
// (the pictures sent are far smaller anyway).
constexpr double kMaxCanvasPixels = 16.0 * 1024 * 1024;

bool IsFoldedKind(int nKind)
{
    return nKind == CDtpDocument::kindGreetingCard || nKind == CDtpDocument::kindInvitation;
}

// Saves the canvas at 24 bits; a file that could not be written whole is removed.
BOOL SavePreview(const QImage& image, const CString& path, int nFormat)
{
    const QImage out = image.convertToFormat(QImage::Format_RGB888);
    if (!out.isNull() && ImageFileWriter::Save(QString(path), out, nFormat) == ImageFileWriter::Result::Saved)
        return TRUE;
    QFile::remove(QString(path));
    return FALSE;
}

} // namespace

BOOL CDtpDocument::RenderWebThumbNail(const CString& path, int nFormat, int nWidth, int nHeight)
{
    CDtpPage* pFirst = GetPage(0);
    if (!pFirst || pFirst->m_nWidth <= 0 || pFirst->m_nHeight <= 0 || nWidth <= 0 || nHeight <= 0)
        return FALSE;
    const bool folded = IsFoldedKind(m_nDocKind);
    if (folded)
        std::swap(nWidth, nHeight);
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    CRect area;
    if (nWidth == 100) {
        const int top = 50 - int(std::lround(nHeight / 2.0));
        area = CRect(0, top, 100, top + nHeight);
    } else {
        const int left = 50 - int(std::lround(nWidth / 2.0));
        area = CRect(left, 0, left + nWidth, 100);
    }
    {
        CDC dc(&canvas);
        CDtpView* pView = GetFirstDtpView();
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(pFirst->m_nWidth, pFirst->m_nHeight);
        int vw = area.Width(), vh = area.Height();
        if (folded) {
            // The two halves of the outer side share the area.
            if (vw >= vh)
                vw = int(std::lround(vw / 2.0));
            else
                vh = int(std::lround(vh / 2.0));
        }
        dc.SetViewportExt(std::max(1, vw), std::max(1, vh));
        dc.SetViewportOrg(area.left, area.top);
        if (folded) {
            for (int nPage : {0, 2}) {
                if (CDtpPage* pPage = GetPage(nPage))
                    pPage->DrawForWebPrint(&dc, pView, FALSE);
            }
        } else {
            pFirst->DrawForWebPrint(&dc, pView, FALSE);
        }
    }
    // The black frame around the picture area.
    {
        CDC dc(&canvas);
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(area.left, area.top, area.right, area.bottom);
    }
    return SavePreview(canvas, path, nFormat);
}

BOOL CDtpDocument::RenderWebThumb(const CString& path, int nFormat, int nWidth, int nHeight, int nPage)
{
    CDtpPage* pPage = GetPage(nPage);
    if (!pPage || pPage->m_nWidth <= 0 || pPage->m_nHeight <= 0)
        return FALSE;
    const int pw = pPage->m_nWidth, ph = pPage->m_nHeight;
    const bool wholeSheetLayout = m_nLayoutVariant == 1 || m_nLayoutVariant == 3;
    const bool folded = IsFoldedKind(m_nDocKind);
    const bool doubled = (m_nDocKind == kindGreetingCard && !wholeSheetLayout)
        || ((m_nDocKind == kindInvitation || wholeSheetLayout) && folded && nPage == 0);
    int cw = pw, ch = ph;
    if (doubled) {
        if (pw > ph)
            ch *= 2;
        else
            cw *= 2;
    }
    const double scale = std::min(1.0, std::sqrt(kMaxCanvasPixels / (double(cw) * double(ch))));
    const int pxw = std::max(1, int(cw * scale)), pxh = std::max(1, int(ch * scale));
    QImage canvas(pxw, pxh, QImage::Format_RGB32);
    if (canvas.isNull())
        return FALSE;
    canvas.fill(Qt::white);
    {
        CDC dc(&canvas);
        CDtpView* pView = GetFirstDtpView();
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(cw, ch);
        dc.SetViewportExt(pxw, pxh);
        if (folded && nPage == 0) {
            for (int n : {0, 2}) {
                if (CDtpPage* pHalf = GetPage(n))
                    pHalf->DrawForWebPrint(&dc, pView, FALSE);
            }
        } else if (folded) {
            if (!wholeSheetLayout)
                pPage->DrawForWebPrint(&dc, pView, TRUE);
        } else {
            // A page of any other kind is drawn at the canvas origin, whatever its sheet offset.
            dc.OffsetWindowOrg(pPage->m_nX, pPage->m_nY);
            pPage->DrawForWebPrint(&dc, pView, FALSE);
        }
    }
    if (m_nDocKind != kindSticker) {
        CDC dc(&canvas);
        const int inset = int(std::lround(kCutLineInset * double(pxw) / double(cw)));
        CPen pen;
        pen.CreatePen(PS_DASH, 1, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(inset, inset, pxw - inset, pxh - inset);
    }
    QImage out = canvas;
    if (nWidth > 0 && nHeight > 0 && (nWidth < pw || nHeight < ph)) {
        if (doubled)
            std::swap(nWidth, nHeight);
        KitBitmap bitmap;
        bitmap.image = canvas;
        if (KitTransform::Resize(&bitmap, nWidth, nHeight, KitTransform::kResizeResample) != ImageKitError::kSuccess)
            return FALSE;
        out = bitmap.image;
    }
    return SavePreview(out, path, nFormat);
}
