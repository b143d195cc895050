// CDialog over the control layer's "Edit" and "Button": controls laid out from the template, the modal loop and its endings, OnInitDialog,
// validation keeping the dialog open, the dialog manager's keys, modeless and child dialogs,
// control helpers, and SubclassDlgItem.
#include "DialogTestSupport.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/SubclassDlgItem.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinApi.h"

#include <gtest/gtest.h>

using namespace dlgtest;
namespace win = velmet::test::win;

namespace {

constexpr UINT kDlgId = 9001;
constexpr int kEditValue = 101, kEditName = 102, kRadio1 = 103, kRadio2 = 104, kRadio3 = 105, kCheck = 106,
              kEditOff = 107;

// The order of the Add calls matters: the tests expect it as both z order and tab order. Tests
// that call Create mostly pass WS_VISIBLE in extraStyle, while the modal ones leave the dialog
// hidden until DoModal shows it.
DialogTemplate testTemplate(DWORD extraStyle = 0)
{
    DialogTemplate t;
    t.nID = kDlgId;
    t.caption = CString(u"測試對話框");
    t.dwStyle |= extraStyle;
    t.size = CSize(200, 100);
    // WS_GROUP opens a group that runs to the next control with that style. The radio buttons
    // therefore form one group from kRadio1 up to, but not including, kCheck, and arrow keys must
    // stay inside it.
    t.Add(kEditValue, u"Edit", u"", WS_TABSTOP | WS_GROUP | WS_BORDER, 7, 7, 80, 14)
        .Add(kEditName, u"Edit", u"", WS_TABSTOP | WS_BORDER, 7, 25, 80, 14)
        .Add(kEditOff, u"Edit", u"off", WS_TABSTOP | WS_DISABLED, 7, 43, 80, 14)
        .Add(kRadio1, u"Button", u"甲", kAutoRadio | WS_GROUP | WS_TABSTOP, 100, 7, 50, 10)
        .Add(kRadio2, u"Button", u"乙", kAutoRadio, 100, 19, 50, 10)
        .Add(kRadio3, u"Button", u"丙", kAutoRadio, 100, 31, 50, 10)
        .Add(kCheck, u"Button", u"勾選", kAutoCheck | WS_GROUP | WS_TABSTOP, 100, 45, 60, 10)
        .Add(IDOK, u"Button", u"確定", kDefPush | WS_GROUP | WS_TABSTOP, 90, 80, 50, 14)
        .Add(IDCANCEL, u"Button", u"取消", kPush | WS_TABSTOP, 145, 80, 50, 14);
    return t;
}

// The starting members all pass their own checks: 12 lies in 1 to 100 and the name has one
// character of the five allowed. A test that presses OK without editing anything therefore closes
// the dialog.
class TestDialog : public CDialog {
public:
    explicit TestDialog(CWnd* pParent = nullptr)
        : CDialog(kDlgId, pParent)
    {
    }
    int m_value = 12;
    CString m_name = CString(u"王");
    // An index into the group that starts at kRadio1, not a control ID: 1 stands for kRadio2.
    int m_radio = 1;
    int m_check = 1;
    std::function<void(TestDialog*)> onInit;
    // Counts attempts, including those that validation refuses.
    int okCalls = 0;

    using CDialog::IsDialogMessage;

protected:
    BOOL OnInitDialog() override
    {
        // The base class runs first, so the controls are already filled from the members when
        // onInit sees them. Its result is passed on unchanged, which leaves the choice of the
        // first focus to the dialog.
        const BOOL r = CDialog::OnInitDialog();
        if (onInit)
            onInit(this);
        return r;
    }
    void OnOK() override
    {
        // Counted before the base call, since that call may refuse the data and leave the dialog
        // open.
        ++okCalls;
        CDialog::OnOK();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Each DDV check directly follows the DDX call for its control. Keep the pairs together,
        // because a refused value sends the focus to the control exchanged last.
        DDX_Text(pDX, kEditValue, m_value);
        DDV_MinMaxInt(pDX, m_value, 1, 100);
        DDX_Text(pDX, kEditName, m_name);
        DDV_MaxChars(pDX, m_name, 5);
        DDX_Radio(pDX, kRadio1, m_radio);
        DDX_Check(pDX, kCheck, m_check);
    }
};

int focusId()
{
    // No focus window gives -1, which matches none of the control IDs, so an expectation on a real
    // control fails instead of crashing.
    CWnd* p = CWnd::GetFocus();
    return p ? p->GetDlgCtrlID() : -1;
}

// The window that owns modal dialogs in these tests.
struct Owner {
    CWndT<QWidget> wnd;
    Owner() { wnd.CreateEx(0, u"AfxWnd", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 500, 400, HWND(), 0); }
};

} // namespace

TEST(CDialog, ControlsStandAtTheirMappedRectanglesInTemplateOrder)
{
    const DialogTemplate t = testTemplate(WS_VISIBLE);
    ScopedTemplate reg(t);
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create(kDlgId));
    win::settle();

    CRect client;
    dlg.GetClientRect(&client);
    // The template size describes the client area, so the caption and borders must be added around
    // it.
    EXPECT_EQ(client.Size(), t.GetPixelSize());
    EXPECT_EQ(dlg.GetWindowText(), CString(u"測試對話框"));

    CWnd* p = dlg.GetWindow(GW_CHILD);
    // Walks the child windows in step with the template items. The null check after the loop then
    // proves that the dialog created no extra child.
    for (const DialogItemTemplate& item : t.items) {
        ASSERT_NE(p, nullptr) << "control " << item.nID;
        EXPECT_EQ(p->GetDlgCtrlID(), int(item.nID)) << "z order is the template order";
        CRect rc;
        p->GetWindowRect(&rc);
        dlg.ScreenToClient(&rc);
        EXPECT_EQ(rc, t.MapRect(item.rect)) << "control " << item.nID;
        EXPECT_EQ(p->GetClassName().toLower(), item.className.toLower());
        // The visible and disabled bits are masked out on both sides because they are window
        // state. The disabled edit gets its own check below.
        EXPECT_EQ(p->GetStyle() & ~WS_VISIBLE & ~WS_DISABLED, item.dwStyle & ~WS_VISIBLE & ~WS_DISABLED);
        p = p->GetWindow(GW_HWNDNEXT);
    }
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(dlg.GetDlgItem(kEditOff)->IsWindowEnabled());
    EXPECT_EQ(win::text(&dlg, kEditValue), CString(u"12")) << "OnInitDialog loaded the members";
    EXPECT_EQ(win::text(&dlg, kRadio2), CString(u"乙"));

    // The same rectangle through MapDialogRect.
    CRect r(100, 45, 160, 55);
    // The input is the check box's template rectangle written as edges: 100 + 60 = 160 and 45 + 10
    // = 55.
    dlg.MapDialogRect(&r);
    CRect check;
    dlg.GetDlgItem(kCheck)->GetWindowRect(&check);
    dlg.ScreenToClient(&check);
    EXPECT_EQ(r, check);

    win::grabPng(&dlg, QStringLiteral("dialog"), QStringLiteral("template-dialog"));
    dlg.DestroyWindow();
}

TEST(CDialog, DoModalReturnsWhatEndedIt)
{
    ScopedTemplate reg(testTemplate());
    struct Case {
        const char* what;
        std::function<void(CDialog*)> act;
        INT_PTR expected;
    };
    // Each row ends the modal loop by a different route. 77 is no standard button ID, so it shows
    // that EndDialog's argument comes back untouched.
    const Case cases[] = {
        {"OK button", [](CDialog* d) { win::clickItem(d, IDOK); }, IDOK},
        {"Cancel button", [](CDialog* d) { win::clickItem(d, IDCANCEL); }, IDCANCEL},
        {"Enter in an edit", [](CDialog* d) { win::pressKey(d, VK_RETURN); }, IDOK},
        {"Esc", [](CDialog* d) { win::pressKey(d, VK_ESCAPE); }, IDCANCEL},
        {"close box", [](CDialog* d) { d->SendMessage(WM_CLOSE); }, IDCANCEL},
        {"EndDialog", [](CDialog* d) { d->EndDialog(77); }, 77},
    };
    for (const Case& c : cases) {
        // A fresh owner and dialog for each case. The owner is declared first so that it outlives
        // the dialog that points to it.
        Owner owner;
        TestDialog dlg(&owner.wnd);
        bool ownerDisabled = false;
        bool visible = false;
        // The action is handed over before DoModal, because that call does not return until
        // something inside its loop ends the dialog.
        whenModal([&] {
            // Owner and visibility states are captured while the loop runs, as both have changed
            // again by the time DoModal returns.
            ownerDisabled = !owner.wnd.IsWindowEnabled();
            visible = dlg.IsWindowVisible();
            // The first control with WS_TABSTOP gets the focus when nothing else claims it.
            EXPECT_EQ(focusId(), kEditValue) << c.what;
            c.act(&dlg);
        });
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.what;
        EXPECT_TRUE(ownerDisabled) << c.what;
        EXPECT_TRUE(visible) << c.what;
        EXPECT_TRUE(owner.wnd.IsWindowEnabled()) << c.what;
        EXPECT_FALSE(dlg.GetSafeHwnd()) << c.what << ": the window is gone after DoModal";
    }
}

// A multi-line edit that takes Return keeps the dialog's keys for itself, yet Esc in it still
// cancels the dialog, as Return inserts a line instead of pressing OK.
TEST(CDialog, EscInAMultiLineEditThatTakesReturnCancels)
{
    constexpr UINT kMultiDlgId = 9002;
    constexpr int kText = 201;
    DialogTemplate t;
    t.nID = kMultiDlgId;
    t.caption = CString(u"多行");
    t.size = CSize(200, 100);
    // ES_WANTRETURN is what makes Return insert a line here. The default OK button is present so
    // that a Return leaking through to the dialog would end it and be noticed.
    t.Add(kText, u"Edit", u"", ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP | WS_BORDER, 7, 7, 180, 50)
        .Add(IDOK, u"Button", u"確定", kDefPush | WS_GROUP | WS_TABSTOP, 90, 80, 50, 14)
        .Add(IDCANCEL, u"Button", u"取消", kPush | WS_TABSTOP, 145, 80, 50, 14);
    ScopedTemplate reg(t);
    CDialog dlg(kMultiDlgId);
    CString text;
    bool openAfterReturn = false;
    whenModal([&] {
        EXPECT_EQ(focusId(), kText);
        CWnd* pEdit = dlg.GetDlgItem(kText);
        ASSERT_NE(pEdit, nullptr);
        win::pressKey(pEdit, 'A', {}, QStringLiteral("a"));
        win::pressKey(pEdit, VK_RETURN, {}, QStringLiteral("\r"));
        win::pressKey(pEdit, 'B', {}, QStringLiteral("b"));
        // This state and the text must be read before Esc is sent, because the edit is gone once
        // the dialog has ended.
        openAfterReturn = dlg.GetSafeHwnd() && dlg.IsWindowVisible();
        text = pEdit->GetWindowText();
        win::pressKey(pEdit, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "Esc in the edit did not cancel the dialog";
    EXPECT_TRUE(openAfterReturn) << "Return in the edit ended the dialog";
    // One Return is stored as the two characters CR and LF.
    EXPECT_EQ(text, CString(u"a\r\nb"));
}

TEST(CDialog, DoModalWithoutTemplateFails)
{
    // No template is registered under 4242. The modal route reports this as -1, which no button
    // returns, and the modeless route as FALSE.
    CDialog dlg(4242);
    EXPECT_EQ(dlg.DoModal(), -1);
    CDialog modeless;
    EXPECT_FALSE(modeless.Create(4242));
}

TEST(CDialog, EndDialogInOnInitDialogEndsWithoutALoop)
{
    ScopedTemplate reg(testTemplate());
    TestDialog dlg;
    // No whenModal action is set up here. If DoModal entered its loop despite the early EndDialog,
    // nothing would end it and the test would hang.
    dlg.onInit = [](TestDialog* d) { d->EndDialog(IDCANCEL); };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(CDialog, BadValueKeepsTheDialogOpenWithTheFocusOnItsEdit)
{
    ScopedTemplate reg(testTemplate());
    // Answers the validation message with IDOK and records it, so no real message box waits for a
    // user.
    AfxMessageBoxHook hook(IDOK);
    TestDialog dlg;
    bool stillOpen = false;
    int focus = 0;
    LRESULT selection = 0;
    whenModal([&] {
        // 500 is a valid integer but above the limit of 100, so the DDV check refuses it rather
        // than the number parsing.
        dlg.SetDlgItemText(kEditValue, u"500");
        win::pressKey(&dlg, VK_RETURN);
        // A window can be visible after its loop was told to stop, so the flag that keeps the loop
        // running is checked as well.
        stillOpen = dlg.IsWindowVisible() && (dlg.m_nFlags & WF_CONTINUEMODAL);
        focus = focusId();
        selection = dlg.SendDlgItemMessage(kEditValue, 0x00B0 /* EM_GETSEL */);
        // The spaces are deliberate: the exchange must skip them and still store 42.
        dlg.SetDlgItemText(kEditValue, u" 42 ");
        win::pressKey(&dlg, VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Exactly one message: the first Enter is refused and the second one passes.
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(hook.Calls()[0].text, CString(u"請輸入介於 1 和 100 之間的整數。"));
    EXPECT_EQ(hook.Calls()[0].nType & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focus, kEditValue);
    // EM_GETSEL packs the start into the low word and the end into the high word. For the three
    // characters of "500" a full selection is 0 to 3.
    EXPECT_EQ(selection, LRESULT(MAKELONG(0, 3))) << "the refused text is selected";
    EXPECT_EQ(dlg.okCalls, 2);
    EXPECT_EQ(dlg.m_value, 42);
}

TEST(CDialog, TabShiftTabAndArrowsMoveTheFocus)
{
    ScopedTemplate reg(testTemplate(WS_VISIBLE));
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create(kDlgId));
    win::settle();
    ASSERT_EQ(focusId(), kEditValue);
    struct Step {
        UINT vk;
        Qt::KeyboardModifiers mods;
        int expectedFocus;
    };
    // The radio group is entered on its checked button (m_radio = 1); disabled controls and
    // controls without WS_TABSTOP are passed over; both directions wrap.
    const Step steps[] = {
        {VK_TAB, {}, kEditName},  {VK_TAB, {}, kRadio2},   {VK_TAB, {}, kCheck},
        {VK_TAB, {}, IDOK},       {VK_TAB, {}, IDCANCEL},  {VK_TAB, {}, kEditValue},
        {VK_TAB, Qt::ShiftModifier, IDCANCEL},              {VK_TAB, Qt::ShiftModifier, IDOK},
        {VK_TAB, Qt::ShiftModifier, kCheck},                {VK_TAB, Qt::ShiftModifier, kRadio2},
        {VK_DOWN, {}, kRadio3},   {VK_DOWN, {}, kRadio1},  {VK_UP, {}, kRadio3},
        {VK_RIGHT, {}, kRadio1},
    };
    int i = 0;
    for (const Step& s : steps) {
        // Shift is pressed as a key of its own around the Tab, then released so that the next step
        // starts without it.
        if (s.mods & Qt::ShiftModifier)
            win::keyDown(&dlg, VK_SHIFT, Qt::ShiftModifier);
        win::pressKey(&dlg, s.vk, s.mods);
        if (s.mods & Qt::ShiftModifier)
            win::keyUp(&dlg, VK_SHIFT);
        // Each step starts from the focus the one before it left, so after a failure the later
        // steps may fail too. The index names the first bad one.
        EXPECT_EQ(focusId(), s.expectedFocus) << "step " << i;
        ++i;
    }
    // Arrows check the radio button they land on and clear the others of the group only.
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadio1), 1u);
    // The last step moved right from kRadio3 and wrapped to kRadio1, so the other two must be
    // clear. The check box keeps its 1 because it opens a group of its own.
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadio2), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadio3), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kCheck), 1u);
    dlg.DestroyWindow();
}

TEST(CDialog, EnterClicksTheFocusedPushButtonElseTheDefaultOne)
{
    ScopedTemplate reg(testTemplate());
    {
        TestDialog dlg;
        whenModal([&] {
            // With the focus on Cancel, Enter must press that button although OK is the template's
            // default.
            dlg.GotoDlgCtrl(dlg.GetDlgItem(IDCANCEL));
            win::pressKey(&dlg, VK_RETURN);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    {
        TestDialog dlg;
        DWORD defId = 0;
        dlg.onInit = [&](TestDialog* d) {
            // Read before SetDefID changes it, so defId holds the default that came from the
            // template's kDefPush button.
            defId = d->GetDefID();
            d->SetDefID(IDCANCEL);
        };
        // The focus is on an edit here, so Enter goes to the default button, which is now Cancel.
        whenModal([&] { win::pressKey(&dlg, VK_RETURN); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The low word carries the button ID, and the high word the mark that a default exists.
        EXPECT_EQ(defId, MAKELONG(IDOK, DC_HASDEFID));
    }
    {
        // A disabled default button takes no Enter.
        TestDialog dlg;
        dlg.onInit = [](TestDialog* d) { d->GetDlgItem(IDOK)->EnableWindow(FALSE); };
        bool open = false;
        whenModal([&] {
            win::pressKey(&dlg, VK_RETURN);
            // Read before EndDialog clears it. The call with 5 is needed because the ignored Enter
            // leaves the loop running, and 5 is neither IDOK nor IDCANCEL.
            open = (dlg.m_nFlags & WF_CONTINUEMODAL) != 0;
            dlg.EndDialog(5);
        });
        EXPECT_EQ(dlg.DoModal(), 5);
        EXPECT_TRUE(open);
    }
}

TEST(CDialog, ModelessDialogLivesUntilDestroyed)
{
    ScopedTemplate reg(testTemplate(WS_VISIBLE));
    Owner owner;
    TestDialog dlg(&owner.wnd);
    ASSERT_TRUE(dlg.Create(kDlgId, &owner.wnd));
    win::settle();
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_TRUE(owner.wnd.IsWindowEnabled()) << "a modeless dialog leaves its owner enabled";
    dlg.SetDlgItemText(kEditValue, u"7");
    // Enter takes the whole OK path: the exchange stores 7 in m_value, then EndDialog hides the
    // window. Destroying it is left to the caller, as the last check shows.
    win::pressKey(&dlg, VK_RETURN);
    EXPECT_EQ(dlg.m_value, 7);
    EXPECT_TRUE(dlg.GetSafeHwnd()) << "EndDialog hides a modeless dialog";
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.DestroyWindow());
}

TEST(CDialog, ChildDialogSitsInsideItsParent)
{
    DialogTemplate t;
    t.nID = 9002;
    // Assigned rather than added to the default style, so that no popup or caption bits remain on
    // the child.
    t.dwStyle = DS_CONTROL | WS_CHILD | WS_VISIBLE | DS_SETFONT;
    t.size = CSize(120, 40);
    t.Add(301, u"Edit", u"子", WS_TABSTOP, 5, 5, 60, 14);
    ScopedTemplate reg(t);
    Owner owner;
    CDialog child;
    ASSERT_TRUE(child.Create(9002, &owner.wnd));
    win::settle();
    // For Qt, isWindow() is true for top-level widgets, so false means that the dialog is embedded
    // in its parent.
    EXPECT_FALSE(child.GetWidget()->isWindow());
    EXPECT_EQ(child.GetParent(), &owner.wnd);
    // A child dialog takes its template ID as its control ID.
    EXPECT_EQ(child.GetDlgCtrlID(), 9002);
    EXPECT_TRUE(child.IsWindowVisible());
    CRect rc;
    child.GetDlgItem(301)->GetWindowRect(&rc);
    child.ScreenToClient(&rc);
    // The item was added by position and size, while MapRect takes edges: 5 + 60 = 65 and 5 + 14 =
    // 19.
    EXPECT_EQ(rc, t.MapRect(CRect(5, 5, 65, 19)));
    child.DestroyWindow();
}

TEST(CDialog, ControlHelpersByIdentifier)
{
    ScopedTemplate reg(testTemplate(WS_VISIBLE));
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create(kDlgId));
    struct IntCase {
        const char16_t* text;
        BOOL bSigned;
        BOOL trans;
        UINT value;
    };
    // Blanks around a number are skipped, but trailing letters or empty text fail with value 0.
    // The limits follow bSigned: 2147483647 is the largest signed value and one more fails, while
    // unsigned reading goes up to 4294967295 and refuses a minus sign.
    const IntCase ints[] = {
        {u" -12 ", TRUE, TRUE, UINT(-12)},   {u"12x", TRUE, FALSE, 0},       {u"", TRUE, FALSE, 0},
        {u"-1", FALSE, FALSE, 0},            {u"4294967295", FALSE, TRUE, 4294967295u},
        {u"2147483648", TRUE, FALSE, 0},     {u"2147483647", TRUE, TRUE, 2147483647u},
    };
    for (const IntCase& c : ints) {
        dlg.SetDlgItemText(kEditValue, c.text);
        // 2 is neither TRUE nor FALSE, so a call that leaves the flag untouched fails the check
        // below.
        BOOL trans = 2;
        EXPECT_EQ(dlg.GetDlgItemInt(kEditValue, &trans, c.bSigned), c.value) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(trans, c.trans) << QString::fromUtf16(c.text).toStdString();
    }
    dlg.SetDlgItemInt(kEditValue, UINT(-3));
    EXPECT_EQ(dlg.GetDlgItemText(kEditValue), CString(u"-3"));
    // The same 32 bits read as unsigned: 4294967296 - 3 = 4294967293.
    dlg.SetDlgItemInt(kEditValue, UINT(-3), FALSE);
    EXPECT_EQ(dlg.GetDlgItemText(kEditValue), CString(u"4294967293"));

    dlg.CheckRadioButton(kRadio1, kRadio3, kRadio3);
    EXPECT_EQ(dlg.GetCheckedRadioButton(kRadio1, kRadio3), kRadio3);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadio2), 0u);
    // 0 lies outside the group, so this clears all three buttons and checks none. The focus test
    // further down relies on that.
    dlg.CheckRadioButton(kRadio1, kRadio3, 0);
    EXPECT_EQ(dlg.GetCheckedRadioButton(kRadio1, kRadio3), 0);
    dlg.CheckDlgButton(kCheck, 0);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kCheck), 0u);

    dlg.GotoDlgCtrl(dlg.GetDlgItem(kEditName));
    // The disabled kEditOff stands between the name edit and the radio buttons, so both directions
    // have to skip it.
    dlg.NextDlgCtrl();
    EXPECT_EQ(focusId(), kRadio1) << "no radio button is checked now";
    dlg.PrevDlgCtrl();
    EXPECT_EQ(focusId(), kEditName);
    dlg.DestroyWindow();
}

namespace {

// A control class of the program that takes over a template's control.
class OwnButton : public CWndT<QWidget> {
public:
    int clicks = 0;

protected:
    // Counts the release without calling the base class, so a click proves that messages reach
    // this object and not the control it replaced.
    void OnLButtonUp(UINT, CPoint) override { ++clicks; }
};

} // namespace

TEST(CDialog, SubclassDlgItemKeepsPlaceIdStyleTextAndZOrder)
{
    ScopedTemplate reg(testTemplate(WS_VISIBLE));
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create(kDlgId));
    struct Case {
        int id;
        int above;
        int below;
    };
    // The second and third numbers are the neighbours above and below, with 0 for none. Each case
    // destroys its control at the end, so a later case must not name an earlier one as its
    // neighbour.
    const Case cases[] = {{kRadio2, kRadio1, kRadio3}, {kEditValue, 0, kEditName}, {IDCANCEL, IDOK, 0}};
    for (const Case& c : cases) {
        CWnd* pOld = dlg.GetDlgItem(c.id);
        ASSERT_NE(pOld, nullptr);
        CRect before;
        // Everything to compare is read from the old control before the takeover, and pOld is not
        // used after it.
        pOld->GetWindowRect(&before);
        const DWORD style = pOld->GetStyle();
        const CString text = pOld->GetWindowText();
        const CString cls = pOld->GetClassName();

        OwnButton own;
        ASSERT_TRUE(AfxSubclassDlgItem(own, UINT(c.id), &dlg));
        EXPECT_EQ(dlg.GetDlgItem(c.id), &own);
        CRect after;
        own.GetWindowRect(&after);
        EXPECT_EQ(after, before);
        EXPECT_EQ(own.GetStyle(), style);
        EXPECT_EQ(own.GetWindowText(), text);
        EXPECT_EQ(own.GetClassName(), cls);
        EXPECT_TRUE(own.IsWindowVisible());
        CWnd* pAbove = own.GetWindow(GW_HWNDPREV);
        CWnd* pBelow = own.GetWindow(GW_HWNDNEXT);
        EXPECT_EQ(pAbove ? pAbove->GetDlgCtrlID() : 0, c.above) << c.id;
        EXPECT_EQ(pBelow ? pBelow->GetDlgCtrlID() : 0, c.below) << c.id;
        // The click is sent by ID through the dialog, so it also shows that the ID now leads to
        // the new window.
        win::clickItem(&dlg, c.id);
        EXPECT_EQ(own.clicks, 1);
        EXPECT_FALSE(AfxSubclassDlgItem(own, UINT(c.id), &dlg)) << "a window of its own already";
        own.DestroyWindow();
    }
    OwnButton none;
    // No control has the ID 999, so the call must fail for an object that has no window yet.
    EXPECT_FALSE(AfxSubclassDlgItem(none, 999, &dlg));
    dlg.DestroyWindow();
}

// A drop-down combo box of the template taken over keeps the height its list drops to.
TEST(CDialog, SubclassDlgItemKeepsADropDownCombosListHeight)
{
    constexpr int kCombo = 120;
    DialogTemplate t = testTemplate(WS_VISIBLE);
    // The template height of 90 covers the dropped list, while the closed field is much lower.
    // That difference is what a takeover could lose.
    t.Add(kCombo, u"ComboBox", u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 7, 60, 60, 90);
    ScopedTemplate reg(t);
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create(kDlgId));
    CWnd* pOld = dlg.GetDlgItem(kCombo);
    ASSERT_NE(pOld, nullptr);
    CRect field, dropped;
    pOld->GetWindowRect(&field);
    // The cast to RECT* comes before the one to LPARAM because the receiver reads the number back
    // as a RECT pointer.
    ASSERT_EQ(pOld->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, LPARAM(static_cast<RECT*>(&dropped))), TRUE);
    // Without a clear gap between the two heights, the comparison after the takeover could pass
    // even if the list height had been lost.
    ASSERT_GT(dropped.Height(), 3 * field.Height()) << "the template's list height";

    CComboBox own;
    ASSERT_TRUE(AfxSubclassDlgItem(own, UINT(kCombo), &dlg));
    CRect ownField, ownDropped;
    own.GetWindowRect(&ownField);
    own.GetDroppedControlRect(&ownDropped);
    EXPECT_EQ(ownField, field);
    // The window rectangle alone would not show a loss, since it covers just the closed field.
    EXPECT_EQ(ownDropped, dropped);
    own.DestroyWindow();
    dlg.DestroyWindow();
}

namespace {

// Records the left-button messages its client area gets.
class ClickDialog : public CDialog {
public:
    ClickDialog() : CDialog(kDlgId) {}
    std::vector<UINT> messages;
    // The three handlers record and do not call the base class, so the list holds the messages in
    // the order of arrival.
    void OnLButtonDown(UINT, CPoint) override { messages.push_back(WM_LBUTTONDOWN); }
    void OnLButtonUp(UINT, CPoint) override { messages.push_back(WM_LBUTTONUP); }
    void OnLButtonDblClk(UINT, CPoint) override { messages.push_back(WM_LBUTTONDBLCLK); }
};

} // namespace

TEST(CDialog, TheDialogClassTakesDoubleClicks)
{
    DialogTemplate::Register(testTemplate());
    ClickDialog dlg;
    ASSERT_TRUE(dlg.Create(kDlgId));
    EXPECT_NE(dlg.GetClassStyle() & CS_DBLCLKS, 0u);
    // The template was registered without WS_VISIBLE, so the dialog has to be shown before it is
    // clicked.
    dlg.ShowWindow(SW_SHOW);
    // The point lies in the corner margin, as the controls start at 7, 7 in dialog units, so the
    // dialog itself gets the mouse.
    win::doubleClick(&dlg, QPoint(3, 3));
    // With CS_DBLCLKS the second press arrives as WM_LBUTTONDBLCLK in place of a second
    // WM_LBUTTONDOWN. Each press is still followed by its own release, which makes four messages.
    EXPECT_EQ(dlg.messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    dlg.DestroyWindow();
}
