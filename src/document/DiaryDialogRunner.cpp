/*
 * Hands the dialog to the function set at the seam, else to DoModal.
 */
#include "document/DiaryDialogRunner.h"

#include "framework/core/Seam.h"
#include "framework/dialog/CDialog.h"

std::intptr_t RunDiaryDialog(CDialog& dlg)
{
    if (const DiaryDialogRunnerFn& run = Seam<DiaryDialogRun>::Get())
        return run(dlg);
    return dlg.DoModal();
}
