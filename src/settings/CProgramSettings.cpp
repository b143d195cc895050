/*
 * Range-checks the Saturday mode before storing it.
 */
#include "settings/CProgramSettings.h"

void CProgramSettings::SetSaturdayOff(int nMode)
{
    // Both -1 and 3 store 0; 2 stays 2.
    m_nSaturdayOff = (nMode >= 0 && nMode <= 2) ? nMode : 0;
}
