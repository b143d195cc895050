#include "view/CControlSetBar.h"

#include "controls/CColorBtn.h"
#include "framework/wnd/MessageMap.h"

IMPLEMENT_DYNAMIC(CControlSetBar, CDialogBar)

BEGIN_MESSAGE_MAP(CControlSetBar, CDialogBar)
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CControlSetBar::OnColorChosen)
END_MESSAGE_MAP()

CControlSetBar::CControlSetBar() = default;

CControlSetBar::~CControlSetBar() = default;

LRESULT CControlSetBar::OnColorChosen(WPARAM wParam, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    return pParent ? pParent->SendMessage(WM_COLORBTN_CHOSEN, wParam, lParam) : 0;
}
