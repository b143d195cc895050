// The editing view's commands that add a new object to the current page (the object is made,
// parked off the page, recorded as one undo step, then placed on the middle of the window), and
// the open command.
#include "view/CDtpView.h"

#include "document/CDrawGroup.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "document/ViewHints.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/object/CRuntimeClass.h"
#include "framework/wnd/CCmdUI.h"
#include "pictures/CCreateQRCode.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "text/CDtpCalendarDlg.h"
#include "document/CCommandProcessor.h"
#include "view/InsDelCommand.h"

#include <QFileInfo>

namespace {

constexpr UINT IDS_ADD_OBJECT = 33195;   // "加入物件"
constexpr int kNewObjectSide = 150;       // page units
constexpr float kFourPointStarParam = 0.41875f;
constexpr UINT kMonthGridFlags = 0x27;     // dynamic rows, weekdays, lunar dates, small lunar names
constexpr UINT kPlannerGridFlags = 0x1003; // planner, dynamic rows, weekdays
constexpr int kBusinessCardKind = 6;
constexpr UINT IDS_NOT_IN_THIS_VERSION = 33769;   // "這個版本並不提供此項功能."
// How far a new month grid grows beyond the default rectangle on each side: (x, y).
constexpr CSize kMonthGridGrowth(150, 90);
constexpr CSize kPlannerGridGrowth(150, 150);

// A one-unit square far outside every page, where a new object waits until it is placed.
const CRect kParking(-10000, -10000, -9999, -9999);

struct ShapeCommand {
    UINT nId;
    UINT nShape;
};
constexpr ShapeCommand kShapeCommands[] = {
    {32850, SHAPE_RECTANGLE}, {32851, SHAPE_ROUNDRECT},  {32852, SHAPE_ELLIPSE},
    {32860, SHAPE_ARC},       {32916, SHAPE_TRIANGLE},   {32917, SHAPE_TRAPEZOID},
    {32918, SHAPE_PARALLELOGRAM}, {32919, SHAPE_DIAMOND}, {32920, SHAPE_HEXAGON},
    {32921, SHAPE_OCTAGON},   {32922, SHAPE_CROSS},      {32923, SHAPE_BOX3D},
    {32925, SHAPE_PENTAGON},  {32948, SHAPE_ARROW},      {32924, SHAPE_BALLOON},
    {32936, SHAPE_STAR},      {32932, SHAPE_HEART},      {32933, SHAPE_FOURPOINTSTAR},
};

} // namespace

int CDtpView::ShapeKindOfCommand(UINT nId)
{
    for (const ShapeCommand& c : kShapeCommands) {
        if (c.nId == nId)
            return int(c.nShape);
    }
    return -1;
}

void CDtpView::GetNewObjectSize(CSize& size)
{
    size = CSize(kNewObjectSide, kNewObjectSide);
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage || !pDoc->IsSmallPageKind())
        return;
    // A page that is one small item: the new object takes the page's size, a side below the
    // default cut to three quarters.
    size = CSize(pPage->m_nWidth, pPage->m_nHeight);
    if (size.cx < kNewObjectSide)
        size.cx = size.cx * 3 / 4;
    if (size.cy < kNewObjectSide)
        size.cy = size.cy * 3 / 4;
}

CRect CDtpView::GetNewObjectRect()
{
    CSize size;
    GetNewObjectSize(size);
    return GetNewObjectRect(size);
}

CDtpObj* CDtpView::CreateNewObject(const CRuntimeClass* pClass, BOOL bRecord)
{
    CDtpPage* pPage = GetCurrentPage();
    CDtpDocument* pDoc = GetDocument();
    if (!pPage || !pDoc || !pClass)
        return nullptr;
    CObject* pMade = pClass->CreateObject();
    auto* pObj = dynamic_cast<CDtpObj*>(pMade);
    if (!pObj) {
        delete pMade;
        return nullptr;
    }
    pPage->AddObject(pObj);
    pObj->m_position = kParking;
    pObj->m_rectTracking = kParking;
    pObj->Refresh(this, TRUE);
    Select(pObj, FALSE);
    if (bRecord) {
        CString name;
        name.LoadString(IDS_ADD_OBJECT);
        pDoc->GetCommandProcessor()->Submit(new InsDelCommand(name, &pPage->m_objects, pObj, -1, FALSE, 0), TRUE);
    }
    return pObj;
}

int CDtpView::GetObjectIndex(const CDtpObj* pObj)
{
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage)
        return 0;
    int n = 0;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos; ++n) {
        if (pPage->m_objects.GetNext(pos) == pObj)
            break;
    }
    return n;
}

void CDtpView::PlaceNewObject(CDtpObj* pObj)
{
    CSize size;
    GetNewObjectSize(size);
    const CRect rect = GetNewObjectRect(size);
    pObj->m_position = rect;
    pObj->m_rectTracking = rect;
    if (auto* pGraph = dynamic_cast<CGraphObj*>(pObj))
        pGraph->m_ptCenter = rect.CenterPoint();
    pObj->Refresh(this, TRUE);
    Select(pObj, FALSE);
}

void CDtpView::OnInsertShape(UINT nId)
{
    const int nShape = ShapeKindOfCommand(nId);
    if (nShape < 0)
        return;
    auto* pShape = static_cast<CDrawRect*>(CreateNewObject(RUNTIME_CLASS(CDrawRect), TRUE));
    if (!pShape)
        return;
    pShape->m_nShape = UINT(nShape);
    if (nShape == SHAPE_FOURPOINTSTAR)
        pShape->SetHandleParam(kFourPointStarParam);
    PlaceNewObject(pShape);
    UpdateObjectPanel(0);
    GetDocument()->SetModifiedFlag();
}

void CDtpView::OnInsertText()
{
    CDtpObj* pText = CreateNewObject(RUNTIME_CLASS(CDrawText), TRUE);
    if (!pText)
        return;
    if (!pText->OnOpen(this, 1)) {
        CancelNewObject(pText);
        return;
    }
    PlaceNewObject(pText);
    RemeasureTexts();
}

// ---- titles, month grids, OLE objects and QR cards ---------------------------------------------------

// Takes a just-inserted object out again after its editor was cancelled: the insertion step is
// undone and leaves the history, so that no Redo brings back an object that was never filled in.
void CDtpView::CancelNewObject(CDtpObj* pObj)
{
    OnUpdate(nullptr, VIEWHINT_OBJECT, pObj);
    OnEditUndo();
    if (CDtpDocument* pDoc = GetDocument())
        if (CCommandProcessor* pHistory = pDoc->GetCommandProcessor())
            pHistory->DropRedo();
}

void CDtpView::OnInsertTitle()
{
    CDtpObj* pTitle = CreateNewObject(RUNTIME_CLASS(CDrawTitle), TRUE);
    if (!pTitle)
        return;
    if (!pTitle->OnOpen(this, 1)) {
        CancelNewObject(pTitle);
        return;
    }
    // Placed without telling the frame panel of each step; it hears once, below.
    m_bNotifyFramePanel = FALSE;
    const CRect rect = GetNewObjectRect();
    pTitle->m_position = rect;
    pTitle->m_rectTracking = rect;
    if (auto* pGraph = dynamic_cast<CGraphObj*>(pTitle))
        pGraph->m_ptCenter = rect.CenterPoint();
    pTitle->Refresh(this, TRUE);
    m_bNotifyFramePanel = TRUE;
    pTitle->UpdateAllViews();
    Select(pTitle, FALSE);
    UpdateObjectPanel(0);
    GetDocument()->SetModifiedFlag();
}

void CDtpView::OnInsertMonthGrid() { InsertMonthGrid(kMonthGridFlags); }

void CDtpView::OnInsertPlannerGrid() { InsertMonthGrid(kPlannerGridFlags); }

void CDtpView::InsertMonthGrid(UINT nFlags)
{
    auto* pGrid = dynamic_cast<CDrawText*>(CreateNewObject(RUNTIME_CLASS(CDrawText), TRUE));
    if (!pGrid)
        return;
    PlaceNewObject(pGrid);
    const CSize grow = (nFlags & CAL_FLAG_PLANNER) ? kPlannerGridGrowth : kMonthGridGrowth;
    pGrid->m_position.InflateRect(grow.cx, grow.cy);
    pGrid->InitCalendar(nFlags);

    CDtpCalendarDlg dlg(1, this);
    dlg.m_nRequestedYear = pGrid->m_wYear;
    dlg.m_nRequestedMonth = pGrid->m_wMonth - 1;
    if (RunDialog(dlg) == IDOK) {
        pGrid->m_wYear = WORD(dlg.m_nYear);
        pGrid->m_wMonth = WORD(dlg.m_nStartMonth + 1);
    }
    if (!pGrid->OnOpen(this, 1)) {
        CancelNewObject(pGrid);
        return;
    }
    pGrid->m_rectTracking = pGrid->m_position;
    pGrid->m_ptCenter = pGrid->m_position.CenterPoint();
    pGrid->Refresh(this, TRUE);
    pGrid->UpdateAllViews();
    UpdateObjectPanel(0);
    GetDocument()->SetModifiedFlag();
}

void CDtpView::OnInsertOleObject()
{
    // Embedded objects need an OLE server, which this platform does not have; the command is
    // disabled, and a request that still arrives is answered in the program's words.
    AfxMessageBox(IDS_NOT_IN_THIS_VERSION);
}

void CDtpView::OnUpdateInsertOleObject(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CDtpView::OnInsertMeCard() { InsertQrCard(CCreateQRCode::kModeMeCard); }

void CDtpView::OnInsertVCard() { InsertQrCard(CCreateQRCode::kModeVCard); }

void CDtpView::InsertQrCard(int nMode)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || pDoc->m_nDocKind != kBusinessCardKind || !GetCurrentPage())
        return;
    CCreateQRCode dlg(nMode, this);
    if (RunDialog(dlg) != IDOK)
        return;
    const CString path = dlg.m_strPngPath;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    auto* pImage = dynamic_cast<CDrawImage*>(CreateNewObject(RUNTIME_CLASS(CDrawImage), TRUE));
    if (!pImage)
        return;
    pImage->m_nSourceKind = 3;   // an imported file
    // Opening loads the given file instead of asking for one.
    pImage->m_bAsk = 0;
    pImage->m_strPendingPath = path;
    const BOOL bOpened = pImage->OnOpen(this, 1);
    pImage->m_bAsk = 1;
    pImage->m_strPendingPath.Empty();
    if (!bOpened) {
        CancelNewObject(pImage);
        return;
    }
    PlaceNewObject(pImage);
    pImage->FitToFrame();
    pImage->Refresh(this, TRUE);
    Select(pImage, FALSE);
    UpdateObjectPanel(0);
    pDoc->SetModifiedFlag();
}

void CDtpView::OnUpdateQrCard(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    pCmdUI->Enable(pDoc && pDoc->m_nDocKind == kBusinessCardKind && GetCurrentPage() ? TRUE : FALSE);
}
