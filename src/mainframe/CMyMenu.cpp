/*
 * Draws a window's menu bar through the old owner-draw messages on top of a Qt menu bar.
 * ConvertMenu marks the entries that open a submenu as owner-drawn and gives each a text record as
 * its item data. From then on OwnerDrawBarStyle asks the owner for widths with WM_MEASUREITEM, and
 * OwnerDrawBarPainter sends it WM_DRAWITEM for each visible entry; MeasureItem and DrawItem answer
 * such requests from the record. During a paint g_barPaint holds the DC, which BarPaintDC gives to
 * the matching owner. The records must outlive the painter, because their addresses travel in the
 * messages.
 */
#include "mainframe/CMyMenu.h"

#include "settings/ProgramFolders.h"
#include "controls/SkinBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CGdiObject.h"
#include "framework/docview/CWinApp.h"
#include "framework/menu/MenuHandleTable.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/CMainFrame.h"

#include <QAction>
#include <QEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

IMPLEMENT_DYNAMIC(CMyMenu, CMenu)

namespace {

// Longer entry texts are cut to this many characters when their record is made.
constexpr int kMaxItemText = 1024;

// The bar being painted: its owner and the DC over its picture.
struct BarPaint {
    // Both fields count only while Paint is sending its messages; outside a paint pDC is null.
    HWND owner;
    CDC* pDC = nullptr;
};
BarPaint g_barPaint;

bool IsOwnerDrawn(const QAction* pAction)
{
    return pAction && (MenuHandleTable::ItemFlags(pAction) & MF_OWNERDRAW) != 0;
}

// The owner-drawn entry of the bar with the text a style option carries.
QAction* ActionForText(const QMenuBar* pBar, const QString& text)
{
    // A style option carries the entry's text but no action, so the text is the only key. Of two
    // owner-drawn entries with the same text, the first answers for both.
    for (QAction* a : pBar->actions())
        if (IsOwnerDrawn(a) && a->text() == text)
            return a;
    return nullptr;
}

UINT ItemIdOf(const QAction* pAction)
{
    // A popup entry is known by its submenu's handle, as the system reports it.
    if (QMenu* pSub = pAction->menu())
        return UINT(std::uintptr_t(MenuHandleTable::FromQMenu(pSub)));
    // A plain entry has its command id in the action's data; without data this gives 0.
    return pAction->data().toUInt();
}

// Sizes the bar's owner-drawn entries by asking their owner (WM_MEASUREITEM); the bar keeps
// no margins or spacing of its own, so the entries sit edge to edge in one row.
class OwnerDrawBarStyle : public QProxyStyle {
public:
    OwnerDrawBarStyle(QMenuBar* pBar, HMENU hMenu) : m_pBar(pBar), m_hMenu(hMenu) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* pOption, const QSize& size,
                           const QWidget* pWidget) const override
    {
        if (type == CT_MenuBarItem && pWidget == m_pBar) {
            const auto* pItem = qstyleoption_cast<const QStyleOptionMenuItem*>(pOption);
            if (QAction* a = pItem ? ActionForText(m_pBar, pItem->text) : nullptr) {
                // Cleared first, so an entry whose owner is missing or does not answer gets width
                // 0 instead of a random one.
                MEASUREITEMSTRUCT mis{};
                mis.CtlType = ODT_MENU;
                mis.itemID = ItemIdOf(a);
                mis.itemData = MenuHandleTable::ItemData(a);
                if (const HWND owner = MenuHandleTable::OwnerOf(m_hMenu))
                    ::SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
                // Only the width of the answer is used; the height is fixed for the whole row,
                // whatever the owner put in itemHeight.
                return QSize(int(mis.itemWidth), CMyMenu::kBarRowHeight);
            }
        }
        return QProxyStyle::sizeFromContents(type, pOption, size, pWidget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* pOption, const QWidget* pWidget) const override
    {
        if (pWidget == m_pBar && (metric == PM_MenuBarHMargin || metric == PM_MenuBarVMargin ||
                                  metric == PM_MenuBarPanelWidth || metric == PM_MenuBarItemSpacing))
            return 0;
        return QProxyStyle::pixelMetric(metric, pOption, pWidget);
    }

private:
    QMenuBar* m_pBar;
    HMENU m_hMenu;
};

// Paints the bar: each owner-drawn entry through its owner (WM_DRAWITEM into a DC over the
// bar's picture), any other entry as the style draws it.
class OwnerDrawBarPainter : public QObject {
public:
    // Installs the style and the event filter on the bar, then asks for a new layout because the
    // entry widths now come from the owner. Being a child of the bar, the painter is deleted with
    // it.
    OwnerDrawBarPainter(QMenuBar* pBar, HMENU hMenu) : QObject(pBar), m_pBar(pBar), m_hMenu(hMenu)
    {
        m_pStyle = new OwnerDrawBarStyle(pBar, hMenu);
        // QWidget::setStyle does not take ownership, so the painter becomes the style's parent and
        // deletes it.
        m_pStyle->setParent(this);
        pBar->setStyle(m_pStyle);
        pBar->installEventFilter(this);
        pBar->updateGeometry();
        pBar->update();
    }

    ~OwnerDrawBarPainter() override
    {
        // A bar that is already gone needs no undoing. Otherwise the style has to come off here,
        // before it is deleted as this object's child, or the bar would keep a dangling pointer. A
        // style that someone else has set since then is left in place.
        if (m_pBar) {
            m_pBar->removeEventFilter(this);
            if (m_pBar->style() == m_pStyle)
                m_pBar->setStyle(nullptr);
            m_pBar->updateGeometry();
            m_pBar->update();
        }
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pObject != m_pBar || pEvent->type() != QEvent::Paint)
            return false;
        Paint();
        // Returning true ends the paint event here; the bar's own painting would otherwise draw
        // over the result.
        return true;
    }

private:
    // Composes the whole bar in an image and copies it to the widget in one go. The entries the
    // style draws come first, then the owner-drawn ones; each pass has its own block, so the
    // painter of the first has finished with the image before the DC opens on it.
    void Paint()
    {
        QMenuBar* bar = m_pBar;
        QImage image(bar->size(), QImage::Format_RGB32);
        image.fill(bar->palette().color(QPalette::Window));
        const HWND owner = MenuHandleTable::OwnerOf(m_hMenu);
        QAction* active = bar->activeAction();
        // Tells an entry whose submenu is open from one that is merely active: the first is sent
        // as ODS_SELECTED, the second as ODS_HOTLIGHT.
        const bool open = active && active->menu() && active->menu()->isVisible();
        {
            QPainter p(&image);
            for (QAction* a : bar->actions()) {
                const QRect r = bar->actionGeometry(a);
                if (IsOwnerDrawn(a) || r.isEmpty() || !a->isVisible())
                    continue;
                QStyleOptionMenuItem opt;
                opt.initFrom(bar);
                opt.menuItemType = a->isSeparator() ? QStyleOptionMenuItem::Separator : QStyleOptionMenuItem::Normal;
                opt.text = a->text();
                opt.rect = r;
                if (a == active)
                    opt.state |= QStyle::State_Selected;
                // Keeps the style's drawing inside the entry, so it cannot spill onto its
                // neighbours.
                p.setClipRect(r);
                bar->style()->drawControl(QStyle::CE_MenuBarItem, &opt, &p, bar);
            }
        }
        {
            CDC dc(&image);
            // DrawItem selects no font of its own, so its text comes out in this one.
            dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
            // Kept and put back after the loop, so a paint that runs inside an owner's handler
            // returns the outer one its DC, and no pointer to the local dc is left behind.
            const BarPaint saved = g_barPaint;
            g_barPaint = BarPaint{owner, &dc};
            for (QAction* a : bar->actions()) {
                const QRect r = bar->actionGeometry(a);
                // Without an owner nobody can draw these entries, and their place keeps the plain
                // background.
                if (!IsOwnerDrawn(a) || r.isEmpty() || !a->isVisible() || !owner)
                    continue;
                DRAWITEMSTRUCT dis{};
                dis.CtlType = ODT_MENU;
                dis.itemID = ItemIdOf(a);
                dis.itemAction = ODA_DRAWENTIRE;
                if (a == active)
                    dis.itemState |= open ? ODS_SELECTED : ODS_HOTLIGHT;
                if (!a->isEnabled())
                    dis.itemState |= ODS_GRAYED | ODS_DISABLED;
                dis.hDC = dc.GetSafeHdc();
                // QRect::right() is the last pixel inside, while a RECT ends one past it. An entry
                // at x = 10 with width 50 has right() 59 and needs 60 here.
                dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
                dis.itemData = MenuHandleTable::ItemData(a);
                ::SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
                if (!m_pBar)
                    break;
            }
            g_barPaint = saved;
        }
        if (m_pBar) {
            QPainter p(m_pBar);
            p.drawImage(0, 0, image);
        }
    }

    QPointer<QMenuBar> m_pBar;
    HMENU m_hMenu;
    OwnerDrawBarStyle* m_pStyle = nullptr;
};

// The strip of the bar, loaded once per program folder.
struct BarTileCache {
    QString folder;
    HDIB hDib = nullptr;
    // Separate from hDib, so a picture that failed to load is remembered and not tried again at
    // each draw.
    bool loaded = false;
    ~BarTileCache() { FreeDib(hDib); }
};

} // namespace

CMyMenu::CMyMenu() = default;

CMyMenu::~CMyMenu()
{
    // The painter goes first, while the records whose addresses it sends still exist. If the bar
    // has already deleted it, the pointer is null and this does nothing.
    delete m_pBarPainter.data();
    // The wrapped submenus belong to their menu bar: let go of them before they are deleted.
    for (auto& pSub : m_subMenus)
        pSub->Detach();
    m_subMenus.clear();
    m_records.clear();
}

// Adds one record per entry, but makes only the entries with a submenu owner-drawn; the style goes
// on drawing the others. A null menu or one without a handle is ignored.
void CMyMenu::ConvertMenu(CMenu* pMenu)
{
    if (!pMenu || !pMenu->GetSafeHmenu())
        return;
    const int count = pMenu->GetMenuItemCount();
    const size_t first = m_records.size();
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<CMyMenuData>();
        pMenu->GetMenuString(UINT(i), record->text, MF_BYPOSITION);
        record->text.truncate(kMaxItemText);
        if (CMenu* pSub = pMenu->GetSubMenu(i)) {
            const HMENU hSub = pSub->GetSafeHmenu();
            // For an owner-drawn item the last argument is not a text but the item data, here the
            // record's address. The record lives on the heap, so the address stays good while
            // m_records grows. The submenu handle is passed again so that the entry keeps its
            // popup.
            pMenu->ModifyMenu(UINT(i), MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP, UINT_PTR(std::uintptr_t(hSub)),
                              reinterpret_cast<LPCTSTR>(record.get()));
            auto wrapped = std::make_unique<CMyMenu>();
            wrapped->Attach(hSub);
            m_subMenus.push_back(std::move(wrapped));
        }
        m_records.push_back(std::move(record));
    }
    // The check keeps an empty menu from marking a record of an earlier call, or from reading the
    // back of an empty list.
    if (m_records.size() > first)
        m_records.back()->bLast = TRUE;

    // The bar widget showing the menu draws its entries through the owner from now on.
    MenuRecord* rec = MenuHandleTable::Find(pMenu->GetSafeHmenu());
    // Needs the menu to be shown in a bar widget at this moment; if it is not, the entries are
    // converted but no painter is made. A second call keeps the painter that exists.
    if (rec && rec->shownIn && !m_pBarPainter)
        m_pBarPainter = new OwnerDrawBarPainter(rec->shownIn.data(), pMenu->GetSafeHmenu());
}

// The width is an estimate of kCharWidth per character, not a measured text. An ampersand counts
// as well, so "&File" is given room for five characters though DrawItem shows four.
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
    const CRect item(lpDis->rcItem);
    if (HDIB hTile = BarTile()) {
        // As wide as the entry but only one tile high, so the picture repeats sideways and not
        // downwards.
        CRect strip(item.left, item.top, item.right, item.top + DIBHeight(hTile));
        TileDIB(pDC, &strip, hTile, nullptr);
    }
    // The last entry also has the frame tile the bar from its right edge on, where no entry would
    // do it.
    if (pData->bLast)
        if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            pFrame->TileMenuBar(item.right, item.top);
    QString text = pData->text;
    text.remove(u'&');
    // The text is drawn without a background of its own, so the tile stays visible behind it; the
    // old mode is then restored for the next user of the DC.
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(item.left + 3, item.top + 3, CString(text));
    pDC->SetBkMode(oldMode);
}

// The cache keeps ownership, so callers must not free the result. It may be null, and it is
// replaced when the program folder changes, so it should be fetched again for each draw.
HDIB CMyMenu::BarTile()
{
    static BarTileCache cache;
    if (!cache.loaded || cache.folder != g_strProgDir) {
        FreeDib(cache.hDib);
        cache.hDib = LoadSkinBitmap(CString(u"toolbar/MENUBAR.bmp"), CString());
        cache.folder = g_strProgDir;
        cache.loaded = true;
    }
    return cache.hDib;
}

// Gives a DC only during a paint and only to the window being asked to draw; any other caller gets
// null. The DC lives on the painter's stack, so it must not be kept beyond the message.
CDC* CMyMenu::BarPaintDC(const CWnd* pOwner)
{
    if (!pOwner || !g_barPaint.pDC || g_barPaint.owner != pOwner->GetSafeHwnd())
        return nullptr;
    return g_barPaint.pDC;
}
