// CDrawImage::ConvertEmfToPng: the picture object's enhanced metafile as a PNG picture.
#include "pictures/CDrawImage.h"

#include "adapters/metafile/EmfPlayback.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/gdiplus/Bitmap.h"
#include "framework/gdiplus/ImageCodecInfo.h"
#include "pictures/KeepWhiteEmfProc.h"

#include <QImage>

#include <memory>
#include <string_view>
#include <vector>

namespace {

// The size of an A4 page in page units, for a picture object outside any document.
constexpr int kA4Width = 827;
constexpr int kA4Height = 1169;
// A page larger than this on either side would not fit a picture in memory.
constexpr int kMaxSide = 16384;

bool PngEncoder(Gdiplus::CLSID* pClsid)
{
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0)
        return false;
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && std::u16string_view(codecs[i].MimeType) == u"image/png") {
            *pClsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

} // namespace

BOOL CDrawImage::ConvertEmfToPng(const CString& strTarget, BOOL bTransparent)
{
    if (!m_hEnhMetaFile)
        return FALSE;
    // The records are changed while they are played: a copy keeps the loaded picture as it was.
    const HENHMETAFILE hCopy = ::CopyEnhMetaFile(m_hEnhMetaFile, QString());
    if (!hCopy)
        return FALSE;

    int width = kA4Width, height = kA4Height;
    if (m_pDocument) {
        if (CDtpPage* pPage = m_pDocument->GetPage(0)) {
            width = pPage->m_nWidth;
            height = pPage->m_nHeight;
        }
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        ::DeleteEnhMetaFile(hCopy);
        return FALSE;
    }

    // Played onto white through the filter that keeps drawn white apart from the background.
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDC dc(&page);
        const RECT whole{0, 0, width, height};
        ::EnumEnhMetaFile(&dc, hCopy, KeepWhiteEmfProc, nullptr, &whole);
    }
    ::DeleteEnhMetaFile(hCopy);

    QImage argb(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = src[x] | 0xFF000000u;
            dst[x] = (bTransparent && p == 0xFFFFFFFFu) ? 0x00FFFFFFu : p;
        }
    }
    Gdiplus::CLSID clsid{};
    if (PngEncoder(&clsid)) {
        Gdiplus::Bitmap bitmap(argb);
        bitmap.Save(QString(strTarget), &clsid);
    }
    return TRUE;
}
