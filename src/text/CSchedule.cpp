#include "text/CSchedule.h"

#include "framework/wnd/WinMessages.h"

namespace {
CSchedule::RunFn g_run;
}

CSchedule::CSchedule(CWnd*) {}

CSchedule::~CSchedule() = default;

void CSchedule::SetRunForTesting(RunFn fn) { g_run = std::move(fn); }

INT_PTR CSchedule::DoModal() { return g_run ? g_run(*this) : IDCANCEL; }
