/*
 * Snapshots of pages are taken before a year-and-month change and later traded with the live
 * state. CapturePage must run for each affected page before it is rebuilt. Each Exchange then puts
 * the kept objects and texts on the pages and keeps what it displaced, so calls alternate between
 * undo and redo. The kept lists hold plain pointers, so the listed objects and pages must outlive
 * the change.
 */
#include "text/CCalendarChange.h"

#include "document/CDtpPage.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"

#include <utility>

void CCalendarChange::CapturePage(CDtpPage* pPage)
{
    if (!pPage)
        return;
    PageState state;
    state.pPage = pPage;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
        state.objects.push_back(pObj);
        Fields f;
        f.pObj = pObj;
        if (auto* pText = dynamic_cast<CDrawText*>(pObj)) {
            f.wYear = pText->m_wYear;
            f.wMonth = pText->m_wMonth;
            f.strText = pText->m_strText;
            f.strDisplay = pText->m_strDisplay;
            f.lines = pText->m_lines;
        } else if (auto* pTitle = dynamic_cast<CDrawTitle*>(pObj)) {
            f.bTitle = true;
            f.wYear = pTitle->m_wYear;
            f.wMonth = pTitle->m_wMonth;
            f.strText = pTitle->m_strText;
        } else {
            continue;
        }
        // Objects of other kinds get no field record: the object list above restores only their
        // place in the stacking order.
        state.fields.push_back(std::move(f));
    }
    m_pages.push_back(std::move(state));
}

void CCalendarChange::SwapFields(Fields& f)
{
    if (f.bTitle) {
        auto* pTitle = static_cast<CDrawTitle*>(f.pObj);
        std::swap(pTitle->m_wYear, f.wYear);
        std::swap(pTitle->m_wMonth, f.wMonth);
        // SetText runs only when the text differs, which spares a needless outline rebuild. The
        // kept text is copied out first because f.strText is overwritten before the call.
        if (pTitle->m_strText != f.strText) {
            CString text = f.strText;
            f.strText = pTitle->m_strText;
            pTitle->SetText(text);   // rebuilds the outline as well
        }
        return;
    }
    auto* pText = static_cast<CDrawText*>(f.pObj);
    std::swap(pText->m_wYear, f.wYear);
    std::swap(pText->m_wMonth, f.wMonth);
    std::swap(pText->m_strText, f.strText);
    std::swap(pText->m_strDisplay, f.strDisplay);
    std::swap(pText->m_lines, f.lines);
}

void CCalendarChange::Exchange()
{
    for (PageState& state : m_pages) {
        // The page's list is emptied into present before the kept objects go in, so an object on
        // both sides is not listed twice.
        std::vector<CDtpObj*> present;
        CObList& list = state.pPage->m_objects;
        while (!list.IsEmpty())
            present.push_back(static_cast<CDtpObj*>(list.RemoveHead()));
        for (CDtpObj* pObj : state.objects)
            list.AddTail(pObj);
        state.objects.swap(present);
        for (Fields& f : state.fields)
            SwapFields(f);
    }
}

void CCalendarChange::CollectObjects(std::set<CDtpObj*>& objects) const
{
    for (const PageState& state : m_pages)
        objects.insert(state.objects.begin(), state.objects.end());
}

std::vector<CDtpPage*> CCalendarChange::Pages() const
{
    std::vector<CDtpPage*> pages;
    for (const PageState& state : m_pages)
        pages.push_back(state.pPage);
    return pages;
}
