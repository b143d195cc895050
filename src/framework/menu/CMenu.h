#pragma once
// A menu: a menu bar or a popup, held by handle (HMENU) in the menu layer's table and shown
// as a QMenu whose items are QActions. An item carries its command id in QAction::data();
// a popup item carries its submenu (QAction::menu()); a separator is a separator action.
// Item texts keep the Windows form: "&" marks the mnemonic, "&&" is an ampersand, and text
// after a "\t" is the accelerator shown at the right.
//
// Commands: choosing an item posts WM_COMMAND (the item's id, code 0) to the menu's owner,
// the window whose menu bar shows it or the window of TrackPopupMenu. Before a popup opens,
// the update handlers of its items run through the owner's OnCmdMsg; an item whose command
// has no handler at all is greyed. Popup items themselves are not updated. While the
// pointer moves over items the owner gets WM_MENUSELECT (for its status-bar prompt), and
// WM_MENUSELECT with HIWORD 0xFFFF when the menu closes.
//
// A CMenu object is attached to a handle (Create*, Load*, Attach) and destroys its menu when
// it is deleted while still attached; FromHandle gives a temporary object for a handle that
// lives as long as the menu. Destroying a menu destroys its popups. A window's menu is
// destroyed with the window. UI thread only.
#include "framework/menu/HMENU.h"
#include "framework/menu/MenuConst.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"
#include "framework/wnd/WndStructs.h"

#include <functional>

class CCmdTarget;
class CWnd;
class MenuTemplate;
class QMenu;

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu;

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    // ---- creation ------------------------------------------------------------------------------
    // An empty menu bar / popup attached to this object.
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // A menu built from a template registered under nIDResource (MenuTemplate::Register).
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenuIndirect(const MenuTemplate& tmpl);
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    // The object attached to a handle, else a temporary one kept until the menu is destroyed
    // (do not delete it); null for a handle that names no menu.
    static CMenu* FromHandle(HMENU hMenu);
    // The Qt menu of a handle (null for none): the widget to show, grab or drive in tests.
    static QMenu* QtMenu(HMENU hMenu);
    QMenu* GetQtMenu() const { return QtMenu(m_hMenu); }

    // ---- items ------------------------------------------------------------------------------------
    // nFlags: MF_STRING / MF_SEPARATOR / MF_POPUP (nIDNewItem is then the popup's handle,
    // (UINT_PTR)hPopup) / MF_OWNERDRAW (lpszNewItem is then the item data), with state flags.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CString& text);
    // Inserts before the item named by nPosition (MF_BYCOMMAND: the item with that command,
    // in this menu or a popup of it; MF_BYPOSITION: past the end appends).
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CString& text);
    // Replaces the item's kind, state, id and text (a popup it had is destroyed when the new
    // item is not that popup).
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CString& text);
    // DeleteMenu destroys a popup item's submenu; RemoveMenu leaves it alive.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);

    // Return the previous state (MF_GRAYED | MF_DISABLED, or MF_CHECKED), -1 for no item.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    // Checks nIDItem with a radio bullet and clears the others from nIDFirst to nIDLast
    // (positions, or commands of one menu).
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);

    // -1 for no menu.
    int GetMenuItemCount() const;
    // The item's command; kMenuPopupItemId (-1) for a popup, 0 for a separator, -1 past the end.
    UINT GetMenuItemID(int nPos) const;
    // MF_* flags of the item; for a popup the item count in the high byte. kMenuNoItem for none.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    // The item data of an owner-drawn item (0 for others).
    UINT_PTR GetMenuItemData(UINT nID, UINT nFlags) const;

    // ---- popup tracking ------------------------------------------------------------------------
    // Shows this popup at the screen point (TPM_*ALIGN place it around the point), owned by
    // pWnd. The item updates run first. With TPM_RETURNCMD the chosen command (0 for none) is
    // returned and nothing is sent; otherwise the choice is posted to pWnd as WM_COMMAND and
    // the result is TRUE. lpRect is not used.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // Tests: while a hook is set, TrackPopupMenu runs the updates and then asks the hook
    // which command to choose (0: dismissed) instead of showing the menu. Returns the
    // previous hook.
    using TrackHook = std::function<UINT(CMenu* pPopup, POINT pt)>;
    static TrackHook SetTrackHook(TrackHook hook);

    // ---- owner-drawn items ----------------------------------------------------------------------
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    // Runs the update handlers of the popup's items through pTarget's OnCmdMsg, as before the
    // popup opens. bDisableIfNoHndler greys items whose command has no handler.
    static void UpdateMenuItems(HMENU hPopup, CCmdTarget* pTarget, BOOL bDisableIfNoHndler = TRUE);

private:
    BOOL InsertItem(int nPos, UINT nFlags, UINT_PTR nIDNewItem, const CString* pText, LPCTSTR lpszNewItem);
};
