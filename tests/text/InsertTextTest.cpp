// Adding a text box from the view and opening one: the dialog runs on the text, OK is one undo
// step and Undo gives the text back as it was, Cancel changes nothing, and a cancelled new box
// leaves the page as before with a step to Redo.
#include "document/DocumentTestSupport.h"
#include "view/ViewTestSupport.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/wnd/CCmdUI.h"
#include "resources/TextDialogs.h"
#include "support/WinTestKit.h"
#include "text/CDrawText.h"
#include "text/CTextDlg.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "document/NestCommand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <functional>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

// What a text keeps that the dialog edits, with its object record, to compare before and after.
struct Snapshot {
    // The object in the form doctest::store writes it; the fields below are read straight from the
    // object, so a change in either view of the text makes two snapshots differ.
    QByteArray record;
    QString text;
    int hAlign, vAlign, role;
    BOOL wordWrap;
    COLORREF colour;
    QByteArray font;

    // Takes copies only: the strings and byte arrays share nothing with t, so a snapshot keeps its
    // values while the dialog, OK and Undo change the same object.
    static Snapshot Of(CDrawText& t, CDtpDocument* pDoc)
    {
        // The values fill the members in declaration order. Three ints stand side by side, so
        // swapping two of them here or in the struct would still compile and compare the wrong
        // things.
        return {doctest::store(t, pDoc), QString(t.m_strText), t.m_nAlign, t.m_nVAlign, t.m_nCalendarRole,
                t.m_bWordWrap, t.m_crText,
                QByteArray(reinterpret_cast<const char*>(&t.m_logFont), int(sizeof(LOGFONTW)))};
    }
    // Each member is named by hand; one added to the struct but not here would differ unnoticed.
    bool operator==(const Snapshot& o) const
    {
        return record == o.record && text == o.text && hAlign == o.hAlign && vAlign == o.vAlign && role == o.role &&
               wordWrap == o.wordWrap && colour == o.colour && font == o.font;
    }
};

// Gives each test a fresh document with one blank page, shown in a real frame and view. Tests add
// texts with AddText, select them, send a command through RunWithDialog and then look at the
// object, the command history and the modified flag.
class InsertTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        // The document is a member of the fixture, so it must not delete itself when its frame and
        // view close.
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        // A failure here skips the test body, but TearDown still runs and destroys the frame made
        // above.
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
        win::settle();
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the window and its view go while doc still
        // exists. The pointer is null if SetUp stopped before making the frame.
        if (pFrame)
            pFrame->DestroyWindow();
        win::settle();
    }

    // Runs command nID on the view; act is done on the text dialog once it shows, and must
    // close it. Returns whether the dialog showed.
    bool RunWithDialog(UINT nID, const std::function<void(CTextDlg&)>& act)
    {
        // Shared with the timer callback by reference, which is sound because the callback can
        // only run between start and stop below.
        bool shown = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* pDlg = dynamic_cast<CTextDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            // Ticks that find no modal window, another kind of window or a dialog not yet visible
            // do nothing, and the next tick tries again.
            if (shown || !pDlg || !pDlg->IsWindowVisible())
                return;
            // Set before act runs: act may process events itself, and a further tick would
            // otherwise enter act a second time on the same dialog.
            shown = true;
            act(*pDlg);
        });
        timer.start();
        // Does not return while the modal dialog is open, so the timer must already be running;
        // its ticks arrive in the dialog's own event loop. If no dialog opens, the call just
        // returns and shown stays false.
        view->SendMessage(WM_COMMAND, nID);
        timer.stop();
        return shown;
    }
    static void ClickOK(CTextDlg& dlg)
    {
        CRect rc;
        dlg.m_btnOK.GetClientRect(&rc);
        // Clicks the middle of the button, so the dialog closes through its own button handling
        // rather than a direct call to a handler.
        win::click(&dlg.m_btnOK, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    }
    static void ClickCancel(CTextDlg& dlg)
    {
        CRect rc;
        dlg.m_btnCancel.GetClientRect(&rc);
        win::click(&dlg.m_btnCancel, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    }
    static void Type(CTextDlg& dlg, const QString& text)
    {
        dlg.m_edit.SetFocus();
        // 0 to -1 selects the whole content, so the committed text replaces what was there instead
        // of being added to it.
        dlg.m_edit.SetSel(0, -1);
        win::commitText(&dlg.m_edit, text);
    }
    // Puts a text on the page without the dialog. Tests take their step count and snapshots after
    // this call, so they measure only what the command does.
    CDrawText* AddText(const CRect& rect, const CString& text)
    {
        auto* pText = new CDrawText(rect);
        pText->m_strText = text;
        // Alignment 0 differs from the 1 and 2 that the centre and right buttons give, so a change
        // by the dialog shows.
        pText->m_nAlign = 0;
        pText->m_crText = RGB(0, 0, 255);
        page->AddObject(pText);
        return pText;
    }
    // Gives an empty name when there is no current step, so a comparison fails cleanly instead of
    // following a null pointer.
    CString CurrentStepName()
    {
        CCommand* pCurrent = doc.GetCommandProcessor()->GetCurrent();
        return pCurrent ? pCurrent->GetName() : CString();
    }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

} // namespace

TEST_F(InsertTextTest, TheInsertAndOpenCommandsAreEnabledByPageAndSelection)
{
    // Catches the answer of the view's update handler in a flag. It starts false, so a command
    // that nobody enables reads as disabled.
    struct Probe : CCmdUI {
        bool enabled = false;
        void Enable(BOOL b) override { enabled = b != FALSE; }
    };
    Probe insert;
    insert.m_nID = 32771;
    insert.DoUpdate(view, FALSE);
    EXPECT_TRUE(insert.enabled);
    Probe open;
    open.m_nID = 32795;
    open.DoUpdate(view, FALSE);
    EXPECT_FALSE(open.enabled) << "nothing selected";
    // The same probe is asked again; its flag was false, so a true result must come from this
    // second update.
    view->Select(AddText(CRect(10, 10, 200, 100), CString(u"x")), FALSE);
    open.DoUpdate(view, FALSE);
    EXPECT_TRUE(open.enabled);
}

TEST_F(InsertTextTest, OkPlacesTheNewBoxAsOneInsertionStep)
{
    const int steps = doc.GetCommandProcessor()->GetCount();
    ASSERT_TRUE(RunWithDialog(32771, [](CTextDlg& dlg) {
        // Checks inside the lambda are EXPECT, not ASSERT: a failed ASSERT would return before the
        // click and leave the dialog open, with RunWithDialog still waiting.
        EXPECT_TRUE(dlg.m_strText.IsEmpty());
        Type(dlg, QStringLiteral("中文字"));
        win::clickItem(&dlg, IDC_TEXT_HCENTER);
        ClickOK(dlg);
    }));
    ASSERT_EQ(page->m_objects.GetCount(), 1);
    auto* pText = dynamic_cast<CDrawText*>(page->m_objects.GetHead());
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(QString(pText->m_strText), QStringLiteral("中文字"));
    EXPECT_EQ(pText->m_nAlign, 1);
    EXPECT_EQ(pText->m_position.Width(), 150);
    EXPECT_EQ(pText->m_position.Height(), 150);
    // The rectangle is asked for again after the insertion, so the view must still propose the
    // same place with the box on the page.
    EXPECT_TRUE(pText->m_position.EqualRect(view->GetNewObjectRect(CSize(150, 150))));
    EXPECT_TRUE(view->IsSelected(pText));
    // Inserting the box and filling in its text count as one step together, so the single Undo
    // below empties the page.
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), steps + 1);
    EXPECT_EQ(QString(CurrentStepName()), QStringLiteral("加入物件"));
    view->OnEditUndo();
    EXPECT_EQ(page->m_objects.GetCount(), 0);
}

TEST_F(InsertTextTest, CancelLeavesThePageAndTheHistoryAsBefore)
{
    AddText(CRect(10, 10, 200, 100), CString(u"舊"));
    const int steps = doc.GetCommandProcessor()->GetCount();
    const bool couldUndo = doc.GetCommandProcessor()->CanUndo();
    ASSERT_TRUE(RunWithDialog(32771, [](CTextDlg& dlg) {
        Type(dlg, QStringLiteral("不要"));
        ClickCancel(dlg);
    }));
    ASSERT_EQ(page->m_objects.GetCount(), 1);
    // The older text must be the one left, not merely some object: a count of 1 alone would also
    // fit if the wrong one had been removed.
    EXPECT_EQ(QString(static_cast<CDrawText*>(page->m_objects.GetHead())->m_strText), QStringLiteral("舊"));
    // No Redo brings back an empty box; what could be undone before still can.
    EXPECT_FALSE(doc.GetCommandProcessor()->CanRedo());
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), steps);
    EXPECT_EQ(bool(doc.GetCommandProcessor()->CanUndo()), couldUndo);
    view->OnEditRedo();
    EXPECT_EQ(page->m_objects.GetCount(), 1);
}

TEST_F(InsertTextTest, OpenOkIsOneUndoStepAndUndoRestoresTheText)
{
    CDrawText* pText = AddText(CRect(100, 100, 400, 300), CString(u"原來的字"));
    view->Select(pText, FALSE);
    const Snapshot before = Snapshot::Of(*pText, &doc);
    const int steps = doc.GetCommandProcessor()->GetCount();
    // Cleared after the setup, so the modified flag checked below can only come from the dialog's
    // OK.
    doc.SetModifiedFlag(FALSE);
    ASSERT_TRUE(RunWithDialog(32795, [](CTextDlg& dlg) {
        EXPECT_EQ(QString(dlg.m_strText), QStringLiteral("原來的字"));
        Type(dlg, QStringLiteral("新的字"));
        win::clickItem(&dlg, IDC_TEXT_RIGHT);
        win::clickItem(&dlg, IDC_TEXT_BOLD);
        win::clickItem(&dlg, IDC_TEXT_FIT);
        ClickOK(dlg);
    }));
    EXPECT_EQ(QString(pText->m_strText), QStringLiteral("新的字"));
    EXPECT_EQ(pText->m_nAlign, 2);
    EXPECT_EQ(pText->m_logFont.lfWeight, 700);
    EXPECT_EQ(pText->m_bWordWrap, FALSE);
    EXPECT_EQ(pText->m_crText, RGB(0, 0, 255)) << "the colour was not changed";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), steps + 1);
    EXPECT_EQ(QString(CurrentStepName()), QStringLiteral("文字屬性"));
    view->OnEditUndo();
    EXPECT_TRUE(Snapshot::Of(*pText, &doc) == before);
}

TEST_F(InsertTextTest, AChosenColourGoesToTheText)
{
    CDrawText* pText = AddText(CRect(100, 100, 400, 300), CString(u"字"));
    view->Select(pText, FALSE);
    ASSERT_TRUE(RunWithDialog(32795, [](CTextDlg& dlg) {
        EXPECT_EQ(dlg.m_btnColor.GetColor(), RGB(0, 0, 255));
        dlg.m_btnColor.SetColor(RGB(0, 128, 0));
        // No colour picker is opened; the test sends the dialog the button's notice itself, with
        // the control's id and the chosen colour.
        dlg.SendMessage(WM_COLORBTN_CHOSEN, IDC_TEXT_COLOR, LPARAM(RGB(0, 128, 0)));
        ClickOK(dlg);
    }));
    EXPECT_EQ(pText->m_crText, RGB(0, 128, 0));
    EXPECT_EQ(QString(pText->m_strText), QStringLiteral("字"));
}

TEST_F(InsertTextTest, OpenCancelChangesNothing)
{
    CDrawText* pText = AddText(CRect(100, 100, 400, 300), CString(u"原來的字"));
    view->Select(pText, FALSE);
    const Snapshot before = Snapshot::Of(*pText, &doc);
    const int steps = doc.GetCommandProcessor()->GetCount();
    doc.SetModifiedFlag(FALSE);
    ASSERT_TRUE(RunWithDialog(32795, [](CTextDlg& dlg) {
        Type(dlg, QStringLiteral("新的字"));
        win::clickItem(&dlg, IDC_TEXT_ITALIC);
        ClickCancel(dlg);
    }));
    EXPECT_TRUE(Snapshot::Of(*pText, &doc) == before);
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), steps);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(InsertTextTest, SeveralSelectedTextsTakeOnlyTheChangedValuesInOneNestedStep)
{
    CDrawText* pFirst = AddText(CRect(100, 100, 400, 300), CString(u"第一"));
    CDrawText* pSecond = AddText(CRect(100, 400, 400, 600), CString(u"第二"));
    // Gives the two texts different horizontal alignments, 0 and 2, so copying one text's values
    // to the other would show. Set before the snapshots so that Undo is measured against it.
    pSecond->m_nAlign = 2;
    view->Select(pFirst, FALSE);
    // TRUE keeps the first text selected and adds this one.
    view->Select(pSecond, TRUE);
    const Snapshot first = Snapshot::Of(*pFirst, &doc), second = Snapshot::Of(*pSecond, &doc);
    const int steps = doc.GetCommandProcessor()->GetCount();
    ASSERT_TRUE(RunWithDialog(32795, [](CTextDlg& dlg) {
        win::clickItem(&dlg, IDC_TEXT_BOTTOM);
        ClickOK(dlg);
    }));
    EXPECT_EQ(pFirst->m_nVAlign, 2);
    EXPECT_EQ(pSecond->m_nVAlign, 2);
    // The values left alone stay each text's own.
    EXPECT_EQ(QString(pSecond->m_strText), QStringLiteral("第二"));
    EXPECT_EQ(pSecond->m_nAlign, 2);
    EXPECT_EQ(pFirst->m_nAlign, 0);
    ASSERT_EQ(doc.GetCommandProcessor()->GetCount(), steps + 1);
    auto* pNest = dynamic_cast<NestCommand*>(doc.GetCommandProcessor()->GetCurrent());
    ASSERT_NE(pNest, nullptr);
    EXPECT_EQ(QString(pNest->GetName()), QStringLiteral("文字屬性"));
    // The outer history grew by one while the nested one holds two commands, one for each text; a
    // single Undo therefore restores both.
    EXPECT_EQ(pNest->GetHistory()->GetCount(), 2);
    view->OnEditUndo();
    EXPECT_TRUE(Snapshot::Of(*pFirst, &doc) == first);
    EXPECT_TRUE(Snapshot::Of(*pSecond, &doc) == second);
}

TEST_F(InsertTextTest, TheDocumentsNameListTokensReachTheDialog)
{
    struct Case {
        int kind;
        bool rows;
        bool button;
        size_t tokens;
    };
    // All cases set six captions, but tokens appear only when there is a row: kind 2 with a row
    // gives 6 tokens and the button, without one 0 and no button. Kind 1 with a row has the 6
    // tokens but hides the button.
    const Case cases[] = {{2, true, true, 6}, {6, true, true, 6}, {1, true, false, 6}, {2, false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.rows);
        doc.m_nDocKind = c.kind;
        // Starts from an empty list, or the row of an earlier case would still be there in the
        // last one, which needs none.
        doc.m_nameList = NameList();
        doc.m_nameList.SetCaptions(CString(u"姓名,公司,職稱,電話,地址,備註"));
        if (c.rows)
            doc.m_nameList.AddRow(CString(u"王小明"), {CString(u"甲"), CString(u"乙"), CString(u"丙"), CString(u"丁"), CString(u"戊")},
                                  CString());
        CDrawText* pText = AddText(CRect(100, 100, 400, 300), CString(u"您好"));
        view->Select(pText, FALSE);
        ASSERT_TRUE(RunWithDialog(32795, [&](CTextDlg& dlg) {
            // Reads the control's own style bit, which does not depend on whether its parent is on
            // screen.
            EXPECT_EQ((dlg.GetDlgItem(IDC_TEXT_FIELDS)->GetStyle() & WS_VISIBLE) != 0, c.button);
            EXPECT_EQ(dlg.m_edit.m_fieldTokens.size(), c.tokens);
            // Index 2 is the third caption, 職稱, wrapped in angle brackets. Skipped when no tokens
            // are expected, as the list is then empty.
            if (c.tokens)
                EXPECT_EQ(QString(dlg.m_edit.m_fieldTokens[2]), QStringLiteral("<職稱>"));
            ClickCancel(dlg);
        }));
    }
}
