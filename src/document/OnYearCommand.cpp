#include "document/OnYearCommand.h"

#include "settings/UndoLabels.h"
#include "document/CDtpDocument.h"

OnYearCommand::OnYearCommand(CDtpDocument* pDoc, int nYear, int nMonth)
    : CCommand(g_strUndoYearMonth), m_pDoc(pDoc), m_nYear(nYear), m_nMonth(nMonth)
{
}

BOOL OnYearCommand::Undo()
{
    if (!m_pDoc)
        return TRUE;
    // The document applies the stored pair and rebuilds its calendars; the pair it showed
    // until now is what the next exchange puts back.
    const int nYear = m_pDoc->m_nAppliedYear;
    const int nMonth = m_pDoc->m_nAppliedMonth;
    m_pDoc->ApplyYearMonth(m_nYear, m_nMonth);
    m_nYear = nYear;
    m_nMonth = nMonth;
    return TRUE;
}
