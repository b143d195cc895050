#pragma once
// The owner-drawn menu bar: each entry of the bar that opens a submenu is drawn by the
// program (a tiled strip and the entry's text without its ampersand).
#include "framework/menu/CMenu.h"

#include <memory>
#include <vector>

class CMyMenu : public CMenu {
    DECLARE_DYNAMIC(CMyMenu)
public:
    // One converted entry: its text and whether it is the bar's last entry.
    struct CMyMenuData {
        CString text;
        BOOL bLast = FALSE;
    };

    static constexpr UINT kItemHeight = 23;
    static constexpr UINT kCharWidth = 9;

    CMyMenu();
    ~CMyMenu() override;

    // Makes the entries of pMenu with a submenu owner-drawn (their submenus stay) and keeps a
    // record of every entry's text; the last entry's record is marked.
    void ConvertMenu(CMenu* pMenu);

    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    const std::vector<std::unique_ptr<CMyMenuData>>& Records() const { return m_records; }

private:
    std::vector<std::unique_ptr<CMyMenu>> m_subMenus;
    std::vector<std::unique_ptr<CMyMenuData>> m_records;
};
