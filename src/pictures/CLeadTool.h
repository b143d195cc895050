#pragma once
// The raster picture source: a picture file (or a picture made in memory) loaded through the
// imaging kit. Loaded pictures live in a process-wide cache of CLeadQObj entries with use
// counts, so that copies of a source share one loaded picture; each source keeps its own
// prepared working copy (the loaded picture with its colour settings, filter and mask, flipped
// and turned to the angle), which is what it paints. The cache is safe to use from the
// thumbnail loader thread as well as the user-interface thread.
#include "adapters/imaging/KitFileInfo.h"
#include "pictures/CImage.h"

#include <QSize>

#include <QDateTime>

#include <functional>

class CLeadQObj;
namespace Gdiplus {
class Bitmap;
}

class CLeadTool : public CImage {
    DECLARE_DYNAMIC(CLeadTool)
public:
    // Loads a raster file. Not loaded (IsLoaded FALSE, GetLoadError the kit's code) when the
    // file cannot be read or decoded, or is over the kit's limits.
    CLeadTool(const CString& path, int bLighten, int bShare, int nColourMode, COLORREF crTint, int nFade,
              int nHue, int nSaturation, int nBrightness, int nContrast, int nSoftening, int bLimitSize);
    // A source for a picture drawn from a file the imaging kit does not read (a metafile with
    // bitmaps or text), under that file's path; not loaded when the bitmap holds no picture.
    // Its alpha channel, when it has one, gives the visible and clickable part.
    CLeadTool(const CString& path, const KitBitmap& picture, int bLighten, int bShare, int nColourMode,
              COLORREF crTint, int nFade, int nHue, int nSaturation, int nBrightness, int nContrast,
              int nSoftening);
    // A copy for a copied picture object; shares the other source's loaded picture.
    CLeadTool(const CLeadTool& other);
    // A source for a picture made in memory; not loaded when the bitmap holds no picture.
    explicit CLeadTool(const KitBitmap& bitmap);
    ~CLeadTool() override;
    CLeadTool& operator=(const CLeadTool&) = delete;

    // Paints the prepared picture (its cropped part) into rect, logical units; with the stretch
    // flag clear into FitRect(rect). On screen a prepared picture over kScreenSide pixels on its
    // longer side is first brought down to that (until it is prepared again).
    void Draw(CDC* pDC, const CRect& rect) override;
    void DrawSmooth(CDC* pDC, const CRect& rect) override;
    // Plays the animated file in place, frame after frame with their delays, until a key or a
    // mouse button is pressed (or the animation wait says stop).
    void PlayAnimation(CDC* pDC, const CRect& picture, CDC* pBackground, const CRect* pDest) override;
    // Makes the prepared picture for the angle and the target size, unless it is up to date.
    void SetRotation(int nDegrees) override;
    // Writes the prepared picture as shown (its cropped part); a masked picture goes to a PNG
    // beside targetPath, and m_strFileName then names the file written. 0 when the source file
    // or the mask cannot be read, else the kit's result of the save.
    int Export(const CString& sourcePath, const CString& targetPath) override;
    void SetSize(const CRect& rect) override;
    BOOL IsLoaded() const override;
    // The picture's own size, also while only a reduced decoding of it is held.
    int GetWidth() const override;
    int GetHeight() const override;
    void SetBitmap(const KitBitmap& bitmap) override;
    // The mask's alpha becomes the prepared picture's transparency and its black pixels the
    // visible, clickable part; the mask is brought to the prepared picture's size. 0 without
    // a mask, else 1.
    int ApplyMask(const KitBitmap* pMask) override;
    // Whether the point falls on the visible part (the region) of the picture shown in rect.
    BOOL HitTest(const CRect& rect, CPoint point) const override;

    // Any colour setting that changes the picture (mode, tint, fade, brightness, contrast, hue,
    // saturation, softening), and an attached filter with a command id.
    BOOL HasColourEffects() const;
    BOOL HasFilter() const;
    // Applies the colour settings to the prepared picture in their fixed order, keeping its alpha.
    void ApplyColourEffects();

    // The rectangle the picture is painted into: rect itself when stretching, else the largest
    // rectangle of the picture's proportions centred in it.
    CRect FitRect(const CRect& rect) const;

    // Waits nDelayMs while an animation frame shows; true stops the play. The default waits
    // while dispatching events and stops on a key or a mouse button.
    using AnimationWait = std::function<bool(int nDelayMs)>;
    void SetAnimationWait(AnimationWait fnWait) { m_fnAnimationWait = std::move(fnWait); }
    // The picture file's path as it was given.
    const CString& GetLoadPath() const { return m_strLoadPath; }

    // The crop rectangle in the prepared picture's pixels: the cropped part of the unturned
    // picture, centred in the prepared (turned) one, turned like it; the bounding box.
    CRect PreparedCropRect() const;
    // The same for a prepared picture of the given size and row order, made at nAngle from a
    // loaded picture of the given size, with the crop fractions given.
    static CRect CropRectIn(QSize prepared, int nViewPerspective, QSize loaded, int nAngle, float fLeft, float fTop,
                            float fWidth, float fHeight);

    // Fills a 32-bit ARGB GDI+ bitmap from the bitmap's rows (cleared first; where the two
    // differ in size, the top-left part they share).
    static void CopyToGdiplusBitmap(const KitBitmap& bitmap, Gdiplus::Bitmap* pTarget);

    // A large JPEG photo is decoded at the size the screen shows (kScreenSide on its longer side
    // at the least) until something needs its every pixel: printing, saving the picture, a
    // filter or softening, or a dialog that works on its pixels. Whether only that reduced
    // picture is held.
    BOOL IsReduced() const { return m_bReduced; }
    // Replaces a reduced picture with the whole file, decoded in full, and prepares it again for
    // the same angle and size (with a wait cursor). TRUE when the full picture is held; FALSE
    // keeps the reduced one when the file can no longer be read.
    BOOL LoadFullPicture();
    // The same for a source that is a raster picture; nothing for any other.
    static void LoadFullPictureOf(CImage* pSource);

    // Whether pSource is a raster source holding the file at path just as a new plain source
    // of it would (decoded from the file as it stands now, no colour values, mask, filter,
    // mirroring or picture of its own put in): reading the file again would change nothing.
    static bool HoldsPlainFile(const CImage* pSource, const CString& path);

    // The kit's code of the failed load step; ImageKitError::kSuccess when loaded.
    int GetLoadError() const { return m_nLoadError; }
    const KitBitmap* GetLoadedPicture() const { return m_pLoaded; }
    const KitBitmap& GetPreparedPicture() const { return m_prepared; }
    const KitFileInfo& GetFileInfo() const { return m_fileInfo; }
    BOOL IsShared() const { return m_bShare; }

    // The cache as it stands, for checks: whether the list exists, its entries, the raster
    // sources alive, and the use count of the entry a source shares (0 when none).
    static bool CacheExists();
    static int CacheEntryCount();
    static int InstanceCount();
    static int UseCountOf(const CLeadTool& source);

    // Longest side of a picture loaded for a preview (the limit-size argument).
    static constexpr int kPreviewSide = 600;
    // The size a picture of size full is kept at in a preview: kPreviewSide wide when it is
    // wider than that, else kPreviewSide high when it is higher; invalid when it stays as it is.
    static QSize PreviewSize(const QSize& full);
    // Longer side of the prepared picture painted on the screen.
    static constexpr int kScreenSide = 800;
    // How long an animation frame without a delay of its own shows.
    static constexpr int kDefaultFrameDelay = 100;
    // Brightness change (on the kit's scale of -1000 to 1000) of a picture loaded lightened.
    static constexpr int kLightenBrightness = 500;

private:
    void Load(const CString& path, int bLimitSize);
    // Takes a decoded picture as the loaded one: limited for a preview, lightened, its region
    // from its alpha when asked, then shared under path when the source shares.
    void Adopt(const CString& path, KitBitmap picture, int bLimitSize, bool bAlphaRegion);
    // The full decoding of a reduced picture in its place, not yet prepared; false (the reduced
    // picture kept) when the file can no longer be read.
    bool ReloadFull();
    // Notes that the loaded picture is the file's as it stands now.
    void noteFileRead();
    // Moves the own picture into a new cache entry and shares it.
    void ShareOwnPicture(const CString& name);
    // Drops this source's hold on its loaded picture.
    void ReleaseLoaded();
    // The picture size Draw works with: the prepared picture's, an animation's overall size.
    QSize DrawSize() const;
    // The masked copy of a cropped picture for export: the FRAME mask brought to the picture's
    // size and turn, its alpha set on pPicture. 0 when the mask cannot be read.
    int ApplyFrameMaskForExport(KitBitmap* pPicture, const QSize& cropSize) const;
    // Whether a mask has fully transparent pixels (a picture whose background was removed):
    // then its other pixels are the visible, clickable part, not its black ones.
    static bool MaskHasTransparency(const QImage& mask);

    KitFileInfo m_fileInfo;
    // The path as it was given: m_strFileName is upper-cased, and file names are case-sensitive here.
    CString m_strLoadPath;
    KitBitmap m_own;
    KitBitmap m_prepared;
    const KitBitmap* m_pLoaded = nullptr;
    int m_bLoaded = 0;
    int m_bPreparedOwned = 0;
    int m_bShare = 0;
    int m_bReduced = 0;
    int m_nLoadError = 0;
    bool m_bFromFile = false;    // the loaded picture is the file's (no picture set since)
    QDateTime m_fileTime;        // the file's modification time and size when it was read
    qint64 m_nFileSize = -1;
    AnimationWait m_fnAnimationWait;
};

// A source for a picture made in memory, or none when the bitmap holds no picture.
CLeadTool* CreateRasterSourceFromBitmap(const KitBitmap& bitmap);
