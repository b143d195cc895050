// The cells' font settings dialog: what it shows of its owner's style, what each control
// changes, the size field's limits, and what OK and the apply-to-all button hand back.
#include "FontTestSupport.h"
#include "SkinFixtures.h"
#include "framework/CtrlTestSupport.h"
#include "app/CDtpApp.h"
#include "controls/CCellStyleOwner.h"
#include "controls/CColorBtn.h"
#include "controls/CFontSetDlg.h"
#include "framework/listctrl/CListBox.h"
#include "framework/wnd/WinMessages.h"
#include "resources/ControlDialogs.h"
#include "resources/StringResources.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "settings/ProgramFolders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace win = velmet::test::win;
using fonttest::HandList;
using fonttest::ListPtr;

namespace {

// The table dialog's part: a window holding a cell style.
class StyleOwner : public ctrltest::CtrlParent, public CCellStyleOwner {};

// Only the face name changes; the character set and the other fields keep their values. Clearing
// the whole array first means that no tail of a longer earlier name is left behind a shorter one.
void SetFace(LOGFONTW& lf, const QString& name)
{
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), WCHAR(0));
    // At most 31 UTF-16 units are copied into the 32-unit array, so the last unit stays zero and
    // ends the name.
    const std::u16string units = name.left(LF_FACESIZE - 1).toStdU16String();
    std::copy(units.begin(), units.end(), lf.lfFaceName);
}

// Gives the text of the selected list item, or a null string when nothing is selected. Text that
// only stands in the edit field is not seen here, so the tests for unlisted faces and sizes read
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
    // A failed assertion leaves this helper only; the calling test goes on.
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // The loop below does nothing for an empty text, so a Backspace removes the selected contents
    // instead.
    if (text.isEmpty()) {
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
    }
    // Each character is a key press of its own, so the dialog sees every text on the way: "2000"
    // passes through "2", "20" and "200". The key code is 0 because the line edit inserts the
    // event's text.
    for (const QChar c : text) {
        QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &down);
        QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &up);
    }
}

// An item chosen in a combo's list: the selection and the notification the combo sends.
void Choose(CWnd& dlg, CComboBox& combo, int nItem)
{
    // As in Win32, setting the selection from code sends no CBN_SELCHANGE, so the message follows
    // by hand, with the control id in the low word and the notification code in the high word.
    combo.SetCurSel(nItem);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE), LPARAM(combo.GetSafeHwnd().toParam()));
}

// The installed list swapped for a hand-made one, the skin pictures loaded.
class FontSetDlgTest : public ::testing::Test {
protected:
    // Saves the globals it replaces, then gives the owner a style whose fields are nearly all
    // non-zero, so that a value the dialog failed to take over would show. A fatal failure here
    // skips the test body, but TearDown still runs.
    void SetUp() override
    {
        StringResources::Install();
        m_savedList = g_FontList;
        // The order matters: tests choose faces by index, 0 for Alpha and 2 for the last one.
        // HandList gives each face the standard sizes.
        m_list = HandList({{QStringLiteral("Alpha"), ANSI_CHARSET},
                           {QStringLiteral("新細明體"), CHINESEBIG5_CHARSET},
                           {QStringLiteral("標楷體"), CHINESEBIG5_CHARSET}});
        g_FontList = m_list.get();
        m_savedProg = g_strProgDir;
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        m_app.LoadSkinPictures();
        ASSERT_TRUE(owner.CreateParent(CRect(20, 20, 620, 520)));
        owner.m_nColorIndex = 5;
        owner.m_nHAlign = 2;
        owner.m_nVAlign = 1;
        owner.m_crText = RGB(10, 20, 30);
        owner.m_logFont.lfHeight = -12;
        owner.m_logFont.lfWeight = 700;
        owner.m_logFont.lfItalic = 1;
        SetFace(owner.m_logFont, QStringLiteral("新細明體"));
    }
    // The saved list pointer goes back before m_list is destroyed with the fixture, so g_FontList
    // does not point at a freed list between tests.
    void TearDown() override
    {
        m_app.FreeSkinPictures();
        g_strProgDir = m_savedProg;
        g_FontList = m_savedList;
    }

    CFaceArray* m_savedList = nullptr;
    // Owns the hand-made faces; g_FontList merely borrows them during a test.
    ListPtr m_list;
    CString m_savedProg;
    CDtpApp m_app;
    StyleOwner owner;
};

} // namespace

// Creates the dialog modeless, so its controls can be read straight after Create without running a
// modal loop.
TEST_F(FontSetDlgTest, ShowsTheOwnersStyle)
{
    CFontSetDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(IDD_FONT_SET, &owner));
    EXPECT_EQ(dlg.GetWindowText(), CString(u"字型設定"));
    EXPECT_EQ(ComboSelection(dlg.m_comboFace), QStringLiteral("新細明體"));
    EXPECT_EQ(dlg.m_comboSize.GetCount(), 19);
    // The height -12 is shown without its sign.
    EXPECT_EQ(ComboSelection(dlg.m_comboSize), QStringLiteral("12"));
    struct Check {
        int id;
        UINT state;
    };
    // The expected states follow from SetUp: weight 700 checks bold, horizontal alignment 2 is
    // right and vertical alignment 1 is middle.
    for (const Check& c : {Check{IDC_FONTSET_BOLD, BST_CHECKED}, Check{IDC_FONTSET_ITALIC, BST_CHECKED},
                           Check{IDC_FONTSET_UNDERLINE, BST_UNCHECKED}, Check{IDC_FONTSET_STRIKEOUT, BST_UNCHECKED},
                           Check{IDC_FONTSET_LEFT, BST_UNCHECKED}, Check{IDC_FONTSET_RIGHT, BST_CHECKED},
                           Check{IDC_FONTSET_MIDDLE, BST_CHECKED}, Check{IDC_FONTSET_TOP, BST_UNCHECKED}})
        EXPECT_EQ(dlg.IsDlgButtonChecked(c.id), c.state) << c.id;
    EXPECT_EQ(dlg.m_comboColor.GetCount(), 17);
    EXPECT_EQ(dlg.m_comboColor.GetCurSel(), 5);
    EXPECT_EQ(dlg.m_comboColor.GetItemData(16), 16u);
    // The colour list exists and holds the owner's index 5 but stays hidden. The colour shown
    // comes from the owner's m_crText, not from that index.
    EXPECT_FALSE(dlg.m_comboColor.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(dlg.m_crText, RGB(10, 20, 30));
    // The kit's controls in place of the template's plain ones.
    EXPECT_EQ(dlg.m_btnColor.GetColor(), RGB(10, 20, 30));
    EXPECT_TRUE(dlg.m_btnColor.GetStyle() & BS_OWNERDRAW);
    EXPECT_TRUE(dlg.m_comboColor.GetStyle() & CBS_OWNERDRAWFIXED);
    for (const CGroupBox* group : {&dlg.m_groupHAlign, &dlg.m_groupVAlign, &dlg.m_groupEffects})
        EXPECT_TRUE(group->GetSafeHwnd());
    EXPECT_EQ(dlg.m_groupEffects.GetDlgCtrlID(), IDC_FONTSET_EFFECTS);
    // The apply-to-all button over its placeholder, 22 pixels high.
    ASSERT_TRUE(dlg.m_btnApplyAll.GetSafeHwnd());
    EXPECT_EQ(dlg.m_btnApplyAll.GetCaption(), CString(u"套用至全部的儲存格"));
    EXPECT_EQ(dlg.m_btnApplyAll.GetDlgCtrlID(), IDC_FONTSET_APPLYALL);
    EXPECT_EQ(dlg.m_rectApplyAll.Height(), 22);
    EXPECT_TRUE(dlg.m_btnApplyAll.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(dlg.m_btnApplyAll.GetToolTip(), nullptr);
    EXPECT_TRUE(dlg.m_btnOK.GetSafeHwnd());
    EXPECT_TRUE(dlg.m_btnCancel.GetSafeHwnd());
    dlg.DestroyWindow();
}

// The sizes belong to the selected face, so an unknown face leaves the size list and its text
// empty. A known face keeps its 19 sizes, and a height of -13, which is not among them, appears as
// the plain text "13".
TEST_F(FontSetDlgTest, FaceOrSizeNotListedIsShownAsText)
{
    struct Case {
        const char16_t* face;
        LONG height;
        const char16_t* faceText;
        int sizeCount;
        const char16_t* sizeText;
    };
    const Case cases[] = {
        {u"No Such Face", -12, u"No Such Face", 0, u""},
        {u"標楷體", -13, u"標楷體", 19, u"13"},
        {u"alp", -72, u"Alpha", 19, u"72"}, // a case-blind beginning finds the face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.face).toStdString());
        SetFace(owner.m_logFont, QString::fromUtf16(c.face));
        owner.m_logFont.lfHeight = c.height;
        CFontSetDlg dlg(&owner);
        ASSERT_TRUE(dlg.Create(IDD_FONT_SET, &owner));
        EXPECT_EQ(QString(dlg.m_comboFace.GetWindowText()), QString::fromUtf16(c.faceText));
        EXPECT_EQ(dlg.m_comboSize.GetCount(), c.sizeCount);
        EXPECT_EQ(QString(dlg.m_comboSize.GetWindowText()), QString::fromUtf16(c.sizeText));
        EXPECT_EQ(dlg.m_logFont.lfHeight, c.height);
        // Filling the controls must not write to the dialog's font: "alp" selects Alpha in the
        // list, yet the stored name is still "alp".
        EXPECT_EQ(QString::fromUtf16(dlg.m_logFont.lfFaceName), QString::fromUtf16(c.face)) << "nothing changed yet";
        dlg.DestroyWindow();
    }
}

// All steps run in one dialog, so a refused entry keeps the height of the step before it. "-5"
// comes after "15" and leaves -15, while "abc" comes after the capped 2000 and leaves -1638.
TEST_F(FontSetDlgTest, TypedSizesAreKeptFromOneTo1638)
{
    CFontSetDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(IDD_FONT_SET, &owner));
    struct Step {
        const char16_t* typed;
        const char16_t* shown;
        LONG height;
    };
    // Only a number above the limit has its text rewritten, as 2000 and 1639 become "1638". Zero,
    // negative, empty and non-numeric entries stay in the field as typed and change nothing in the
    // font.
    const Step steps[] = {
        {u"20", u"20", -20},   {u"2000", u"1638", -1638}, {u"0", u"0", -1638}, {u"abc", u"abc", -1638},
        {u"15", u"15", -15},   {u"-5", u"-5", -15},       {u"1", u"1", -1},    {u"1638", u"1638", -1638},
        {u"1639", u"1638", -1638}, {u"", u"", -1638},
    };
    for (const Step& s : steps) {
        TypeInto(dlg.m_comboSize, QString::fromUtf16(s.typed));
        EXPECT_EQ(QString(dlg.m_comboSize.GetWindowText()), QString::fromUtf16(s.shown))
            << QString::fromUtf16(s.typed).toStdString();
        EXPECT_EQ(dlg.m_logFont.lfHeight, s.height) << QString::fromUtf16(s.typed).toStdString();
    }
    // Choosing from the list takes the chosen size.
    Choose(dlg, dlg.m_comboSize, 2);
    // Index 2 of the standard sizes is 10, which replaces the -1638 left by the last typed step.
    EXPECT_EQ(dlg.m_logFont.lfHeight, -10);
    dlg.DestroyWindow();
}

// Uses 13, a size the faces do not list, because choosing a face refills the size list: the height
// and the shown text must both survive that.
TEST_F(FontSetDlgTest, ChoosingAFaceKeepsTheSize)
{
    owner.m_logFont.lfHeight = -13;
    CFontSetDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(IDD_FONT_SET, &owner));
    EXPECT_EQ(dlg.m_comboFace.GetItemHeight(0), 21);
    Choose(dlg, dlg.m_comboFace, 0);
    EXPECT_EQ(QString::fromUtf16(dlg.m_logFont.lfFaceName), QStringLiteral("Alpha"));
    // The character set is taken from the chosen face together with its name.
    EXPECT_EQ(dlg.m_logFont.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(dlg.m_logFont.lfHeight, -13);
    EXPECT_EQ(dlg.m_comboSize.GetCount(), 19);
    EXPECT_EQ(QString(dlg.m_comboSize.GetWindowText()), QStringLiteral("13"));

    Choose(dlg, dlg.m_comboFace, 2);
    EXPECT_EQ(QString::fromUtf16(dlg.m_logFont.lfFaceName), QStringLiteral("標楷體"));
    EXPECT_EQ(dlg.m_logFont.lfCharSet, CHINESEBIG5_CHARSET);
    dlg.DestroyWindow();
}

// The clicks start from the owner's bold italic style and change the dialog's own copy, where bold
// switches the weight between 700 and 400.
TEST_F(FontSetDlgTest, EffectsAndAlignmentsFollowTheirButtons)
{
    CFontSetDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(IDD_FONT_SET, &owner));
    win::clickItem(&dlg, IDC_FONTSET_BOLD);
    EXPECT_EQ(dlg.m_logFont.lfWeight, 400);
    win::clickItem(&dlg, IDC_FONTSET_BOLD);
    EXPECT_EQ(dlg.m_logFont.lfWeight, 700);
    win::clickItem(&dlg, IDC_FONTSET_ITALIC);
    EXPECT_EQ(dlg.m_logFont.lfItalic, 0);
    win::clickItem(&dlg, IDC_FONTSET_UNDERLINE);
    EXPECT_EQ(dlg.m_logFont.lfUnderline, 1);
    win::clickItem(&dlg, IDC_FONTSET_STRIKEOUT);
    EXPECT_EQ(dlg.m_logFont.lfStrikeOut, 1);

    struct Radio {
        int id;
        int hAlign, vAlign;
    };
    // The order of the rows matters, as each one keeps the other axis from the row before. From
    // right and middle (2, 1), Left gives (0, 1), Centre (1, 1), Top (1, 0), Bottom (1, 2), Right
    // (2, 2) and Middle (2, 1).
    for (const Radio& r : {Radio{IDC_FONTSET_LEFT, 0, 1}, Radio{IDC_FONTSET_CENTER, 1, 1}, Radio{IDC_FONTSET_TOP, 1, 0},
                           Radio{IDC_FONTSET_BOTTOM, 1, 2}, Radio{IDC_FONTSET_RIGHT, 2, 2},
                           Radio{IDC_FONTSET_MIDDLE, 2, 1}}) {
        win::clickItem(&dlg, r.id);
        EXPECT_EQ(dlg.m_nHAlign, r.hAlign) << r.id;
        EXPECT_EQ(dlg.m_nVAlign, r.vAlign) << r.id;
    }
    dlg.DestroyWindow();
}

// Both buttons end the dialog with IDOK and write the style to the owner; m_bApplyAll alone tells
// the caller which one was pressed.
TEST_F(FontSetDlgTest, OKAndApplyToAllHandTheStyleBack)
{
    struct Case {
        bool applyAll;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.applyAll ? "apply to all" : "OK");
        // The three fields that the clicks change are reset, because the first round has already
        // written its results to the owner.
        owner.m_nHAlign = 2;
        owner.m_logFont.lfHeight = -12;
        owner.m_logFont.lfUnderline = 0;
        CFontSetDlg dlg(&owner);
        bool acted = false;
        QTimer timer;
        timer.setInterval(5);
        // DoModal does not return until the dialog closes, so the timer does the user's part from
        // inside its message loop. Ticks before the dialog is visible do nothing.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (acted || !dlg.GetSafeHwnd() || !dlg.IsWindowVisible())
                return;
            // Set before the clicks, so that a tick arriving while they are handled cannot repeat
            // them.
            acted = true;
            win::clickItem(&dlg, IDC_FONTSET_LEFT);
            win::clickItem(&dlg, IDC_FONTSET_UNDERLINE);
            TypeInto(dlg.m_comboSize, QStringLiteral("30"));
            CDtpButton1& button = c.applyAll ? dlg.m_btnApplyAll : dlg.m_btnOK;
            CRect rc;
            button.GetClientRect(&rc);
            win::click(&button, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
        });
        timer.start();
        EXPECT_EQ(dlg.DoModal(), IDOK);
        timer.stop();
        EXPECT_TRUE(acted);
        EXPECT_EQ(dlg.m_bApplyAll, c.applyAll ? TRUE : FALSE);
        EXPECT_EQ(owner.m_nHAlign, 0);
        EXPECT_EQ(owner.m_nVAlign, 1);
        EXPECT_EQ(owner.m_logFont.lfHeight, -30);
        EXPECT_EQ(owner.m_logFont.lfUnderline, 1);
        EXPECT_EQ(owner.m_crText, RGB(10, 20, 30));
        EXPECT_EQ(owner.m_nColorIndex, 5) << "the colour index is not handed back";
    }
}

// The message carries the sender's control id in WPARAM and the colour in LPARAM. The dialog takes
// the colour just from its colour button, and the owner receives it on OK.
TEST_F(FontSetDlgTest, TheColourButtonsChoiceIsTheTextColour)
{
    CFontSetDlg dlg(&owner);
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!dlg.GetSafeHwnd() || !dlg.IsWindowVisible())
            return;
        // Stopped first, so the steps below run once.
        timer.stop();
        // A choice reported by another control is not the text colour.
        dlg.SendMessage(WM_COLORBTN_CHOSEN, WPARAM(IDC_FONTSET_COLORLIST), LPARAM(RGB(0, 200, 0)));
        EXPECT_EQ(dlg.m_crText, RGB(10, 20, 30));
        // Gives the button the new colour; the message after it is what tells the dialog.
        dlg.m_btnColor.SetColor(RGB(200, 0, 0));
        dlg.SendMessage(WM_COLORBTN_CHOSEN, WPARAM(IDC_FONTSET_COLOR), LPARAM(RGB(200, 0, 0)));
        EXPECT_EQ(dlg.m_crText, RGB(200, 0, 0));
        CRect rc;
        dlg.m_btnOK.GetClientRect(&rc);
        win::click(&dlg.m_btnOK, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    });
    timer.start();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(owner.m_crText, RGB(200, 0, 0));
}

// Left is clicked before Cancel, so the dialog's copy holds 0 while the owner must still have 2.
TEST_F(FontSetDlgTest, CancelLeavesTheOwnerAlone)
{
    CFontSetDlg dlg(&owner);
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!dlg.GetSafeHwnd() || !dlg.IsWindowVisible())
            return;
        timer.stop();
        win::clickItem(&dlg, IDC_FONTSET_LEFT);
        CRect rc;
        dlg.m_btnCancel.GetClientRect(&rc);
        win::click(&dlg.m_btnCancel, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    });
    timer.start();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(owner.m_nHAlign, 2);
}

// The whole dialog on its skin with the hand-made list: group boxes, colour button and skinned
// buttons drawn by the kit.
TEST_F(FontSetDlgTest, DialogMatchesItsGolden)
{
    CFontSetDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(IDD_FONT_SET, &owner));
    dlg.ShowWindow(SW_SHOW);
    // Lets the window settle before it is grabbed for the comparison.
    win::settle();
    const QImage shot = dlg.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shot, QStringLiteral("controls"), QStringLiteral("dialog-204")));
    dlg.DestroyWindow();
}

TEST_F(FontSetDlgTest, PictureWithTheInstalledFonts)
{
    // BuildFontList frees the list it replaces. Clearing the pointer first keeps it from freeing
    // the hand-made list, which m_list will free itself.
    g_FontList = nullptr;
    BuildFontList();
    CFontSetDlg dlg(&owner);
    ASSERT_TRUE(dlg.Create(IDD_FONT_SET, &owner));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    // The look depends on the fonts of the machine, so the picture is written out and checked for
    // being readable, not compared with a golden one.
    const QString path = win::grabPng(&dlg, QStringLiteral("controls"), QStringLiteral("font-set-dialog"));
    const QImage shot(path);
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(ComboSelection(dlg.m_comboFace), QStringLiteral("新細明體"));
    dlg.DestroyWindow();
    // Frees the installed list once the dialog that used it is gone; TearDown then puts the saved
    // pointer back.
    FreeFontList();
}
