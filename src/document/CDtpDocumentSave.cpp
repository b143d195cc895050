/*
 * Saves the document under its own name or a chosen one, optionally in an older format. The
 * commands end in DoSave, which asks for a name if it gets none, sends picture names to the page
 * image export, and puts the password and old-format questions before the actual store.
 * m_nSaveLevel carries the chosen format through these steps, with 0 for the current one, and is
 * set back to 0 so that it lasts for one save. m_bAskForName makes the next plain save ask for a
 * name and is cleared only after a successful one.
 */
#include "document/CDtpDocument.h"

#include "settings/CSaveAsPrompt.h"
#include "document/CDlgPassword.h"
#include "document/SerializeDocString.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/core/Seam.h"
#include "framework/docview/CWinApp.h"
#include "framework/except/CException.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CCmdUI.h"
#include "document/MainFrameMessages.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

// The document's save path: the name Save As proposes, the checks before a save in an older
// format, the e-diary's password question, and the save, save-as and close commands.

namespace {

constexpr UINT IDS_PASSWORD_MISMATCH = 32886;

// Messages of the down-level save checks.
constexpr char16_t kTextsLostPrompt[] =
    u"以舊版格式儲存時，有 %1 段文字會變成空白或有字元無法保存。\n仍要儲存嗎？";
constexpr char16_t kDiaryPasswordOldFormatPrompt[] =
    u"以舊版格式儲存的電子日誌，在舊版程式中將無法以原密碼開啟。\n仍要儲存嗎？";

} // namespace

BOOL CDtpDocument::SaveModified() { return COleDocument::SaveModified(); }

BOOL CDtpDocument::DoFileSave()
{
    const QFileInfo info(m_strPathName);
    BOOL bResult;
    // An empty name makes DoSave ask for one. QFileInfo also answers no for a file that does not
    // exist, so a document whose file was moved or deleted gets the question instead of a silent
    // save.
    if (m_strPathName.isEmpty() || !info.isReadable() || !info.isWritable() || m_bAskForName)
        bResult = DoSave(CString(), TRUE);
    else
        bResult = DoSave(m_strPathName, TRUE);
    if (bResult)
        m_bAskForName = FALSE;
    return bResult;
}

CString CDtpDocument::ProposedSaveName()
{
    CString proposed = m_bAskForName ? CString() : m_strPathName;
    if (!proposed.isEmpty()) {
        proposed = CString(QFileInfo(proposed).absoluteFilePath());
        // An older extension (three letters or fewer) gets the current format's "X"; only the
        // file's own name is looked at, never a folder of the path.
        const QString fileName = QFileInfo(proposed).fileName();
        // For "plan.abc" the letters after the dot number 8 - 4 - 1 = 3, so the proposal ends in
        // "abcX"; four letters stay as they are, and so does a name without a dot.
        const qsizetype dot = fileName.lastIndexOf(u'.');
        if (dot >= 0 && fileName.size() - dot - 1 <= 3)
            proposed += u'X';
        return proposed;
    }
    const CString ext = ExtensionForKind(m_nDocKind);
    if (ext.isEmpty())
        return CString();
    QString title = m_strTitle;
    // The title is cut at the first character of this set: "Spring sale #2" proposes "Spring" plus
    // the extension.
    const qsizetype cut = title.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
    if (cut >= 0)
        title.truncate(cut);
    return CString(title + u'.' + ext);
}

int CDtpDocument::CountTextsLostAtLevel(int nLevel)
{
    if (nLevel <= 0)
        return 0;
    // Counts by a trial store: the scan object must exist while StoreToBytes runs at the requested
    // level, and the bytes are thrown away. A CException is swallowed so that the old level is put
    // back; the count then covers what was stored up to that point.
    const int nOldLevel = m_nSaveLevel;
    DocStringLossScan scan;
    m_nSaveLevel = nLevel;
    try {
        StoreToBytes();
    } catch (const CException&) {
    }
    m_nSaveLevel = nOldLevel;
    return scan.Count();
}

BOOL CDtpDocument::ConfirmDownLevelSave()
{
    if (m_nSaveLevel <= 0)
        return TRUE;
    const int nLost = CountTextsLostAtLevel(m_nSaveLevel);
    if (nLost > 0) {
        const CString prompt(QString::fromUtf16(kTextsLostPrompt).arg(nLost));
        if (AfxMessageBox(prompt, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return FALSE;
    }
    // Asked separately from the lost texts, so a diary with a password may bring up two questions.
    // Declining either stops the save.
    if (m_nDocKind == kindEDiary && !m_bNoPassword) {
        if (AfxMessageBox(CString(QString::fromUtf16(kDiaryPasswordOldFormatPrompt)),
                          MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return FALSE;
    }
    return TRUE;
}

void CDtpDocument::AskDiaryPassword()
{
    CString password, confirm;
    // Repeats until both entries match or the user cancels. After a mismatch both entries are
    // handed back to the prompt. A cancel sets no password, and since nothing is returned, the
    // save in progress goes on.
    for (;;) {
        int nResult;
        if (const PasswordPromptFn& prompt = Seam<PasswordPrompt>::Get()) {
            nResult = prompt(password, confirm);
        } else {
            CDlgPassword dlg(AfxGetMainWnd());
            dlg.m_nLayout = 0;
            dlg.m_strPassword1 = password;
            dlg.m_strPassword2 = confirm;
            nResult = int(dlg.DoModal());
            password = dlg.m_strPassword1;
            confirm = dlg.m_strPassword2;
        }
        if (nResult != IDOK)
            break;
        if (password == confirm) {
            SetDiaryPassword(password);
            break;
        }
        CString mismatch;
        mismatch.LoadString(IDS_PASSWORD_MISMATCH);
        AfxMessageBox(mismatch, MB_OK | MB_ICONEXCLAMATION);
    }
    // The typed entries do not outlive the question.
    password.fill(u'\0');
    confirm.fill(u'\0');
}

BOOL CDtpDocument::DoSave(const CString& pathName, BOOL bReplace)
{
    CString newName = pathName;
    if (newName.isEmpty()) {
        CString proposed = ProposedSaveName();
        // A kind without an extension has no name to propose, so a normal save ends here before
        // any prompt.
        if (proposed.isEmpty() && bReplace && ExtensionForKind(m_nDocKind).isEmpty())
            return FALSE;
        if (proposed.size() > 259)
            proposed.truncate(259);
        int nLevel = 0;
        BOOL bCarry = m_bCarryPictures;
        BOOL bOk = FALSE;
        if (const SaveAsPromptFn& prompt = Seam<SaveAsPrompt>::Get()) {
            bOk = prompt(proposed, nLevel, bCarry);
        } else if (CSaveAsPrompt* pPrompt = CSaveAsPrompt::Get()) {
            // The picture option goes in as the prompt's starting value and is read back after it
            // closes. With neither a seam nor a prompt object, bOk stays FALSE and nothing is
            // saved.
            pPrompt->m_nSaveAsOption = bCarry ? 1 : 0;
            bOk = pPrompt->PromptSaveAs(proposed);
            nLevel = pPrompt->m_nSaveLevel;
            bCarry = pPrompt->m_nSaveAsOption != 0;
        }
        if (!bOk)
            return FALSE;
        newName = proposed;
        m_nSaveLevel = std::clamp(nLevel, 0, 3);
        m_bCarryPictures = bCarry;
    }

    // A picture name exports the page and returns before SetPathName, so the document keeps its
    // own name and path.
    const int nFormat = PictureFormatForPath(newName);
    if (nFormat != 0) {
        m_nSaveLevel = 0;
        return SavePageImage(newName, nFormat);
    }

    // Comes before ConfirmDownLevelSave, which reads m_bNoPassword to decide on its password
    // warning.
    if (m_nDocKind == kindEDiary && m_bNoPassword && !m_bSavingOwnTemplate)
        AskDiaryPassword();

    if (!ConfirmDownLevelSave()) {
        m_nSaveLevel = 0;
        return FALSE;
    }

    m_bRemember = bReplace;
    const BOOL bSaved = OnSaveDocument(newName);
    m_bRemember = TRUE;
    m_nSaveLevel = 0;
    if (!bSaved)
        return FALSE;
    // Without bReplace the file is a copy: the document keeps its name and its read-only state.
    if (bReplace) {
        SetPathName(newName);
        m_bReadOnly = FALSE;
    }
    return TRUE;
}

// ---- commands --------------------------------------------------------------------------------------

void CDtpDocument::OnFileSave()
{
    m_bWebPrint = FALSE;
    m_nSaveLevel = 0;
    DoFileSave();
}

void CDtpDocument::OnFileSaveAs()
{
    m_nSaveLevel = 0;
    if (DoSave(CString(), TRUE))
        m_bAskForName = FALSE;
}

void CDtpDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // Remembered now because OnNewDocument may change the kind, and the GIF frame message depends
    // on the kind of the document being closed.
    const int nOldKind = m_nDocKind;
    SetTitle(CString());
    OnNewDocument();
    UpdateAllViews(nullptr);
    if (nOldKind == kindGifBanner) {
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->SendMessage(WM_GIFFRAMES_CLEAR);
    }
    // The status bar spoke of the closed document's page (the menu put the page's text back as
    // it closed, before the command ran): with no page left it shows the plain idle text, and
    // the page buttons go.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_PAGEBUTTONS_HIDE);
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); pFrame && pFrame->GetSafeHwnd())
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CDtpDocument::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_pages.IsEmpty() && !m_bReadOnly);
}

void CDtpDocument::OnUpdateFileSaveAs(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_pages.IsEmpty()); }
