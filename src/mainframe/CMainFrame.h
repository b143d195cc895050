#pragma once
// The program's main window: the frame of the single-document template. It holds the editing
// view inside the client frame (page tabs, scroll bars, banner frame panel), the main toolbar,
// the owner-drawn menu bar, the two floating tool boxes, the status bar and the character-parts
// bar. It is where other processes reach the running program (WM_COPYDATA requests: open a
// file, refresh, web printing, activate, close) and where the scanner's messages arrive.
#include "controls/DibHelpers.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/strings/CString.h"
#include "mainframe/CDtpStatusBar.h"
#include "mainframe/CDtpToolBox.h"
#include "mainframe/CMainToolbar.h"
#include "mainframe/CompanionWindow.h"
#include "pictures/CQPeoplePropertyBar.h"
#include "view/ViewHost.h"
#include "document/MainFrameMessages.h"

#include <QColor>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

class CDtpDocument;
class CDtpObj;
class CDtpView;
class CFolderFrame;
class CImageList;
class CMyMenu;
class CScan;
class QImage;


// WM_COPYDATA request codes the main window answers (3027 is COPYDATA_OPENFILE, RegisteredIds.h).
constexpr DWORD COPYDATA_REFRESH = 3028;
constexpr DWORD COPYDATA_WEBPRINT_SIZE = 3101;
constexpr DWORD COPYDATA_WEBPRINT_EXPORTED = 3102;
constexpr DWORD COPYDATA_WEBPRINT_PACKAGE = 3103;
constexpr DWORD COPYDATA_WEBPRINT_PACKED = 3104;
constexpr DWORD COPYDATA_WEBPRINT_END = 3105;
constexpr DWORD COPYDATA_WEBPRINT_CANCEL = 3106;
constexpr DWORD COPYDATA_WEBPRINT_EXPORT_FAILED = 3107;
constexpr DWORD COPYDATA_WEBPRINT_PACK_FAILED = 3108;
constexpr DWORD COPYDATA_ACTIVATE = 3300;
constexpr DWORD COPYDATA_CLOSE = 3400;

// COPYDATA_REFRESH's record: what changed on disk.
struct REFRESHINFO {
    INT bTemplates = 0;
    INT bPictures = 0;
    INT bSkins = 0;
};

// The 272-byte record of the replies 3102 and 3104.
struct WebPrintReply {
    INT nValue = 0;
    INT bPagesResized = 0;
    char szPath[260] = {};
    INT nReserved = 0;
};
static_assert(sizeof(WebPrintReply) == 272);

class CMainFrame : public CFrameWnd, public ViewHost {
    DECLARE_DYNCREATE(CMainFrame)
public:
    // The registered window class of the main window.
    static constexpr const char16_t* kWindowClass = u"Vellumetry90";
    // The command that stops the banner panel's playback.
    static constexpr UINT kCmdStopFrames = 1722;

    CMainFrame();
    ~CMainFrame() override;

    // ---- operations other parts call ---------------------------------------------------------
    // Stores the stamp mode and shows the main toolbar's stamp button accordingly.
    int SetStampMode(int on) override;
    int GetStampMode() const override { return m_nStampMode; }
    // Starts a scan (main window and toolbar disabled until the scan ends); TRUE without a
    // scanner.
    BOOL StartScan() override;
    // Shows or hides the character-parts bar and renames File item 32947; 0 without the bar.
    int ShowPartsBar(BOOL bShow);
    // For a cartoon-figure document: the bar's variant follows the layout variant.
    void SyncPartsBar();

    CFolderFrame* GetFolderFrame() const { return m_pFolderFrame.get(); }
    CScan* GetScanner() const { return m_pScan; }
    CDtpToolBox& GetToolBox() override { return m_wndToolBox; }
    CDtpToolBox& GetShapeToolBox() override { return m_wndShapeToolBox; }
    CDtpStatusBar& GetStatusBar() { return m_wndStatusBar; }
    CMainToolbar& GetMainToolbar() override { return m_wndMainToolbar; }
    CQPeoplePropertyBar& GetPartsBar() { return m_wndPartsBar; }
    CMyMenu* GetMyMenu() const { return m_pMenu; }
    // Tiles the menu bar's strip along the bar's row at y, from x to 4 pixels past the client
    // area's right edge (while the bar is painted; nothing otherwise).
    void TileMenuBar(int x, int y);
    // The 256 colours of the palette made at creation (empty before).
    const std::vector<QRgb>& GetPalette() const { return m_palette; }
    // The current skin's workspace background (a packed DIB), tiled around the page and over a
    // CD label's mask, or none (the workspace is then grey); owned, freed with the window.
    // CDtpView::LoadWorkspaceBackground replaces it.
    HDIB m_hWorkspaceDib = nullptr;
    HDIB& WorkspaceDib() override { return m_hWorkspaceDib; }
    void ShowPageButtons(BOOL bShow) override;
    ViewFrame* GetViewFrame() const override;

    // The banner frame panel sets this while it plays.
    void SetFramesPlaying(BOOL bPlaying) override { m_bFramesPlaying = bPlaying ? 1 : 0; }
    BOOL IsFramesPlaying() const override { return m_bFramesPlaying != 0; }
    const CString& GetCompanionTitle() const { return m_strCompanionTitle; }
    // The web-print path and value the document's web-print calls filled; the replies carry
    // them to the web-printing windows.
    CString& WebPrintResult() { return m_strWebPrintResult; }
    int& WebPrintCount() { return m_nWebPrintCount; }

    // A modal dialog or message box of the program is open (the frame is disabled under it).
    BOOL InModalState() const;
    // Requests from other processes that change the document are refused (answered 0) while
    // this holds: a modal dialog or message box is open, the banner or the presentation plays,
    // or another request's work is under way (its nested event loop serves the channel).
    BOOL IsBusyForRequests() const;

    // Opens the dropped files (the framework's way), as a drop on the window does.
    void OnDropFiles(const QStringList& paths);
    // Allows or refuses file drops on the window.
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // ---- framework overrides ------------------------------------------------------------------
    // The framework's frame loading, then the menu bar is set up (see SetUpMenuBar).
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The status-bar text of a command id; the idle text (57345) tells the page for some kinds.
    void GetMessageString(UINT nID, CString& rMessage) const override;

    // The idle text of page nPage for the current kind (g_nDocType); empty when the framework's
    // idle text holds.
    CString PageIdleText(CDtpDocument* pDoc, int nPage) const;

    // Message handlers (public so that tests and the scanner module can reach them).
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCds) override;
    LRESULT OnWebPrintResult(WPARAM wParam, LPARAM lParam);
    LRESULT OnDrawOleObject(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenHandedFile(WPARAM wParam, LPARAM lParam);
    LRESULT OnPageTabsRebuild(WPARAM wParam, LPARAM lParam);
    LRESULT OnGifFramesRebuild(WPARAM wParam, LPARAM lParam);
    LRESULT OnGifFramesRedraw(WPARAM wParam, LPARAM lParam);
    LRESULT OnGifFramesSync(WPARAM wParam, LPARAM lParam);
    LRESULT OnGifFramesClear(WPARAM wParam, LPARAM lParam);
    LRESULT OnPageButtonsHide(WPARAM wParam, LPARAM lParam);
    // Saves each page of a scanned sheet as the user names it and places it in the view.
    void SaveScannedPage(const QImage* pImage);

    // Seams standing in for the outside world (empty: the real one): the scanned page's Save As
    // dialog, and the pause of one second after closing print preview.
    using SaveAsPromptFn = std::function<BOOL(CString& path)>;
    struct ScanSaveAsPrompt { using Value = SaveAsPromptFn; };
    struct Pause { using Value = std::function<void(int ms)>; };

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnActivateApp(BOOL bActive, DWORD dwThreadID) override;
    BOOL OnQueryNewPalette() override;
    void OnPaletteChanged(CWnd* pFocusWnd) override;
    BOOL OnQueryEndSession() override;
    void OnEndSession(BOOL bEnding) override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    void CreateDockBars();
    // Takes the window's menu bar: the web-printing items leave the File menu and the bar
    // becomes owner-drawn (once per menu).
    void SetUpMenuBar();
    BOOL CreateToolBoxes();

    // Commands.
    void OnHelpFile();
    void OnUpdateHelpFile(CCmdUI* pCmdUI);
    void OnViewMainToolbar();
    void OnUpdateViewMainToolbar(CCmdUI* pCmdUI);
    void OnViewToolBox();
    void OnUpdateViewToolBox(CCmdUI* pCmdUI);
    void OnViewShapeToolBox();
    void OnUpdateViewShapeToolBox(CCmdUI* pCmdUI);
    void OnViewPartsBar();
    void OnUpdateViewPartsBar(CCmdUI* pCmdUI);
    void OnViewFramesPanel();
    void OnUpdateViewFramesPanel(CCmdUI* pCmdUI);
    void OnSelectSource();
    void OnUpdateSelectSource(CCmdUI* pCmdUI);

    // The parts of OnCopyData.
    BOOL OnOpenFileRequest(const COPYDATASTRUCT* pCds);
    void OnRefreshRequest(const COPYDATASTRUCT* pCds);
    BOOL OnWebPrintSizeRequest(const COPYDATASTRUCT* pCds);
    void OnWebPrintPackageRequest(const COPYDATASTRUCT* pCds);
    BOOL OnWebPrintEnd();
    void OnActivateRequest(const COPYDATASTRUCT* pCds);
    // The scanner's registered messages; TRUE when answered without the framework.
    BOOL OnScanError(const INT* pRecord, LRESULT& result);
    void OnScanOnePage();
    void OnScanFinish();
    void EndScanState();
    // Waits ms milliseconds (the test hook's wait when one is set).
    static void SleepMs(int ms);

    DECLARE_MESSAGE_MAP()

private:
    std::vector<QRgb> m_palette;                  // the 256-colour palette (empty before OnCreate)
    std::unique_ptr<CFolderFrame> m_pFolderFrame; // the client frame
    CScan* m_pScan = nullptr;                     // owned; null when the scanner layer refused
    int m_nStampMode = 0;
    int m_bFramesPlaying = 0;
    int m_nRequestWork = 0;   // requests whose work is under way (see IsBusyForRequests)
    CString m_strCompanionTitle;
    CompanionWindow m_companion; // the companion's window, kept above this one during an exchange
    CString m_strWebPrintResult;
    std::deque<CString> m_handedFiles; // files other instances asked us to open, oldest first
    int m_nWebPrintCount = 0;
    BYTE m_bBarsCreated = 0;
    CQPeoplePropertyBar m_wndPartsBar;
    CDtpToolBox m_wndShapeToolBox;
    CDtpToolBox m_wndToolBox;
    CDtpStatusBar m_wndStatusBar;
    std::array<CImageList*, 6> m_toolImageLists{}; // owned
    CMainToolbar m_wndMainToolbar;
    CMyMenu* m_pMenu = nullptr;                   // owned
    class DropFilter;
    DropFilter* m_pDropFilter = nullptr;          // owned by the window's widget
};

// Encodes the web-print reply record for value, resized flag and path (ANSI, at most 259 bytes
// and a zero). nullopt when the path does not fit in 259 ANSI bytes or the code page cannot
// carry it.
std::optional<WebPrintReply> MakeWebPrintReply(int nValue, int bResized, const CString& path);

// The row of a scanned page's picture type for a path: the extension after the last dot,
// upper-cased, must begin with BMP, PNG, GIF, JPG, PCX, TGA or TIF (0 to 6), ".jpeg" counting
// as JPG; 7 for any other.
int ScannedPageTypeIndex(const CString& path);
