#pragma once
// The enhanced-metafile picture source. A picture is loaded once per file name (or clip-art
// pack item name) into a process-wide cache that every source of that name shares by use
// count; the cache lives from the first to the last CEmfFile and is guarded by one lock, since
// the thumbnail loader thread makes and deletes sources too.
//
// Drawing plays a copy of the picture through a record procedure that recolours pens and
// brushes for the colour settings (mode 2 turns filled paths into thin black outlines), then
// places it turned and flipped in the target rectangle. With backing or shadow set the picture
// is drawn smaller inside a white backing and/or three grey shadow copies.
#include "framework/dc/EnhMetaFile.h"
#include "pictures/CImage.h"

#include "adapters/metafile/EmfRecords.h"

class CDC;
class CEnhMetaQObj;

class CEmfFile : public CImage {
    DECLARE_DYNAMIC(CEmfFile)
public:
    // An unloaded source.
    CEmfFile();
    // Loads the file, or the item of that name from the enhanced-metafile clip-art packs.
    CEmfFile(const CString& path, int bLighten, int bShare, int nColourMode, COLORREF crTint, int nFade, int nHue,
             int nSaturation, int nBrightness, int nContrast, int bShadow, int bBacking, int nSoftening);
    CEmfFile(const CEmfFile& other);
    CEmfFile& operator=(const CEmfFile&) = delete;
    ~CEmfFile() override;

    void Draw(CDC* pDC, const CRect& rect) override;
    void DrawSmooth(CDC* pDC, const CRect& rect) override;
    void SetRotation(int nDegrees) override;
    void SetSize(const CRect& rect) override;
    BOOL IsLoaded() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    // Records the picture as shown (turned at 180 degrees and flipped only, backing, shadow,
    // colours) into an enhanced-metafile file at targetPath.
    int Export(const CString& sourcePath, const CString& targetPath) override;

    // Reads an enhanced-metafile file; tells the user and gives null when it is not one or
    // cannot be read. The frame size comes from the header's bounds.
    HENHMETAFILE ReadEmfFile(const CString& path);
    // One colour through the source's colour settings, in place (0 to 255 each).
    void RecolourRgb(int& nRed, int& nGreen, int& nBlue) const;

    // Record procedures (data: the CEmfFile): normal drawing, the white backing and the grey
    // shadow passes. Each rewrites pen and brush records in place and plays the record on hdc.
    static int EmfRecolourRecordProc(HDC hdc, HANDLETABLE* lpht, ENHMETARECORD* lpmr, int nHandles, LPARAM data);
    static int EmfBackingRecordProc(HDC hdc, HANDLETABLE* lpht, ENHMETARECORD* lpmr, int nHandles, LPARAM data);
    static int EmfShadowRecordProc(HDC hdc, HANDLETABLE* lpht, ENHMETARECORD* lpmr, int nHandles, LPARAM data);

    // The shared picture (null when not loaded) and the one prepared for the angle.
    HENHMETAFILE GetPicture() const { return m_pShared ? *m_pShared : nullptr; }
    HENHMETAFILE GetWorking() const { return m_hWorking; }

    // For tests: the cache's state.
    static bool CacheExists();
    static int CacheEntryCount();
    static int InstanceCount();
    // The use count of the cache entry of that name (ignoring case), 0 when none.
    static int UseCountOf(const CString& name);

    // Grey level of each shadow pass (1 to 3).
    static int ShadowGrey(int nPass);

    CDC* m_pDC = nullptr;          // the context being drawn into (not owned)
    int m_nFrameWidth = 150;
    int m_nFrameHeight = 150;
    int m_nDrawState = 0;          // 5 once loaded, 3 while a print preview is drawn into
    int m_bHasBitmapOrText = 0;    // always 0 for enhanced metafiles
    int m_bShare = 0;
    int m_nShadowPass = 0;         // 1 to 3 while the shadow copies are drawn

private:
    // The working metafile is the shared picture itself or a private copy.
    void ReleaseWorking();
    // Reduces (w, h) to the frame's proportions.
    void KeepProportions(int& w, int& h) const;
    // Rewrites one pen or brush record for the mode rules; bShadow leaves extended pens alone.
    void ApplyModeRules(BYTE* rec, std::size_t size, bool bShadow) const;
    // Passes the colour at byte `at` through RecolourRgb.
    void RecolourAt(BYTE* rec, std::size_t size, std::size_t at) const;
    bool HasColourSettings() const;
    // Plays one recoloured copy of the working metafile through proc into pDC, turned and
    // flipped about (cx, cy), at (x, y) of size w by h relative to that centre.
    void RenderPass(CDC* pDC, ENHMFENUMPROC proc, double cx, double cy, int x, int y, int w, int h);
    void Render(CDC* pDC, const CRect& rect);

    HENHMETAFILE m_hWorking = nullptr;
    bool m_bWorkingPrivate = false;
    HENHMETAFILE m_hOwn = nullptr;          // a picture loaded without the cache (owned)
    HENHMETAFILE* m_pShared = nullptr;      // the picture in use: an entry's handle or m_hOwn
    CEnhMetaQObj* m_pEntry = nullptr;       // the cache entry in use, if any
    bool m_bPrepared = false;
};
