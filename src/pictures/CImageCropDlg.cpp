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

CString CImageCropDlg::GetMaskName(int n) const
{
    return n >= 0 && n < m_maskNames.size() ? CString(m_maskNames[n]) : CString();
}

void CImageCropDlg::SetChosenMask(const CString& name)
{
    m_strMaskName = name;
    if (m_pImage) {
        m_pImage->m_strMaskName = name;
        if (CImage* pSource = m_pImage->GetSource())
            pSource->m_strMaskName = name;
    }
}

void CImageCropDlg::InvalidatePreview()
{
    ++m_nPreviewRedraws;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}
