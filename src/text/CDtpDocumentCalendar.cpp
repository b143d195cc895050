// The document's calendar year and month, applied without asking (the undo step of the
// year-and-month change runs it both ways).
#include "document/CDtpDocument.h"

#include "document/ViewHints.h"
#include "text/CCalendarChange.h"
#include "document/CCommandProcessor.h"

void CDtpDocument::ApplyYearMonth(int nYear, int nMonth)
{
    // Undone or redone from the history: the change kept both states of its pages.
    if (m_nHistoryStep != 0 && m_pCommandProcessor) {
        ReleaseCalendarChanges(false);
        const CCommand* pRecord =
            m_nHistoryStep < 0 ? m_pCommandProcessor->GetCurrent() : m_pCommandProcessor->GetNext();
        for (auto& entry : m_calendarChanges) {
            if (entry.first != pRecord)
                continue;
            UpdateAllViews(nullptr, VIEWHINT_DROP_SELECTION);
            entry.second->Exchange();
            m_nAppliedYear = nYear;
            m_nAppliedMonth = nMonth;
            SetModifiedFlag();
            UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
            return;
        }
    }
    const BOOL bWasApplying = m_bApplyingYearMonth;
    m_bApplyingYearMonth = TRUE;
    m_nChosenYear = nYear;
    m_nChosenMonth = nMonth;
    ChangeYearMonth();
    m_nAppliedYear = nYear;
    m_nAppliedMonth = nMonth;
    m_bApplyingYearMonth = bWasApplying;
}
