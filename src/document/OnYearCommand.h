#pragma once
// Records the calendar year and month the document showed before a change.
#include "document/CCommand.h"

class CDtpDocument;

class OnYearCommand : public CCommand {
public:
    // nMonth counts from 0.
    OnYearCommand(CDtpDocument* pDoc, int nYear, int nMonth);
    BOOL Undo() override;

    int GetYear() const { return m_nYear; }
    int GetMonth() const { return m_nMonth; }

protected:
    CDtpDocument* m_pDoc;
    int m_nYear;
    int m_nMonth;
};
