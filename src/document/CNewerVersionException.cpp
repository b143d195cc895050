/*
 * Builds an archive exception of cause badSchema that also keeps the version word, so
 * CArchiveException handlers catch it too.
 */
#include "document/CNewerVersionException.h"

CNewerVersionException::CNewerVersionException(std::uint16_t wVersion)
    : CArchiveException(CArchiveException::badSchema), m_wVersion(wVersion)
{
}

const char* CNewerVersionException::what() const noexcept { return "CNewerVersionException"; }
