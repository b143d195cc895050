#pragma once
// The Windows-metafile picture source: vector clip art from a placeable or plain WMF file or
// from the metafile clip-art packs. The loaded metafile is normalised once (window origin 0, 0,
// a positive extent, no negative coordinates) and kept in a process-wide cache of CMetaQObj
// entries shared by name (letter case ignored). For a size, angle or flip the source makes a
// working copy whose records are rewritten in place: scaled, mirrored and turned. Drawing
// passes every record through a record procedure that recolours pens and brushes, draws
// ellipses and rectangles turned, and can draw a white backing outline and a three-step soft
// shadow first. The cache is safe to use from the thumbnail loader thread as well.
#include "adapters/imaging/KitBitmap.h"
#include "adapters/metafile/WmfPlayer.h"
#include "framework/dc/CMetaFileDC.h"
#include "pictures/CImage.h"

class CMetaQObj;
namespace Gdiplus {
class Graphics;
}

class CMetaFile : public CImage {
    DECLARE_DYNAMIC(CMetaFile)
public:
    // What TransformMetaProc does with the records.
    enum Pass { kPassTurn = 0, kPassScale = 2, kPassPreview = 3, kPassNormalise = 5 };

    // A source with nothing loaded (the enhanced-metafile source builds on it).
    CMetaFile();
    // Loads the file, else the item of that name from the metafile packs (the library folder's,
    // then the add-in library's). Not loaded when neither has it.
    CMetaFile(const CString& path, int bLighten, int bShare, int nColourMode, COLORREF crTint, int nFade, int nHue,
              int nSaturation, int nBrightness, int nContrast, int bShadow, int bBacking, int nSoftening);
    // A copy for a copied picture object; shares the other source's loaded metafile.
    CMetaFile(const CMetaFile& other);
    ~CMetaFile() override;
    CMetaFile& operator=(const CMetaFile&) = delete;

    BOOL IsLoaded() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    void SetSize(const CRect& rect) override;
    // Makes the working metafile for the angle, the flip and the target size, unless it is up
    // to date.
    void SetRotation(int nDegrees) override;
    // Plays the working metafile into rect (logical units); with the stretch flag clear rect
    // becomes the largest rectangle of the metafile's proportions centred in it.
    void DrawInto(CDC* pDC, CRect& rect);
    void Draw(CDC* pDC, const CRect& rect) override;
    // Draws a recoloured re-recording of the working metafile ("TempSrc.wmf" in the user
    // folder) smoothly, keeping its proportions, centred in rect, over its backing and shadow
    // layers ("Temp.wmf").
    void DrawSmooth(CDC* pDC, const CRect& rect) override;
    // The unturned picture, filling a bitmap of rect's size, over its backing and shadow
    // layers, kept as the animation bitmap.
    void RenderForAnimation(CDC* pDC, const CRect& rect) override;
    // Writes the recoloured picture to targetPath, and its backing (base + "_U") and shadow
    // layers (base + "_S1".."_S3") beside it when those are set. Nonzero on success.
    int Export(const CString& sourcePath, const CString& targetPath) override;

    // The loaded metafile as a raster picture, for one that draws bitmaps or text (those cannot
    // be turned by rewriting records): played unturned, unflipped and without colour settings,
    // shadow or backing, in the metafile's proportions onto a transparent 32-bit bitmap whose
    // longer side is nLongSide pixels. Meant for a source about to be replaced by a raster one:
    // it leaves this source with those settings cleared. Null when nothing is loaded.
    KitBitmap RenderPlainBitmap(int nLongSide);

    // Reads a placeable or plain WMF file into a memory metafile, taking the placeable
    // header's size; null (after a message) when the file is no metafile.
    HMETAFILE ReadMetafileFile(const CString& path);

    // The point a shadow layer is drawn about: the device rectangle's centre moved up and left
    // by (dx, dy) logical units, turned about the centre by the prepared angle.
    CPoint GetShadowPoint(CDC* pDC, const CRect& device, const CRect& logical, int dx, int dy) const;

    // The record procedures (the source is the user data).
    static int TransformMetaProc(HDC hdc, HANDLETABLE* lpht, METARECORD* lpMR, int nObj, LPARAM lParam);
    static int RecolourMetaProc(HDC hdc, HANDLETABLE* lpht, METARECORD* lpMR, int nObj, LPARAM lParam);
    static int BackingMetaProc(HDC hdc, HANDLETABLE* lpht, METARECORD* lpMR, int nObj, LPARAM lParam);
    static int ShadowMetaProc(HDC hdc, HANDLETABLE* lpht, METARECORD* lpMR, int nObj, LPARAM lParam);

    // Changes a pen (0x02FA) or brush (0x02FC) record's colour, style and width by the colour
    // settings; the colour is stored palette-relative. Other records are left alone.
    void RecolourPenBrush(METARECORD* lpMR) const;
    // The colour steps after the pen and brush rules: monochrome or sepia, tint, hue,
    // saturation, brightness, contrast, fade.
    COLORREF RecolourColour(COLORREF colour) const;
    // Any colour setting that changes the picture.
    BOOL HasColourSettings() const;

    // The scale pass on the working metafile for the target size.
    void ScaleWorkingCopy();

    HMETAFILE GetLoadedMetaFile() const { return m_phLoaded ? *m_phLoaded : nullptr; }
    HMETAFILE GetWorkingMetaFile() const { return m_hWorking; }
    BOOL HasBitmapsOrText() const { return m_bHasBitmapsOrText; }
    BOOL IsShared() const { return m_bShare; }

    // The cache as it stands, for checks.
    static bool CacheExists();
    static int CacheEntryCount();
    static int InstanceCount();
    static int UseCountOf(const CMetaFile& source);

    // Logical size of a metafile that gives none.
    static constexpr int kDefaultSize = 150;
    // A colour with every channel below this is taken as black.
    static constexpr int kNearBlack = 25;

    HMETAFILE m_hOwnMetaFile = nullptr;   // the loaded metafile when it is not shared
    HMETAFILE* m_phLoaded = nullptr;      // the cache entry's handle, or &m_hOwnMetaFile; null = not loaded
    HMETAFILE m_hWorking = nullptr;       // what is drawn; may be the loaded one
    int m_nMetaWidth = kDefaultSize, m_nMetaHeight = kDefaultSize;
    int m_nWindowOrgX = 0, m_nWindowOrgY = 0;
    int m_nPass = kPassNormalise;
    int m_nTurnAngle = 0;
    CPoint m_ptCentre;
    CRect m_rcTurned;
    CRect m_rcScaled;
    double m_dScaleX = 1.0, m_dScaleY = 1.0;
    CDC* m_pDC = nullptr;   // the context of the current playback (not owned)
    int m_nExtentSignX = 1, m_nExtentSignY = 1;
    int m_bHasBitmapsOrText = 0;
    int m_bShare = 0;
    int m_nShadowLayer = 0;

private:
    void Load(const CString& path);
    // Re-records the working metafile through proc into the file (its window and viewport
    // the working metafile's logical box); null when the file cannot be written.
    HMETAFILE Rerecord(const QString& path, MFENUMPROC proc, int nColourMode);
    // The backing layer and the three shadow layers about the picture rectangle.
    void DrawBacking(Gdiplus::Graphics& graphics, const CRect& rect);
    void DrawShadowLayers(Gdiplus::Graphics& graphics, const CRect& rect);
    // Draws a re-recorded metafile smoothly into the rectangle (pixels of the graphics).
    void DrawRecorded(Gdiplus::Graphics& graphics, HMETAFILE hmf, int x, int y, int w, int h) const;
    // The user folder's file of that name.
    static QString TempPath(const char* name);
    // Normalises a freshly read metafile in place.
    void Normalise(HMETAFILE hmf);
    // Enumerates hmf through TransformMetaProc into a throw-away recording.
    void RunTransform(HMETAFILE hmf);
    void ReleaseWorking();
    // The logical rectangle the working metafile covers.
    CRect WorkingBounds() const;
    // Enumerates the working metafile into pDC through proc with the colour mode for it.
    BOOL Enumerate(CDC* pDC, MFENUMPROC proc, int nColourMode);
};
