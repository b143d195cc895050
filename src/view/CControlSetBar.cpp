/*
 * Gives a dialog bar a size chosen by its creator and hands colour choices on to its parent.
 */
#include "view/CControlSetBar.h"

#include "controls/CColorBtn.h"
#include "framework/wnd/MessageMap.h"

IMPLEMENT_DYNAMIC(CControlSetBar, CDialogBar)

BEGIN_MESSAGE_MAP(CControlSetBar, CDialogBar)
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CControlSetBar::OnColorChosen)
END_MESSAGE_MAP()

CControlSetBar::CControlSetBar() = default;

CControlSetBar::~CControlSetBar() = default;

BOOL CControlSetBar::CreateAtSize(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID, CSize size)
{
    // Stored before Create, so that a layout asked for during creation already gets this size.
    m_sizeBar = size;
    return Create(pParentWnd, nIDTemplate, nStyle, nID);
}

CSize CControlSetBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // A bar made without CreateAtSize still has 0 by 0 here and takes the base class's layout.
    if (m_sizeBar.cx > 0 && m_sizeBar.cy > 0)
        return m_sizeBar;
    return CDialogBar::CalcFixedLayout(bStretch, bHorz);
}

LRESULT CControlSetBar::OnColorChosen(WPARAM wParam, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    return pParent ? pParent->SendMessage(WM_COLORBTN_CHOSEN, wParam, lParam) : 0;
}
