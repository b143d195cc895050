#pragma once
// Shared pieces of the dialog tests: button styles, a template registered for one test,
// and a way to act inside a modal loop.
#include "framework/dialog/CDialog.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/CWndT.h"
#include "support/WinTestKit.h"

#include <QTimer>

#include <functional>

namespace dlgtest {

// Button styles of the templates.
constexpr DWORD kPush = 0x0, kDefPush = 0x1, kAutoCheck = 0x3, kAutoRadio = 0x9;

// Registers a template for the length of a test.
class ScopedTemplate {
public:
    explicit ScopedTemplate(const DialogTemplate& t)
        : m_id(t.nID)
    {
        DialogTemplate::Register(t);
    }
    ~ScopedTemplate() { DialogTemplate::Unregister(m_id); }

private:
    UINT m_id;
};

// Runs fn once the modal loop of the next DoModal is running.
inline void whenModal(std::function<void()> fn)
{
    QTimer::singleShot(0, std::move(fn));
}

} // namespace dlgtest
