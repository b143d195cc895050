#pragma once
// The animated banner's size dialog (dialog 5156), in its least form: width and height in
// pixels given and returned through two members. It has no window yet, so it answers Cancel.
// Tests may stand in for the user.
#include "framework/core/WinTypes.h"

#include <cstdint>

#include <functional>

using INT_PTR = std::intptr_t;

class CWnd;

class CGifSetPageSize {
public:
    explicit CGifSetPageSize(CWnd* pParent = nullptr);
    ~CGifSetPageSize();
    CGifSetPageSize(const CGifSetPageSize&) = delete;
    CGifSetPageSize& operator=(const CGifSetPageSize&) = delete;

    INT_PTR DoModal();

    int m_nWidth = 0;
    int m_nHeight = 0;

    using RunFn = std::function<INT_PTR(CGifSetPageSize&)>;
    static void SetRunForTesting(RunFn fn);
};
