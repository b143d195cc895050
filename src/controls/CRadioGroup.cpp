/*
 * Keeps a current id inside an inclusive range, where SetRange stores the new limits first because
 * SetCurrent checks against them.
 */
#include "controls/CRadioGroup.h"

IMPLEMENT_SERIAL(CRadioGroup, CObject, 0)

void CRadioGroup::SetRange(int nFirst, int nLast, int nCurrent)
{
    if (nLast < nFirst)
        return;
    m_nFirst = nFirst;
    m_nLast = nLast;
    SetCurrent(nCurrent);
}

void CRadioGroup::SetCurrent(int nID)
{
    if (nID >= m_nFirst && nID <= m_nLast)
        m_nCurrent = nID;
}
