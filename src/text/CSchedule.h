#pragma once
// The timetable settings dialog (dialog 200), in its least form: constructed with no parent
// and run modally by the document's timetable command. It has no window yet, so it answers
// Cancel and changes nothing. Tests may stand in for the user.
#include "framework/core/WinTypes.h"

#include <cstdint>

#include <functional>

using INT_PTR = std::intptr_t;

class CWnd;

class CSchedule {
public:
    explicit CSchedule(CWnd* pParent = nullptr);
    ~CSchedule();
    CSchedule(const CSchedule&) = delete;
    CSchedule& operator=(const CSchedule&) = delete;

    INT_PTR DoModal();

    using RunFn = std::function<INT_PTR(CSchedule&)>;
    static void SetRunForTesting(RunFn fn);
};
