// The document's picture export of a page and its mail-merge name list.
#include "document/CDtpDocument.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "settings/ProgramFolders.h"
#include "pictures/ImageSaveFormats.h"
#include "document/CDrawRect.h"
#include "document/CDtpPage.h"
#include "framework/core/WinTypes.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/profile/ProfileFile.h"
#include "pictures/GetImageErrorText.h"

#include <QImage>

namespace {
// The resolution a page picture is written at unless the program INI says otherwise: one page
// unit (a hundredth of an inch) per pixel.
constexpr int kDefaultDotsPerInch = 100;
// A higher INI value is not cut down to this limit; PictureDotsPerInch drops it for the default.
constexpr int kMaxDotsPerInch = 2400;

} // namespace

int CDtpDocument::PictureFormatForPath(const CString& path)
{
    return ImageSaveFormats::GetImageFormatCode(ImageSaveFormats::GetImageTypeIndexOfPath(path));
}

int CDtpDocument::PictureDotsPerInch()
{
    if (g_strProgIni.isEmpty())
        return kDefaultDotsPerInch;
    // A missing key yields the default as well. A value of 300 is used as it stands, while 0 or
    // 5000 gives 100.
    const int dpi = int(GetPrivateProfileIntW(QStringLiteral("SaveBitmap"), QStringLiteral("DotsPerInch"),
                                              kDefaultDotsPerInch, g_strProgIni));
    return dpi >= 1 && dpi <= kMaxDotsPerInch ? dpi : kDefaultDotsPerInch;
}

// Draws the page over the whole of pImage, whatever its pixel size: the window is the page in its
// own units and the viewport is the image. A page 800 units wide on a 1600 pixel image gets two
// pixels a unit. Returns FALSE, with nothing drawn, for a null page or image or an empty page
// size.
BOOL CDtpDocument::DrawPagePicture(CDtpPage* pPage, QImage* pImage)
{
    if (!pPage || !pImage || pImage->isNull() || pPage->m_nWidth <= 0 || pPage->m_nHeight <= 0)
        return FALSE;
    const int width = pPage->m_nWidth;
    const int height = pPage->m_nHeight;
    CDC dc(pImage);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(width, height);
    dc.SetViewportExt(pImage->width(), pImage->height());
    const CRect page(0, 0, width, height);
    dc.FillSolidRect(&page, RGB(255, 255, 255));
    pPage->ReformatTexts(&dc);
    // Clipping, mapping or tools changed by the objects are undone here, as the CD label steps
    // below rely on the mapping set above.
    const int nSaved = dc.SaveDC();
    pPage->DrawObjects(&dc, GetFirstDtpView());
    dc.RestoreDC(nSaved);

    // A CD label: white outside the disc and inside the hole, both circles outlined.
    if (m_nDocKind == kindCdLabel) {
        CDrawRect* pDisc = GetCdOuterCircle();
        CDrawRect* pHole = GetCdHoleCircle();
        if (pDisc) {
            CRect disc(pDisc->m_position);
            // Clip regions are measured in device pixels, the circle in page units, so it is
            // converted first.
            dc.LPtoDP(&disc);
            CRgn rgn;
            if (rgn.CreateEllipticRgnIndirect(&disc))
                dc.SelectClipRgn(&rgn, RGN_DIFF);
        }
        // Taking the disc out of the clip took the hole out with it; this adds the hole back, so
        // the white fill reaches the outside and the hole but not the printed ring.
        if (pHole) {
            CRect hole(pHole->m_position);
            dc.LPtoDP(&hole);
            CRgn rgn;
            if (rgn.CreateEllipticRgnIndirect(&hole))
                dc.SelectClipRgn(&rgn, RGN_OR);
        }
        dc.FillSolidRect(&page, RGB(255, 255, 255));
        // The clip has to go before the outlines are drawn, or it would cut them along the
        // circles; the null brush keeps the ellipses from covering the picture.
        dc.SelectClipRgn(nullptr);
        CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
        if (pDisc)
            dc.Ellipse(&pDisc->m_position);
        if (pHole)
            dc.Ellipse(&pHole->m_position);
        if (pOldBrush)
            dc.SelectObject(pOldBrush);
    }
    return TRUE;
}

BOOL CDtpDocument::SavePageImage(const CString& path, int nFormat)
{
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage)
        return FALSE;
    // Refused before drawing, so nothing is written and the user learns why.
    if (!ImageFileWriter::CanWrite(nFormat)) {
        AfxMessageBox(GetImageErrorText(ImageKitError::kFormatNotSupported), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A GIF is the page's animation.
    if (nFormat == ImageFileWriter::kFormatGif) {
        // The flag is up only while the page is drawn and is lowered before any message or return.
        m_nExportFlag = 1;
        const BOOL bSaved = SavePageGif(path, 0, pPage, FALSE);
        m_nExportFlag = 0;
        if (!bSaved)
            AfxMessageBox(GetImageErrorText(ImageKitError::kFileWrite), MB_OK | MB_ICONEXCLAMATION);
        return bSaved;
    }
    const int dpi = PictureDotsPerInch();
    CWaitCursor wait;
    m_nExportFlag = 1;
    // At 200 dots an inch a page 850 units wide becomes 1700 pixels. The bit depth does not affect
    // JPG, which WritePagePicture always writes in 24 bits.
    const int code = WritePagePicture(pPage, path, nFormat, MulDiv(pPage->m_nWidth, dpi, 100),
                                      MulDiv(pPage->m_nHeight, dpi, 100), PictureBitsPerPixel(8));
    m_nExportFlag = 0;
    if (code == ImageKitError::kSuccess)
        return TRUE;
    // A picture size outside the drawable range is reported to the user as a failed file write.
    AfxMessageBox(GetImageErrorText(code == ImageKitError::kInvalidSize ? ImageKitError::kFileWrite : code), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// Returns the mail merge to having no list. The document owns the chosen-row array, and nulling
// the pointer makes a repeated call harmless; -1 marks a column as not assigned.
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
    // The default column captions: the card and invitation kinds name senders and recipients.
    m_nameList.ClearRows();
    CString captions;
    captions.LoadString(m_nDocKind == 2 || m_nDocKind == 22 ? 32876 : 33838);
    m_nameList.SetCaptions(captions);
}
