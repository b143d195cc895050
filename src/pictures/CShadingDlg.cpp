#include "pictures/CShadingDlg.h"

#include "framework/dialog/AfxMessageBox.h"
#include "pictures/CDrawImage.h"

namespace {
constexpr UINT IDS_NOT_IN_THIS_VERSION = 33769;
}

CShadingDlg::CShadingDlg(CWnd* pParent) : CDialog(0, pParent) {}

CShadingDlg::~CShadingDlg()
{
    delete m_pPicture;
}

INT_PTR CShadingDlg::DoModal()
{
    AfxMessageBox(IDS_NOT_IN_THIS_VERSION, MB_OK);
    return IDCANCEL;
}

void CShadingDlg::SetPicture(CDrawImage* pPicture)
{
    if (pPicture == m_pPicture)
        return;
    delete m_pPicture;
    m_pPicture = pPicture;
}
