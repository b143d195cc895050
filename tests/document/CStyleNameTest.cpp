// The style-name box: its layout (label, name box, the two buttons over their hidden
// placeholders) and the name check behind OK, driven through the controls as a user would.
#include "document/CStyleName.h"

#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/VirtualKeys.h"
#include "framework/wnd/WinMessages.h"
#include "resources/DocumentDialogs.h"
#include "resources/StringResources.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace win = velmet::test::win;

namespace {

CString Q(const char* utf8) { return CString(QString::fromUtf8(utf8)); }

// The visible control with the id: the buttons share their ids with the hidden placeholders.
CWnd* visibleItem(CWnd* pDlg, int nID)
{
    for (CWnd* p = pDlg->GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT))
        if (p->GetDlgCtrlID() == nID && p->IsWindowVisible())
            return p;
    return nullptr;
}

CRect clientRectOf(CWnd* pDlg, CWnd* pCtl)
{
    CRect rect;
    pCtl->GetWindowRect(&rect);
    pDlg->ScreenToClient(&rect);
    return rect;
}

} // namespace

TEST(CStyleName, LayoutPutsButtonsOverHiddenPlaceholders)
{
    StringResources::Install();
    CStyleName dlg;
    dlg.m_strName = Q("名片 A4");
    ASSERT_TRUE(dlg.Create(IDD_STYLE_NAME));
    dlg.ShowWindow(SW_SHOW);
    win::settle();

    EXPECT_EQ(dlg.GetWindowText(), Q("另存樣式"));
    EXPECT_EQ(win::text(&dlg, 1107), Q("新樣式名稱 :"));
    EXPECT_EQ(win::text(&dlg, CStyleName::kIdNameEdit), Q("名片 A4"));
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(CStyleName::kIdNameEdit));

    const DialogTemplate* pTemplate = DialogTemplate::Find(IDD_STYLE_NAME);
    ASSERT_NE(pTemplate, nullptr);
    const struct {
        int id;
        const char* caption;
    } buttons[] = {{IDOK, "確定"}, {IDCANCEL, "取消"}};
    CRect client;
    dlg.GetClientRect(&client);
    for (const auto& b : buttons) {
        // The placeholder stays hidden where the template puts it; the button sits on its corner.
        const DialogItemTemplate* pPlace = nullptr;
        for (const DialogItemTemplate& item : pTemplate->items)
            if (int(item.nID) == b.id)
                pPlace = &item;
        ASSERT_NE(pPlace, nullptr);
        EXPECT_EQ(pPlace->dwStyle & WS_VISIBLE, 0u) << b.id;
        CWnd* pButton = visibleItem(&dlg, b.id);
        ASSERT_NE(pButton, nullptr) << b.id;
        EXPECT_EQ(pButton->GetWindowText(), Q(b.caption));
        const CRect place = pTemplate->MapRect(pPlace->rect);
        const CRect rect = clientRectOf(&dlg, pButton);
        EXPECT_EQ(rect.TopLeft(), place.TopLeft()) << b.id;
        EXPECT_EQ(rect.Width(), 60) << b.id;
        EXPECT_EQ(rect.Height(), 22) << b.id;
        EXPECT_LE(rect.bottom, client.bottom) << b.id;
        EXPECT_LE(rect.right, client.right) << b.id;
    }
    // The two buttons do not overlap, and the name box ends inside the dialog.
    EXPECT_LE(clientRectOf(&dlg, visibleItem(&dlg, IDOK)).right, clientRectOf(&dlg, visibleItem(&dlg, IDCANCEL)).left);
    EXPECT_LE(clientRectOf(&dlg, dlg.GetDlgItem(CStyleName::kIdNameEdit)).right, client.right);

    win::grabPng(&dlg, QStringLiteral("documents"), QStringLiteral("style_name_layout"));
    dlg.DestroyWindow();
}

TEST(CStyleName, OkChecksTheTypedName)
{
    StringResources::Install();
    // Styles already saved, of any family.
    const QStringList saved{QStringLiteral("Taken"), QString::fromUtf8("光碟 8 張")};
    struct Case {
        const char* preset; // m_strName before the dialog opens
        const char* typed;  // committed into the name box after it
        bool enter;         // OK by the Enter key rather than the button
        const char* message; // nullptr: accepted
        const char* result;  // the name the caller gets on IDOK
    };
    const Case cases[] = {
        {"", "Label A", false, nullptr, "Label A"},
        {"", "  Label A \t", false, nullptr, "Label A"},
        {"", "貼紙 3x8", true, nullptr, "貼紙 3x8"},
        {"  名片 A4 ", "", false, nullptr, "名片 A4"},
        {"", "taken", false, nullptr, "taken"}, // names compare with case
        {"", "", false, "名稱無效.", nullptr},
        {"", "   ", false, "名稱無效.", nullptr},
        {"", "a,b", false, "名稱無效.", nullptr},
        {"", ",", true, "名稱無效.", nullptr},
        {"", "目前設定", false, "名稱無效.", nullptr},
        {"", " 目前設定  ", false, "名稱無效.", nullptr},
        {"", "Taken", false, "名稱已存在.", nullptr},
        {"", " 光碟 8 張 ", true, "名稱已存在.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + "|" + c.preset);
        AfxMessageBoxHook hook(IDOK);
        CStyleName dlg;
        dlg.m_strName = Q(c.preset);
        QStringList asked;
        dlg.m_findStyle = [&](const CString& name) {
            asked << name;
            return int(saved.indexOf(name));
        };
        bool focusBack = false;
        QTimer::singleShot(0, [&] {
            CWnd* pEdit = dlg.GetDlgItem(CStyleName::kIdNameEdit);
            if (*c.typed)
                win::commitText(pEdit, QString::fromUtf8(c.typed));
            if (c.enter)
                win::pressKey(pEdit, VK_RETURN);
            else
                win::click(visibleItem(&dlg, IDOK), QPoint(30, 11));
            if (hook.Calls().empty())
                return; // accepted: the dialog is ending
            // Refused: the box stays open with the focus in the name box; Cancel leaves.
            focusBack = CWnd::GetFocus() == pEdit;
            win::click(visibleItem(&dlg, IDCANCEL), QPoint(30, 11));
        });
        const INT_PTR result = dlg.DoModal();
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(hook.Calls().size(), 1u);
            EXPECT_EQ(hook.Calls()[0].text, Q(c.message));
            EXPECT_EQ(hook.Calls()[0].nType & 0xF, UINT(MB_OK));
            EXPECT_TRUE(focusBack);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(hook.Calls().empty());
            EXPECT_EQ(dlg.m_strName, Q(c.result));
        }
        // The list is asked only about names that passed the first checks.
        if (c.message && QString::fromUtf8(c.message) == QString::fromUtf8("名稱無效.")) {
            EXPECT_TRUE(asked.isEmpty());
        } else {
            // Asked once, with the trimmed name.
            EXPECT_EQ(asked, QStringList{QString::fromUtf8(*c.typed ? c.typed : c.preset).trimmed()});
        }
    }
}

TEST(CStyleName, CancelAndEscapeLeaveWithoutChecking)
{
    StringResources::Install();
    for (const bool escape : {false, true}) {
        AfxMessageBoxHook hook(IDOK);
        CStyleName dlg;
        dlg.m_strName = Q("Old");
        int lookups = 0;
        dlg.m_findStyle = [&](const CString&) { return ++lookups, 0; };
        QTimer::singleShot(0, [&] {
            CWnd* pEdit = dlg.GetDlgItem(CStyleName::kIdNameEdit);
            win::commitText(pEdit, QStringLiteral(",,"));
            if (escape)
                win::pressKey(pEdit, VK_ESCAPE);
            else
                win::click(visibleItem(&dlg, IDCANCEL), QPoint(30, 11));
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << escape;
        EXPECT_TRUE(hook.Calls().empty());
        EXPECT_EQ(lookups, 0);
        EXPECT_EQ(dlg.m_strName, Q("Old"));
    }
}
