#pragma once
// The document's calendar commands that text carries out: the change of year and month (32806,
// and 1027 from the calendar's page). Every document asks one of these after its own command
// table (DocumentCommandTargets).
#include "framework/wnd/CCmdTarget.h"

class CDtpDocument;

class CalendarCommands : public CCmdTarget {
public:
    explicit CalendarCommands(CDtpDocument& doc) : m_doc(doc) {}
    // Adds this target to every document (done once as the program starts).
    static void Register();

    void OnChangeYearMonth();

private:
    CDtpDocument& m_doc;

    DECLARE_MESSAGE_MAP()
};
