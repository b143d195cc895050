/*
 * Keeps a job's page limits and range in the m_pd of a print dialog it owns, so changes made there
 * show here at once, and formats the page description.
 */
#include "framework/printloop/CPrintInfo.h"

#include "framework/printloop/CPrintDialog.h"
#include "framework/printloop/PrintLoopText.h"

#include <QStringList>

#include <algorithm>

CPrintInfo::CPrintInfo() : m_strPageDesc(PrintLoopText::kPageDesc)
{
    // Unlike the dialog's default flags, these omit PD_NOPAGENUMS, so DoModal offers a page range.
    m_pPD = new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION);
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

void CPrintInfo::SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = WORD(std::min<UINT>(nMinPage, 0xFFFF)); }

void CPrintInfo::SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = WORD(std::min<UINT>(nMaxPage, 0xFFFF)); }

UINT CPrintInfo::GetMinPage() const { return m_pPD->m_pd.nMinPage; }

UINT CPrintInfo::GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }

UINT CPrintInfo::GetFromPage() const { return m_pPD->m_pd.nFromPage; }

UINT CPrintInfo::GetToPage() const { return m_pPD->m_pd.nToPage; }

// The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
// With limits 3 and 2, the result is 3.
UINT CPrintInfo::GetFirstPageToPrint() const { return std::clamp(GetFromPage(), GetMinPage(), std::max(GetMinPage(), GetMaxPage())); }

UINT CPrintInfo::GetLastPageToPrint() const { return std::clamp(GetToPage(), GetMinPage(), std::max(GetMinPage(), GetMaxPage())); }

CString CPrintInfo::FormatPageDesc(UINT nFirstPage, UINT nPageCount) const
{
    const QStringList forms = m_strPageDesc.split(QLatin1Char('\n'));
    const QString one = forms.value(0);
    // Two pages from page 3 fill the second form with 3 and 4; without a second form, the first is
    // used with 3 alone.
    if (nPageCount >= 2 && forms.size() > 1 && !forms[1].isEmpty())
        return CString(forms[1].arg(nFirstPage).arg(nFirstPage + nPageCount - 1));
    return CString(one.arg(nFirstPage));
}
