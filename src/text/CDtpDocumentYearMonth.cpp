// The change-year-and-month command of the calendar kind, in its least form: there is no
// calendar dialog yet, so only the chosen year and month of a running ApplyYearMonth are taken
// over; asked from the menu it changes nothing, as a cancelled dialog does.
#include "document/CDtpDocument.h"

void CDtpDocument::OnChangeYearMonth()
{
    if (!m_bApplyingYearMonth)
        return;
    m_nAppliedYear = m_nChosenYear;
    m_nAppliedMonth = m_nChosenMonth;
}
