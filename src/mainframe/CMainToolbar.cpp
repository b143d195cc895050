#include "mainframe/CMainToolbar.h"

#include "controls/SkinBitmap.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dc/CDC.h"
#include "framework/dib/PackedDib.h"
#include "framework/strings/CodePage.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "mainframe/CMainFrame.h"
#include "resources/MainFrameDialogs.h"

#include <QGuiApplication>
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
struct NMTTDISPINFOA {
    NMHDR hdr;
    char* lpszText = nullptr;
    char szText[80] = {};
    void* hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};

CString LoadText(UINT nID)
{
    const char16_t* text = StringTable::Lookup(nID);
    return text ? CString(text) : CString();
}

int ScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

BOOL StampModeOf(CWnd* pBar)
{
    auto* pFrame = dynamic_cast<CMainFrame*>(static_cast<CControlBar*>(pBar)->GetDockingFrame());
    return pFrame && pFrame->GetStampMode() != 0;
}

} // namespace

CMainToolbar::CMainToolbar() : m_hBackground(LoadSkinBitmap(CString(u"bgSection.bmp"), CString())) {}

CMainToolbar::~CMainToolbar()
{
    FreeDib(m_hBackground);
    m_hBackground = nullptr;
}

BOOL CMainToolbar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    if (nIDTemplate == IDD_MAIN_TOOLBAR)
        RegisterMainFrameDialogs();
    // The toolbar is shown from the start.
    if (!CDialogBar::Create(pParentWnd, nIDTemplate, nStyle | WS_VISIBLE, nID))
        return FALSE;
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
    auto it = m_pictures.find(name);
    if (it == m_pictures.end()) {
        std::unique_ptr<CBitmap> bitmap;
        if (HDIB hDib = LoadSkinBitmap(CString(QStringLiteral("toolbar/") + name + QStringLiteral(".bmp")), CString())) {
            const QImage image = hDib->ToQImage();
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
    return button.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

BOOL CMainToolbar::SetPictures(CBitmapButton& button, const CString& name, const char16_t* up, const char16_t* down,
                               const char16_t* focus, const char16_t* disabled)
{
    const auto pic = [&](const char16_t* suffix) -> const CBitmap* {
        return suffix ? Picture(name + QString::fromUtf16(suffix)) : nullptr;
    };
    button.LoadBitmaps(pic(up), pic(down), pic(focus), pic(disabled));
    return Redraw(button);
}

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
        info->rect = rect;
        info->bEnabled = name == u"MODIFY" ? 0 : 1;
        info->name = name;
        info->pButton = &button;
        m_buttonList.push_back(std::move(info));
        if (button.m_hWnd)
            button.SetWindowText(LoadText(def.nTipID));
        rect.OffsetRect(kButtonStep, 0);
    }
    // The presentation button is hidden in the template.
    CBitmapButton& play = m_buttons[size_t(kButtonCount - 1)];
    if (play.m_hWnd)
        play.ShowWindow(SW_SHOW);
}

BOOL CMainToolbar::SetStampState(BOOL bOn)
{
    m_bStampOn = bOn ? TRUE : FALSE;
    CBitmapButton& stamp = m_buttons[18];
    const CString name(u"STAMP");
    if (m_bStampOn)
        return SetPictures(stamp, name, u"D", u"D", u"D", u"X");
    return SetPictures(stamp, name, u"U", u"D", u"F", u"X");
}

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
}

void CMainToolbar::ShowUp(CButtonInfo* pInfo, BOOL bStampMode)
{
    if (!pInfo || pInfo->bHover != 1 || !pInfo->pButton)
        return;
    if (bStampMode && pInfo->name == u"STAMP")
        return;
    SetPictures(*pInfo->pButton, pInfo->name, u"U", u"D", nullptr, u"X");
    pInfo->bHover = 0;
}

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
        ScreenToClient(&pt);
        const BOOL bStamp = StampModeOf(this);
        CButtonInfo* pHit = HitButton(pt.x, pt.y);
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
    CDialogBar::OnDestroy();
    m_pHover = nullptr;
    m_buttonList.clear();
}

BOOL CMainToolbar::OnToolTipText(UINT, NMHDR* pHdr, LRESULT* pResult)
{
    if (!pHdr || (pHdr->code != UINT(TTN_GETDISPINFO) && pHdr->code != UINT(kTipTextA)))
        return FALSE;
    const bool ansi = pHdr->code == UINT(kTipTextA);
    const UINT uFlags = ansi ? reinterpret_cast<NMTTDISPINFOA*>(pHdr)->uFlags
                             : reinterpret_cast<NMTTDISPINFO*>(pHdr)->uFlags;
    UINT_PTR nID = pHdr->idFrom;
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
        const QByteArray bytes = CodePage::ToAnsi(text).left(int(sizeof pInfo->szText) - 1);
        std::memset(pInfo->szText, 0, sizeof pInfo->szText);
        std::memcpy(pInfo->szText, bytes.constData(), size_t(bytes.size()));
    } else {
        auto* pInfo = reinterpret_cast<NMTTDISPINFO*>(pHdr);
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
void CMainToolbar::OnUpdatePrevious(CCmdUI* pCmdUI) { pCmdUI->Enable(IsButtonEnabled(CString(u"PREVIOUS"))); }
void CMainToolbar::OnUpdateProportion(CCmdUI* pCmdUI) { pCmdUI->Enable(IsButtonEnabled(CString(u"PROPORTION"))); }
void CMainToolbar::OnUpdateHelp(CCmdUI* pCmdUI) { pCmdUI->Enable(IsButtonEnabled(CString(u"HELP"))); }
void CMainToolbar::OnUpdateUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(IsButtonEnabled(CString(u"UPDATE"))); }
