// The document's calendar year and month.
#include "document/CDtpDocument.h"

void CDtpDocument::ApplyYearMonth(int nYear, int nMonth)
{
    // No calendar objects exist yet: the applied year and month are only recorded.
    m_bApplyingYearMonth = TRUE;
    m_nAppliedYear = nYear;
    m_nAppliedMonth = nMonth;
    m_bApplyingYearMonth = FALSE;
}
