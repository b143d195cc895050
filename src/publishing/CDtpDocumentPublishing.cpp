// The document's picture export of a page and its mail-merge name list.
#include "document/CDtpDocument.h"

#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

namespace {
// The resolution a page picture is written at: one page unit (a hundredth of an inch) per pixel.
constexpr int kDotsPerInch = 100;
// Largest picture side and area written: those of the largest page.
constexpr int kMaxSide = CDtpDocument::kMaxPageSide;
constexpr qint64 kMaxPixels = CDtpDocument::kMaxPageArea;

const char* const kFormats[] = {"bmp", "png", "jpg", "tif", "gif"};
} // namespace

int CDtpDocument::PictureFormatForPath(const CString& path)
{
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == u"BMP")
        return 0;
    if (ext == u"PNG")
        return 1;
    if (ext == u"JPG" || ext == u"JPEG")
        return 2;
    if (ext == u"TIF" || ext == u"TIFF")
        return 3;
    if (ext == u"GIF")
        return 4;
    return -1;
}

BOOL CDtpDocument::SavePageImage(const CString& path, int nFormat)
{
    if (nFormat < 0 || nFormat >= int(std::size(kFormats)))
        return FALSE;
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage)
        return FALSE;
    const int width = pPage->m_nWidth;
    const int height = pPage->m_nHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || qint64(width) * height > kMaxPixels)
        return FALSE;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return FALSE;
    const int dotsPerMeter = int(kDotsPerInch / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        CDC dc(&image);
        dc.FillSolidRect(0, 0, width, height, 0xFFFFFF);
        pPage->DrawObjects(&dc, nullptr);
    }
    QImageWriter writer(path, kFormats[nFormat]);
    return writer.write(image) ? TRUE : FALSE;
}

void CDtpDocument::ClearNameList()
{
    delete[] m_pChosenRows;
    m_pChosenRows = nullptr;
    m_nChosenRowCount = 0;
    m_nNameColumn = -1;
    for (int& column : m_nExtraColumns)
        column = -1;
    m_nPictureColumn = -1;
    m_strNameListFile.clear();
}
