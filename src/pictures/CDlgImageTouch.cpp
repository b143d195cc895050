#include "pictures/CDlgImageTouch.h"

#include "framework/dialog/AfxMessageBox.h"

namespace {
constexpr UINT IDS_NOT_IN_THIS_VERSION = 33769;
}

CDlgImageTouch::CDlgImageTouch(CWnd* pParent, CLeadTool* pSource) : CDialog(0, pParent), m_pSource(pSource) {}

CDlgImageTouch::~CDlgImageTouch() = default;

INT_PTR CDlgImageTouch::DoModal()
{
    AfxMessageBox(IDS_NOT_IN_THIS_VERSION, MB_OK);
    return IDCANCEL;
}
