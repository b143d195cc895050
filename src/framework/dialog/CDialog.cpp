/*
 * Creates dialogs from templates, runs them modally or modelessly, and handles their keyboard
 * navigation. Both kinds go through CreateFromTemplate, which builds the window hidden, adds the
 * controls, sends WM_INITDIALOG and then shows it. DoModal surrounds that with disabling the
 * owner, the message loop and the teardown. Enter, Esc and the close box are turned into
 * WM_COMMAND, the same route a button's click takes to OnOK and OnCancel. EndDialog only stores
 * the result and stops the loop or hides the window; in the modal case DoModal then destroys it.
 */
#include "framework/dialog/CDialog.h"

#include "framework/dc/CBrush.h"
#include "framework/dialog/CDataExchange.h"
#include "framework/dialog/CUserException.h"
#include "framework/dialog/ControlMessages.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/dialog/ModalDialogHook.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WindowClassRegistry.h"

#include <QDialog>

#include <limits>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_COMMAND(IDOK, &CDialog::OnOKCommand)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancelCommand)
END_MESSAGE_MAP()

namespace {

constexpr const char16_t* kDialogClass = u"#32770";

// The dialog class: button-face background, no class cursor of its own; like the system's
// dialog class it takes double clicks (a quick second press comes as WM_LBUTTONDBLCLK).
void registerDialogClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Static because the window class keeps using the brush's handle after this function returns.
    static CBrush face;
    face.CreateSolidBrush(RGB(240, 240, 240));
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kDialogClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(face.GetSafeHandle());
    RegisterClass(&wc);
}

// Qt's own dialog behaviour (Esc hides, Enter clicks its default button, close rejects) is
// replaced by the dialog manager's: the window ends only through EndDialog or DestroyWindow.
class DialogWidget : public QDialog {
public:
    using QDialog::QDialog;
    void done(int) override {}
    void accept() override {}
    void reject() override {}
};

bool isButtonClass(const CWnd* p) { return p->GetClassName().compare(QStringLiteral("Button"), Qt::CaseInsensitive) == 0; }

// The key goes along as wParam, so a control can answer differently for each key. A null control
// answers 0, which claims nothing.
UINT dlgCode(CWnd* p, UINT vk = 0) { return p ? UINT(p->SendMessage(WM_GETDLGCODE, vk, 0)) : 0; }

bool isRadio(CWnd* p)
{
    // The control's own answer comes first, so a control of another class can act as a radio
    // button; the style is read only for real buttons.
    if (dlgCode(p) & DLGC_RADIOBUTTON)
        return true;
    const DWORD type = p->GetStyle() & dlgctl::BS_TYPEMASK;
    return isButtonClass(p) && (type == dlgctl::BS_RADIOBUTTON || type == dlgctl::BS_AUTORADIOBUTTON);
}

bool isPushButton(CWnd* p)
{
    const UINT code = dlgCode(p);
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
        return true;
    // A control that wants characters or calls itself a radio button is ruled out before its style
    // bits are read.
    if (code & (DLGC_RADIOBUTTON | DLGC_WANTCHARS))
        return false;
    const DWORD type = p->GetStyle() & dlgctl::BS_TYPEMASK;
    return isButtonClass(p) && (type == dlgctl::BS_PUSHBUTTON || type == dlgctl::BS_DEFPUSHBUTTON);
}

bool canFocus(CWnd* p) { return p && p->IsWindowVisible() && p->IsWindowEnabled(); }

// The direct child windows of a dialog in z order (= template and tab order).
std::vector<CWnd*> childrenOf(const CWnd* pDlg)
{
    std::vector<CWnd*> out;
    for (CWnd* p = pDlg->GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT))
        out.push_back(p);
    return out;
}

// The direct child of pDlg that holds pWnd (pWnd itself, or its ancestor under pDlg).
CWnd* childContaining(const CWnd* pDlg, CWnd* pWnd)
{
    // Climbs the parents until one sits directly under the dialog. The result is null for the
    // dialog itself and for a window outside it.
    while (pWnd && pWnd != pDlg) {
        CWnd* pParent = pWnd->GetParent();
        if (pParent == pDlg)
            return pWnd;
        pWnd = pParent;
    }
    return nullptr;
}

void focusControl(CWnd* p)
{
    if (!p)
        return;
    p->SetFocus();
    // Selects the whole text of a control that reports DLGC_HASSETSEL, so that typing replaces it.
    if (dlgCode(p) & DLGC_HASSETSEL)
        p->SendMessage(dlgctl::EM_SETSEL, 0, -1);
}

} // namespace

CDialog::CDialog() { registerDialogClass(); }

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate)
    , m_pParentWnd(pParentWnd)
{
    registerDialogClass();
    m_nIDHelp = nIDTemplate;
}

CDialog::~CDialog() = default;

QWidget* CDialog::CreateWidget(QWidget* pParent)
{
    auto* w = new DialogWidget(pParent);
    // A QDialog is a top-level window even when it has a parent; the plain widget flag embeds it
    // in the parent instead.
    if (m_bCreatingChild)
        w->setWindowFlags(Qt::Widget);
    return w;
}

BOOL CDialog::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = kDialogClass;
    return TRUE;
}

const DialogTemplate* CDialog::ResolveTemplate() const
{
    // A template handed over as an object takes precedence over the template id.
    if (m_indirect)
        return m_indirect.get();
    return DialogTemplate::Find(m_nIDTemplate);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    // A help id that is already set is kept.
    if (!m_nIDHelp)
        m_nIDHelp = nIDTemplate;
    const DialogTemplate* t = DialogTemplate::Find(nIDTemplate);
    if (!t)
        return FALSE;
    return CreateFromTemplate(*t, pParentWnd ? pParentWnd : m_pParentWnd, false);
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dlgTemplate, CWnd* pParentWnd)
{
    // The dialog keeps its own copy because m_pTemplate goes on pointing to it after creation,
    // when the caller's template may be gone.
    m_indirect = std::make_unique<DialogTemplate>(dlgTemplate);
    return CreateFromTemplate(*m_indirect, pParentWnd ? pParentWnd : m_pParentWnd, false);
}

// Only stores the template and the parent; the window is made later, by DoModal.
BOOL CDialog::InitModalIndirect(const DialogTemplate& dlgTemplate, CWnd* pParentWnd)
{
    m_indirect = std::make_unique<DialogTemplate>(dlgTemplate);
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return TRUE;
}

BOOL CDialog::CreateFromTemplate(const DialogTemplate& t, CWnd* pParentWnd, bool modal)
{
    // An object holds one window at a time, so a second creation is refused before any state
    // changes.
    if (m_hWnd)
        return FALSE;
    m_pTemplate = &t;
    m_pParentWnd = pParentWnd;
    m_bModal = modal;
    // Reset before the window exists, because a WM_INITDIALOG handler may already call EndDialog
    // and set these again.
    m_bEndRequested = false;
    m_nModalResult = -1;
    m_nDefID = IDOK;

    // Only a modeless dialog can be a child; a modal one becomes a pop-up whatever its template
    // says. WS_VISIBLE is taken out so that nothing shows before the controls are ready.
    const bool child = !modal && (t.dwStyle & WS_CHILD);
    DWORD style = t.dwStyle & ~WS_VISIBLE;
    if (child)
        style &= ~WS_POPUP;
    else
        style = (style & ~WS_CHILD) | WS_POPUP;
    const CSize size = t.GetPixelSize();
    const CString caption = t.GetCaption();
    // Set just round CreateEx, for CreateWidget to read.
    m_bCreatingChild = child;
    const BOOL created = CreateEx(t.dwExStyle, kDialogClass, reinterpret_cast<LPCTSTR>(caption.utf16()), style, 0, 0,
                                  size.cx, size.cy, pParentWnd ? pParentWnd->GetSafeHwnd() : HWND(),
                                  child ? t.nID : 0);
    m_bCreatingChild = false;
    if (!created)
        return FALSE;
    // Kept in a local so that the window can still be tested after handlers that may destroy it.
    const HWND self = m_hWnd;

    if (modal)
        GetWidget()->setWindowModality(Qt::ApplicationModal);
    SetFont(DialogTemplate::GetDialogFont(t.GetFont()), FALSE);
    t.CreateControls(this);
    // The first default push button in z order supplies the default id; without one, IDOK from
    // above stays.
    for (CWnd* p : childrenOf(this)) {
        if (isButtonClass(p) && (p->GetStyle() & dlgctl::BS_TYPEMASK) == dlgctl::BS_DEFPUSHBUTTON) {
            m_nDefID = UINT(p->GetDlgCtrlID());
            break;
        }
    }
    if (!child)
        CenterWindow(pParentWnd);

    CWnd* pFirst = GetNextDlgTabItem(nullptr);
    // A nonzero answer asks for the default focus; zero means that the handler has chosen the
    // focus itself.
    const LRESULT focusDefault = SendMessage(WM_INITDIALOG, WPARAM(pFirst ? pFirst->GetSafeHwnd().toParam() : 0), 0);
    if (!IsWindow(self))
        return FALSE;
    // A modal dialog ended during initialisation is never shown. TRUE still counts as created, so
    // DoModal picks up the stored result.
    if (m_bEndRequested && modal)
        return TRUE;
    // A modal dialog is shown in any case, a modeless one only if its template has WS_VISIBLE.
    if (modal || (t.dwStyle & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    if (!child && IsWindowVisible())
        SetActiveWindow();
    if (focusDefault) {
        // Looked up again because the handler may have hidden, disabled or enabled controls since
        // the first search.
        if (CWnd* p = GetNextDlgTabItem(nullptr))
            focusControl(p);
    } else if (QWidget* w = GetWidget(); w && w->focusWidget()) {
        w->focusWidget()->setFocus(Qt::OtherFocusReason);
    }
    return IsWindow(self) ? TRUE : FALSE;
}

INT_PTR CDialog::DoModal()
{
    // A hook's answer replaces the whole run: no template is looked up and no window is made.
    if (const ModalDialogHook::AnswerFn answer = ModalDialogHook::For(*this))
        return answer(*this);
    const DialogTemplate* t = ResolveTemplate();
    if (!t || m_hWnd)
        return -1;
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : CWnd::GetActiveWindow();
    if (pOwner == this)
        pOwner = nullptr;
    // An owner that was already disabled, for instance by an outer modal dialog, must not be
    // enabled when this one ends.
    const bool reenable = pOwner && pOwner->IsWindowEnabled();
    // The handle is kept because the owner may be destroyed while the loop runs; IsWindow can then
    // tell.
    const HWND hOwner = pOwner ? pOwner->GetSafeHwnd() : HWND();
    if (reenable)
        pOwner->EnableWindow(FALSE);

    // -1 is what the caller gets when the window could not be created.
    INT_PTR result = -1;
    if (CreateFromTemplate(*t, m_pParentWnd ? m_pParentWnd : pOwner, true)) {
        // If EndDialog was called during initialisation, there was no loop to stop, so none may be
        // started now.
        if (!m_bEndRequested && m_hWnd)
            RunModalLoop(0);
        result = m_nModalResult;
    }
    // The owner comes back before the dialog goes, so that activation returns to it.
    if (reenable && IsWindow(hOwner))
        ::EnableWindow(hOwner, TRUE);
    if (m_hWnd) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    if (IsWindow(hOwner) && ::IsWindowVisible(hOwner))
        ::SetForegroundWindow(hOwner);
    // From here on MapDialogRect uses a default template again.
    m_pTemplate = nullptr;
    m_bModal = false;
    return result;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    if (m_bModal) {
        // The flag tells whether the modal loop is running. Before that, during WM_INITDIALOG, the
        // request is only noted for CreateFromTemplate and DoModal to find.
        if (m_nFlags & WF_CONTINUEMODAL)
            EndModalLoop(nResult);
        else
            m_bEndRequested = true;
    } else if (m_hWnd) {
        // A modeless dialog is only hidden; its window stays until it is destroyed separately.
        ShowWindow(SW_HIDE);
    }
}

// The handler's return value travels back to CreateFromTemplate, where it decides the initial
// focus.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed check leaves the dialog open; an override that calls EndDialog itself has to make
    // this test too.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// Nothing is read from the controls, so the members keep their values.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // The exception ends here. Nothing is rolled back: members assigned before the failing check
    // keep their new values.
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DM_GETDEFID: return LRESULT(GetDefID());
    case DM_SETDEFID: SetDefID(UINT(wParam)); return TRUE;
    case WM_NEXTDLGCTL:
        // A nonzero low word of lParam makes wParam a window handle. Otherwise wParam is a
        // direction: nonzero goes back, zero goes forward.
        if (LOWORD(DWORD(lParam)))
            GotoDlgCtrl(CWnd::FromHandle(HWND::fromParam(wParam)));
        else if (wParam)
            PrevDlgCtrl();
        else
            NextDlgCtrl();
        return 0;
    case WM_CLOSE: {
        // The close box means IDCANCEL, unless its button is disabled; the window stays.
        CWnd* pCancel = GetDlgItem(IDCANCEL);
        if (!pCancel || pCancel->IsWindowEnabled())
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        pCancel ? LPARAM(pCancel->GetSafeHwnd().toParam()) : 0);
        return 0;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---- keys -------------------------------------------------------------------------------------

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // F1 in a modal dialog asks the main window's help, which shows the dialog's own page.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1 && m_bModal && !(GetKeyState(VK_SHIFT) & 0x8000)) {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && pMain != this && pMain->GetSafeHwnd()) {
            pMain->SendMessage(WM_COMMAND, ID_HELP);
            return TRUE;
        }
    }
    if (IsDialogMessage(pMsg))
        return TRUE;
    // Every other key of the dialog's windows goes to its control, not to an owner's
    // accelerators (a dialog that wants a key passed on returns FALSE before coming here).
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd) {
        CWnd* pTarget = CWnd::FromHandle(pMsg->hwnd);
        if (pTarget == this || IsChild(pTarget))
            pMsg->bKeptByDialog = TRUE;
    }
    return FALSE;
}

// Gives the dialog's direct child even when the focus is deeper inside it, and null when the focus
// is on the dialog itself or elsewhere.
CWnd* CDialog::FocusedControl() const { return childContaining(this, CWnd::GetFocus()); }

void CDialog::ClickButton(CWnd* pButton, int nID)
{
    // A disabled button blocks its command, but a missing one does not: Esc sends IDCANCEL even in
    // a dialog without a Cancel button.
    if (pButton && !pButton->IsWindowEnabled())
        return;
    SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), pButton ? LPARAM(pButton->GetSafeHwnd().toParam()) : 0);
}

BOOL CDialog::IsDialogMessage(MSG* pMsg)
{
    // Only key presses are handled. TRUE tells PreTranslateMessage that the key is used up, FALSE
    // leaves it to the control.
    if (pMsg->message != WM_KEYDOWN || !m_hWnd)
        return FALSE;
    CWnd* pTarget = CWnd::FromHandle(pMsg->hwnd);
    if (pTarget != this && !IsChild(pTarget))
        return FALSE;
    // A key for a control's pop-up window (a combo box's dropped list) is that window's own.
    if (pTarget != this && (pTarget->GetStyle() & WS_POPUP))
        return FALSE;
    const UINT vk = UINT(pMsg->wParam);
    CWnd* pFocus = FocusedControl();
    const UINT code = pFocus ? dlgCode(pFocus, vk) : 0;
    // A control that claims this key gets it before any dialog handling, even Tab, Enter or Esc.
    if (code & DLGC_WANTMESSAGE)
        return FALSE;
    switch (vk) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return FALSE;
        if (CWnd* p = GetNextDlgTabItem(pFocus, GetKeyState(VK_SHIFT) < 0)) {
            // Tabbing into a radio group lands on its checked button.
            if (isRadio(p) && !p->SendMessage(BM_GETCHECK)) {
                // The walk ends when it comes round to p, so a group with nothing checked keeps
                // the button that Tab found.
                for (CWnd* q = GetNextDlgGroupItem(p); q && q != p; q = GetNextDlgGroupItem(q)) {
                    if (isRadio(q) && q->SendMessage(BM_GETCHECK)) {
                        p = q;
                        break;
                    }
                }
            }
            focusControl(p);
        }
        return TRUE;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (!pFocus || (code & DLGC_WANTARROWS))
            return FALSE;
        CWnd* p = GetNextDlgGroupItem(pFocus, vk == VK_LEFT || vk == VK_UP);
        if (p && p != pFocus) {
            focusControl(p);
            // The click makes the choice follow the focus, so the arrow keys both move and select
            // among radio buttons.
            if (isRadio(p))
                p->SendMessage(BM_CLICK);
        }
        return TRUE;
    }
    case VK_RETURN: {
        // A focused push button takes Enter ahead of the default button.
        if (pFocus && isPushButton(pFocus)) {
            ClickButton(pFocus, pFocus->GetDlgCtrlID());
            return TRUE;
        }
        // GetDefID puts the DC_HASDEFID mark in the high word, so only the low word is the id.
        // Without a default, Enter is used up with no effect.
        const int id = LOWORD(GetDefID());
        if (id)
            ClickButton(GetDlgItem(id), id);
        return TRUE;
    }
    case VK_ESCAPE:
        ClickButton(GetDlgItem(IDCANCEL), IDCANCEL);
        return TRUE;
    default: return FALSE;
    }
}

CWnd* CDialog::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    const std::vector<CWnd*> kids = childrenOf(this);
    const int n = int(kids.size());
    if (!n)
        return nullptr;
    // The given window may lie inside a control, so the search starts from the direct child that
    // holds it.
    CWnd* pStart = childContaining(this, pWndCtl);
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kids[size_t(i)] == pStart)
            at = i;
    // Without a start the search begins at the first child, or at the last when going back.
    // Otherwise it wraps: with n = 5 and at = 1, three steps back give -2, and adding n makes it
    // index 3. Step n is the start itself, so a lone tab stop returns itself.
    for (int step = 1; step <= n; ++step) {
        int i;
        if (at < 0)
            i = bPrevious ? n - step : step - 1;
        else
            i = ((bPrevious ? at - step : at + step) % n + n) % n;
        CWnd* p = kids[size_t(i)];
        if ((p->GetStyle() & WS_TABSTOP) && canFocus(p))
            return p;
    }
    return nullptr;
}

CWnd* CDialog::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    const std::vector<CWnd*> kids = childrenOf(this);
    CWnd* pStart = childContaining(this, pWndCtl);
    int at = -1;
    for (int i = 0; i < int(kids.size()); ++i)
        if (kids[size_t(i)] == pStart)
            at = i;
    if (at < 0)
        return nullptr;
    // The group runs from the control with WS_GROUP at or before pStart up to the next one.
    int first = at;
    // Children before the first WS_GROUP form a group of their own, starting at index 0.
    while (first > 0 && !(kids[size_t(first)]->GetStyle() & WS_GROUP))
        --first;
    int last = at;
    while (last + 1 < int(kids.size()) && !(kids[size_t(last + 1)]->GetStyle() & WS_GROUP))
        ++last;
    const int n = last - first + 1;
    // With a group at indexes 3 to 5 and at = 4, going back tries 3, then wraps to 5. WS_TABSTOP
    // is not needed here, since usually only one member of a group has it.
    for (int step = 1; step < n; ++step) {
        const int off = ((at - first + (bPrevious ? -step : step)) % n + n) % n;
        CWnd* p = kids[size_t(first + off)];
        if (canFocus(p))
            return p;
    }
    // No other member can take the focus, so the start is returned; callers compare against it to
    // end their walk.
    return pStart;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) { focusControl(pWndCtrl); }

void CDialog::NextDlgCtrl() const { focusControl(GetNextDlgTabItem(FocusedControl(), FALSE)); }

void CDialog::PrevDlgCtrl() const { focusControl(GetNextDlgTabItem(FocusedControl(), TRUE)); }

void CDialog::SetDefID(UINT nID)
{
    // The old button loses its default look before the new one gains it, so two are not marked
    // together. The style tests leave controls that are not plain push buttons alone.
    const UINT old = m_nDefID;
    m_nDefID = nID;
    // The push buttons show which one is the default.
    if (CWnd* p = old != nID ? GetDlgItem(int(old)) : nullptr; p && isButtonClass(p) &&
                                                                 (p->GetStyle() & dlgctl::BS_TYPEMASK) == dlgctl::BS_DEFPUSHBUTTON)
        p->SendMessage(BM_SETSTYLE, dlgctl::BS_PUSHBUTTON, TRUE);
    if (CWnd* p = GetDlgItem(int(nID)); p && isButtonClass(p) && (p->GetStyle() & dlgctl::BS_TYPEMASK) == dlgctl::BS_PUSHBUTTON)
        p->SendMessage(BM_SETSTYLE, dlgctl::BS_DEFPUSHBUTTON, TRUE);
}

// 0 means that there is no default; any other id carries the mark, so a caller can tell the two
// apart.
DWORD CDialog::GetDefID() const { return m_nDefID ? MAKELONG(WORD(m_nDefID), DC_HASDEFID) : 0; }

// ---- controls by id ---------------------------------------------------------------------------

void CDialog::SetDlgItemText(int nID, const CString& text)
{
    if (CWnd* p = GetDlgItem(nID))
        p->SetWindowText(text);
}

CString CDialog::GetDlgItemText(int nID) const
{
    CWnd* p = GetDlgItem(nID);
    return p ? p->GetWindowText() : CString();
}

int CDialog::GetDlgItemText(int nID, CString& rString) const
{
    rString = GetDlgItemText(nID);
    return int(rString.size());
}

void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString s;
    if (bSigned)
        s.Format(CString(u"%d"), int(nValue));
    else
        s.Format(CString(u"%u"), nValue);
    SetDlgItemText(nID, s);
}

UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    // Cleared first, so each early return reports failure. The returned 0 alone cannot be told
    // from a typed 0.
    if (lpTrans)
        *lpTrans = FALSE;
    CWnd* p = GetDlgItem(nID);
    if (!p)
        return 0;
    const QString s = p->GetWindowText().trimmed();
    bool ok = false;
    // Parsed in 64 bits so that the range can be tested: 4294967295 passes as unsigned but fails
    // as signed.
    const qlonglong v = s.toLongLong(&ok, 10);
    // The parser accepts a leading plus sign, so it is refused separately.
    if (!ok || s.startsWith(u'+'))
        return 0;
    if (bSigned ? (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                : (v < 0 || v > qlonglong(std::numeric_limits<UINT>::max())))
        return 0;
    if (lpTrans)
        *lpTrans = TRUE;
    // A signed -1 comes back as 0xFFFFFFFF; the caller casts it to int.
    return UINT(v);
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck); }

UINT CDialog::IsDlgButtonChecked(int nIDButton) const { return UINT(SendDlgItemMessage(nIDButton, BM_GETCHECK)); }

void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // Both ends are included, and ids without a control are passed over. A check id outside the
    // range clears the whole range.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        SendDlgItemMessage(id, BM_SETCHECK, id == nIDCheckButton ? 1 : 0);
}

int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    // The lowest checked id wins; 0 means that none is checked.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (GetDlgItem(id) && IsDlgButtonChecked(id))
            return id;
    return 0;
}

LRESULT CDialog::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    CWnd* p = GetDlgItem(nID);
    // A missing control answers 0, which IsDlgButtonChecked reports as unchecked.
    return p ? p->SendMessage(message, wParam, lParam) : 0;
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // Without a current template, as before creation, a default-constructed one does the
    // conversion.
    const CRect r = m_pTemplate ? m_pTemplate->MapRect(CRect(*lpRect)) : DialogTemplate().MapRect(CRect(*lpRect));
    *lpRect = r;
}
