/*
 * Keeps the program's table of window classes, found by name without regard to case or by atom.
 * Registrations end up in WindowClassRegistry::Register, and the free functions with Windows names
 * check or convert their arguments and pass them on. The two framework classes are added on the
 * first registration or lookup, so callers need no setup call. Names made up for unnamed classes
 * are kept as well, because callers receive bare pointers to them.
 */
#include "framework/wnd/WindowClassRegistry.h"

#include "framework/cursor/CursorApi.h"
#include "framework/dc/CGdiObject.h"

#include <deque>
#include <memory>

namespace {

// Entries are held by pointer, so a WindowClassInfo stays at its address while the table grows; it
// goes away when its class is unregistered. The deque does the same for the texts, since adding at
// its end doesn't move the strings already there.
struct Registry {
    std::deque<std::unique_ptr<WindowClassInfo>> classes;
    std::deque<std::u16string> generatedNames; // texts handed out by RegisterWndClass
    // Starts where Windows puts its string atoms, which leaves 0 free to mean failure.
    ATOM nextAtom = 0xC000;
    bool seeded = false;
};

Registry& registry()
{
    static Registry r;
    return r;
}

WindowClassInfo* findMutable(const QString& name)
{
    for (auto& c : registry().classes)
        if (c->name.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

void seed()
{
    Registry& r = registry();
    if (r.seeded)
        return;
    // Set before the calls below, because Register calls seed() again; otherwise the two would
    // call each other without end.
    r.seeded = true;
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.hCursor = arrow;
    wc.lpszClassName = u"AfxWnd";
    WindowClassRegistry::Register(wc);
    // The same wc is used again, so this class keeps the arrow cursor.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = u"AfxFrameOrView";
    WindowClassRegistry::Register(wc);
}

} // namespace

// Returns the class's atom, or 0 for a missing or empty name or for a name already taken with
// other values.
ATOM WindowClassRegistry::Register(const WNDCLASS& wc)
{
    Registry& r = registry();
    if (!wc.lpszClassName || !*wc.lpszClassName)
        return 0;
    seed();
    const QString name = QString::fromUtf16(wc.lpszClassName);
    if (WindowClassInfo* existing = findMutable(name)) {
        // Registering the same class again with the same values is harmless (the framework
        // registers its classes lazily); different values are refused as Windows does.
        const bool same = existing->style == wc.style && existing->hCursor == wc.hCursor &&
                          existing->hbrBackground == wc.hbrBackground && existing->hIcon == wc.hIcon;
        return same ? existing->atom : ATOM(0);
    }
    auto info = std::make_unique<WindowClassInfo>();
    info->name = name;
    info->style = wc.style;
    info->hCursor = wc.hCursor;
    info->hbrBackground = wc.hbrBackground;
    info->hIcon = wc.hIcon;
    info->atom = r.nextAtom++;
    r.classes.push_back(std::move(info));
    return r.classes.back()->atom;
}

const WindowClassInfo* WindowClassRegistry::Find(const QString& name)
{
    seed();
    return findMutable(name);
}

const WindowClassInfo* WindowClassRegistry::Find(ATOM atom)
{
    seed();
    for (auto& c : registry().classes)
        if (c->atom == atom)
            return c.get();
    return nullptr;
}

// The name spells out the four values in hex, so equal arguments share one class: style 8 with
// three null handles gives "Afx:8:0:0:0". The returned text stays valid for the rest of the run,
// as entries of generatedNames are not removed.
LPCTSTR WindowClassRegistry::RegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    seed();
    const QString name = QStringLiteral("Afx:%1:%2:%3:%4")
                             .arg(nClassStyle, 0, 16)
                             .arg(quintptr(hCursor), 0, 16)
                             .arg(quintptr(hbrBackground), 0, 16)
                             .arg(quintptr(hIcon), 0, 16);
    Registry& r = registry();
    for (const auto& text : r.generatedNames)
        if (QString::fromStdU16String(text) == name)
            return text.c_str();
    WNDCLASS wc;
    wc.style = nClassStyle;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    r.generatedNames.push_back(name.toStdU16String());
    // Must point at the stored copy, which is also the text the caller gets.
    wc.lpszClassName = r.generatedNames.back().c_str();
    Register(wc);
    return r.generatedNames.back().c_str();
}

BOOL WindowClassRegistry::Unregister(const QString& name)
{
    auto& classes = registry().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if ((*it)->name.compare(name, Qt::CaseInsensitive) == 0) {
            classes.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

ATOM RegisterClass(const WNDCLASS* lpWndClass) { return lpWndClass ? WindowClassRegistry::Register(*lpWndClass) : 0; }

BOOL UnregisterClass(LPCTSTR lpClassName, void*)
{
    return lpClassName ? WindowClassRegistry::Unregister(QString::fromUtf16(lpClassName)) : FALSE;
}

BOOL GetClassInfo(void*, LPCTSTR lpClassName, WNDCLASS* lpWndClass)
{
    if (!lpClassName || !lpWndClass)
        return FALSE;
    const WindowClassInfo* info = WindowClassRegistry::Find(QString::fromUtf16(lpClassName));
    if (!info)
        return FALSE;
    lpWndClass->style = info->style;
    lpWndClass->hCursor = info->hCursor;
    lpWndClass->hbrBackground = info->hbrBackground;
    lpWndClass->hIcon = info->hIcon;
    // Hands back the caller's own pointer, so the field lasts no longer than the string passed in.
    lpWndClass->lpszClassName = lpClassName;
    return TRUE;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    return WindowClassRegistry::RegisterWndClass(nClassStyle, hCursor, hbrBackground, hIcon);
}

// An existing class of this name counts as success even if its style or brush differs, where
// RegisterClass would return 0.
BOOL RegisterClassOnce(LPCTSTR lpszName, UINT nStyle, HBRUSH hbrBackground)
{
    const QString name = QString::fromUtf16(lpszName);
    if (WindowClassRegistry::Find(name))
        return TRUE;
    WNDCLASS wc;
    wc.style = nStyle;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = lpszName;
    return RegisterClass(&wc) != 0 || WindowClassRegistry::Find(name) != nullptr;
}
