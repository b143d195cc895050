/*
 * Connects publishing's menu commands to the documents. A namespace-scope initialiser at the end
 * calls Register during static initialisation, which hands DocumentCommandTargets a factory; the
 * factory builds one target around a given document. The message map then leads a command id to
 * its handler, and the handler works on that document through m_doc.
 */
#include "publishing/PublishingCommands.h"

#include "document/CDtpDocument.h"
#include "document/DocumentCommandTargets.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/MessageMap.h"
#include "publishing/CDlgStick.h"

#include <memory>

// One handler can serve several ids: 57612 and 1012 both send the document, and 33265 borrows the
// update handler of 32904. An id needs its own entry for the command and another for the update,
// so a renumbered command has to be changed in both.
BEGIN_MESSAGE_MAP(PublishingCommands, CCmdTarget)
    ON_COMMAND(32826, &PublishingCommands::OnPaperStyle)
    ON_COMMAND(32960, &PublishingCommands::OnParseWPDocument)
    ON_COMMAND(33952, &PublishingCommands::OnExportAllJpg)
    ON_UPDATE_COMMAND_UI(33952, &PublishingCommands::OnUpdateExportAllJpg)
    ON_COMMAND(33993, &PublishingCommands::OnExportGif)
    ON_UPDATE_COMMAND_UI(33993, &PublishingCommands::OnUpdateExportGif)
    ON_COMMAND(33955, &PublishingCommands::OnExportPdf)
    ON_COMMAND(32904, &PublishingCommands::OnExportHtml)
    ON_UPDATE_COMMAND_UI(32904, &PublishingCommands::OnUpdateExportHtml)
    ON_COMMAND(33265, &PublishingCommands::OnSendHtmlMail)
    ON_UPDATE_COMMAND_UI(33265, &PublishingCommands::OnUpdateExportHtml)
    ON_COMMAND(57612, &PublishingCommands::OnSendDocument)
    ON_COMMAND(1012, &PublishingCommands::OnSendDocument)
    ON_UPDATE_COMMAND_UI(57612, &PublishingCommands::OnUpdateHasPages)
    ON_UPDATE_COMMAND_UI(1012, &PublishingCommands::OnUpdateHasPages)
    ON_COMMAND(33266, &PublishingCommands::OnMailMenu)
    ON_COMMAND(33958, &PublishingCommands::OnExportEpub)
    ON_COMMAND(32947, &PublishingCommands::OnPhonePicture)
    ON_UPDATE_COMMAND_UI(32947, &PublishingCommands::OnUpdateHasPages)
    ON_COMMAND(33271, &PublishingCommands::OnSaveToMyTemplates)
    ON_UPDATE_COMMAND_UI(33271, &PublishingCommands::OnUpdateHasPages)
    ON_COMMAND(33934, &PublishingCommands::OnSlideShow)
    ON_UPDATE_COMMAND_UI(33934, &PublishingCommands::OnUpdateSlideShow)
    ON_COMMAND(33935, &PublishingCommands::OnScreenSaver)
    ON_UPDATE_COMMAND_UI(33935, &PublishingCommands::OnUpdateScreenSaver)
    ON_COMMAND(33932, &PublishingCommands::OnUploadFacebook)
    ON_UPDATE_COMMAND_UI(33932, &PublishingCommands::OnUpdateUpload)
    ON_COMMAND(33933, &PublishingCommands::OnUploadFlickr)
    ON_UPDATE_COMMAND_UI(33933, &PublishingCommands::OnUpdateUpload)
END_MESSAGE_MAP()

void PublishingCommands::Register()
{
    // The lambda captures nothing and can be kept for the whole run. The target it makes holds the
    // document by reference, so it must not outlive that document.
    DocumentCommandTargets::Register([](CDtpDocument& doc) { return std::make_unique<PublishingCommands>(doc); });
}

// The dialog gets its style family and document before DoModal, since it runs to its end inside
// that call. Any result but IDOK leaves the document's style unapplied.
void PublishingCommands::OnPaperStyle()
{
    if (!m_doc.TakesPaperStyle())
        return;
    CDlgStick dlg(AfxGetMainWnd());
    dlg.m_nStyleFamily = m_doc.PaperStyleFamily();
    dlg.m_pDocument = &m_doc;
    // The global points at a local object, so it is valid only while the dialog is open and is
    // cleared before this method returns.
    g_pStickDlg = &dlg;
    const INT_PTR nResult = dlg.DoModal();
    g_pStickDlg = nullptr;
    if (nResult == IDOK)
        m_doc.ApplyPaperStyle();
}

namespace {
// Every program that links publishing carries its commands to the documents.
const bool s_publishingCommandsRegistered = (PublishingCommands::Register(), true);
} // namespace
