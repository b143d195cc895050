// CDrawImage: the filter gallery of the editing view's command "濾鏡" and the commit of the
// filter chosen in it.
#include "pictures/CDrawImage.h"

#include "document/CDtpDocument.h"
#include "pictures/CDlgLeadEffect.h"
#include "pictures/CLeadTool.h"
#include "pictures/CImage.h"
#include "pictures/PEffectBase.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "document/CloneCommand.h"

namespace {

constexpr UINT IDS_UNDO_PICTURE_EFFECT = 33198;

} // namespace

void CDrawImage::OnFilters(CWnd* /*pView*/)
{
    if (m_pSource)
        EditFilter();
    // The picture is fitted and drawn again whatever the gallery's answer.
    m_bPrepareAgain = 1;
    UpdateAllViews();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
}

int CDrawImage::EditFilter()
{
    // The gallery shows its filters on every pixel of the photo, as they are printed.
    CLeadTool::LoadFullPictureOf(m_pSource);
    CDlgLeadEffect dlg(nullptr, m_pSource);
    dlg.m_nFilterId = m_pSource ? m_pSource->GetFilterId() : 0;
    const int nResult = int(CDtpView::RunDialog(dlg));
    if (nResult != IDOK)
        return nResult;

    // The picture as it was, as one step of the document's history, before anything changes.
    if (CCommandProcessor* pHistory = m_pDocument ? m_pDocument->GetCommandProcessor() : nullptr) {
        CString name;
        name.LoadString(IDS_UNDO_PICTURE_EFFECT);
        auto* pCommand = new CloneCommand(name, this);
        if (!pHistory->Submit(pCommand, TRUE))
            delete pCommand;
    }

    DeleteFilter();
    m_nFilterId = dlg.m_nFilterId > 0 ? dlg.m_nFilterId : 0;
    if (m_nFilterId != 0) {
        if (PEffectBase* pPrototype = PEffectBase::FindPrototype(m_nFilterId)) {
            m_pFilter = CreateFilter(m_nFilterId);
            // The parameters the gallery last loaded for the whole picture.
            if (m_pFilter)
                m_pFilter->CopyFrom(pPrototype);
        }
    }
    if (m_pSource) {
        m_pSource->m_pFilter = m_pFilter;
        m_pSource->ClearPreparedSize();
    }
    return nResult;
}
