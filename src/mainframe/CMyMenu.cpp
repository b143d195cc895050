#include "mainframe/CMyMenu.h"

#include "framework/dc/CDC.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/WinMessages.h"

IMPLEMENT_DYNAMIC(CMyMenu, CMenu)

CMyMenu::CMyMenu() = default;

CMyMenu::~CMyMenu()
{
    // The wrapped submenus belong to their menu bar: let go of them before they are deleted.
    for (auto& pSub : m_subMenus)
        pSub->Detach();
    m_subMenus.clear();
    m_records.clear();
}

void CMyMenu::ConvertMenu(CMenu* pMenu)
{
    if (!pMenu || !pMenu->GetSafeHmenu())
        return;
    const int count = pMenu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<CMyMenuData>();
        pMenu->GetMenuString(UINT(i), record->text, MF_BYPOSITION);
        if (CMenu* pSub = pMenu->GetSubMenu(i)) {
            const HMENU hSub = pSub->GetSafeHmenu();
            pMenu->ModifyMenu(UINT(i), MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP, UINT_PTR(std::uintptr_t(hSub)),
                              reinterpret_cast<LPCTSTR>(record.get()));
            auto wrapped = std::make_unique<CMyMenu>();
            wrapped->Attach(hSub);
            m_subMenus.push_back(std::move(wrapped));
        }
        m_records.push_back(std::move(record));
    }
    if (!m_records.empty())
        m_records.back()->bLast = TRUE;
}

void CMyMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMis)
{
    if (!lpMis)
        return;
    const auto* pData = reinterpret_cast<const CMyMenuData*>(lpMis->itemData);
    lpMis->itemHeight = kItemHeight;
    lpMis->itemWidth = pData ? kCharWidth * UINT(pData->text.size()) : 0;
}

void CMyMenu::DrawItem(LPDRAWITEMSTRUCT lpDis)
{
    if (!lpDis || !AfxGetMainWnd())
        return;
    const auto* pData = reinterpret_cast<const CMyMenuData*>(lpDis->itemData);
    CDC* pDC = CDC::FromHandle(lpDis->hDC);
    if (!pData || !pDC)
        return;
    QString text = pData->text;
    text.remove(u'&');
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(lpDis->rcItem.left + 3, lpDis->rcItem.top + 3, CString(text));
    pDC->SetBkMode(oldMode);
}
