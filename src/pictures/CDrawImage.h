#pragma once
// The picture object: one picture on a page, shown through its owned picture source, with what
// must survive saving (file name and category, flips, colour effects, crop, filter, mask, fixed
// frame and its shape, animation record). A picture may carry its file's bytes inside the
// document; reading such a record keeps the bytes with the picture and writes no file of the user's;
// a user's open files them into the library afterwards.
#include "document/CGraphObj.h"
#include "framework/dc/EnhMetaFile.h"
#include "pictures/CEffect.h"

#include <QByteArray>

#include <memory>
#include <vector>

class CArchive;
class CarriedPictureCopy;
class CDC;
class CDrawRect;
class CImage;
class CWnd;
class PEffectBase;
struct KitBitmap;
namespace Gdiplus {
struct GUID;
class Bitmap;
class ImageAttributes;
}

class CDrawImage : public CGraphObj {
    DECLARE_SERIAL(CDrawImage)
public:
    // Source kind bit a document record adds when the picture's bytes follow it.
    static constexpr int kEmbeddedPictureFlag = 128;
    // Record version written at save level 0.
    static constexpr WORD kRecordVersion = 9;

    CDrawImage();
    CDrawImage(const CRect& position, BOOL bFixed, int nFrameShape);
    // Made straight from a picture file: the colour effects are stored, and with bLoad the
    // source is made at once (none when the file cannot be classified or loaded). The path is
    // not kept as the file name.
    CDrawImage(const CRect& position, const CString& path, int bWashedOut, BOOL bLoad, BOOL bFixed, int nFrameShape,
               int nColourMode, COLORREF crTint, int nFade, int nHue, int nSaturation, int nBrightness,
               int nContrast, int bShadow, int bBacking, int nSoftening, int nLastOption);
    ~CDrawImage() override;

    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override;
    // Has the source render its animation bitmap at the object's size, scaled up when fScale > 1.
    void PreRender(CDC* pDC, float fScale) override;
    UINT GetAnimationLength() override;
    BOOL IsLoopingAnimation() override;
    BOOL IsFixedInPlace() override { return m_bFixed; }
    BOOL IsAnimatedImage() override;
    BOOL IsEmptyPlaceholder() override;
    void CopyFrom(CDtpObj* pOther) override;
    int GetCalendarRole() const override { return m_nCalendarRole; }
    void SetCalendarRole(int nRole) override { m_nCalendarRole = nRole; }
    CDtpObj* Clone(CDtpPage* pPage) override;
    void Refresh(CDtpView* pView, BOOL bCommit) override;
    void MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bKeepAspect) override;
    // An empty picture's placeholder: a chequered ring for a border picture, else the shaded box
    // with the picture-file or clip-art icon in its middle.
    void DrawPlaceholder(CDC* pDC) override;
    // The photo-book backdrop picture (Import/V8PhotoBK.jpg in the program folder) drawn into
    // an empty picture's frame; nothing when the file is missing.
    void DrawPhotoBookBackdrop(CDC* pDC);
    // Direction nonzero mirrors left to right (a top-to-bottom flip plus a half turn), zero
    // flips top to bottom; the crop follows.
    void Flip(CPoint center, int nDirection) override;

    // ---- geometry ------------------------------------------------------------------------------
    // The rectangle of proportions n : m fitted into rect by nAlign (0 centred, 1/3 top-left,
    // 2/4 bottom-right, 5 the whole rect); *pbWidth 1 when the result fills rect's width.
    static CRect ComputeFitRect(const CRect& rect, int n, int m, int nAlign, int* pbWidth);
    // The picture fitted into rect by the object's alignment (the cropped part's proportions);
    // records the fit axis. rect itself without a source.
    CRect FitRect(const CRect& rect);
    // Resizes the object to the cropped picture's proportions inside its position.
    void FitToFrame();
    // Crops picture p so that it fills this object's frame (a portrait keeps its top).
    void CropToFillFrame(CDrawImage* p);
    // Makes the object fixed in a frame of the shape: solid border, no proportion fit.
    void SetFixedFrame(int nFrameShape);
    int GetFrameShape() const { return m_nFrameShape; }
    // The frame shape alone; the fixed flag stays.
    void SetFrameShape(int nFrameShape) { m_nFrameShape = nFrameShape; }

    // ---- drawing outside the page --------------------------------------------------------------
    // The picture upright, as its source holds it, into rect (previews and dialogs); an
    // animated picture plays when bPlay. Nothing without a source.
    void DrawPicture(CDC* pDC, const CRect& rect, BOOL bStretch, BOOL bPlay, const CRect* pDest);
    // A thumbnail: a temporary copy drawn unturned and unmirrored into rect, stretched over it
    // with bFill, else keeping (within limits) the object's proportions.
    void DrawInRect(CDC* pDC, const CRect& rect, BOOL bFill) override;

    // ---- effects, filter, source ---------------------------------------------------------------
    void ClearEffects();
    // The source's colour settings into the object's; nothing without a source.
    void SyncEffectsFromSource();
    // The object's colour mode and tint into the source (the colouring-book mode's outline
    // colours instead), the source's prepared size cleared for the next draw.
    void PrepareForDraw();
    // A new filter object for a filter command id; null for any other id.
    static PEffectBase* CreateFilter(int nId);
    void DeleteFilter();
    // A copy of a source sharing its loaded picture through the caches; null when the copy
    // holds no picture.
    static CImage* CloneSource(const CImage* pSource);
    // Hands a bitmap to the source (which must exist).
    void SetBitmap(const KitBitmap& bitmap);
    // Replaces the source by a raster source made from the bitmap; null when it did not load.
    CImage* ReplaceSourceWithBitmap(const KitBitmap& bitmap);
    // The object and pSource end without colour effects; the source's softening, shadow and
    // backing are kept and copied back (a picture replaced by another file).
    void ResetSourceEffects(CImage* pSource);

    // TRUE when the point hits a visible part of the picture shown in rect; TRUE without source.
    BOOL HitTestPicture(const CRect& rect, CPoint point);
    // Makes the picture source anew (src/pictures/CDrawImageEdit.cpp): an e-diary header picture
    // reloads its file; a picture marked for substitution shows the picture of the name list's
    // current row (none for a row past the list); any other picture loads its file name with its
    // colour values, mask name and crop. TRUE when a new source was made.
    BOOL ReloadSource();
    // Takes ownership of a source (the previous one is deleted).
    void SetSource(CImage* pSource);
    CImage* GetSource() const { return m_pSource; }

    // Adds an item to the user's pack of that kind in the add-in library (1 bitmap, 3 Windows
    // metafile, 5 enhanced metafile), both pack files made when missing. For kind 1 the name's
    // extension becomes "BMP". A name longer than 31 characters does not fit a record and is
    // refused, as is any other kind; FALSE when nothing was added. Each pack file is replaced
    // whole and never written through a link.
    static BOOL AppendToClipPack(const CString& strName, const BYTE* pData, int nSize, int nPackKind);
    // A copy of a pack item in a new buffer the caller deletes (delete[]), or null; *pdwSize is
    // its size. Kinds: 0/1 the bitmap pack of the library / add-in library (the whole BMP file,
    // looked up as NAME.BMP); 2/3 the Windows-metafile pack, 4/5 the enhanced-metafile pack (the
    // pack's tag, then the metafile); 6/7 the enhanced-metafile pack item converted to a PNG
    // file in the user's Temp folder, the result then being the marker "EMF2PNG".
    BYTE* ExtractClipItem(const CString& strName, DWORD* pdwSize, int nPackKind);
    // Writes the enhanced metafile this object holds (m_hEnhMetaFile) as a PNG picture to
    // strTarget, white turned transparent when asked; FALSE when nothing was written.
    BOOL ConvertEmfToPng(const CString& strTarget, BOOL bTransparent);

    // ---- picture dialogs of the view's picture commands (src/pictures/CDrawImageDialogs.cpp) ---
    // The combined colour-effects dialog (32893) for this picture: EditEffects with its file
    // name and source; nothing without a source.
    void OnImageEffects();
    // Runs the combined dialog on a preview of the picture file (a copy of the picture when the
    // file cannot be read). OK gives the source the dialog's colour settings as one undo step
    // "圖像效果" and the object takes them; after OK or Cancel the picture is prepared again,
    // the views are told and the document is marked modified.
    void EditEffects(const CString& fileName, CImage* pSource);
    // This version does not offer the filter dialog yet: it says so and changes nothing.
    void OnFilters(CWnd* pView);
    // The single colour-effect commands (2040, 2042, 2043; the fade 2041 is below): the dialog
    // starts from the source's values and works on a copy; OK takes the copy's source as one
    // undo step, Cancel changes nothing. Nothing without a source.
    void OnColorMapping();
    void OnBrightnessContrast();
    void OnHueSaturation();
    // The steps those commands share, for a dialog whose values are set: the source's flip is
    // cleared while the dialog shows an unflipped copy and is given back after; OK replaces
    // the source by the copy's (a copy whose picture could not be loaded commits nothing).
    void RunColourDialog(class CSingleEffectDlg& dlg);
    // Records the first selected picture of the document's first view (this picture when
    // there is none) as one undo step "圖像效果", before a colour edit.
    void RecordEffectStep();
    // ---- sticker alignment (src/pictures/CDrawImageStickerAlign.cpp) ----
    // The sticker alignment dialog for this picture: on OK the picture takes its mode as one
    // undo step "貼上" and its source is fitted again; TRUE then, FALSE on Cancel.
    BOOL OnStickerAlign();
    // ---- the filter gallery (src/pictures/CDrawImageFilters.cpp) ----
    // OnFilters (above) runs the gallery on a picture with a source, then has the picture fitted
    // and drawn again and the document marked modified, whatever the gallery's answer.
    // The gallery for this picture's source, opened on the source's filter. On OK the picture
    // takes the chosen filter (none for 0) as one undo step "圖像效果" and the source prepares
    // its picture again; on Cancel nothing changes. The gallery's answer.
    int EditFilter();

    void GetCropRatio(float* pLeft, float* pTop, float* pWidth, float* pHeight) const;
    void SetCropRatio(float fLeft, float fTop, float fWidth, float fHeight);

    // ---- record pieces -------------------------------------------------------------------------
    // The picture's bytes carried in a document record (written or read).
    void SerializePictureData(CArchive& ar);
    // Files the picture the document carried, when this machine's library lacked it, into the
    // user's add-in library once the user has opened the document: a clip-art bitmap item and a
    // metafile item into the user's packs, other bytes into a new file of the add-in library (an
    // imported picture into its Import folder), never over an existing entry: a taken name gets
    // the smallest free number. A clip-art picture is listed in the main CFG under its category
    // ("CTGY_007" when "CTGY" does not list it). TRUE when a CFG entry was written.
    BOOL FileCarriedPicture();
    // The mask bitmap block: present flag, then a PNG of the mask.
    void SerializeMask(CArchive& ar);
    // Storing writes the marker that stands for a picture whose bytes could not be carried
    // (length 9, then "NotExist" and a zero byte) and gives 0; loading reads the 9 bytes after
    // the length and gives 1 when they are the marker, else 0.
    static int SerializeMissingMarker(CArchive& ar);
    // Loads the enhanced metafile at path into m_hEnhMetaFile; FALSE when it cannot be read.
    BOOL LoadEnhMetaFile(const CString& path);

    // ---- web printing, animation and the rest of drawing -----------------------------------------
    // (bodies in CDrawImageWebPrint.cpp and CDrawImageAnimation.cpp)
    // Records the problems the printing service would have with the picture file; 0 when there
    // are none, 2 when at least one was added to the document's web-print problem list.
    int PreflightCheck(int nPage) override;
    // The "[CLP]" section, rectangles moved by (dx, dy); an imported picture file is copied into
    // the package's import folder.
    void WriteWebPrint(CFile* pFile, int dx, int dy) override;
    // The picture at nMilliseconds of its animation: a GIF file's own frames, else the renderer
    // of its animation kind over the prepared animation bitmap; time 0 restarts.
    void DrawFrame(CDC* pDC, UINT nMilliseconds) override;
    // Brings the turned geometry up to date and, for an animated picture, plays it in place
    // over a copy of what lies under it until a key or a mouse button is pressed.
    void DrawBuffered(CDC* pDC, CDtpView* pView) override;
    // The source renders its animation bitmap at nWidth x nHeight.
    void RenderSourceForAnimation(CDC* pDC, int nWidth, int nHeight);
    // Empties the animation state without freeing anything (the constructors' state).
    void InitAnimationState();
    // Frees the GIF bitmap, its frame delays and the fade attributes.
    void FreeAnimationResources();
    // Loads the GIF file's frames and delays as the playback state (only a ".gif" path); TRUE
    // when it has more than one frame. Any other path keeps the present state.
    BOOL LoadGifFrames(const CString& path);
    // The sum of the GIF file's frame delays in milliseconds, 0 when it cannot be read. The
    // file is read on its own: a picture that is playing keeps its frame.
    int GetGifDuration(const CString& path);
    // GetGifDuration of the file the source plays.
    int AnimationFileLength();
    // The fade's colour matrix back to the identity; fade attributes made anew for kind 7.
    void ResetAnimationColours();
    // The words of bitmap 427 OR-ed over the centre of an empty photo frame, when it fits.
    void DrawInsertPhotoHint(CDC* pDC);
    // The bare month grid an empty calendar box picture (role 6) shows over its position.
    void DrawCalendarGrid(CDC* pDC);
    static constexpr UINT kInsertPhotoBitmap = 427;
    static constexpr int kCalendarBoxRole = 6;
    Gdiplus::Bitmap* m_pGifBitmap = nullptr;   // owned; the GIF being played
    std::vector<UINT> m_gifDelays;             // per frame, hundredths of a second; empty when unknown
    UINT m_nGifFrameCount = 0;
    UINT m_nGifFrame = 0;                      // the frame shown
    UINT m_nGifFrameTime = 0;                  // when it was selected, in animation milliseconds
    float m_fadeMatrix[25] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    Gdiplus::ImageAttributes* m_pFadeAttributes = nullptr;   // owned; only for the fade kind
private:
    // The renderers of the animation kinds over the source's animation bitmap.
    void DrawAnimationKind(CDC* pDC, UINT t);
    void DrawStillFrame(CDC* pDC);
    void DrawGifFrame(CDC* pDC, UINT t);
    // The object's box with a rectangle and angle of the moment, then the bitmap under a world
    // transform of rotation, scaling and translation into (-w/2, -h/2, w, h).
    void DrawAnimatedBox(CDC* pDC, const CRect& box, int nAngle);
    void DrawAnimatedBitmap(CDC* pDC, float fRotation, float fScale, float fX, float fY, bool bFade);
public:
    // ---- end of web printing, animation and the rest of drawing ---------------------------------
    // ---- choosing the picture (src/pictures/CDrawImageOpen.cpp) -----------------------------
    // The chooser of the picture's source kind (1 backdrop picker, 3 picture-file dialog, 0, 2,
    // 4 and 5 clip-art picker; other kinds open nothing) or, with the chooser flag (m_bAsk)
    // clear, the picture named by the fields or the pending file (m_strPendingPath), taken
    // without asking. The chosen picture goes to every selected picture; an existing picture's
    // change (nFlag 0) is one undo step, a new one's (nFlag 1) none. FALSE when the user
    // cancelled or the picture cannot be read (the names are as on entry).
    BOOL OnOpen(CDtpView* pView, int nFlag) override;
    // The three flows of OnOpen; bNew as nFlag, the kept values those on entry.
    BOOL OpenBackdrop(CDtpView* pView, BOOL bNew, const CString& keptFile, const CString& keptCategory);
    BOOL OpenPictureFile(CDtpView* pView, BOOL bNew, const CString& keptFile);
    BOOL OpenClipArt(CDtpView* pView, BOOL bNew, int nKind, const CString& keptFile, const CString& keptCategory,
                     const CString& keptDetail);

    CImage* m_pSource = nullptr;   // owned
    HENHMETAFILE m_hEnhMetaFile = nullptr;   // owned; loaded on request, not copied
    int m_nSourceKind = 0;         // which editor a double-click opens (1 backdrop, 3 imported file, ...)
    int m_bPrepareAgain = 0;       // the source prepares its picture again at the next draw
    int m_nFrameShape = 0;         // 1 rounded rectangle, 2 ellipse, else rectangle
    BOOL m_bFixed = FALSE;
    int m_bMirrored = 0;
    int m_bFlipped = 0;
    CImage* m_pBackdrop = nullptr;   // owned; the photo-book backdrop of an empty picture
    CString m_strFileName;
    // A picture the document carries that this machine does not hold: its bytes, and the
    // clip-art bitmap item of its name, kept while the document is open and carried again when
    // it is saved, until FileCarriedPicture files them. Reading a document files nothing into the
    // library; the bytes are shown from a copy in the program's private temporary folder
    // (m_carriedCopy, null when none), shared by the copies of this picture and removed with the
    // last of them.
    // They stand for the picture only while m_strFileName is still m_strCarriedName.
    QByteArray m_carriedData;
    QByteArray m_carriedItem;
    std::shared_ptr<const CarriedPictureCopy> m_carriedCopy;
    CString m_strCarriedName;
    CString m_strCategory;
    int m_nCalendarRole = 0;       // 5 a day picture, 6 an empty one draws a calendar grid
    int m_bWashedOut = 0;
    int m_bKeepRatio = 1;
    POINT m_rotatedCorners[4]{};
    CRect m_rotatedBounds;
    CRect m_cachedRect;
    int m_nCachedAngle = 0;
    CEffect m_effect;
    int m_bNameListShown = 0;
    int m_bSubstitute = 0;
    int m_nHeaderRole = 0;   // 1 the e-diary entry's mood icon, 2 its weather icon
    float m_fCropLeft = 0.f, m_fCropTop = 0.f, m_fCropWidth = 1.f, m_fCropHeight = 1.f;
    int m_bAsk = 1;
    CString m_strPendingPath;
    CString m_strMaskName;
    CString m_strDetailCategory;
    PEffectBase* m_pFilter = nullptr;   // owned; the source keeps a plain pointer to it
    int m_nFilterId = 0;
    int m_nAlign = 0;     // a fixed picture's place in its frame: 0 centred, 1/3, 2/4, 5 stretched
    int m_bFitWidth = 0;  // the last fit filled the frame's width
    // Colour effects.
    int m_nColourMode = 0;
    COLORREF m_crTint = 0;
    int m_nFade = 0;
    int m_nBrightness = 0;
    int m_nContrast = 0;
    int m_nHue = 0;
    int m_nSaturation = 0;
    int m_nSoftening = 0;
    int m_bShadow = 0;
    int m_bBacking = 0;

    // ---- replacing and editing the picture (src/pictures/CDrawImageEdit.cpp) --------------------
    // r widened to the natural shape of a w x h picture: for a landscape picture the width is
    // raised to minimum.cx and the height follows it, otherwise the height is raised to
    // minimum.cy and the width follows it; left and top stay.
    static void ApplyNaturalSize(CRect& r, int w, int h, const CSize& minimum);
    // The same for the source's picture, with the view's new-object size as the minimum.
    void ApplyNaturalSize(CDtpView* pView, CRect& r) const;
    // After a new picture: another file than previousName (ignoring case) drops both flips (a
    // mirror's half turn goes with it); the same file flips the new source again for each flag.
    void ApplyFlipsAfterNewPicture(const CString& previousName);
    // The steps that end every new picture: no colour effects on the object or its source,
    // the whole picture shown (crop 0, 0, 1, 1), prepared again, views updated.
    void FinishNewPicture();
    // Crops the picture so that it fills the frame's proportions, centred.
    void FillFrameCrop();
    // Records the selected pictures of pView before a picture edit named nNameId: one picture
    // straight into the document's history, several as one nested step with a record each.
    static void RecordSelectedPictures(CDtpView* pView, UINT nNameId);
    // Puts the picture file at path into this (new) picture: source kind 3, the position
    // given the picture's natural size, no colour effects. 1 when loaded; 0 after the kit's
    // message (the source stays as it was).
    int ReplaceFromFile(CDtpView* pView, const CString& path);
    // The category with its gender letter swapped: one beginning with "M" has every "M" made
    // "F", any other every "F" made "M" (upper-cased first).
    static CString OtherGenderCategory(const CString& category);
    // Replaces a cartoon-character part by the part picture at partPath ("NoneSel.png" is the
    // empty part) as one undo step (none with bRecord clear: the caller records the step);
    // 1 when done, 0 after the kit's message.
    int ReplaceWithCharacterPart(const CString& partPath, BOOL bRecord = TRUE);
    // The colour-fade command (2041): RunColourDialog with the fade dialog.
    void OnColorFade();
    // Writes a processed copy of the picture file sourcePath to targetPath with the settings
    // given (business-card pictures are restored and copied, untouched settings copy the file);
    // the made source becomes this object's. 1 when the target was written.
    int ExportProcessedPicture(const CString& sourcePath, const CString& targetPath, int bWashedOut, int nColourMode,
                               COLORREF crTint, int nFade, int nHue, int nSaturation, int nBrightness, int nContrast,
                               int bFlipped, int bMirrored, int bShadow, int bBacking, int nSoftening,
                               const CString& maskName, float fCropLeft, float fCropTop, float fCropWidth,
                               float fCropHeight, const CString& category);
    // The background-removal command (33980) on the first picture of pView's selection, which
    // must have a raster source: OK gives the source the dialog's mask as one undo step.
    void OnRemoveBackground(CDtpView* pView);

    // ---- data helpers (src/pictures/CDrawImageData.cpp) -----------------------------------------
    // The index of the first picture encoder whose MIME type is mimeType exactly (case counts),
    // its id in *pClsid; -1 when there is none.
    static int GetEncoderClsid(const WCHAR* mimeType, Gdiplus::GUID* pClsid);
    // Deletes the held enhanced metafile, if any.
    void DeleteEmfHandle();
    // Restores a business-card picture file kept on disk in its scrambled form, in place, and
    // cuts its 7-byte trailer; FALSE (file untouched) when the file is not in that form.
    static BOOL UnscramblePictureFile(const CString& path);

private:
    void InitFields();
    // Makes the source from the file name and the stored settings (reading a record, nStreamBytes
    // into the stream). A picture the read's decode budget does not cover is left without one.
    void MakeSourceFromFields(ULONGLONG nStreamBytes);
    // Rotated corners and bounds of r for the angle; TRUE when they were computed anew.
    BOOL UpdateRotatedGeometry(const CRect& r);
    // Draws src into the rotated bounds, clipped to the rotated rectangle (and the frame shape
    // of a fixed picture).
    void DrawSourceClipped(CDC* pDC, CImage* pSrc, const CRect& r);
    // The temporary frame shape of a fixed picture over the position.
    CDrawRect* MakeFrameShape() const;
};
