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
#include "framework/object/CRuntimeClass.h"
#include "framework/wnd/CCmdUI.h"
#include "text/CDrawText.h"
#include "view/CCommandProcessor.h"
#include "view/InsDelCommand.h"

namespace {

constexpr UINT IDS_ADD_OBJECT = 33195;   // "加入物件"
constexpr int kNewObjectSide = 150;       // page units
constexpr float kFourPointStarParam = 0.41875f;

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
        OnUpdate(nullptr, VIEWHINT_OBJECT, pText);
        OnEditUndo();
        return;
    }
    PlaceNewObject(pText);
    RemeasureTexts();
}
