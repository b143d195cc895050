#include "document/DiaryDialogRunner.h"

#include "framework/dialog/CDialog.h"

namespace {
DiaryDialogRunnerFn& Runner()
{
    static DiaryDialogRunnerFn fn;
    return fn;
}
} // namespace

void SetDiaryDialogRunnerForTesting(DiaryDialogRunnerFn fn)
{
    Runner() = std::move(fn);
}

std::intptr_t RunDiaryDialog(CDialog& dlg)
{
    if (Runner())
        return Runner()(dlg);
    return dlg.DoModal();
}
