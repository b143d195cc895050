/*
 * Keeps the table that turns a window-class name into the C++ object that drives it. Register
 * stores a maker function per name and also passes the class to WindowClassRegistry;
 * RegisterBuiltins fills the table once with the framework's own controls. Make runs that step
 * first, then searches the table, and CreateControl adds the real child window. Objects made for
 * the classes listed through registerClass are wrapped in SelfDeleting, so their lifetime ends
 * with their window and callers must not delete them afterwards.
 */
#include "framework/ctrl/ControlFactory.h"

#include "framework/ctrl/CButton.h"
#include "framework/ctrl/CDateTimeCtrl.h"
#include "framework/ctrl/CEdit.h"
#include "framework/ctrl/CProgressCtrl.h"
#include "framework/ctrl/CScrollBar.h"
#include "framework/ctrl/CSliderCtrl.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/CListBox.h"
#include "framework/listctrl/CListCtrl.h"
#include "framework/listctrl/CTabCtrl.h"
#include "framework/listctrl/CTreeCtrl.h"
#include "framework/ctrl/CSpinButtonCtrl.h"
#include "framework/ctrl/CStatic.h"
#include "framework/ctrl/CToolTipCtrl.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/wnd/WindowClassRegistry.h"

#include <vector>

namespace {

struct Entry {
    // Keeps the spelling of the first registration; later ones that differ only in case reuse this
    // entry.
    QString name;
    // May be null: the name is then known, but Make still answers null for it.
    ControlFactory::MakeFn make;
};

// The table is a function-local static, so it is constructed on first use and can be filled even
// from another file's static initializer.
std::vector<Entry>& entries()
{
    static std::vector<Entry> e;
    return e;
}

// A control made by name: nobody else holds it, so it goes with its window.
template <class T>
class SelfDeleting : public T {
protected:
    // The base class must finish first, because no member may be touched after the delete.
    void PostNcDestroy() override
    {
        T::PostNcDestroy();
        delete this;
    }
};

// The new object has no window yet, and it is the end of a window that deletes it.
template <class T>
CWnd* makeSelfDeleting()
{
    return new SelfDeleting<T>;
}

void registerClass(const char16_t* name, UINT style, UINT cursorId, ControlFactory::MakeFn make)
{
    WNDCLASS wc;
    wc.style = style;
    wc.hCursor = LoadCursor(nullptr, cursorId);
    wc.lpszClassName = name;
    ControlFactory::Register(wc, make);
}

} // namespace

void ControlFactory::Register(const WNDCLASS& wc, MakeFn make)
{
    if (!wc.lpszClassName)
        return;
    WindowClassRegistry::Register(wc);
    const QString name = QString::fromUtf16(wc.lpszClassName);
    // A match in any case replaces the maker in place, so registering "BUTTON" after "Button"
    // leaves one entry.
    for (Entry& e : entries()) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            e.make = make;
            return;
        }
    }
    entries().push_back(Entry{name, make});
}

void ControlFactory::RegisterBuiltins()
{
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, so a nested call returns at once. A program that replaces a
    // built-in maker must register after this has run, or the built-in one overwrites it.
    done = true;
    constexpr UINT kBase = CS_DBLCLKS | CS_PARENTDC;
    registerClass(u"Button", kBase | CS_HREDRAW | CS_VREDRAW, IDC_ARROW, &makeSelfDeleting<CButton>);
    registerClass(u"Edit", kBase, IDC_IBEAM, &makeSelfDeleting<CEdit>);
    registerClass(u"Static", kBase, IDC_ARROW, &makeSelfDeleting<CStatic>);
    registerClass(u"ScrollBar", kBase | CS_HREDRAW | CS_VREDRAW, IDC_ARROW, &makeSelfDeleting<CScrollBar>);
    registerClass(u"msctls_trackbar32", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW,
                  &makeSelfDeleting<CSliderCtrl>);
    registerClass(u"msctls_progress32", CS_HREDRAW | CS_VREDRAW, IDC_ARROW, &makeSelfDeleting<CProgressCtrl>);
    registerClass(u"msctls_updown32", CS_HREDRAW | CS_VREDRAW, IDC_ARROW, &makeSelfDeleting<CSpinButtonCtrl>);
    registerClass(u"tooltips_class32", CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW, &makeSelfDeleting<CToolTipCtrl>);
    // The list controls register themselves too; naming them here links them into every
    // program, so a dialog template can create them by class name alone.
    CListBox::RegisterClass();
    CComboBox::RegisterClass();
    CListCtrl::RegisterClass();
    CTreeCtrl::RegisterClass();
    CTabCtrl::RegisterClass();
    CDateTimeCtrl::RegisterClass();
}

CWnd* ControlFactory::Make(const QString& className)
{
    RegisterBuiltins();
    for (const Entry& e : entries())
        if (e.name.compare(className, Qt::CaseInsensitive) == 0)
            return e.make ? e.make() : nullptr;
    return nullptr;
}

CWnd* ControlFactory::CreateControl(const QString& className, const CString& text, DWORD dwStyle, const RECT& rect,
                                    CWnd* pParent, UINT nID, DWORD dwExStyle)
{
    CWnd* pWnd = Make(className);
    if (!pWnd)
        return nullptr;
    // These strings own the UTF-16 buffers that CreateEx receives as bare pointers, so they must
    // outlive the call.
    const std::u16string cls = className.toStdU16String();
    const std::u16string caption = QString(text).toStdU16String();
    // On failure the object has deleted itself (PostNcDestroy).
    if (!pWnd->CreateEx(dwExStyle, cls.c_str(), caption.c_str(), dwStyle | WS_CHILD, rect, pParent, nID))
        return nullptr;
    return pWnd;
}
