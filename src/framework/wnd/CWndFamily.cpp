// CWnd: the window family (parent, owner, children, dialog items).
#include "framework/wnd/CWnd.h"

#include "framework/wnd/CWndData.h"
#include "framework/wnd/MessageTranslator.h"
#include "framework/wnd/HandleTable.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

// ---- the family ----------------------------------------------------------------------------------------

int CWnd::GetDlgCtrlID() const { return m_d->id; }

int CWnd::SetDlgCtrlID(int nID)
{
    const int old = m_d->id;
    m_d->id = nID;
    return old;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    // Breadth-first through the child windows, as a dialog's controls are its direct children.
    std::vector<HWND> level;
    HandleTable::ChildWindows(w, level);
    while (!level.empty()) {
        std::vector<HWND> next;
        for (const HWND h : level) {
            CWnd* p = FromHandle(h);
            if (p && p->GetDlgCtrlID() == nID)
                return p;
        }
        for (const HWND h : level)
            if (QWidget* cw = HandleTable::Widget(h))
                HandleTable::ChildWindows(cw, next);
        level.swap(next);
    }
    return nullptr;
}

CWnd* CWnd::GetParent() const
{
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    if (!w->isWindow())
        return FromHandle(HandleTable::FindAncestor(w->parentWidget()));
    // A top-level window's parent is its owner.
    return GetOwner();
}

CWnd* CWnd::GetOwner() const
{
    if (m_d->owner && HandleTable::IsValid(m_d->owner))
        return FromHandle(m_d->owner);
    QWidget* w = GetWidget();
    if (w && w->isWindow() && w->parentWidget())
        return FromHandle(HandleTable::FindAncestor(w->parentWidget()));
    return nullptr;
}

void CWnd::SetOwner(CWnd* pOwnerWnd) { m_d->owner = pOwnerWnd ? pOwnerWnd->m_hWnd : HWND(); }

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    assertUiThread();
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    CWnd* pOld = GetParent();
    const HWND hOld = pOld ? pOld->m_hWnd : HWND();
    const bool visible = !w->isHidden();
    if (pWndNewParent && pWndNewParent->GetClientWidget() && (m_d->style & WS_CHILD)) {
        const QPoint pos = w->pos();
        w->setParent(pWndNewParent->GetClientWidget());
        w->move(pos);
    } else if (!pWndNewParent) {
        w->setParent(nullptr, w->windowFlags() | Qt::Window);
    } else {
        w->setParent(pWndNewParent->GetWidget() ? pWndNewParent->GetWidget()->window() : nullptr,
                     w->windowFlags() | Qt::Window);
        m_d->owner = pWndNewParent->m_hWnd;
    }
    if (visible)
        w->show();
    return FromHandle(hOld);
}

CWnd* CWnd::GetTopLevelParent() const
{
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    return FromHandle(HandleTable::FindAncestor(w->window()));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    QWidget* self = GetWidget();
    QWidget* other = pWnd ? pWnd->GetWidget() : nullptr;
    if (!self || !other || other == self)
        return FALSE;
    // Only real children count; owned top-level windows are not children.
    for (QWidget* p = other->parentWidget(); p; p = p->parentWidget()) {
        if (p == self)
            return TRUE;
        if (p->isWindow())
            break;
    }
    return other->isWindow() ? FALSE : (self->isAncestorOf(other) && other->window() == self->window());
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    if (nCmd == GW_OWNER)
        return w->isWindow() ? GetOwner() : nullptr;
    if (nCmd == GW_CHILD) {
        std::vector<HWND> children;
        HandleTable::ChildWindows(w, children);
        // Qt keeps siblings from the bottom (first) to the top (last).
        return children.empty() ? nullptr : FromHandle(children.back());
    }
    // Siblings: the windows one level below the parent window.
    std::vector<HWND> siblings;
    if (w->isWindow()) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (const HWND h = HandleTable::Find(top))
                siblings.push_back(h);
    } else if (CWnd* pParent = GetParent(); pParent && pParent->GetWidget()) {
        HandleTable::ChildWindows(pParent->GetWidget(), siblings);
    }
    if (siblings.empty())
        return nullptr;
    // Top of the z-order first.
    std::reverse(siblings.begin(), siblings.end());
    const auto it = std::find(siblings.begin(), siblings.end(), m_hWnd);
    switch (nCmd) {
    case GW_HWNDFIRST: return FromHandle(siblings.front());
    case GW_HWNDLAST: return FromHandle(siblings.back());
    case GW_HWNDNEXT:
        return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : FromHandle(*(it + 1));
    case GW_HWNDPREV:
        return (it == siblings.end() || it == siblings.begin()) ? nullptr : FromHandle(*(it - 1));
    default: return nullptr;
    }
}

CWnd* CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName)
{
    const QString cls = lpszClassName ? QString::fromUtf16(lpszClassName) : QString();
    const QString title = lpszWindowName ? QString::fromUtf16(lpszWindowName) : QString();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        CWnd* p = FromWidget(top);
        if (!p)
            continue;
        if (lpszClassName && p->m_d->className.compare(cls, Qt::CaseInsensitive) != 0)
            continue;
        if (lpszWindowName && p->GetWindowText() != title)
            continue;
        return p;
    }
    return nullptr;
}

CString CWnd::GetClassName() const { return CString(m_d->className); }

UINT CWnd::GetClassStyle() const { return m_d->classStyle; }

void CWnd::SetInputMethodCursorRect(const CRect& rect)
{
    m_d->imeCursorRect = QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

CRect CWnd::GetInputMethodCursorRect() const
{
    const QRect& r = m_d->imeCursorRect;
    return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

BOOL CWnd::TrackMouseEvent(DWORD dwFlags, DWORD dwHoverTime)
{
    return m_d->translator ? m_d->translator->TrackMouse(dwFlags, dwHoverTime) : FALSE;
}
