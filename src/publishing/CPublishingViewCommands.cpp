/*
 * Opens the publishing dialogs on behalf of an editing view. The message map routes each command
 * ID to a handler, which takes the document and the starting values from the view, fills the
 * dialog's members and runs it. The print options and the hyperlink are written back only after
 * IDOK; the page preview returns nothing.
 */
#include "publishing/CPublishingViewCommands.h"

#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/ViewHints.h"
#include "framework/wnd/MessageMap.h"
#include "publishing/CObjHyperLinkDlg.h"
#include "publishing/CPagePreview.h"
#include "publishing/CPrintOptionDlg.h"
#include "view/CDtpView.h"
#include "view/ViewCommandTargets.h"

namespace {

constexpr UINT ID_PRINT_OPTIONS = 32817;
constexpr UINT ID_HYPERLINK = 32945;
constexpr UINT ID_PAGE_PREVIEW = 32926;

// Initialising this constant registers the factory before any command can arrive; each target it
// makes is bound to the one view it is given.
const bool kRegistered = ViewCommandTargets::Register(
    [](CDtpView& view) { return std::make_unique<CPublishingViewCommands>(view); });

} // namespace

BEGIN_MESSAGE_MAP(CPublishingViewCommands, CCmdTarget)
    ON_COMMAND(ID_PRINT_OPTIONS, &CPublishingViewCommands::OnPrintOptions)
    ON_COMMAND(ID_HYPERLINK, &CPublishingViewCommands::OnHyperlink)
    ON_COMMAND(ID_PAGE_PREVIEW, &CPublishingViewCommands::OnPagePreview)
END_MESSAGE_MAP()

CPublishingViewCommands::CPublishingViewCommands(CDtpView& view) : m_view(view) {}

void CPublishingViewCommands::OnPrintOptions()
{
    if (!m_view.PrepareForPrintOptions())
        return;
    CDtpDocument* pDoc = m_view.GetDocument();
    CPrintOptionDlg dlg(&m_view);
    dlg.FillFrom(&m_view, pDoc);
    if (CDtpView::RunDialog(dlg) != IDOK)
        return;
    // The options are stored before the update, so that the views lay out with the new values.
    dlg.StoreOptions();
    pDoc->UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
}

void CPublishingViewCommands::OnHyperlink()
{
    // GetHead needs a list that is not empty.
    if (m_view.m_selection.IsEmpty())
        return;
    auto* pObj = static_cast<CDtpObj*>(m_view.m_selection.GetHead());
    CDtpDocument* pDoc = m_view.GetDocument();
    CObjHyperLinkDlg dlg(&m_view);
    dlg.m_strLink = pObj->m_strHyperlink;
    dlg.m_nPageCount = pDoc ? pDoc->GetPageCount() : 0;
    if (CDtpView::RunDialog(dlg) != IDOK)
        return;
    // Compared before the assignment below, after which the two links would always be equal.
    if (pObj->m_strHyperlink != dlg.m_strLink && pDoc)
        pDoc->SetModifiedFlag(TRUE);
    pObj->m_strHyperlink = dlg.m_strLink;
}

void CPublishingViewCommands::OnPagePreview()
{
    CDtpDocument* pDoc = m_view.GetDocument();
    if (!pDoc || pDoc->GetPageCount() <= 0)
        return;
    CPagePreview dlg(&m_view);
    dlg.m_pDoc = pDoc;
    dlg.m_nPage = m_view.m_nCurPage;
    CDtpView::RunDialog(dlg);
}
