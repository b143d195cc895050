// The editing view's commands that add a new object to the page, and the open command.
#include "view/CDtpView.h"

#include "document/CDrawGroup.h"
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

constexpr UINT IDS_INSERT_OBJECT = 33195; // "加入物件"
// The default size of a new object, in page units.
constexpr CSize kNewObjectSize(150, 150);

} // namespace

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
    pObj->m_position = kParkingRect;
    pObj->m_rectTracking = kParkingRect;
    pObj->Refresh(this, TRUE);
    Select(pObj, FALSE);
    if (bRecord) {
        CString name;
        name.LoadString(IDS_INSERT_OBJECT);
        pDoc->GetCommandProcessor()->Submit(new InsDelCommand(name, &pPage->m_objects, pObj, -1, FALSE, 0), TRUE);
    }
    return pObj;
}

void CDtpView::PlaceNewObject(CDtpObj* pObj)
{
    const CRect rect = GetNewObjectRect(kNewObjectSize);
    pObj->m_position = rect;
    pObj->m_rectTracking = rect;
    pObj->Refresh(this, TRUE);
    Select(pObj, FALSE);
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

void CDtpView::OnOpenObject()
{
    if (m_selection.IsEmpty())
        return;
    auto* pObj = static_cast<CDtpObj*>(m_selection.GetHead());
    pObj->OnOpen(this, 0);
    UpdateObjectPanel(1);
}

void CDtpView::OnUpdateOpenObject(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    if (!m_selection.IsEmpty()) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetHead());
        bEnable = pObj->IsKindOf(RUNTIME_CLASS(CGraphObj)) && !pObj->IsKindOf(RUNTIME_CLASS(CDrawGroup));
    }
    pCmdUI->Enable(bEnable);
}
