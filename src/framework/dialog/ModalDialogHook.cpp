/*
 * Keeps a table of scripted answers, one for each dialog type, which Set fills or clears and For
 * reads.
 */
#include "framework/dialog/ModalDialogHook.h"

#include "framework/dialog/CDialog.h"

#include <map>
#include <typeindex>

namespace {
std::map<std::type_index, ModalDialogHook::AnswerFn>& answers()
{
    static std::map<std::type_index, ModalDialogHook::AnswerFn> map;
    return map;
}
} // namespace

void ModalDialogHook::Set(const std::type_info& type, AnswerFn answer)
{
    if (answer)
        answers()[std::type_index(type)] = std::move(answer);
    else
        answers().erase(std::type_index(type));
}

ModalDialogHook::AnswerFn ModalDialogHook::For(const CDialog& dlg)
{
    // typeid on the reference yields the object's runtime type, so an answer set for a base class
    // does not match classes derived from it.
    const auto it = answers().find(std::type_index(typeid(dlg)));
    return it == answers().end() ? AnswerFn() : it->second;
}
