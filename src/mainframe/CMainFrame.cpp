/*
 * Builds the program's main window with its tool boxes, status bar, toolbars and client frame,
 * then routes commands, scanner messages, dropped files and help requests to the parts that handle
 * them. OnCreate makes the bars, OnCreateClient places the folder frame and makes its view the
 * active one, and SetUpMenuBar wraps the window's menu for owner drawing. Other parts reach the
 * page tabs, page buttons and GIF frames panel through private messages that the handlers here
 * turn into calls. A bar or panel may exist as an object without a window, so m_hWnd is tested
 * before use. OnDestroy lets go of what depends on the window, and the destructor frees the image
 * lists, the scanner object and the workspace picture.
 */
#include "mainframe/CMainFrame.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "settings/RegisteredIds.h"
#include "settings/CSessionEnd.h"
#include "framework/docview/CWinApp.h"
#include "settings/StartupWork.h"
#include "controls/DibHelpers.h"
#include "controls/FontList.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/DiaryNode.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/CDialog.h"
#include "framework/docview/CCreateContext.h"
#include "framework/frame/BarConst.h"
#include "framework/listctrl/CImageList.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuApi.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/printloop/CPreviewView.h"
#include "framework/strings/CodePage.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WindowClassRegistry.h"
#include "mainframe/CFolderFrame.h"
#include "mainframe/CHelpWindow.h"
#include "mainframe/CMyMenu.h"
#include "adapters/scanner/CScan.h"
#include "adapters/scanner/ScanDeviceSearch.h"
#include "resources/MainMenu.h"
#include "resources/ToolBoxResources.h"
#include "text/CDrawText.h"
#include "view/CDtpView.h"
#include "view/CPageControlDlg.h"
#include "view/CGIFFrameWnd.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>

#include <thread>
#include <type_traits>


// The three scanner messages have no entry in this map because their numbers are held in
// variables; WindowProc compares them before the map is searched.
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_COPYDATA()
    ON_WM_ACTIVATEAPP()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_MESSAGE(WM_WEBPRINT_RESULT, &CMainFrame::OnWebPrintResult)
    ON_MESSAGE(WM_DRAWOLEOBJECT, &CMainFrame::OnDrawOleObject)
    ON_MESSAGE(WM_OPEN_HANDED_FILE, &CMainFrame::OnOpenHandedFile)
    ON_MESSAGE(WM_PAGETABS_REBUILD, &CMainFrame::OnPageTabsRebuild)
    ON_MESSAGE(WM_GIFFRAMES_REBUILD, &CMainFrame::OnGifFramesRebuild)
    ON_MESSAGE(WM_GIFFRAMES_REDRAW, &CMainFrame::OnGifFramesRedraw)
    ON_MESSAGE(WM_GIFFRAMES_SYNC, &CMainFrame::OnGifFramesSync)
    ON_MESSAGE(WM_GIFFRAMES_CLEAR, &CMainFrame::OnGifFramesClear)
    ON_MESSAGE(WM_PAGEBUTTONS_HIDE, &CMainFrame::OnPageButtonsHide)
    ON_COMMAND(ID_HELP_FILE, &CMainFrame::OnHelpFile)
    ON_COMMAND(ID_HELP_INDEX, &CMainFrame::OnHelpFile)
    ON_COMMAND(ID_HELP_FINDER, &CMainFrame::OnHelpFile)
    ON_COMMAND(ID_CONTEXT_HELP, &CMainFrame::OnHelpFile)
    ON_COMMAND(ID_HELP, &CMainFrame::OnHelpFile)
    ON_COMMAND(ID_DEFAULT_HELP, &CMainFrame::OnHelpFile)
    ON_UPDATE_COMMAND_UI(ID_HELP_FILE, &CMainFrame::OnUpdateHelpFile)
    ON_UPDATE_COMMAND_UI(ID_HELP_INDEX, &CMainFrame::OnUpdateHelpFile)
    ON_UPDATE_COMMAND_UI(ID_HELP_FINDER, &CMainFrame::OnUpdateHelpFile)
    ON_UPDATE_COMMAND_UI(ID_CONTEXT_HELP, &CMainFrame::OnUpdateHelpFile)
    ON_UPDATE_COMMAND_UI(ID_HELP, &CMainFrame::OnUpdateHelpFile)
    ON_UPDATE_COMMAND_UI(ID_DEFAULT_HELP, &CMainFrame::OnUpdateHelpFile)
    ON_COMMAND(ID_VIEW_TOOLBAR, &CMainFrame::OnViewMainToolbar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CMainFrame::OnUpdateViewMainToolbar)
    ON_COMMAND(ID_VIEW_TOOLBOX, &CMainFrame::OnViewToolBox)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBOX, &CMainFrame::OnUpdateViewToolBox)
    ON_COMMAND(ID_VIEW_SHAPE_TOOLBOX, &CMainFrame::OnViewShapeToolBox)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SHAPE_TOOLBOX, &CMainFrame::OnUpdateViewShapeToolBox)
    ON_COMMAND(ID_VIEW_PARTS_BAR, &CMainFrame::OnViewPartsBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PARTS_BAR, &CMainFrame::OnUpdateViewPartsBar)
    ON_COMMAND(ID_VIEW_GIF_FRAMES, &CMainFrame::OnViewFramesPanel)
    ON_UPDATE_COMMAND_UI(ID_VIEW_GIF_FRAMES, &CMainFrame::OnUpdateViewFramesPanel)
    ON_COMMAND(ID_SCAN_SELECT_SOURCE, &CMainFrame::OnSelectSource)
    ON_UPDATE_COMMAND_UI(ID_SCAN_SELECT_SOURCE, &CMainFrame::OnUpdateSelectSource)
END_MESSAGE_MAP()

namespace {

constexpr UINT IDS_TOOLBOX_CAPTION = 33237;
constexpr UINT IDS_SHAPE_TOOLBOX_CAPTION = 33238;
constexpr UINT IDS_PARTS_BAR_CAPTION = 62450;
constexpr UINT IDS_PHONE_PICTURE = 62455;
constexpr UINT IDS_HEAD_PICTURE = 62456;
constexpr UINT IDS_DIARY_TITLE = 33875;
constexpr UINT IDR_MAINTOOLBAR = 274;
constexpr UINT IDR_PARTS_BAR = 414;
constexpr DWORD kMainToolbarStyle = 0x2838;
constexpr DWORD kPartsBarStyle = 0x4128;
constexpr DWORD kClientStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;


// Gives an empty string for an id that the string table lacks. Callers build on that: an empty
// result makes PageIdleText take its default title and GetMessageString fall back to the
// framework's text.
CString LoadText(UINT nID)
{
    const char16_t* text = StringTable::Lookup(nID);
    return text ? CString(text) : CString();
}

// Null both when there is no active view and when the active view is of another class. OnDropFiles
// takes null as the sign that the editing view is not in front.
CDtpView* ActiveDtpView(const CFrameWnd* pFrame)
{
    return dynamic_cast<CDtpView*>(pFrame->GetActiveView());
}

// Takes the full geometry of the primary screen, in pixels, and assumes 1024 when Qt reports no
// screen.
int ScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

// The height of the menu bar plus the caption, as the system draws them.
int MenuAndCaptionHeight(QWidget* pWidget)
{
    // An estimate made from the style's title bar metric and one line of text plus 8 pixels;
    // without a widget or a style it settles for 40. CreateToolBoxes uses it to float the boxes
    // below the menu bar.
    QStyle* style = pWidget ? pWidget->style() : nullptr;
    if (!style)
        return 40;
    return style->pixelMetric(QStyle::PM_TitleBarHeight) + pWidget->fontMetrics().height() + 8;
}

// The standard 8-bit colour table: the 6 x 6 x 6 colour cube, then a grey ramp for the rest.
std::vector<QRgb> MakeColorTable256()
{
    // The cube gives 216 entries in steps of 51, so a cube colour stands at 36 * r + 6 * g + b; r
    // = 1, g = 2, b = 3 is entry 51.
    std::vector<QRgb> table;
    table.reserve(256);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table.push_back(qRgb(r * 51, g * 51, b * 51));
    // Leaves 40 greys. Dividing by greys + 1 keeps both ends out of the ramp, as black and white
    // are already in the cube: the first grey is 255 / 41 = 6 and the last 40 * 255 / 41 = 248.
    const int greys = 256 - int(table.size());
    for (int i = 0; i < greys; ++i) {
        const int v = (i + 1) * 255 / (greys + 1);
        table.push_back(qRgb(v, v, v));
    }
    return table;
}

// The page-control panel is redrawn when the program comes back; only a panel with a window.
template <class Panel>
void InvalidatePanel(Panel* pPanel)
{
    // For a Panel type not derived from CWnd the body compiles to nothing. The type must be
    // complete where this is used, because is_base_of has to see its base classes.
    if constexpr (std::is_base_of_v<CWnd, Panel>) {
        if (pPanel && pPanel->m_hWnd)
            pPanel->Invalidate(TRUE);
    }
}

// The text in the ANSI code page, or nullopt when a character has no ANSI form.
std::optional<QByteArray> AnsiText(const QString& text)
{
    // A conversion that loses characters is refused as a whole, since a path with replaced
    // characters would name another folder. OnCreate then goes on without a scanner object.
    bool lossy = false;
    const QByteArray bytes = CodePage::ToAnsi(text, &lossy);
    if (lossy)
        return std::nullopt;
    return bytes;
}

} // namespace

// Takes file drops on the window's widget and hands the local files to OnDropFiles.
class CMainFrame::DropFilter : public QObject {
public:
    explicit DropFilter(CMainFrame* pFrame) : m_pFrame(pFrame) {}

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        switch (pEvent->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves
            // the two cases. One local file among the URLs is enough to accept the drag; with none
            // the event goes on to the widget.
            auto* e = static_cast<QDropEvent*>(pEvent);
            if (!LocalFiles(e->mimeData()).isEmpty()) {
                e->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(pEvent);
            // The list is made anew at the drop, and OnDropFiles runs before this filter returns.
            // Returning true keeps the widget from handling the same drop again.
            const QStringList files = LocalFiles(e->mimeData());
            if (!files.isEmpty()) {
                e->acceptProposedAction();
                m_pFrame->OnDropFiles(files);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    static QStringList LocalFiles(const QMimeData* pData)
    {
        QStringList files;
        if (!pData)
            return files;
        // URLs that are not local files are skipped, so a drop of two files and one web link gives
        // two paths. The order of the drop is kept, and OnDropFiles opens the files in that order.
        for (const QUrl& url : pData->urls()) {
            if (url.isLocalFile())
                files.push_back(url.toLocalFile());
        }
        return files;
    }

    CMainFrame* m_pFrame;
};

// The folder frame object is made before any window exists. That is why the handlers below use
// m_pFolderFrame without a null test and ask for its m_hWnd instead.
CMainFrame::CMainFrame() : m_pFolderFrame(std::make_unique<CFolderFrame>()) {}

CMainFrame::~CMainFrame()
{
    // The lists are owned by this window and not by the tool boxes that were handed them. Looping
    // over references to the pointers lets each slot be set to null as its list goes.
    for (CImageList*& pList : m_toolImageLists) {
        delete pList;
        pList = nullptr;
    }
    if (m_pScan)
        CScan::DestroyObject(m_pScan);
    m_pScan = nullptr;
    // Already null when OnDestroy has run, and deleting null does nothing.
    delete m_pMenu;
    m_pMenu = nullptr;
    FreeDib(m_hWorkspaceDib);
    m_hWorkspaceDib = nullptr;
}


// ---- creation ---------------------------------------------------------------------------------------

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpszClassName = kWindowClass;
    RegisterClass(&wc); // registered once; a second registration with the same values is harmless
    cs.lpszClass = kWindowClass;
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;

    // The menu bar arrives once the window exists (LoadFrame): SetUpMenuBar takes it then.
    SetUpMenuBar();
    // F1 on a highlighted menu item shows the item's help page.
    CHelpWindow::InstallMenuHelp();

    // A failure here returns -1, which cancels the creation of the window. CreateDockBars further
    // down reports nothing: without its bars the window still opens, and the code that uses them
    // finds no m_hWnd.
    if (!CreateToolBoxes())
        return -1;

    m_palette = MakeColorTable256();

    // The font list is built when a font dialog first asks for it (SharedFontList).

    CreateDockBars();

    // The scanner layer wants the user data folder as ANSI text.
    const std::optional<QByteArray> userDir = AnsiText(g_strUserDir);
    // The pointer passed on belongs to userDir and is good for as long as this function runs. When
    // the folder has no ANSI form the object is not created, so the scanner code in this class
    // tests m_pScan before using it.
    if (userDir)
        m_pScan = CScan::CreateObject(m_hWnd, 2, userDir->constData(), "", "");
    // The scanners of this computer are looked for in the background once the first screen has
    // been drawn, so that 擷取影像 has its answer when the user comes to it.
    if (m_pScan)
        StartupWork::Add([] { ScanDeviceSearch::Start(); });
    return 0;
}

BOOL CMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    // Takes up the menu if OnCreate came too early to find it. If that call already wrapped this
    // menu, SetUpMenuBar returns at once.
    SetUpMenuBar();
    return TRUE;
}

void CMainFrame::SetUpMenuBar()
{
    // Can be called repeatedly: it does nothing while there is no menu or when m_pMenu already
    // holds this handle. A different handle replaces the old wrapper.
    const HMENU hMenu = ::GetMenu(m_hWnd);
    if (!hMenu || (m_pMenu && m_pMenu->GetSafeHmenu() == hMenu))
        return;
    CMenu* pMenu = CMenu::FromHandle(hMenu);
    // The web-printing and package-reading commands are not offered on the menu.
    if (CMenu* pFile = pMenu->GetSubMenu(0)) {
        // The commands are deleted by id, so their positions in the File menu do not matter. This
        // comes before ConvertMenu, so that the conversion does not meet items about to go.
        for (UINT id : {ID_FILE_WEBPRINT, ID_FILE_WEBPRINT_LIST, ID_FILE_PARSE_WP})
            pFile->DeleteMenu(id, MF_BYCOMMAND);
    }
    if (m_pMenu) {
        // Detached before it is deleted because a CMenu, as in MFC, destroys the menu it still
        // holds.
        m_pMenu->Detach();
        delete m_pMenu;
    }
    // The wrapper has to stay alive as long as its menu is in use: OnMeasureItem and OnDrawItem
    // forward the menu items to it.
    m_pMenu = new CMyMenu;
    m_pMenu->Attach(hMenu);
    m_pMenu->ConvertMenu(m_pMenu);
}

BOOL CMainFrame::CreateToolBoxes()
{
    // Each box's normal, disabled and hot pictures: one 30 x 30 image list a bitmap, kept by
    // the main window.
    const auto makeLists = [this](CDtpToolBox& box, int nFirst, const UINT (&bitmaps)[3]) {
        // Box pictures fill three slots from nFirst: 0 to 2 for the tool box, 3 to 5 for the shape
        // box. The new list goes into its slot before anything can fail, so after an early return
        // the destructor still finds and deletes it.
        for (int i = 0; i < 3; ++i) {
            auto* pList = new CImageList;
            m_toolImageLists[size_t(nFirst + i)] = pList;
            CBitmap bitmap;
            if (!pList->Create(kToolBoxPictureSize, kToolBoxPictureSize, ILC_COLOR24, 19, 1) ||
                !bitmap.CreateFromImage(ToolBoxBitmap(bitmaps[i])) || pList->Add(&bitmap, nullptr) < 0)
                return false;
        }
        box.SetImageList(m_toolImageLists[size_t(nFirst)]);
        box.SetDisabledImageList(m_toolImageLists[size_t(nFirst + 1)]);
        box.SetHotImageList(m_toolImageLists[size_t(nFirst + 2)]);
        return true;
    };
    // The box is created before its image lists are set. A failure of either step ends the whole
    // set-up and, through OnCreate, the creation of the window.
    if (!m_wndToolBox.CreateBox(this, CDtpToolBox::kToolButtons, int(std::size(CDtpToolBox::kToolButtons))) ||
        !makeLists(m_wndToolBox, 0, {IDB_TOOLBOX, IDB_TOOLBOX_DISABLED, IDB_TOOLBOX_HOT}))
        return FALSE;
    if (!m_wndShapeToolBox.CreateBox(this, CDtpToolBox::kShapeButtons, int(std::size(CDtpToolBox::kShapeButtons))) ||
        !makeLists(m_wndShapeToolBox, 3, {IDB_SHAPEBOX, IDB_SHAPEBOX_DISABLED, IDB_SHAPEBOX_HOT}))
        return FALSE;
    // The status bar is made here too, so a missing status bar stops the window just as a missing
    // tool box does.
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetupPanes())
        return FALSE;

    const UINT captions[2] = {IDS_TOOLBOX_CAPTION, IDS_SHAPE_TOOLBOX_CAPTION};
    CDtpToolBox* boxes[2] = {&m_wndToolBox, &m_wndShapeToolBox};
    for (int i = 0; i < 2; ++i) {
        CDtpToolBox* pBox = boxes[i];
        pBox->SetBarStyle(pBox->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED);
        pBox->ArrangeInColumns();
        pBox->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        pBox->SetWindowText(LoadText(captions[i]));
    }
    EnableDocking(CBRS_ALIGN_ANY);
    const int top = MenuAndCaptionHeight(GetWidget()) + 58;
    // Places the tool box 8 pixels from the left edge and the shape box 80 pixels short of the
    // right one; on a screen 1920 wide that is x = 1840.
    FloatControlBar(&m_wndToolBox, CPoint(8, top), CBRS_ALIGN_LEFT);
    FloatControlBar(&m_wndShapeToolBox, CPoint(ScreenWidth() - 80, top), CBRS_ALIGN_RIGHT);
    // A box wider than the 80 pixels left for it would cover the editing window's vertical scroll
    // bar at the screen's right edge (and run off the screen): it moves left until it clears
    // the scroll bar, its window frame included.
    if (QWidget* pBox = m_wndShapeToolBox.GetWidget() ? m_wndShapeToolBox.GetWidget()->window() : nullptr;
        pBox && pBox != GetWidget()) {
        // A box without a window of its own would give the main window as its window(), and the
        // test above keeps that from being moved. Example: with a screen of 1920 and a scroll bar
        // of 16, right is 1896. A box at 1840 that is 100 wide would end at 1940, so it moves to
        // 1796; one 50 wide ends at 1890 and stays.
        constexpr int kFrameAllowance = 8;
        const int scrollBar = pBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int right = ScreenWidth() - scrollBar - kFrameAllowance;
        if (pBox->x() + pBox->width() > right)
            pBox->move(right - pBox->width(), pBox->y());
    }
    // The boxes are hidden after they have been floated and moved, so their places are settled
    // before they are first shown.
    ShowControlBar(&m_wndToolBox, FALSE, FALSE);
    ShowControlBar(&m_wndShapeToolBox, FALSE, FALSE);
    return TRUE;
}

void CMainFrame::CreateDockBars()
{
    if (m_bBarsCreated)
        return;
    // Set before the work and not after it, so a bar that failed is not tried again by a later
    // call. If the main toolbar fails, the parts bar is not made either.
    m_bBarsCreated = 1;
    if (!m_wndMainToolbar.Create(this, IDR_MAINTOOLBAR, kMainToolbarStyle, IDR_MAINTOOLBAR))
        return;
    m_wndMainToolbar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndMainToolbar);
    m_wndMainToolbar.SetBarStyle(m_wndMainToolbar.GetBarStyle() | CBRS_TOOLTIPS);

    if (!m_wndPartsBar.Create(this, IDR_PARTS_BAR, kPartsBarStyle, IDR_PARTS_BAR))
        return;
    m_wndPartsBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    DockControlBar(&m_wndPartsBar, AFX_IDW_DOCKBAR_RIGHT);
    m_wndPartsBar.SetWindowText(LoadText(IDS_PARTS_BAR_CAPTION));
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!m_pFolderFrame->Create(this, const_cast<CRuntimeClass*>(RUNTIME_CLASS(CDtpView)), pContext, kClientStyle))
        return FALSE;
    // QMainWindow takes ownership of its central widget and discards the previous one when another
    // is set, so a widget already in place is left there.
    if (QMainWindow* pMain = GetQtWidget(); pMain && !pMain->centralWidget())
        pMain->setCentralWidget(m_pFolderFrame->GetWidget());
    // The view inside the client frame is the frame's active view.
    if (auto* pView = dynamic_cast<CView*>(m_pFolderFrame->GetView()))
        SetActiveView(pView, FALSE);
    return TRUE;
}

void CMainFrame::RecalcLayout(BOOL bNotify)
{
    // The base class comes first: it arranges the bars and so settles the room left for the view.
    // The scroll sizes are worked out after that, from the new size.
    CFrameWnd::RecalcLayout(bNotify);
    if (CDtpView* pView = ActiveDtpView(this)) {
        pView->UpdateScrollSizes();
        pView->Invalidate(TRUE);
    }
}

// ---- messages and commands ------------------------------------------------------------------------

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // The scanner layer sees the message before anything else, and a message it claims goes no
    // further.
    if (m_pScan && m_pScan->IsDataSourceEvent(pMsg))
        return TRUE;
    // Esc stops playing frames, and so does another key pressed while Esc is held: the high byte
    // of GetKeyState is non-zero while a key is down. The key is used up even if the panel has no
    // window; other keys pass on as usual.
    if (pMsg->message == WM_KEYDOWN && m_bFramesPlaying &&
        (pMsg->wParam == VK_ESCAPE || (GetKeyState(VK_ESCAPE) & 0xFF00))) {
        CGIFFrameWnd& panel = m_pFolderFrame->GetGIFFrameWnd();
        if (panel.m_hWnd)
            panel.SendMessage(WM_COMMAND, kCmdStopFrames, 0);
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // In help mode the command chosen is not carried out: its help page is shown.
    if (CHelpWindow::InHelpMode() && nCode == CN_COMMAND && !pHandlerInfo && nID != ID_CONTEXT_HELP) {
        // The mode ends before the page is shown, so the next command is carried out normally.
        // Queries with pHandlerInfo set and codes other than CN_COMMAND are let through, as they
        // do not carry out a command. ID_CONTEXT_HELP is let through as well and reaches
        // OnHelpFile, where EnterHelpMode does nothing if the mode is already on.
        CHelpWindow::LeaveHelpMode();
        CHelpWindow::ShowPage(CHelpWindow::CommandPage(nID), GetWidget());
        return TRUE;
    }
    // The parts bar is asked before the base class routes the command, so its handlers win over
    // others for the same id.
    if (m_wndPartsBar.m_hWnd && m_wndPartsBar.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage.Empty();
    // The idle text speaks of the document's pages; a document without pages (a closed one)
    // has the framework's own.
    if (nID == AFX_IDS_IDLEMESSAGE) {
        CDtpView* pView = ActiveDtpView(this);
        if (pView && pView->GetDocument() && pView->GetDocument()->GetPageCount() > 0)
            rMessage = PageIdleText(pView->GetDocument(), pView->m_nCurPage);
    }
    // An empty text means that nothing above applied: another id, no pages, or a document type or
    // page without a text of its own.
    if (rMessage.isEmpty())
        CFrameWnd::GetMessageString(nID, rMessage);
}

CString CMainFrame::PageIdleText(CDtpDocument* pDoc, int n) const
{
    CString text;
    auto pick = [&](std::initializer_list<UINT> ids, UINT fallback) {
        // n counts from 0. With the three ids of types 2 and 22, page index 1 gives 33083, while
        // index 3 lies outside the list and takes the fallback; a fallback of 0 leaves the text
        // empty.
        const int i = n;
        const UINT id = (i >= 0 && i < int(ids.size())) ? *(ids.begin() + i) : fallback;
        if (id)
            text = LoadText(id);
    };
    switch (g_nDocType) {
    case 2:
    case 22:
        // Pages after the third keep the framework's idle text.
        pick({33082, 33083, 33084}, 0);
        break;
    case 5:
        text.Format(LoadText(33052), n + 1);
        break;
    case 6:
        text = LoadText(n == 0 ? 33042 : 33043);
        break;
    case 9:
        // The first two pages have fixed texts. From the third on the number is put into the text,
        // counted from 1, so index 2 shows as 3.
        if (n == 0 || n == 1)
            pick({33080, 33081}, 0);
        else
            text.Format(LoadText(33092), n + 1);
        break;
    case 13: {
        CString title;
        int nInEntry = 1;
        CDtpPage* pPage = nullptr;
        // When n names no page, the title stays empty and the count stays 1, so the text is made
        // with the default diary title.
        POSITION pos = pDoc ? pDoc->m_pages.FindIndex(n) : nullptr;
        if (pos)
            pPage = dynamic_cast<CDtpPage*>(pDoc->m_pages.GetAt(pos));
        if (pPage) {
            DiaryNode node;
            pPage->CopyDiaryHeaderTo(&node);
            title = CString((node.m_pDateText ? QString(node.m_pDateText->m_strText) : QString()) + u' ' +
                            (node.m_pTitleText ? QString(node.m_pTitleText->m_strText) : QString()));
            // Count back to the page that starts the entry.
            POSITION walk = pos;
            CDtpPage* pCur = pPage;
            while (pCur && !pCur->IsDiaryEntryStart()) {
                // GetPrev returns the current element and moves walk to the one before, so the
                // page is read with GetAt afterwards. Example: for an entry starting at index 4
                // and n = 6, the walk visits 5 and 4 and nInEntry ends at 3. At the head of the
                // list walk becomes null and the count stops there.
                pDoc->m_pages.GetPrev(walk);
                if (!walk)
                    break;
                pCur = dynamic_cast<CDtpPage*>(pDoc->m_pages.GetAt(walk));
                ++nInEntry;
            }
        }
        if (title.isEmpty())
            title = LoadText(IDS_DIARY_TITLE);
        text.Format(LoadText(33051), title, nInEntry);
        break;
    }
    case 27:
        text = LoadText(n == 0 ? 62574 : 62575);
        break;
    default:
        break;
    }
    return text;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Message 0 is kept out so that it cannot match a scanner message variable that holds 0. A
    // scan error ends here only if OnScanError accepts it, with the result it set; the page and
    // finish messages go on to the base class too.
    if (message != 0) {
        if (message == g_uScanErrorMsg) {
            LRESULT result = 0;
            if (OnScanError(reinterpret_cast<const INT*>(lParam), result))
                return result;
        } else if (message == g_uScanOnePageMsg) {
            OnScanOnePage();
        } else if (message == g_uScanFinishMsg) {
            OnScanFinish();
        }
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CMainFrame::OnDrawOleObject(WPARAM wParam, LPARAM lParam)
{
    // Both parameters carry raw pointers, so the DC and the object must stay alive until this has
    // run. The result is -1 when either is null and 1 after drawing.
    auto* pDC = reinterpret_cast<CDC*>(wParam);
    auto* pObj = reinterpret_cast<CDtpObj*>(lParam);
    if (!pDC || !pObj)
        return -1;
    pObj->Draw(pDC, nullptr, 0);
    return 1;
}

LRESULT CMainFrame::OnPageTabsRebuild(WPARAM, LPARAM)
{
    if (m_pFolderFrame->m_hWnd)
        m_pFolderFrame->RebuildPageTabs();
    // The status bar's page buttons follow the same pages: exactly those the kind has show.
    if (m_wndStatusBar.m_hWnd)
        m_wndStatusBar.ShowPageButtons(TRUE);
    return 1;
}

namespace {
void UpdateFramesPanel(CFolderFrame& frame, int nMode)
{
    // The four handlers below differ only in the mode they pass: 0 to rebuild, 1 to redraw, 2 to
    // synchronise, 3 to clear. They return 1 even if there is no panel to update.
    if (frame.m_hWnd && frame.GetGIFFrameWnd().m_hWnd)
        frame.GetGIFFrameWnd().UpdateFrames(nMode);
}
} // namespace

LRESULT CMainFrame::OnGifFramesRebuild(WPARAM, LPARAM)
{
    UpdateFramesPanel(*m_pFolderFrame, 0);
    return 1;
}

LRESULT CMainFrame::OnGifFramesRedraw(WPARAM, LPARAM)
{
    UpdateFramesPanel(*m_pFolderFrame, 1);
    return 1;
}

LRESULT CMainFrame::OnGifFramesSync(WPARAM, LPARAM)
{
    UpdateFramesPanel(*m_pFolderFrame, 2);
    return 1;
}

LRESULT CMainFrame::OnGifFramesClear(WPARAM, LPARAM)
{
    UpdateFramesPanel(*m_pFolderFrame, 3);
    return 1;
}

LRESULT CMainFrame::OnPageButtonsHide(WPARAM, LPARAM)
{
    GetStatusBar().ShowPageButtons(FALSE);
    return 1;
}

// ---- operations other parts call ------------------------------------------------------------------

int CMainFrame::SetStampMode(int on)
{
    // The value is kept as given, but the toolbar is told just on or off: 2 is stored as 2 and
    // passed as true. The return value is the toolbar's.
    m_nStampMode = on;
    return m_wndMainToolbar.SetStampState(on != 0);
}

void CMainFrame::ShowPageButtons(BOOL bShow)
{
    if (m_wndStatusBar.GetSafeHwnd())
        m_wndStatusBar.ShowPageButtons(bShow);
}

ViewFrame* CMainFrame::GetViewFrame() const { return m_pFolderFrame.get(); }

int CMainFrame::ShowPartsBar(BOOL bShow)
{
    if (!m_wndPartsBar.m_hWnd)
        return 0;
    // The parts set is brought in line with the document before the bar appears, so it does not
    // open with the set of the previous figure.
    SyncPartsBar();
    ShowControlBar(&m_wndPartsBar, bShow, FALSE);
    if (CMenu* pMenu = ::GetMenu(this)) {
        // The menu item keeps its id and changes its text: the IDS_HEAD_PICTURE text after the bar
        // is shown, the IDS_PHONE_PICTURE text after it is hidden.
        const CString text = LoadText(bShow ? IDS_HEAD_PICTURE : IDS_PHONE_PICTURE);
        pMenu->ModifyMenu(ID_FILE_PHONE_PICTURE, MF_BYCOMMAND | MF_STRING, ID_FILE_PHONE_PICTURE, text);
    }
    return 1;
}

void CMainFrame::SyncPartsBar()
{
    CView* pView = GetActiveView();
    auto* pDoc = pView ? dynamic_cast<CDtpDocument*>(pView->GetDocument()) : nullptr;
    if (!pDoc || pDoc->m_nDocKind != CDtpDocument::kindCartoonFigure)
        return;
    // A figure of sheet mode 1 takes the second parts set.
    const int mode = pDoc->m_nKindOption == 1 ? 1 : 0;
    // Reloads only on a change of set, so repeated calls for the same kind of figure cost nothing.
    // A document of another kind leaves the bar as it was.
    if (mode != m_wndPartsBar.m_nMode) {
        m_wndPartsBar.m_nMode = mode;
        m_wndPartsBar.Reload();
    }
}

BOOL CMainFrame::InModalState() const
{
    // A modal dialog or message box of the program disables the frame under it.
    return m_hWnd && !IsWindowEnabled();
}

// ---- dropped files, activation, help ----------------------------------------------------------------

void CMainFrame::DragAcceptFiles(BOOL bAccept)
{
    QWidget* pWidget = GetWidget();
    if (!pWidget)
        return;
    pWidget->setAcceptDrops(bAccept);
    // A second TRUE does not add a second filter, and a FALSE without a filter changes nothing.
    // The filter is a child of the widget, so Qt deletes it with the widget if it is still
    // installed then.
    if (bAccept && !m_pDropFilter) {
        m_pDropFilter = new DropFilter(this);
        m_pDropFilter->setParent(pWidget);
        pWidget->installEventFilter(m_pDropFilter);
    } else if (!bAccept && m_pDropFilter) {
        pWidget->removeEventFilter(m_pDropFilter);
        delete m_pDropFilter;
        m_pDropFilter = nullptr;
    }
}

void CMainFrame::OnDropFiles(const QStringList& paths)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    auto openAll = [&] {
        for (const QString& path : paths)
            pApp->OpenDocumentFile(CString(path));
    };
    if (ActiveDtpView(this)) {
        openAll();
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        SetForegroundWindow();
        return;
    }
    // Without an editing view in front, a print preview is asked to close, and after a second the
    // view is looked for again. If there is still none, the dropped files are not opened.
    SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
    SleepMs(1000);
    if (ActiveDtpView(this))
        openAll();
}

void CMainFrame::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    if (bActive) {
        auto* pDoc = dynamic_cast<CDtpDocument*>(GetActiveDocument());
        if (pDoc)
            InvalidatePanel(pDoc->m_pPageControlDlg);
        // The companion's window stays above the program's during an exchange.
        CompanionWindow::Raise(m_strCompanionTitle);
    }
    CFrameWnd::OnActivateApp(bActive, dwThreadID);
}

void CMainFrame::OnUpdateHelpFile(CCmdUI* pCmdUI)
{
    // Help is always offered: a missing page gives the contents, a missing help folder a message.
    pCmdUI->Enable(TRUE);
}

void CMainFrame::OnHelpFile()
{
    // One handler serves every help command; the command that came decides the page.
    const MSG* pMsg = CWnd::GetCurrentMessage();
    // If the current message is not a WM_COMMAND, the request counts as ID_HELP_FINDER and leads
    // to the contents page.
    const UINT nID = pMsg && pMsg->message == WM_COMMAND ? UINT(LOWORD(pMsg->wParam)) : UINT(ID_HELP_FINDER);
    if (nID == ID_CONTEXT_HELP) {
        CHelpWindow::EnterHelpMode();
        return;
    }
    // Asked while a dialog is open (its help button, or F1 in it): that dialog's page.
    if (QWidget* pModal = QApplication::activeModalWidget()) {
        if (auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromWidget(pModal))) {
            // A dialog's own help id goes before its template id: with m_nIDHelp 0 and template
            // 205 the page is dlg205.html. The dialog is passed as the owner so that the help
            // window can take input above it.
            const UINT nIDD = pDlg->m_nIDHelp ? pDlg->m_nIDHelp : pDlg->m_nIDTemplate;
            CHelpWindow::ShowPage(CHelpWindow::DialogPage(nIDD), pModal);
            return;
        }
    }
    const bool bHere = nID == ID_HELP || nID == ID_DEFAULT_HELP;
    CHelpWindow::ShowPage(QString::fromLatin1(bHere ? CHelpWindow::kMainWindowPage : CHelpWindow::kContentsPage),
                          GetWidget());
}

// ---- bars on the View menu ----------------------------------------------------------------------------

namespace {
void ToggleBar(CFrameWnd* pFrame, CControlBar& bar)
{
    // The new state is the opposite of IsVisible, the same test the update handlers use for the
    // check mark, so menu and bar agree. The last FALSE asks for the change without delay.
    if (bar.m_hWnd)
        pFrame->ShowControlBar(&bar, !bar.IsVisible(), FALSE);
}
} // namespace

void CMainFrame::OnViewMainToolbar() { ToggleBar(this, m_wndMainToolbar); }

void CMainFrame::OnUpdateViewMainToolbar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndMainToolbar.m_hWnd && m_wndMainToolbar.IsVisible());
}

void CMainFrame::OnViewToolBox() { ToggleBar(this, m_wndToolBox); }

void CMainFrame::OnUpdateViewToolBox(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndToolBox.m_hWnd && m_wndToolBox.IsVisible());
}

void CMainFrame::OnViewShapeToolBox() { ToggleBar(this, m_wndShapeToolBox); }

void CMainFrame::OnUpdateViewShapeToolBox(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndShapeToolBox.m_hWnd && m_wndShapeToolBox.IsVisible());
}

void CMainFrame::OnViewPartsBar() { ToggleBar(this, m_wndPartsBar); }

void CMainFrame::OnUpdateViewPartsBar(CCmdUI* pCmdUI)
{
    auto* pDoc = dynamic_cast<CDtpDocument*>(const_cast<CMainFrame*>(this)->GetActiveDocument());
    // Enabled for the one document kind that SyncPartsBar also serves.
    pCmdUI->Enable(pDoc && pDoc->m_nDocKind == CDtpDocument::kindCartoonFigure);
    pCmdUI->SetCheck(m_wndPartsBar.m_hWnd && m_wndPartsBar.IsVisible());
}

void CMainFrame::OnViewFramesPanel()
{
    CGIFFrameWnd& panel = m_pFolderFrame->GetGIFFrameWnd();
    if (!panel.m_hWnd)
        return;
    // SW_SHOWNA shows the panel without activating it, so the keyboard focus stays where it was.
    // The panel is not switched through ShowControlBar, so the layout has to be recalculated here
    // to give it room or take the room back.
    panel.ShowWindow(panel.IsWindowVisible() ? SW_HIDE : SW_SHOWNA);
    RecalcLayout();
}

void CMainFrame::OnUpdateViewFramesPanel(CCmdUI* pCmdUI)
{
    CGIFFrameWnd& panel = m_pFolderFrame->GetGIFFrameWnd();
    pCmdUI->Enable(g_nDocType == CDtpDocument::kindGifBanner);
    pCmdUI->SetCheck(panel.m_hWnd && panel.IsWindowVisible());
}

void CMainFrame::OnSelectSource()
{
    if (m_pScan)
        m_pScan->ShowSelectSourceDlg();
}

void CMainFrame::OnUpdateSelectSource(CCmdUI* pCmdUI)
{
    // The source cannot be changed while a scan is running, and without a scanner object the
    // command is greyed.
    pCmdUI->Enable(m_pScan && !m_pScan->IsScanning());
}

// ---- owner-drawn menu, palette ------------------------------------------------------------------------

void CMainFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDis)
{
    // Only menu items go to the wrapper; other owner-drawn controls, and menu items that come
    // after OnDestroy has cleared m_pMenu, go to the base class.
    if (lpDis && lpDis->CtlType == ODT_MENU && m_pMenu) {
        m_pMenu->DrawItem(lpDis);
        return;
    }
    CFrameWnd::OnDrawItem(nIDCtl, lpDis);
}

void CMainFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMis)
{
    if (lpMis && lpMis->CtlType == ODT_MENU && m_pMenu) {
        m_pMenu->MeasureItem(lpMis);
        return;
    }
    CFrameWnd::OnMeasureItem(nIDCtl, lpMis);
}

void CMainFrame::TileMenuBar(int x, int y)
{
    CDC* pDC = CMyMenu::BarPaintDC(this);
    HDIB hTile = CMyMenu::BarTile();
    if (!pDC || !hTile)
        return;
    CRect rc;
    GetClientRect(&rc);
    // Covers one row of tiles, from x to 4 pixels beyond the client area's right edge and one tile
    // high: with y = 5 and a tile of 20 the row runs from 5 to 25.
    CRect row(x, y, rc.right + 4, y + DIBHeight(hTile));
    TileDIB(pDC, &row, hTile, nullptr);
}

BOOL CMainFrame::OnQueryNewPalette()
{
    if (m_palette.empty())
        return FALSE;
    Invalidate(FALSE);
    // The display is true colour: realising the palette changes no system entry.
    return FALSE;
}

void CMainFrame::OnPaletteChanged(CWnd* pFocusWnd)
{
    // The window that caused the change does not answer its own message; on a palette display that
    // could set off one change after another.
    if (pFocusWnd != this)
        OnQueryNewPalette();
}

// ---- close and destroy --------------------------------------------------------------------------------

void CMainFrame::OnClose() { CFrameWnd::OnClose(); }

void CMainFrame::OnDestroy()
{
    // A companion's window kept above this one is let go before this one goes.
    m_companion.Release();
    // The base class handles the message while the menu wrapper still exists. Detaching the
    // wrapper before deleting it leaves the menu handle alone, and the null pointer tells the
    // destructor and the drawing handlers that it is gone.
    CFrameWnd::OnDestroy();
    if (m_pMenu) {
        m_pMenu->Detach();
        delete m_pMenu;
        m_pMenu = nullptr;
    }
    m_palette.clear();
    FreeFontList();
}

BOOL CMainFrame::OnQueryEndSession() { return CFrameWnd::OnQueryEndSession(); }

void CMainFrame::OnEndSession(BOOL bEnding)
{
    CFrameWnd::OnEndSession(bEnding);
    // FALSE means that the end of the session was called off and the program runs on, so the
    // closing work is left undone in that case.
    if (bEnding) {
        if (CSessionEnd* pSessionEnd = CSessionEnd::Get())
            pSessionEnd->EndWithSession();
    }
}
