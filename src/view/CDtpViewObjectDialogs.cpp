// CDtpView: the shading-and-border command and the alignment command, each run through its
// dialog on the selection and recorded as one undo step.
#include "view/CDtpView.h"

#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CGraphAlignDlg.h"
#include "document/CGraphObj.h"
#include "document/CGraphPropertyDlg.h"
#include "controls/FillPatterns.h"
#include "document/Geometry.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/HandleTable.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "document/CCommandProcessor.h"
#include "view/MovingCommand.h"
#include "document/NestCommand.h"
#include "view/PropertyCommand.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace {

constexpr UINT IDS_UNDO_SHADING = 33173;
constexpr UINT IDS_UNDO_ALIGN = 33192;
// Passed to the nested history that CommandTarget makes for a selection of several objects.
constexpr int kHistoryRecords = 120;
// Pen style that goes with width 0: the dialog shows it as index 0, and choosing index 0 writes it
// back.
constexpr int kNoBorderStyle = 5;

// The history the records of one command go to: the document's own for one object, a nested
// history under one named record for several.
CCommandProcessor* CommandTarget(CDtpDocument* pDoc, int nCount, UINT nNameID)
{
    CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
    // The result is null when there is no document or history, so callers test it before
    // submitting.
    if (!pHistory || nCount < 2)
        return pHistory;
    CString name;
    name.LoadString(nNameID);
    auto* pNested = new CCommandProcessor(kHistoryRecords);
    // The nested history is handed over while still empty. The caller then fills it through the
    // returned pointer, and its records together form one step of the outer history.
    pHistory->Submit(new NestCommand(name, pNested), TRUE);
    return pNested;
}

// A reference coordinate of a rectangle along one axis: choice 1 the low edge, 2 the middle,
// 3 the high edge, anything else 0.
int AlignCoordinate(int nChoice, int nLow, int nHigh)
{
    switch (nChoice) {
    case 1: return nLow;
    // The middle is rounded to a whole unit: edges 10 and 50 give 30, edges 10 and 51 also give
    // 30.
    case 2: return (nLow + nHigh) / 2;
    case 3: return nHigh;
    default: return 0;
    }
}

// An open shading dialog owned by the main window (through its owner, else its parent), or null.
CGraphPropertyDlg* FindOpenShadingDialog()
{
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain)
        return nullptr;
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (!pWidget->isVisible())
            continue;
        // A widget that belongs to some other kind of window yields null from the cast and is
        // passed over.
        auto* pDlg = dynamic_cast<CGraphPropertyDlg*>(HandleTable::Permanent(HandleTable::Find(pWidget)));
        if (!pDlg)
            continue;
        CWnd* pOwner = pDlg->GetOwner();
        if (!pOwner)
            pOwner = pDlg->GetParent();
        // The whole parent chain is climbed, so a dialog owned by a child of the main window is
        // found too.
        for (CWnd* p = pOwner; p; p = p->GetParent()) {
            if (p == pMain)
                return pDlg;
        }
    }
    return nullptr;
}

} // namespace

// Turns an index of the dialog's width list into a width. Indexes up to 20 are the width itself;
// above that each step adds 4, so 21 gives 24 and 25 gives 40. An index outside the list is
// clamped to its ends.
int CDtpView::BorderWidthFromIndex(int nIndex)
{
    nIndex = std::clamp(nIndex, 0, CGraphPropertyDlg::kWidthCount - 1);
    return nIndex <= 20 ? nIndex : 4 * nIndex - 60;
}

// The reverse of BorderWidthFromIndex. Widths between two entries fall to the lower one: 24 gives
// index 21, but 23 gives index 20. Widths beyond the list give its last index.
int CDtpView::BorderIndexFromWidth(int nWidth)
{
    if (nWidth <= 0)
        return 0;
    const int nIndex = nWidth <= 20 ? nWidth : (nWidth - 20) / 4 + 20;
    return std::min(nIndex, CGraphPropertyDlg::kWidthCount - 1);
}

// The first selected object fills the dialog, and the accepted result is applied to every object
// in the selection. Nothing happens if that first object is a group or not a graphic object.
void CDtpView::OnShadingBorder()
{
    if (m_selection.IsEmpty())
        return;
    auto* p = dynamic_cast<CGraphObj*>(static_cast<CObject*>(m_selection.GetHead()));
    if (!p || p->IsKindOf(RUNTIME_CLASS(CDrawGroup)))
        return;
    // Only one shading dialog is open at a time; a second request brings the existing one forward.
    if (CGraphPropertyDlg* pOpen = FindOpenShadingDialog()) {
        pOpen->SetActiveWindow();
        return;
    }
    // Fill and border are copied, with default blocks standing in when the object has none. The
    // copies are also the starting point for the new values further down.
    const FillBlock f = p->GetFillBlock() ? *p->GetFillBlock() : FillBlock();
    const BorderBlock b = p->GetBorderBlock() ? *p->GetBorderBlock() : BorderBlock();

    CGraphPropertyDlg dlg(this);
    // Fill kinds 101, 100 and 102 become gradient choices 1, 2 and 3, and other kinds become 0.
    // The same mapping is reversed after the dialog closes.
    dlg.m_nGradient = f.nKind == 101 ? 1 : f.nKind == 100 ? 2 : f.nKind == 102 ? 3 : 0;
    if (dlg.m_nGradient)
        dlg.m_nGradientMiddle = f.nParam;
    dlg.m_nPattern = FillPatternIndex(f.nKind, f.nParam);
    dlg.m_crBorder = b.pen.lopnColor;
    dlg.m_crPattern = f.crFore;
    dlg.m_crBack = f.crBack;
    dlg.m_bNoPrintLines = b.nPenKind == 5 ? 1 : 0;
    dlg.m_nWidthIndex = b.pen.lopnStyle == kNoBorderStyle ? 0 : BorderIndexFromWidth(b.pen.lopnWidth.x);
    if (auto* pLine = dynamic_cast<CDrawLine*>(p)) {
        dlg.m_nLineType = pLine->m_nLineType;
        dlg.m_bRoundEnds = pLine->m_nRoundEnds ? 1 : 0;
        dlg.m_bLineMode = 1;
        // A pattern of -1 fails the range test after the dialog, so the fill kind and parameter
        // stay as they were unless a gradient is chosen.
        dlg.m_nPattern = -1;
    } else if ((p->IsKindOf(RUNTIME_CLASS(CDrawPoly)) && static_cast<CDrawPoly*>(p)->m_nKind == 1) ||
               (p->IsKindOf(RUNTIME_CLASS(CDrawRect)) && static_cast<CDrawRect*>(p)->m_nShape == SHAPE_ARC)) {
        dlg.m_bLineMode = 1;
        dlg.m_nPattern = -1;
    }
    if (RunDialog(dlg) != IDOK)
        return;

    // The middle, when it was never valid, keeps the object's own.
    FillBlock fill = f;
    if (dlg.m_nGradient >= 1 && dlg.m_nGradient <= 3) {
        fill.nKind = dlg.m_nGradient == 1 ? 101 : dlg.m_nGradient == 2 ? 100 : 102;
        fill.nParam = dlg.m_nGradientMiddle;
    } else if (dlg.m_nPattern >= 0 && dlg.m_nPattern < FILL_PATTERN_ENTRIES) {
        fill.nKind = g_FillPatterns[dlg.m_nPattern].nKind;
        fill.nParam = g_FillPatterns[dlg.m_nPattern].nParam;
    }
    fill.crFore = dlg.m_crPattern;
    fill.crBack = dlg.m_crBack;
    BorderBlock border = b;
    border.pen.lopnColor = dlg.m_crBorder;
    border.nPenKind = dlg.m_bNoPrintLines ? 5 : 6;
    const int w = BorderWidthFromIndex(dlg.m_nWidthIndex);
    border.pen.lopnWidth = POINT{w, w};
    // Width and style are kept in step: index 0 gives width 0 and the no-border style, a larger
    // index gives style 0.
    border.pen.lopnStyle = w > 0 ? 0 : kNoBorderStyle;

    CDtpDocument* pDoc = GetDocument();
    CCommandProcessor* pTarget = CommandTarget(pDoc, m_selection.GetCount(), IDS_UNDO_SHADING);
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        // The old values are read from each object in turn, since the selected objects may differ
        // from the first one.
        const FillBlock oldFill = pObj->GetFillBlock() ? *pObj->GetFillBlock() : FillBlock();
        const BorderBlock oldBorder = pObj->GetBorderBlock() ? *pObj->GetBorderBlock() : BorderBlock();
        auto* pLine = dynamic_cast<CDrawLine*>(pObj);
        // The record must be submitted before the object is changed, because it carries the old
        // values for undo. Objects that are not lines pass -1 for the line type and the ends.
        if (pTarget)
            pTarget->Submit(new PropertyCommand(pObj, oldFill, oldBorder, pLine ? pLine->m_nLineType : -1,
                                                pLine ? pLine->m_nRoundEnds : -1),
                            TRUE);
        // A line type of -1 from the dialog leaves both the type and the ends of each line alone.
        if (pLine && dlg.m_nLineType != -1) {
            pLine->m_nLineType = dlg.m_nLineType;
            pLine->m_nRoundEnds = dlg.m_bRoundEnds;
        }
        // Views are notified before and after the change, once for the old look and once for the
        // new.
        pObj->UpdateAllViews();
        pObj->SetFillBlock(fill);
        pObj->SetBorderBlock(border);
        pObj->UpdateAllViews();
    }
    if (pDoc)
        pDoc->SetModifiedFlag();
    RemeasureTexts();
}

void CDtpView::OnUpdateShadingBorder(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    if (!m_selection.IsEmpty()) {
        auto* p = static_cast<CDtpObj*>(m_selection.GetHead());
        const CRuntimeClass* pOleClass = CRuntimeClass::FromName("COleObj");
        // Only the first selected object is judged. The class found by name may be null, so it is
        // tested before use.
        bEnable = (p->IsKindOf(RUNTIME_CLASS(CGraphObj)) && !p->IsKindOf(RUNTIME_CLASS(CDrawGroup)) &&
                   !p->IsAnimatedImage()) ||
                  (pOleClass && p->IsKindOf(pOleClass));
    }
    pCmdUI->Enable(bEnable);
}

// The count must be greater than n, so the alignment command, which passes 1, needs at least two
// objects that may be moved.
BOOL CDtpView::CanArrangeSelection(int n)
{
    return m_selection.GetCount() > n && CanMoveSelection();
}

void CDtpView::OnObjectAlign()
{
    if (!CanArrangeSelection(1))
        return;
    CGraphAlignDlg dlg(this);
    if (RunDialog(dlg) != IDOK)
        return;
    // The dialog's codes become the choices of AlignCoordinate: horizontal 1130 to 1132 and
    // vertical 1127 to 1129 each become 1 to 3. A code of 0 means that axis is left alone.
    const int nHorizontal = dlg.m_nHorizontalCode ? dlg.m_nHorizontalCode - 1129 : 0;
    const int nVertical = dlg.m_nVerticalCode ? dlg.m_nVerticalCode - 1126 : 0;
    if (!nHorizontal && !nVertical)
        return;

    auto* pFirst = static_cast<CDtpObj*>(m_selection.GetHead());
    const CRect ref = ObjectBounds(pFirst);
    const int refX = AlignCoordinate(nHorizontal, ref.left, ref.right);
    const int refY = AlignCoordinate(nVertical, ref.top, ref.bottom);

    CDtpDocument* pDoc = GetDocument();
    CCommandProcessor* pTarget = CommandTarget(pDoc, m_selection.GetCount(), IDS_UNDO_ALIGN);
    POSITION pos = m_selection.GetHeadPosition();
    // The first object is the reference, so it is skipped and does not move.
    m_selection.GetNext(pos);
    while (pos) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        const CRect bounds = ObjectBounds(pObj);
        const int x = AlignCoordinate(nHorizontal, bounds.left, bounds.right);
        const int y = AlignCoordinate(nVertical, bounds.top, bounds.bottom);
        // This is a reference to the live position, so its edges must go into the undo record
        // before OffsetRect changes them.
        const CRect& r = pObj->m_position;
        if (pTarget)
            pTarget->Submit(new MovingCommand(pObj, r.left, r.top, r.right, r.bottom, 0), TRUE);
        pObj->m_rectTracking = pObj->m_position;
        // The area is invalidated at the old place here and at the new place after the move.
        InvalidateObject(pObj);
        // The object is shifted without a change of size. Aligning right edges with the reference
        // at 300 and this object at 220 moves it by 80. An axis without a choice gets a shift of
        // 0.
        pObj->m_position.OffsetRect(nHorizontal ? refX - x : 0, nVertical ? refY - y : 0);
        pObj->Refresh(this, FALSE);
        InvalidateObject(pObj);
    }
    if (pDoc)
        pDoc->SetModifiedFlag();
    RemeasureTexts();
}

void CDtpView::OnUpdateObjectAlign(CCmdUI* pCmdUI)
{
    // Uses the same test as OnObjectAlign, so the command is enabled exactly when it would open
    // its dialog.
    pCmdUI->Enable(CanArrangeSelection(1));
}
