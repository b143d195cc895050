/*
 * Shows the ring of kind buttons and turns a click into the current document kind. The codes and
 * pins come from skin.ini, the captions from the catalogue and the pictures from the skin. A
 * choice sets g_nDocType, and for a ring button g_strPreselectTemplate as well, then ends through
 * OnOK, which refuses while the kind is 0. Picking from the ring also rewrites its order in
 * skin.ini, which shows when the buttons are next loaded. The hover animations are handed out
 * afterwards by a timer, so opening the window does not wait for them.
 */
#include "catalogue/CDocTypeDlg.h"

#include "catalogue/CDocSeachDlg.h"
#include "catalogue/SkinButton.h"

#include "settings/CatalogueChoices.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "settings/StartupWork.h"
#include "settings/TextFileHelpers.h"
#include "controls/SkinBitmap.h"
#include "framework/core/Seam.h"
#include "framework/collections/CStringList.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/VirtualKeys.h"
#include "framework/wnd/WinMessages.h"
#include "view/BrowserOpen.h"
#include "resources/FileDialogs.h"
#include "resources/ProgramCursors.h"
#include "view/CDtpView.h"

#include <QFileInfo>
#include <QWidget>

#include <algorithm>

namespace {

struct KindCommand {
    UINT nID;
    int nKind;
};

// The handled range has gaps, such as 1016; a command that reaches OnKindCommand without a row
// here gets kind 0 and is ignored.
constexpr KindCommand kKindCommands[] = {
    {1007, 1}, {1008, 2},  {1009, 3},  {1010, 4},  {1011, 5},  {1012, 6},  {1013, 7},
    {1014, 8}, {1015, 9},  {1017, 10}, {1018, 11}, {1021, 12}, {1022, 14},
};

// The letter a sub-kind code carries before its first underscore, and the kind it names.
constexpr std::pair<char16_t, int> kLetterKinds[] = {
    {u'a', 9},  {u'b', 6},  {u'c', 5},  {u'd', 10}, {u'e', 4},  {u'f', 26}, {u'g', 2},
    {u'h', 18}, {u'i', 20}, {u'k', 7},  {u'l', 3},  {u'm', 27}, {u'o', 12}, {u'p', 24},
    {u'q', 16}, {u'r', 17}, {u's', 1},  {u't', 8},  {u'x', 13}, {u'y', 28},
    // Banners: their sub-kind reached from the posters comes back to the ring with this letter.
    {u'n', 15},
};

// The places run clockwise from the lower left. The index is also the key number in skin.ini and
// the order in which OnKindButton moves codes, so swapping rows changes where the latest choice
// appears.
constexpr RECT kKindRects[CDocTypeDlg::kKindButtons] = {
    {201, 395, 317, 522}, {68, 361, 184, 488}, {34, 216, 150, 343}, {68, 71, 184, 198},
    {204, 32, 320, 159},  {343, 21, 459, 148}, {481, 32, 597, 159}, {620, 70, 736, 197},
    {649, 216, 765, 343}, {622, 361, 738, 488}, {489, 395, 605, 522},
};

struct ToolButton {
    const char16_t* face;
    UINT nID;
    RECT rect;
    UINT nToolTip; // 0: none
};

// A row's index ties it to its entries in m_toolFaces and m_toolButtons.
constexpr ToolButton kTools[CDocTypeDlg::kToolButtons] = {
    {u"site-", CDocTypeDlg::kIdSite, {596, 17, 782, 46}, 0},
    {u"skinChg-", CDocTypeDlg::kIdChangeTheme, {205, 535, 254, 584}, 33258},
    {u"Search_", CDocTypeDlg::kIdSearchKinds, {278, 535, 327, 584}, 33915},
    {u"CUST_", CDocTypeDlg::kIdMyTemplates, {351, 535, 400, 584}, 33260},
    {u"Exit_", CDocTypeDlg::kIdExit, {424, 535, 473, 584}, 57665},
    {u"Help_", CDocTypeDlg::kIdHelp, {502, 535, 551, 584}, 33221},
};

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kMaxValueChars = 254;
constexpr UINT IDS_UNKNOWN_PICTURE = 33111;
constexpr UINT ID_NOTHING = 365;

// Loads "<folder><name>" into bitmap; a file that is missing or does not read leaves it empty.
bool LoadPng(const QString& folder, const QString& name, KitBitmap* pBitmap)
{
    // Emptied first, so a failed load cannot leave the previous skin's picture behind.
    FreeKitBitmap(pBitmap);
    if (folder.isEmpty() || name.isEmpty())
        return false;
    const QString path = DataPath::FindCaseInsensitive(folder, name);
    return !path.isEmpty() && KitLoadFile(pBitmap, path) == 1;
}

// The caption the catalogue gives a code: the text after the first backslash of its value,
// or the whole value; empty when no key of its section matches.
QString CaptionOf(const QString& code)
{
    const QString section = CDocTypeDlg::CodeSection(code);
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    if (section.isEmpty() || !pProfiles)
        return {};
    CStringList keys;
    SplitDoubleNulList(keys, pProfiles->GetCfgKeys(CString(section)));
    for (POSITION pos = keys.GetHeadPosition(); pos;) {
        // Keys are compared without regard to case, and the value is then read under the key as
        // the catalogue spells it.
        const CString key = keys.GetNext(pos);
        if (QString::compare(key, code, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = pProfiles->GetCfgString(CString(section), key);
        // A value "3\Cards" gives the caption "Cards"; a second backslash would stay part of the
        // caption.
        const qsizetype slash = value.indexOf(u'\\');
        return slash >= 0 ? value.mid(slash + 1) : value;
    }
    return {};
}

} // namespace

BEGIN_MESSAGE_MAP(CDocTypeDlg, CDialog)
    ON_COMMAND_RANGE(CDocTypeDlg::kFirstKindId, CDocTypeDlg::kLastKindId, &CDocTypeDlg::OnKindButton)
    // The tool buttons lie inside the kind commands' range: they come first.
    ON_BN_CLICKED(CDocTypeDlg::kIdMyTemplates, &CDocTypeDlg::OnMyTemplates)
    ON_BN_CLICKED(CDocTypeDlg::kIdExit, &CDocTypeDlg::OnExit)
    ON_BN_CLICKED(CDocTypeDlg::kIdSite, &CDocTypeDlg::OnSite)
    ON_BN_CLICKED(CDocTypeDlg::kIdChangeTheme, &CDocTypeDlg::OnChangeTheme)
    // the all-kinds search
    ON_BN_CLICKED(CDocTypeDlg::kIdSearchKinds, &CDocTypeDlg::OnSearchKinds)
    ON_COMMAND(ID_NOTHING, &CDocTypeDlg::OnNothing)
    ON_BN_CLICKED(CDocTypeDlg::kIdHelp, &CDocTypeDlg::OnHelpButton)
    ON_COMMAND_RANGE(1007, 1022, &CDocTypeDlg::OnKindCommand)
END_MESSAGE_MAP()

CDocTypeDlg::CDocTypeDlg(CWnd* pParent) : CDialog(IDD_DOC_TYPE, pParent)
{
    // The template must be known before the dialog is created; the test keeps a second chooser
    // from registering it again.
    if (!DialogTemplate::Find(IDD_DOC_TYPE))
        RegisterFileDialogs();
    LoadBackground();
}

void CDocTypeDlg::SetOwner(CWnd* pOwner)
{
    m_pParentWnd = pOwner;
    QWidget* pOwnerWidget = pOwner ? pOwner->GetWidget() : nullptr;
    QWidget* pWidget = GetWidget();
    // The dialog's own widget is the context of the connection, so Qt drops the connection
    // together with that widget. Nothing is connected while either side lacks a widget, so the
    // closing works only if this is called once both exist.
    if (pOwnerWidget && pWidget)
        QObject::connect(pOwnerWidget, &QObject::destroyed, pWidget, [this] { EndDialog(IDCANCEL); });
}

CDocTypeDlg::~CDocTypeDlg()
{
    // The window goes first, because its buttons draw from the pictures released below.
    if (m_hWnd)
        DestroyWindow();
    FreeSkinImages();
    FreeKitBitmap(&m_skinBackground);
    FreeDib(m_hFallback);
    m_hFallback = nullptr;
}

// ---- tables -----------------------------------------------------------------------------------

int CDocTypeDlg::KindForCommand(UINT nID)
{
    for (const KindCommand& c : kKindCommands) {
        if (c.nID == nID)
            return c.nKind;
    }
    return 0;
}

// The letter is the character right before the first underscore: "RDMS_01" gives 's' and so kind
// 1. A code without an underscore, or starting with one, has no such letter and gives 0.
int CDocTypeDlg::CodeLetterKind(const QString& code)
{
    const QString lower = code.toLower();
    const qsizetype underscore = lower.indexOf(u'_');
    if (underscore <= 0)
        return 0;
    const char16_t letter = lower.at(underscore - 1).unicode();
    for (const auto& [l, kind] : kLetterKinds) {
        if (l == letter)
            return kind;
    }
    return 0;
}

// The part before the first underscore, in capitals: "rdms_01" gives RDMS, while "rdmi_01" gives
// RDMF and "rdmf_01" gives RDMI. The else matters, as two separate tests would swap a changed name
// straight back. Without an underscore the section is empty and CaptionOf finds nothing.
QString CDocTypeDlg::CodeSection(const QString& code)
{
    const QString lower = code.toLower();
    const qsizetype underscore = lower.indexOf(u'_');
    if (underscore < 0)
        return {};
    QString section = lower.left(underscore);
    // The small cards and the GIF banners are listed under each other's letter.
    if (section == u"rdmi")
        section = QStringLiteral("rdmf");
    else if (section == u"rdmf")
        section = QStringLiteral("rdmi");
    return section.toUpper();
}

CRect CDocTypeDlg::KindButtonRect(int n)
{
    if (n < 0 || n >= kKindButtons)
        return CRect();
    const RECT& r = kKindRects[n];
    return CRect(r.left, r.top, r.right, r.bottom);
}

// An existing file is found whatever the case of its name; otherwise the path returned is the one
// a first write would go to.
QString CDocTypeDlg::SkinIniPath()
{
    const QString found = DataPath::FindCaseInsensitive(g_strUserDir, QStringLiteral("skin.ini"));
    return found.isEmpty() ? DataPath::Join(g_strUserDir, QStringLiteral("Skin.ini")) : found;
}

// ---- pictures ---------------------------------------------------------------------------------

void CDocTypeDlg::LoadBackground()
{
    const QString ini = SkinIniPath();
    const QString name =
        GetPrivateProfileStringW(QStringLiteral("Default"), QStringLiteral("CurSkin"), QString(), ini, kMaxValueChars + 1);
    // Only one plain folder name inside the skins folder counts as a skin.
    QString folder;
    // A name that fails this test leaves folder empty and g_strCurSkinDir as it was, so no picture
    // is tried and the message appears.
    if (DataPath::IsBareFileName(name)) {
        const QString skins = DataPath::FindCaseInsensitive(g_strUserDir, QStringLiteral("skin/"));
        const QString base = skins.isEmpty() ? DataPath::Join(g_strUserDir, QStringLiteral("skin")) : skins;
        const QString found = DataPath::FindCaseInsensitive(base, name + u'/');
        folder = found.isEmpty() ? DataPath::Join(base, name) : found;
        if (!folder.endsWith(u'/'))
            folder += u'/';
        // Set before the picture is tried, so a skin whose background cannot be read still becomes
        // the current folder.
        g_strCurSkinDir = CString(folder);
    }
    FreeKitBitmap(&m_skinBackground);
    // Counts attempts, failed ones included.
    ++m_nLoads;
    // The BMP is tried only when the PNG is missing or does not read.
    if (!folder.isEmpty() && (LoadPng(folder, QStringLiteral("BG.PNG"), &m_skinBackground) ||
                              LoadPng(folder, QStringLiteral("BG.BMP"), &m_skinBackground)))
        return;
    CString message;
    message.LoadString(IDS_UNKNOWN_PICTURE);
    AfxMessageBox(message, MB_OK);
}

// LoadHoverFrames allocates the frames one by one, so each is emptied and then deleted. Resetting
// the flag makes the next hand-out read them again, from the picture folder of that moment.
void CDocTypeDlg::FreeFrames()
{
    for (KitBitmap* pFrame : m_hoverFrames) {
        FreeKitBitmap(pFrame);
        delete pFrame;
    }
    m_hoverFrames.clear();
    m_bHoverFramesLoaded = false;
}

void CDocTypeDlg::LoadHoverFrames()
{
    if (m_bHoverFramesLoaded)
        return;
    // Set before reading, so a skin without frames is searched once and not again for each button.
    m_bHoverFramesLoaded = true;
    const QString folder = SkinButton::PictureFolder();
    for (int f = 1; f <= kHoverFrames; ++f) {
        auto* pFrame = new KitBitmap;
        // File numbers have two digits, animation_01.png for frame 1. A missing number is skipped
        // and the frames after it close up.
        if (LoadPng(folder, QStringLiteral("animation_%1.png").arg(f, 2, 10, QChar(u'0')), pFrame))
            m_hoverFrames.push_back(pFrame);
        else
            delete pFrame;
    }
}

// Emptying m_codes also makes OnKindButton ignore clicks, since its range check uses the size of
// that list.
void CDocTypeDlg::FreeSkinImages()
{
    for (auto& faces : m_kindFaces)
        for (KitBitmap& face : faces)
            FreeKitBitmap(&face);
    for (auto& faces : m_toolFaces)
        for (KitBitmap& face : faces)
            FreeKitBitmap(&face);
    FreeFrames();
    m_codes.clear();
    m_captions.clear();
}

// With bCreate the buttons are made; without it the existing ones get new faces and keep their
// windows and places. Both ways use m_skinBackground, so LoadBackground comes first.
void CDocTypeDlg::LoadToolButtons(bool bCreate)
{
    const QString folder = SkinButton::PictureFolder();
    for (int i = 0; i < kToolButtons; ++i) {
        const ToolButton& t = kTools[i];
        auto& faces = m_toolFaces[size_t(i)];
        SkinButton::LoadFaces(folder, QString::fromUtf16(t.face), faces);
        COlvenarButton& button = m_toolButtons[size_t(i)];
        if (!bCreate) {
            if (button.GetSafeHwnd())
                SkinButton::SetFaces(button, &m_skinBackground, faces);
            continue;
        }
        button.CreateButton(SkinButton::Describe(this, &m_skinBackground, faces, t.rect, t.nID, t.nToolTip));
    }
}

void CDocTypeDlg::LoadSkinButtons(bool bCreate)
{
    CWaitCursor wait;
    FreeFrames();
    const QString ini = SkinIniPath();
    const QString folder = SkinButton::PictureFolder();
    m_codes.clear();
    m_captions.clear();
    for (int n = 0; n < kKindButtons; ++n) {
        const QString code = GetPrivateProfileStringW(QStringLiteral("button"), QString::number(n), QString(), ini,
                                                      kMaxValueChars + 1);
        // Added even when empty, so that index n of both lists stays place n of the ring.
        m_codes.append(code);
        m_captions.append(CaptionOf(code));
        SkinButton::LoadFaces(folder, code, m_kindFaces[size_t(n)]);
    }
    for (int n = 0; n < kKindButtons; ++n) {
        COlvenarButton& button = m_kindButtons[size_t(n)];
        const auto& faces = m_kindFaces[size_t(n)];
        if (!bCreate) {
            if (button.GetSafeHwnd())
                SkinButton::SetFaces(button, &m_skinBackground, faces);
            continue;
        }
        // Pins are read only when the buttons are made. After a theme change the buttons keep the
        // state they have in memory, which may not have been saved yet.
        button.SetPinned(int(GetPrivateProfileIntW(QStringLiteral("Status"), QStringLiteral("status%1").arg(n), 0, ini)));
        const QString caption = m_captions.at(n);
        OlvenarButtonDesc desc =
            SkinButton::Describe(this, &m_skinBackground, faces, kKindRects[n], kFirstKindId + UINT(n), 0);
        desc.bAnimate = TRUE;
        desc.nInterval = kHoverFrameTime;
        desc.bPinMenu = TRUE;
        // The pointer leads into caption's own buffer, so caption has to live until CreateButton
        // has returned.
        desc.lpszToolTip = caption.isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(caption.utf16());
        button.CreateButton(desc);
    }
    // The hover animations are handed out one button per tick.
    m_nAnimationStep = 0;
    // After a theme change this starts over at place 0, so the buttons receive the new skin's
    // frames in turn.
    if (GetSafeHwnd())
        SetTimer(kAnimationTimer, kAnimationTick);
}

// The old list is cleared first, or the new frames would be added behind the former ones. The
// buttons share the same frame objects, which the dialog keeps and deletes.
void CDocTypeDlg::GiveHoverFrames(int n)
{
    LoadHoverFrames();
    COlvenarButton& button = m_kindButtons[size_t(n)];
    button.ClearAnimationFrames();
    for (const KitBitmap* pFrame : m_hoverFrames)
        button.AddAnimationFrame(pFrame);
}

// Hands out the same frames once more for the pinned state, which the button keeps as a separate
// list.
void CDocTypeDlg::GivePinnedHoverFrames(int n)
{
    LoadHoverFrames();
    COlvenarButton& button = m_kindButtons[size_t(n)];
    button.ClearPinnedAnimationFrames();
    for (const KitBitmap* pFrame : m_hoverFrames)
        button.AddPinnedAnimationFrame(pFrame);
}

// ---- the window -------------------------------------------------------------------------------

BOOL CDocTypeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nEndResult = 0;
    MoveWindow(0, 0, kWidth, kHeight);
    CenterWindow();
    // Drops the pictures and codes an earlier run of this object may have left, before they are
    // loaded again.
    FreeSkinImages();
    LoadToolButtons(true);
    LoadSkinButtons(true);
    // The keyboard starts on the first place of the ring: Enter takes the latest kind.
    if (m_kindButtons[0].GetSafeHwnd()) {
        m_kindButtons[0].SetFocus();
        // FALSE says that the focus has been set here; with TRUE the dialog would move it to its
        // first control.
        return FALSE;
    }
    return TRUE;
}

void CDocTypeDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    // Showing the window again brings it back to full size in the centre, wherever it was before.
    if (bShow) {
        MoveWindow(0, 0, kWidth, kHeight);
        CenterWindow();
    }
    CDialog::OnShowWindow(bShow, nStatus);
}

void CDocTypeDlg::OnTimer(UINT_PTR nIDEvent)
{
    // A tick left in the queue after the last button changes nothing.
    if (nIDEvent == kAnimationTimer && m_nAnimationStep >= 0 && m_nAnimationStep < kKindButtons) {
        // One place per tick; the first tick also reads the frames. A place without a window gets
        // none but still counts, so the timer reaches its end.
        const int n = m_nAnimationStep;
        if (m_kindButtons[size_t(n)].GetSafeHwnd()) {
            GiveHoverFrames(n);
            GivePinnedHoverFrames(n);
        }
        ++m_nAnimationStep;
        if (m_nAnimationStep >= kKindButtons)
            KillTimer(kAnimationTimer);
    }
    CDialog::OnTimer(nIDEvent);
}

BOOL CDocTypeDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter presses the focused skinned button instead of the dialog's default OK. It is sent as
    // the same BN_CLICKED command a mouse click gives, so the message map treats both alike, and
    // on a disabled button the key is swallowed.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        CWnd* pFocus = CWnd::GetFocus();
        if (pFocus && pFocus != this && pFocus->GetParent() == this && dynamic_cast<COlvenarButton*>(pFocus)) {
            if (pFocus->IsWindowEnabled())
                SendMessage(WM_COMMAND, MAKEWPARAM(pFocus->GetDlgCtrlID(), BN_CLICKED),
                            LPARAM(pFocus->GetSafeHwnd().toParam()));
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDocTypeDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole window in each of its three cases, so erasing first would only
    // flicker.
    return TRUE;
}

void CDocTypeDlg::OnPaint()
{
    CPaintDC dc(this);
    const CRect rc(0, 0, kWidth, kHeight);
    // The program's own picture stands in for a skin without one; it is read only then.
    if (!m_skinBackground.IsAllocated() && !m_hFallback)
        m_hFallback = LoadSkinBitmap(CString(u"TypeDlg.BMP"), CString());
    if (m_skinBackground.IsAllocated()) {
        KitPaint(&dc, m_skinBackground, rc);
    } else if (m_hFallback) {
        // The same rectangle serves as source and target, so this picture is not stretched to fit.
        PaintDIB(&dc, &rc, m_hFallback, &rc, nullptr);
    } else {
        // Neither picture: a plain warm colour rather than whatever the surface held.
        dc.FillSolidRect(&rc, RGB(255, 236, 214));
    }
    // Comes last, so the start-up work hears of the screen only after it has been drawn.
    StartupWork::StartScreenDrawn();
}

BOOL CDocTypeDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The wand shows only while the chooser is the active window; if its resource is missing, the
    // usual cursor handling applies.
    if (CWnd::GetActiveWindow() == this) {
        if (HCURSOR hWand = LoadCursorResource(IDC_MAGIC_WAND)) {
            SetCursor(hWand);
            return TRUE;
        }
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

// ---- choosing ---------------------------------------------------------------------------------

void CDocTypeDlg::OnOK()
{
    // A choice that left no kind set keeps the chooser open.
    if (g_nDocType == 0)
        return;
    m_nEndResult = IDOK;
    CDialog::OnOK();
}

void CDocTypeDlg::OnCancel()
{
    m_nEndResult = IDCANCEL;
    CDialog::OnCancel();
}

// Writes "1" or "0" for each place, so that LoadSkinButtons finds the same pins when the buttons
// are next created.
void CDocTypeDlg::SaveButtonStates()
{
    const QString ini = SkinIniPath();
    for (int n = 0; n < kKindButtons; ++n)
        WritePrivateProfileStringW(QStringLiteral("Status"), QStringLiteral("status%1").arg(n),
                                   m_kindButtons[size_t(n)].IsPinned() ? QStringLiteral("1") : QStringLiteral("0"),
                                   ini);
}

void CDocTypeDlg::OnKindButton(UINT nID)
{
    // k is the place in the ring. m_codes is empty until LoadSkinButtons has run, hence the check
    // against its size as well as the ring's.
    const int k = int(nID) - int(kFirstKindId);
    if (k < 0 || k >= m_codes.size() || k >= kKindButtons)
        return;
    const QString code = m_codes.at(k).toLower();
    // A code without an underscore names no kind: g_nDocType stays as it was and neither order nor
    // pins are written. An unknown letter also leaves the kind alone, but the order is still
    // updated.
    if (code.contains(u'_')) {
        if (const int nKind = CodeLetterKind(code))
            g_nDocType = nKind;
        // The chosen code moves to the first unpinned place before it; the codes of the
        // unpinned places from there on move one unpinned place along.
        auto pinned = [this](int n) { return m_kindButtons[size_t(n)].IsPinned() != 0; };
        // A pinned choice stays where it is, and so does the rest of the ring.
        if (!pinned(k)) {
            int f = 0;
            while (f < k && pinned(f))
                ++f;
            if (f < k) {
                const QString ini = SkinIniPath();
                auto write = [&ini](int n, const QString& value) {
                    WritePrivateProfileStringW(QStringLiteral("button"), QString::number(n), value, ini);
                };
                // m_codes is only read here, so the writes cannot disturb each other. Example:
                // codes A, B, C, D with place 1 pinned, and D chosen at k = 3. f is 0 and takes D;
                // A skips the pinned place and goes to 2; B is written back to 1; C goes to 3. The
                // ring becomes D, B, A, C, and places after k keep their codes.
                write(f, m_codes.at(k));
                for (int j = f; j < k; ++j) {
                    if (pinned(j)) {
                        write(j, m_codes.at(j));
                        continue;
                    }
                    int next = j + 1;
                    // Place k itself is not pinned, so this search ends there at the latest.
                    while (next <= k && pinned(next))
                        ++next;
                    if (next <= k)
                        write(next, m_codes.at(j));
                }
            }
        }
        SaveButtonStates();
    }
    // Set before OnOK, which may end the dialog. The code goes out in lower case, while skin.ini
    // keeps its original spelling.
    g_strPreselectTemplate = CString(code);
    OnOK();
}

void CDocTypeDlg::OnKindCommand(UINT nID)
{
    const int nKind = KindForCommand(nID);
    if (nKind == 0)
        return;
    // These commands carry a kind but no code, so g_strPreselectTemplate is left as it stands.
    g_nDocType = nKind;
    OnOK();
}

void CDocTypeDlg::OnMyTemplates()
{
    SaveButtonStates();
    // The own-template kind, kOwnTemplates in the template browser.
    g_nDocType = 14;
    OnOK();
}

void CDocTypeDlg::OnExit()
{
    SaveButtonStates();
    // Puts the arrow back in place of the wand that OnSetCursor shows.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    m_nEndResult = IDCANCEL;
    // g_nDocType is not cleared on this way out, so the caller has to go by the IDCANCEL result.
    EndDialog(IDCANCEL);
}

// Takes the command so that it is handled here and does nothing.
void CDocTypeDlg::OnNothing() {}

CFrameWnd* CDocTypeDlg::OwnerFrame()
{
    // At start-up the chooser shows before the main window is made, without a parent.
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(GetParent()))
        return pFrame;
    // The main window stands in when the parent is no frame. The result is null when there is no
    // main window yet or it is not a frame, so callers must test it.
    CWnd* pMain = AfxGetMainWnd();
    return pMain && pMain->GetSafeHwnd() ? dynamic_cast<CFrameWnd*>(pMain) : nullptr;
}

void CDocTypeDlg::OnSite()
{
    if (auto* pFrame = OwnerFrame())
        if (auto* pView = dynamic_cast<CDtpView*>(pFrame->GetActiveView())) {
            pView->OnWebSite();
            return;
        }
    // Without a view the same address is opened the same way.
    BrowserOpen::OpenAddress(CDtpView::WebSiteAddress());
}

// Nothing happens before the main window exists, or while this dialog is itself the main window,
// which would only send the command back to itself.
void CDocTypeDlg::OnHelpButton()
{
    // The help belongs to the main window.
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain != this && pMain->GetSafeHwnd())
        pMain->SendMessage(WM_COMMAND, ID_HELP);
}

void CDocTypeDlg::OnChangeTheme()
{
    // The theme picker lists the user's skins and changes the main window's: a click that
    // comes before the start-up work has run waits for it.
    StartupWork::RunPending();
    int changed = 0;
    // A function set in the seam takes the place of the view's own skin change. With neither
    // available, changed stays 0 and the chooser keeps its look.
    if (const ThemeFn& change = Seam<ThemeChange>::Get()) {
        changed = change(*this);
    } else if (auto* pFrame = OwnerFrame()) {
        if (auto* pView = dynamic_cast<CDtpView*>(pFrame->GetActiveView()))
            changed = pView->ChangeMainSkin();
    }
    if (!changed)
        return;
    // The background comes first: it updates g_strCurSkinDir and holds the picture that the
    // buttons are given along with their new faces.
    LoadBackground();
    LoadToolButtons(false);
    LoadSkinButtons(false);
    Invalidate(TRUE);
}

// ---- the all-kinds search ----

void CDocTypeDlg::OnSearchKinds()
{
    // The pins are saved now, because a successful search closes the chooser through OnOK, which
    // does not save them.
    SaveButtonStates();
    CWnd* pButton = GetDlgItem(int(kIdSearchKinds));
    if (pButton)
        pButton->EnableWindow(FALSE);
    CDocSeachDlg dlg(this);
    // The search ends with IDOK only once it has a kind, so OnOK here goes through. After a
    // cancelled search the ring stays open with g_nDocType at 0.
    if (dlg.DoModal() == IDOK)
        OnOK();
    // The handle is tested again because OnOK may have closed the chooser together with its
    // buttons.
    if (pButton && pButton->GetSafeHwnd())
        pButton->EnableWindow(TRUE);
}
