/*
 * Picks portrait or landscape from the document kind, the layout variant and the active view's
 * options, and sets it on the printer. For posters, timetables, cards, invitations and calendars
 * certain variants reverse what the option asks for; envelopes and the remaining kinds go by the
 * variant alone.
 */
#include "view/ApplyPrintOrientation.h"

#include "settings/CurrentDocumentKind.h"
#include "document/CDtpDocument.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CWinApp.h"
#include "framework/print/PrinterModel.h"
#include "view/CDtpView.h"

namespace {
CDtpView* ActiveDtpView()
{
    // A main window that is no frame, or a view of another class, ends in null.
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return pFrame ? dynamic_cast<CDtpView*>(pFrame->GetActiveView()) : nullptr;
}

// Landscape when the option is set, else portrait; the other way round when bReversed.
short Orientation(bool bOption, bool bReversed)
{
    // An option that is set and also reversed cancels out to portrait.
    return bOption != bReversed ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}
} // namespace

BOOL ApplyPrintOrientation(PrinterModel& printer)
{
    if (!printer.GetDevMode())
        return FALSE;
    const CDtpView* pView = ActiveDtpView();
    const bool bTurn = pView && pView->m_nTurnOption != 0;
    const bool bCard = pView && pView->m_nCardOption != 0;
    const int variant = g_nLayoutVariant;

    short nOrientation = DMORIENT_PORTRAIT;
    switch (g_nDocType) {
    case CDtpDocument::kindPoster:
    case CDtpDocument::kindTimetable:
        nOrientation = Orientation(bTurn, variant == 1);
        break;
    case CDtpDocument::kindGreetingCard:
    case CDtpDocument::kindInvitation:
        nOrientation = Orientation(bCard, variant == 2 || variant == 3);
        break;
    case CDtpDocument::kindEnvelope:
        // Variants 1 and 10 still give landscape, 0 and 11 portrait.
        nOrientation = variant >= 1 && variant <= 10 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        break;
    case CDtpDocument::kindCalendar:
        nOrientation = Orientation(bTurn, variant == 1 || variant == 3);
        break;
    default:
        nOrientation = variant == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        break;
    }
    printer.SetOrientation(nOrientation);
    return TRUE;
}
