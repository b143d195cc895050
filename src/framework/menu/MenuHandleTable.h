#pragma once
// The menu layer's table: menu handles to their Qt menus and what Windows keeps with a menu
// (the menu holding it as a popup, the window it belongs to, its C++ objects), the menus
// shown as windows' menu bars, and where a chosen item's command goes. Used by CMenu and the
// menu functions; UI thread only.
#include "framework/menu/HMENU.h"
#include "framework/wnd/HWND.h"
#include "framework/wnd/WndStructs.h"

#include <QPointer>

#include <memory>

class CMenu;
class QAction;
class QMenu;
class QMenuBar;

struct MenuRecord {
    QPointer<QMenu> menu;
    HMENU parent;              // the menu whose popup item holds this one
    HWND owner;                // where commands go: the menu bar's window, or the tracking window
    bool bar = false;          // made as a menu bar (CreateMenu, LoadMenu)
    QPointer<QMenuBar> shownIn; // the menu bar widget showing it
    CMenu* permanent = nullptr;
    std::unique_ptr<CMenu> temporary;
    UINT* pTrackChoice = nullptr; // set while TrackPopupMenu waits for the choice
    bool noNotify = false;        // TPM_NONOTIFY tracking: no WM_MENUSELECT to the owner

    MenuRecord() = default;
    ~MenuRecord();
    MenuRecord(const MenuRecord&) = delete;
    MenuRecord& operator=(const MenuRecord&) = delete;
};

class MenuHandleTable {
public:
    // A new empty menu with its Qt menu.
    static HMENU Create(bool bar);
    // The record of a live menu, else null.
    static MenuRecord* Find(HMENU hMenu);
    static HMENU FromQMenu(const QMenu* pMenu);
    // Destroys the menu, its popups first; a window's menu bar loses it.
    static void Destroy(HMENU hMenu);
    // The window that gets the commands of hMenu's items: the first owner on the way up.
    static HWND OwnerOf(HMENU hMenu);

    // Window menus. SetWindowMenu needs a window over a QMainWindow (null hMenu removes the
    // bar); the menu is destroyed with the window.
    static BOOL SetWindowMenu(HWND hWnd, HMENU hMenu);
    static HMENU WindowMenu(HWND hWnd);

    // A new item action in pMenu with the dispatch of its command hooked up.
    static QAction* NewItemAction(QMenu* pMenu);
    // The pointer moved onto an item: WM_MENUSELECT (item id, or position for a popup item;
    // state flags; the menu) goes to the owner, for its status-bar prompt.
    static void ItemHovered(HMENU hMenu, QAction* pAction);
    // An item was chosen: its command goes to the tracking call or is posted to the owner.
    static void ItemChosen(QAction* pAction);
    // Makes the action show the item flags (enabled, check mark, radio bullet).
    static void ApplyFlags(QAction* pAction, UINT nFlags);

    // The item's MF_* state and type bits kept on the action (without MF_POPUP/MF_SEPARATOR).
    static UINT ItemFlags(const QAction* pAction);
    static void SetItemFlags(QAction* pAction, UINT nFlags);
    static UINT_PTR ItemData(const QAction* pAction);
    static void SetItemData(QAction* pAction, UINT_PTR data);
};
