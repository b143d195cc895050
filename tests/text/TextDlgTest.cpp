// The text-box dialog: what it shows of the values it is given, what each control changes,
// the size field's limits, typing through an input method, the text field's menu with its
// field tokens, the font sample, and what OK and Cancel hand back.
#include "controls/FontTestSupport.h"
#include "framework/CtrlTestSupport.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "text/CPreview.h"
#include "framework/font/FontRecords.h"
#include "framework/menu/CMenu.h"
#include "framework/wnd/WinMessages.h"
#include "resources/StringResources.h"
#include "resources/TextDialogs.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "text/CCalenAttrDlg.h"
#include "text/CTextDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace win = velmet::test::win;
using fonttest::HandList;
using fonttest::ListPtr;

namespace {

// Stands for the e-diary entry dialog, which the text dialog knows by its class name.
class CDiaryPropertyDlg : public ctrltest::CtrlParent {
    DECLARE_DYNAMIC(CDiaryPropertyDlg)
};
// The macro stores the class name as text taken from the identifier, so renaming this class would
// break the recognition that the diary test checks.
IMPLEMENT_DYNAMIC(CDiaryPropertyDlg, CWnd)

void SetFace(LOGFONTW& lf, const QString& name)
{
    // The whole array is zeroed first so that a shorter name leaves no tail of an earlier one. At
    // most LF_FACESIZE - 1 units are copied, so a zero unit remains at the end: 新細明體 fills four
    // units and the rest stay zero.
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), WCHAR(0));
    const std::u16string units = name.left(LF_FACESIZE - 1).toStdU16String();
    std::copy(units.begin(), units.end(), lf.lfFaceName);
}

// Gives the text of the selected list entry, or a null string when nothing is selected. Text typed
// into the edit field without a matching entry does not show up here; tests that need it read
// GetWindowText instead.
QString ComboSelection(const CComboBox& combo)
{
    const int sel = combo.GetCurSel();
    if (sel < 0)
        return QString();
    CString s;
    combo.GetLBText(sel, s);
    return QString(s);
}

// Types into a combo's edit field, replacing what it holds, as key presses.
void TypeInto(CComboBox& combo, const QString& text)
{
    QLineEdit* edit = combo.GetEditWidget();
    // A fatal assertion leaves only this helper, not the test that called it, and it needs a
    // function returning void.
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // With everything selected, one Backspace empties the field. For an empty text this is the
    // only key sent, so the dialog still goes through a real edit.
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(edit, &erase);
    for (const QChar c : text) {
        // The key code is 0 because the line edit takes the character from the event's text.
        // sendEvent delivers at once, so the field passes through each prefix: typing 30 makes it
        // hold 3 and then 30.
        QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &down);
        QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &up);
    }
}

void Choose(CWnd& dlg, CComboBox& combo, int nItem)
{
    // Setting the selection from code sends no notification, so the CBN_SELCHANGE a user's choice
    // would cause is sent by hand. The selection must come first, since the handler reads it.
    combo.SetCurSel(nItem);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE), LPARAM(combo.GetSafeHwnd().toParam()));
}

void ClickButton(CWnd& button)
{
    // The click point is in the button's client coordinates, so the button's window must already
    // exist.
    CRect rc;
    button.GetClientRect(&rc);
    win::click(&button, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
}

// A hand-made font list, the skin pictures loaded, and an owner window.
class TextDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        // Both globals are saved before they are replaced and put back in TearDown. g_FontList
        // only borrows the list that m_list owns, so it must not keep that pointer once the
        // fixture is gone.
        m_savedList = g_FontList;
        m_list = HandList({{QStringLiteral("Alpha"), ANSI_CHARSET},
                           {QStringLiteral("新細明體"), CHINESEBIG5_CHARSET},
                           {QStringLiteral("標楷體"), CHINESEBIG5_CHARSET}});
        g_FontList = m_list.get();
        m_savedProg = g_strProgDir;
        // The program folder is pointed at the source tree's data folder before the skin pictures
        // are loaded.
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        m_app.LoadSkinPictures();
        // If this fails, the test body is skipped but TearDown still runs, so the globals are
        // restored all the same.
        ASSERT_TRUE(owner.CreateParent(CRect(20, 20, 720, 620)));
    }
    void TearDown() override
    {
        // The hooks set by the tests capture local variables by reference. A test that leaves
        // early on a failed assertion skips its own clearing, so the hook is dropped here too.
        CMenu::SetTrackHook({});
        m_app.FreeSkinPictures();
        g_strProgDir = m_savedProg;
        g_FontList = m_savedList;
        win::settle();
    }

    // The values a text box hands the dialog.
    void Fill(CTextDlg& dlg)
    {
        dlg.m_strText = CString(u"第一行\r\n第二行");
        // The numbers pick radio buttons: horizontally 1 is centre and 2 is right, vertically 0 is
        // top and 3 is distribute, as the tests below check.
        dlg.m_nHAlign = 2;
        dlg.m_nVAlign = 3;
        // A negative height asks for a character height, and the size field shows it without the
        // sign: -12 appears as 12.
        dlg.m_logFont.lfHeight = -12;
        dlg.m_logFont.lfWeight = 400;
        dlg.m_logFont.lfCharSet = CHINESEBIG5_CHARSET;
        SetFace(dlg.m_logFont, QStringLiteral("新細明體"));
        // The colour is held by the colour button itself, not by a field of the dialog.
        dlg.m_btnColor.m_color = RGB(200, 0, 0);
    }

    // Borrowed, not owned: the list that was global before the test.
    CFaceArray* m_savedList = nullptr;
    // Owns the hand-made list and must outlive each dialog that reads it through g_FontList.
    ListPtr m_list;
    CString m_savedProg;
    CDtpApp m_app;
    ctrltest::CtrlParent owner;
};

} // namespace

// The values go into the dialog's members before Create, which carries them into the controls.
// Nothing is clicked, so what is read back comes from that first transfer alone.
TEST_F(TextDlgTest, ShowsTheValuesItIsGiven)
{
    CTextDlg dlg(&owner);
    Fill(dlg);
    dlg.m_logFont.lfItalic = 1;
    dlg.m_logFont.lfStrikeOut = 1;
    ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
    EXPECT_EQ(dlg.GetWindowText(), CString(u"文字"));
    EXPECT_EQ(QString(dlg.m_edit.GetWindowText()), QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(ComboSelection(dlg.m_comboFace), QStringLiteral("新細明體"));
    EXPECT_EQ(dlg.m_comboSize.GetCount(), 19);
    EXPECT_EQ(ComboSelection(dlg.m_comboSize), QStringLiteral("12"));
    struct Check {
        UINT id;
        UINT state;
    };
    // The states follow from the given values: weight 400 leaves Bold clear, horizontal 2 checks
    // Right and vertical 3 checks Distribute. The unchecked neighbours show that each radio group
    // has not picked a second button.
    for (const Check& c : {Check{IDC_TEXT_BOLD, BST_UNCHECKED}, Check{IDC_TEXT_ITALIC, BST_CHECKED},
                           Check{IDC_TEXT_UNDERLINE, BST_UNCHECKED}, Check{IDC_TEXT_STRIKEOUT, BST_CHECKED},
                           Check{IDC_TEXT_LEFT, BST_UNCHECKED}, Check{IDC_TEXT_RIGHT, BST_CHECKED},
                           Check{IDC_TEXT_JUSTIFY, BST_UNCHECKED}, Check{IDC_TEXT_DISTRIBUTE, BST_CHECKED},
                           Check{IDC_TEXT_TOP, BST_UNCHECKED}, Check{IDC_TEXT_FIT, BST_UNCHECKED}})
        EXPECT_EQ(dlg.IsDlgButtonChecked(int(c.id)), c.state) << c.id;
    EXPECT_TRUE(dlg.m_comboSize.IsWindowEnabled());
    // Skinned OK, Cancel and a visible Help over their placeholders.
    for (CDtpButton1* b : {&dlg.m_btnOK, &dlg.m_btnCancel, &dlg.m_btnHelp}) {
        ASSERT_TRUE(b->GetSafeHwnd());
        EXPECT_TRUE(b->GetStyle() & WS_VISIBLE);
    }
    EXPECT_EQ(dlg.m_btnHelp.GetCaption(), CString(u"說明"));
    EXPECT_EQ(dlg.m_btnHelp.GetDlgCtrlID(), int(IDC_TEXT_HELP));
    // Without name-list tokens neither the field button nor the attribute button shows, and the
    // unused list stays hidden.
    for (UINT id : {IDC_TEXT_FIELDS, IDC_TEXT_ATTRIBUTE, IDC_TEXT_UNUSEDLIST})
        EXPECT_FALSE(dlg.GetDlgItem(int(id))->GetStyle() & WS_VISIBLE) << id;
    EXPECT_TRUE(dlg.m_edit.m_fieldTokens.empty());
    dlg.DestroyWindow();
}

TEST_F(TextDlgTest, FaceNotInstalledStaysTypedAndComesBackUnchanged)
{
    CTextDlg dlg(&owner);
    Fill(dlg);
    SetFace(dlg.m_logFont, QStringLiteral("Missing Face"));
    dlg.m_logFont.lfHeight = -13;
    ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
    // None of the three listed faces matches, so there is no selection and the name lives only in
    // the edit field. The font record must survive the filling of the controls, or merely opening
    // the dialog would change a text whose font is missing on this machine.
    EXPECT_EQ(dlg.m_comboFace.GetCurSel(), CB_ERR);
    EXPECT_EQ(QString(dlg.m_comboFace.GetWindowText()), QStringLiteral("Missing Face"));
    EXPECT_EQ(QString::fromUtf16(dlg.m_logFont.lfFaceName), QStringLiteral("Missing Face"));
    EXPECT_EQ(dlg.m_logFont.lfHeight, -13);
    dlg.DestroyWindow();
}

TEST_F(TextDlgTest, AFaceChosenRefillsTheSizesAndKeepsTheSize)
{
    CTextDlg dlg(&owner);
    Fill(dlg);
    dlg.m_logFont.lfHeight = -13; // not a listed size
    ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
    EXPECT_EQ(QString(dlg.m_comboSize.GetWindowText()), QStringLiteral("13"));
    // A start index of -1 searches from the first entry.
    const int alpha = dlg.m_comboFace.FindStringExact(-1, CString(u"Alpha").GetString());
    ASSERT_GE(alpha, 0);
    Choose(dlg, dlg.m_comboFace, alpha);
    EXPECT_EQ(QString::fromUtf16(dlg.m_logFont.lfFaceName), QStringLiteral("Alpha"));
    // The character set comes with the chosen face: Alpha is listed as ANSI, while the text
    // started as Big5.
    EXPECT_EQ(dlg.m_logFont.lfCharSet, ANSI_CHARSET);
    // Refilling the size list must not lose a size that is not in it, so both the font record and
    // the typed field are checked after the face changes.
    EXPECT_EQ(dlg.m_logFont.lfHeight, -13);
    EXPECT_EQ(QString(dlg.m_comboSize.GetWindowText()), QStringLiteral("13"));
    // A listed size chosen from the list.
    const int sel = dlg.m_comboSize.FindStringExact(-1, CString(u"24").GetString());
    ASSERT_GE(sel, 0);
    Choose(dlg, dlg.m_comboSize, sel);
    EXPECT_EQ(dlg.m_logFont.lfHeight, -24);
    dlg.DestroyWindow();
}

// Each case gets a new dialog starting at -12, so a kept size can be told from one left by the
// case before. No UpdateData is called: typing alone must update the font record.
TEST_F(TextDlgTest, TypedSizesAreLimitedAndBadOnesKeepThePreviousSize)
{
    struct Case {
        QString typed;
        LONG height;    // lfHeight afterwards, from -12
        QString field;  // the size field afterwards
    };
    // A number above 1638 is cut to it both in the font and in the field, while 1638 itself
    // passes. Letters, zero and an empty field leave the height at -12, and the field keeps what
    // was typed instead of being corrected.
    const Case cases[] = {
        {QStringLiteral("30"), -30, QStringLiteral("30")},
        {QStringLiteral("2000"), -1638, QStringLiteral("1638")},
        {QStringLiteral("1638"), -1638, QStringLiteral("1638")},
        {QStringLiteral("abc"), -12, QStringLiteral("abc")},
        {QStringLiteral("0"), -12, QStringLiteral("0")},
        {QString(), -12, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        CTextDlg dlg(&owner);
        Fill(dlg);
        ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
        TypeInto(dlg.m_comboSize, c.typed);
        EXPECT_EQ(dlg.m_logFont.lfHeight, c.height);
        EXPECT_EQ(QString(dlg.m_comboSize.GetWindowText()), c.field);
        dlg.DestroyWindow();
    }
}

// A weight of 600 counts as bold but must stay 600 until the box is clicked. Clearing the box
// gives 400 and checking it again gives 700, so the first click loses the original weight for
// good.
TEST_F(TextDlgTest, EffectBoxesSetTheFontAndBoldKeepsAnUntouchedWeight)
{
    CTextDlg dlg(&owner);
    Fill(dlg);
    dlg.m_logFont.lfWeight = 600;
    ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TEXT_BOLD), UINT(BST_CHECKED));
    EXPECT_EQ(dlg.m_logFont.lfWeight, 600);
    win::clickItem(&dlg, IDC_TEXT_BOLD);
    EXPECT_EQ(dlg.m_logFont.lfWeight, 400);
    win::clickItem(&dlg, IDC_TEXT_BOLD);
    EXPECT_EQ(dlg.m_logFont.lfWeight, 700);
    struct Box {
        UINT id;
        // A pointer to the LOGFONTW member lets one loop check three boxes. Each box is clicked
        // twice, ending at 0 again, so no effect carries over to the next.
        BYTE LOGFONTW::*field;
    };
    for (const Box& b : {Box{IDC_TEXT_ITALIC, &LOGFONTW::lfItalic}, Box{IDC_TEXT_UNDERLINE, &LOGFONTW::lfUnderline},
                         Box{IDC_TEXT_STRIKEOUT, &LOGFONTW::lfStrikeOut}}) {
        win::clickItem(&dlg, int(b.id));
        EXPECT_EQ(dlg.m_logFont.*b.field, 1) << b.id;
        win::clickItem(&dlg, int(b.id));
        EXPECT_EQ(dlg.m_logFont.*b.field, 0) << b.id;
    }
    dlg.DestroyWindow();
}

TEST_F(TextDlgTest, FitTurnsTheSizeListOffAndOnAgain)
{
    CTextDlg dlg(&owner);
    Fill(dlg);
    ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
    dlg.ShowWindow(SW_SHOW);
    win::clickItem(&dlg, IDC_TEXT_FIT);
    // The click alone updates m_bFit; the test does not call UpdateData.
    EXPECT_EQ(dlg.m_bFit, TRUE);
    EXPECT_FALSE(dlg.m_comboSize.IsWindowEnabled());
    win::clickItem(&dlg, IDC_TEXT_FIT);
    EXPECT_EQ(dlg.m_bFit, FALSE);
    EXPECT_TRUE(dlg.m_comboSize.IsWindowEnabled());
    dlg.DestroyWindow();

    // Given fit on, the list starts disabled.
    CTextDlg fitted(&owner);
    Fill(fitted);
    // This must be set before Create, because here no click is made to disable the list.
    fitted.m_bFit = TRUE;
    ASSERT_TRUE(fitted.Create(IDD_TEXT, &owner));
    EXPECT_EQ(fitted.IsDlgButtonChecked(IDC_TEXT_FIT), UINT(BST_CHECKED));
    EXPECT_FALSE(fitted.m_comboSize.IsWindowEnabled());
    fitted.DestroyWindow();
}

// The lock depends on the parent window's class, so the same values are used as elsewhere and only
// the parent differs. The size is locked along with the text, while face, vertical alignment,
// effects and colour stay open.
TEST_F(TextDlgTest, OpenedFromTheDiaryEntryTheTextAndHorizontalAlignmentAreLocked)
{
    CDiaryPropertyDlg diary;
    ASSERT_TRUE(diary.CreateParent(CRect(30, 30, 700, 600)));
    EXPECT_TRUE(CTextDlg::IsDiaryEntryDialog(&diary));
    EXPECT_FALSE(CTextDlg::IsDiaryEntryDialog(&owner));
    CTextDlg dlg(&diary);
    Fill(dlg);
    ASSERT_TRUE(dlg.Create(IDD_TEXT, &diary));
    for (UINT id : {IDC_TEXT_EDIT, IDC_TEXT_FIT, IDC_TEXT_SIZE, IDC_TEXT_LEFT, IDC_TEXT_HCENTER, IDC_TEXT_RIGHT,
                    IDC_TEXT_JUSTIFY})
        EXPECT_FALSE(dlg.GetDlgItem(int(id))->IsWindowEnabled()) << id;
    for (UINT id : {IDC_TEXT_FACE, IDC_TEXT_TOP, IDC_TEXT_BOLD, IDC_TEXT_COLOR})
        EXPECT_TRUE(dlg.GetDlgItem(int(id))->IsWindowEnabled()) << id;
    dlg.DestroyWindow();
}

TEST_F(TextDlgTest, AnInputMethodCommitLandsInTheText)
{
    CTextDlg dlg(&owner);
    Fill(dlg);
    dlg.m_strText = CString(u"AB");
    ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
    dlg.ShowWindow(SW_SHOW);
    dlg.m_edit.SetFocus();
    // Equal start and end set a caret without a selection, here between A and B, so the committed
    // text must land in the middle.
    dlg.m_edit.SetSel(1, 1);
    // What the user composes shows in the box before it is committed.
    win::preeditText(&dlg.m_edit, QStringLiteral("ㄓㄨㄥ"));
    QPlainTextEdit* plain = dlg.m_edit.GetPlainTextEdit();
    ASSERT_NE(plain, nullptr);
    // Qt keeps composing text in the line's layout, apart from the document. The surrounding text
    // and the window text must therefore still read AB while the layout already holds the three
    // symbols.
    EXPECT_EQ(plain->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("AB"));
    EXPECT_EQ(plain->textCursor().block().layout()->preeditAreaText(), QStringLiteral("ㄓㄨㄥ"));
    EXPECT_EQ(QString(dlg.m_edit.GetWindowText()), QStringLiteral("AB")) << "composing is not yet text";
    win::settle();
    // The picture has to be taken before the commit, which ends the composition.
    win::grabPng(&dlg, QStringLiteral("text"), QStringLiteral("text-dialog-composing"));
    win::commitText(&dlg.m_edit, QStringLiteral("中文字"));
    EXPECT_EQ(QString(dlg.m_edit.GetWindowText()), QStringLiteral("A中文字B"));
    // UpdateData(TRUE) copies from the controls to the members, so m_strText can be compared only
    // after it.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(QString(dlg.m_strText), QStringLiteral("A中文字B"));
    dlg.DestroyWindow();
}

TEST_F(TextDlgTest, FieldMenuCaptionsDropTheBracketsAndCutLongCaptions)
{
    struct Case {
        const char16_t* token;
        const char16_t* caption;
    };
    // The length is counted without the brackets. The fourth token has ten characters inside them,
    // so its first seven are kept and three dots follow.
    const Case cases[] = {
        {u"<姓名>", u"姓名"},
        {u"<12345678>", u"12345678"},      // 8 characters stay whole
        {u"<123456789>", u"1234567..."},   // 9 are cut to 7
        {u"<公司名稱與部門及職稱>", u"公司名稱與部門..."},
        {u"<>", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString(CTextDlg::FieldMenuCaption(CString(c.token))), QString::fromUtf16(c.caption));
}

TEST_F(TextDlgTest, TheTextFieldsMenuInsertsTheWholeTokenAndIsGreyWithoutTokens)
{
    struct Case {
        std::vector<CString> tokens;
        // The command the hook returns as the user's choice; 0 stands for closing the menu without
        // choosing.
        UINT pick;
        bool subMenuEnabled;
        QString text;
    };
    const Case cases[] = {
        {{}, 0, false, QStringLiteral("ab")},
        {{CString(u"<姓名>"), CString(u"<公司>"), CString(u"<職稱>"), CString(u"<電話>"), CString(u"<地址>"),
          CString(u"<備註>")},
         ID_TEXTEDIT_FIELD_FIRST + 1, true, QStringLiteral("a<公司>b")},
        // A token position past the list inserts nothing.
        {{CString(u"<姓名>")}, ID_TEXTEDIT_FIELD_FIRST + 3, true, QStringLiteral("ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        CTextDlg dlg(&owner);
        Fill(dlg);
        dlg.m_strText = CString(u"ab");
        ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
        dlg.ShowWindow(SW_SHOW);
        // Here the tokens are given straight to the text field after it exists, so the menu must
        // read them when it opens.
        dlg.m_edit.m_fieldTokens = c.tokens;
        // The token is expected at this caret, so the right click that follows must not move it.
        dlg.m_edit.SetSel(1, 1);
        std::vector<QString> items;
        UINT subMenuState = 0;
        // The hook takes the place of the menu's own tracking, so no popup waits for a user. It
        // notes the captions, then answers with a command: ID_TEXTEDIT_FIELD_FIRST + 1 means the
        // token at index 1, <公司>.
        CMenu::SetTrackHook([&](CMenu* pPopup, POINT) -> UINT {
            for (int i = 0; i < pPopup->GetMenuItemCount(); ++i) {
                CString s;
                pPopup->GetMenuString(UINT(i), s, MF_BYPOSITION);
                items.push_back(QString(s));
            }
            // Position 7 is the last of the eight entries, the field submenu.
            subMenuState = pPopup->GetMenuState(7, MF_BYPOSITION);
            return c.pick;
        });
        win::press(&dlg.m_edit, QPoint(5, 5), Qt::RightButton);
        win::release(&dlg.m_edit, QPoint(5, 5), Qt::RightButton);
        // Cleared before the captured locals of this pass go out of scope.
        CMenu::SetTrackHook({});
        win::settle();
        // The two separators, at positions 1 and 6, have empty captions and are listed as such.
        const std::vector<QString> expected = {
            QStringLiteral("復原(&U)\tCtrl+Z"), QString(), QStringLiteral("剪下(&T)\tCtrl+X"),
            QStringLiteral("複製(&C)\tCtrl+C"), QStringLiteral("貼上(&P)\tCtrl+V"), QStringLiteral("刪除(&D)\tDel"),
            QString(), QStringLiteral("欄位代換(&N)")};
        EXPECT_EQ(items, expected);
        // Only the grey bit is looked at, because for a submenu the state word in Win32 also
        // carries the number of its items.
        EXPECT_EQ((subMenuState & MF_GRAYED) == 0, c.subMenuEnabled);
        EXPECT_EQ(QString(dlg.m_edit.GetWindowText()), c.text);
        dlg.DestroyWindow();
    }
}

// The steps build on one another and use the clipboard: Cut takes bc out of abcdef, and Paste puts
// it at the front. Clear then deletes it without the clipboard, and Undo takes back only that
// deletion. The commands are sent to the text field itself, not to the dialog.
TEST_F(TextDlgTest, TheEditCommandsReachTheTextField)
{
    CTextDlg dlg(&owner);
    Fill(dlg);
    dlg.m_strText = CString(u"abcdef");
    ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
    dlg.ShowWindow(SW_SHOW);
    dlg.m_edit.SetSel(1, 3);
    dlg.m_edit.SendMessage(WM_COMMAND, ID_TEXTEDIT_CUT);
    EXPECT_EQ(QString(dlg.m_edit.GetWindowText()), QStringLiteral("adef"));
    dlg.m_edit.SetSel(0, 0);
    dlg.m_edit.SendMessage(WM_COMMAND, ID_TEXTEDIT_PASTE);
    EXPECT_EQ(QString(dlg.m_edit.GetWindowText()), QStringLiteral("bcadef"));
    dlg.m_edit.SetSel(0, 2);
    dlg.m_edit.SendMessage(WM_COMMAND, ID_TEXTEDIT_CLEAR);
    EXPECT_EQ(QString(dlg.m_edit.GetWindowText()), QStringLiteral("adef"));
    dlg.m_edit.SendMessage(WM_COMMAND, ID_TEXTEDIT_UNDO);
    EXPECT_EQ(QString(dlg.m_edit.GetWindowText()), QStringLiteral("bcadef"));
    dlg.DestroyWindow();
}

TEST_F(TextDlgTest, SampleTextFollowsTheCharacterSet)
{
    struct Case {
        BYTE charSet;
        const char16_t* text;
    };
    // Japanese, simplified and traditional Chinese share one Chinese sample; Hangul falls to the
    // Latin one along with ANSI.
    for (const Case& c : {Case{ANSI_CHARSET, u"ABC"}, Case{SHIFTJIS_CHARSET, u"中文字"}, Case{GB2312_CHARSET, u"中文字"},
                          Case{CHINESEBIG5_CHARSET, u"中文字"}, Case{HANGUL_CHARSET, u"ABC"}})
        EXPECT_EQ(QString(CPreview::SampleText(c.charSet)), QString::fromUtf16(c.text)) << int(c.charSet);
}

TEST_F(TextDlgTest, OkHandsBackTheControlsAndCancelNothing)
{
    struct Case {
        bool ok;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.ok);
        CTextDlg dlg(&owner);
        Fill(dlg);
        bool acted = false;
        QTimer timer;
        timer.setInterval(5);
        // DoModal returns only when the dialog closes, so the user's part is played from a timer
        // that runs inside its loop. The timer starts earlier, so the first ticks may find no
        // window or a hidden one and simply wait.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (acted || !dlg.GetSafeHwnd() || !dlg.IsWindowVisible())
                return;
            // Set before the clicks, since they may let events run and the timer fire again in the
            // middle of them.
            acted = true;
            win::clickItem(&dlg, IDC_TEXT_HCENTER);
            win::clickItem(&dlg, IDC_TEXT_TOP);
            // The fit box reads every control back at once, so only OK clicks it.
            if (c.ok)
                win::clickItem(&dlg, IDC_TEXT_FIT);
            dlg.m_edit.SetFocus();
            // 0 to -1 selects the whole text, so the commit replaces it rather than adding to it.
            dlg.m_edit.SetSel(0, -1);
            win::commitText(&dlg.m_edit, QStringLiteral("新文字"));
            ClickButton(c.ok ? static_cast<CWnd&>(dlg.m_btnOK) : static_cast<CWnd&>(dlg.m_btnCancel));
        });
        timer.start();
        EXPECT_EQ(dlg.DoModal(), c.ok ? IDOK : IDCANCEL);
        timer.stop();
        EXPECT_TRUE(acted);
        // The members are read after the window has gone. With Cancel the centre and top buttons
        // were clicked and the text replaced, yet 2, 3 and the old text must remain.
        EXPECT_EQ(QString(dlg.m_strText), c.ok ? QStringLiteral("新文字") : QStringLiteral("第一行\r\n第二行"));
        EXPECT_EQ(dlg.m_nHAlign, c.ok ? 1 : 2);
        EXPECT_EQ(dlg.m_nVAlign, c.ok ? 0 : 3);
        EXPECT_EQ(dlg.m_bFit, c.ok ? TRUE : FALSE);
    }
}

TEST_F(TextDlgTest, PictureOfTheDialogAndItsSample)
{
    // The pictures need real fonts, so the global is emptied and a list built from the installed
    // ones. The hand-made list stays with m_list; the built one is released at the end, before
    // TearDown restores the earlier pointer.
    g_FontList = nullptr;
    BuildFontList();
    struct Case {
        BYTE charSet;
        const char16_t* face;
        const char* name;
    };
    for (const Case& c : {Case{CHINESEBIG5_CHARSET, u"AR PL UMing TW", "text-dialog"},
                          Case{ANSI_CHARSET, u"Liberation Serif", "text-dialog-latin"}}) {
        CTextDlg dlg(&owner);
        Fill(dlg);
        dlg.m_logFont.lfHeight = -24;
        dlg.m_logFont.lfWeight = 700;
        dlg.m_logFont.lfCharSet = c.charSet;
        SetFace(dlg.m_logFont, QString::fromUtf16(c.face));
        ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
        dlg.ShowWindow(SW_SHOW);
        win::settle();
        win::grabPng(&dlg, QStringLiteral("text"), QString::fromLatin1(c.name));
        // The sample alone is compared: a white box in a black frame with the text in red.
        const QImage sample = dlg.m_sample.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The corner pixel belongs to the frame, and the one three pixels in lies on the white
        // ground.
        EXPECT_EQ(sample.pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_EQ(sample.pixel(3, 3), qRgb(255, 255, 255));
        // Counts pixels near the text colour (200, 0, 0), including softened edges. An edge with a
        // quarter of white is about (214, 64, 64) and counts; half white, about (228, 128, 128),
        // does not. White fails on green and black on red.
        int red = 0;
        for (int y = 0; y < sample.height(); ++y)
            for (int x = 0; x < sample.width(); ++x)
                if (qRed(sample.pixel(x, y)) > 150 && qGreen(sample.pixel(x, y)) < 80)
                    ++red;
        EXPECT_GT(red, 50);
        EXPECT_TRUE(velmet::test::golden::MatchesGolden(sample, QStringLiteral("text"),
                                                        QString::fromLatin1(c.name) + QStringLiteral("-sample")));
        dlg.DestroyWindow();
    }
    FreeFontList();
}

TEST_F(TextDlgTest, CardsOfferTheTokensBehindTheFieldButton)
{
    const std::vector<CString> tokens = {CString(u"<姓名>"), CString(u"<公司名稱與部門及職稱>"), CString(u"<職稱>"),
                                         CString(u"<電話>"), CString(u"<地址>"), CString(u"<備註>")};
    struct Case {
        int kind;
        bool withTokens;
        bool button;
    };
    // The button needs both tokens and document kind 2 or 6. Kind 1 with tokens shows no button,
    // but its text field still receives them, as the size check below proves.
    const Case cases[] = {{2, true, true}, {6, true, true}, {1, true, false}, {2, false, false}, {6, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.withTokens);
        CTextDlg dlg(&owner);
        Fill(dlg);
        dlg.m_strText = CString(u"ab");
        dlg.m_nDocKind = c.kind;
        if (c.withTokens)
            dlg.m_fieldTokens = tokens;
        ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
        dlg.ShowWindow(SW_SHOW);
        CWnd* pButton = dlg.GetDlgItem(IDC_TEXT_FIELDS);
        EXPECT_EQ((pButton->GetStyle() & WS_VISIBLE) != 0, c.button);
        EXPECT_EQ(dlg.m_edit.m_fieldTokens.size(), c.withTokens ? tokens.size() : 0u);
        if (c.button) {
            EXPECT_TRUE(pButton->IsWindowEnabled());
            dlg.m_edit.SetSel(1, 1);
            std::vector<QString> items;
            // Where the menu was asked to open, in screen coordinates like the button's window
            // rectangle it is compared with.
            POINT at{};
            CMenu::SetTrackHook([&](CMenu* pPopup, POINT pt) -> UINT {
                for (int i = 0; i < pPopup->GetMenuItemCount(); ++i) {
                    CString s;
                    pPopup->GetMenuString(UINT(i), s, MF_BYPOSITION);
                    items.push_back(QString(s));
                }
                at = pt;
                // Picks the second token, whose caption is cut in the menu; the text must still
                // receive it whole and with its brackets.
                return ID_TEXTEDIT_FIELD_FIRST + 1;
            });
            ClickButton(*pButton);
            CMenu::SetTrackHook({});
            win::settle();
            const std::vector<QString> expected = {QStringLiteral("姓名"), QStringLiteral("公司名稱與部門..."),
                                                   QStringLiteral("職稱"), QStringLiteral("電話"),
                                                   QStringLiteral("地址"), QStringLiteral("備註")};
            EXPECT_EQ(items, expected);
            // At the button's top-right corner.
            CRect rc;
            pButton->GetWindowRect(&rc);
            EXPECT_EQ(at.x, rc.right);
            EXPECT_EQ(at.y, rc.top);
            EXPECT_EQ(QString(dlg.m_edit.GetWindowText()), QStringLiteral("a<公司名稱與部門及職稱>b"));
        }
        dlg.DestroyWindow();
    }
}

TEST_F(TextDlgTest, AChosenColourRepaintsTheSample)
{
    CTextDlg dlg(&owner);
    Fill(dlg);
    dlg.m_logFont.lfHeight = -30;
    ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    // Counts exact matches only, so softened edges are left out; the larger height of 30 leaves
    // enough solid pixels. A comparison adds 1 or 0 to the sum.
    auto count = [&](QRgb colour) {
        const QImage shot = dlg.m_sample.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixel(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(qRgb(200, 0, 0)), 20);
    EXPECT_EQ(count(qRgb(0, 0, 255)), 0);
    // As the colour button reports a colour chosen in its palette.
    dlg.m_btnColor.SetColor(RGB(0, 0, 255));
    // SetColor changes only what the button holds; this message is what tells the dialog to
    // redraw. No red pixel may be left afterwards, so the old sample must be painted over and not
    // just drawn upon.
    dlg.SendMessage(WM_COLORBTN_CHOSEN, IDC_TEXT_COLOR, LPARAM(RGB(0, 0, 255)));
    win::settle();
    EXPECT_EQ(count(qRgb(200, 0, 0)), 0);
    EXPECT_GT(count(qRgb(0, 0, 255)), 20);
    dlg.DestroyWindow();
}

TEST_F(TextDlgTest, TheAttributeButtonShowsInDesignModeOnly)
{
    for (int design : {0, 1}) {
        SCOPED_TRACE(design);
        // The mode is set before the dialog is built, and each value gets a new dialog.
        m_app.m_nDesignMode = design;
        CTextDlg dlg(&owner);
        Fill(dlg);
        ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
        CWnd* pButton = dlg.GetDlgItem(IDC_TEXT_ATTRIBUTE);
        EXPECT_EQ((pButton->GetStyle() & WS_VISIBLE) != 0, design != 0);
        dlg.DestroyWindow();
    }
    m_app.m_nDesignMode = 0;
}

TEST_F(TextDlgTest, TheAttributeDialogKeepsOnlyTheFlagsItShows)
{
    struct Case {
        bool ok;
        int role;
        WORD flags;        // afterwards
    };
    // The text starts with role 9 and every bit set; the user ticks Planner off and picks Box.
    for (const Case& c : {Case{true, 6, 0x032F & ~0x1000 & 0x130F}, Case{false, 9, 0xFFFF}}) {
        // The expected flags with OK work out to 0x030F: of 0xFFFF the dialog keeps 0x130F, and
        // clearing Planner removes 0x1000. With Cancel even the bits that have no box stay set.
        SCOPED_TRACE(c.ok);
        m_app.m_nDesignMode = 1;
        CTextDlg dlg(&owner);
        Fill(dlg);
        dlg.m_nCalendarRole = 9;
        dlg.m_wCalendarFlags = 0xFFFF;
        dlg.m_wCalendarYear = 2027;
        dlg.m_wCalendarMonth = 3;
        ASSERT_TRUE(dlg.Create(IDD_TEXT, &owner));
        dlg.ShowWindow(SW_SHOW);
        bool shown = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The text dialog here is not modal, so the active modal widget is the attribute
            // dialog once it is up. Until then the cast gives null and the timer tries again.
            auto* pAttr = dynamic_cast<CCalenAttrDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            if (shown || !pAttr || !pAttr->IsWindowVisible())
                return;
            shown = true;
            // The role number is the index into the table of radio button ids.
            EXPECT_EQ(pAttr->IsDlgButtonChecked(int(IDC_CALATTR_ROLES[9])), UINT(BST_CHECKED));
            for (UINT id : {IDC_CALATTR_DYNAMICROW, IDC_CALATTR_WEEK, IDC_CALATTR_LUNAR, IDC_CALATTR_MONTH,
                            IDC_CALATTR_HIDEMONTH, IDC_CALATTR_HIDEWEEK, IDC_CALATTR_PLANNER})
                EXPECT_EQ(pAttr->IsDlgButtonChecked(int(id)), UINT(BST_CHECKED)) << id;
            win::settle();
            win::grabPng(pAttr, QStringLiteral("text"), QStringLiteral("calendar-attribute-dialog"));
            win::clickItem(pAttr, int(IDC_CALATTR_PLANNER));
            win::clickItem(pAttr, int(IDC_CALATTR_ROLES[6]));
            ClickButton(c.ok ? static_cast<CWnd&>(pAttr->m_btnOK) : static_cast<CWnd&>(pAttr->m_btnCancel));
        });
        timer.start();
        // This click does not return until the attribute dialog is closed, so the timer must
        // already be running.
        win::clickItem(&dlg, IDC_TEXT_ATTRIBUTE);
        timer.stop();
        EXPECT_TRUE(shown);
        EXPECT_EQ(dlg.m_nCalendarRole, c.role);
        EXPECT_EQ(dlg.m_wCalendarFlags, c.flags);
        // Year and month have to come through unchanged with both buttons.
        EXPECT_EQ(dlg.m_wCalendarYear, 2027);
        EXPECT_EQ(dlg.m_wCalendarMonth, 3);
        dlg.DestroyWindow();
    }
    m_app.m_nDesignMode = 0;
}

TEST_F(TextDlgTest, AttributeFlagsMapEachBoxToTheBitOfItsName)
{
    // No window is created: SetFlags and GetFlags work on the object's fields alone.
    CCalenAttrDlg dlg;
    EXPECT_EQ(dlg.m_nRole, -1);
    EXPECT_EQ(dlg.m_wYear, 1997);
    EXPECT_EQ(dlg.m_wMonth, 5);
    EXPECT_EQ(dlg.GetFlags(), 0);
    struct Case {
        WORD in, out;
    };
    // One object serves all cases, so SetFlags must also clear what the previous case set: 0x0020
    // after 0x0003 gives 0. The last case shows the full mask, 0x130F, whose seven bits match the
    // seven boxes.
    for (const Case& c : {Case{0x0001, 0x0001}, Case{0x0003, 0x0003}, Case{0x0020, 0x0000}, Case{0x1000, 0x1000},
                          Case{0x0300, 0x0300}, Case{0xFFFF, 0x130F}})
        EXPECT_EQ((dlg.SetFlags(c.in), dlg.GetFlags()), c.out) << std::hex << c.in;
}
