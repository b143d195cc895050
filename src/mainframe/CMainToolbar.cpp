/*
 * Runs the main toolbar: a fixed row of picture buttons laid out by number, fitted to the width
 * that shows, and lit by polling the mouse. SetUpButtons runs once, from OnSize, and turns the
 * kButtons table into m_buttonList; fitting, hit testing, the overflow menu and the enabled flags
 * work from that list, and until it is filled FitButtons does nothing. Pictures go through
 * SetPictures, which takes them from a cache by name plus a state suffix and redraws at once. A
 * change of width reaches FitButtons through OnSize or HostWatch, and the count it stores in
 * m_nShown tells ShowOverflowMenu where the hidden buttons begin. OnDestroy drops the list and the
 * pointers into it.
 */
#include "mainframe/CMainToolbar.h"

#include "controls/SkinBitmap.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dc/CDC.h"
#include "framework/dib/PackedDib.h"
#include "framework/menu/CMenu.h"
#include "framework/strings/CodePage.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "mainframe/CMainFrame.h"
#include "resources/MainFrameDialogs.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CMainToolbar, CDialogBar)

BEGIN_MESSAGE_MAP(CMainToolbar, CDialogBar)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_NOTIFY_EX_RANGE(TTN_GETDISPINFO, 0, 0xFFFFFFFFu, &CMainToolbar::OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_FIRST - 0, 0, 0xFFFFFFFFu, &CMainToolbar::OnToolTipText)
    ON_UPDATE_COMMAND_UI(1267, &CMainToolbar::OnUpdateFileOpen)
    ON_UPDATE_COMMAND_UI(1016, &CMainToolbar::OnUpdatePrevious)
    ON_UPDATE_COMMAND_UI(1017, &CMainToolbar::OnUpdateProportion)
    ON_UPDATE_COMMAND_UI(1025, &CMainToolbar::OnUpdateHelp)
    ON_UPDATE_COMMAND_UI(1028, &CMainToolbar::OnUpdateUpdate)
    ON_UPDATE_COMMAND_UI(CMainToolbar::kOverflowButton, &CMainToolbar::OnUpdateOverflow)
    ON_BN_CLICKED(CMainToolbar::kOverflowButton, &CMainToolbar::OnOverflow)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

const std::array<CMainToolbar::ButtonDef, CMainToolbar::kButtonCount> CMainToolbar::kButtons = {{
    {57600, u"FILEOPEN", 57600},  {57603, u"FILESAVE", 57603},   {57607, u"FILEPRINT", 57607},
    {57609, u"PREVIEW", 57609},   {32802, u"CAPTURE", 32802},    {33266, u"MAIL", 57612},
    {32786, u"PREPAGE", 57681},   {32787, u"NEXTPAGE", 57680},   {57643, u"UNDO", 57643},
    {57644, u"REDO", 57644},      {32790, u"PREVIOUS", 32790},   {132, u"PROPORTION", 132},
    {32773, u"CAPTION", 32773},   {32771, u"TEXT", 32771},       {32772, u"CLIPART", 32772},
    {32774, u"BORDER", 32774},    {32783, u"BACK", 32783},       {32776, u"READ", 32776},
    {62491, u"STAMP", 62491},     {32806, u"MODIFY", 32806},     {57669, u"HELP", 57669},
    {33950, u"REPORTPLAY", 33950},
}};

namespace {

// The tooltip request in its ANSI form (the framework's record is the Unicode one).
constexpr int kTipTextA = TTN_FIRST - 0;
// OnToolTipText lays this over the sender's record by a cast, so the order and sizes of the fields
// must stay as they are. The 80 bytes of szText hold 79 bytes of text and the closing zero.
struct NMTTDISPINFOA {
    NMHDR hdr;
    char* lpszText = nullptr;
    char szText[80] = {};
    void* hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};

// An id without a string gives an empty text, so callers need no null check.
CString LoadText(UINT nID)
{
    const char16_t* text = StringTable::Lookup(nID);
    return text ? CString(text) : CString();
}

// Falls back to 1024 when there is no primary screen, so PlaceBar has a usable width even then.
int ScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

// The cast to CControlBar is unchecked, so only a control bar may be passed. A docking frame that
// is not a CMainFrame counts as stamp mode off.
BOOL StampModeOf(CWnd* pBar)
{
    auto* pFrame = dynamic_cast<CMainFrame*>(static_cast<CControlBar*>(pBar)->GetDockingFrame());
    return pFrame && pFrame->GetStampMode() != 0;
}

} // namespace

// Watches the widget that holds the bar (the frame's dock for the bar): each change of its width
// fits the buttons again, since the bar itself keeps the screen's width and hears nothing.
class CMainToolbar::HostWatch : public QObject {
public:
    HostWatch(CMainToolbar* pBar, QObject* pParent) : QObject(pParent), m_pBar(pBar) {}

    // Moves the event filter from the old host to the new one; null just stops watching. The early
    // return makes it cheap to call on every fit. m_pHost is a QPointer, so a host that was
    // deleted in the meantime reads as null and is not touched.
    void Watch(QWidget* pHost)
    {
        if (pHost == m_pHost)
            return;
        if (m_pHost)
            m_pHost->removeEventFilter(this);
        m_pHost = pHost;
        if (m_pHost)
            m_pHost->installEventFilter(this);
    }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pWatched == m_pHost && pEvent->type() == QEvent::Resize)
            m_pBar->FitButtons();
        // The resize is only observed: the base answer lets the event go on to the host itself.
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    CMainToolbar* m_pBar;
    QPointer<QWidget> m_pHost;
};

// The background may be null when the skin picture cannot be loaded; OnEraseBkgnd then leaves the
// erasing to the base class.
CMainToolbar::CMainToolbar() : m_hBackground(LoadSkinBitmap(CString(u"bgSection.bmp"), CString())) {}

CMainToolbar::~CMainToolbar()
{
    // The bar owns the DIB loaded in the constructor, and GetBackground hands out the same handle,
    // so a caller must not free it or use it after the bar is gone.
    FreeDib(m_hBackground);
    m_hBackground = nullptr;
}

BOOL CMainToolbar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    // Registration comes before the base creation, which needs the template of this id.
    if (nIDTemplate == IDD_MAIN_TOOLBAR)
        RegisterMainFrameDialogs();
    // The toolbar is shown from the start.
    if (!CDialogBar::Create(pParentWnd, nIDTemplate, nStyle | WS_VISIBLE, nID))
        return FALSE;
    // Placed only after the base creation succeeded, since PlaceBar needs a window and a widget.
    PlaceBar();
    return TRUE;
}

CSize CMainToolbar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Docked along the top the bar takes its own height; its width is the screen's (PlaceBar).
    if (bHorz)
        return CSize(bStretch ? 32767 : 0, kBarHeight);
    return CDialogBar::CalcFixedLayout(bStretch, bHorz);
}

// Moving the bar can send another size message, and OnSize calls this method again. The comparison
// with the present geometry ends that circle: once the bar is in place nothing is moved. A
// floating bar is left where the user put it.
void CMainToolbar::PlaceBar()
{
    if (!m_hWnd || IsFloating())
        return;
    const QWidget* w = GetWidget();
    const QRect want(0, -1, ScreenWidth(), kBarHeight);
    if (w && w->geometry() != want)
        MoveWindow(want.x(), want.y(), want.width(), want.height(), TRUE);
}

// ---- buttons ------------------------------------------------------------------------------------------

const CBitmap* CMainToolbar::Picture(const QString& name)
{
    // A name that could not be loaded is cached too, as a null pointer, so a missing picture is
    // looked for once and not on every hover. The bitmaps stay owned by the map; callers get a
    // plain pointer.
    auto it = m_pictures.find(name);
    if (it == m_pictures.end()) {
        std::unique_ptr<CBitmap> bitmap;
        if (HDIB hDib = LoadSkinBitmap(CString(QStringLiteral("toolbar/") + name + QStringLiteral(".bmp")), CString())) {
            const QImage image = hDib->ToQImage();
            // The DIB is freed as soon as its pixels are in the QImage, before the null check, so
            // no path out of here leaks it.
            FreeDib(hDib);
            if (!image.isNull()) {
                bitmap = std::make_unique<CBitmap>();
                if (!bitmap->CreateFromImage(image))
                    bitmap.reset();
            }
        }
        it = m_pictures.emplace(name, std::move(bitmap)).first;
    }
    return it->second.get();
}

BOOL CMainToolbar::Redraw(CBitmapButton& button)
{
    if (!button.m_hWnd)
        return FALSE;
    // RDW_UPDATENOW paints before the call returns, so a new state shows at once instead of
    // waiting for the next paint message.
    return button.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

BOOL CMainToolbar::SetPictures(CBitmapButton& button, const CString& name, const char16_t* up, const char16_t* down,
                               const char16_t* focus, const char16_t* disabled)
{
    // Joins name and suffix to the file's base name: "STAMP" with "U" is looked up as
    // toolbar/STAMPU.bmp. A null suffix leaves that state without a picture.
    const auto pic = [&](const char16_t* suffix) -> const CBitmap* {
        return suffix ? Picture(name + QString::fromUtf16(suffix)) : nullptr;
    };
    button.LoadBitmaps(pic(up), pic(down), pic(focus), pic(disabled));
    return Redraw(button);
}

// Builds the row from left to right. The first rectangle is (3, 5)-(41, 43) and each next one is
// 38 further right, so the 22nd ends at 3 + 22 * 38 = 839. A control that the template lacks still
// gets its entry and its place, which keeps the positions in m_buttonList equal to those in
// kButtons, as ShowOverflowMenu requires.
void CMainToolbar::SetUpButtons()
{
    CRect rect(kFirstLeft, kButtonTop, kFirstLeft + kButtonSize, kButtonTop + kButtonSize);
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonDef& def = kButtons[size_t(i)];
        CBitmapButton& button = m_buttons[size_t(i)];
        if (!button.m_hWnd && GetDlgItem(int(def.nID)))
            button.SubclassDlgItem(def.nID, this);
        // The pictures are named by the control's caption.
        const CString name = button.m_hWnd ? button.GetWindowText() : CString(def.name);
        SetPictures(button, name, u"U", u"D", u"F", u"X");
        if (button.m_hWnd)
            button.MoveWindow(&rect, TRUE);
        auto info = std::make_unique<CButtonInfo>();
        // This stored rectangle, not the window's own position, is what HitButton and FitButtons
        // use later; moving a button means changing both.
        info->rect = rect;
        info->bEnabled = name == u"MODIFY" ? 0 : 1;
        info->name = name;
        // Points into the fixed m_buttons array, whose elements do not move while the bar lives.
        info->pButton = &button;
        m_buttonList.push_back(std::move(info));
        // The caption gives way to the tip text that OnToolTipText reads back from the window. It
        // must happen after the caption was read above, or the tip would be taken for the picture
        // name.
        if (button.m_hWnd)
            button.SetWindowText(LoadText(def.nTipID));
        rect.OffsetRect(kButtonStep, 0);
    }
    // The presentation button is hidden in the template.
    CBitmapButton& play = m_buttons[size_t(kButtonCount - 1)];
    if (play.m_hWnd)
        play.ShowWindow(SW_SHOW);

    // The overflow button waits hidden until the bar shows too little of itself.
    if (!m_btnOverflow.m_hWnd) {
        m_btnOverflow.SetBackground(m_hBackground);
        m_btnOverflow.Create(u"\u00BB", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 0, 0), this, kOverflowButton);
    }
    // The buttons now exist but have not been measured against the visible width yet; this first
    // fit also starts the host watch.
    FitButtons();
}

int CMainToolbar::GetVisibleWidth() const
{
    const QWidget* w = GetWidget();
    if (!w)
        return 0;
    // Docked, the bar (as wide as the screen) shows as far as the window holding it reaches.
    const QWidget* host = w->parentWidget();
    if (!host || const_cast<CMainToolbar*>(this)->IsFloating())
        return w->width();
    // With a host 600 wide and the bar at x = 0 the result is 600. A bar that begins beyond the
    // host's right edge gives 0 rather than a negative width.
    return std::max(host->width() - w->x(), 0);
}

void CMainToolbar::FitButtons()
{
    if (m_buttonList.empty())
        return;
    if (QWidget* w = GetWidget()) {
        if (!m_pHostWatch)
            m_pHostWatch = new HostWatch(this, w);
        // The parent widget can differ from the last call, for instance after docking or floating,
        // so the watch is pointed at the present one on each fit.
        m_pHostWatch->Watch(w->parentWidget());
    }
    const int visible = GetVisibleWidth();
    const int right = m_buttonList.back()->rect.right;
    // When everything fits: every button and no overflow button; otherwise the overflow button
    // takes the end of the part that shows and the buttons keep left of it.
    const bool overflow = right > visible;
    // One pixel is kept free besides the overflow button's width. With the full row ending at 839,
    // a visible width of 839 shows all 22 buttons; at 838 the overflow button is needed, and its
    // room is taken from the buttons as well, so more than the last one may go.
    const int limit = overflow ? visible - CToolbarChevron::kWidth - 1 : visible;
    int shown = 0;
    for (const auto& info : m_buttonList) {
        // The buttons stand left to right: those that fit are the first ones.
        const bool fits = info->rect.right <= limit;
        if (fits)
            ++shown;
        // True only when the window's state differs from the wanted one: it fits but is hidden, or
        // does not fit but is shown. Buttons that are already right are not touched, which spares
        // needless show and hide calls during a resize.
        if (info->pButton && info->pButton->m_hWnd && fits == info->pButton->GetWidget()->isHidden())
            info->pButton->ShowWindow(fits ? SW_SHOWNA : SW_HIDE);
    }
    // Stored before the early return below, so the count is right even while the overflow button
    // has no window.
    m_nShown = shown;
    if (!m_btnOverflow.m_hWnd)
        return;
    if (overflow) {
        const CRect want(limit, kButtonTop, limit + CToolbarChevron::kWidth, kButtonTop + kButtonSize);
        m_btnOverflow.MoveWindow(&want, TRUE);
        if (m_btnOverflow.GetWidget()->isHidden())
            m_btnOverflow.ShowWindow(SW_SHOWNA);
    } else if (!m_btnOverflow.GetWidget()->isHidden()) {
        m_btnOverflow.ShowWindow(SW_HIDE);
    }
}

void CMainToolbar::ShowOverflowMenu()
{
    // With no button hidden there is nothing to list, so no empty menu opens.
    if (m_nShown >= int(m_buttonList.size()))
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // m_nShown is the index of the first hidden button, because the ones that fit form an unbroken
    // run from the left. With 15 shown the menu starts at kButtons[15].
    for (size_t i = size_t(m_nShown); i < m_buttonList.size() && i < kButtons.size(); ++i) {
        // The tip's first line names the command.
        CString text = LoadText(kButtons[i].nTipID);
        // A tip of several lines is cut at its first line break; one without a break is used
        // whole.
        if (const qsizetype nl = text.indexOf(u'\n'); nl >= 0)
            text = CString(text.left(nl));
        menu.AppendMenu(MF_STRING, kButtons[i].nID, text);
    }
    // The list opens below the overflow button, its right edge at the button's.
    CRect rc;
    m_btnOverflow.GetWindowRect(&rc);
    CWnd* pOwner = GetDockingFrame();
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command; 0 means that
    // the menu was closed without a choice.
    const UINT nID = UINT(menu.TrackPopupMenu(TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, rc.right, rc.bottom,
                                              pOwner ? pOwner : this));
    if (!nID)
        return;
    // As a click on the button: the bar passes the command on to its owner.
    for (size_t i = 0; i < kButtons.size(); ++i) {
        if (kButtons[i].nID != nID)
            continue;
        CBitmapButton& button = m_buttons[i];
        // The message carries what a real click would: the id with BN_CLICKED, and the button's
        // handle, or 0 when the control has no window.
        SendMessage(WM_COMMAND, MAKEWPARAM(int(nID), BN_CLICKED), button.m_hWnd ? LPARAM(button.m_hWnd.toParam()) : 0);
        return;
    }
}

void CMainToolbar::OnOverflow() { ShowOverflowMenu(); }

void CMainToolbar::OnUpdateOverflow(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// The overflow button is created owner-drawn and paints itself; the other controls take the base
// class's way.
void CMainToolbar::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (UINT(nIDCtl) == kOverflowButton) {
        m_btnOverflow.DrawItem(lpDrawItemStruct);
        return;
    }
    CDialogBar::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

// Index 18 is the STAMP entry of kButtons, so reordering that table means changing the index here.
// While on, the down picture stands in for the up and focus states too, so the button looks
// pressed whatever its real state.
BOOL CMainToolbar::SetStampState(BOOL bOn)
{
    m_bStampOn = bOn ? TRUE : FALSE;
    CBitmapButton& stamp = m_buttons[18];
    const CString name(u"STAMP");
    if (m_bStampOn)
        return SetPictures(stamp, name, u"D", u"D", u"D", u"X");
    return SetPictures(stamp, name, u"U", u"D", u"F", u"X");
}

// Tests the stored rectangles in list order. The widened rectangles of neighbours overlap: the
// first covers x from 2 to 41 and the second begins at 40, so x = 41 goes to the first button.
CMainToolbar::CButtonInfo* CMainToolbar::HitButton(int x, int y)
{
    for (const auto& info : m_buttonList) {
        CRect r = info->rect;
        r.InflateRect(1, 1);
        if (r.PtInRect(CPoint(x, y)))
            return info.get();
    }
    return nullptr;
}

BOOL CMainToolbar::IsButtonEnabled(const CString& name) const
{
    for (const auto& info : m_buttonList)
        if (info->name == name)
            return info->bEnabled;
    return TRUE;
}

// ---- messages -----------------------------------------------------------------------------------------

void CMainToolbar::OnSize(UINT nType, int cx, int cy)
{
    CDialogBar::OnSize(nType, cx, cy);
    // The buttons are made once, at the third size notification.
    const int count = m_nSizeCount++;
    if (count == 3 && m_buttonList.empty())
        SetUpButtons();
    // The frame's layout may have moved the bar: it goes back to its own place.
    PlaceBar();
    // The window that holds the bar changed its width: as many buttons as fit.
    FitButtons();
}

// Acts only on a button whose hover pictures are on, so calling it again costs nothing. In stamp
// mode STAMP is left alone, since its up picture would undo the pressed look set by SetStampState.
void CMainToolbar::ShowUp(CButtonInfo* pInfo, BOOL bStampMode)
{
    if (!pInfo || pInfo->bHover != 1 || !pInfo->pButton)
        return;
    if (bStampMode && pInfo->name == u"STAMP")
        return;
    SetPictures(*pInfo->pButton, pInfo->name, u"U", u"D", nullptr, u"X");
    pInfo->bHover = 0;
}

// STAMP in stamp mode is skipped here as well, and its bHover is then not set. Otherwise the "R"
// picture takes the place of the up picture and the flag records it for ShowUp.
void CMainToolbar::ShowHover(CButtonInfo* pInfo, BOOL bStampMode)
{
    if (!pInfo || !pInfo->pButton)
        return;
    if (bStampMode && pInfo->name == u"STAMP")
        return;
    SetPictures(*pInfo->pButton, pInfo->name, u"R", u"D", nullptr, u"X");
    pInfo->bHover = 1;
}

void CMainToolbar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == ID_TIMER_CHECK) {
        CPoint pt;
        ::GetCursorPos(&pt);
        // The cursor comes in screen coordinates, while the button rectangles are relative to the
        // bar.
        ScreenToClient(&pt);
        const BOOL bStamp = StampModeOf(this);
        // A hidden bar (its window gone for the start screen) is under no pointer: the button
        // hovered shows its up face again before the check stops, or it would come back framed.
        CButtonInfo* pHit = IsWindowVisible() ? HitButton(pt.x, pt.y) : nullptr;
        // A button already lit is passed over, so resting on it does not reload and redraw its
        // pictures on every tick. When the mouse goes straight from one button to another, the old
        // one is put back before the new one is lit.
        if (pHit && pHit->bHover != 1) {
            ShowUp(m_pHover, bStamp);
            ShowHover(pHit, bStamp);
            m_pHover = pHit;
        } else if (!pHit && m_pHover && m_pHover->bHover) {
            ShowUp(m_pHover, bStamp);
        }
    }
    CDialogBar::OnTimer(nIDEvent);
}

void CMainToolbar::OnPaint()
{
    PlaceBar();
    // Nothing is drawn through this DC: the background comes from OnEraseBkgnd and the buttons are
    // windows of their own.
    CPaintDC dc(this);
}

BOOL CMainToolbar::OnEraseBkgnd(CDC* pDC)
{
    if (!m_hBackground)
        return CDialogBar::OnEraseBkgnd(pDC);
    // The bar has no frame: its window rectangle in client coordinates is the client area.
    CRect rc;
    GetClientRect(&rc);
    rc.right += 10;
    rc.bottom += 6;
    TileDIB(pDC, &rc, m_hBackground, nullptr);
    return TRUE;
}

void CMainToolbar::OnDestroy()
{
    if (m_pHostWatch) {
        // The watch is a child of the bar's widget, so it is taken off the host and deleted before
        // the widget goes; the null pointer then keeps it from being used again.
        m_pHostWatch->Watch(nullptr);
        delete m_pHostWatch;
        m_pHostWatch = nullptr;
    }
    CDialogBar::OnDestroy();
    // m_pHover points into the list cleared on the next line, so it is reset along with it.
    m_pHover = nullptr;
    m_buttonList.clear();
}

// Answers both forms of the request with the same text, cut to the record's buffer. The request is
// reported as handled even when no child matches; the tip is then empty.
BOOL CMainToolbar::OnToolTipText(UINT, NMHDR* pHdr, LRESULT* pResult)
{
    if (!pHdr || (pHdr->code != UINT(TTN_GETDISPINFO) && pHdr->code != UINT(kTipTextA)))
        return FALSE;
    const bool ansi = pHdr->code == UINT(kTipTextA);
    const UINT uFlags = ansi ? reinterpret_cast<NMTTDISPINFOA*>(pHdr)->uFlags
                             : reinterpret_cast<NMTTDISPINFO*>(pHdr)->uFlags;
    UINT_PTR nID = pHdr->idFrom;
    // With this flag idFrom holds the tool's window handle instead of its id, so the id is fetched
    // from that window. A handle without a window gives 0, which matches no child below.
    if (uFlags & TTF_IDISHWND) {
        CWnd* pTool = CWnd::FromHandle(HWND::fromParam(WPARAM(nID)));
        nID = pTool ? UINT_PTR(UINT(pTool->GetDlgCtrlID())) : 0;
    }
    CString text;
    if (nID != 0)
        if (CWnd* pChild = GetDlgItem(int(nID)))
            text = pChild->GetWindowText();
    if (ansi) {
        auto* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pHdr);
        // The cut is made in bytes after conversion, since a character may take more than one
        // byte: 100 converted bytes become 79, and the cleared buffer supplies the closing zero.
        const QByteArray bytes = CodePage::ToAnsi(text).left(int(sizeof pInfo->szText) - 1);
        std::memset(pInfo->szText, 0, sizeof pInfo->szText);
        std::memcpy(pInfo->szText, bytes.constData(), size_t(bytes.size()));
    } else {
        auto* pInfo = reinterpret_cast<NMTTDISPINFO*>(pHdr);
        // One element is held back for the terminator that the fill below puts there.
        const qsizetype n = std::min<qsizetype>(text.size(), qsizetype(std::size(pInfo->szText)) - 1);
        std::fill(std::begin(pInfo->szText), std::end(pInfo->szText), u'\0');
        std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, pInfo->szText);
    }
    if (pResult)
        *pResult = 0;
    return TRUE;
}

// ---- update handlers ----------------------------------------------------------------------------------

void CMainToolbar::OnUpdateFileOpen(CCmdUI* pCmdUI) { pCmdUI->Enable(IsButtonEnabled(CString(u"FILEOPEN"))); }
// SetUpButtons gives a flag of 0 to MODIFY alone, and a name missing from the list counts as
// enabled.
void CMainToolbar::OnUpdatePrevious(CCmdUI* pCmdUI) { pCmdUI->Enable(IsButtonEnabled(CString(u"PREVIOUS"))); }
void CMainToolbar::OnUpdateProportion(CCmdUI* pCmdUI) { pCmdUI->Enable(IsButtonEnabled(CString(u"PROPORTION"))); }
void CMainToolbar::OnUpdateHelp(CCmdUI* pCmdUI) { pCmdUI->Enable(IsButtonEnabled(CString(u"HELP"))); }
void CMainToolbar::OnUpdateUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(IsButtonEnabled(CString(u"UPDATE"))); }
