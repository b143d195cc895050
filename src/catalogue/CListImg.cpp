/*
 * Draws the entries of a thumbnail list whose look and data depend on the dialog holding it.
 * GetParentKind finds the dialog's type, DrawItem picks the matching painter, and the painters ask
 * the dialog for what they need. For the two chooser dialogs, PaintThumbnail prefers a ready
 * bitmap and otherwise draws the picture itself. Imported pictures get their bitmap made on first
 * use; the file stays in a cache folder and the profile records it under the picture's path.
 * PlayPreview draws one picture straight onto the window, through an object kept in m_pPreview.
 */
#include "catalogue/CListImg.h"

#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitFileInfo.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "settings/CWorkFolders.h"
#include "settings/CSkinPictures.h"
#include "catalogue/CBackdropDlg.h"
#include "catalogue/CImageDlg.h"
#include "controls/SkinBitmap.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dib/PackedDib.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/PathGradientBrush.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImageCropDlg.h"
#include "text/CTitleExtDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

IMPLEMENT_DYNAMIC(CListImg, CListBox)

BEGIN_MESSAGE_MAP(CListImg, CListBox)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// Serves both as the profile section of the thumbnail records and as the category name that
// LoadEntryThumbnail and DrawChooserItem compare with, there without regard to case.
const CString kImportSection(u"Import");

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Also false for a file that exists but that the imaging reader does not recognise; MakePicture
// and PlayPreview then leave the picture to CDrawImage.
bool KitReads(const QString& path)
{
    KitFileInfo info;
    return FileExists(path) && ImageFileReader::GetFileInfo(path, &info) == ImageKitError::kSuccess;
}

// Paints a bitmap resource as a pattern over rect with the raster operation (a white or
// nothing when the resource is missing).
void FillWithPattern(CDC* pDC, const CRect& rect, UINT id, DWORD dwRop, COLORREF crFallback)
{
    const QImage pattern = BitmapResources::Lookup(id);
    if (pattern.isNull()) {
        if (dwRop == PATCOPY)
            pDC->FillSolidRect(&rect, crFallback);
        return;
    }
    CBrush brush;
    brush.CreatePatternBrush(pattern);
    CBrush* pOld = pDC->SelectObject(&brush);
    pDC->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), dwRop);
    // The brush is destroyed on return, so the DC must get its old one back first.
    pDC->SelectObject(pOld);
}

} // namespace

CListImg::CListImg()
{
    // The list owns both face bitmaps until its destructor; DrawChooserItem paints one of them
    // under each chooser entry.
    m_hFaceUp = LoadSkinBitmap(CString(u"ClipU.bmp"), CString());
    m_hFaceDown = LoadSkinBitmap(CString(u"ClipD.bmp"), CString());
    m_gifMarker = BitmapResources::Lookup(kGifMarkerIcon);
}

CListImg::~CListImg()
{
    FreeDib(m_hFaceUp);
    FreeDib(m_hFaceDown);
    FreePreviewImage();
}

// Clearing the pointer lets this be called again at any time, as PlayPreview and the destructor
// do, without deleting the same object twice.
void CListImg::FreePreviewImage()
{
    delete m_pPreview;
    m_pPreview = nullptr;
}

// Works out the kind afresh on each call. The static_casts of the parent in EntryPath,
// EntryCategory and the painters rest on this answer, so a kind may be returned only for a parent
// of the class those casts name.
CListImg::ParentKind CListImg::GetParentKind() const
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return ParentKind::Other;
    if (dynamic_cast<CBackdropDlg*>(pParent))
        return ParentKind::Backdrop;
    if (dynamic_cast<CImageDlg*>(pParent))
        return ParentKind::ClipArt;
    if (dynamic_cast<CImageCropDlg*>(pParent))
        return ParentKind::MaskShapes;
    if (dynamic_cast<CTitleExtDlg*>(pParent))
        return ParentKind::WarpShapes;
    // The HTML settings dialog is known by its class name, so this list needs none of its code.
    const CRuntimeClass* pClass = pParent->GetRuntimeClass();
    if (pClass && pClass->m_lpszClassName && std::strcmp(pClass->m_lpszClassName, "CHtmlTempDlg") == 0)
        return ParentKind::HtmlTemplates;
    return ParentKind::Other;
}

// ---- names -------------------------------------------------------------------------------------------

CString CListImg::ThumbnailName(const CString& path)
{
    QString name = QString(path).toUpper();
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder name: C:\Pics.new\rose gives
    // C:\PICS.NEW\ROSE.BMP, while rose.jpg gives ROSE.BMP. Pictures that differ only in their
    // extension therefore share one name.
    if (dot > slash)
        name.truncate(dot);
    return CString(name + QStringLiteral(".BMP"));
}

// Shows the bare file name, shortened only when it has more than 11 characters: Holiday2010 stays
// whole, while Holiday2010a becomes Holiday201... with its first ten characters.
CString CListImg::ImportDisplayName(const CString& path)
{
    QString name = path;
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 11)
        name = name.left(10) + QStringLiteral("...");
    return CString(name);
}

// Import records use the picture's path as the profile key, and an equals sign or a line break
// inside it would garble a key=value line. A picture refused here gets no cached thumbnail;
// PaintThumbnail then draws it from its own file.
BOOL CListImg::IsProfileKeySafe(const CString& path)
{
    if (QString(path).trimmed().isEmpty())
        return FALSE;
    for (const QChar c : QString(path)) {
        if (c == u'=' || c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return FALSE;
    }
    return TRUE;
}

// Fits the longer side to kThumbnailSize and keeps the proportions: with a side of 80, 400 x 300
// gives 80 x 60, 300 x 400 gives 60 x 80, and a square fills both sides. An unknown size, zero or
// less, gets the full square, which also avoids a division by zero.
CSize CListImg::FittedThumbnailSize(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return CSize(kThumbnailSize, kThumbnailSize);
    if (nWidth > nHeight)
        return CSize(kThumbnailSize, int(float(nHeight) / float(nWidth) * float(kThumbnailSize)));
    return CSize(int(float(nWidth) / float(nHeight) * float(kThumbnailSize)), kThumbnailSize);
}

// Tries the path as given, then under the library folder, then under the add-in folder. The add-in
// folder is tried only when the library folder has no such file; one that is there but not
// readable ends the search. The returned path may name a file that does not exist, so callers go
// by *pbKitReads and, when it is false, work with the entry's own path instead.
CString CListImg::FindPictureFile(const CString& path, bool* pbKitReads)
{
    QString file = path;
    bool reads = KitReads(file);
    if (!reads) {
        file = g_strLibsDir + QString(path);
        reads = KitReads(file);
        if (!reads && !FileExists(file)) {
            file = g_strAddInLibsDir + QString(path);
            reads = KitReads(file);
        }
    }
    if (pbKitReads)
        *pbKitReads = reads;
    return CString(file);
}

// ---- the import thumbnail cache ------------------------------------------------------------------------

CString CListImg::ImportThumbnail(const CString& picturePath)
{
    // The profile maps a picture's path to its thumbnail file. When that file is there it is
    // returned at once; when the record is missing or its file has gone, a new name is chosen and
    // recorded and the thumbnail is made. An empty result means that there is no thumbnail, and
    // LoadEntryThumbnail passes that on as null.
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    const CWorkFolders* pFolders = CWorkFolders::Get();
    if (!pProfiles || !pFolders || !IsProfileKeySafe(picturePath))
        return CString();
    CString thumbnail = pProfiles->GetCfgString(kImportSection, picturePath);
    if (!FileExists(thumbnail)) {
        const QString folder = pFolders->m_strImportPreviewDir;
        if (folder.isEmpty())
            return CString();
        QDir().mkpath(folder);
        // Backslashes become slashes because Qt splits off the file name at a backslash only on
        // Windows.
        const QString name = QFileInfo(QString(ThumbnailName(picturePath)).replace(u'\\', u'/')).fileName();
        const QString base = name.left(name.size() - 4);
        QString candidate = DataPath::Join(folder, name);
        // Pictures from different folders can share a name, so a number is added until the name is
        // free: ROSE.BMP, then ROSE1.BMP, then ROSE2.BMP. RemoveImportThumbnail recognises its
        // files by this pattern, so the two must change together. asprintf reads %s as UTF-8,
        // hence toUtf8.
        for (int n = 1; QFileInfo::exists(candidate); ++n)
            candidate = DataPath::Join(folder, QString::asprintf("%s%d%s", base.toUtf8().constData(), n, ".BMP"));
        thumbnail = CString(candidate);
        // Recorded before the file exists. If making it fails, the next call finds no file behind
        // the record and chooses a name again.
        pProfiles->WriteCfgString(kImportSection, picturePath, thumbnail);
        pProfiles->ReloadProfiles();
    }
    if (!FileExists(thumbnail)) {
        KitFileInfo info;
        if (ImageFileReader::GetFileInfo(picturePath, &info) == ImageKitError::kSuccess)
            MakeThumbnail(picturePath, thumbnail, info);
    }
    // MakeThumbnail's result is not looked at; whether the file is there decides.
    return FileExists(thumbnail) ? thumbnail : CString();
}

// Drops the record and, when it is this list's own work, the file. The value is read before the
// key is emptied, since afterwards nothing tells which file belonged to the picture. The key goes
// even when the checks below keep the file.
void CListImg::RemoveImportThumbnail(const CString& picturePath)
{
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    const CWorkFolders* pFolders = CWorkFolders::Get();
    if (!pProfiles || !pFolders || !IsProfileKeySafe(picturePath))
        return;
    const QString value = pProfiles->GetCfgString(kImportSection, picturePath);
    // The key is emptied before it is deleted, so the profile removes no file by its value; the
    // file is removed here, and only when it is one of the names this list gives the picture's
    // thumbnail in the import-preview folder (a value pointing elsewhere deletes nothing).
    pProfiles->WriteCfgString(kImportSection, picturePath, CString());
    pProfiles->DeleteCfgKeyAndFile(kImportSection, picturePath);
    if (value.isEmpty())
        return;
    const QFileInfo thumb(QString(value).replace(u'\\', u'/'));
    const QString folder = QFileInfo(QString(pFolders->m_strImportPreviewDir)).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist; without this test there would
    // be nothing to compare the thumbnail's folder with.
    if (folder.isEmpty() || !thumb.isFile() || thumb.isSymLink())
        return;
    // Both sides are resolved first, so a folder reached through a link or through ".." still
    // compares equal.
    if (QFileInfo(thumb.canonicalPath()).canonicalFilePath() != folder)
        return;
    const QString name = QFileInfo(QString(ThumbnailName(picturePath)).replace(u'\\', u'/')).fileName();
    const QString base = QRegularExpression::escape(name.left(name.size() - 4));
    // The base is escaped because a file name may hold pattern characters such as + or a bracket.
    // For ROSE this accepts ROSE.BMP, ROSE1.BMP and ROSE12.BMP but not ROSE01.BMP, a number
    // ImportThumbnail does not produce.
    const QRegularExpression made(QStringLiteral("^%1([1-9][0-9]*)?\\.BMP$").arg(base));
    if (made.match(thumb.fileName()).hasMatch())
        QFile::remove(thumb.absoluteFilePath());
}

BOOL CListImg::MakeThumbnail(const CString& picturePath, const CString& thumbnailPath, const KitFileInfo& info)
{
    (void)info;
    if (!FileExists(picturePath))
        return FALSE;
    CWaitCursor wait;
    QImage work(84, 84, QImage::Format_RGB32);
    work.fill(Qt::white);
    {
        CDC dc(&work);
        FillWithPattern(&dc, CRect(0, 0, 84, 84), kThumbnailPatternBitmap, PATCOPY, RGB(255, 255, 255));
        CDrawImage picture(CRect(0, 0, 84, 84), picturePath, 0, TRUE, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // Leaves before anything is written, so a picture that cannot be loaded puts no blank
        // thumbnail in the cache.
        if (!picture.GetSource())
            return FALSE;
        picture.FitToFrame();
        const int saved = dc.SaveDC();
        picture.DrawPicture(&dc, CRect(0, 0, 84, 84), FALSE, FALSE, nullptr);
        dc.RestoreDC(saved);
    }
    // The 84 x 84 drawing scaled to 80 x 80 in memory (not through the visible window).
    QImage small(kThumbnailSize, kThumbnailSize, QImage::Format_RGB32);
    small.fill(Qt::white);
    {
        CDC dc(&small);
        dc.SetStretchBltMode(HALFTONE);
        dc.StretchImage(0, 0, kThumbnailSize, kThumbnailSize, work, 0, 0, 83, 83, SRCCOPY);
    }
    // Through 16 bits per pixel to an 8-bit file, as the cache files have always been.
    const PackedDib high = PackedDib::FromQImage(small, 16);
    const PackedDib indexed = PackedDib::FromQImage(high.ToQImage(), 8);
    return indexed.WriteBmpFile(QString(thumbnailPath)) ? TRUE : FALSE;
}

// ---- finding an entry's thumbnail ------------------------------------------------------------------------

CString CListImg::EntryPath(int nItem) const
{
    CWnd* pParent = GetParent();
    if (nItem < 0)
        return CString();
    switch (GetParentKind()) {
    case ParentKind::Backdrop:
        // Entry 0 of the backdrop list has no picture, so the dialog's pictures are shifted by
        // one: entry 1 is picture 0.
        return nItem == 0 ? CString() : static_cast<CBackdropDlg*>(pParent)->GetPicturePath(nItem - 1);
    case ParentKind::ClipArt:
        return static_cast<CImageDlg*>(pParent)->GetPicturePath(nItem);
    default:
        return CString();
    }
}

CString CListImg::EntryCategory() const
{
    CWnd* pParent = GetParent();
    switch (GetParentKind()) {
    case ParentKind::Backdrop:
        return static_cast<CBackdropDlg*>(pParent)->m_strCategory;
    case ParentKind::ClipArt:
        return static_cast<CImageDlg*>(pParent)->m_strCategory;
    default:
        return CString();
    }
}

// Looks for a ready-made thumbnail and gives null when there is none. Import pictures use only
// their cache; others try the packs, then a bitmap at the picture's own path, then the same name
// under the library folder. The caller owns the returned handle and must release it with FreeDib.
HDIB CListImg::LoadEntryThumbnail(const CString& path, const CString& category)
{
    if (path.IsEmpty())
        return nullptr;
    if (category.CompareNoCase(kImportSection) == 0) {
        const CString thumbnail = ImportThumbnail(path);
        return thumbnail.IsEmpty() ? nullptr : LoadDIBFromFileSafe(thumbnail);
    }
    const CString name = ThumbnailName(path);
    if (HDIB hDib = LoadDIBFromPackSafe(name))
        return hDib;
    CString file = name;
    if (!FileExists(file))
        file = g_strLibsDir + QString(name);
    return FileExists(file) ? LoadDIBFromFileSafe(file) : nullptr;
}

// A picture the reader knows gets a frame in its own proportions, which PaintThumbnail later
// centres through m_position. Any other gets the whole entry rectangle. Null means that no source
// was found and nothing should be drawn.
std::unique_ptr<CDrawImage> CListImg::MakePicture(const CString& path, const CRect& entryRect)
{
    bool reads = false;
    const CString file = FindPictureFile(path, &reads);
    std::unique_ptr<CDrawImage> picture;
    if (reads) {
        KitFileInfo info;
        ImageFileReader::GetFileInfo(file, &info);
        const CSize size = FittedThumbnailSize(info.nWidth, info.nHeight);
        picture = std::make_unique<CDrawImage>(CRect(0, 0, size.cx, size.cy), file, 0, TRUE, FALSE, 0, 0, 0, 0, 0,
                                               0, 0, 0, 0, 0, 0, 0);
    } else {
        // Metafiles and pictures in packs: the picture object finds them by the entry's path.
        picture = std::make_unique<CDrawImage>(entryRect, path, 0, TRUE, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    if (!picture->GetSource())
        return nullptr;
    return picture;
}

// ---- painting ------------------------------------------------------------------------------------------

void CListImg::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // In an empty list itemID is -1, which becomes negative only after the cast to int.
    const int nItem = int(lpDrawItemStruct->itemID);
    if (nItem < 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const ParentKind kind = GetParentKind();
    const CRect rc(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    // The painters change modes and colours freely; restoring the DC afterwards keeps a selected
    // entry's text colour, for example, from reaching the next entry.
    const int saved = pDC->SaveDC();
    switch (kind) {
    case ParentKind::HtmlTemplates:
        DrawSimpleItem(lpDrawItemStruct);
        break;
    case ParentKind::MaskShapes:
        DrawMaskItem(pDC, nItem, rc, selected);
        break;
    case ParentKind::WarpShapes:
        DrawWarpItem(pDC, nItem, rc, selected);
        break;
    default:
        DrawChooserItem(pDC, nItem, rc, selected, kind);
        break;
    }
    pDC->RestoreDC(saved);
}

void CListImg::DrawMaskItem(CDC* pDC, int nItem, const CRect& rc, bool bSelected)
{
    auto* pDlg = static_cast<CImageCropDlg*>(GetParent());
    pDC->SetStretchBltMode(HALFTONE);
    CRect box = rc;
    box.DeflateRect(5, 5);
    const bool enabled = IsWindowEnabled() != FALSE;
    COLORREF outline = RGB(255, 255, 255);
    if (!enabled) {
        outline = kDisabledGrey;
    } else if (bSelected) {
        outline = kSelectedOutline;
        m_nChosenMask = nItem;
        const CString name = pDlg->GetMaskName(nItem);
        // Drawing the selected entry is also what reports the choice to the dialog. The comparison
        // keeps a plain repaint from reporting a mask the dialog already holds. A disabled list
        // never gets here, so it reports nothing.
        if (pDlg->m_strMaskName != name) {
            pDlg->SetChosenMask(name);
            pDlg->InvalidatePreview();
        }
    }
    CPen pen(PS_SOLID, 1, outline);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // With no brush Rectangle draws the outline alone and leaves the inside as it was.
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->Rectangle(&rc);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);

    const CString name = pDlg->GetMaskName(nItem);
    if (HDIB hDib = name.IsEmpty() ? nullptr : LoadSkinBitmap(ThumbnailName(name), CString(u"FRAMETHM"))) {
        const CRect source(0, 0, kThumbnailSize, kThumbnailSize);
        PaintDIB(pDC, &box, hDib, &source, nullptr);
        FreeDib(hDib);
    }
    if (!enabled) {
        Gdiplus::Graphics graphics(pDC);
        Gdiplus::GraphicsPath path;
        path.AddRectangle(Gdiplus::Rect(box.left, box.top, box.Width(), box.Height()));
        Gdiplus::PathGradientBrush wash(&path);
        // The first value is the alpha: 0x5F of 0xFF lets about 37 percent of the grey cover the
        // picture. The centre and the surrounding colour are the same, so the gradient brush gives
        // an even wash.
        const Gdiplus::Color grey(0x5F, 0xDC, 0xDC, 0xDC);
        wash.SetCenterColor(grey);
        int count = 1;
        wash.SetSurroundColors(&grey, &count);
        graphics.FillRectangle(&wash, box.left, box.top, box.Width(), box.Height());
    }
}

void CListImg::DrawWarpItem(CDC* pDC, int nItem, const CRect& rc, bool bSelected)
{
    auto* pDlg = static_cast<CTitleExtDlg*>(GetParent());
    pDC->SetStretchBltMode(HALFTONE);
    CRect box = rc;
    box.DeflateRect(4, 1);
    CBrush white(RGB(255, 255, 255));
    pDC->FillRect(&rc, &white);
    {
        const int saved = pDC->SaveDC();
        pDlg->DrawWarpPicture(pDC, nItem, box);
        pDC->RestoreDC(saved);
    }
    // Drawn after the picture so that the outline stays on top; white makes it vanish against the
    // white ground of an unselected entry.
    CPen pen(PS_SOLID, 1, bSelected ? kSelectedOutline : RGB(255, 255, 255));
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->Rectangle(&rc);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
    // As with the masks, painting reports the selection, and only when the dialog holds another
    // style.
    if (bSelected && pDlg->CurrentWarpStyle() != nItem)
        pDlg->WarpStyleDrawn(nItem);
}

void CListImg::DrawChooserItem(CDC* pDC, int nItem, const CRect& rc, bool bSelected, ParentKind kind)
{
    CRect face = m_rcFace;
    face.OffsetRect(rc.left + 2, rc.top + 2);
    const CRect faceSource(0, 0, kFaceWidth, kFaceHeight);
    PaintDIB(pDC, &face, bSelected ? m_hFaceDown : m_hFaceUp, &faceSource, nullptr);
    CRect window;
    GetClientRect(&window);
    // A selected entry whose centre is scrolled out of the client area gets its face only.
    if (bSelected && !window.PtInRect(rc.CenterPoint()))
        return;

    const CString path = EntryPath(nItem);
    const CString category = EntryCategory();
    if (QString(path).contains(QStringLiteral("GIF"), Qt::CaseInsensitive) && !m_gifMarker.isNull())
        pDC->StretchImage(face.right - 18, face.bottom - 18, 16, 16, m_gifMarker, 0, 0, m_gifMarker.width(),
                          m_gifMarker.height(), SRCCOPY);

    CString name = GetText(nItem);
    if (kind == ParentKind::ClipArt && category.CompareNoCase(kImportSection) == 0)
        name = ImportDisplayName(path);
    pDC->SetBkMode(TRANSPARENT);
    if (bSelected)
        pDC->SetTextColor(kSelectedName);
    const CSize extent = pDC->GetTextExtent(name);
    // Centred by hand from the measured width, since TextOut starts at the given x under the
    // default alignment.
    pDC->TextOut(rc.CenterPoint().x - extent.cx / 2, rc.top + kNameTop, name);

    CRect painted;
    PaintThumbnail(pDC, nItem, rc, kind, &painted);

    bool fade = false;
    if (kind == ParentKind::Backdrop)
        fade = static_cast<CBackdropDlg*>(GetParent())->m_bFade != FALSE;
    else if (kind == ParentKind::ClipArt)
        fade = static_cast<CImageDlg*>(GetParent())->m_bFade != FALSE;
    // PaintThumbnail leaves the rectangle empty when it drew nothing, and also for a backdrop
    // drawn from its picture file, so neither is faded.
    if (fade && !painted.IsRectEmpty()) {
        QImage overlay(painted.Width(), painted.Height(), QImage::Format_RGB32);
        overlay.fill(Qt::black);
        {
            CDC memory(&overlay);
            FillWithPattern(&memory, CRect(0, 0, painted.Width(), painted.Height()), kFadePatternBitmap, PATCOPY,
                            RGB(0, 0, 0));
        }
        // SRCPAINT combines the pattern with the thumbnail by OR: white pattern pixels turn it
        // white and black ones leave it alone (0x40 | 0xFF = 0xFF, 0x40 | 0x00 = 0x40). When the
        // pattern resource is missing, the overlay is black and nothing changes.
        pDC->StretchImage(painted.left, painted.top, painted.Width(), painted.Height(), overlay, 0, 0,
                          overlay.width(), overlay.height(), SRCPAINT);
    }
}

void CListImg::PaintThumbnail(CDC* pDC, int nItem, const CRect& rc, ParentKind kind, CRect* pPainted)
{
    *pPainted = CRect(0, 0, 0, 0);
    if (kind != ParentKind::Backdrop && kind != ParentKind::ClipArt)
        return;
    const CString path = EntryPath(nItem);
    if (path.IsEmpty())
        return;
    HDIB hDib = LoadEntryThumbnail(path, EntryCategory());
    std::unique_ptr<CDrawImage> picture;
    // From here on exactly one of hDib and picture is set, which the branches below rely on.
    if (!hDib) {
        picture = MakePicture(path, rc);
        if (!picture)
            return;
    }
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    if (kind == ParentKind::Backdrop) {
        if (picture) {
            picture->DrawPicture(pDC, rc, TRUE, FALSE, nullptr);
        } else {
            const CRect box(rc.left + 19, rc.top + 12, rc.left + 19 + 79, rc.top + 12 + 79);
            const CRect source(0, 0, DIBWidth(hDib), DIBHeight(hDib));
            PaintDIB(pDC, &box, hDib, &source, nullptr);
            *pPainted = box;
        }
    } else {
        const CSize size = hDib ? CSize(DIBWidth(hDib), DIBHeight(hDib)) : picture->m_position.Size();
        const CPoint centre = rc.CenterPoint();
        // Centred across the entry but 5 pixels above its middle. For a size of 80 x 60 and a
        // centre at (60, 60) the box starts at (20, 25), ends at (100, 85) and shrinks to (22,
        // 27)-(98, 83).
        CRect box(centre.x - size.cx / 2, centre.y - 5 - size.cy / 2, 0, 0);
        box.right = box.left + size.cx;
        box.bottom = box.top + size.cy;
        box.DeflateRect(2, 2);
        if (hDib) {
            const CRect source(0, 0, DIBWidth(hDib), DIBHeight(hDib));
            PaintDIB(pDC, &box, hDib, &source, nullptr);
        } else {
            picture->DrawPicture(pDC, box, FALSE, FALSE, nullptr);
        }
        *pPainted = box;
    }
    pDC->RestoreDC(saved);
    FreeDib(hDib);
}

void CListImg::DrawSimpleItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!IsWindowEnabled())
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rc(lpDrawItemStruct->rcItem);
    BOOL bOutside = TRUE;
    // The entry is found by its centre point, not by itemID, so one whose centre lies outside the
    // client area is not drawn at all.
    const int nItem = int(ItemFromPoint(rc.CenterPoint(), bOutside));
    if (bOutside || nItem < 0 || nItem >= GetCount())
        return;
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CBrush white(RGB(255, 255, 255));
    CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    CBrush* pOldBrush = pDC->SelectObject(&white);
    // NULL_PEN draws no outline, so an unselected entry is a plain white box.
    CPen* pOldPen = selected ? pDC->SelectObject(&red) : static_cast<CPen*>(pDC->SelectStockObject(NULL_PEN));
    CRect box = rc;
    box.DeflateRect(2, 2);
    pDC->Rectangle(&box);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
    // Keeps the preview clear of the two-pixel red outline.
    box.DeflateRect(2, 2);
    const QString preview = g_strHtmlReadyDir + QString(GetText(nItem)) + QStringLiteral("/preview.bmp");
    if (FileExists(preview)) {
        CDrawImage picture(box, CString(preview), 0, TRUE, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        const int saved = pDC->SaveDC();
        picture.DrawPicture(pDC, box, FALSE, FALSE, nullptr);
        pDC->RestoreDC(saved);
    }
}

BOOL CListImg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    const ParentKind kind = GetParentKind();
    if (kind == ParentKind::MaskShapes || kind == ParentKind::WarpShapes) {
        pDC->FillSolidRect(&client, IsWindowEnabled() ? RGB(255, 255, 255) : kDisabledGrey);
    } else if (CSkinPictures* pSkin = CSkinPictures::Get(); pSkin && pSkin->m_hPatternDib) {
        TileDIB(pDC, &client, pSkin->m_hPatternDib, nullptr);
    }
    // Reported as erased even when no pattern was there to tile, so the default erase does not
    // run.
    return TRUE;
}

void CListImg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect window;
    GetWindowRect(&window);
    CPoint screen = point;
    ClientToScreen(&screen);
    // The point can lie outside the list, for instance while the list has the mouse captured. The
    // parent then takes the capture and gets a press at (0, 0); the base class still handles the
    // press afterwards.
    if (!window.PtInRect(screen)) {
        if (CWnd* pParent = GetParent()) {
            pParent->SetCapture();
            pParent->SendMessage(WM_LBUTTONDOWN, 0, 0);
        }
    }
    CListBox::OnLButtonDown(nFlags, point);
}

void CListImg::PlayPreview(const CRect& entryRect, const CString& path)
{
    FreePreviewImage();
    bool reads = false;
    const CString file = FindPictureFile(path, &reads);
    if (reads) {
        KitFileInfo info;
        ImageFileReader::GetFileInfo(file, &info);
        const CSize size = FittedThumbnailSize(info.nWidth, info.nHeight);
        m_pPreview = new CDrawImage(CRect(0, 0, size.cx, size.cy), file, 0, TRUE, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0);
    } else {
        m_pPreview = new CDrawImage(entryRect, path, 0, TRUE, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    const CSize size = m_pPreview->m_position.Size();
    const CPoint centre = entryRect.CenterPoint();
    // The same placement as the clip-art branch of PaintThumbnail, so the preview lands on the
    // thumbnail already shown; change both together.
    CRect box(centre.x - size.cx / 2, centre.y - 5 - size.cy / 2, 0, 0);
    box.right = box.left + size.cx;
    box.bottom = box.top + size.cy;
    box.DeflateRect(2, 2);
    // 78 x 78 pixels, starting at the corner where the shrunken box of a full 80 x 80 thumbnail
    // starts: 40 - 2 = 38 to the left and 5 + 40 - 2 = 43 above the centre.
    const CRect area(centre.x - 38, centre.y - 43, centre.x + 40, centre.y + 35);
    // Draws outside a paint message, so the next repaint of the entry replaces what is drawn here.
    CClientDC dc(this);
    m_pPreview->DrawPicture(&dc, box, FALSE, TRUE, &area);
}
