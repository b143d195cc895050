// The change-year-and-month command of the calendar kind: finds what the pages show, asks the
// new year and start month, moves the month grids, labels and titles by the change and rebuilds
// the calendar area of the page for the new month. Its undo step keeps both states of the
// rebuilt pages, so undo and redo put back exactly the page that was there.
#include "document/CDtpDocument.h"

#include "settings/CurrentDocumentKind.h"
#include "document/CDtpPage.h"
#include "document/CalendarGrid.h"
#include "document/ViewHints.h"
#include "framework/collections/CObList.h"
#include "framework/wnd/CWnd.h"
#include "text/CCalendarChange.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "text/CDtpCalendar.h"
#include "text/CDtpCalendarDlg.h"
#include "document/CCommandProcessor.h"
#include "document/OnYearCommand.h"
#include "view/CDtpView.h"

#include <QDate>

#include <algorithm>
#include <climits>
#include <set>

namespace {

// A yearly calendar (layout variants 2 and 3) changes years only.
bool IsYearlyVariant(int nVariant) { return (nVariant & ~1) == 2; }

// Moves a (year, month 1..12) pair by dY years and dM months; a yearly calendar moves the year.
void ShiftYearMonth(int& nYear, int& nMonth, int dY, int dM, bool bYearly)
{
    nYear += dY;
    if (bYearly)
        return;
    int m = nMonth - 1 + dM;
    // Division rounded down, so going back past January takes a year off. Month 2 moved by -3
    // gives m = -2: the year drops by 13 / 12 = 1, and m wraps to 10, which is November of the
    // year before.
    nYear += m >= 0 ? m / 12 : -((11 - m) / 12);
    m = ((m % 12) + 12) % 12;
    nMonth = m + 1;
}

// Clamps first, because a plain cast would wrap a negative year round to a large one.
WORD ToWord(int n) { return WORD(std::clamp(n, 0, 0xFFFF)); }

}   // namespace

// Serves both the command and ApplyYearMonth, which sets m_bApplyingYearMonth and the chosen
// values beforehand. Nothing is changed until the new month is known. The pages are picked and
// captured ahead of the shift, because the undo step needs them as they were before the rebuild.
void CDtpDocument::ChangeYearMonth()
{
    if (m_nDocKind != kindCalendar || m_pages.IsEmpty())
        return;

    // 1. What the scanned pages show now.
    std::vector<CDtpPage*> scanned;
    // Just after a template was applied the leading pages are scanned, page 1 ahead of page 0 for
    // kind option 2. In other cases only the current page counts.
    if (m_bCalendarTemplateApplied && !m_bCalendarPageAdded) {
        if (m_nKindOption == 2 && GetPage(1))
            scanned.push_back(GetPage(1));
        scanned.push_back(GetPage(0));
    } else if (CDtpPage* pPage = GetCurrentPage()) {
        scanned.push_back(pPage);
    }
    const QDate today = QDate::currentDate();
    // -1 stands for not found. The title values start at INT_MAX so that std::min takes the first
    // one met.
    int nShownYear = -1, nShownMonth = -1;          // month from 0
    int nTitleYear = INT_MAX, nTitleMonth = INT_MAX;
    CDrawTitle* pYearTitle = nullptr;
    CDrawTitle* pMonthTitle = nullptr;
    CDrawText* pBase = nullptr;
    std::vector<CDrawText*> firstGrids;
    bool bMet = false;
    for (CDtpPage* pPage : scanned) {
        for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
            CObject* pObj = pPage->m_objects.GetNext(pos);
            if (auto* pTitle = dynamic_cast<CDrawTitle*>(pObj)) {
                switch (pTitle->m_nCalendarRole) {
                // The year and month for these captions are taken from today's date, not from the
                // title's own fields. If there are several, the last one met is the one rewritten
                // at the end.
                case CAL_ROLE_YEAR:
                    nShownYear = today.year();
                    nShownMonth = today.month() - 1;
                    pYearTitle = pTitle;
                    bMet = true;
                    break;
                case CAL_ROLE_MONTH:
                    nShownMonth = today.month() - 1;
                    pMonthTitle = pTitle;
                    bMet = true;
                    break;
                case CAL_ROLE_NEWYEAR:
                case CAL_ROLE_NEWMONTH:
                    nTitleYear = std::min(nTitleYear, int(pTitle->m_wYear));
                    nTitleMonth = std::min(nTitleMonth, int(pTitle->m_wMonth));
                    bMet = true;
                    break;
                default:
                    break;
                }
            } else if (auto* pText = dynamic_cast<CDrawText*>(pObj)) {
                if (pText->m_nCalendarRole != CAL_ROLE_NEWBODY)
                    continue;
                bMet = true;
                // The earliest month grid becomes the base. Counting in months orders across
                // years: December 1999 gives 24000 and January 2000 gives 24001. On a tie the
                // first one met stays.
                if (!pBase || pText->m_wYear * 12 + pText->m_wMonth < pBase->m_wYear * 12 + pBase->m_wMonth)
                    pBase = pText;
                if (firstGrids.size() < 3)
                    firstGrids.push_back(pText);
            }
        }
    }
    // A page without any calendar caption or month grid ends the command before the dialog
    // appears.
    if (!bMet)
        return;

    // 2. A small grid beside a large one: the large one is the month of the page.
    if (firstGrids.size() >= 3) {
        // pBase cannot be null here, since each grid in firstGrids was offered to it as well. The
        // base gives way to the first grid more than twice as wide and as high: a base of 300 by
        // 200 yields to a grid of 700 by 500. The absolute values allow for rectangles with
        // swapped edges.
        const CRect base = *pBase->GetPosition();
        for (CDrawText* pGrid : firstGrids) {
            const CRect r = *pGrid->GetPosition();
            if (std::abs(base.Width()) < std::abs(r.Width()) / 2 && std::abs(base.Height()) < std::abs(r.Height()) / 2) {
                pBase = pGrid;
                break;
            }
        }
    }
    int nBaseYear = -1, nBaseMonth = -1;
    if (pBase) {
        nBaseYear = pBase->m_wYear;
        // Grids store the month from 1, while the dialog and the shift count from 0.
        nBaseMonth = pBase->m_wMonth - 1;
    }

    // 3. The dialog's preset.
    bool bOfferToday = m_bOfferCurrentDate;
    // Only dated captions were found. Their date becomes the base, so that they shift correctly,
    // but the dialog opens on today's date.
    if (nShownYear < 0 && nShownMonth < 0 && !pBase) {
        if (nTitleYear != INT_MAX)
            nBaseYear = nTitleYear;
        if (nTitleMonth != INT_MAX)
            nBaseMonth = nTitleMonth - 1;
        bOfferToday = true;
    }
    // What the page shows falls back to the base. If that is missing too, the value stays -1 and
    // the dialog takes the current year or month.
    if (nShownYear < 0)
        nShownYear = nBaseYear;
    if (nShownMonth < 0)
        nShownMonth = nBaseMonth;

    // 4. The new year and month.
    const bool bYearly = IsYearlyVariant(m_nLayoutVariant);
    int nNewYear = 0, nNewMonth = 0;
    CCalendarChange* pChange = nullptr;
    // The values come from ApplyYearMonth, so there is no dialog and no new undo step. pChange
    // stays null, and the objects taken off are deleted at the end.
    if (m_bApplyingYearMonth) {
        nNewYear = m_nChosenYear;
        nNewMonth = m_nChosenMonth;
    } else {
        CDtpCalendarDlg dlg(0, GetFirstDtpView());
        dlg.m_nRequestedYear = bOfferToday || nShownYear < 0 ? -1 : nShownYear;
        dlg.m_nRequestedMonth = bOfferToday || nShownMonth < 0 ? -1 : nShownMonth;
        dlg.m_bYearly = (g_nLayoutVariant & 2) != 0;
        const std::intptr_t nAnswer = dlg.DoModal();
        // Cancel leaves here, before any page or history record has been touched.
        if (nAnswer != IDOK)
            return;
        nNewYear = dlg.m_nYear;
        nNewMonth = std::clamp(dlg.m_nStartMonth, 0, 11);
        pChange = new CCalendarChange;
    }

    // 6 (pages). The pages rebuilt; the change keeps their state from before.
    std::vector<CDtpPage*> pages;
    // Right after a template was applied every page is rebuilt, not just the scanned ones; later
    // only the current page is.
    if (m_bCalendarTemplateApplied && !m_bCalendarPageAdded) {
        for (POSITION pos = m_pages.GetHeadPosition(); pos;)
            pages.push_back(static_cast<CDtpPage*>(m_pages.GetNext(pos)));
    } else if (CDtpPage* pPage = GetCurrentPage()) {
        pages.push_back(pPage);
    }
    if (pChange) {
        // Has to run before the rebuild takes objects off, or the change would hold the new state
        // as the old one.
        for (CDtpPage* pPage : pages)
            pChange->CapturePage(pPage);
        // Drops entries whose record has left the history before a new record is allocated.
        // Entries are matched by address, so a stale one could otherwise be taken for a new
        // command placed at the same address.
        ReleaseCalendarChanges(false);
        auto* pRecord = new OnYearCommand(this, nShownYear, nShownMonth);
        if (GetCommandProcessor() && GetCommandProcessor()->Submit(pRecord, TRUE)) {
            // The pair is entered before the second release, which then drops the changes of any
            // records that left the history through this Submit.
            m_calendarChanges.emplace_back(pRecord, pChange);
            ReleaseCalendarChanges(false);
        } else {
            // Without a history record the rebuild still goes on. pChange is set to null so that
            // the objects taken off are deleted below instead of being kept for an undo.
            delete pRecord;
            delete pChange;
            pChange = nullptr;
        }
    }
    m_nAppliedYear = nNewYear;
    m_nAppliedMonth = nNewMonth;

    // 5. The shift.
    if (nBaseYear < 0)
        nBaseYear = nNewYear;
    if (nBaseMonth < 0)
        nBaseMonth = nNewMonth;
    int dY = nNewYear - nBaseYear;
    int dM = bYearly ? 0 : nNewMonth - nBaseMonth;
    // Gives both parts the same sign. From November 1999 to February 2000, dY = 1 and dM = -9
    // become 0 and 3. ShiftYearMonth reaches the same month either way, but titles with the
    // NEWBODY role add dY alone and would otherwise move a year too far.
    if (nNewYear > nBaseYear && dM < 0) {
        dM += 12;
        dY -= 1;
    } else if (nNewYear < nBaseYear && dM > 0) {
        dM -= 12;
        dY += 1;
    }

    // 6. The rebuild; the removed objects stay with the undo step when there is one.
    CObList removed;
    RebuildCalendarPages(pages, nNewYear, nNewMonth, dY, dM, bYearly, &removed);
    // Used only to write the plain year and month captions, which RebuildCalendarPages leaves
    // alone. A caption that was not found is null and is skipped.
    CDtpCalendar titles(nNewYear, nNewMonth);
    titles.SetMonthTitle(pMonthTitle);
    titles.SetYearTitle(pYearTitle);
    // With an undo step the removed objects belong to the captured state, so only the list is
    // emptied and ReleaseCalendarChanges deletes them later. Without one nothing else holds them,
    // and they go now.
    if (!pChange)
        CDtpObj::DeleteObjects(removed);
    else
        removed.RemoveAll();

    // 7.
    m_bCalendarPageAdded = FALSE;
    // With this flag cleared, the next run scans and rebuilds only the current page.
    m_bCalendarTemplateApplied = FALSE;
    SetModifiedFlag();
    UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
}

// Works page by page in two passes. The first clones one template of each kind, takes the old day
// objects off and shifts the dated captions and grids in place; the second lays out the new month
// from the templates. nMonth counts from 0, while the objects' own m_wMonth counts from 1.
void CDtpDocument::RebuildCalendarPages(const std::vector<CDtpPage*>& pages, int nYear, int nMonth, int dY, int dM,
                                        bool bYearly, CObList* pRemoved)
{
    // Comes first because a view's selection may point at objects that are about to be taken off.
    UpdateAllViews(nullptr, VIEWHINT_DROP_SELECTION);
    // With a list, ownership of the object passes to the caller through it. Without one the object
    // is destroyed here, so its pointer must not be used after the call.
    auto takeOff = [pRemoved](CDtpPage* pPage, CDtpObj* pObj) {
        pPage->RemoveObject(pObj);
        if (pRemoved) {
            pRemoved->AddTail(pObj);
        } else {
            pObj->FreeMembers();
            delete pObj;
        }
    };
    for (CDtpPage* pPage : pages) {
        int nLeft = INT_MAX, nTop = INT_MAX, nRight = INT_MIN, nBottom = INT_MIN;
        bool bFrame = false;
        CDrawText* pWeekTemplate = nullptr;
        CDrawText* pNumberTemplate = nullptr;
        CDrawText* pNoteTemplate = nullptr;
        CDtpObj* pPictureTemplate = nullptr;
        std::vector<CDtpObj*> objects;
        // A copy of the list, because takeOff removes objects from the page while they are being
        // walked.
        for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;)
            objects.push_back(static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos)));
        for (CDtpObj* pObj : objects) {
            if (auto* pText = dynamic_cast<CDrawText*>(pObj)) {
                const CRect r = pText->m_position;
                switch (pText->m_nCalendarRole) {
                case CAL_ROLE_WEEK:
                    nLeft = std::min(nLeft, int(r.left));
                    nTop = std::min(nTop, int(r.top));
                    nRight = std::max(nRight, int(r.right));
                    if (!pWeekTemplate) {
                        // The reverse of WeekdayLabelRect, which makes a label a sixteenth of the
                        // frame high: a label 100 high at top 500 gives a bottom of 2100. Only the
                        // first label sets it, while left, top and right grow over all labels.
                        nBottom = nTop + 16 * r.Height();
                        // Cloned before takeOff, which may delete the original. The later labels
                        // only widen the frame and are taken off as well.
                        pWeekTemplate = static_cast<CDrawText*>(pText->Clone(nullptr));
                        bFrame = true;
                    }
                    takeOff(pPage, pText);
                    break;
                case CAL_ROLE_NUMBER:
                    if (!pNumberTemplate)
                        pNumberTemplate = static_cast<CDrawText*>(pText->Clone(nullptr));
                    takeOff(pPage, pText);
                    break;
                case CAL_ROLE_DATE:
                    if (!pNoteTemplate)
                        pNoteTemplate = static_cast<CDrawText*>(pText->Clone(nullptr));
                    takeOff(pPage, pText);
                    break;
                case CAL_ROLE_NEWYEAR:
                    // Year captions take the new year outright instead of the shift, and the text
                    // is rewritten only if the year differs.
                    if (pText->m_wYear != nYear) {
                        pText->m_wYear = ToWord(nYear);
                        pText->SetCalendarYear();
                    }
                    break;
                case CAL_ROLE_NEWMONTH:
                case CAL_ROLE_NEWBODY: {
                    // Grids and month captions move by the shift, so several on one page keep
                    // their distance: May, June and July moved by two months become July, August
                    // and September.
                    int y = pText->m_wYear, m = pText->m_wMonth;
                    ShiftYearMonth(y, m, dY, dM, bYearly);
                    // Compared before the new month is stored. A move by whole years leaves the
                    // month, and so the caption's text, as it is.
                    const bool bMonthChanged = m != pText->m_wMonth;
                    pText->m_wYear = ToWord(y);
                    pText->m_wMonth = ToWord(m);
                    if (pText->m_nCalendarRole == CAL_ROLE_NEWMONTH && bMonthChanged)
                        pText->SetCalendarMonth();
                    break;
                }
                default:
                    break;
                }
            } else if (auto* pTitle = dynamic_cast<CDrawTitle*>(pObj)) {
                if (pTitle->m_nCalendarRole == CAL_ROLE_NEWYEAR) {
                    if (pTitle->m_wYear != nYear) {
                        pTitle->m_wYear = ToWord(nYear);
                        pTitle->SetCalendarYear();
                    }
                } else if (pTitle->m_nCalendarRole == CAL_ROLE_NEWBODY) {
                    // Only the year part of the shift is applied to these titles; their month
                    // stays.
                    pTitle->m_wYear = ToWord(pTitle->m_wYear + dY);
                } else if (pTitle->m_nCalendarRole == CAL_ROLE_NEWMONTH) {
                    int y = pTitle->m_wYear, m = pTitle->m_wMonth;
                    ShiftYearMonth(y, m, dY, dM, bYearly);
                    // As for the text captions, this must be read before m_wMonth is overwritten,
                    // since it decides whether the title's text and outline are redone.
                    const bool bMonthChanged = m != pTitle->m_wMonth;
                    pTitle->m_wYear = ToWord(y);
                    pTitle->m_wMonth = ToWord(m);
                    if (bMonthChanged)
                        pTitle->SetCalendarMonth();
                }
            } else if (pObj->GetCalendarRole() == CalendarGrid::kDayPictureRole) {
                // Of the kinds left only pictures take a calendar role.
                nBottom = std::max(nBottom, int(pObj->m_position.bottom));
                // The first picture met becomes the model for every day of the new month.
                if (!pPictureTemplate)
                    pPictureTemplate = pObj->Clone(nullptr);
                takeOff(pPage, pObj);
            }
        }
        // The day objects are laid out in the frame the weekday labels span; a page without
        // them has no frame and gets no calendar area.
        if (bFrame) {
            // The order decides what lies on top, as each call adds above the one before: the
            // pictures come before the numbers and note boxes so that they do not cover them. A
            // kind not found on the page has a null template and is skipped.
            CDtpCalendar calendar(nYear, nMonth);
            calendar.SetFrame(pPage, nLeft, nTop, nRight, nBottom);
            calendar.AddWeekdayLabels(pWeekTemplate);
            calendar.AddDayPictures(pPictureTemplate);
            calendar.AddDayNumbers(pNumberTemplate);
            calendar.AddDayNoteBoxes(pNoteTemplate);
        }
        // The templates are private clones that were never put on the page, so they are freed
        // here, also when there was no frame to fill.
        for (CDtpObj* pTemplate : std::initializer_list<CDtpObj*>{pWeekTemplate, pNumberTemplate, pNoteTemplate,
                                                                    pPictureTemplate}) {
            if (pTemplate) {
                pTemplate->FreeMembers();
                delete pTemplate;
            }
        }
    }
}

// Drops the changes whose history record is gone, those that involve pLeaving, or all of them with
// bAll, and then deletes the objects that nothing refers to any longer. Callers run it before
// relying on m_calendarChanges, so that the entries match the history.
void CDtpDocument::ReleaseCalendarChanges(bool bAll, const CDtpPage* pLeaving)
{
    std::vector<CCalendarChange*> gone;
    std::vector<std::pair<const CCommand*, CCalendarChange*>> kept;
    for (auto& entry : m_calendarChanges) {
        bool bLive = false;
        if (!bAll && m_pCommandProcessor) {
            const CObList& records = m_pCommandProcessor->GetRecords();
            // The search compares addresses and does not follow the stored pointer, because the
            // command may already have been deleted.
            bLive = records.Find(const_cast<CCommand*>(entry.first)) != nullptr;
        }
        if (bLive && pLeaving) {
            const std::vector<CDtpPage*> pages = entry.second->Pages();
            // A change that captured the leaving page cannot be exchanged any more, even if its
            // record is still in the history.
            bLive = std::find(pages.begin(), pages.end(), pLeaving) == pages.end();
        }
        if (bLive)
            kept.push_back(entry);
        else
            gone.push_back(entry.second);
    }
    // Stored before the objects are collected, so that the loop over m_calendarChanges below sees
    // only the surviving changes.
    m_calendarChanges = std::move(kept);
    if (gone.empty())
        return;
    // Everything still in use: the objects on the document's pages and those kept by the surviving
    // changes. One object can be in several of these places, so leaving a dropped change is no
    // reason by itself to delete it.
    std::set<CDtpObj*> held;
    for (POSITION pos = m_pages.GetHeadPosition(); pos;) {
        const CObList& objects = static_cast<CDtpPage*>(m_pages.GetNext(pos))->m_objects;
        for (POSITION p = objects.GetHeadPosition(); p;)
            held.insert(static_cast<CDtpObj*>(objects.GetNext(p)));
    }
    for (auto& entry : m_calendarChanges)
        entry.second->CollectObjects(held);
    // A set, so an object recorded by two dropped changes is deleted once. Each change hands over
    // its objects before it is deleted itself.
    std::set<CDtpObj*> released;
    for (CCalendarChange* pChange : gone) {
        pChange->CollectObjects(released);
        delete pChange;
    }
    for (CDtpObj* pObj : released) {
        // After an undone change is dropped, the month back on the page is in held and stays,
        // while the objects of the undone month are found nowhere else and are freed.
        if (!held.count(pObj)) {
            pObj->FreeMembers();
            delete pObj;
        }
    }
}
