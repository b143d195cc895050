#include "pictures/CQPeoplePropertyBar.h"

#include "resources/MainFrameDialogs.h"

IMPLEMENT_DYNAMIC(CQPeoplePropertyBar, CDialogBar)

CQPeoplePropertyBar::CQPeoplePropertyBar() = default;

CQPeoplePropertyBar::~CQPeoplePropertyBar() = default;

BOOL CQPeoplePropertyBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    if (nIDTemplate == IDD_PARTS_BAR)
        RegisterMainFrameDialogs();
    return CDialogBar::Create(pParentWnd, nIDTemplate, nStyle, nID);
}

void CQPeoplePropertyBar::Reload()
{
    // The category list and thumbnails come with the bar's controls; counting keeps the
    // refills observable until then.
    ++m_nReloads;
}
