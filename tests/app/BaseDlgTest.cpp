// The skinned base dialog: buttons made over the template's placeholders (place, height,
// captions, ids and the commands they send), transparent static texts over the tiled
// pattern, edit controls keeping their colours, and the colour answer for each control kind.
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "controls/CBaseDlg.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CGdiObject.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/WinMessages.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace win = velmet::test::win;

namespace {

// Registers a dialog template in code, opens it as a CBaseDlg subclass and checks the resulting
// buttons, commands and pixels. The fixture registers the template and loads the pattern before a
// test creates its dialog, and undoes both afterwards. TestDlg turns the three button placeholders
// into skinned buttons while the dialog initialises, and records the command ids that clicks send.
// PlaceOf gives control places in the dialog's client coordinates, which serve both as expected
// button places and to pick the pixels to sample. The colour-answer test needs no dialog, only a
// device context over a small image.
constexpr UINT kTemplateId = 61001;
constexpr int kStaticId = 1201;
constexpr int kEditId = 1202;
// Must stay out of the template: the refusal test looks it up as a control that does not exist.
constexpr int kNoSuchId = 1299;

void RegisterTestTemplate()
{
    DialogTemplate t;
    t.nID = kTemplateId;
    t.caption = CString(u"測試");
    t.size = CSize(200, 90);
    t.Add(kStaticId, CString(u"Static"), CString(u"文字"), SS_LEFT, 8, 8, 120, 12);
    t.Add(kEditId, CString(u"Edit"), CString(u"abc"), WS_BORDER | WS_TABSTOP, 8, 26, 120, 14);
    // OK 14 dialog units high (22 pixels with the dialog font), Cancel and Help higher and lower.
    const int heights[3] = {14, 20, 9};
    const int ids[3] = {IDOK, IDCANCEL, IDHELP};
    for (int i = 0; i < 3; ++i) {
        // The columns start at 8, 70 and 132 units; each is 56 wide, so 6 units lie between
        // neighbours and the last ends at 188, inside the 200-unit dialog.
        t.Add(UINT(ids[i]), CString(u"Button"), CString(u"x"), BS_OWNERDRAW | WS_TABSTOP, 8 + 62 * i, 60, 56, heights[i]);
        // The placeholders are hidden, so the visible style checked later has to be the made
        // button's own.
        t.items.back().dwStyle &= ~WS_VISIBLE;
    }
    DialogTemplate::Register(t);
}

// A skinned dialog that records the commands it gets.
class TestDlg : public CBaseDlg {
public:
    TestDlg() : CBaseDlg(kTemplateId) {}
    std::vector<UINT> commands;
    // Indexed OK, Cancel, Help; the made field of the test's cases picks the same slots.
    BOOL made[3] = {};

protected:
    BOOL OnInitDialog() override
    {
        CBaseDlg::OnInitDialog();
        made[0] = MakeOKButton(GetDlgItem(IDOK));
        made[1] = MakeCancelButton(GetDlgItem(IDCANCEL));
        made[2] = MakeHelpButton(GetDlgItem(IDHELP));
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word is the control id. It is recorded before the base class handles the
        // command, so an OK that closes the dialog is still in the list.
        commands.push_back(UINT(wParam & 0xFFFF));
        // Help ends here as handled and never reaches the base class.
        if (LOWORD(wParam) == IDHELP)
            return TRUE;
        return CBaseDlg::OnCommand(wParam, lParam);
    }
};

// The application's pattern picture loaded from the project's data folder.
class BaseDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        RegisterTestTemplate();
        m_savedProg = g_strProgDir;
        // The old folder is saved first because this global outlives the fixture; the new one has
        // to be in place before the pictures are loaded.
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        m_app.LoadSkinPictures();
        ASSERT_NE(m_app.m_hPatternDib, nullptr);
    }
    void TearDown() override
    {
        // Also runs after the test that has already freed the pictures, so a second call must do
        // no harm.
        m_app.FreeSkinPictures();
        g_strProgDir = m_savedProg;
        DialogTemplate::Unregister(kTemplateId);
    }
    CString m_savedProg;
    CDtpApp m_app;
};

// nID must name a control the dialog has, as the lookup result is used unchecked.
CRect PlaceOf(CWnd* pDlg, int nID)
{
    CRect rc;
    pDlg->GetDlgItem(nID)->GetWindowRect(&rc);
    pDlg->ScreenToClient(&rc);
    return rc;
}

} // namespace

TEST_F(BaseDlgTest, ButtonsGoOverThePlaceholdersTwentyTwoPixelsHigh)
{
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create(kTemplateId));
    struct Case {
        int id;
        CDtpButton1* button;
        CRect* rect;
        const char16_t* caption;
        int made;
    };
    const Case cases[] = {{IDOK, &dlg.m_btnOK, &dlg.m_rectOK, u"確定", 0},
                          {IDCANCEL, &dlg.m_btnCancel, &dlg.m_rectCancel, u"取消", 1},
                          {IDHELP, &dlg.m_btnHelp, &dlg.m_rectHelp, u"說明", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(dlg.made[c.made]);
        const CRect place = PlaceOf(&dlg, c.id);
        EXPECT_GT(place.Height(), 0);
        CRect shown;
        c.button->GetWindowRect(&shown);
        dlg.ScreenToClient(&shown);
        // Left, top and width follow the placeholder while the height is fixed: the 20-unit Cancel
        // shrinks and the 9-unit Help grows, both from an unchanged top edge.
        EXPECT_EQ(shown, CRect(place.left, place.top, place.right, place.top + 22));
        EXPECT_EQ(*c.rect, shown);
        EXPECT_EQ(c.button->GetDlgCtrlID(), c.id);
        EXPECT_EQ(c.button->GetCaption(), CString(c.caption));
        EXPECT_TRUE(c.button->GetStyle() & WS_VISIBLE);
        // The button type is a number in the low style bits, not a flag, so it is masked out and
        // compared whole.
        EXPECT_EQ(c.button->GetStyle() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
        EXPECT_EQ(c.button->GetToolTip(), nullptr);
    }
    win::grabPng(&dlg, QStringLiteral("app"), QStringLiteral("base-dialog"));
    dlg.DestroyWindow();
}

TEST_F(BaseDlgTest, ClicksSendTheSameCommands)
{
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create(kTemplateId));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    // Help comes first because OK may end the dialog, leaving nothing to click.
    for (CDtpButton1* b : {&dlg.m_btnHelp, &dlg.m_btnOK}) {
        CRect rc;
        b->GetClientRect(&rc);
        win::click(b, QPoint(rc.Width() / 2, rc.Height() / 2));
        win::settle();
    }
    std::vector<UINT> buttons;
    // Other controls, such as the edit, can send commands too; only the three button ids are
    // compared, in click order.
    for (UINT id : dlg.commands)
        if (id == IDOK || id == IDCANCEL || id == IDHELP)
            buttons.push_back(id);
    EXPECT_EQ(buttons, (std::vector<UINT>{UINT(IDHELP), UINT(IDOK)}));
    // OK may already have destroyed the window.
    if (dlg.GetSafeHwnd())
        dlg.DestroyWindow();
}

TEST_F(BaseDlgTest, WithoutPlaceholderNoButtonIsMade)
{
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create(kTemplateId));
    CDtpButton1 spare;
    EXPECT_FALSE(dlg.MakeOKButton(nullptr));
    EXPECT_FALSE(dlg.MakeOKButton(dlg.GetDlgItem(kNoSuchId)));
    // A second OK over the same placeholder is refused: the first stays.
    EXPECT_FALSE(dlg.MakeOKButton(dlg.GetDlgItem(IDOK)));
    dlg.DestroyWindow();
}

TEST_F(BaseDlgTest, StaticsShowThePatternEditsKeepTheirColours)
{
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create(kTemplateId));
    dlg.ShowWindow(SW_SHOW);
    const CRect text = PlaceOf(&dlg, kStaticId);
    const CRect edit = PlaceOf(&dlg, kEditId);
    win::grabPng(&dlg, QStringLiteral("app"), QStringLiteral("base-dialog-statics"));
    const QImage with = dlg.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Hiding the static and grabbing again gives the bare background to compare with.
    dlg.GetDlgItem(kStaticId)->ShowWindow(SW_HIDE);
    win::settle();
    const QImage without = dlg.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Right of the two characters the static shows exactly what lies behind it.
    int same = 0, total = 0;
    // Samples 28 columns near the right end, clear of the short text, and leaves out the outermost
    // pixels.
    for (int x = text.right - 30; x < text.right - 2; ++x) {
        for (int y = text.top + 1; y < text.bottom - 1; ++y) {
            ++total;
            same += with.pixel(x, y) == without.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(same, total);
    // And what lies behind is the pattern, not a plain face colour.
    QList<QRgb> colours;
    // Gathers the distinct colours along one row of the bare background; a plain face would give
    // just one.
    for (int x = text.left; x < text.right; ++x)
        if (!colours.contains(without.pixel(x, text.top + 2)))
            colours.append(without.pixel(x, text.top + 2));
    EXPECT_GT(colours.size(), 1);
    // The edit's inside is its own base colour, one colour, whatever the pattern.
    const QRgb base = with.pixel(edit.right - 12, edit.top + edit.Height() / 2);
    EXPECT_EQ(with.pixel(edit.right - 4, edit.top + edit.Height() / 2), base);
    dlg.DestroyWindow();
}

TEST(OnCtlColorTransparent, OnlyStaticsGetTheNullBrush)
{
    QImage scratch(2, 2, QImage::Format_RGB32);
    struct Case {
        UINT kind;
        bool transparent;
    };
    const Case cases[] = {{CTLCOLOR_STATIC, true},  {CTLCOLOR_EDIT, false}, {CTLCOLOR_LISTBOX, false},
                          {CTLCOLOR_BTN, false},    {CTLCOLOR_DLG, false},  {CTLCOLOR_SCROLLBAR, false},
                          {CTLCOLOR_MSGBOX, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CDC dc(&scratch);
        // The starting colour and mode differ from what a static gets, so both a change and the
        // lack of one can be seen.
        dc.SetTextColor(RGB(1, 2, 3));
        dc.SetBkMode(OPAQUE);
        const HBRUSH hBrush = OnCtlColorTransparent(&dc, c.kind);
        if (c.transparent) {
            EXPECT_EQ(hBrush, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
            EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
            EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
        } else {
            EXPECT_EQ(hBrush, nullptr);
            EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
            EXPECT_EQ(dc.GetBkMode(), OPAQUE);
        }
    }
}

TEST_F(BaseDlgTest, WithoutThePatternTheBackgroundStaysPlain)
{
    // Has to come before Create, so that the dialog never has a pattern to draw.
    m_app.FreeSkinPictures();
    ASSERT_EQ(m_app.m_hPatternDib, nullptr);
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create(kTemplateId));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    const QImage image = dlg.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The blank band between the edit and the buttons: one light colour.
    const CRect edit = PlaceOf(&dlg, kEditId);
    const CRect ok = PlaceOf(&dlg, IDOK);
    const QRgb first = image.pixel(2, edit.bottom + 2);
    EXPECT_GT(qGray(first), 150);
    // The band stays 2 pixels away from the edit, the buttons and the window sides, so no border
    // is compared. The first differing pixel ends the test instead of reporting thousands.
    for (int y = edit.bottom + 2; y < ok.top - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            ASSERT_EQ(image.pixel(x, y), first) << x << "," << y;
    dlg.DestroyWindow();
}
