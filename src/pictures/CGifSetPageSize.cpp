#include "pictures/CGifSetPageSize.h"

#include "framework/wnd/WinMessages.h"

namespace {
CGifSetPageSize::RunFn g_run;
}

CGifSetPageSize::CGifSetPageSize(CWnd*) {}

CGifSetPageSize::~CGifSetPageSize() = default;

void CGifSetPageSize::SetRunForTesting(RunFn fn) { g_run = std::move(fn); }

INT_PTR CGifSetPageSize::DoModal() { return g_run ? g_run(*this) : IDCANCEL; }
