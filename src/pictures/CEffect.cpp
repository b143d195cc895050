/*
 * Stores and loads a picture's animation settings, reading into locals so that a damaged record
 * throws before the object has changed.
 */
#include "pictures/CEffect.h"

#include "framework/archive/CArchive.h"
#include "framework/except/CArchiveException.h"

#include <cmath>

IMPLEMENT_SERIAL(CEffect, CObject, 0)

void CEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nKind << m_fSeconds << m_nRepeat;
        return;
    }
    int nKind = 0, nRepeat = 0;
    float fSeconds = 0.f;
    ar >> nKind >> fSeconds >> nRepeat;
    // Not-a-number passes both comparisons, so it needs the isfinite test.
    if (!std::isfinite(fSeconds) || fSeconds < 0.f || fSeconds > kMaxSeconds)
        throw CArchiveException(CArchiveException::badIndex);
    m_nKind = nKind;
    m_fSeconds = fSeconds;
    m_nRepeat = nRepeat;
}
