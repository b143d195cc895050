#pragma once
// The document-size dialog of the banner kind (dialog 374), in its least form: the values the
// document-size command fills in and reads back. It has no window yet, so it answers Cancel.
// Tests may stand in for the user.
#include "framework/core/WinTypes.h"

#include <cstdint>

#include <functional>

using INT_PTR = std::intptr_t;

class CDtpView;
class CWnd;

class CSetPageSize {
public:
    explicit CSetPageSize(CWnd* pParent = nullptr);
    ~CSetPageSize();
    CSetPageSize(const CSetPageSize&) = delete;
    CSetPageSize& operator=(const CSetPageSize&) = delete;

    INT_PTR DoModal();

    int m_nOrientation = 0;    // 0 portrait, 1 landscape
    int m_nWidth = 0;          // millimetres
    int m_nHeight = 0;         // millimetres
    int m_nSheetsAcross = 0;
    int m_nSheetsDown = 0;
    CDtpView* m_pView = nullptr;

    using RunFn = std::function<INT_PTR(CSetPageSize&)>;
    static void SetRunForTesting(RunFn fn);
};
