#pragma once
// The kind chooser of the start screen: an 800 by 600 skinned window over the backdrop. Eleven
// picture buttons on a ring hold the most recently used sub-kinds (codes such as rdmc_002 kept
// in section "button" of the user's skin.ini); a click sets the program-wide current kind
// (g_nDocType) and the preselected sub-kind (g_strPreselectTemplate) and closes with IDOK.
// The chosen code moves to the first unpinned place of the ring; pinned places (the button's
// right-click menu, kept in section "Status") keep theirs. Tool buttons change the theme,
// open the all-kinds chooser, the user's own templates, exit (IDCANCEL, as Esc) and help.
// OK (also Enter) closes only once a kind is set. The kind commands 1007 to 1022 set a fixed
// kind.
#include "controls/COlvenarButton.h"
#include "controls/DibHelpers.h"
#include "controls/KitBitmap.h"
#include "framework/dialog/CDialog.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class CFrameWnd;

class CDocTypeDlg : public CDialog {
public:
    explicit CDocTypeDlg(CWnd* pParent = nullptr);
    // The main window made while the chooser already shows (at start-up): it owns the chooser
    // from its next run on, and its closing ends this run as it would end an owned chooser.
    void SetOwner(CWnd* pOwner);
    ~CDocTypeDlg() override;
    CDocTypeDlg(const CDocTypeDlg&) = delete;
    CDocTypeDlg& operator=(const CDocTypeDlg&) = delete;

    static constexpr int kKindButtons = 11;
    static constexpr UINT kFirstKindId = 1600;
    static constexpr UINT kLastKindId = 1620;
    static constexpr int kToolButtons = 6;
    static constexpr UINT kIdSite = 1016;
    static constexpr UINT kIdChangeTheme = 999;
    static constexpr UINT kIdMyTemplates = 1020;
    static constexpr UINT kIdExit = 1019;
    // the all-kinds search
    static constexpr UINT kIdSearchKinds = 998;
    static constexpr UINT kIdHelp = 57670;
    static constexpr UINT_PTR kAnimationTimer = 200;
    static constexpr UINT kAnimationTick = 40; // milliseconds
    static constexpr UINT kHoverFrameTime = 170;
    static constexpr int kHoverFrames = 12;

    // The kind a kind command sets (1007 to 1022), 0 for any other id.
    static int KindForCommand(UINT nID);
    // The kind a sub-kind code names by the letter just before its first underscore, 0 when
    // there is none or the letter names no kind.
    static int CodeLetterKind(const QString& code);
    // The catalogue section that lists a code: its prefix, with "rdmi" and "rdmf" exchanged
    // (upper case); empty for a code without an underscore.
    static QString CodeSection(const QString& code);
    // The rectangle of kind button n (0 to 10), in client pixels.
    static CRect KindButtonRect(int n);
    // The user's skin settings file.
    static QString SkinIniPath();

    // What changes the theme: by default the active view's skin change, else what is set at the
    // seam ThemeChange; 1 when the skin folder changed.
    using ThemeFn = std::function<int(CDocTypeDlg&)>;
    struct ThemeChange { using Value = ThemeFn; };

    // For tests and the caller: what the chooser holds.
    const QStringList& GetCodes() const { return m_codes; }
    const QStringList& GetCaptions() const { return m_captions; }
    COlvenarButton& GetKindButton(int n) { return m_kindButtons[size_t(n)]; }
    const KitBitmap& GetSkinBackground() const { return m_skinBackground; }
    int GetAnimationStep() const { return m_nAnimationStep; }
    // How the chooser ended (IDOK, IDCANCEL), 0 while it runs.
    int GetEndResult() const { return m_nEndResult; }
    int GetLoadCount() const { return m_nLoads; }
    // The hover animation's frames decoded so far.
    int GetHoverFrameCount() const { return int(m_hoverFrames.size()); }

    // Reads "CurSkin" of the user's skin.ini, sets g_strCurSkinDir and loads its BG.PNG
    // (else BG.BMP); neither: message 33111 and no skin background.
    void LoadBackground();

protected:
    BOOL OnInitDialog() override;
    // Closes with IDOK only when g_nDocType is set.
    void OnOK() override;
    // Esc: IDCANCEL.
    void OnCancel() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    // Enter clicks the picture button that has the keyboard focus.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void OnKindButton(UINT nID);
    void OnKindCommand(UINT nID);
    void OnMyTemplates();
    void OnExit();
    void OnChangeTheme();
    void OnSite();
    void OnNothing();
    // Help goes to the main window, which opens the help file.
    void OnHelpButton();

    // Runs the all-kinds chooser over this one; a kind chosen there closes this one too.
    void OnSearchKinds();

    DECLARE_MESSAGE_MAP()

private:
    void FreeSkinImages();
    void LoadToolButtons(bool bCreate);
    void LoadSkinButtons(bool bCreate);
    void SaveButtonStates();
    // The main window the chooser works for: its parent, else the program's main window.
    CFrameWnd* OwnerFrame();
    void GiveHoverFrames(int n);
    void GivePinnedHoverFrames(int n);
    // Decodes the hover animation once per skin, when the first button is given its frames
    // (after the first paint: the animation shows only under the pointer).
    void LoadHoverFrames();
    void FreeFrames();

    KitBitmap m_skinBackground;
    HDIB m_hFallback = nullptr;
    QStringList m_codes;
    QStringList m_captions;
    std::array<COlvenarButton, kKindButtons> m_kindButtons;
    std::array<std::array<KitBitmap, 3>, kKindButtons> m_kindFaces;
    // The hover animation, decoded once: every kind button, pinned or not, copies its frames.
    std::vector<KitBitmap*> m_hoverFrames;
    bool m_bHoverFramesLoaded = false;
    std::array<COlvenarButton, kToolButtons> m_toolButtons;
    std::array<std::array<KitBitmap, 3>, kToolButtons> m_toolFaces;
    int m_nAnimationStep = 0;
    int m_nLoads = 0;
    int m_nEndResult = 0;
};
