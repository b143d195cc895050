/*
 * Shows a message box whose content is computed at run time instead of coming from a template's
 * items. The constructor prepares an empty template with the caption; OnInitDialog then adds icon,
 * text and buttons, sizes the window to them and sets the default button. ButtonIds is the shared
 * source for layout, default choice, command handling and shortcut keys. A click arrives in
 * OnCommand and a shortcut in PreTranslateMessage, and both finish through EndDialog with the
 * button's id. Open boxes form a chain from g_current through m_pOuter.
 */
#include "framework/dialog/MessageBoxDialog.h"

#include "framework/dialog/DialogTemplate.h"
#include "framework/dialog/MessageBoxButton.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// Head of the chain of open boxes: OnInitDialog pushes a box, OnDestroy pops it.
MessageBoxDialog* g_current = nullptr;

constexpr int kMargin = 11;
constexpr int kGap = 7;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kMaxTextWidth = 420;
constexpr int kTitleButtons = 4;

QStyle::StandardPixmap iconOf(UINT nType)
{
    switch (nType & MB_ICONMASK) {
    case MB_ICONHAND: return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION: return QStyle::SP_MessageBoxQuestion;
    case MB_ICONEXCLAMATION: return QStyle::SP_MessageBoxWarning;
    case MB_ICONASTERISK: return QStyle::SP_MessageBoxInformation;
    // SP_CustomBase stands for no icon; OnInitDialog tests for it and starts the text at the left
    // margin.
    default: return QStyle::SP_CustomBase;
    }
}

} // namespace

MessageBoxDialog::MessageBoxDialog(const CString& text, const CString& caption, UINT nType, CWnd* pParentWnd)
    : m_text(text)
    , m_nType(nType)
{
    // The buttons are created by class name in OnInitDialog, so the class has to exist by then.
    MessageBoxButton::RegisterClass();
    DialogTemplate t;
    t.caption = caption;
    t.dwStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    InitModalIndirect(t, pParentWnd);
}

MessageBoxDialog::~MessageBoxDialog() = default;

// The order matters: it is the order on screen, and the MB_DEFBUTTONn index counts along it. MB_OK
// and unlisted types get the single OK button.
std::vector<int> MessageBoxDialog::ButtonIds(UINT nType)
{
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

// The letter after & is also what PreTranslateMessage searches for, so changing a text changes its
// shortcut. OK and Cancel have none.
CString MessageBoxDialog::ButtonText(int nID)
{
    switch (nID) {
    case IDOK: return CString(u"確定");
    case IDCANCEL: return CString(u"取消");
    case IDYES: return CString(u"是(&Y)");
    case IDNO: return CString(u"否(&N)");
    case IDRETRY: return CString(u"重試(&R)");
    case IDABORT: return CString(u"中止(&A)");
    case IDIGNORE: return CString(u"略過(&I)");
    default: return CString();
    }
}

MessageBoxDialog* MessageBoxDialog::Current() { return g_current; }

int MessageBoxDialog::CaptionWidth(const CString& caption)
{
    if (caption.isEmpty())
        return 0;
    // Title bars draw their caption in a bold face more often than not; measuring bold is the
    // safe side. The icon and the close, maximise and minimise buttons take about a title
    // bar's height each.
    QFont font = QApplication::font();
    font.setBold(true);
    const int cxText = QFontMetrics(font).horizontalAdvance(caption);
    // The style's title bar height may be smaller than the bold font needs, so the larger value
    // counts. With a 30-pixel bar, a caption of 100 pixels needs 100 + 4 * 30 + 2 * 11 = 242.
    const int cyTitle = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), QFontMetrics(font).height() + 6);
    return cxText + kTitleButtons * cyTitle + 2 * kMargin;
}

BOOL MessageBoxDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pOuter = g_current;
    g_current = this;

    // The labels are children of the client widget, and Qt deletes them along with it.
    QWidget* client = GetClientWidget();
    const QStyle::StandardPixmap icon = iconOf(m_nType);
    int textLeft = kMargin;
    int iconBottom = kMargin;
    if (icon != QStyle::SP_CustomBase) {
        auto* pIcon = new QLabel(client);
        pIcon->setPixmap(QApplication::style()->standardIcon(icon).pixmap(kIconSize, kIconSize));
        pIcon->setGeometry(kMargin, kMargin, kIconSize, kIconSize);
        pIcon->show();
        textLeft += kIconSize + kMargin;
        iconBottom += kIconSize;
    }

    auto* pText = new QLabel(client);
    pText->setObjectName(QStringLiteral("text"));
    pText->setTextFormat(Qt::PlainText);
    pText->setWordWrap(true);
    pText->setText(m_text);
    const QFontMetrics fm(pText->font());
    // Wraps at 420 pixels with a height large enough not to limit the text; the result is the
    // space really used, so short texts give a narrow box.
    const QRect bounds = fm.boundingRect(QRect(0, 0, kMaxTextWidth, 100000), Qt::TextWordWrap, m_text);
    // An empty text still takes one line's height.
    const int textHeight = std::max(bounds.height(), fm.height());
    // Text beside an icon is centred on the icon when it is shorter.
    int textTop = kMargin;
    // A text 16 pixels high gets top 11 + (32 - 16) / 2 = 19.
    if (iconBottom > kMargin && textHeight < kIconSize)
        textTop = kMargin + (kIconSize - textHeight) / 2;
    pText->setGeometry(textLeft, textTop, bounds.width() + 2, textHeight);
    pText->show();

    const std::vector<int> ids = ButtonIds(m_nType);
    const int nButtons = int(ids.size());
    // Two buttons take 2 * 75 + 7 = 157 pixels, which asks for a width of at least 179 with the
    // margins.
    const int buttonsWidth = nButtons * kButtonWidth + (nButtons - 1) * kGap;
    const int contentBottom = std::max(iconBottom, textTop + textHeight);
    // Wide enough for the text, the buttons and the whole caption, but never wider than the
    // screen's work area.
    const QRect area = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect();
    // Only the caption's share is limited to the work area; without a primary screen the rectangle
    // is invalid and no limit applies.
    const int cxCaption = area.isValid() ? std::min(CaptionWidth(GetWindowText()), area.width() - 2 * kMargin)
                                         : CaptionWidth(GetWindowText());
    const int width = std::max({textLeft + bounds.width() + 2 + kMargin, buttonsWidth + 2 * kMargin, cxCaption});
    const int buttonTop = contentBottom + kMargin + kGap;
    const int height = buttonTop + kButtonHeight + kMargin;

    // The default button is stored in steps of 0x100, so MB_DEFBUTTON2 gives index 1. An index
    // beyond the last button, such as MB_DEFBUTTON3 on a Yes/No box, falls back to the first.
    int defIndex = int((m_nType & MB_DEFMASK) >> 8);
    if (defIndex >= nButtons)
        defIndex = 0;
    // Buttons are placed left to right but the row ends at the right margin.
    int x = width - kMargin - buttonsWidth;
    MessageBoxButton* pDefault = nullptr;
    for (int i = 0; i < nButtons; ++i) {
        auto* pButton = new MessageBoxButton();
        const CString caption = ButtonText(ids[size_t(i)]);
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        if (i == 0)
            style |= WS_GROUP;
        if (!pButton->CreateEx(0, MessageBoxButton::kClassName, reinterpret_cast<LPCTSTR>(caption.utf16()), style, x,
                               buttonTop, kButtonWidth, kButtonHeight, m_hWnd, UINT(ids[size_t(i)])))
            continue;
        if (i == defIndex) {
            pButton->SetDefault(true);
            pDefault = pButton;
        }
        x += kButtonWidth + kGap;
    }
    // The final size has to be set before centring, which depends on it.
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pParentWnd);
    // The close box works only where Esc does.
    const bool canClose = std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end() || ids == std::vector<int>{IDOK};
    if (!canClose)
        GetWidget()->setWindowFlag(Qt::WindowCloseButtonHint, false);
    if (pDefault) {
        SetDefID(UINT(pDefault->GetDlgCtrlID()));
        GotoDlgCtrl(pDefault);
    }
    // FALSE says the focus has been set here; TRUE would let the dialog move it to the first tab
    // stop.
    return FALSE;
}

BOOL MessageBoxDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(DWORD(wParam));
    if (HIWORD(DWORD(wParam)) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    const std::vector<int> ids = ButtonIds(m_nType);
    const bool ours = std::find(ids.begin(), ids.end(), nID) != ids.end();
    // Comes before the general case because IDCANCEL can arrive without a Cancel button. On a
    // Yes/No box it is swallowed: returning TRUE keeps it from CDialog::OnCommand, and the box
    // stays open.
    if (nID == IDCANCEL && !ours) {
        // Esc or the close box: OK answers for a box with only OK; others have no answer.
        if (ids == std::vector<int>{IDOK})
            EndDialog(IDOK);
        return TRUE;
    }
    if (ours) {
        EndDialog(nID);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL MessageBoxDialog::PreTranslateMessage(MSG* pMsg)
{
    // With Alt held the key arrives as WM_SYSKEYDOWN, so accepting both makes Alt optional.
    const bool key = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN;
    const UINT vk = UINT(pMsg->wParam);
    // Virtual key codes of letters and digits equal their ASCII capitals. A negative GetKeyState
    // means Ctrl is down, and such combinations go on to the base class.
    if (key && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) && GetKeyState(VK_CONTROL) >= 0) {
        const QString mnemonic = QStringLiteral("&") + QChar(char16_t(vk));
        for (int nID : ButtonIds(m_nType)) {
            // N builds "&N", which is found in "否(&N)", so the box ends with IDNO directly,
            // without a WM_COMMAND.
            if (QString(ButtonText(nID)).contains(mnemonic, Qt::CaseInsensitive)) {
                EndDialog(nID);
                return TRUE;
            }
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void MessageBoxDialog::OnDestroy()
{
    // A box that is not the innermost, or never reached OnInitDialog, leaves the chain alone.
    if (g_current == this)
        g_current = m_pOuter;
    CDialog::OnDestroy();
}
