#pragma once
// What a year-and-month change altered on its pages, kept so that undo and redo put the pages
// back exactly: each page's object list in stacking order and the calendar fields (year, month,
// stored and shown text) of its texts and titles. Exchange swaps the kept state with the pages'
// present one, so the same call undoes and redoes. Objects that are in the kept lists but on
// no page stay alive here; the document deletes them when it lets the change go.
#include "framework/strings/CString.h"
#include "text/CLineRange.h"

#include <set>
#include <vector>

class CDtpObj;
class CDtpPage;

class CCalendarChange {
public:
    // Remembers the present state of pPage (call before the page is rebuilt).
    void CapturePage(CDtpPage* pPage);
    // Swaps every kept page state with the page's present one.
    void Exchange();
    // Every object a kept state lists.
    void CollectObjects(std::set<CDtpObj*>& objects) const;
    // Every page the change covers.
    std::vector<CDtpPage*> Pages() const;

private:
    struct Fields {
        CDtpObj* pObj = nullptr;
        bool bTitle = false;
        unsigned short wYear = 0, wMonth = 0;
        CString strText, strDisplay;
        std::vector<CLineRange> lines;   // the laid-out lines of a text
    };
    struct PageState {
        CDtpPage* pPage = nullptr;
        std::vector<CDtpObj*> objects;
        std::vector<Fields> fields;
    };
    static void SwapFields(Fields& f);
    std::vector<PageState> m_pages;
};
