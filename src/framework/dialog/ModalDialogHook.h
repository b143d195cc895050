#pragma once
// Answers the modal run of one kind of dialog in place of its user: while an answer is set for a
// dialog's exact type, DoModal hands the dialog (its members set, no window made) to the answer
// and returns what it returns, having changed the members as the user would. Scripted runs and
// tests drive dialogs so. UI thread.
#include <cstdint>
#include <functional>
#include <typeinfo>

class CDialog;

class ModalDialogHook {
public:
    using AnswerFn = std::function<std::intptr_t(CDialog& dlg)>;

    // Answers DoModal of dialogs of exactly this type from now on; an empty answer ends it.
    static void Set(const std::type_info& type, AnswerFn answer);
    // The answer set for dlg's type, empty when there is none.
    static AnswerFn For(const CDialog& dlg);
};
