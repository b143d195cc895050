/*
 * Signals exhausted memory; CMemFile throws it in place of std::bad_alloc.
 */
#pragma once
#include "framework/except/CException.h"

class CMemoryException : public CException {
public:
    const char* what() const noexcept override { return "CMemoryException"; }
};
