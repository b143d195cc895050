/*
 * Maps window ids to widgets and their CWnd objects, and widgets back to ids. Register adds both
 * directions and ties the entry to the widget's destroyed signal; Remove takes both out again.
 * Lookups go through a QPointer, so a handle whose widget is gone yields null even while its entry
 * still exists. All state sits in one table without a lock, which is why changes are made on the
 * UI thread.
 */
#include "framework/wnd/HandleTable.h"

#include "framework/wnd/CWnd.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <memory>
#include <unordered_map>

namespace {

struct Entry {
    QPointer<QWidget> widget;
    // The QPointer is already null when destroyed arrives, so Remove needs the address to find the
    // reverse entry. It serves only as a lookup key and is not dereferenced.
    const QWidget* key = nullptr; // the widget's address, kept for the reverse map
    CWnd* permanent = nullptr;
    std::unique_ptr<CWnd> temporary;
    QMetaObject::Connection destroyedConnection;
};

struct Table {
    std::unordered_map<HWND, Entry> entries;
    QHash<const QWidget*, HWND> byWidget;
    std::uint32_t nextId = kFirstWindowHandleId;
};

Table& table()
{
    static Table t;
    return t;
}

void assertUiThread()
{
    // Checked in debug builds only, and skipped while no application object exists.
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "HandleTable", "windows belong to the UI thread; other threads use SendMessage or PostMessage");
}

} // namespace

HWND HandleTable::Register(QWidget* pWidget)
{
    assertUiThread();
    if (!pWidget)
        return {};
    Table& t = table();
    if (const auto it = t.byWidget.constFind(pWidget); it != t.byWidget.constEnd())
        return it.value();
    // Ids only count up from kFirstWindowHandleId, so a stale handle does not come to mean a newer
    // window.
    const HWND h(t.nextId++);
    Entry& e = t.entries[h];
    e.widget = pWidget;
    e.key = pWidget;
    t.byWidget.insert(pWidget, h);
    // A widget deleted behind our back (by its Qt parent, or by code outside the window
    // layer) takes its handle with it.
    e.destroyedConnection = QObject::connect(pWidget, &QObject::destroyed, [h](QObject*) {
        if (CWnd* p = HandleTable::Permanent(h))
            p->HandleWidgetDestroyed();
        HandleTable::Remove(h);
    });
    return h;
}

HWND HandleTable::Find(const QWidget* pWidget)
{
    if (!pWidget)
        return {};
    const Table& t = table();
    const auto it = t.byWidget.constFind(pWidget);
    return it == t.byWidget.constEnd() ? HWND() : it.value();
}

QWidget* HandleTable::Widget(HWND hWnd)
{
    const Table& t = table();
    const auto it = t.entries.find(hWnd);
    return it == t.entries.end() ? nullptr : it->second.widget.data();
}

bool HandleTable::IsValid(HWND hWnd) { return Widget(hWnd) != nullptr; }

CWnd* HandleTable::Permanent(HWND hWnd)
{
    const Table& t = table();
    const auto it = t.entries.find(hWnd);
    return it == t.entries.end() || !it->second.widget ? nullptr : it->second.permanent;
}

void HandleTable::SetPermanent(HWND hWnd, CWnd* pWnd)
{
    assertUiThread();
    Table& t = table();
    const auto it = t.entries.find(hWnd);
    if (it == t.entries.end())
        return;
    it->second.permanent = pWnd;
    if (pWnd && it->second.temporary) {
        // A temporary wrapper must not outlive its replacement holding the same handle.
        it->second.temporary->m_hWnd = HWND();
        it->second.temporary.reset();
    }
}

// The table owns the wrapper. It lasts until DeleteTemporaries, Remove, or SetPermanent with a
// CWnd, so callers must not keep the pointer.
CWnd* HandleTable::Temporary(HWND hWnd)
{
    assertUiThread();
    Table& t = table();
    const auto it = t.entries.find(hWnd);
    if (it == t.entries.end() || !it->second.widget)
        return nullptr;
    Entry& e = it->second;
    if (!e.temporary) {
        e.temporary = std::make_unique<CWnd>();
        e.temporary->m_hWnd = hWnd;
    }
    return e.temporary.get();
}

void HandleTable::DeleteTemporaries()
{
    assertUiThread();
    for (auto& [h, e] : table().entries) {
        if (e.temporary) {
            // Cleared first, so that the wrapper's destructor runs without a handle to a window
            // that lives on.
            e.temporary->m_hWnd = HWND();
            e.temporary.reset();
        }
    }
}

void HandleTable::Remove(HWND hWnd)
{
    Table& t = table();
    const auto it = t.entries.find(hWnd);
    if (it == t.entries.end())
        return;
    Entry& e = it->second;
    // Otherwise the widget's later deletion would still call the lambda for a forgotten handle.
    QObject::disconnect(e.destroyedConnection);
    // A new widget may have been given the same address and registered under another handle; its
    // mapping must stay.
    if (const auto w = t.byWidget.find(e.key); w != t.byWidget.end() && w.value() == hWnd)
        t.byWidget.erase(w);
    if (e.temporary)
        e.temporary->m_hWnd = HWND();
    // Moved out so that the wrapper is destroyed on return, after the entry has left the table.
    std::unique_ptr<CWnd> temporary = std::move(e.temporary);
    t.entries.erase(it);
}

HWND HandleTable::FindAncestor(const QWidget* pWidget)
{
    for (const QWidget* w = pWidget; w; w = w->parentWidget())
        if (const HWND h = Find(w))
            return h;
    return {};
}

int HandleTable::Count() { return int(table().entries.size()); }

// Looks through widgets without a handle but stops at the first one that has one: with window B
// inside plain widget P, B is listed and B's own children are not.
void HandleTable::ChildWindows(const QWidget* pWidget, std::vector<HWND>& out)
{
    for (QObject* o : pWidget->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (const HWND h = Find(w))
            out.push_back(h);
        else
            ChildWindows(w, out);
    }
}
