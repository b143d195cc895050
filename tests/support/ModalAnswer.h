#pragma once
// Stands in for the user of a modal dialog of one type: from the call on, that dialog's DoModal
// hands the dialog (members set, no window) to fn and returns fn's answer, fn having changed the
// members as the user would. An empty fn lets the dialog run again.
//
// Header-only: include it in a test file of any test program.
#include "framework/dialog/CDialog.h"
#include "framework/dialog/ModalDialogHook.h"

#include <functional>
#include <typeinfo>
#include <utility>

namespace velmet::test {

template <class Dlg>
void AnswerModal(std::function<INT_PTR(Dlg&)> fn)
{
    if (!fn) {
        ModalDialogHook::Set(typeid(Dlg), {});
        return;
    }
    ModalDialogHook::Set(typeid(Dlg),
                         [fn = std::move(fn)](CDialog& dlg) -> std::intptr_t { return fn(static_cast<Dlg&>(dlg)); });
}

// One answer for the dialogs of each of the types Dlgs, which fn tells apart itself; an empty fn
// lets them run again.
template <class... Dlgs>
void AnswerModalOf(const ModalDialogHook::AnswerFn& fn)
{
    (ModalDialogHook::Set(typeid(Dlgs), fn), ...);
}

} // namespace velmet::test
