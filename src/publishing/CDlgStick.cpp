#include "publishing/CDlgStick.h"

#include "framework/wnd/WinMessages.h"

CDlgStick* g_pStickDlg = nullptr;

namespace {
CDlgStick::RunFn g_run;
}

CDlgStick::CDlgStick(CWnd*) {}

CDlgStick::~CDlgStick() = default;

void CDlgStick::SetRunForTesting(RunFn fn) { g_run = std::move(fn); }

INT_PTR CDlgStick::DoModal() { return g_run ? g_run(*this) : IDCANCEL; }
