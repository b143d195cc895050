#pragma once
// A compound-file (structured storage) failure, with its status code.
#include "framework/except/CException.h"

#include <cstdint>

class COleException : public CException {
public:
    explicit COleException(std::int32_t sc) : m_sc(sc) {}
    const char* what() const noexcept override { return "COleException"; }
    std::int32_t m_sc;
};
