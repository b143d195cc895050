#include "text/CLineRange.h"

CLineRange::CLineRange(CDrawText* pOwner) : m_pOwner(pOwner) {}
