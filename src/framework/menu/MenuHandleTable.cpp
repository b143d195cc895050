/*
 * Keeps a record for each menu handle and routes what happens in the Qt menus back to windows as
 * messages. Create ties a QMenu's signals to its handle; a hovered or chosen action is then traced
 * from its menu through the parent links to a record with an owner or a waiting tracking call. An
 * item is its QAction: flags and data live on it as dynamic properties. The window map and the
 * owner and shownIn fields of the records describe the same link, so they have to change together.
 */
#include "framework/menu/MenuHandleTable.h"

#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "framework/menu/MenuItemStyle.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/HandleTable.h"
#include "framework/wnd/WinApi.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <unordered_map>

namespace {

// The handle property sits on the QMenu, the other two on each item's QAction.
constexpr const char* kHandleProperty = "velmetHmenu";
constexpr const char* kFlagsProperty = "velmetMenuFlags";
constexpr const char* kDataProperty = "velmetMenuData";

// Flags kept on an item (the rest follow from the action: popup, separator).
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK |
                            MF_MENUBREAK | MF_HILITE | MF_DEFAULT | MF_HELP | MFT_RADIOCHECK;

std::unordered_map<std::uint32_t, std::unique_ptr<MenuRecord>>& records()
{
    static std::unordered_map<std::uint32_t, std::unique_ptr<MenuRecord>> map;
    return map;
}

// The menu shown by each window, at most one per window. An entry also means that the window's
// destroyed signal is already connected to windowGone.
std::unordered_map<HWND, HMENU>& windowMenus()
{
    static std::unordered_map<HWND, HMENU> map;
    return map;
}

// Counts up and takes nothing back on Destroy, so a stale handle misses in the table instead of
// naming a newer menu.
std::uint32_t g_nextId = kFirstMenuHandleId;

// Keeps a menu bar widget in step with the items of the menu it shows: the bar holds the
// same actions, so texts and states follow by themselves; added and removed items are
// mirrored here.
class BarMirror : public QObject {
public:
    // The bar is the parent, so the mirror and its event filter go away together with the bar.
    BarMirror(QMenuBar* pBar, QMenu* pMenu) : QObject(pBar), m_pBar(pBar) { pMenu->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::ActionAdded) {
            auto* e = static_cast<QActionEvent*>(pEvent);
            QAction* before = e->before();
            // A null before makes insertAction append, which is the fallback when the bar does not
            // hold that action.
            if (before && !m_pBar->actions().contains(before))
                before = nullptr;
            m_pBar->insertAction(before, e->action());
        } else if (pEvent->type() == QEvent::ActionRemoved) {
            m_pBar->removeAction(static_cast<QActionEvent*>(pEvent)->action());
        }
        // The menu must still handle the event itself.
        return false;
    }

private:
    QMenuBar* m_pBar;
};

// Runs when a window is destroyed. The map entry is erased before Destroy is called, so Destroy
// finds no entry for this window and does not call setMenuBar on an object that is going away.
void windowGone(HWND hWnd)
{
    auto it = windowMenus().find(hWnd);
    if (it == windowMenus().end())
        return;
    const HMENU h = it->second;
    windowMenus().erase(it);
    if (MenuRecord* rec = MenuHandleTable::Find(h)) {
        rec->owner = HWND();
        rec->shownIn = nullptr;
    }
    MenuHandleTable::Destroy(h);
}

// The window that gets WM_MENUSELECT for hMenu's items (none while tracking without notices).
HWND notifyTarget(HMENU h)
{
    for (int depth = 0; h && depth < 64; ++depth) {
        MenuRecord* rec = MenuHandleTable::Find(h);
        if (!rec)
            return HWND();
        // The nearest record with an owner decides, so its noNotify silences the popups below it
        // as well.
        if (rec->owner)
            return rec->noNotify ? HWND() : rec->owner;
        h = rec->parent;
    }
    return HWND();
}

// Another of our menus is still open (a submenu closing while its parent stays).
bool otherMenuOpen(const QMenu* closing)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* m = qobject_cast<QMenu*>(w);
        // FromQMenu leaves out Qt menus that have no live handle here.
        if (m && m != closing && m->isVisible() && MenuHandleTable::FromQMenu(m))
            return true;
    }
    return false;
}

} // namespace

MenuRecord::~MenuRecord()
{
    // The objects must not destroy the menu again (this record is already going away).
    if (temporary)
        temporary->m_hMenu = HMENU();
}

HMENU MenuHandleTable::Create(bool bar)
{
    const HMENU h(g_nextId++);
    auto rec = std::make_unique<MenuRecord>();
    auto* menu = new QMenu;
    menu->setProperty(kHandleProperty, QVariant::fromValue<uint>(h.id()));
    // Greyed items draw no check mark.
    if (MenuItemStyle* style = MenuItemStyle::Instance())
        menu->setStyle(style);
    rec->menu = menu;
    rec->bar = bar;
    // The lambdas capture the handle, not the record, and look it up on each signal, since the
    // record may be gone by then. Items are refreshed just before the menu shows, and only if the
    // owner window has a permanent CWnd.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [h] {
        const HWND owner = OwnerOf(h);
        if (CWnd* pOwner = CWnd::FromHandlePermanent(owner))
            CMenu::UpdateMenuItems(h, pOwner, TRUE);
    });
    QObject::connect(menu, &QMenu::hovered, menu, [h](QAction* a) { ItemHovered(h, a); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [h, menu] {
        // The whole menu closed: LOWORD 0, HIWORD 0xFFFF, no menu.
        const HWND target = notifyTarget(h);
        if (target && !otherMenuOpen(menu))
            ::SendMessage(target, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    });
    records().emplace(h.id(), std::move(rec));
    return h;
}

// A lookup can itself erase the entry, when the QPointer has gone null. The records sit behind
// unique_ptr, so a returned pointer survives the creation of other menus, but not the destruction
// of its own.
MenuRecord* MenuHandleTable::Find(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    auto it = records().find(hMenu.id());
    if (it == records().end())
        return nullptr;
    if (!it->second->menu) {
        // The Qt menu went away under us (application teardown): forget the handle.
        if (it->second->temporary)
            it->second->temporary->m_hMenu = HMENU();
        if (it->second->permanent)
            it->second->permanent->m_hMenu = HMENU();
        records().erase(it);
        return nullptr;
    }
    return it->second.get();
}

HMENU MenuHandleTable::FromQMenu(const QMenu* pMenu)
{
    if (!pMenu)
        return HMENU();
    const QVariant v = pMenu->property(kHandleProperty);
    if (!v.isValid())
        return HMENU();
    const HMENU h(std::uintptr_t(v.toUInt()));
    // The property stays on the QMenu after its record is gone, for instance while deleteLater is
    // pending, so the id counts only if Find still knows it.
    return Find(h) ? h : HMENU();
}

void MenuHandleTable::Destroy(HMENU hMenu)
{
    MenuRecord* rec = Find(hMenu);
    if (!rec)
        return;
    QMenu* menu = rec->menu;
    // Popups first (only those this menu holds).
    for (QAction* a : menu->actions()) {
        // A plain item has no menu: FromQMenu then gives the null handle and Find gives null, so
        // it is skipped.
        const HMENU sub = FromQMenu(a->menu());
        MenuRecord* subRec = Find(sub);
        if (subRec && subRec->parent == hMenu)
            Destroy(sub);
    }
    // A window showing it loses its menu bar.
    for (auto it = windowMenus().begin(); it != windowMenus().end(); ++it) {
        if (it->second == hMenu) {
            if (auto* mw = qobject_cast<QMainWindow*>(HandleTable::Widget(it->first)))
                mw->setMenuBar(nullptr);
            windowMenus().erase(it);
            // The erase invalidated the iterator, so the loop has to stop here.
            break;
        }
    }
    // The steps above may have changed the table, so the record is looked up again before it is
    // used.
    rec = Find(hMenu);
    if (!rec)
        return;
    // The record leaves the table before anything is torn down, so a Find or a nested Destroy
    // during the teardown sees the handle as dead.
    auto node = records().extract(hMenu.id());
    std::unique_ptr<MenuRecord> owned = std::move(node.mapped());
    if (owned->permanent)
        owned->permanent->m_hMenu = HMENU();
    if (owned->temporary)
        owned->temporary->m_hMenu = HMENU();
    if (QMenu* m = owned->menu) {
        // A menu on screen may still be handling an event, so its deletion waits for the event
        // loop.
        if (m->isVisible())
            m->deleteLater();
        else
            delete m;
    }
}

HWND MenuHandleTable::OwnerOf(HMENU hMenu)
{
    // The chain is short; the bound guards against a loop made by bad calls.
    for (int depth = 0; depth < 64; ++depth) {
        MenuRecord* rec = Find(hMenu);
        if (!rec)
            return HWND();
        if (rec->owner)
            return rec->owner;
        // The topmost menu has a null parent; the next Find then returns null and the walk ends.
        hMenu = rec->parent;
    }
    return HWND();
}

// The window and the handle are checked before the old menu is touched, so a FALSE return leaves
// the window as it was.
BOOL MenuHandleTable::SetWindowMenu(HWND hWnd, HMENU hMenu)
{
    auto* mw = qobject_cast<QMainWindow*>(HandleTable::Widget(hWnd));
    if (!mw)
        return FALSE;
    MenuRecord* rec = nullptr;
    if (hMenu) {
        rec = Find(hMenu);
        if (!rec)
            return FALSE;
    }
    auto it = windowMenus().find(hWnd);
    const bool watched = it != windowMenus().end();
    if (watched) {
        if (MenuRecord* old = Find(it->second)) {
            old->owner = HWND();
            old->shownIn = nullptr;
        }
        windowMenus().erase(it);
    }
    if (!rec) {
        // Only the bar widget goes; the old QMenu and its handle live on and can be set again.
        mw->setMenuBar(nullptr);
        return TRUE;
    }
    auto* bar = new QMenuBar;
    // The bar shares the menu's QAction objects. Present items are added here, later ones arrive
    // through the mirror.
    bar->addActions(rec->menu->actions());
    new BarMirror(bar, rec->menu);
    rec->owner = hWnd;
    rec->shownIn = bar;
    mw->setMenuBar(bar);
    if (mw->isVisible())
        bar->show(); // a child added to a shown window stays hidden until told
    if (!watched) {
        // The signal comes from the QObject destructor, when the QMainWindow part is already gone,
        // so only the handle is passed on.
        QObject::connect(mw, &QObject::destroyed, [hWnd] { windowGone(hWnd); });
    }
    windowMenus()[hWnd] = hMenu;
    return TRUE;
}

HMENU MenuHandleTable::WindowMenu(HWND hWnd)
{
    auto it = windowMenus().find(hWnd);
    return it == windowMenus().end() ? HMENU() : it->second;
}

QAction* MenuHandleTable::NewItemAction(QMenu* pMenu)
{
    // The parent is more than the owner: ItemHovered and ItemChosen read it to learn which menu
    // holds the item.
    auto* a = new QAction(pMenu);
    QObject::connect(a, &QAction::triggered, a, [a] { ItemChosen(a); });
    return a;
}

void MenuHandleTable::ItemHovered(HMENU hMenu, QAction* pAction)
{
    MenuRecord* rec = Find(hMenu);
    // Qt also reports hovering over a submenu's action on the menus that opened it; the parent
    // test lets only the menu holding the item send the message.
    if (!rec || pAction->isSeparator() || pAction->parent() != rec->menu)
        return;
    const HWND target = notifyTarget(hMenu);
    if (!target)
        return;
    // A greyed, checked item gives 0x01 | 0x08 | 0x80 = 0x89.
    UINT flags = (ItemFlags(pAction) & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_OWNERDRAW | MF_BITMAP)) | MF_HILITE;
    UINT item = pAction->data().toUInt();
    if (pAction->menu()) {
        flags |= MF_POPUP;
        // Positions count separators too: a popup after two commands and a separator reports 3.
        item = UINT(rec->menu->actions().indexOf(pAction));
    }
    ::SendMessage(target, WM_MENUSELECT, MAKEWPARAM(int(item), int(flags)), LPARAM(hMenu.id()));
}

void MenuHandleTable::ItemChosen(QAction* pAction)
{
    // A checkable action toggles itself when chosen; a menu item keeps what the program set.
    ApplyFlags(pAction, ItemFlags(pAction));
    if (pAction->menu() || pAction->isSeparator())
        return;
    const UINT nID = pAction->data().toUInt();
    HMENU h = FromQMenu(qobject_cast<QMenu*>(pAction->parent()));
    // For a command in a popup of a window's bar, the popup has no owner, so the walk steps to its
    // parent, the bar's menu, whose owner is the window.
    for (int depth = 0; h && depth < 64; ++depth) {
        MenuRecord* rec = Find(h);
        if (!rec)
            return;
        // Tested before the owner because a tracked menu can have both; the waiting call then gets
        // the id and nothing is posted from here.
        if (rec->pTrackChoice) {
            *rec->pTrackChoice = nID;
            return;
        }
        if (rec->owner) {
            ::PostMessage(rec->owner, WM_COMMAND, MAKEWPARAM(int(nID), 0), 0);
            return;
        }
        h = rec->parent;
    }
}

void MenuHandleTable::ApplyFlags(QAction* pAction, UINT nFlags)
{
    pAction->setEnabled(!(nFlags & (MF_GRAYED | MF_DISABLED)));
    const bool checked = nFlags & MF_CHECKED;
    // The radio bit matters only with the check: 0x208 shows a bullet, 0x200 alone shows a plain
    // item.
    const bool radio = checked && (nFlags & MFT_RADIOCHECK);
    QActionGroup* group = pAction->actionGroup();
    // The group is deleted outright, which relies on it being the group of one made below. Do not
    // put menu actions into shared groups.
    if (!radio && group) {
        group->removeAction(pAction);
        delete group;
    }
    pAction->setCheckable(checked);
    pAction->setChecked(checked);
    if (radio && !group) {
        // Qt draws a bullet for actions of an exclusive group; a group of one changes nothing else.
        group = new QActionGroup(pAction);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        group->addAction(pAction);
    }
}

UINT MenuHandleTable::ItemFlags(const QAction* pAction) { return pAction->property(kFlagsProperty).toUInt(); }

void MenuHandleTable::SetItemFlags(QAction* pAction, UINT nFlags)
{
    // A popup flagged MF_POPUP | MF_CHECKED (0x18) is stored as 0x08. ItemChosen reads the stored
    // value to restore the check mark after Qt has toggled it.
    nFlags &= kKeptFlags;
    pAction->setProperty(kFlagsProperty, QVariant::fromValue<uint>(nFlags));
    ApplyFlags(pAction, nFlags);
}

UINT_PTR MenuHandleTable::ItemData(const QAction* pAction)
{
    return UINT_PTR(pAction->property(kDataProperty).toULongLong());
}

void MenuHandleTable::SetItemData(QAction* pAction, UINT_PTR data)
{
    // Stored as an unsigned 64-bit number, so a pointer-sized value comes back whole from
    // ItemData.
    pAction->setProperty(kDataProperty, QVariant::fromValue<qulonglong>(data));
}
