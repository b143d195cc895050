// The document's animated GIFs: one page's object animation played in real time and captured
// frame by frame, and the GIF banner with every page one frame; and the banner's export command.
#include "document/CDtpDocument.h"
#include "publishing/PublishingCommands.h"

#include "adapters/imaging/GifWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/KitBitmap.h"
#include "adapters/imaging/KitTransform.h"
#include "document/CDtpPage.h"
#include "framework/core/WinTypes.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinApi.h"
#include "pictures/GetImageErrorText.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>

#include <cmath>

namespace {

// The shortest time a frame of a page's animation shows.
constexpr qint64 kMinFrameMs = 200;
// An animation is played for at most this long, so a page whose animation never ends cannot
// hold the program.
constexpr qint64 kMaxAnimationMs = 10 * 60 * 1000;
constexpr int kThumbnailSide = 100;
// A banner frame is removed before the next one shows.
constexpr int kDisposeToBackground = 2;

bool IsGifSize(int w, int h)
{
    return w > 0 && h > 0 && w <= GifWriter::kMaxSide && h <= GifWriter::kMaxSide &&
           qint64(w) * h <= CDtpDocument::kMaxPageArea;
}

// A captured frame resized to w x h (nothing when either is 0); false when the resize failed.
bool ResizeFrame(KitBitmap& frame, int w, int h)
{
    if (w <= 0 || h <= 0 || (frame.Width() == w && frame.Height() == h))
        return true;
    return KitTransform::Resize(&frame, w, h, KitTransform::kResizeResample) == 1;
}

} // namespace

BOOL CDtpDocument::SavePageGif(const CString& path, int nLongestSide, CDtpPage* pPage, BOOL bLoopByContent)
{
    if (!pPage)
        pPage = GetCurrentPage();
    if (!pPage)
        return FALSE;
    const int W = pPage->m_nWidth;
    const int H = pPage->m_nHeight;
    if (!IsGifSize(W, H))
        return FALSE;
    int frameW = 0, frameH = 0;
    if (nLongestSide > 0) {
        if (H > W) {
            frameW = qMax(1, MulDiv(nLongestSide, W, H));
            frameH = nLongestSide;
        } else {
            frameW = nLongestSide;
            frameH = qMax(1, MulDiv(nLongestSide, H, W));
        }
        if (!IsGifSize(frameW, frameH))
            return FALSE;
    }

    QImage surface(W, H, QImage::Format_RGB32);
    if (surface.isNull())
        return FALSE;
    CDC dc(&surface);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(W, H);
    dc.SetViewportExt(W - 1, H - 1);
    pPage->ReformatTexts(&dc);
    CWaitCursor wait;
    const CRect page(0, 0, W, H);
    const CRect paper(0, 0, W + 1, H + 1);
    dc.FillSolidRect(&paper, RGB(255, 255, 255));
    dc.IntersectClipRect(&page);
    PaintCdLabelMask(&dc, page);

    QList<KitBitmap> frames;
    auto capture = [&](qint64 nDelayMs) {
        KitBitmap frame;
        frame.image = surface.copy(0, 0, W, H);
        if (frame.IsNull() || !ResizeFrame(frame, frameW, frameH))
            return false;
        frame.nDelayMs = int(nDelayMs);
        frames.append(std::move(frame));
        return true;
    };

    // Played in real time, so pictures that move by the clock are caught as they show.
    const qint64 length = qMin<qint64>(pPage->GetAnimationLength(), kMaxAnimationMs);
    pPage->DetachMetafileDCs();
    pPage->PreRenderObjects(&dc, 1.0f);
    QElapsedTimer clock;
    clock.start();
    qint64 t = 0;
    bool bAppended = false;
    do {
        dc.FillSolidRect(&page, RGB(255, 255, 255));
        pPage->DrawObjectsAtTime(&dc, UINT(t));
        qint64 step = clock.elapsed() - t;
        if (step < kMinFrameMs) {
            Sleep(DWORD(kMinFrameMs - step));
            step = kMinFrameMs;
            t += kMinFrameMs;
        } else {
            t = clock.elapsed();
        }
        bAppended = capture(step);
    } while (t <= length);
    // The last picture stays.
    dc.FillSolidRect(&page, RGB(255, 255, 255));
    pPage->DrawObjectsAtTime(&dc, UINT(t));
    bAppended = capture(0);
    if (!bAppended)
        return FALSE;
    const bool bLoop = !bLoopByContent || pPage->HasLoopingAnimation();
    return ImageFileWriter::SaveGifList(QString(path), frames, bLoop) == ImageFileWriter::Result::Saved;
}

BOOL CDtpDocument::SaveAnimatedGif(const CString& path, BOOL bThumbnail)
{
    // Drawn without a view too, so a document that is not shown can still be exported.
    CDtpPage* pFirst = GetPage(0);
    if (!pFirst)
        return FALSE;
    const int W = pFirst->m_nWidth;
    const int H = pFirst->m_nHeight;
    if (!IsGifSize(W, H))
        return FALSE;
    int thumbW = 0, thumbH = 0;
    if (bThumbnail) {
        if (H < W) {
            thumbW = kThumbnailSide;
            thumbH = qMax(1, MulDiv(H, kThumbnailSide, W));
        } else {
            thumbW = qMax(1, MulDiv(W, kThumbnailSide, H));
            thumbH = kThumbnailSide;
        }
    }
    QImage surface(W, H, QImage::Format_RGB32);
    if (surface.isNull())
        return FALSE;
    CWaitCursor wait;
    const CRect page(0, 0, W, H);
    QList<KitBitmap> frames;
    bool bLastAppended = false;
    // Banner frames show no editing placeholders, however the loop ends.
    struct ExportFlagOn {
        int& flag;
        ~ExportFlagOn() { flag = 0; }
    } exporting{m_nExportFlag};
    m_nExportFlag = 1;
    for (int i = 0; i < GetPageCount(); ++i) {
        CDtpPage* pPage = GetPage(i);
        // Every page on page 1's frame: a larger page is cut, a smaller one leaves white.
        CDC dc(&surface);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(W, H);
        dc.SetViewportExt(W, H);
        dc.FillSolidRect(&page, RGB(255, 255, 255));
        pPage->ReformatTexts(&dc);
        pPage->DrawObjects(&dc, GetFirstDtpView());
        // The page's display time, truncated to whole milliseconds.
        const double delay = std::trunc(double(pPage->m_fFrameDelay) * 1000.0);
        KitBitmap frame;
        frame.image = surface.copy(page.left, page.top, W, H);
        bLastAppended = !frame.IsNull() && ResizeFrame(frame, thumbW, thumbH);
        if (!bLastAppended)
            continue;
        frame.nDelayMs = delay > 0 ? int(qMin(delay, 655350.0)) : 0;
        frame.nDisposal = kDisposeToBackground;
        frames.append(std::move(frame));
    }
    if (!bLastAppended)
        return FALSE;
    return ImageFileWriter::SaveGifList(QString(path), frames, true) == ImageFileWriter::Result::Saved;
}

void PublishingCommands::OnExportGif()
{
    CString path;
    if (!CDtpDocument::PromptExportPath(CString(u"GIF|*.GIF||"), CString(u"GIF"), path))
        return;
    // Drawn as exported: no editing placeholders.
    m_doc.m_nExportFlag = 1;
    const BOOL bSaved = m_doc.SaveAnimatedGif(path, FALSE);
    m_doc.m_nExportFlag = 0;
    if (!bSaved)
        AfxMessageBox(GetImageErrorText(ImageKitError::kFileWrite), MB_OK | MB_ICONEXCLAMATION);
}

void PublishingCommands::OnUpdateExportGif(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_doc.m_nDocKind == CDtpDocument::kindGifBanner);
}
