#pragma once
// Raised while reading a document stream whose version word belongs to a later program: the
// file is refused with its own message rather than as a damaged file.
#include "framework/except/CArchiveException.h"

#include <cstdint>

class CNewerVersionException : public CArchiveException {
public:
    explicit CNewerVersionException(std::uint16_t wVersion);
    const char* what() const noexcept override;
    std::uint16_t m_wVersion;
};
