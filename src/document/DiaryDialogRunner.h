#pragma once
// How the e-diary commands and dialogs run their dialogs: modally, or through the run set at the
// seam DiaryDialogRun, which stands in for DoModal (it gets the dialog with its members set and
// returns IDOK or IDCANCEL, having changed the members as the user would).
#include <cstdint>
#include <functional>

class CDialog;

using DiaryDialogRunnerFn = std::function<std::intptr_t(CDialog& dlg)>;

// The seam (empty: the real dialogs).
struct DiaryDialogRun {
    using Value = DiaryDialogRunnerFn;
};
std::intptr_t RunDiaryDialog(CDialog& dlg);
