#pragma once
// The owner-drawn menu bar: each entry of the bar that opens a submenu is drawn by the
// program (a tiled strip and the entry's text without its ampersand). The menu bar widget
// that shows a converted menu asks the owner window for each entry's size (WM_MEASUREITEM)
// and picture (WM_DRAWITEM, into a DC over the bar's image), as the system does for
// owner-drawn items; the main window passes both back to the menu.
#include "controls/DibHelpers.h"
#include "framework/menu/CMenu.h"

#include <QPointer>

#include <memory>
#include <vector>

class CDC;
class CWnd;
class QObject;

class CMyMenu : public CMenu {
    DECLARE_DYNAMIC(CMyMenu)
public:
    // One converted entry: whether it is the bar's last entry, and its text.
    struct CMyMenuData {
        BOOL bLast = FALSE;
        CString text;
    };

    static constexpr UINT kItemHeight = 23;
    static constexpr UINT kCharWidth = 9;
    // The bar's row: the strip's height, as the system keeps the menu bar one row high
    // whatever height an entry asks for.
    static constexpr int kBarRowHeight = 19;

    CMyMenu();
    ~CMyMenu() override;

    // Makes the entries of pMenu with a submenu owner-drawn (their submenus stay) and keeps a
    // record of every entry's text (up to 1024 characters); the last entry's record is marked.
    // When pMenu is shown as a window's menu bar, that bar draws its entries through the owner.
    void ConvertMenu(CMenu* pMenu);

    // 23 high, 9 pixels a character of the text (the ampersand counts).
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // The strip along the item's top, the text at (left + 3, top + 3) without ampersands; the
    // last entry also tiles the rest of the bar (CMainFrame::TileMenuBar). Every state looks
    // the same. Nothing without a main window.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    const std::vector<std::unique_ptr<CMyMenuData>>& Records() const { return m_records; }
    const std::vector<std::unique_ptr<CMyMenu>>& SubMenus() const { return m_subMenus; }

    // The strip tiled along the menu bar (bitmap 273, 9 x 19), from the program's skin
    // folder; null when it is missing. Kept for the program's run.
    static HDIB BarTile();
    // While a window's menu bar is being painted: the DC over the bar's picture (bar
    // coordinates); null otherwise.
    static CDC* BarPaintDC(const CWnd* pOwner);

private:
    std::vector<std::unique_ptr<CMyMenu>> m_subMenus;
    std::vector<std::unique_ptr<CMyMenuData>> m_records;
    QPointer<QObject> m_pBarPainter; // owned by the menu bar widget; removed with this menu
};
