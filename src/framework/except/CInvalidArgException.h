#pragma once
#include "framework/except/CException.h"

// An argument outside what the called function accepts.
class CInvalidArgException : public CException {
public:
    const char* what() const noexcept override { return "CInvalidArgException"; }
};
