#include "pictures/CDlgImageTouch.h"

#include "pictures/PictureFeatureMissing.h"

CDlgImageTouch::CDlgImageTouch(CWnd* pParent, CLeadTool* pSource) : CDialog(0, pParent), m_pSource(pSource) {}

CDlgImageTouch::~CDlgImageTouch() = default;

INT_PTR CDlgImageTouch::DoModal()
{
    ShowFeatureMissing();
    return IDCANCEL;
}
