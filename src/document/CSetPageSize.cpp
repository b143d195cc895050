#include "document/CSetPageSize.h"

#include "framework/wnd/WinMessages.h"

namespace {
CSetPageSize::RunFn g_run;
}

CSetPageSize::CSetPageSize(CWnd*) {}

CSetPageSize::~CSetPageSize() = default;

void CSetPageSize::SetRunForTesting(RunFn fn) { g_run = std::move(fn); }

INT_PTR CSetPageSize::DoModal() { return g_run ? g_run(*this) : IDCANCEL; }
