// The document's picture export of a page and its mail-merge name list.
#include "document/CDtpDocument.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "app/CSaveDlg.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBox.h"

#include <QImage>

namespace {
// The resolution a page picture is written at: one page unit (a hundredth of an inch) per pixel.
constexpr int kDotsPerInch = 100;
// Largest picture side and area written.
constexpr int kMaxSide = 20000;
constexpr qint64 kMaxPixels = qint64(120) * 1000 * 1000;

constexpr UINT IDS_WRITE_ERROR = 33104;
constexpr UINT IDS_UNSUPPORTED_FORMAT = 33115;
} // namespace

int CDtpDocument::PictureFormatForPath(const CString& path)
{
    return CSaveDlg::GetImageFormatCode(CSaveDlg::GetImageTypeIndexOfPath(path));
}

BOOL CDtpDocument::SavePageImage(const CString& path, int nFormat)
{
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage)
        return FALSE;
    // Refused before drawing, so nothing is written and the user learns why.
    if (!ImageFileWriter::CanWrite(nFormat)) {
        AfxMessageBox(IDS_UNSUPPORTED_FORMAT, MB_OK);
        return FALSE;
    }
    const int width = pPage->m_nWidth;
    const int height = pPage->m_nHeight;
    QImage image;
    if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && qint64(width) * height <= kMaxPixels)
        image = QImage(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        AfxMessageBox(IDS_WRITE_ERROR, MB_OK);
        return FALSE;
    }
    const int dotsPerMeter = int(kDotsPerInch / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        CDC dc(&image);
        dc.FillSolidRect(0, 0, width, height, 0xFFFFFF);
        pPage->DrawObjects(&dc, nullptr);
    }
    switch (ImageFileWriter::Save(QString(path), image, nFormat)) {
    case ImageFileWriter::Result::Saved:
        return TRUE;
    case ImageFileWriter::Result::Unsupported:
        AfxMessageBox(IDS_UNSUPPORTED_FORMAT, MB_OK);
        return FALSE;
    case ImageFileWriter::Result::WriteFailed:
        break;
    }
    AfxMessageBox(IDS_WRITE_ERROR, MB_OK);
    return FALSE;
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
