// Data exchange and validation: what each DDX_ function writes into its control and reads
// back, which texts are refused and with which message, and the focus after a refusal.
#include "DialogTestSupport.h"

#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/CListBox.h"
#include "framework/listctrl/ListCtrlConst.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace dlgtest;
namespace win = velmet::test::win;

namespace {

// Runs DDX_ and DDV_ functions against live dialog controls and checks both directions of the
// exchange. A test hands its exchange function to ExchangeDialog, whose DoDataExchange calls it
// whenever UpdateData runs: FALSE writes members to controls, TRUE reads them back. The fixture's
// Load and Save wrap these two calls around one edit control, while the list, scroll bar and
// slider test builds a dialog of its own. Where a refusal is expected, an AfxMessageBoxHook must
// exist before the save, because it collects the messages that are then compared.
constexpr UINT kDlgId = 9101;
// The three radio ids are consecutive, since GetCheckedRadioButton is given the group as a range
// from first to last id.
constexpr int kEdit = 201, kOther = 202, kRadioA = 203, kRadioB = 204, kRadioC = 205, kAfterGroup = 206, kCheck = 207;

class ExchangeDialog : public CDialog {
public:
    // Stays in place until it is replaced, so a test may call UpdateData again without passing it
    // anew. It usually holds references to locals of the test and must not run after those are
    // gone.
    std::function<void(CDataExchange*)> exchange;

protected:
    BOOL OnInitDialog() override { return TRUE; } // no exchange before the test asks
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Calling an empty std::function throws, so an exchange before a test sets one does
        // nothing.
        if (exchange)
            exchange(pDX);
    }
};

class DDX : public ::testing::Test {
protected:
    void SetUp() override
    {
        DialogTemplate t;
        t.nID = kDlgId;
        t.dwStyle |= WS_VISIBLE;
        t.size = CSize(200, 90);
        // The order of these calls matters. A radio group runs from a control with WS_GROUP up to
        // the next one that has it, so A, B and C belong together and D begins another group.
        t.Add(kEdit, u"Edit", u"", WS_TABSTOP | WS_GROUP, 7, 7, 80, 14)
            .Add(kOther, u"Edit", u"", WS_TABSTOP, 7, 25, 80, 14)
            .Add(kRadioA, u"Button", u"A", kAutoRadio | WS_GROUP | WS_TABSTOP, 100, 7, 50, 10)
            .Add(kRadioB, u"Button", u"B", kAutoRadio, 100, 19, 50, 10)
            .Add(kRadioC, u"Button", u"C", kAutoRadio, 100, 31, 50, 10)
            .Add(kAfterGroup, u"Button", u"D", kAutoRadio | WS_GROUP, 100, 43, 50, 10)
            .Add(kCheck, u"Button", u"E", kAutoCheck | WS_GROUP | WS_TABSTOP, 100, 55, 50, 10);
        // Must come before Create, which finds the template by its id.
        m_reg = std::make_unique<ScopedTemplate>(t);
        ASSERT_TRUE(dlg.Create(kDlgId));
        win::settle();
    }
    void TearDown() override
    {
        // Closes the window while its template is still registered, the reverse of the order in
        // SetUp.
        dlg.DestroyWindow();
        m_reg.reset();
    }

    // Saves with fn; returns UpdateData's result.
    BOOL Save(const CString& text, std::function<void(CDataExchange*)> fn)
    {
        // The text goes in first, because the save below reads it from the control. The result is
        // FALSE when the exchange refuses the text.
        dlg.SetDlgItemText(kEdit, text);
        dlg.exchange = std::move(fn);
        return dlg.UpdateData(TRUE);
    }
    CString Load(std::function<void(CDataExchange*)> fn)
    {
        dlg.exchange = std::move(fn);
        EXPECT_TRUE(dlg.UpdateData(FALSE));
        // Returns the edit's text even when the exchange concerns other controls; such callers
        // ignore it.
        return dlg.GetDlgItemText(kEdit);
    }

    ExchangeDialog dlg;
    std::unique_ptr<ScopedTemplate> m_reg;
};

std::string narrow(const CString& s) { return s.toStdString(); }

} // namespace

TEST_F(DDX, NumbersAreWrittenAsTheFrameworkWritesThem)
{
    struct Case {
        std::function<void(CDataExchange*)> fn;
        const char16_t* expected;
    };
    int i = -5;
    UINT u = 4294967295u;
    // Written as a subtraction because 2147483648 does not fit a 32-bit long, and the minus sign
    // would be applied only after the literal is formed.
    long l = -2147483647L - 1;
    // Float and double are written with different precision: 6 significant digits against 15.
    // Since 0.1f is really about 0.10000000149, writing it with 15 digits would show the error of
    // the conversion, where the expected text is plain 0.1.
    float f = 0.1f;
    float f3 = 1.0f / 3.0f;
    double d = 1.0 / 3.0;
    double big = 1e20;
    double whole = 250;
    CString s(u"中文 text");
    QDate date(2024, 2, 9);
    const Case cases[] = {
        {[&](CDataExchange* p) { DDX_Text(p, kEdit, i); }, u"-5"},
        {[&](CDataExchange* p) { DDX_Text(p, kEdit, u); }, u"4294967295"},
        {[&](CDataExchange* p) { DDX_Text(p, kEdit, l); }, u"-2147483648"},
        {[&](CDataExchange* p) { DDX_Text(p, kEdit, f); }, u"0.1"},
        {[&](CDataExchange* p) { DDX_Text(p, kEdit, f3); }, u"0.333333"},
        {[&](CDataExchange* p) { DDX_Text(p, kEdit, d); }, u"0.333333333333333"},
        {[&](CDataExchange* p) { DDX_Text(p, kEdit, big); }, u"1e+20"},
        {[&](CDataExchange* p) { DDX_Text(p, kEdit, whole); }, u"250"},
        {[&](CDataExchange* p) { DDX_Text(p, kEdit, s); }, u"中文 text"},
        {[&](CDataExchange* p) { DDX_Text(p, kEdit, date); }, u"2024/02/09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.fn), CString(c.expected));
}

TEST_F(DDX, TextsAreReadOrRefusedWithTheirMessage)
{
    // Answers OK in place of a user, so a refusal does not wait at a message box.
    AfxMessageBoxHook hook(IDOK);
    int i = 0;
    UINT u = 0;
    long l = 0;
    float f = 0;
    double d = 0;
    QDate date;
    // Cases with a message leave holds empty, and it must not be called for them; the loop looks
    // at message first.
    struct Case {
        const char16_t* text;
        std::function<void(CDataExchange*)> fn;
        std::function<bool()> holds; // the member after a good text
        const char16_t* message;     // null: accepted
    };
    // The numbers sit at the edges of their types: 2147483648 is one more than an int or a 32-bit
    // long can hold, and 4294967296 one more than a UINT. 1e39 is a valid double but exceeds the
    // largest float, about 3.4e38. Blanks around a number and a plus sign are accepted, while an
    // empty text, a decimal comma and "inf" are not. 2023 has no 29 February.
    const Case cases[] = {
        {u" 42 ", [&](CDataExchange* p) { DDX_Text(p, kEdit, i); }, [&] { return i == 42; }, nullptr},
        {u"-7", [&](CDataExchange* p) { DDX_Text(p, kEdit, i); }, [&] { return i == -7; }, nullptr},
        {u"+7", [&](CDataExchange* p) { DDX_Text(p, kEdit, i); }, [&] { return i == 7; }, nullptr},
        {u"12a", [&](CDataExchange* p) { DDX_Text(p, kEdit, i); }, nullptr, u"請輸入整數。"},
        {u"", [&](CDataExchange* p) { DDX_Text(p, kEdit, i); }, nullptr, u"請輸入整數。"},
        {u"1.5", [&](CDataExchange* p) { DDX_Text(p, kEdit, i); }, nullptr, u"請輸入整數。"},
        {u"2147483648", [&](CDataExchange* p) { DDX_Text(p, kEdit, i); }, nullptr, u"請輸入整數。"},
        {u"4294967295", [&](CDataExchange* p) { DDX_Text(p, kEdit, u); }, [&] { return u == 4294967295u; }, nullptr},
        {u"-1", [&](CDataExchange* p) { DDX_Text(p, kEdit, u); }, nullptr, u"請輸入正整數。"},
        {u"4294967296", [&](CDataExchange* p) { DDX_Text(p, kEdit, u); }, nullptr, u"請輸入正整數。"},
        {u"-2147483648", [&](CDataExchange* p) { DDX_Text(p, kEdit, l); }, [&] { return l == -2147483647L - 1; },
         nullptr},
        {u"2147483648", [&](CDataExchange* p) { DDX_Text(p, kEdit, l); }, nullptr, u"請輸入整數。"},
        {u" 1e3", [&](CDataExchange* p) { DDX_Text(p, kEdit, d); }, [&] { return d == 1000.0; }, nullptr},
        {u"-0.25", [&](CDataExchange* p) { DDX_Text(p, kEdit, f); }, [&] { return f == -0.25f; }, nullptr},
        {u"abc", [&](CDataExchange* p) { DDX_Text(p, kEdit, d); }, nullptr, u"請輸入數字。"},
        {u"1,5", [&](CDataExchange* p) { DDX_Text(p, kEdit, d); }, nullptr, u"請輸入數字。"},
        {u"inf", [&](CDataExchange* p) { DDX_Text(p, kEdit, d); }, nullptr, u"請輸入數字。"},
        {u"1e39", [&](CDataExchange* p) { DDX_Text(p, kEdit, f); }, nullptr, u"請輸入數字。"},
        {u"2024/02/29", [&](CDataExchange* p) { DDX_Text(p, kEdit, date); },
         [&] { return date == QDate(2024, 2, 29); }, nullptr},
        {u"2023/02/29", [&](CDataExchange* p) { DDX_Text(p, kEdit, date); }, nullptr, u"請輸入日期。"},
    };
    for (const Case& c : cases) {
        // Calls from the previous case would otherwise be counted in this one.
        hook.Clear();
        const std::string what = narrow(CString(c.text));
        const BOOL ok = Save(CString(c.text), c.fn);
        EXPECT_EQ(ok, c.message ? FALSE : TRUE) << what;
        if (c.message) {
            // Has to stop the test here, because the next lines index the first call. Exactly one
            // message is expected for a refusal.
            ASSERT_EQ(hook.Calls().size(), 1u) << what;
            EXPECT_EQ(hook.Calls()[0].text, CString(c.message)) << what;
            EXPECT_EQ(hook.Calls()[0].nType, MB_ICONEXCLAMATION) << what;
        } else {
            EXPECT_TRUE(hook.Calls().empty()) << what;
            // The members are shared between cases, but an accepted value differs from what the
            // member held before it, so a leftover cannot pass.
            EXPECT_TRUE(c.holds()) << what;
        }
    }
}

TEST_F(DDX, RangesAreCheckedOnSavingOnly)
{
    AfxMessageBoxHook hook(IDOK);
    int i = 0;
    UINT u = 0;
    long l = 0;
    float f = 0;
    double d = 0;
    CString s;
    struct Case {
        const char16_t* text;
        std::function<void(CDataExchange*)> fn;
        const char16_t* message;
    };
    // The DDX_ call comes first, as the DDV_ call checks the member it has just filled. Limits are
    // inclusive: 100 passes with an upper limit of 100, and 2.5 with 2.5. The limit 4000000000
    // exceeds a signed int and must be compared and printed as unsigned. DDV_MaxChars counts
    // characters and not encoded bytes, so five Chinese characters fit a limit of 5.
    const Case cases[] = {
        {u"100", [&](CDataExchange* p) { DDX_Text(p, kEdit, i); DDV_MinMaxInt(p, i, -5, 100); }, nullptr},
        {u"101", [&](CDataExchange* p) { DDX_Text(p, kEdit, i); DDV_MinMaxInt(p, i, -5, 100); },
         u"請輸入介於 -5 和 100 之間的整數。"},
        {u"0", [&](CDataExchange* p) { DDX_Text(p, kEdit, u); DDV_MinMaxUInt(p, u, 1, 9); },
         u"請輸入介於 1 和 9 之間的整數。"},
        {u"0", [&](CDataExchange* p) { DDX_Text(p, kEdit, u); DDV_MinMaxDWord(p, u, 3, 4000000000u); },
         u"請輸入介於 3 和 4000000000 之間的整數。"},
        {u"-70000", [&](CDataExchange* p) { DDX_Text(p, kEdit, l); DDV_MinMaxLong(p, l, -65536, 65535); },
         u"請輸入介於 -65536 和 65535 之間的整數。"},
        {u"2.6", [&](CDataExchange* p) { DDX_Text(p, kEdit, f); DDV_MinMaxFloat(p, f, 0.5f, 2.5f); },
         u"請輸入介於 0.5 和 2.5 之間的數字。"},
        {u"2.5", [&](CDataExchange* p) { DDX_Text(p, kEdit, f); DDV_MinMaxFloat(p, f, 0.5f, 2.5f); }, nullptr},
        {u"0.1", [&](CDataExchange* p) { DDX_Text(p, kEdit, d); DDV_MinMaxDouble(p, d, 0.25, 1e6); },
         u"請輸入介於 0.25 和 1000000 之間的數字。"},
        {u"天地玄黃宇", [&](CDataExchange* p) { DDX_Text(p, kEdit, s); DDV_MaxChars(p, s, 5); }, nullptr},
        {u"天地玄黃宇宙", [&](CDataExchange* p) { DDX_Text(p, kEdit, s); DDV_MaxChars(p, s, 5); },
         u"請輸入不超過 5 個字元。"},
    };
    for (const Case& c : cases) {
        hook.Clear();
        const std::string what = narrow(CString(c.text));
        EXPECT_EQ(Save(CString(c.text), c.fn), c.message ? FALSE : TRUE) << what;
        ASSERT_EQ(hook.Calls().size(), c.message ? 1u : 0u) << what;
        if (c.message) {
            EXPECT_EQ(hook.Calls()[0].text, CString(c.message)) << what;
        }
    }
    // Loading an out-of-range member writes it without a word.
    i = 500;
    // The last case in the table was refused and left a call behind, which would spoil the check
    // for silence below.
    hook.Clear();
    EXPECT_EQ(Load([&](CDataExchange* p) { DDX_Text(p, kEdit, i); DDV_MinMaxInt(p, i, 1, 10); }), CString(u"500"));
    EXPECT_TRUE(hook.Calls().empty());
    // Loading limits the edit's length.
    s = CString(u"ab");
    Load([&](CDataExchange* p) { DDX_Text(p, kEdit, s); DDV_MaxChars(p, s, 3); });
    // The text "ab" is shorter than the limit of 3, so the value read here is the limit itself and
    // not the length of the text.
    EXPECT_EQ(dlg.SendDlgItemMessage(kEdit, EM_GETLIMITTEXT), 3);
}

TEST_F(DDX, RefusalFocusesAndSelectsTheControlNamedLast)
{
    AfxMessageBoxHook hook(IDOK);
    int a = 0, b = 0;
    dlg.SetDlgItemText(kOther, u"x9");
    // Focus starts on the first edit, so finding it on the other one afterwards proves that the
    // refusal moved it.
    dlg.GotoDlgCtrl(dlg.GetDlgItem(kEdit));
    EXPECT_FALSE(Save(CString(u"3"), [&](CDataExchange* p) {
        DDX_Text(p, kEdit, a);
        DDX_Text(p, kOther, b);
    }));
    // The exchange runs in order and stops at the refusal without undoing earlier reads. After a
    // FALSE from UpdateData the members may therefore be a mix of new and old values.
    EXPECT_EQ(a, 3) << "the controls before the bad one were read";
    CWnd* pFocus = CWnd::GetFocus();
    ASSERT_NE(pFocus, nullptr);
    EXPECT_EQ(pFocus->GetDlgCtrlID(), kOther);
    // The low word is the start of the selection and the high word its end; 0 to 2 covers the
    // whole of "x9".
    EXPECT_EQ(pFocus->SendMessage(EM_GETSEL), LRESULT(MAKELONG(0, 2))) << "its text is selected";
}

TEST_F(DDX, RadioGroupAndCheckRoundTrip)
{
    // A zero-based position within the group, not a control id: 2 stands for C.
    int radio = 2;
    int check = 1;
    auto fn = [&](CDataExchange* p) {
        DDX_Radio(p, kRadioA, radio);
        DDX_Check(p, kCheck, check);
    };
    Load(fn);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioA), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioB), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioC), 1u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kCheck), 1u);

    dlg.CheckDlgButton(kAfterGroup, 1); // another group: not counted
    win::clickItem(&dlg, kRadioB);
    win::clickItem(&dlg, kCheck);
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(radio, 1);
    EXPECT_EQ(check, 0);

    radio = -1;
    Load(fn);
    // The value -1 clears the group, and 0 is the answer when no button in the range is checked. D
    // keeps its check, as it lies outside the group.
    EXPECT_EQ(dlg.GetCheckedRadioButton(kRadioA, kRadioC), 0);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kAfterGroup), 1u);
    radio = 7;
    // Uses the function left by Load. The member was set to 7 beforehand, so the -1 must come from
    // this save.
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(radio, -1) << "none checked saves -1";
}

TEST_F(DDX, ControlIsAttachedOnce)
{
    CWndT<QWidget> own;
    int calls = 0;
    auto fn = [&](CDataExchange* p) {
        ++calls;
        DDX_Control(p, kOther, own);
    };
    Load(fn);
    ASSERT_TRUE(own.GetSafeHwnd());
    // The dialog now returns the test's own object for this id, which shows that the object was
    // attached to the existing control and no second one was made.
    EXPECT_EQ(dlg.GetDlgItem(kOther), &own);
    const HWND h = own.GetSafeHwnd();
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    // The exchange runs again on saving, and an object that already has its window must keep the
    // same handle.
    EXPECT_EQ(own.GetSafeHwnd(), h);
    EXPECT_EQ(calls, 2);
    // This object is a local and goes away before TearDown closes the dialog, so its window is
    // destroyed first.
    own.DestroyWindow();
}

TEST(DDXLists, ListComboScrollAndSliderRoundTrip)
{
    // Both classes must be registered before Create, as the template refers to them by name.
    CComboBox::RegisterClass();
    CListBox::RegisterClass();
    constexpr int kList = 401, kDrop = 402, kDropList = 403, kScroll = 404, kSlider = 405;
    DialogTemplate t;
    t.nID = 9102;
    t.dwStyle |= WS_VISIBLE;
    t.size = CSize(220, 120);
    t.Add(kList, u"ListBox", u"", WS_TABSTOP | WS_BORDER, 7, 7, 60, 60)
        .Add(kDrop, u"ComboBox", u"", CBS_DROPDOWN | WS_TABSTOP, 80, 7, 60, 60)
        .Add(kDropList, u"ComboBox", u"", CBS_DROPDOWNLIST | WS_TABSTOP, 150, 7, 60, 60)
        .Add(kScroll, u"ScrollBar", u"", SBS_HORZ, 7, 80, 100, 10)
        .Add(kSlider, u"msctls_trackbar32", u"", WS_TABSTOP, 120, 80, 90, 20);
    ScopedTemplate reg(t);
    ExchangeDialog dlg;
    ASSERT_TRUE(dlg.Create(9102));
    // The last two items begin with the same character, so that prefix has two candidates and the
    // first, index 2, must win. The exact form needs the full text to reach index 3. No sort style
    // is set, so indexes follow the order of adding.
    const char16_t* items[] = {u"紅色", u"綠色", u"藍色", u"藍綠色"};
    for (const char16_t* item : items) {
        dlg.SendDlgItemMessage(kList, LB_ADDSTRING, 0, LPARAM(item));
        dlg.SendDlgItemMessage(kDrop, CB_ADDSTRING, 0, LPARAM(item));
        dlg.SendDlgItemMessage(kDropList, CB_ADDSTRING, 0, LPARAM(item));
    }
    // The ranges come before the exchange, because a position is held within its range and 150 or
    // 30 might otherwise be cut. The scroll bar takes its two limits as separate parameters, while
    // the slider takes them packed into one, with a redraw flag in front.
    dlg.SendDlgItemMessage(kScroll, SBM_SETRANGE, 0, 200);
    dlg.SendDlgItemMessage(kSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));

    int lbIndex = 2, cbIndex = -1, scroll = 150, slider = 30;
    CString lbText, dropText(u"藍"), exactText(u"藍綠色");
    dlg.exchange = [&](CDataExchange* p) {
        DDX_LBIndex(p, kList, lbIndex);
        DDX_CBIndex(p, kDropList, cbIndex);
        DDX_Scroll(p, kScroll, scroll);
        DDX_Slider(p, kSlider, slider);
    };
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.SendDlgItemMessage(kList, LB_GETCURSEL), 2);
    EXPECT_EQ(dlg.SendDlgItemMessage(kDropList, CB_GETCURSEL), -1);
    // No control holds -9, so the values checked below must have been written by the save.
    lbIndex = cbIndex = scroll = slider = -9;
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(lbIndex, 2);
    EXPECT_EQ(cbIndex, -1);
    EXPECT_EQ(scroll, 150);
    EXPECT_EQ(slider, 30);

    // Strings: a prefix selects the first match; the exact form wants the whole text; a
    // text no item has stays in an editable combo's edit.
    dlg.exchange = [&](CDataExchange* p) {
        DDX_LBString(p, kList, lbText);
        DDX_CBString(p, kDropList, dropText);
        DDX_CBStringExact(p, kDrop, exactText);
    };
    lbText = CString(u"綠");
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.SendDlgItemMessage(kList, LB_GETCURSEL), 1);
    EXPECT_EQ(dlg.SendDlgItemMessage(kDropList, CB_GETCURSEL), 2);
    EXPECT_EQ(dlg.SendDlgItemMessage(kDrop, CB_GETCURSEL), 3);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(lbText, CString(u"綠色"));
    // Saving stores the full text of the selected item, so the member that held just a prefix
    // comes back longer.
    EXPECT_EQ(dropText, CString(u"藍色"));
    EXPECT_EQ(exactText, CString(u"藍綠色"));

    exactText = CString(u"紫色");
    lbText = CString();
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.SendDlgItemMessage(kList, LB_GETCURSEL), -1) << "an empty text clears the selection";
    EXPECT_EQ(dlg.GetDlgItemText(kDrop), CString(u"紫色"));
    // Emptied so that the text found after the save must have been read from the combo's edit.
    exactText = CString();
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(exactText, CString(u"紫色"));
    EXPECT_EQ(lbText, CString());
    dlg.DestroyWindow();
}
