#include "pictures/CImageCropDlg.h"

#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/PictureFeatureMissing.h"

IMPLEMENT_DYNAMIC(CImageCropDlg, CDialog)

CImageCropDlg::CImageCropDlg(CDrawImage* pImage, CWnd* pParent) : CDialog(IDD, pParent), m_pImage(pImage)
{
    if (pImage) {
        pImage->GetCropRatio(&m_fLeft, &m_fTop, &m_fWidth, &m_fHeight);
        m_strMaskName = pImage->m_strMaskName;
    }
}

CImageCropDlg::~CImageCropDlg() = default;

INT_PTR CImageCropDlg::DoModal()
{
    ShowFeatureMissing();
    return IDCANCEL;
}
