#pragma once
// The owner-drawn list box that shows pictures as thumbnails in the picture choosers. It holds
// no entries of its own beyond the list-box strings: what an entry shows is found through the
// parent dialog, whose class it looks at on every paint, so one painter serves five dialogs:
//
//   clip-art picker (CImageDlg)       button face, thumbnail, GIF marker, name; "Import" cache
//   backdrop picker (CBackdropDlg)    button face, thumbnail stretched into the cell, name
//   crop and mask dialog (CImageCropDlg)  the mask shapes; the selected one becomes the mask
//   title dialog (CTitleExtDlg)       the warp shapes; the selected one becomes the warp style
//   HTML settings (CHtmlTempDlg)      the templates' preview pictures
//
// Thumbnails of imported pictures are cached as 8-bit 80 x 80 BMP files in the import-preview
// folder, recorded in the section "Import" of the main CFG profile (key: the picture's path,
// value: the thumbnail file's path). A path that cannot be a profile key (it holds "=" or a
// control character) gets no cache entry and no file.
#include "controls/DibHelpers.h"
#include "framework/listctrl/CListBox.h"
#include "framework/strings/CString.h"

#include <QImage>

#include <memory>

class CDC;
class CDrawImage;
struct KitFileInfo;

class CListImg : public CListBox {
    DECLARE_DYNAMIC(CListImg)
public:
    static constexpr UINT kGifMarkerIcon = 398;
    static constexpr UINT kFadePatternBitmap = 244;
    static constexpr UINT kThumbnailPatternBitmap = 411;
    static constexpr int kFaceWidth = 113;
    static constexpr int kFaceHeight = 110;
    static constexpr int kThumbnailSize = 80;
    static constexpr int kNameTop = 94;
    static constexpr COLORREF kSelectedName = RGB(255, 0, 0);
    static constexpr COLORREF kSelectedOutline = RGB(0, 0, 255);
    static constexpr COLORREF kDisabledGrey = 0xF0F0F0;

    // Which painter serves the list: the parent dialog's kind.
    enum class ParentKind { Other, ClipArt, Backdrop, MaskShapes, WarpShapes, HtmlTemplates };

    CListImg();
    ~CListImg() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    // Plays the chosen GIF picture in place over the entry (the clip-art picker).
    void PlayPreview(const CRect& entryRect, const CString& path);
    // Makes one cache file: the picture drawn into an 80 x 80 box on the thumbnail pattern,
    // saved as an 8-bit BMP. FALSE when nothing was written.
    BOOL MakeThumbnail(const CString& picturePath, const CString& thumbnailPath, const KitFileInfo& info);
    void FreePreviewImage();

    ParentKind GetParentKind() const;

    // ---- the pieces of the picture choosers' painter ---------------------------------------------
    // The thumbnail name of a path: upper case, extension replaced by (or given) ".BMP".
    static CString ThumbnailName(const CString& path);
    // The name shown for an imported picture: the file name without its extension; longer than
    // 11 characters, its first 10 and "...".
    static CString ImportDisplayName(const CString& path);
    // TRUE when the path can stand as a key of a profile list (no "=", no control character).
    static BOOL IsProfileKeySafe(const CString& path);
    // The cache file of an imported picture, made when missing; empty when there is none.
    CString ImportThumbnail(const CString& picturePath);
    // Removes an imported picture from the cache: its key, and its thumbnail file only when that
    // is a file this list made (in the import-preview folder, named after the picture).
    static void RemoveImportThumbnail(const CString& picturePath);
    // The thumbnail DIB of a picture-chooser entry (none: the picture itself is drawn). The
    // caller frees it.
    HDIB LoadEntryThumbnail(const CString& path, const CString& category);
    // The picture path an entry of the picture choosers stands for; empty for none.
    CString EntryPath(int nItem) const;
    CString EntryCategory() const;
    // The 80 x 80 box fitted to a picture's proportions.
    static CSize FittedThumbnailSize(int nWidth, int nHeight);
    // The picture file to draw: the path, else in the library, else in the add-in library.
    static CString FindPictureFile(const CString& path, bool* pbKitReads);

private:
    void DrawSimpleItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    void DrawMaskItem(CDC* pDC, int nItem, const CRect& rc, bool bSelected);
    void DrawWarpItem(CDC* pDC, int nItem, const CRect& rc, bool bSelected);
    void DrawChooserItem(CDC* pDC, int nItem, const CRect& rc, bool bSelected, ParentKind kind);
    void PaintThumbnail(CDC* pDC, int nItem, const CRect& rc, ParentKind kind, CRect* pPainted);
    static std::unique_ptr<CDrawImage> MakePicture(const CString& path, const CRect& entryRect);

    int m_nChosenMask = -1;
    HDIB m_hFaceUp = nullptr;
    HDIB m_hFaceDown = nullptr;
    CRect m_rcFace{0, 0, kFaceWidth, kFaceHeight};
    QImage m_gifMarker;
    CDrawImage* m_pPreview = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
};
