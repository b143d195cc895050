#pragma once
// A blank page for the documents the tests build page by page.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"

namespace velmet::test {

// A blank page of cx by cy at the end of doc, which owns it.
inline CDtpPage* AddBlankPage(CDtpDocument& doc, int cx, int cy)
{
    auto* page = new CDtpPage(cx, cy, 0, 0, FALSE);
    page->m_pDocument = &doc;
    doc.m_pages.AddTail(page);
    return page;
}

} // namespace velmet::test
