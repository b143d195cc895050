/*
 * Asks the user how a document goes out as HTML: template, background music, background colour and
 * target folder. OnInitDialog shapes the window from the export mode and the document kind, so
 * these must be set before the dialog opens. The choices gather in the members, partly through
 * UpdateData and partly through handlers that store them at once, and OnOK checks the folder
 * before closing. Music playback hangs on m_bPlaying, m_nMusicKind and m_pPlayer together, and the
 * handlers that leave or change the music stop it first. Preview writes the pages through the same
 * document code with the target folder swapped for the call.
 */
#include "publishing/CHtmlTempDlg.h"

#include "adapters/session/SessionLockWatch.h"
#include "view/SessionNotify.h"
#include "adapters/sound/MusicPlayer.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "settings/TextFileHelpers.h"
#include "controls/CBaseDlg.h"
#include "controls/CColorBtn.h"
#include "controls/SkinBitmap.h"
#include "document/CDtpDocument.h"
#include "framework/collections/CStringList.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/commondlg/CFolderDialog.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/PublishDialogs.h"

#include <QDir>
#include <QFileInfo>

IMPLEMENT_DYNAMIC(CHtmlTempDlg, CDialog)

BEGIN_MESSAGE_MAP(CHtmlTempDlg, CDialog)
    ON_BN_CLICKED(CHtmlTempDlg::IDC_OPEN_MUSIC, &CHtmlTempDlg::OnOpenMusic)
    ON_BN_CLICKED(CHtmlTempDlg::IDC_PLAY_MUSIC, &CHtmlTempDlg::OnPlayMusic)
    ON_BN_CLICKED(CHtmlTempDlg::IDC_BROWSE_FOLDER, &CHtmlTempDlg::OnBrowseFolder)
    ON_BN_CLICKED(CHtmlTempDlg::IDC_PREVIEW, &CHtmlTempDlg::OnPreview)
    ON_BN_CLICKED(CHtmlTempDlg::IDC_USE_BK_COLOR, &CHtmlTempDlg::OnBackgroundCheck)
    ON_LBN_SELCHANGE(CHtmlTempDlg::IDC_TEMPLATE_LIST, &CHtmlTempDlg::OnTemplateSelChange)
    ON_EN_CHANGE(CHtmlTempDlg::IDC_MUSIC_PATH, &CHtmlTempDlg::OnMusicPathChange)
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CHtmlTempDlg::OnColorChosen)
    ON_MESSAGE(WM_WTSSESSION_CHANGE, &CHtmlTempDlg::OnSessionChange)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr int kButtonHeight = 22;
// Session changes that stop the music: console and remote disconnect, lock.
constexpr WPARAM kConsoleDisconnect = 2, kRemoteDisconnect = 4;
// The template list's size in pixels.
constexpr int kListWidth = 130;
constexpr int kListHeight = 150;
// A cell of the template list: one preview picture.
constexpr int kListCell = 128;

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// An empty folder stays empty rather than becoming "/", so OnOK can still tell that none was
// given.
CString WithSlash(const CString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + QStringLiteral("/");
}

} // namespace

// The template has to be registered before DoModal looks for it; the lookup keeps later dialogs
// from registering it again.
CHtmlTempDlg::CHtmlTempDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    if (!DialogTemplate::Find(IDD))
        RegisterPublishDialogs();
}

CHtmlTempDlg::~CHtmlTempDlg()
{
    // OnDestroy has already deleted the button and set the pointer to null if the window was
    // destroyed, so nothing is deleted twice.
    delete m_pColorBtn;
}

// Lists the configuration keys of the section "HTML_" plus the kind's word, in upper case. A kind
// without a word, or missing profiles, gives an empty list.
QStringList CHtmlTempDlg::TemplateNames(int nKind)
{
    QStringList names;
    const CString word = CDtpDocument::HtmlKindWord(nKind);
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    if (word.isEmpty() || !pProfiles)
        return names;
    CStringList keys;
    // The keys arrive as one string with a NUL after each name and one more at the end.
    SplitDoubleNulList(keys, pProfiles->GetCfgKeys(CString(u"HTML_") + word));
    for (POSITION pos = keys.GetHeadPosition(); pos;) {
        CString key = keys.GetNext(pos);
        names.append(key.MakeUpper());
    }
    return names;
}

void CHtmlTempDlg::FillTemplateList()
{
    m_listTemplates.ResetContent();
    const QStringList names = TemplateNames(m_nDocKind);
    for (const QString& name : names)
        m_listTemplates.AddString(CString(name));
    if (!names.isEmpty()) {
        m_listTemplates.SetCurSel(0);
        // SetCurSel sends no selection message, so OnTemplateSelChange does not run and the name
        // is stored by hand. With no templates the name stays as it was.
        m_strTemplateName = names.front();
    }
}

// The template name and the colour are not exchanged here; OnTemplateSelChange and OnColorChosen
// keep those members up to date.
void CHtmlTempDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MUSIC_PATH, m_strMusicPath);
    DDX_Text(pDX, IDC_EXPORT_FOLDER, m_strExportFolder);
    DDX_Check(pDX, IDC_LOOP, m_bLoop);
    DDX_Check(pDX, IDC_USE_BK_COLOR, m_bUseBkColor);
}

// The order matters: the controls are attached first, then filled, placed and replaced by skinned
// buttons, and the columns are moved last so that the new buttons move too.
BOOL CHtmlTempDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The list must be attached to its member before FillTemplateList can add to it.
    m_listTemplates.SubclassDlgItem(IDC_TEMPLATE_LIST, this);
    m_groupTemplate.SubclassDlgItem(IDC_TEMPLATE_GROUP, this);
    m_groupMusic.SubclassDlgItem(IDC_MUSIC_GROUP, this);
    m_groupFolder.SubclassDlgItem(IDC_FOLDER_GROUP, this);
    FillTemplateList();

    // The list at its template position, 130 by 150 pixels.
    CRect rectList;
    m_listTemplates.GetWindowRect(&rectList);
    ScreenToClient(&rectList);
    m_listTemplates.MoveWindow(rectList.left, rectList.top, kListWidth, kListHeight);
    m_listTemplates.SetItemHeight(0, kListCell);
    m_listTemplates.SetColumnWidth(kListCell);

    // Skinned buttons over the template's placeholders, 22 pixels high.
    auto makeButton = [this](CDtpButton1& button, UINT nID) {
        // The placeholder lends its position and caption to the new button. A missing one is
        // skipped, and its button is then not made.
        CWnd* pPlace = GetDlgItem(int(nID));
        if (!pPlace)
            return;
        CRect rect;
        pPlace->GetWindowRect(&rect);
        ScreenToClient(&rect);
        rect.bottom = rect.top + kButtonHeight;
        CString caption;
        pPlace->GetWindowText(caption);
        pPlace->ShowWindow(SW_HIDE);
        // The placeholder gives up its id, so that GetDlgItem and the click handlers find the new
        // button and not the hidden one.
        pPlace->SetDlgCtrlID(0);
        button.CreateButton(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, nID, -1);
    };
    makeButton(m_btnOpen, IDC_OPEN_MUSIC);
    makeButton(m_btnPlay, IDC_PLAY_MUSIC);
    makeButton(m_btnBrowse, IDC_BROWSE_FOLDER);
    makeButton(m_btnPreview, IDC_PREVIEW);
    makeButton(m_btnOK, IDOK);
    makeButton(m_btnCancel, IDCANCEL);

    m_pColorBtn = new CColorBtn;
    m_pColorBtn->SubclassDlgItem(IDC_BK_COLOR, this);
    m_pColorBtn->SetColor(m_crBkColor);
    m_pColorBtn->EnableWindow(m_bUseBkColor);
    // Called again because the changes reported during the data exchange reached the placeholder,
    // before the skinned play button existed.
    OnMusicPathChange();
    // OnDestroy takes this registration back.
    RegisterSessionNotify(GetSafeHwnd());
    // The frames lie under the controls they hold (the buttons made above included).
    for (CGroupBox* pGroup : {&m_groupTemplate, &m_groupMusic, &m_groupFolder})
        pGroup->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // Only an e-diary site lets the user choose its template: elsewhere the list goes and the
    // right-hand column moves over its place.
    if (!(m_nExportMode == 1 && m_nDocKind == CDtpDocument::kindEDiary)) {
        CRect rectGroup, rectMusic;
        m_groupTemplate.GetWindowRect(&rectGroup);
        m_groupMusic.GetWindowRect(&rectMusic);
        ScreenToClient(&rectGroup);
        ScreenToClient(&rectMusic);
        // The distance between the two columns. For example, with the template group from 10 to
        // 150 and the music group at 160, shift is 150: a control at 170 moves to 20, and the
        // window becomes 150 narrower.
        const int shift = rectMusic.left - rectGroup.left;
        m_groupTemplate.ShowWindow(SW_HIDE);
        m_listTemplates.ShowWindow(SW_HIDE);
        for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
            if (pChild == &m_groupTemplate || pChild == &m_listTemplates)
                continue;
            CRect rect;
            pChild->GetWindowRect(&rect);
            ScreenToClient(&rect);
            // Controls that start left of the group's right edge keep their place.
            if (rect.left >= rectGroup.right)
                pChild->MoveWindow(rect.left - shift, rect.top, rect.Width(), rect.Height());
        }
        CRect rectWnd;
        GetWindowRect(&rectWnd);
        MoveWindow(rectWnd.left, rectWnd.top, rectWnd.Width() - shift, rectWnd.Height());
        // In mode 0 the export folder cannot be changed and there is no preview.
        if (m_nExportMode == 0) {
            for (UINT nID : {IDC_EXPORT_FOLDER, IDC_BROWSE_FOLDER, IDC_PREVIEW})
                if (CWnd* pWnd = GetDlgItem(int(nID)))
                    pWnd->EnableWindow(FALSE);
        }
    }
    CenterWindow();
    return TRUE;
}

void CHtmlTempDlg::OnPaint()
{
    PaintTiledBackground(this);
}

HBRUSH CHtmlTempDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // A null brush means the helper does not handle this control type, and the base class colours
    // it.
    if (HBRUSH hBrush = OnCtlColorTransparent(pDC, nCtlColor))
        return hBrush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Greys the loop box and the play button, then enables what suits the file. A path that names no
// existing file leaves both grey. This runs on each change of the text, so it must be cheap and
// must not show messages.
void CHtmlTempDlg::OnMusicPathChange()
{
    // Only the path is read: the edit also reports changes while the data exchange fills the
    // controls, and reading them all then would empty the settings not yet shown.
    GetDlgItemText(IDC_MUSIC_PATH, m_strMusicPath);
    CWnd* pLoop = GetDlgItem(IDC_LOOP);
    CWnd* pPlay = GetDlgItem(IDC_PLAY_MUSIC);
    if (pLoop)
        pLoop->EnableWindow(FALSE);
    if (pPlay)
        pPlay->EnableWindow(FALSE);
    if (m_strMusicPath.isEmpty() || !QFileInfo(m_strMusicPath).isFile())
        return;
    const MusicPlayer::Kind kind = MusicPlayer::KindOfPath(m_strMusicPath);
    if (kind == MusicPlayer::kWave) {
        if (pLoop)
            pLoop->EnableWindow(TRUE);
        if (pPlay)
            pPlay->EnableWindow(TRUE);
        // The loop box is ticked each time a wave file is recognised, even if the user had cleared
        // it for the one before.
        CheckDlgButton(IDC_LOOP, 1);
        m_bLoop = 1;
    } else if (kind == MusicPlayer::kMidi) {
        // MIDI needs a synthesiser; without one the button stays grey.
        if (pPlay)
            pPlay->EnableWindow(MusicPlayer::CanPlayMidi());
        // The loop box was greyed above and stays so for MIDI; the tick is cleared to match how
        // PlayMusic treats it.
        CheckDlgButton(IDC_LOOP, 0);
        m_bLoop = 0;
    }
}

void CHtmlTempDlg::OnOpenMusic()
{
    // Stops first, since the path may be about to change under the playing file.
    StopPlaying();
    // Starts in the folder of the current file, or in the "music" folder of the HTML material when
    // no path is set.
    CString start = m_strMusicPath.isEmpty() ? CString() : CString(QFileInfo(m_strMusicPath).absolutePath());
    if (start.isEmpty())
        start = CString(DataPath::Join(g_strHtmlReadyDir, QStringLiteral("music")));
    CFileDialog dlg(TRUE, CString(), CString(), OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                    CString(u"SOUND  (*.mid; *.wav; *.mp3)|*.mid;*.wav;*.mp3||"), GetWidget());
    dlg.m_ofn.lpstrInitialDir = start;
    if (dlg.DoModal() != IDOK)
        return;
    m_strMusicPath = dlg.GetPathName();
    SetDlgItemText(IDC_MUSIC_PATH, m_strMusicPath);
    OnMusicPathChange();
}

// One button both starts and stops, with its caption showing what the next click does.
void CHtmlTempDlg::OnPlayMusic()
{
    if (m_strMusicPath.isEmpty())
        return;
    CWnd* pPlay = GetDlgItem(IDC_PLAY_MUSIC);
    if (m_bPlaying) {
        StopMusic();
        if (pPlay)
            pPlay->SetWindowText(LoadText(IDS_PLAY));
    } else {
        // Fetches the loop box and the typed path, which PlayMusic is given below.
        UpdateData(TRUE);
        // Must be set before PlayMusic, which refuses kNone and loops by this kind.
        m_nMusicKind = MusicPlayer::KindOfPath(m_strMusicPath);
        PlayMusic(m_strMusicPath, TRUE, m_bLoop);
        if (pPlay)
            pPlay->SetWindowText(LoadText(IDS_STOP));
    }
    // Switched last: StopMusic above does nothing once m_bPlaying is 0.
    m_bPlaying = !m_bPlaying;
}

// Starts or stops the player. 0 means done; 1 means nothing was started, because there is no path,
// no known kind or the player refused.
int CHtmlTempDlg::PlayMusic(const CString& path, BOOL bStart, BOOL bLoop)
{
    if (!bStart) {
        if (m_pPlayer)
            m_pPlayer->Stop();
        return 0;
    }
    if (path.isEmpty() || m_nMusicKind == MusicPlayer::kNone)
        return 1;
    // The player is made on first use and then kept until the window is destroyed.
    if (!m_pPlayer)
        m_pPlayer = std::make_unique<MusicPlayer>();
    // MIDI plays once whatever the box says.
    return m_pPlayer->Play(QString(path), m_nMusicKind == MusicPlayer::kWave && bLoop) ? 0 : 1;
}

// Stops the sound but leaves m_bPlaying and the button caption to the caller.
int CHtmlTempDlg::StopMusic()
{
    if (!m_bPlaying || (m_nMusicKind != MusicPlayer::kMidi && m_nMusicKind != MusicPlayer::kWave))
        return 0;
    return PlayMusic(m_strMusicPath, FALSE, FALSE);
}

BOOL CHtmlTempDlg::IsMusicSounding() const { return m_pPlayer && m_pPlayer->IsPlaying(); }

// Stops the music and puts the button back to its play caption. Does nothing when no music was
// started, so handlers can call it freely.
void CHtmlTempDlg::StopPlaying()
{
    if (!m_bPlaying)
        return;
    StopMusic();
    if (CWnd* pPlay = GetDlgItem(IDC_PLAY_MUSIC))
        pPlay->SetWindowText(LoadText(IDS_PLAY));
    m_bPlaying = 0;
}

// Nobody is at the screen after a lock or disconnect, so the music stops and does not resume.
// Unlocking just repaints the window.
LRESULT CHtmlTempDlg::OnSessionChange(WPARAM wParam, LPARAM)
{
    if (wParam == kConsoleDisconnect || wParam == kRemoteDisconnect || wParam == SessionLockWatch::kSessionLocked)
        StopPlaying();
    else if (wParam == SessionLockWatch::kSessionUnlocked)
        Invalidate(TRUE);
    return 1;
}

void CHtmlTempDlg::OnBrowseFolder()
{
    const CString folder = BrowseForFolder(GetWidget(), LoadText(IDS_CHOOSE_FOLDER), m_strExportFolder);
    // An empty answer keeps the folder chosen before.
    if (folder.isEmpty())
        return;
    m_strExportFolder = folder;
    SetDlgItemText(IDC_EXPORT_FOLDER, m_strExportFolder);
}

void CHtmlTempDlg::OnPreview()
{
    StopPlaying();
    if (!m_pDocument)
        return;
    UpdateData(TRUE);
    // The same folder that CHtmlCtrl::PreviewFolder names, so both kinds of preview share it.
    const CString folder = CString(DataPath::Join(g_strUserDir, QStringLiteral("HtmlPreview"))) + QStringLiteral("/");
    if (QFileInfo(folder).isDir())
        CDtpDocument::DeleteFolder(folder, TRUE);
    else
        QDir().mkpath(folder);
    // WriteHtmlPages is handed this dialog, so the preview folder stands in m_strExportFolder
    // during the call and the user's own folder is put back afterwards. UpdateData has to come
    // before the swap: run in between, it would overwrite the preview folder with the text of the
    // edit box.
    const CString saved = m_strExportFolder;
    m_strExportFolder = folder;
    m_pDocument->WriteHtmlPages(this, 1);
    m_strExportFolder = saved;
}

void CHtmlTempDlg::OnBackgroundCheck()
{
    UpdateData(TRUE);
    // The colour button exists from OnInitDialog until OnDestroy.
    if (m_pColorBtn)
        m_pColorBtn->EnableWindow(m_bUseBkColor);
}

void CHtmlTempDlg::OnTemplateSelChange()
{
    const int nSel = m_listTemplates.GetCurSel();
    // Without a selection the index is negative, and the last name chosen is kept.
    if (nSel >= 0)
        m_strTemplateName = m_listTemplates.GetText(nSel);
}

LRESULT CHtmlTempDlg::OnColorChosen(WPARAM, LPARAM lParam)
{
    m_crBkColor = COLORREF(lParam);
    return 0;
}

// Closes the dialog only with an existing folder and, in mode 1, with the user's consent to
// replace files found there.
void CHtmlTempDlg::OnOK()
{
    UpdateData(TRUE);
    // The slash is needed because file names are appended directly to the folder below.
    m_strExportFolder = WithSlash(m_strExportFolder);
    if (m_strExportFolder.isEmpty() || !QFileInfo(m_strExportFolder).isDir()) {
        CString text;
        text.Format(IDS_NO_FOLDER, m_strExportFolder);
        AfxMessageBox(text, MB_OK);
        return;
    }
    if (m_nExportMode == 1) {
        bool exists = m_nDocKind == CDtpDocument::kindEDiary &&
                      QFileInfo::exists(m_strExportFolder + QStringLiteral("index.htm"));
        // Looks for page1.htm up to the page count and stops at the first one found: with 3 pages,
        // a leftover page4.htm does not raise the question.
        for (int i = 1; !exists && i <= m_nPageCount; ++i)
            exists = QFileInfo::exists(m_strExportFolder + QStringLiteral("page%1.htm").arg(i));
        if (exists) {
            CString text;
            text.Format(IDS_REPLACE_FILE, CString(u"HTML "));
            if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
        }
    }
    // The members were read at the top. Reading the controls again here would bring back the
    // folder without its added slash.
    EndDialog(IDOK);
}

void CHtmlTempDlg::OnDestroy()
{
    // StopMusic relies on m_bPlaying, so the flag is cleared after it, and the player is released
    // once it has been told to stop.
    StopMusic();
    m_bPlaying = 0;
    m_pPlayer.reset();
    // Needs the window handle, so it comes before the base class handler.
    UnregisterSessionNotify(GetSafeHwnd());
    if (m_pColorBtn) {
        m_pColorBtn->DestroyWindow();
        delete m_pColorBtn;
        // Cleared so that the destructor does not delete the button again and OnBackgroundCheck
        // skips it.
        m_pColorBtn = nullptr;
    }
    CDialog::OnDestroy();
}
