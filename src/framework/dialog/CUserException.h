#pragma once
// Thrown when the user's input was refused and the user has already been told (data
// validation): the code that started the exchange catches it and carries on.
#include "framework/except/CException.h"

class CUserException : public CException {
public:
    const char* what() const noexcept override { return "CUserException"; }
};

// Throws a CUserException.
[[noreturn]] inline void AfxThrowUserException() { throw CUserException(); }
