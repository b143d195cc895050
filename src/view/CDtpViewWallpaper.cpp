// CDtpView: the current page as the desktop's picture, and the user's own picture put back.
#include "view/CDtpView.h"

#include "adapters/desktop/DesktopWallpaper.h"
#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/KitBitmap.h"
#include "adapters/imaging/KitTransform.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/CCmdUI.h"
#include "pictures/GetImageErrorText.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Where the user's own picture is kept for the restore: the user's profile.
const QString kDesktopSection = QStringLiteral("Desktop");

// The "TileWallpaper" and "WallpaperStyle" digits of the three modes.
const char* const kTile[] = {"0", "1", "0"};
// Both tables are indexed by the mode: 0 centred, 1 tiled, 2 stretched. ModeOfDigits is the way
// back, so the two must change together.
const char* const kStyle[] = {"0", "0", "2"};

DesktopWallpaper::Fit FitOfMode(int nMode)
{
    return nMode == 1 ? DesktopWallpaper::Fit::Tiled
                      : nMode == 2 ? DesktopWallpaper::Fit::Stretched : DesktopWallpaper::Fit::Centred;
}

// The tile digit is tested first, so "1" means tiled whatever the style says. Digits that match
// neither test give mode 0, centred.
int ModeOfDigits(const QString& tile, const QString& style)
{
    if (tile == QLatin1String("1"))
        return 1;
    return style == QLatin1String("2") ? 2 : 0;
}

bool SameFile(const QString& a, const QString& b)
{
    // Two empty paths do not count as the same file.
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    // Canonical paths resolve links and relative parts, but are empty for a file that does not
    // exist; two missing files must not match on that.
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

} // namespace

CString CDtpView::WallpaperPath()
{
    return CString(DataPath::Join(g_strWallPaperDir, QStringLiteral("Velmet WallPaper.bmp")));
}

// Shrinks along the side that overflows first and keeps the proportions. On a 1024 x 768 screen,
// 2000 x 1000 has the ratio 2, wider than the screen's 1.33, and becomes 1024 x 512; 600 x 1200 is
// narrower and becomes 384 x 768. A bitmap that already fits comes back unchanged.
CSize CDtpView::FitWallpaperToScreen(CSize bitmap, CSize screen)
{
    if (bitmap.cx <= 0 || bitmap.cy <= 0 || screen.cx <= 0 || screen.cy <= 0)
        return bitmap;
    const double r = double(bitmap.cx) / double(bitmap.cy);
    if (double(screen.cx) / double(screen.cy) < r) {
        if (bitmap.cx > screen.cx)
            return CSize(screen.cx, int(double(screen.cx) / r));
    } else if (bitmap.cy > screen.cy) {
        return CSize(int(r * double(screen.cy)), screen.cy);
    }
    return bitmap;
}

bool CDtpView::IsOwnWallpaperCurrent()
{
    DesktopWallpaper::Setting current;
    if (!DesktopWallpaper::Read(&current) || current.path.isEmpty())
        return false;
    return SameFile(current.path, WallpaperPath());
}

// The order matters: the page is drawn and saved first, then the user's present picture is noted
// in the profile, and only then is the desktop changed. A failure before the file is saved
// therefore leaves the setting and the kept record as they were. Returns 1 only if the desktop
// took the picture.
int CDtpView::SetPageAsWallpaper(int nMode)
{
    if (nMode < 0 || nMode > 2)
        return 0;
    int nDpi = int(GetPrivateProfileIntW(QStringLiteral("SaveBitmap"), QStringLiteral("DotsPerInch"), 100, g_strProgIni));
    const int nBits = int(GetPrivateProfileIntW(QStringLiteral("SaveBitmap"), QStringLiteral("BitsPerPixel"), 24, g_strProgIni));
    // A resolution outside 1 to 1200 falls back to 100, at which one page unit is one pixel. At
    // 150, a page 800 units wide becomes 1200 pixels.
    if (nDpi <= 0 || nDpi > 1200)
        nDpi = 100;
    const CString path = WallpaperPath();
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage || pPage->m_nWidth <= 0 || pPage->m_nHeight <= 0)
        return 0;

    // The page at the profile's resolution; a picture too large to make is a failed capture.
    const qint64 w = qint64(MulDiv(pPage->m_nWidth, nDpi, 100)), h = qint64(MulDiv(pPage->m_nHeight, nDpi, 100));
    // The sides are 64-bit so that their product cannot overflow before it is compared with the
    // limit.
    if (w <= 0 || h <= 0 || w * h > CDtpDocument::kMaxPageArea)
        return 0;
    CWaitCursor wait;
    KitBitmap bitmap;
    bitmap.image = QImage(int(w), int(h), QImage::Format_RGB32);
    if (bitmap.image.isNull())
        return 0;
    // A new QImage holds undefined pixels, so whatever the page does not paint would otherwise be
    // random.
    bitmap.image.fill(Qt::white);
    if (!pDoc->DrawPagePicture(pPage, &bitmap.image))
        return 0;

    // Reduced to the screen, never enlarged.
    QSize screen(1024, 768);
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        screen = pScreen->geometry().size();
    const CSize fit = FitWallpaperToScreen(CSize(int(w), int(h)), CSize(screen.width(), screen.height()));
    if (fit != CSize(int(w), int(h)))
        KitTransform::Resize(&bitmap, fit.cx, fit.cy, KitTransform::kResizeResample);
    QImage picture = bitmap.image;
    // Any setting of 24 bits or less is saved with 24; a higher one keeps the 32-bit image.
    if (nBits <= 24)
        picture = picture.convertToFormat(QImage::Format_RGB888);
    QFileInfo(path).dir().mkpath(QStringLiteral("."));
    const ImageFileWriter::Result result = ImageFileWriter::Save(path, picture, ImageFileWriter::kFormatBmp);
    if (result != ImageFileWriter::Result::Saved) {
        AfxMessageBox(GetImageErrorText(ImageFileWriter::KitError(result)), MB_OK | MB_ICONEXCLAMATION);
        // A failed save may leave part of a file behind, which is removed.
        if (QFile::exists(path))
            QFile::remove(path);
        return 0;
    }

    // The user's own picture is kept, unless the desktop already shows ours.
    DesktopWallpaper::Setting current;
    // Setting the wallpaper twice in a row must not overwrite the record: the second time the
    // desktop already shows our file, and noting that would lose the user's picture.
    if (DesktopWallpaper::Read(&current) && !SameFile(current.path, path)) {
        const DesktopWallpaper::Desktop desktop = DesktopWallpaper::Detect();
        const DesktopWallpaper::Fit fitNow = DesktopWallpaper::FitOfOption(desktop, current.option);
        // A layout that is neither tiled nor stretched is noted as centred in the digits.
        const int nModeNow = fitNow == DesktopWallpaper::Fit::Tiled ? 1 : fitNow == DesktopWallpaper::Fit::Stretched ? 2 : 0;
        WritePrivateProfileStringW(kDesktopSection, QStringLiteral("PrevWallpaper"), current.path, g_strUserIni);
        WritePrivateProfileStringW(kDesktopSection, QStringLiteral("PrevTileWallpaper"),
                                   QString::fromLatin1(kTile[nModeNow]), g_strUserIni);
        WritePrivateProfileStringW(kDesktopSection, QStringLiteral("PrevWallpaperStyle"),
                                   QString::fromLatin1(kStyle[nModeNow]), g_strUserIni);
        // The desktop's own layout as well, so that a layout of none of the three comes back.
        WritePrivateProfileStringW(kDesktopSection, QStringLiteral("PrevWallpaperOption"), current.option, g_strUserIni);
    }
    return DesktopWallpaper::Apply(path, FitOfMode(nMode)) ? 1 : 0;
}

void CDtpView::OnSetWallpaper(UINT nID)
{
    // The command numbers 32899, 32900 and 32901 become modes 0, 1 and 2; SetPageAsWallpaper turns
    // down anything else.
    SetPageAsWallpaper(int(nID) - 32899);
}

void CDtpView::OnUpdateSetWallpaper(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(DesktopWallpaper::IsAvailable());
}

void CDtpView::OnRestoreWallpaper()
{
    DesktopWallpaper::Setting kept;
    // These digits mean stretched. They apply when no picture was kept, and each one also stands
    // in for a missing profile entry.
    QString tile = QStringLiteral("0"), style = QStringLiteral("2");
    kept.path = GetPrivateProfileStringW(kDesktopSection, QStringLiteral("PrevWallpaper"), QString(), g_strUserIni);
    if (!kept.path.isEmpty()) {
        tile = GetPrivateProfileStringW(kDesktopSection, QStringLiteral("PrevTileWallpaper"), tile, g_strUserIni);
        style = GetPrivateProfileStringW(kDesktopSection, QStringLiteral("PrevWallpaperStyle"), style, g_strUserIni);
        kept.option = GetPrivateProfileStringW(kDesktopSection, QStringLiteral("PrevWallpaperOption"), QString(), g_strUserIni);
    }
    // The desktop's own kept option wins; the digits are used only when it is empty.
    if (kept.option.isEmpty())
        kept.option = DesktopWallpaper::FitOption(DesktopWallpaper::Detect(), FitOfMode(ModeOfDigits(tile, style)));
    // Nothing kept: the desktop is left without a picture.
    DesktopWallpaper::Apply(kept);
}

void CDtpView::OnUpdateRestoreWallpaper(CCmdUI* pCmdUI)
{
    // Offered only while our file is on the desktop, so a picture the user has chosen since is not
    // replaced.
    pCmdUI->Enable(DesktopWallpaper::IsAvailable() && IsOwnWallpaperCurrent());
}
