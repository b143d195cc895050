#include "pictures/CShadingDlg.h"

#include "pictures/PictureFeatureMissing.h"
#include "pictures/CDrawImage.h"

CShadingDlg::CShadingDlg(CWnd* pParent) : CDialog(0, pParent) {}

CShadingDlg::~CShadingDlg()
{
    delete m_pPicture;
}

INT_PTR CShadingDlg::DoModal()
{
    ShowFeatureMissing();
    return IDCANCEL;
}

void CShadingDlg::SetPicture(CDrawImage* pPicture)
{
    if (pPicture == m_pPicture)
        return;
    delete m_pPicture;
    m_pPicture = pPicture;
}
