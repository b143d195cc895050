/*
 * Two command ids lead to one handler that forwards to the document; the factory handed to
 * DocumentCommandTargets makes a target bound by reference to the document it is given, so the
 * target must not outlive it.
 */
#include "text/CalendarCommands.h"

#include "document/CDtpDocument.h"
#include "document/DocumentCommandTargets.h"
#include "framework/wnd/MessageMap.h"

#include <memory>

BEGIN_MESSAGE_MAP(CalendarCommands, CCmdTarget)
    ON_COMMAND(32806, &CalendarCommands::OnChangeYearMonth)
    ON_COMMAND(1027, &CalendarCommands::OnChangeYearMonth)
END_MESSAGE_MAP()

void CalendarCommands::Register()
{
    DocumentCommandTargets::Register([](CDtpDocument& doc) { return std::make_unique<CalendarCommands>(doc); });
}

void CalendarCommands::OnChangeYearMonth() { m_doc.ChangeYearMonth(); }

namespace {
// Every program that links text carries its calendar commands to the documents.
const bool s_calendarCommandsRegistered = (CalendarCommands::Register(), true);
} // namespace
