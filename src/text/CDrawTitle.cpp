#include "text/CDrawTitle.h"

IMPLEMENT_DYNAMIC(CDrawTitle, CGraphObj)

CDrawTitle::CDrawTitle() = default;

CDrawTitle::CDrawTitle(const CRect& position) : CGraphObj(position) {}

CDrawTitle::~CDrawTitle() = default;

void CDrawTitle::BuildOutline()
{
    ++m_nOutlineBuilds;
}
