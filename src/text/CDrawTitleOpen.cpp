// Opening a word-art title: its dialog, and the values the user changed written to every
// selected title as one undo step.
#include "text/CDrawTitle.h"

#include "document/CDtpDocument.h"
#include "document/Geometry.h"
#include "framework/strings/CString.h"
#include "text/CTitleExtDlg.h"
#include "text/TitleEffect.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "document/CloneCommand.h"
#include "document/NestCommand.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr UINT IDS_TITLE_ATTRIBUTES = 33181; // "標題屬性"
constexpr int kNestedHistoryRecords = 120;

// The dialog's values, as it starts and as it ends.
struct TitleValues {
    CString strText;
    LOGFONTW logFont{};
    COLORREF crFill = 0;
    int nWarpStyle = 0;
    int nPreset = 0;
    CTitleExtDlg::CustomEffect effect;
    int nCalendarRole = 0;
    WORD wYear = 0;
    WORD wMonth = 0;

    // Both snapshots come through this one reader, so a value the dialog hands back in another
    // form than it was given does not count as a change. OnOpen takes the first before DoModal and
    // the second after OK.
    static TitleValues Of(const CTitleExtDlg& dlg)
    {
        TitleValues v;
        v.strText = dlg.m_strText;
        v.logFont = dlg.m_logFont;
        v.crFill = dlg.m_btnFontColor.GetColor();
        v.nWarpStyle = dlg.m_nWarpStyle;
        v.nPreset = dlg.m_nPreset;
        v.effect = dlg.CurrentEffect();
        v.nCalendarRole = dlg.m_nCalendarRole;
        v.wYear = dlg.m_wCalendarYear;
        v.wMonth = dlg.m_wCalendarMonth;
        return v;
    }
};

// Compares the dialog's two snapshots, not the title's own value, so a selected title keeps its
// own setting wherever the user touched nothing. If the dialog opens on a red title and the colour
// is left alone, a blue title in the selection stays blue. T(after) converts from the dialog's
// type to the field's.
template <typename T, typename U>
void TakeIfChanged(T& field, const U& after, const U& before)
{
    if (after != before)
        field = T(after);
}

} // namespace

BOOL CDrawTitle::OnOpen(CDtpView* pView, int nFlag)
{
    // Without a view the title's own document is used. It may be null too, which is why the
    // history and the modified flag are both guarded below.
    CDtpDocument* pDoc = pView ? pView->GetDocument() : m_pDocument;

    CTitleExtDlg dlg(pView);
    dlg.m_strText = m_strText;
    dlg.m_logFont = m_logFont;
    dlg.m_btnFontColor.SetColor(m_crFill);
    dlg.m_nPaletteIndex = PaletteIndexOfColor(g_BasicColorTable, m_crFill);
    dlg.m_nWarpStyle = m_nWarpStyle;
    dlg.m_nPreset = m_nPreset;
    dlg.m_bOutline = m_effect.nOutline;
    dlg.m_nShadowKind = m_effect.nShadowKind;
    dlg.m_crOutline = COLORREF(m_effect.crOutline);
    dlg.m_nShadowPosition = m_effect.nShadowPosition;
    dlg.m_crShadow = COLORREF(m_effect.crShadow);
    dlg.m_nGradientMode = m_effect.nGradientMode;
    dlg.m_crGradient1 = COLORREF(m_effect.crGradient1);
    dlg.m_crGradient2 = COLORREF(m_effect.crGradient2);
    dlg.m_bThreeColour = m_effect.nThreeColour;
    dlg.m_nCalendarRole = m_nCalendarRole;
    dlg.m_wCalendarYear = m_wYear;
    dlg.m_wCalendarMonth = m_wMonth;
    // Must stand after the last dialog member is filled and before DoModal. Taken earlier, it
    // would report unfilled values as changes by the user.
    const TitleValues before = TitleValues::Of(dlg);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    const TitleValues after = TitleValues::Of(dlg);

    // The titles the values go to: every selected title, or this one alone without a view.
    std::vector<CDrawTitle*> titles;
    if (pView) {
        // The selection can hold other kinds of object; the cast passes over them.
        for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
            if (auto* pTitle = dynamic_cast<CDrawTitle*>(pView->m_selection.GetNext(pos)))
                titles.push_back(pTitle);
        }
    }
    // Also covers a selection without a title in it: the opened title is then the only one
    // changed.
    if (titles.empty())
        titles.push_back(this);

    CString name;
    name.LoadString(IDS_TITLE_ATTRIBUTES);
    CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
    // The count is of selected objects, not of titles. With more than one, the nested processor
    // goes into the document's history as a single record and pHistory is turned to it, so the
    // per-title records below gather there and undo together.
    if (pHistory && pView && pView->m_selection.GetCount() > 1) {
        auto* pNested = new CCommandProcessor(kNestedHistoryRecords);
        pHistory->Submit(new NestCommand(name, pNested), TRUE);
        pHistory = pNested;
    }

    const CTitleExtDlg::CustomEffect& a = after.effect;
    const CTitleExtDlg::CustomEffect& b = before.effect;
    for (CDrawTitle* pTitle : titles) {
        // Submitted before the first field is written, while the title still has its old state. A
        // title just inserted (nFlag 1) gets no record of its own here.
        if (!nFlag && pHistory)
            pHistory->Submit(new CloneCommand(name, pTitle), TRUE);
        TakeIfChanged(pTitle->m_strText, after.strText, before.strText);
        // LOGFONTW has no comparison operator, so the bytes are compared. One changed font
        // property replaces the whole font.
        if (std::memcmp(&after.logFont, &before.logFont, sizeof(LOGFONTW)) != 0)
            pTitle->m_logFont = after.logFont;
        TakeIfChanged(pTitle->m_crFill, after.crFill, before.crFill);
        TakeIfChanged(pTitle->m_nWarpStyle, after.nWarpStyle, before.nWarpStyle);
        TakeIfChanged(pTitle->m_nPreset, after.nPreset, before.nPreset);
        TitleEffect& e = pTitle->m_effect;
        // The custom effect is merged field by field. A named preset replaces the whole record
        // instead, and an index outside the table leaves the effect as it was.
        if (after.nPreset == kCustomTitleEffect) {
            TakeIfChanged(e.nOutline, a.bOutline, b.bOutline);
            TakeIfChanged(e.nShadowKind, a.nShadowKind, b.nShadowKind);
            TakeIfChanged(e.nGradientMode, a.nGradientMode, b.nGradientMode);
            TakeIfChanged(e.nShadowPosition, a.nShadowPosition, b.nShadowPosition);
            TakeIfChanged(e.crGradient1, a.crGradient1, b.crGradient1);
            TakeIfChanged(e.crGradient2, a.crGradient2, b.crGradient2);
            TakeIfChanged(e.crOutline, a.crOutline, b.crOutline);
            TakeIfChanged(e.crShadow, a.crShadow, b.crShadow);
            TakeIfChanged(e.nThreeColour, a.bThreeColour, b.bThreeColour);
        } else if (after.nPreset >= 0 && after.nPreset < int(std::size(kTitleEffectPresets))) {
            e = kTitleEffectPresets[after.nPreset];
        }
        // These two follow the preset assignment because copying the table's record overwrites
        // them.
        e.nApplied = 1;
        e.nSteps = ScreenStepCount();
        // Runs once per title, after text, font and warp are in place. The role, year and month
        // below are stored without another rebuild.
        pTitle->BuildOutline();
        TakeIfChanged(pTitle->m_nCalendarRole, after.nCalendarRole, before.nCalendarRole);
        TakeIfChanged(pTitle->m_wYear, after.wYear, before.wYear);
        TakeIfChanged(pTitle->m_wMonth, after.wMonth, before.wMonth);
        pTitle->UpdateAllViews();
    }

    if (pDoc)
        pDoc->SetModifiedFlag();
    return TRUE;
}
