/*
 * Implements menus as handles into a table whose records tie a QMenu to its parent, its owner and
 * its CMenu objects. Item calls first locate an item by position or command, which also yields the
 * menu that directly holds it, and then read or rewrite the item's action and stored flags.
 * Inserting, modifying and building from a template share one item setup, which keeps the parent
 * links in step with the Qt submenus. Tracking lends the record an owner and a place for the
 * choice, then puts the old values back. Code that runs handlers looks the handle up again
 * afterwards, because a handler may destroy the menu.
 */
#include "framework/menu/CMenu.h"

#include "framework/menu/MenuHandleTable.h"
#include "framework/menu/MenuTemplate.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinApi.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

// An empty function means that TrackPopupMenu shows the menu for real.
CMenu::TrackHook g_trackHook;

// An item found by command or position.
struct ItemRef {
    // The menu that directly holds the item, which may be a popup nested below the one searched.
    HMENU hMenu;
    QMenu* menu = nullptr;
    int index = -1;
    QAction* action = nullptr;
    explicit operator bool() const { return action != nullptr; }
};

bool isPopupItem(const QAction* a) { return a->menu() != nullptr; }

// The id an item answers to by command: its command, or for a popup its handle.
UINT commandOf(const QAction* a)
{
    if (a->isSeparator())
        return 0;
    if (a->menu())
        return MenuHandleTable::FromQMenu(a->menu()).id();
    return a->data().toUInt();
}

// Searches depth first and returns the first match, so with duplicate commands the earlier item
// wins, and a popup's contents are searched before the items that follow it. The depth limit
// bounds the recursion.
ItemRef findByCommand(HMENU h, UINT nID, int depth = 0)
{
    MenuRecord* rec = MenuHandleTable::Find(h);
    if (!rec || depth > 32)
        return {};
    const QList<QAction*> actions = rec->menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        QAction* a = actions[i];
        // Separators are skipped because commandOf gives 0 for them, and a search for command 0
        // would otherwise stop at the first one.
        if (!a->isSeparator() && commandOf(a) == nID)
            return ItemRef{h, rec->menu, i, a};
        if (a->menu()) {
            if (ItemRef r = findByCommand(MenuHandleTable::FromQMenu(a->menu()), nID, depth + 1))
                return r;
        }
    }
    return {};
}

ItemRef findItem(HMENU h, UINT nPosition, UINT nFlags)
{
    if (nFlags & MF_BYPOSITION) {
        MenuRecord* rec = MenuHandleTable::Find(h);
        if (!rec)
            return {};
        const QList<QAction*> actions = rec->menu->actions();
        // The comparison is unsigned, so a position of -1 passed as UINT is out of range like any
        // other large value.
        if (nPosition >= UINT(actions.size()))
            return {};
        return ItemRef{h, rec->menu, int(nPosition), actions[int(nPosition)]};
    }
    return findByCommand(h, nPosition);
}

// The full MF_* state of an item.
UINT stateOf(const QAction* a)
{
    // The kind bits are derived from the action itself, so they hold whatever the stored flags
    // say.
    UINT s = MenuHandleTable::ItemFlags(a);
    if (a->isSeparator())
        s |= MF_SEPARATOR;
    if (a->menu())
        s |= MF_POPUP;
    return s;
}

// Makes an action the item that nFlags, nIDNewItem and the text describe. Returns FALSE
// (changing nothing) for a popup handle that names no menu or a menu that cannot go there.
bool setUpItem(HMENU hOwnerMenu, QAction* a, UINT nFlags, UINT_PTR nIDNewItem, const QString* pText,
               LPCTSTR lpszNewItem)
{
    // Stays null unless MF_POPUP is given; the later steps use that to tell a popup item from a
    // command item.
    HMENU hPopup;
    if (nFlags & MF_POPUP) {
        hPopup = HMENU(nIDNewItem);
        MenuRecord* rec = MenuHandleTable::Find(hPopup);
        if (!rec || hPopup == hOwnerMenu)
            return false;
        // No loops: the popup may not hold the menu it goes into.
        for (HMENU up = hOwnerMenu; up;) {
            // Walks from the owner up through the parents. If A holds B, putting A into B starts
            // at B, reaches A and is refused.
            MenuRecord* r = MenuHandleTable::Find(up);
            if (!r)
                break;
            if (up == hPopup)
                return false;
            up = r->parent;
        }
    }

    // A popup the item had is destroyed unless it stays.
    if (QMenu* old = a->menu()) {
        // The old popup is unhooked from the action before it is destroyed, so the action does not
        // point at a dead menu. It is destroyed only if its record still names this menu as
        // parent. Setting the same popup again skips all this and keeps it alive.
        const HMENU hOld = MenuHandleTable::FromQMenu(old);
        if (hOld != hPopup) {
            a->setMenu(nullptr);
            MenuRecord* r = MenuHandleTable::Find(hOld);
            if (r && r->parent == hOwnerMenu)
                MenuHandleTable::Destroy(hOld);
        }
    }

    UINT_PTR itemData = 0;
    // Starts empty and stays so for a separator or when no text is given, so modifying an item
    // without a text clears its label.
    QString text;
    if (nFlags & MF_SEPARATOR) {
        a->setSeparator(true);
    } else {
        a->setSeparator(false);
        if (nFlags & MF_OWNERDRAW) {
            // The text pointer carries the item's data; the action keeps its text to show.
            itemData = reinterpret_cast<UINT_PTR>(lpszNewItem);
            text = a->text();
        } else if (nFlags & MF_BITMAP) {
            text.clear();
        } else if (pText) {
            text = *pText;
        } else if (lpszNewItem) {
            text = QString::fromUtf16(lpszNewItem);
        }
    }
    a->setText(text);
    MenuHandleTable::SetItemData(a, itemData);

    if (hPopup) {
        MenuRecord* rec = MenuHandleTable::Find(hPopup);
        // The parent link and the Qt submenu are set together: the loop check above, DeleteMenu
        // and RemoveMenu rely on the parent, while lookups follow the action's menu. The command
        // data is cleared because a popup answers to its handle instead.
        rec->parent = hOwnerMenu;
        a->setMenu(rec->menu.data());
        a->setData(QVariant());
    } else {
        a->setData(QVariant::fromValue<uint>(UINT((nFlags & MF_SEPARATOR) ? 0 : nIDNewItem)));
    }
    MenuHandleTable::SetItemFlags(a, nFlags);
    return true;
}

// Appends the template's items in order and recurses for popups. A literal text wins over a string
// id, and an id with no string leaves the text empty.
void buildFromTemplate(CMenu& menu, const std::vector<MenuTemplate::Item>& items)
{
    for (const MenuTemplate::Item& it : items) {
        CString text;
        if (it.text)
            text = CString(QString::fromUtf16(it.text));
        else if (it.textId)
            if (const char16_t* s = StringTable::Lookup(it.textId))
                text = CString(QString::fromUtf16(s));
        const UINT state = it.flags & ~(MF_POPUP | MF_BYPOSITION);
        // Children alone make an item a popup, even without MF_POPUP. A popup without children is
        // built empty.
        if (!it.children.empty() || (it.flags & MF_POPUP)) {
            CMenu popup;
            popup.CreatePopupMenu();
            buildFromTemplate(popup, it.children);
            // Detach hands the finished popup over to the parent menu. Without it the local object
            // would destroy the popup at the end of this block.
            menu.AppendMenu(state | MF_POPUP, UINT_PTR(popup.Detach()), text);
        } else if (it.flags & MF_SEPARATOR) {
            menu.AppendMenu(MF_SEPARATOR);
        } else {
            menu.AppendMenu(state | MF_STRING, it.id, text);
        }
    }
}

} // namespace

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreateMenu() { return Attach(MenuHandleTable::Create(true)); }

BOOL CMenu::CreatePopupMenu() { return Attach(MenuHandleTable::Create(false)); }

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const MenuTemplate* t = MenuTemplate::Find(nIDResource);
    return t ? LoadMenuIndirect(*t) : FALSE;
}

BOOL CMenu::LoadMenuIndirect(const MenuTemplate& tmpl)
{
    if (!CreateMenu())
        return FALSE;
    buildFromTemplate(*this, tmpl.items);
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detaching first leaves this object empty whatever happens next. The result is FALSE when the
    // menu had already gone, for example together with its parent.
    const HMENU h = Detach();
    if (!MenuHandleTable::Find(h))
        return FALSE;
    MenuHandleTable::Destroy(h);
    return TRUE;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu)
        return FALSE;
    MenuRecord* rec = MenuHandleTable::Find(hMenu);
    // A menu has at most one permanent object, so a handle that belongs to another object is
    // refused.
    if (!rec || (rec->permanent && rec->permanent != this))
        return FALSE;
    m_hMenu = hMenu;
    rec->permanent = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    const HMENU h = m_hMenu;
    m_hMenu = HMENU();
    if (MenuRecord* rec = MenuHandleTable::Find(h)) {
        // A temporary object may hold the same handle, and detaching it must not cut the link to
        // the permanent one.
        if (rec->permanent == this)
            rec->permanent = nullptr;
    }
    return h;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    MenuRecord* rec = MenuHandleTable::Find(hMenu);
    if (!rec)
        return nullptr;
    if (rec->permanent)
        return rec->permanent;
    if (!rec->temporary) {
        rec->temporary = std::make_unique<CMenu>();
        // The handle is set directly and not through Attach, so the record's permanent slot stays
        // free and a real object can still attach later.
        rec->temporary->m_hMenu = hMenu;
    }
    return rec->temporary.get();
}

QMenu* CMenu::QtMenu(HMENU hMenu)
{
    MenuRecord* rec = MenuHandleTable::Find(hMenu);
    return rec ? rec->menu.data() : nullptr;
}

// ---- items ----------------------------------------------------------------------------------------

BOOL CMenu::InsertItem(int nPos, UINT nFlags, UINT_PTR nIDNewItem, const CString* pText, LPCTSTR lpszNewItem)
{
    MenuRecord* rec = MenuHandleTable::Find(m_hMenu);
    if (!rec)
        return FALSE;
    QMenu* target = rec->menu;
    const HMENU hTarget = m_hMenu;
    const QList<QAction*> actions = target->actions();
    // A negative position or one past the end leaves this null, and Qt then appends the action.
    QAction* before = (nPos >= 0 && nPos < actions.size()) ? actions[nPos] : nullptr;
    QAction* a = MenuHandleTable::NewItemAction(target);
    // The action is filled in before it joins the menu, so a refused popup leaves the item list as
    // it was and only the new action has to be deleted.
    if (!setUpItem(hTarget, a, nFlags, nIDNewItem, pText, lpszNewItem)) {
        delete a;
        return FALSE;
    }
    target->insertAction(before, a);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return InsertItem(-1, nFlags, nIDNewItem, nullptr, lpszNewItem);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CString& text)
{
    return InsertItem(-1, nFlags, nIDNewItem, &text, nullptr);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    // The clamp keeps large unsigned positions from turning negative as int: 0x80000000 becomes
    // 0x7FFFFFFF, which is past the end and appends.
    if (nFlags & MF_BYPOSITION)
        return InsertItem(nPosition == UINT(-1) ? -1 : int(std::min<UINT>(nPosition, 0x7FFFFFFF)),
                          nFlags & ~MF_BYPOSITION, nIDNewItem, nullptr, lpszNewItem);
    const ItemRef r = findByCommand(m_hMenu, nPosition);
    if (!r)
        return FALSE;
    // The command may have been found in a nested popup. The new item then goes into that popup,
    // at the index found there, and not into this menu.
    CMenu* holder = FromHandle(r.hMenu);
    return holder->InsertItem(r.index, nFlags, nIDNewItem, nullptr, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CString& text)
{
    if (nFlags & MF_BYPOSITION)
        return InsertItem(nPosition == UINT(-1) ? -1 : int(std::min<UINT>(nPosition, 0x7FFFFFFF)),
                          nFlags & ~MF_BYPOSITION, nIDNewItem, &text, nullptr);
    const ItemRef r = findByCommand(m_hMenu, nPosition);
    if (!r)
        return FALSE;
    CMenu* holder = FromHandle(r.hMenu);
    return holder->InsertItem(r.index, nFlags, nIDNewItem, &text, nullptr);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    const ItemRef r = findItem(m_hMenu, nPosition, nFlags);
    if (!r)
        return FALSE;
    // The existing action is set up again in place, so the item keeps its position.
    return setUpItem(r.hMenu, r.action, nFlags & ~MF_BYPOSITION, nIDNewItem, nullptr, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CString& text)
{
    const ItemRef r = findItem(m_hMenu, nPosition, nFlags);
    if (!r)
        return FALSE;
    const QString s = text;
    return setUpItem(r.hMenu, r.action, nFlags & ~MF_BYPOSITION, nIDNewItem, &s, nullptr);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    const ItemRef r = findItem(m_hMenu, nPosition, nFlags);
    if (!r)
        return FALSE;
    // The submenu's handle is read first because the action is deleted before the submenu is dealt
    // with.
    const HMENU hSub = MenuHandleTable::FromQMenu(r.action->menu());
    r.menu->removeAction(r.action);
    r.action->setMenu(nullptr);
    delete r.action;
    if (MenuRecord* sub = MenuHandleTable::Find(hSub)) {
        // Only a submenu whose record names this menu as parent is destroyed; one that has been
        // given another parent is left alone.
        if (sub->parent == r.hMenu)
            MenuHandleTable::Destroy(hSub);
    }
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    const ItemRef r = findItem(m_hMenu, nPosition, nFlags);
    if (!r)
        return FALSE;
    const HMENU hSub = MenuHandleTable::FromQMenu(r.action->menu());
    r.menu->removeAction(r.action);
    r.action->setMenu(nullptr);
    delete r.action;
    if (MenuRecord* sub = MenuHandleTable::Find(hSub)) {
        // Clearing the parent makes the popup a root again, so it can be put into another menu,
        // and a later loop check in setUpItem does not climb from it into this menu. From here on
        // the caller must destroy it or place it.
        if (sub->parent == r.hMenu)
            sub->parent = HMENU();
    }
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    // The one argument carries both the way to find the item (MF_BYPOSITION or not) and the new
    // state.
    const ItemRef r = findItem(m_hMenu, nIDEnableItem, nEnable);
    if (!r)
        return kMenuNoItem;
    const UINT flags = MenuHandleTable::ItemFlags(r.action);
    const UINT prev = flags & (MF_GRAYED | MF_DISABLED);
    // Only the two enable bits are replaced, so a check mark survives. MF_ENABLED has no bits of
    // its own, so passing it clears both.
    MenuHandleTable::SetItemFlags(r.action, (flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED)));
    return prev;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    const ItemRef r = findItem(m_hMenu, nIDCheckItem, nCheck);
    if (!r)
        return kMenuNoItem;
    const UINT flags = MenuHandleTable::ItemFlags(r.action);
    const UINT prev = flags & MF_CHECKED;
    // As with enabling, just one bit changes; the radio bullet flag is left as it is.
    MenuHandleTable::SetItemFlags(r.action, (flags & ~MF_CHECKED) | (nCheck & MF_CHECKED));
    return prev;
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    HMENU h = m_hMenu;
    int first, last, item;
    if (nFlags & MF_BYPOSITION) {
        first = int(std::min<UINT>(nIDFirst, 0x7FFFFFFF));
        last = int(std::min<UINT>(nIDLast, 0x7FFFFFFF));
        item = int(std::min<UINT>(nIDItem, 0x7FFFFFFF));
    } else {
        const ItemRef rf = findByCommand(h, nIDFirst), rl = findByCommand(h, nIDLast), ri = findByCommand(h, nIDItem);
        // The three commands must sit in one menu, since the range is walked by index. That menu
        // may be a nested popup, so the work moves to its handle.
        if (!rf || !rl || !ri || rf.hMenu != rl.hMenu || rf.hMenu != ri.hMenu)
            return FALSE;
        h = rf.hMenu;
        first = rf.index;
        last = rl.index;
        item = ri.index;
    }
    MenuRecord* rec = MenuHandleTable::Find(h);
    if (!rec)
        return FALSE;
    const QList<QAction*> actions = rec->menu->actions();
    // The whole range is checked before any flag is touched, so a failed call changes nothing.
    if (first > last || last >= actions.size() || item < first || item > last)
        return FALSE;
    for (int i = first; i <= last; ++i) {
        QAction* a = actions[i];
        // With positions 2 to 4 and item 3, items 2 and 4 lose both the check and the bullet, and
        // item 3 gets both.
        UINT flags = MenuHandleTable::ItemFlags(a) & ~(MF_CHECKED | MFT_RADIOCHECK);
        if (i == item)
            flags |= MF_CHECKED | MFT_RADIOCHECK;
        MenuHandleTable::SetItemFlags(a, flags);
    }
    return TRUE;
}

int CMenu::GetMenuItemCount() const
{
    MenuRecord* rec = MenuHandleTable::Find(m_hMenu);
    return rec ? int(rec->menu->actions().size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    // Popups, negative positions and positions past the end give the same value, so a caller that
    // must tell them apart has to check the count.
    if (nPos < 0)
        return kMenuPopupItemId;
    const ItemRef r = findItem(m_hMenu, UINT(nPos), MF_BYPOSITION);
    if (!r)
        return kMenuPopupItemId;
    if (r.action->isSeparator())
        return 0;
    if (isPopupItem(r.action))
        return kMenuPopupItemId;
    return r.action->data().toUInt();
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    const ItemRef r = findItem(m_hMenu, nID, nFlags);
    if (!r)
        return kMenuNoItem;
    UINT s = stateOf(r.action);
    if (r.action->menu()) {
        const int count = int(r.action->menu()->actions().size());
        // Keeps the low flag byte and puts the count above it: 3 items add 0x300. The count is
        // capped at 255 to fit its byte, and flags above the low byte are dropped for popups.
        s = (s & 0xFF) | (UINT(std::min(count, 0xFF)) << 8);
    }
    return s;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // Emptied first, so the caller does not see an old text when the call returns 0.
    rString.Empty();
    const ItemRef r = findItem(m_hMenu, nIDItem, nFlags);
    if (!r || r.action->isSeparator())
        return 0;
    if (MenuHandleTable::ItemFlags(r.action) & (MF_OWNERDRAW | MF_BITMAP))
        return 0;
    rString = CString(r.action->text());
    return int(rString.size());
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    CString s;
    const int n = GetMenuString(nIDItem, s, nFlags);
    // Without a usable buffer the full length is returned, which lets a caller ask for the size
    // first.
    if (!lpString || nMaxCount <= 0)
        return n;
    // One place is kept for the terminator: a text of 10 characters with nMaxCount 8 copies 7,
    // ends at index 7 and returns 7.
    const int copied = std::min(n, nMaxCount - 1);
    std::copy_n(reinterpret_cast<const char16_t*>(s.utf16()), copied, lpString);
    lpString[copied] = 0;
    return copied;
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    if (nPos < 0)
        return nullptr;
    const ItemRef r = findItem(m_hMenu, UINT(nPos), MF_BYPOSITION);
    if (!r || !r.action->menu())
        return nullptr;
    // May be a temporary object owned by the menu's record, so the caller must not delete it.
    return FromHandle(MenuHandleTable::FromQMenu(r.action->menu()));
}

UINT_PTR CMenu::GetMenuItemData(UINT nID, UINT nFlags) const
{
    const ItemRef r = findItem(m_hMenu, nID, nFlags);
    return r ? MenuHandleTable::ItemData(r.action) : 0;
}

// ---- updates and tracking -------------------------------------------------------------------------

void CMenu::UpdateMenuItems(HMENU hPopup, CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CMenu* pMenu = FromHandle(hPopup);
    if (!pMenu || !pTarget)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    // Lets a handler reach the menu that holds this popup.
    if (MenuRecord* rec = MenuHandleTable::Find(hPopup))
        state.m_pParentMenu = FromHandle(rec->parent);
    state.m_nIndexMax = UINT(pMenu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        // The position is turned into a command afresh on each pass, because handlers may change
        // the items while the loop runs.
        state.m_nID = pMenu->GetMenuItemID(int(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == kMenuPopupItemId)
            continue; // separators and popups are not updated
        state.m_pSubMenu = nullptr;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
        // The handle is tested and not pMenu, because a temporary pMenu goes away with its menu.
        if (!MenuHandleTable::Find(hPopup))
            return; // a handler destroyed the menu
        // A handler may have replaced its item by several (or none): go on after them.
        const UINT nCount = UINT(std::max(pMenu->GetMenuItemCount(), 0));
        if (nCount < state.m_nIndexMax) {
            const UINT removed = state.m_nIndexMax - nCount;
            state.m_nIndex = state.m_nIndex >= removed ? state.m_nIndex - removed : 0;
            while (state.m_nIndex < nCount && pMenu->GetMenuItemID(int(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        // The bound follows the current count, so items that a handler adds further down are
        // updated in this same pass.
        state.m_nIndexMax = nCount;
    }
}

CMenu::TrackHook CMenu::SetTrackHook(TrackHook hook)
{
    // The old hook is moved out before the new one goes in, so a caller can put it back later.
    // Passing an empty function turns hooking off.
    TrackHook prev = std::move(g_trackHook);
    g_trackHook = std::move(hook);
    return prev;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT)
{
    MenuRecord* rec = MenuHandleTable::Find(m_hMenu);
    if (!rec || !pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    const HMENU h = m_hMenu;
    const HWND hOwner = pWnd->GetSafeHwnd();
    UINT chosen = 0;
    // The previous values are saved so that a tracking call made while this menu is already being
    // tracked can restore the outer one's state.
    const HWND prevOwner = rec->owner;
    UINT* const prevChoice = rec->pTrackChoice;
    const bool prevNoNotify = rec->noNotify;
    rec->owner = hOwner;
    // Points at a local variable, so it must be put back before this function returns.
    rec->pTrackChoice = &chosen;
    rec->noNotify = nFlags & TPM_NONOTIFY;

    QMenu* menu = rec->menu;
    if (g_trackHook) {
        // The menu is not shown on this path, so the signal that Qt sends before opening is
        // emitted by hand.
        emit menu->aboutToShow();
        // A handler run by the signal may have destroyed the menu; the hook is then not asked and
        // the choice stays 0.
        if (MenuHandleTable::Find(h)) {
            // A copy is called, so the hook may replace itself through SetTrackHook while it runs.
            const TrackHook hook = g_trackHook;
            chosen = hook(this, POINT{x, y});
        }
    } else {
        QPoint pt(x, y);
        // The size is needed before showing to place the menu around the point: at x 500 with a
        // width of 200, centre alignment starts at 400 and right alignment at 300.
        const QSize size = menu->sizeHint();
        if (nFlags & TPM_CENTERALIGN)
            pt.rx() -= size.width() / 2;
        else if (nFlags & TPM_RIGHTALIGN)
            pt.rx() -= size.width();
        if (nFlags & TPM_VCENTERALIGN)
            pt.ry() -= size.height() / 2;
        else if (nFlags & TPM_BOTTOMALIGN)
            pt.ry() -= size.height();
        QAction* a = menu->exec(pt);
        // A choice already written through the record's pointer comes first; the action returned
        // by Qt is used only when there is none, and popups and separators do not count.
        if (!chosen && a && !a->menu() && !a->isSeparator())
            chosen = a->data().toUInt();
    }

    // The record is looked up again because the menu may have been destroyed while it was open, in
    // which case there is nothing to restore.
    if (MenuRecord* after = MenuHandleTable::Find(h)) {
        after->owner = prevOwner;
        after->pTrackChoice = prevChoice;
        after->noNotify = prevNoNotify;
    }
    // A result of 0 can mean either that nothing was chosen or that the call failed at the start.
    if (nFlags & TPM_RETURNCMD)
        return BOOL(chosen);
    // Posted and not sent, so the command runs after this call has returned and the record has
    // been restored.
    if (chosen)
        ::PostMessage(hOwner, WM_COMMAND, MAKEWPARAM(int(chosen), 0), 0);
    return TRUE;
}

// ---- owner-drawn items ------------------------------------------------------------------------------

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

// Leaves the structure untouched, so the size of an owner-drawn item has to come from an override.
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
