// AfxMessageBox: the hook that answers for it, and the box itself: buttons and their
// captions per type, answers per button, Enter on the default button, the Esc rules, the
// caption from the string table, or the caller's for MessageBox.
#include "DialogTestSupport.h"

#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxDialog.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

namespace win = velmet::test::win;
using dlgtest::whenModal;

namespace {

// Tests message boxes by running the real modal box and answering it from inside its loop, or by
// letting a hook or the worker-thread rule answer without a box. showBox queues an action, opens
// the box and returns the answer once the action has closed it. Titles and prompts come from a
// global string table, so tests that replace it put the previous one back. Because the calls
// block, each queued action must end its box, or the test would never continue.
constexpr UINT kPromptId = 61234;

// Returns null for an id it does not know, which is how a lookup function reports a missing
// string.
const char16_t* testStrings(UINT id)
{
    switch (id) {
    case AFX_IDS_APP_TITLE: return u"測試程式";
    case kPromptId: return u"要儲存變更嗎？";
    default: return nullptr;
    }
}

// Installs the test strings for one scope. The constructor saves the current lookup before
// replacing it and the destructor restores it, so scopes can nest.
class ScopedStrings {
public:
    ScopedStrings()
        : m_prev(StringTable::Installed())
    {
        StringTable::Install(&testStrings);
    }
    ~ScopedStrings() { StringTable::Install(m_prev); }

private:
    StringTable::LookupFn m_prev;
};

// Shows a box of nType and runs act on it inside its modal loop; returns the answer.
int showBox(UINT nType, const std::function<void(MessageBoxDialog*)>& act, const CString& text = CString(u"訊息"))
{
    // Queued before the box opens, because AfxMessageBox does not return until the box has been
    // closed.
    whenModal([act] {
        MessageBoxDialog* box = MessageBoxDialog::Current();
        ASSERT_NE(box, nullptr);
        act(box);
    });
    return AfxMessageBox(text, nType);
}

// Collects the child ids in window order, which the tests compare with the expected left-to-right
// button order. The message text must not turn up among these children, since the list has to
// equal the button ids exactly.
std::vector<int> buttonIds(CWnd* box)
{
    std::vector<int> ids;
    for (CWnd* p = box->GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT))
        ids.push_back(p->GetDlgCtrlID());
    return ids;
}

} // namespace

TEST(AfxMessageBox, HookAnswersAndRecordsInsteadOfShowing)
{
    ScopedStrings strings;
    AfxMessageBoxHook outer(IDNO);
    EXPECT_EQ(AfxMessageBox(u"甲", MB_YESNO | MB_ICONQUESTION, 7), IDNO);
    {
        // While the inner hook lives it alone answers and records; the outer one sees neither of
        // these calls. Its answer depends on the type: MB_OKCANCEL gives IDCANCEL, anything else
        // IDOK.
        AfxMessageBoxHook inner([](const AfxMessageBoxHook::Call& c) { return c.nType == MB_OKCANCEL ? IDCANCEL : IDOK; });
        EXPECT_EQ(AfxMessageBox(CString(u"乙"), MB_OKCANCEL), IDCANCEL);
        EXPECT_EQ(AfxMessageBox(kPromptId, MB_OK), IDOK);
        ASSERT_EQ(inner.Calls().size(), 2u);
        EXPECT_EQ(inner.Calls()[1].text, CString(u"要儲存變更嗎？"));
        EXPECT_EQ(inner.Calls()[1].nIDHelp, kPromptId) << "a prompt id is its own help id";
        EXPECT_EQ(AfxMessageBoxHook::Active(), &inner);
    }
    EXPECT_EQ(AfxMessageBoxHook::Active(), &outer);
    // Only the call made before the inner hook existed.
    ASSERT_EQ(outer.Calls().size(), 1u);
    EXPECT_EQ(outer.Calls()[0].text, CString(u"甲"));
    EXPECT_EQ(outer.Calls()[0].nType, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(outer.Calls()[0].nIDHelp, 7u);
}

TEST(AfxMessageBox, EachButtonAnswersItsId)
{
    struct Case {
        UINT type;
        std::vector<int> ids;
        std::vector<const char16_t*> captions;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, {u"確定"}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, {u"確定", u"取消"}},
        {MB_YESNO, {IDYES, IDNO}, {u"是(&Y)", u"否(&N)"}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {u"是(&Y)", u"否(&N)", u"取消"}},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {u"重試(&R)", u"取消"}},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {u"中止(&A)", u"重試(&R)", u"略過(&I)"}},
    };
    for (const Case& c : cases) {
        // Opens a fresh box for every button, since a click ends it: MB_YESNOCANCEL is shown three
        // times, and the six types make 13 boxes in all.
        for (size_t k = 0; k < c.ids.size(); ++k) {
            std::vector<int> shown;
            std::vector<CString> texts;
            const int answer = showBox(c.type, [&](MessageBoxDialog* box) {
                shown = buttonIds(box);
                // The texts are read before the click, while the buttons still exist. They keep
                // the & that marks the shortcut letter.
                for (int id : shown)
                    texts.push_back(win::text(box, id));
                win::clickItem(box, c.ids[k]);
            });
            EXPECT_EQ(answer, c.ids[k]) << "type " << c.type;
            EXPECT_EQ(shown, c.ids) << "type " << c.type;
            // Stops on a length mismatch before the loop indexes both lists.
            ASSERT_EQ(texts.size(), c.captions.size());
            for (size_t j = 0; j < texts.size(); ++j)
                EXPECT_EQ(texts[j], CString(c.captions[j])) << "type " << c.type;
        }
    }
    EXPECT_EQ(MessageBoxDialog::Current(), nullptr);
}

TEST(AfxMessageBox, EscAnswersCancelOrOkOnlyWhereTheBoxAllowsIt)
{
    struct Case {
        UINT type;
        int escAnswer; // 0: Esc does nothing
        // The button that ends the box where Esc leaves it open; 0 where it is not needed.
        int closeWith;
    };
    const Case cases[] = {
        {MB_OK, IDOK, 0},
        {MB_OKCANCEL, IDCANCEL, 0},
        {MB_YESNOCANCEL, IDCANCEL, 0},
        {MB_RETRYCANCEL, IDCANCEL, 0},
        {MB_YESNO, 0, IDNO},
        {MB_ABORTRETRYIGNORE, 0, IDIGNORE},
    };
    for (const Case& c : cases) {
        // The Esc key and WM_CLOSE must follow the same rules, so each type is tried both ways.
        for (const bool viaClose : {false, true}) {
            bool stayed = false;
            const int answer = showBox(c.type, [&](MessageBoxDialog* box) {
                if (viaClose)
                    box->SendMessage(WM_CLOSE);
                else
                    win::pressKey(box, VK_ESCAPE);
                // This flag stays set for as long as the modal loop is to go on, so it tells
                // whether the key or the close message ended the box.
                stayed = (box->m_nFlags & WF_CONTINUEMODAL) != 0;
                if (stayed)
                    win::clickItem(box, c.closeWith);
            });
            // For MB_YESNO escAnswer is 0, so the expected answer is IDNO from the click; for
            // MB_OKCANCEL it is IDCANCEL straight from Esc.
            EXPECT_EQ(answer, c.escAnswer ? c.escAnswer : c.closeWith) << "type " << c.type << " close " << viaClose;
            EXPECT_EQ(stayed, c.escAnswer == 0) << "type " << c.type << " close " << viaClose;
        }
    }
}

TEST(AfxMessageBox, EnterTakesTheDefaultButton)
{
    struct Case {
        UINT type;
        int expected;
    };
    const Case cases[] = {
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK}, // no third button: the first
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
    };
    for (const Case& c : cases) {
        int focus = 0;
        const int answer = showBox(c.type, [&](MessageBoxDialog* box) {
            // Reads the focus before Enter is pressed, since the key closes the box.
            CWnd* f = CWnd::GetFocus();
            focus = f ? f->GetDlgCtrlID() : 0;
            win::pressKey(box, VK_RETURN);
        });
        EXPECT_EQ(answer, c.expected) << "type " << c.type;
        EXPECT_EQ(focus, c.expected) << "the default button starts with the focus";
    }
    // Tab moves to the next button, which Enter then clicks.
    EXPECT_EQ(showBox(MB_YESNO, [](MessageBoxDialog* box) {
                  // Focus starts on Yes, so one Tab takes it to No.
                  win::pressKey(box, VK_TAB);
                  win::pressKey(box, VK_RETURN);
              }),
              IDNO);
}

TEST(AfxMessageBox, AButtonsLetterPicksItWithoutAlt)
{
    struct Case {
        UINT type;
        UINT key;
        int expected; // 0: the letter is on no button, the box stays
    };
    // The MB_YESNO row makes No the default, to show that the letter Y wins over the default
    // button.
    const Case cases[] = {
        {MB_YESNOCANCEL, 'N', IDNO},     {MB_YESNOCANCEL, 'Y', IDYES}, {MB_YESNO | MB_DEFBUTTON2, 'Y', IDYES},
        {MB_ABORTRETRYIGNORE, 'I', IDIGNORE}, {MB_ABORTRETRYIGNORE, 'R', IDRETRY}, {MB_YESNOCANCEL, 'Q', 0},
    };
    for (const Case& c : cases) {
        bool stayed = false;
        const int answer = showBox(c.type, [&](MessageBoxDialog* box) {
            // The key code is the capital letter, but the typed text is lower case, as it would be
            // without Shift: N sends the code N with the text n.
            win::pressKey(box, c.key, {}, QString(QChar(char16_t(c.key))).toLower());
            stayed = (box->m_nFlags & WF_CONTINUEMODAL) != 0;
            if (stayed)
                win::clickItem(box, IDCANCEL);
        });
        EXPECT_EQ(stayed, c.expected == 0) << "type " << c.type << " key " << char(c.key);
        // With no matching button the answer comes from the clean-up click, so it says nothing
        // about the letter.
        if (c.expected)
            EXPECT_EQ(answer, c.expected) << "type " << c.type << " key " << char(c.key);
    }
}

TEST(AfxMessageBox, CaptionIsTheProgramTitle)
{
    CString caption;
    // Stores the caption before closing the box; both halves of the test use it.
    auto grab = [&](MessageBoxDialog* box) {
        caption = box->GetWindowText();
        win::clickItem(box, IDOK);
    };
    {
        ScopedStrings strings;
        showBox(MB_OK, grab);
        EXPECT_EQ(caption, CString(u"測試程式"));
    }
    const StringTable::LookupFn prev = StringTable::Installed();
    // With no string table installed, the caption falls back to the application name.
    StringTable::Install(nullptr);
    showBox(MB_OK, grab);
    // The table is restored before the check, so a failing comparison cannot leave it missing for
    // later tests.
    StringTable::Install(prev);
    EXPECT_EQ(caption, CString(QCoreApplication::applicationName()));
}

TEST(AfxMessageBox, MessageBoxTakesItsOwnCaption)
{
    ScopedStrings strings;
    const struct {
        CString caption;
        CString shown;
    } cases[] = {
        {CString(u"記憶體不足"), CString(u"記憶體不足")},
        {CString(), CString(u"測試程式")}, // no caption: the program's title
    };
    for (const auto& c : cases) {
        CString caption;
        whenModal([&caption] {
            MessageBoxDialog* box = MessageBoxDialog::Current();
            ASSERT_NE(box, nullptr);
            caption = box->GetWindowText();
            win::clickItem(box, IDOK);
        });
        EXPECT_EQ(MessageBox(nullptr, CString(u"訊息"), c.caption, MB_OK | MB_ICONINFORMATION), IDOK);
        EXPECT_EQ(caption, c.shown);

        // Created only after the real box has been answered, because an active hook would answer
        // in its place. It goes out of scope at the end of each round, so the next round shows a
        // box again.
        AfxMessageBoxHook hook(IDCANCEL);
        EXPECT_EQ(MessageBox(nullptr, CString(u"訊息"), c.caption, MB_OKCANCEL), IDCANCEL);
        ASSERT_EQ(hook.Calls().size(), 1u);
        // The hook records the caption after the fallback is applied: an empty one is logged as
        // the program title.
        EXPECT_EQ(hook.Calls()[0].caption, c.shown);
        EXPECT_EQ(hook.Calls()[0].text, CString(u"訊息"));
    }
}

TEST(AfxMessageBox, LooksLikeAMessageBox)
{
    ScopedStrings strings;
    CRect text, yes, no, client;
    showBox(
        MB_YESNO | MB_ICONEXCLAMATION,
        [&](MessageBoxDialog* box) {
            // Lets pending layout and paint events finish, so the sizes measured below are final.
            win::settle();
            box->GetClientRect(&client);
            box->GetDlgItem(IDYES)->GetWindowRect(&yes);
            box->GetDlgItem(IDNO)->GetWindowRect(&no);
            // GetWindowRect gives screen coordinates; these are converted so that they can be
            // compared with the client area and the label.
            box->ScreenToClient(&yes);
            box->ScreenToClient(&no);
            const QWidget* label = box->GetWidget()->findChild<QWidget*>(QStringLiteral("text"));
            // If the label is missing, text stays empty and the first check after the box fails.
            if (label)
                text = CRect(label->x(), label->y(), label->x() + label->width(), label->y() + label->height());
            win::grabPng(box, QStringLiteral("dialog"), QStringLiteral("message-box"));
            win::clickItem(box, IDNO);
        },
        CString(u"文件「報告一」已經修改過了。這段說明文字很長，應該要自動換行，才不會讓訊息方塊比螢幕還寬。"
                u"要在關閉之前儲存變更嗎？"));
    EXPECT_FALSE(text.IsRectEmpty());
    EXPECT_LE(text.Width(), 430) << "long text wraps";
    EXPECT_GT(text.Height(), 20) << "on more than one line";
    EXPECT_LT(yes.right, no.left) << "buttons left to right";
    EXPECT_GT(yes.top, text.bottom) << "buttons below the text";
    EXPECT_LE(no.right, client.right);
    EXPECT_LE(yes.bottom, client.bottom);
}

// A short message does not make the box so narrow that the title bar cuts the program's title:
// the client area holds the caption in bold with room for the title bar's icon and buttons.
TEST(AfxMessageBox, TheWholeCaptionFitsAboveAShortMessage)
{
    struct Case {
        const char16_t* title;
        const char16_t* text;
        UINT type;
    };
    const Case cases[] = {
        {u"彩箋坊 Vellumetry", u"沒有影像檔！", MB_OK},
        {u"彩箋坊 Vellumetry", u"好", MB_OK | MB_ICONEXCLAMATION},
        {u"彩箋坊 Vellumetry 九 — 家用與校園的排版設計", u"要儲存變更嗎？", MB_YESNOCANCEL},
    };
    const StringTable::LookupFn prev = StringTable::Installed();
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.title).toStdString());
        // The lookup is a plain function pointer, so its lambda cannot capture the title. A static
        // can be used without capture; it is set again for each case, because its initialiser runs
        // only once.
        static const char16_t* s_title = nullptr;
        s_title = c.title;
        StringTable::Install([](UINT id) -> const char16_t* { return id == AFX_IDS_APP_TITLE ? s_title : nullptr; });
        CString caption;
        CRect client;
        showBox(
            c.type,
            [&](MessageBoxDialog* box) {
                win::settle();
                caption = box->GetWindowText();
                box->GetClientRect(&client);
                win::grabPng(box, QStringLiteral("dialog"), QStringLiteral("message-box-caption"));
                // Ends the box directly instead of clicking, which also works for the MB_OK cases
                // that have no Cancel button.
                box->EndDialog(IDCANCEL);
            },
            CString(c.text));
        EXPECT_EQ(caption, CString(c.title));
        QFont bold = QApplication::font();
        bold.setBold(true);
        // Measures the title in the bold application font. A title 200 pixels wide would need a
        // client area of at least 200 + 64 = 264 pixels.
        const int cxTitle = QFontMetrics(bold).horizontalAdvance(QString::fromUtf16(c.title));
        // Three buttons and the icon need at least 16 pixels each.
        EXPECT_GE(client.Width(), cxTitle + 4 * 16);
    }
    StringTable::Install(prev);
}

// A worker thread (the thumbnail loader) cannot show a window: its box answers at once with the
// safest button and nothing is shown.
TEST(AfxMessageBox, AWorkerThreadGetsTheSafestAnswerWithoutABox)
{
    // Types with a Cancel button answer IDCANCEL. The others answer IDOK, IDNO or IDABORT, never
    // IDYES, IDRETRY or IDIGNORE.
    const struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_RETRYCANCEL, IDCANCEL},
    };
    for (const auto& c : cases) {
        int viaAfx = 0, viaMessageBox = 0;
        std::thread worker([&] {
            // The icon flag is added here to check that it does not affect which button is chosen.
            viaAfx = AfxMessageBox(CString(u"圖檔損壞"), c.type | MB_ICONSTOP);
            viaMessageBox = MessageBox(nullptr, CString(u"圖檔損壞"), CString(u"記憶體不足"), c.type);
        });
        // Joining comes before the results are read, so the two threads never touch them at once.
        // The main thread runs no events while it waits, so a box that needed it would hang here.
        worker.join();
        EXPECT_EQ(viaAfx, c.answer) << c.type;
        EXPECT_EQ(viaMessageBox, c.answer) << c.type;
    }
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}
