#include "pictures/CImageEffectDlg.h"

#include "pictures/PictureFeatureMissing.h"

IMPLEMENT_DYNAMIC(CImageEffectDlg, CDialog)

CImageEffectDlg::CImageEffectDlg(CDrawImage* pImage, CWnd* pParent) : CDialog(IDD, pParent), m_pImage(pImage) {}

CImageEffectDlg::~CImageEffectDlg() = default;

INT_PTR CImageEffectDlg::DoModal()
{
    ShowFeatureMissing();
    return IDCANCEL;
}
