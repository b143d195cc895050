// The title dialog: what it shows of the title it is given, the named effects and the custom
// effect it keeps while a named one is shown, which controls each choice turns on and off, the
// shape list with its pictures, the sample, and what OK and Cancel hand back.
#include "controls/FontTestSupport.h"
#include "framework/CtrlTestSupport.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "framework/dc/CDC.h"
#include "framework/font/FontRecords.h"
#include "framework/wnd/WinMessages.h"
#include "resources/StringResources.h"
#include "resources/TitleDialogs.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "resources/TextDialogs.h"
#include "text/CCalenAttrDlg.h"
#include "text/CTitleExtDlg.h"
#include "text/TextWarp.h"
#include "text/TitleEffect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTimer>

namespace win = velmet::test::win;
using fonttest::HandList;
using fonttest::ListPtr;

namespace {

// Clears the whole array before copying, so a shorter name leaves no tail of the old one and the
// end stays zero. The name is cut to LF_FACESIZE - 1 UTF-16 units, which keeps the last unit for
// the terminator.
void SetFace(LOGFONTW& lf, const QString& name)
{
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), WCHAR(0));
    const std::u16string units = name.left(LF_FACESIZE - 1).toStdU16String();
    std::copy(units.begin(), units.end(), lf.lfFaceName);
}

// The item is used without a check, so the dialog must be created and must hold a control with
// this id.
bool Enabled(CWnd& dlg, UINT id) { return dlg.GetDlgItem(int(id))->IsWindowEnabled() != FALSE; }

// A list entry chosen as the user does: the selection, then the notice.
void ChooseEntry(CTitleExtDlg& dlg, CListBox& list, int nItem)
{
    // In Win32 a selection set from code sends no LBN_SELCHANGE, so the notice is sent by hand. It
    // goes second because the dialog has to find the new entry already selected when it handles
    // the notice.
    list.SetCurSel(nItem);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), LBN_SELCHANGE), LPARAM(list.GetSafeHwnd().toParam()));
}

// A colour picked from a colour button's palette.
void PickColour(CTitleExtDlg& dlg, CColorBtn& button, COLORREF cr)
{
    // The button takes the colour first, then the dialog hears of it: WPARAM carries the button's
    // id and LPARAM the colour. SetColor alone is what Fill uses, where no choice by the user is
    // meant.
    button.SetColor(cr);
    dlg.SendMessage(WM_COLORBTN_CHOSEN, WPARAM(button.GetDlgCtrlID()), LPARAM(cr));
}

// Clicks the middle of the client area with the mouse instead of sending a command, so the
// button's own mouse handling is exercised too. The button needs a window by then.
void ClickButton(CWnd& button)
{
    CRect rc;
    button.GetClientRect(&rc);
    win::click(&button, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
}

// An effect unlike every named one, so that a named effect shown by mistake is noticed.
constexpr CTitleExtDlg::CustomEffect kOwnEffect{
    /*nGradientMode*/ 2, /*crGradient1*/ RGB(10, 20, 30), /*crGradient2*/ RGB(40, 50, 60), /*bThreeColour*/ 1,
    /*bOutline*/ 1,      /*nShadowKind*/ 3,                /*nShadowPosition*/ 2,           /*crOutline*/ RGB(70, 80, 90),
    /*crShadow*/ RGB(100, 110, 120)};

// Gives each test a known world: three faces in the global font list, the program folder set to
// the source tree's data, the skin pictures loaded and a parent window. The globals are swapped
// for the test's length only and put back in TearDown.
class TitleExtDlgTest : public ::testing::Test {
protected:
    // Each global is saved before it is replaced, and the program folder is set before the skin
    // pictures are loaded. If the parent window can't be made, the fatal assertion skips the test
    // body, but TearDown still runs and puts the globals back.
    void SetUp() override
    {
        StringResources::Install();
        m_savedList = g_FontList;
        m_list = HandList({{QStringLiteral("Liberation Sans"), ANSI_CHARSET},
                           {QStringLiteral("新細明體"), CHINESEBIG5_CHARSET},
                           {QStringLiteral("標楷體"), CHINESEBIG5_CHARSET}});
        // The global only borrows the list; m_list goes on owning it. TearDown must therefore
        // point the global elsewhere before the fixture's members are destroyed.
        g_FontList = m_list.get();
        m_savedProg = g_strProgDir;
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        m_app.LoadSkinPictures();
        ASSERT_TRUE(owner.CreateParent(CRect(20, 20, 820, 720)));
    }
    void TearDown() override
    {
        // TheAttributeButtonShowsInDesignModeOnly and
        // TheAttributeDialogGivesBackTheRoleAfterOkOnly switch design mode on, so it is switched
        // off here whichever test ran.
        m_app.m_nDesignMode = 0;
        m_app.FreeSkinPictures();
        g_strProgDir = m_savedProg;
        g_FontList = m_savedList;
        win::settle();
    }

    // The values a title with the custom effect hands the dialog.
    static void Fill(CTitleExtDlg& dlg)
    {
        // Fill runs before Create, as a caller sets up a dialog. Tests that need another text,
        // face, preset or shape overwrite the member after Fill and still before Create.
        dlg.m_strText = CString(u"Word Art");
        dlg.m_logFont.lfWeight = 700;
        dlg.m_logFont.lfCharSet = ANSI_CHARSET;
        SetFace(dlg.m_logFont, QStringLiteral("Liberation Sans"));
        dlg.m_btnFontColor.SetColor(RGB(200, 0, 0));
        dlg.m_nWarpStyle = 2;
        dlg.m_nPreset = kCustomTitleEffect;
        // No window exists yet, so the effect has to be held until Create makes the controls,
        // which then show it.
        dlg.ShowEffect(kOwnEffect);
    }

    // The list that was global before the test; it is kept only to be put back and isn't freed
    // here.
    CFaceArray* m_savedList = nullptr;
    ListPtr m_list;
    CString m_savedProg;
    CDtpApp m_app;
    // Declared last, so the parent window is destroyed first, while the app object and the font
    // list still exist.
    ctrltest::CtrlParent owner;
};

} // namespace

// Follows the values from Fill through Create into the controls. Nothing is clicked, so what is
// checked is the state the dialog opens in, before any handler for a choice has run.
TEST_F(TitleExtDlgTest, ShowsTheTitleItIsGiven)
{
    CTitleExtDlg dlg(&owner);
    Fill(dlg);
    ASSERT_TRUE(dlg.Create(IDD_TITLE, &owner));
    EXPECT_EQ(dlg.GetWindowText(), CString(u"標題"));
    EXPECT_EQ(QString(dlg.m_editText.GetWindowText()), QStringLiteral("Word Art"));
    // The expected index is looked up by name, so the test doesn't depend on the order in which
    // the list holds the faces.
    EXPECT_EQ(dlg.m_comboFace.GetCurSel(), dlg.m_comboFace.FindStringExact(-1, CString(u"Liberation Sans").GetString()));
    // 21 shapes named from the string table, the chosen one selected.
    ASSERT_EQ(dlg.m_listShape.GetCount(), kWarpStyleCount);
    EXPECT_EQ(QString(dlg.m_listShape.GetText(0)), QStringLiteral("正體"));
    EXPECT_EQ(QString(dlg.m_listShape.GetText(20)), QStringLiteral("左三角旗"));
    EXPECT_EQ(dlg.m_listShape.GetCurSel(), 2);
    // 30 named effects with the custom effect at 17.
    ASSERT_EQ(dlg.m_listPreset.GetCount(), 30);
    struct Name {
        int index;
        const char16_t* text;
    };
    // Takes both ends of the list and the neighbours of the custom entry, so that names shifted by
    // one on either side of 17 are noticed.
    for (const Name& n : {Name{0, u"正體"}, Name{16, u"立體+漸層2"}, Name{17, u"自定效果"}, Name{18, u"向下漸層3"},
                          Name{29, u"立體+漸層5"}})
        EXPECT_EQ(QString(dlg.m_listPreset.GetText(n.index)), QString::fromUtf16(n.text)) << n.index;
    EXPECT_EQ(dlg.m_listPreset.GetCurSel(), kCustomTitleEffect);
    ASSERT_EQ(dlg.m_comboPosition.GetCount(), 4);
    CString position;
    // The effect's shadow position is also the list index: position 2 selects the third of the
    // four entries, whose text is compared below.
    dlg.m_comboPosition.GetLBText(dlg.m_comboPosition.GetCurSel(), position);
    EXPECT_EQ(QString(position), QStringLiteral("右上"));
    // The effect's controls.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TITLE_SHADOW_BACKING), UINT(BST_CHECKED));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TITLE_GRADIENT_ACROSS), UINT(BST_CHECKED)) << "mode 2 is left to right";
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TITLE_OUTLINE), UINT(BST_CHECKED));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TITLE_THREE_COLOUR), UINT(BST_CHECKED));
    EXPECT_EQ(dlg.m_btnShadowColor.GetColor(), kOwnEffect.crShadow);
    EXPECT_EQ(dlg.m_btnGradient2.GetColor(), kOwnEffect.crGradient2);
    // A backing from the title keeps the position list on until the kind changes.
    for (UINT id : {IDC_TITLE_SHADOW_POSITION, IDC_TITLE_SHADOW_COLOR, IDC_TITLE_GRADIENT_COLOR1,
                    IDC_TITLE_GRADIENT_COLOR2, IDC_TITLE_OUTLINE_COLOR})
        EXPECT_TRUE(Enabled(dlg, id)) << id;
    // Hidden lists of 17 entries, the hidden size list filled for the face, no design button.
    for (UINT id : IDC_TITLE_HIDDEN_LISTS) {
        auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(int(id)));
        EXPECT_EQ(pList->GetCount(), 17) << id;
        // Looks at the control's own style bit. In Win32 IsWindowVisible is also false when a
        // parent is hidden, so it couldn't tell a hidden list from one in a dialog not yet shown.
        EXPECT_FALSE(pList->GetStyle() & WS_VISIBLE) << id;
    }
    EXPECT_GT(dlg.m_comboSize.GetCount(), 0);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_TITLE_ATTRIBUTE)->GetStyle() & WS_VISIBLE);
    for (CDtpButton1* b : {&dlg.m_btnOK, &dlg.m_btnCancel, &dlg.m_btnHelp}) {
        ASSERT_TRUE(b->GetSafeHwnd());
        EXPECT_TRUE(b->GetStyle() & WS_VISIBLE);
    }
    // Create makes a modeless dialog, which no button closes here, so the test destroys the window
    // itself before the dialog object leaves scope.
    dlg.DestroyWindow();
}

// The dialog keeps the custom effect apart from what its controls show at the moment. Choosing a
// named effect overwrites the controls but not the kept effect, and the custom entry loads it
// back; a change made while the custom entry is chosen goes into the kept effect.
TEST_F(TitleExtDlgTest, ANamedEffectThenTheCustomEntryBringsBackTheCustomEffect)
{
    CTitleExtDlg dlg(&owner);
    Fill(dlg);
    ASSERT_TRUE(dlg.Create(IDD_TITLE, &owner));

    // Preset 3 shows its own record...
    ChooseEntry(dlg, dlg.m_listPreset, 3);
    const TitleEffect& p3 = kTitleEffectPresets[3];
    EXPECT_EQ(dlg.m_nPreset, 3);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TITLE_SHADOW), UINT(BST_CHECKED));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TITLE_GRADIENT_NONE), UINT(BST_CHECKED));
    EXPECT_EQ(dlg.m_comboPosition.GetCurSel(), p3.nShadowPosition);
    EXPECT_EQ(dlg.m_btnShadowColor.GetColor(), COLORREF(p3.crShadow));
    EXPECT_FALSE(Enabled(dlg, IDC_TITLE_GRADIENT_COLOR1));
    EXPECT_FALSE(Enabled(dlg, IDC_TITLE_GRADIENT_COLOR2));
    // ...and the custom entry the effect the title came with.
    ChooseEntry(dlg, dlg.m_listPreset, kCustomTitleEffect);
    // The whole record is compared, so values whose controls are off must come back as well, such
    // as shadow position 2 behind a backing.
    EXPECT_EQ(dlg.CurrentEffect(), kOwnEffect);
    EXPECT_EQ(dlg.m_btnShadowColor.GetColor(), kOwnEffect.crShadow);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TITLE_SHADOW_BACKING), UINT(BST_CHECKED));
    // Right after Create the same backing leaves this list on, as ShowsTheTitleItIsGiven checks;
    // choosing the entry turns it off.
    EXPECT_FALSE(Enabled(dlg, IDC_TITLE_SHADOW_POSITION)) << "a backing has no position";

    // A changed shadow colour is kept across a named effect.
    PickColour(dlg, dlg.m_btnShadowColor, RGB(1, 2, 3));
    ChooseEntry(dlg, dlg.m_listPreset, 5);
    EXPECT_EQ(dlg.m_btnShadowColor.GetColor(), COLORREF(kTitleEffectPresets[5].crShadow));
    ChooseEntry(dlg, dlg.m_listPreset, kCustomTitleEffect);
    // Only the shadow colour differs from the effect Fill gave. Had anything of preset 5 leaked
    // into the kept effect, the comparison would fail on another field.
    CTitleExtDlg::CustomEffect changed = kOwnEffect;
    changed.crShadow = RGB(1, 2, 3);
    EXPECT_EQ(dlg.CurrentEffect(), changed);
    dlg.DestroyWindow();
}

// Starts from named effect 10 and touches one control a case; both the list's selection and
// m_nPreset must move to the custom entry. Each case needs a new dialog, because after one touch
// the custom entry is already selected and a second touch would prove nothing.
TEST_F(TitleExtDlgTest, TouchingAnEffectControlSelectsTheCustomEffect)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they reach the
        // dialog through the argument alone.
        void (*act)(CTitleExtDlg&);
    };
    const Case cases[] = {
        {"font colour", [](CTitleExtDlg& d) { PickColour(d, d.m_btnFontColor, RGB(0, 128, 255)); }},
        {"outline colour", [](CTitleExtDlg& d) { PickColour(d, d.m_btnOutlineColor, RGB(9, 9, 9)); }},
        {"shadow radio", [](CTitleExtDlg& d) { win::clickItem(&d, IDC_TITLE_SHADOW_3D); }},
        {"gradient radio", [](CTitleExtDlg& d) { win::clickItem(&d, IDC_TITLE_GRADIENT_RADIAL); }},
        {"three colours", [](CTitleExtDlg& d) { win::clickItem(&d, IDC_TITLE_THREE_COLOUR); }},
        {"outline box", [](CTitleExtDlg& d) { win::clickItem(&d, IDC_TITLE_OUTLINE); }},
        {"position", [](CTitleExtDlg& d) {
             // As with the list boxes, a combo box selection set from code is silent in Win32, so
             // CBN_SELCHANGE is sent after it.
             d.m_comboPosition.SetCurSel(3);
             d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TITLE_SHADOW_POSITION, CBN_SELCHANGE),
                           LPARAM(d.m_comboPosition.GetSafeHwnd().toParam()));
         }},
        {"shape", [](CTitleExtDlg& d) { ChooseEntry(d, d.m_listShape, 9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTitleExtDlg dlg(&owner);
        Fill(dlg);
        // Has to come after Fill, which sets the custom entry.
        dlg.m_nPreset = 10;
        ASSERT_TRUE(dlg.Create(IDD_TITLE, &owner));
        dlg.ShowWindow(SW_SHOW);
        win::settle();
        // Without this check a dialog that opened on the custom entry by mistake would pass the
        // two checks after the touch.
        ASSERT_EQ(dlg.m_listPreset.GetCurSel(), 10);
        c.act(dlg);
        EXPECT_EQ(dlg.m_listPreset.GetCurSel(), kCustomTitleEffect);
        EXPECT_EQ(dlg.m_nPreset, kCustomTitleEffect);
        dlg.DestroyWindow();
    }
}

// Runs all steps in one dialog, so each step starts from the state the earlier ones left. The
// order of the table is part of the test.
TEST_F(TitleExtDlgTest, EachChoiceTurnsItsColourButtonsOnAndOff)
{
    CTitleExtDlg dlg(&owner);
    Fill(dlg);
    ASSERT_TRUE(dlg.Create(IDD_TITLE, &owner));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    // One row clicks a control, then asks whether another one is enabled.
    struct Step {
        UINT click;
        UINT item;
        bool enabled;
    };
    // A radio button clicked twice stays chosen, so two rows with the same radio look at two
    // controls in one state. A check box toggles: three colours and outline both start at 1 from
    // kOwnEffect, so their first click turns the box and its colour button off and the second
    // turns them on again.
    const Step steps[] = {
        {IDC_TITLE_SHADOW_NONE, IDC_TITLE_SHADOW_COLOR, false},
        {IDC_TITLE_SHADOW_NONE, IDC_TITLE_SHADOW_POSITION, false},
        {IDC_TITLE_SHADOW, IDC_TITLE_SHADOW_POSITION, true},
        {IDC_TITLE_SHADOW, IDC_TITLE_SHADOW_COLOR, true},
        {IDC_TITLE_SHADOW_3D, IDC_TITLE_SHADOW_POSITION, true},
        {IDC_TITLE_SHADOW_BACKING, IDC_TITLE_SHADOW_POSITION, false},
        {IDC_TITLE_SHADOW_BACKING, IDC_TITLE_SHADOW_COLOR, true},
        {IDC_TITLE_GRADIENT_NONE, IDC_TITLE_GRADIENT_COLOR1, false},
        // Three colours turn the third colour off and on whatever the mode.
        {IDC_TITLE_THREE_COLOUR, IDC_TITLE_GRADIENT_COLOR2, false},
        {IDC_TITLE_THREE_COLOUR, IDC_TITLE_GRADIENT_COLOR2, true},
        {IDC_TITLE_GRADIENT_DOWN, IDC_TITLE_GRADIENT_COLOR1, true},
        {IDC_TITLE_OUTLINE, IDC_TITLE_OUTLINE_COLOR, false},
        {IDC_TITLE_OUTLINE, IDC_TITLE_OUTLINE_COLOR, true},
    };
    for (const Step& s : steps) {
        win::clickItem(&dlg, int(s.click));
        EXPECT_EQ(Enabled(dlg, s.item), s.enabled) << s.click << " -> " << s.item;
    }
    // The last gradient radio clicked was the downward one, and the later outline clicks leave the
    // mode alone. The member follows the click at once, without waiting for OK.
    EXPECT_EQ(dlg.m_nGradientMode, 1) << "上到下 is mode 1";
    dlg.DestroyWindow();
}

// With no text of its own the dialog puts a word in the edit box: Big5 gets the Chinese one, while
// ANSI and GB2312 both get ABC.
TEST_F(TitleExtDlgTest, AnEmptyTextShowsASampleWordForItsCharacterSet)
{
    struct Case {
        BYTE charSet;
        const char16_t* text;
    };
    for (const Case& c : {Case{ANSI_CHARSET, u"ABC"}, Case{CHINESEBIG5_CHARSET, u"中文字"}, Case{GB2312_CHARSET, u"ABC"}}) {
        CTitleExtDlg dlg(&owner);
        Fill(dlg);
        dlg.m_strText.Empty();
        // The face stays the one from Fill in all three cases, so a different word can come only
        // from the character set.
        dlg.m_logFont.lfCharSet = c.charSet;
        ASSERT_TRUE(dlg.Create(IDD_TITLE, &owner));
        EXPECT_EQ(QString(dlg.m_editText.GetWindowText()), QString::fromUtf16(c.text)) << int(c.charSet);
        dlg.DestroyWindow();
    }
}

// Checks the list in three ways: where the items lie, what each picture looks like when drawn
// alone into an image, and what a real mouse click changes in the dialog and on the screen.
TEST_F(TitleExtDlgTest, TheShapeListDrawsEveryShapeAndAClickChoosesOne)
{
    CTitleExtDlg dlg(&owner);
    Fill(dlg);
    ASSERT_TRUE(dlg.Create(IDD_TITLE, &owner));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    // Items 35 by 22 pixels, three rows of seven columns: every shape shows without scrolling.
    CRect first, last;
    dlg.m_listShape.GetItemRect(0, &first);
    dlg.m_listShape.GetItemRect(20, &last);
    EXPECT_EQ(first.Width(), CWarpShapePictures::kColumnWidth);
    EXPECT_EQ(first.Height(), CWarpShapePictures::kItemHeight);
    CRect client;
    dlg.m_listShape.GetClientRect(&client);
    // Entry 20 is the last cell of the grid. With cells starting at the client corner it ends at 7
    // * 35 = 245 across and 3 * 22 = 66 down, and if it fits, so do the others.
    EXPECT_LE(last.right, client.right);
    EXPECT_LE(last.bottom, client.bottom);

    // Each picture differs from every other, has ink, and is framed blue when selected.
    QSet<QByteArray> pictures;
    for (int i = 0; i < kWarpStyleCount; ++i) {
        QImage item(CWarpShapePictures::kColumnWidth, CWarpShapePictures::kItemHeight, QImage::Format_RGB32);
        // A new QImage holds undefined pixels. The white ground makes the ink count meaningful and
        // lets the raw bytes be compared between pictures.
        item.fill(Qt::white);
        CDC dc;
        ASSERT_TRUE(dc.AttachImage(&item));
        dlg.DrawWarpPicture(&dc, i, CRect(2, 2, item.width() - 2, item.height() - 2));
        // Detached before the pixels are read, so the device context no longer draws on the image.
        dc.DetachImage();
        int ink = 0;
        // Counts blue pixels only: white fails on its red of 255 and black on its blue of 0, so
        // neither the ground nor a black line adds to the ink.
        for (int y = 0; y < item.height(); ++y)
            for (int x = 0; x < item.width(); ++x)
                ink += qBlue(item.pixel(x, y)) > 100 && qRed(item.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(ink, 40) << i;
        // The images share one size and format, so equal pictures give equal bytes and fall
        // together in the set. Two shapes drawn alike would leave fewer entries than
        // kWarpStyleCount.
        pictures.insert(QByteArray(reinterpret_cast<const char*>(item.constBits()), int(item.sizeInBytes())));
    }
    EXPECT_EQ(pictures.size(), kWarpStyleCount);

    // A click on the ninth shape chooses it and the custom effect.
    CRect ninth;
    dlg.m_listShape.GetItemRect(9, &ninth);
    // The click goes to the list itself and no notice is sent by hand, so the list has to tell the
    // dialog of the choice on its own.
    win::click(&dlg.m_listShape, QPoint(ninth.CenterPoint().x, ninth.CenterPoint().y));
    win::settle();
    EXPECT_EQ(dlg.m_nWarpStyle, 9);
    EXPECT_EQ(dlg.m_listPreset.GetCurSel(), kCustomTitleEffect);
    const QImage shot = win::clientOf(&dlg.m_listShape)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The frame is sampled on the item's top edge, 5 pixels in from the corner. Entry 0, which was
    // not chosen, is sampled at the same place below.
    EXPECT_EQ(shot.pixel(ninth.left + 5, ninth.top), qRgb(0, 0, 255)) << "the chosen shape is framed blue";
    EXPECT_EQ(shot.pixel(first.left + 5, first.top), qRgb(255, 255, 255)) << "the others are framed white";
    dlg.DestroyWindow();
}

// A title may name a face that isn't in the font list. The name must stay in the box with no entry
// selected, so that opening the dialog doesn't swap the title's font for another.
TEST_F(TitleExtDlgTest, AFaceChosenGoesToTheFontAndAMissingFaceStaysTyped)
{
    CTitleExtDlg dlg(&owner);
    Fill(dlg);
    SetFace(dlg.m_logFont, QStringLiteral("Missing Face"));
    ASSERT_TRUE(dlg.Create(IDD_TITLE, &owner));
    EXPECT_EQ(dlg.m_comboFace.GetCurSel(), CB_ERR);
    EXPECT_EQ(QString(dlg.m_comboFace.GetWindowText()), QStringLiteral("Missing Face"));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    win::grabPng(&dlg, QStringLiteral("text"), QStringLiteral("title-dialog-missing-face"));
    const int kai = dlg.m_comboFace.FindStringExact(-1, CString(u"標楷體").GetString());
    // FindStringExact gives CB_ERR, which is -1, when the name isn't found; selecting that would
    // clear the choice instead of making one.
    ASSERT_GE(kai, 0);
    dlg.m_comboFace.SetCurSel(kai);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TITLE_FACE, CBN_SELCHANGE), LPARAM(dlg.m_comboFace.GetSafeHwnd().toParam()));
    EXPECT_EQ(QString::fromUtf16(dlg.m_logFont.lfFaceName), QStringLiteral("標楷體"));
    // Fill set ANSI_CHARSET, so the new value shows that choosing a face also brings the character
    // set listed with it.
    EXPECT_EQ(dlg.m_logFont.lfCharSet, CHINESEBIG5_CHARSET);
    dlg.DestroyWindow();
}

// DoModal blocks until the dialog closes, so a timer that fires inside its message loop plays the
// user: it types a text, picks an effect and a shape, then clicks OK or Cancel.
TEST_F(TitleExtDlgTest, OkHandsBackTheControlsAndCancelNothing)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        CTitleExtDlg dlg(&owner);
        Fill(dlg);
        bool acted = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The timer starts before the dialog exists, so ticks are ignored until the window is
            // visible, and again once the work is done.
            if (acted || !dlg.GetSafeHwnd() || !dlg.IsWindowVisible())
                return;
            // Set before the actions, so a tick that arrives while they run can't start them a
            // second time.
            acted = true;
            dlg.m_editText.SetFocus();
            // Selects the whole text, so the committed text replaces Word Art instead of being
            // added to it.
            dlg.m_editText.SetSel(0, -1);
            win::commitText(&dlg.m_editText, QStringLiteral("新標題"));
            // The effect comes before the shape on purpose: choosing the shape afterwards turns
            // preset 15 into the custom effect. In the other order the dialog would end on preset
            // 15.
            ChooseEntry(dlg, dlg.m_listPreset, 15);
            ChooseEntry(dlg, dlg.m_listShape, 7);
            ClickButton(ok ? static_cast<CWnd&>(dlg.m_btnOK) : static_cast<CWnd&>(dlg.m_btnCancel));
        });
        timer.start();
        EXPECT_EQ(dlg.DoModal(), ok ? IDOK : IDCANCEL);
        timer.stop();
        EXPECT_TRUE(acted);
        if (!ok)
            continue; // the caller reads nothing back after Cancel
        EXPECT_EQ(QString(dlg.m_strText), QStringLiteral("新標題"));
        EXPECT_EQ(dlg.m_nWarpStyle, 7);
        // A shape chosen after a named effect keeps that effect's look as the custom effect.
        EXPECT_EQ(dlg.m_nPreset, kCustomTitleEffect);
        EXPECT_EQ(dlg.m_nShadowKind, kTitleEffectPresets[15].nShadowKind);
        EXPECT_EQ(dlg.m_btnOutlineColor.GetColor(), COLORREF(kTitleEffectPresets[15].crOutline));
    }
}

TEST_F(TitleExtDlgTest, TheAttributeButtonShowsInDesignModeOnly)
{
    for (int design : {0, 1}) {
        SCOPED_TRACE(design);
        // Set before the dialog is made, since the button's visibility is checked straight after
        // Create.
        m_app.m_nDesignMode = design;
        CTitleExtDlg dlg(&owner);
        Fill(dlg);
        ASSERT_TRUE(dlg.Create(IDD_TITLE, &owner));
        EXPECT_EQ((dlg.GetDlgItem(IDC_TITLE_ATTRIBUTE)->GetStyle() & WS_VISIBLE) != 0, design != 0);
        dlg.DestroyWindow();
    }
}

// Opens the attribute dialog from the title dialog and picks role 8 in it. Both runs make the same
// choice, so only the closing button decides whether the role goes from 7 to 8 or stays 7.
TEST_F(TitleExtDlgTest, TheAttributeDialogGivesBackTheRoleAfterOkOnly)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        m_app.m_nDesignMode = 1;
        CTitleExtDlg dlg(&owner);
        Fill(dlg);
        dlg.m_nCalendarRole = 7;
        dlg.m_wCalendarYear = 2027;
        dlg.m_wCalendarMonth = 3;
        ASSERT_TRUE(dlg.Create(IDD_TITLE, &owner));
        dlg.ShowWindow(SW_SHOW);
        bool shown = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The cast gives null while the active modal window is of another kind, so the lambda
            // waits for a later tick.
            auto* pAttr = dynamic_cast<CCalenAttrDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            if (shown || !pAttr || !pAttr->IsWindowVisible())
                return;
            shown = true;
            EXPECT_EQ(pAttr->IsDlgButtonChecked(int(IDC_CALATTR_ROLES[7])), UINT(BST_CHECKED));
            win::clickItem(pAttr, int(IDC_CALATTR_ROLES[8]));
            ClickButton(ok ? static_cast<CWnd&>(pAttr->m_btnOK) : static_cast<CWnd&>(pAttr->m_btnCancel));
        });
        timer.start();
        // The click opens a modal dialog and is expected to come back only when that closes, so
        // the timer has to be running already.
        win::clickItem(&dlg, IDC_TITLE_ATTRIBUTE);
        timer.stop();
        EXPECT_TRUE(shown);
        EXPECT_EQ(dlg.m_nCalendarRole, ok ? 8 : 7);
        // Year and month must come through unchanged after OK as well as after Cancel.
        EXPECT_EQ(dlg.m_wCalendarYear, 2027);
        EXPECT_EQ(dlg.m_wCalendarMonth, 3);
        dlg.DestroyWindow();
    }
}

TEST_F(TitleExtDlgTest, PictureOfTheDialog)
{
    // Lets go of the fixture's list, which m_list still owns, so that BuildFontList makes one of
    // its own. FreeFontList releases that one at the end, before TearDown restores the saved
    // pointer.
    g_FontList = nullptr;
    BuildFontList();
    struct Case {
        int preset;
        int warp;
        const char* name;
    };
    for (const Case& c : {Case{15, 1, "title-dialog"}, Case{kCustomTitleEffect, 19, "title-dialog-custom"}}) {
        CTitleExtDlg dlg(&owner);
        Fill(dlg);
        dlg.m_nPreset = c.preset;
        dlg.m_nWarpStyle = c.warp;
        if (c.preset != kCustomTitleEffect) {
            const TitleEffect& p = kTitleEffectPresets[c.preset];
            // Setting m_nPreset alone would leave the effect from Fill in place, so the preset's
            // values are handed over too, in the order of CustomEffect's fields.
            dlg.ShowEffect({p.nGradientMode, COLORREF(p.crGradient1), COLORREF(p.crGradient2), p.nThreeColour,
                            p.nOutline, p.nShadowKind, p.nShadowPosition, COLORREF(p.crOutline), COLORREF(p.crShadow)});
        }
        ASSERT_TRUE(dlg.Create(IDD_TITLE, &owner));
        dlg.ShowWindow(SW_SHOW);
        win::settle();
        win::grabPng(&dlg, QStringLiteral("text"), QString::fromLatin1(c.name));
        // The sample: a white box in a black frame with the word drawn in it.
        const QImage sample = dlg.m_sample.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(sample.pixel(0, 0), qRgb(0, 0, 0));
        int ink = 0;
        // Both loops leave out the outermost pixels, so the black frame doesn't count as ink.
        for (int y = 1; y < sample.height() - 1; ++y)
            for (int x = 1; x < sample.width() - 1; ++x)
                ink += sample.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        // The word must cover more than a tenth of the box: a sample of 200 by 100 pixels would
        // need over 2000 that aren't white.
        EXPECT_GT(ink, sample.width() * sample.height() / 10) << c.name;
        dlg.DestroyWindow();
    }
    FreeFontList();
}
