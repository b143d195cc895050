/*
 * Builds the picture object and loads its file before the page or view is touched, so a failed
 * load only has to delete the object.
 */
#include "view/InsertPictureFile.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "view/CDtpView.h"

int InsertPictureFile(CDtpView* pView, const CString& path)
{
    CDtpPage* pPage = pView ? pView->GetCurrentPage() : nullptr;
    if (!pPage)
        return 0;
    // On a page 800 by 600 the box is 400 by 300 with its corner at 200, 150.
    const int cx = pPage->m_nWidth / 2;
    const int cy = pPage->m_nHeight / 2;
    const int left = (pPage->m_nWidth - cx) / 2;
    const int top = (pPage->m_nHeight - cy) / 2;
    auto* pImage = new CDrawImage(CRect(left, top, left + cx, top + cy), FALSE, 0);
    pImage->m_pDocument = pView->GetDocument();
    // ReloadSource takes no path, so the name must be in the object first.
    pImage->m_strFileName = path;
    if (!pImage->ReloadSource()) {
        delete pImage;
        return 0;
    }
    pPage->AddObject(pImage);
    pView->Select(pImage, FALSE);
    pView->InvalidateObject(pImage);
    return 1;
}
