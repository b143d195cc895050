#pragma once
// Base of the framework's exceptions: archive, file, memory and storage failures are
// thrown as these C++ types and caught where the command started.
#include <exception>

class CException : public std::exception {
public:
    const char* what() const noexcept override { return "CException"; }
};
