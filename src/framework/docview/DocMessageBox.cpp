/*
 * Keeps one replaceable hook in a static built on first use; Show calls it when set and otherwise
 * falls back to AfxMessageBox.
 */
#include "framework/docview/DocMessageBox.h"

#include "framework/dialog/AfxMessageBox.h"

namespace {
DocMessageBox::Hook& hookSlot()
{
    static DocMessageBox::Hook hook;
    return hook;
}
} // namespace

DocMessageBox::Hook DocMessageBox::SetHook(Hook hook)
{
    Hook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

int DocMessageBox::Show(const CString& text, UINT nType)
{
    if (hookSlot())
        return hookSlot()(text, nType);
    return AfxMessageBox(text, nType);
}
