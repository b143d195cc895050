// The document's page pictures: one page, every page, the thumbnail and the slide picture, each
// drawn off screen and written in one of the imaging kit's file formats; and the command that
// writes every page as a JPG.
#include "document/CDtpDocument.h"
#include "publishing/PublishingCommands.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitBitmap.h"
#include "adapters/imaging/KitTransform.h"
#include "adapters/imaging/PaletteQuantizer.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpPage.h"
#include "framework/core/Seam.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/core/WinTypes.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dib/LargeImage.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/profile/ProfileFile.h"
#include "pictures/GetImageErrorText.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// Colour depth of page pictures unless the program INI says otherwise.
constexpr int kDefaultBitsPerPixel = 8;
// The kit's JPEG quality factor of the mail and upload picture (the others take 16).
constexpr int kMailJpegFactor = 10;
// The greeting card's mail picture, whatever its page size.
constexpr int kCardLong = 360;
constexpr int kCardShort = 270;
// The thumbnail's longer side.
constexpr int kThumbnailSide = 100;
constexpr int kKindPresentation = 24;

// The folder of the last export, offered by the next one.
CString g_strExportDir;

// The picture in the colour depth it is written at: 1 bit black and white with the error spread
// to the neighbours, 4 and 8 bits a palette of at most 16 or 256 colours fitted to the page with
// error diffusion, 16 bits five bits a channel (written as true colour), anything else true
// colour. Null when the picture could not be made.
QImage ToDepth(const QImage& image, int nBits)
{
    if (nBits == 1)
        return image.convertToFormat(QImage::Format_Mono, Qt::DiffuseDither);
    if (nBits == 4 || nBits == 8)
        return PaletteQuantizer::Quantize(image, 1 << nBits);
    if (nBits == 16)
        return image.convertToFormat(QImage::Format_RGB555).convertToFormat(QImage::Format_RGB32);
    return image.convertToFormat(QImage::Format_RGB32);
}

// The size that fits w x h into the box keeping the page's proportions: a page relatively wider
// than the box takes the box's width, else its height.
QSize FitInBox(int nMaxWidth, int nMaxHeight, int w, int h)
{
    if (qint64(nMaxWidth) * h < qint64(w) * nMaxHeight)
        return {nMaxWidth, qMax(1, MulDiv(nMaxWidth, h, w))};
    return {qMax(1, MulDiv(nMaxHeight, w, h)), nMaxHeight};
}

// The size with side on the longer side, keeping the proportions.
QSize LongestSide(int side, int w, int h)
{
    if (h > w)
        return {qMax(1, MulDiv(side, w, h)), side};
    return {side, qMax(1, MulDiv(side, h, w))};
}

bool IsDrawableSize(int w, int h)
{
    return w > 0 && h > 0 && w <= CDtpDocument::kMaxPageSide && h <= CDtpDocument::kMaxPageSide &&
           qint64(w) * h <= CDtpDocument::kMaxPageArea;
}

void ShowImageError(int nCode)
{
    AfxMessageBox(GetImageErrorText(nCode), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

CString CDtpDocument::ExportFolder() { return g_strExportDir; }

void CDtpDocument::NoteExportFolder(const CString& folder) { g_strExportDir = folder; }

BOOL CDtpDocument::PromptExportPath(const CString& filter, const CString& defExt, CString& path,
                                    const CString& initialDir)
{
    if (const ExportPathPromptFn& prompt = Seam<ExportPathPrompt>::Get())
        return prompt(filter, defExt, path);
    CFileDialog dlg(FALSE, defExt, CString(), OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST, filter);
    if (!initialDir.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = initialDir;
    else if (!g_strExportDir.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = g_strExportDir;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    path = dlg.GetPathName();
    NoteExportFolder(dlg.GetFolderPath());
    return TRUE;
}

int CDtpDocument::PictureBitsPerPixel(int nDefault)
{
    if (g_strProgIni.isEmpty())
        return nDefault;
    const int bits = int(GetPrivateProfileIntW(QStringLiteral("SaveBitmap"), QStringLiteral("BitsPerPixel"), nDefault,
                                               g_strProgIni));
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32 ? bits : nDefault;
}

int CDtpDocument::WritePagePicture(CDtpPage* pPage, const CString& path, int nFormat, int nWidth, int nHeight,
                                   int nBits, int nResizeWidth, int nResizeHeight, int nJpegFactor)
{
    if (!ImageFileWriter::CanWrite(nFormat))
        return ImageKitError::kFormatNotSupported;
    if (!pPage || pPage->m_nWidth <= 0 || pPage->m_nHeight <= 0)
        return ImageKitError::kNoBitmap;
    if (!IsDrawableSize(nWidth, nHeight))
        return ImageKitError::kInvalidSize;
    QImage image = LargeImage::Create(nWidth, nHeight, QImage::Format_RGB32);
    if (image.isNull())
        return ImageKitError::kNoMemory;
    if (!DrawPagePicture(pPage, &image))
        return ImageKitError::kNoBitmap;
    if (nResizeWidth > 0 && nResizeHeight > 0 && (nResizeWidth != nWidth || nResizeHeight != nHeight)) {
        KitBitmap bitmap;
        bitmap.image = std::move(image);
        const int code = KitTransform::Resize(&bitmap, nResizeWidth, nResizeHeight, KitTransform::kResizeResample);
        if (code != ImageKitError::kSuccess)
            return code;
        image = std::move(bitmap.image);
    }
    // The file's resolution: the pixels a page inch takes. Set while the picture is not shared,
    // so that a true-colour picture goes to the file as it is, without a copy of its pixels.
    const int dotsPerMeter = qMax(1, int(double(image.width()) * 100 / pPage->m_nWidth / 0.0254 + 0.5));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    const bool bJpeg = nFormat == ImageFileWriter::kFormatJpg;
    QImage out = ToDepth(image, bJpeg ? 24 : nBits);
    image = QImage();
    if (out.isNull())
        return ImageKitError::kNoMemory;
    const int nQuality = ImageFileWriter::JpegQualityForFactor(nJpegFactor);
    return ImageFileWriter::KitError(ImageFileWriter::Save(QString(path), out, nFormat, nQuality));
}

BOOL CDtpDocument::RenderPageImage(const CString& path, int nFormat)
{
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage)
        return FALSE;
    int w = pPage->m_nWidth;
    int h = pPage->m_nHeight;
    if (g_nDocType == kindGreetingCard) {
        w = w >= h ? kCardLong : kCardShort;
        h = w == kCardLong ? kCardShort : kCardLong;
    }
    CWaitCursor wait;
    // Mailed and uploaded pictures show no editing placeholders either.
    m_nExportFlag = 1;
    const int code = WritePagePicture(pPage, path, nFormat, w, h, 16, 0, 0, kMailJpegFactor);
    m_nExportFlag = 0;
    if (code == ImageKitError::kSuccess)
        return TRUE;
    ShowImageError(code);
    return FALSE;
}

int CDtpDocument::SavePageJpgs(const CString& path, int nFormat)
{
    if (m_pages.IsEmpty())
        return 0;
    const int dpi = PictureDotsPerInch();
    const int nBits = PictureBitsPerPixel(kDefaultBitsPerPixel);
    // The pictures go into the folder the chosen name stands for, less its extension.
    const QString folder = QString(path).left(qMax(0, int(path.GetLength()) - 4));
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        ShowImageError(ImageKitError::kFileWrite);
        return 0;
    }
    CWaitCursor wait;
    int nWritten = 0;
    m_nExportFlag = 1;
    for (int i = 0; i < GetPageCount(); ++i) {
        CDtpPage* pPage = GetPage(i);
        // Each page at its own size, so pages of different sizes keep their proportions.
        const int w = pPage ? MulDiv(pPage->m_nWidth, dpi, 100) : 0;
        const int h = pPage ? MulDiv(pPage->m_nHeight, dpi, 100) : 0;
        const CString file = CString(QStringLiteral("%1/page%2.jpg").arg(folder).arg(i + 1));
        const int code = WritePagePicture(pPage, file, nFormat, w, h, nBits);
        if (code == ImageKitError::kSuccess)
            ++nWritten;
        else
            ShowImageError(code);
    }
    m_nExportFlag = 0;
    return nWritten;
}

BOOL CDtpDocument::SaveThumbnail(const CString& path)
{
    CDtpPage* pPage = m_nDocKind == kindGifBanner ? GetPage(GetPageCount() - 1) : GetPage(0);
    if (!pPage || pPage->m_nWidth <= 0 || pPage->m_nHeight <= 0)
        return FALSE;
    const QSize thumb = LongestSide(kThumbnailSide, pPage->m_nWidth, pPage->m_nHeight);
    return WritePagePicture(pPage, path, ImageFileWriter::kFormatBmp, pPage->m_nWidth, pPage->m_nHeight, 8,
                            thumb.width(), thumb.height()) == ImageKitError::kSuccess;
}

BOOL CDtpDocument::RenderSlideImage(const CString& path, int nFormat, CDtpPage* pPage, int nMaxWidth,
                                    int nMaxHeight)
{
    if (!pPage || pPage->m_nWidth <= 0 || pPage->m_nHeight <= 0 || nMaxWidth <= 0 || nMaxHeight <= 0)
        return FALSE;
    // A read-only picture of the same name is replaced.
    if (QFile::exists(QString(path)))
        QFile::setPermissions(QString(path), QFile::permissions(QString(path)) | QFileDevice::WriteUser);
    if (nFormat == ImageFileWriter::kFormatGif) {
        const bool bWider = qint64(nMaxWidth) * pPage->m_nHeight < qint64(pPage->m_nWidth) * nMaxHeight;
        m_nExportFlag = 1;
        const BOOL bSaved = SavePageGif(path, bWider ? nMaxWidth : nMaxHeight, pPage, FALSE);
        m_nExportFlag = 0;
        return bSaved;
    }
    const int dpi = PictureDotsPerInch();
    const int w = MulDiv(pPage->m_nWidth, dpi, 100);
    const int h = MulDiv(pPage->m_nHeight, dpi, 100);
    QSize size(w, h);
    if (w > nMaxWidth || h > nMaxHeight)
        size = FitInBox(nMaxWidth, nMaxHeight, pPage->m_nWidth, pPage->m_nHeight);
    CWaitCursor wait;
    m_nExportFlag = 1;
    const int code = WritePagePicture(pPage, path, nFormat, w, h, PictureBitsPerPixel(24), size.width(),
                                      size.height());
    m_nExportFlag = 0;
    if (code == ImageKitError::kSuccess)
        return TRUE;
    ShowImageError(code);
    return FALSE;
}

void PublishingCommands::OnExportAllJpg()
{
    CString path;
    if (!CDtpDocument::PromptExportPath(CString(u"JPG|*.JPG||"), CString(u"JPG"), path))
        return;
    m_doc.SavePageJpgs(path, ImageFileWriter::kFormatJpg);
}

void PublishingCommands::OnUpdateExportAllJpg(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_doc.GetPageCount() > 0 && g_nDocType == kKindPresentation);
}
