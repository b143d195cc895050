/*
 * Paints the skin entries of an owner-drawn list from data its parent chooser holds, looked up by
 * item index. DrawItem finds the entry's folder and thumbnail file, writes the caption, fits the
 * picture to its proportions, and draws it with a frame in the rectangle ThumbnailRect works out.
 * The picture is loaded again on each paint, as nothing is kept between calls. The screen's
 * resolution picks between two layouts, and the chooser sizes its rows from the same test and
 * constants.
 */
#include "catalogue/CSkinImg.h"

#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitFileInfo.h"
#include "catalogue/CSkinSelDlg.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"
#include "pictures/CDrawImage.h"

#include <QFileInfo>

#include <memory>

IMPLEMENT_DYNAMIC(CSkinImg, CListBox)

BEGIN_MESSAGE_MAP(CSkinImg, CListBox)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSkinSelDlg* CSkinImg::Chooser() const
{
    // Null under a parent of another class; DrawItem then paints nothing.
    return dynamic_cast<CSkinSelDlg*>(GetParent());
}

bool CSkinImg::IsLargeFontMode()
{
    CClientDC dc(nullptr);
    return dc.GetDeviceCaps(LOGPIXELSX) == 120;
}

CRect CSkinImg::ThumbnailRect(const CRect& entry, const CSize& box, bool bLargeFont)
{
    // Example: entry (0, 0, 118, 140) with an 80 x 60 box has its centre at (59, 70), so the box
    // is (19, 40, 99, 100). Moved up 5 and grown by 15 it becomes (4, 20, 114, 110); in large-font
    // mode, (4, 35, 134, 140).
    const CPoint centre = entry.CenterPoint();
    CRect rect(centre.x - box.cx / 2, centre.y - box.cy / 2, 0, 0);
    rect.right = rect.left + box.cx;
    rect.bottom = rect.top + box.cy;
    rect.OffsetRect(0, -5);
    rect.InflateRect(15, 15);
    if (bLargeFont) {
        rect.top += 15;
        rect.right += 20;
        rect.bottom += 30;
    }
    return rect;
}

BOOL CSkinImg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
    return 1;
}

void CSkinImg::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const int nItem = int(lpDrawItemStruct->itemID);
    CSkinSelDlg* pChooser = Chooser();
    // An empty list box reports item -1 when it gets the focus. The upper bound guards the
    // chooser's lists, which are indexed below without another check.
    if (nItem < 0 || !pChooser || nItem >= pChooser->GetNames().size())
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const CRect entry(lpDrawItemStruct->rcItem);
    const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const bool bLarge = IsLargeFontMode();
    // Each return after this point must restore the saved state, or the text colour and mapping
    // mode would leak into the next entry's painting.
    const int saved = pDC->SaveDC();

    const QString folder = pChooser->SkinFolder(nItem);
    const QString thumbnail = folder.isEmpty() ? QString()
                                               : DataPath::FindCaseInsensitive(folder, QStringLiteral("SkinThumb.png"));
    if (thumbnail.isEmpty() || !QFileInfo(thumbnail).isFile()) {
        // No thumbnail: the entry stays blank.
        pDC->RestoreDC(saved);
        return;
    }

    const CString caption(pChooser->GetCaptions()[nItem]);
    pDC->SetBkMode(TRANSPARENT);
    if (bSelected)
        pDC->SetTextColor(kSelected);
    const CSize extent = pDC->GetTextExtent(caption);
    pDC->TextOut(entry.CenterPoint().x - extent.cx / 2, entry.top + (bLarge ? kLargeCaptionTop : kCaptionTop),
                 caption);

    // The picture in an 80 x 80 box cut to its proportions (the entry's rectangle when the
    // imaging kit cannot read it; the box stays 80 x 80).
    CSize box(kThumbnailBox, kThumbnailBox);
    KitFileInfo info;
    std::unique_ptr<CDrawImage> picture;
    if (ImageFileReader::GetFileInfo(thumbnail, &info) == ImageKitError::kSuccess && info.nWidth > 0 &&
        info.nHeight > 0) {
        // The longer side stays 80 and the other shrinks: 400 x 300 gives 80 x 60, 200 x 400 gives
        // 40 x 80. A square picture takes the second branch and keeps 80 x 80.
        if (info.nWidth > info.nHeight)
            box.cy = int(float(info.nHeight) / float(info.nWidth) * float(kThumbnailBox));
        else
            box.cx = int(float(info.nWidth) / float(info.nHeight) * float(kThumbnailBox));
        picture = std::make_unique<CDrawImage>(CRect(0, 0, box.cx, box.cy), CString(thumbnail), 0, TRUE, FALSE, 0, 0,
                                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    } else {
        picture = std::make_unique<CDrawImage>(entry, CString(thumbnail), 0, TRUE, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0, 0, 0);
    }
    pDC->SetMapMode(MM_ANISOTROPIC);
    const CRect rect = ThumbnailRect(entry, box, bLarge);
    if (picture->GetSource())
        picture->DrawPicture(pDC, rect, FALSE, FALSE, nullptr);

    // The unselected frame is white like the erased background, so it is invisible there and
    // covers a red frame left from an earlier selection.
    CPen pen(PS_SOLID, 1, bSelected ? kSelected : RGB(255, 255, 255));
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Rectangle fills its inside with the current brush; the null brush keeps the picture just
    // drawn visible.
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->Rectangle(&rect);
    // The pen must leave the device context before its destructor runs, since GDI does not
    // properly delete a selected object.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
    pDC->RestoreDC(saved);
}
