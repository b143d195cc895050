// Opening a text box: its dialog, and the values the user changed written to every selected
// text as one undo step.
#include "text/CDrawText.h"

#include "document/CDtpDocument.h"
#include "framework/strings/CString.h"
#include "text/CTextDlg.h"
#include "view/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "view/CloneCommand.h"
#include "view/NestCommand.h"

#include <cstring>
#include <vector>

namespace {

constexpr UINT IDS_TEXT_ATTRIBUTES = 33180; // "文字屬性"
constexpr int kNestedHistoryRecords = 120;

// The dialog's values, as it starts and as it ends.
struct TextValues {
    CString strText;
    int nHAlign = 0;
    int nVAlign = 0;
    COLORREF crText = 0;
    LOGFONTW logFont{};
    int nCalendarRole = 0;
    WORD wCalendarFlags = 0;
    WORD wYear = 0;
    WORD wMonth = 0;
    int bFit = 0;

    static TextValues Of(const CTextDlg& dlg)
    {
        TextValues v;
        v.strText = dlg.m_strText;
        v.nHAlign = dlg.m_nHAlign;
        v.nVAlign = dlg.m_nVAlign;
        v.crText = dlg.m_btnColor.GetColor();
        v.logFont = dlg.m_logFont;
        v.nCalendarRole = dlg.m_nCalendarRole;
        v.wCalendarFlags = dlg.m_wCalendarFlags;
        v.wYear = dlg.m_wCalendarYear;
        v.wMonth = dlg.m_wCalendarMonth;
        v.bFit = dlg.m_bFit ? 1 : 0;
        return v;
    }
};

// The document's name-list field tokens while its list has at least one row; none otherwise.
std::vector<CString> NameListFieldTokens(const CDtpDocument* pDoc)
{
    if (pDoc->m_nameList.GetRowCount() < 1)
        return {};
    return pDoc->m_nameList.m_columnTokens;
}

} // namespace

BOOL CDrawText::OnOpen(CDtpView* pView, int nFlag)
{
    // A month grid opens the calendar dialogs, which are not built yet: nothing opens. A grid
    // just inserted keeps the year and month its inserter chose.
    if (m_nCalendarRole == CAL_ROLE_NEWBODY)
        return nFlag == 1 ? TRUE : FALSE;
    CDtpDocument* pDoc = pView ? pView->GetDocument() : m_pDocument;

    CTextDlg dlg(pView);
    dlg.m_strText = m_strText;
    dlg.m_nHAlign = m_nAlign;
    dlg.m_nVAlign = m_nVAlign;
    dlg.m_btnColor.SetColor(m_crText);
    dlg.m_nCalendarRole = m_nCalendarRole;
    dlg.m_logFont = m_logFont;
    dlg.m_wCalendarFlags = m_wCalendarFlags;
    dlg.m_wCalendarYear = m_wYear;
    dlg.m_wCalendarMonth = m_wMonth;
    dlg.m_bFit = m_bWordWrap ? FALSE : TRUE;
    if (pDoc) {
        dlg.m_nDocKind = pDoc->m_nDocKind;
        dlg.m_fieldTokens = NameListFieldTokens(pDoc);
    }
    const TextValues before = TextValues::Of(dlg);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    const TextValues after = TextValues::Of(dlg);

    // The texts the values go to: every selected text, or this one alone without a view.
    std::vector<CDrawText*> texts;
    if (pView) {
        for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
            if (auto* pText = dynamic_cast<CDrawText*>(pView->m_selection.GetNext(pos)))
                texts.push_back(pText);
        }
    }
    if (texts.empty())
        texts.push_back(this);

    CString name;
    name.LoadString(IDS_TEXT_ATTRIBUTES);
    CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
    if (pHistory && pView && pView->m_selection.GetCount() > 1) {
        auto* pNested = new CCommandProcessor(kNestedHistoryRecords);
        pHistory->Submit(new NestCommand(name, pNested), TRUE);
        pHistory = pNested;
    }

    for (CDrawText* pText : texts) {
        if (!nFlag && pHistory)
            pHistory->Submit(new CloneCommand(name, pText), TRUE);
        if (after.strText != before.strText)
            pText->m_strText = after.strText;
        if (after.nHAlign != before.nHAlign)
            pText->m_nAlign = after.nHAlign;
        if (after.nVAlign != before.nVAlign)
            pText->m_nVAlign = after.nVAlign;
        if (after.crText != before.crText)
            pText->m_crText = after.crText;
        if (std::memcmp(&after.logFont, &before.logFont, sizeof(LOGFONTW)) != 0)
            pText->m_logFont = after.logFont;
        if (after.nCalendarRole != before.nCalendarRole)
            pText->m_nCalendarRole = after.nCalendarRole;
        if (after.wCalendarFlags != before.wCalendarFlags) {
            pText->m_wCalendarFlags = after.wCalendarFlags;
            if (after.wCalendarFlags & CAL_FLAG_PLANNER)
                pText->m_border.pen.lopnStyle = 0;
        }
        if (after.wYear != before.wYear)
            pText->m_wYear = after.wYear;
        if (after.wMonth != before.wMonth)
            pText->m_wMonth = after.wMonth;
        if (after.bFit != before.bFit)
            pText->m_bWordWrap = after.bFit ? FALSE : TRUE;
        pText->UpdateAllViews();
    }

    if (pDoc)
        pDoc->SetModifiedFlag();
    if (pView)
        pView->RemeasureTexts();
    return TRUE;
}
