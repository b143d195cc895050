// The editing view's page pictures: a comic book's layout pages show its cell pages in
// miniature in their fixed picture frames.
#include "view/CDtpView.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "pictures/CDrawImage.h"
#include "pictures/CLeadTool.h"

#include <QImage>

#include <algorithm>

void CDtpView::RenderPageToImage(CDrawImage* pPicture, CDtpPage* pPage)
{
    RenderPageToImage(GetDocument(), pPicture, pPage);
}

void CDtpView::RenderPageToImage(CDtpDocument* pDoc, CDrawImage* pPicture, CDtpPage* pPage)
{
    if (!pPicture || !pPage || !pDoc)
        return;
    // One pixel per page unit; a page too large to draw as one picture keeps the old drawing.
    if (pPage->m_nWidth <= 0 || pPage->m_nHeight <= 0 || pPage->m_nWidth > CDtpDocument::kMaxPageSide ||
        pPage->m_nHeight > CDtpDocument::kMaxPageSide ||
        qint64(pPage->m_nWidth) * pPage->m_nHeight > CDtpDocument::kMaxPageArea)
        return;
    QImage image(pPage->m_nWidth, pPage->m_nHeight, QImage::Format_RGB32);
    if (image.isNull())
        return;
    image.fill(Qt::white);
    if (!pDoc->DrawPagePicture(pPage, &image))
        return;
    KitBitmap bitmap;
    bitmap.image = std::move(image);
    bitmap.nBitsPerPixel = 24;
    if (CLeadTool* pSource = CreateRasterSourceFromBitmap(bitmap)) {
        pSource->SetSize(pPicture->m_position);
        pPicture->SetSource(pSource);
    }
}

void CDtpView::UpdatePageImages(BOOL bAll)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return;
    const int nCells = std::max(1, int(std::min<long long>(pDoc->m_paperStyle.GetCellCount(), 4096)));
    const int nFirst = bAll ? 0 : m_nCurPage;
    for (int a = nFirst; a < pDoc->GetPageCount(); ++a) {
        CDtpPage* pLayout = pDoc->GetPage(a);
        if (!pLayout || pLayout->m_nCover != 1)
            break;
        // The cell pages follow the layout pages, rows times columns to a layout page.
        int c = pDoc->m_nCoverPages + a * nCells;
        for (POSITION pos = pLayout->m_objects.GetHeadPosition(); pos;) {
            auto* pFrame = dynamic_cast<CDrawImage*>(static_cast<CObject*>(pLayout->m_objects.GetNext(pos)));
            if (!pFrame || !pFrame->IsFixedInPlace())
                continue;
            if (CDtpPage* pCell = pDoc->GetPage(c))
                RenderPageToImage(pFrame, pCell);
            else
                pFrame->SetSource(nullptr);
            ++c;
        }
        if (!bAll)
            break;
    }
}
