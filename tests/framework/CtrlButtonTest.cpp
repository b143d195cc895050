// CButton: clicks reach the parent's message map, the check logic of each button type,
// radio groups, owner drawing with the state at once, keys, double clicks, creation by class
// name; CBitmapButton's pictures.
#include "CtrlTestSupport.h"

#include "framework/ctrl/ButtonWidget.h"
#include "framework/ctrl/CBitmapButton.h"
#include "framework/ctrl/CButton.h"
#include "framework/ctrl/ControlFactory.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/WinApi.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace ctrltest;
namespace win = velmet::test::win;

namespace {

// Creates buttons as children of a test parent and drives them with simulated mouse and key input
// or BM_ messages. A click goes to the parent as WM_COMMAND, where CtrlParent's notes record it
// and, for IDC_OK, MapParent's message map counts it. Rules for check states run from tables with
// one row per button type. The owner-draw tests hook the parent's onDrawItem or let the parent
// pass the request back to the button, then read the painted pixels from the button's surface
// image. Each parent is declared before its buttons, so local buttons are destroyed first.
constexpr int IDC_OK = 101;

// Counts commands that arrive through the message map, apart from the notes the base keeps, so a
// test can tell that dispatching by id and code works.
class MapParent : public CtrlParent {
public:
    int okClicks = 0;
    int okDouble = 0;

protected:
    void OnOk() { ++okClicks; }
    void OnOkDouble() { ++okDouble; }
    DECLARE_MESSAGE_MAP()
};

// Only IDC_OK has entries, so buttons with other ids leave both counters alone; their messages go
// on to CtrlParent's map.
BEGIN_MESSAGE_MAP(MapParent, CtrlParent)
    ON_BN_CLICKED(IDC_OK, &MapParent::OnOk)
    ON_BN_DOUBLECLICKED(IDC_OK, &MapParent::OnOkDouble)
END_MESSAGE_MAP()

QPoint middle(CWnd* p)
{
    // The result is in the button's client coordinates, as the mouse helpers expect: a client area
    // of 80 by 24 gives (40, 12).
    CRect rc;
    p->GetClientRect(&rc);
    return QPoint(rc.Width() / 2, rc.Height() / 2);
}

} // namespace

TEST(CButton, RealClickReachesTheParentsMessageMap)
{
    MapParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CButton ok;
    ASSERT_TRUE(ok.Create(u"確定", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 34), &parent, IDC_OK));
    win::clickItem(&parent, IDC_OK);
    EXPECT_EQ(parent.okClicks, 1);
    ASSERT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(parent.notes[0].from, ok.m_hWnd) << "lParam names the button";

    // Released outside the button: no click, as on Windows.
    win::press(&ok, middle(&ok));
    // The point is relative to the button, which is 80 by 24, so it is well outside. The release
    // must still end the pushed state, or the button would stay down.
    win::release(&ok, QPoint(200, 200));
    EXPECT_EQ(parent.okClicks, 1);
    EXPECT_EQ(ok.GetState() & BST_PUSHED, 0u);
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct CheckCase {
    const char* name;
    DWORD type;
    // The length also sets how many clicks are made and how many notices are expected.
    std::vector<int> afterClicks; // the check state after each of three clicks
};

class CButtonCheck : public ::testing::TestWithParam<CheckCase> {};

// The plain kinds leave changing the state to their owner. Nothing here sets it, so they stay at
// 0, while the automatic kinds change by themselves.
TEST_P(CButtonCheck, ClicksChangeOnlyAutomaticKinds)
{
    const CheckCase& c = GetParam();
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CButton b;
    ASSERT_TRUE(b.Create(u"選項", WS_VISIBLE | c.type, CRect(10, 10, 120, 30), &parent, 7));
    for (size_t i = 0; i < c.afterClicks.size(); ++i) {
        win::click(&b, middle(&b));
        EXPECT_EQ(b.GetCheck(), c.afterClicks[i]) << "click " << i + 1;
    }
    // The notice does not depend on a change of state: an automatic radio button that is already
    // checked still reports its second and third click.
    EXPECT_EQ(parent.countCode(WM_COMMAND, BN_CLICKED, 7), int(c.afterClicks.size())) << "every click is reported";
}

// An automatic three-state box goes from checked (1) to indeterminate (2) and back to clear (0).
// An automatic radio button cannot be clicked off again.
INSTANTIATE_TEST_SUITE_P(CButton, CButtonCheck,
                         ::testing::Values(CheckCase{"AutoCheckBox", BS_AUTOCHECKBOX, {1, 0, 1}},
                                           CheckCase{"CheckBox", BS_CHECKBOX, {0, 0, 0}},
                                           CheckCase{"Auto3State", BS_AUTO3STATE, {1, 2, 0}},
                                           CheckCase{"ThreeState", BS_3STATE, {0, 0, 0}},
                                           CheckCase{"AutoRadioStaysChecked", BS_AUTORADIOBUTTON, {1, 1, 1}},
                                           CheckCase{"Radio", BS_RADIOBUTTON, {0, 0, 0}},
                                           CheckCase{"PushButton", BS_PUSHBUTTON, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pairs the value sent with BM_SETCHECK and the value read back, which differ when the type cannot
// show the state.
struct SetCheckCase {
    const char* name;
    DWORD type;
    int set;
    int got;
};

class CButtonSetCheck : public ::testing::TestWithParam<SetCheckCase> {};

TEST_P(CButtonSetCheck, StateIsHeldToWhatTheTypeCanShow)
{
    const SetCheckCase& c = GetParam();
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CButton b;
    ASSERT_TRUE(b.Create(u"x", WS_VISIBLE | c.type, CRect(10, 10, 120, 30), &parent, 7));
    b.SendMessage(BM_SETCHECK, WPARAM(c.set));
    EXPECT_EQ(int(b.SendMessage(BM_GETCHECK)), c.got);
    // The low two bits of the button state hold the check state and must agree with BM_GETCHECK.
    EXPECT_EQ(int(b.GetState() & 3u), c.got);
    EXPECT_TRUE(parent.notes.empty()) << "setting the state tells nobody";
}

// A two-state box turns 2 into 1, a three-state box keeps 2, and a push button stays at 0 whatever
// is set.
INSTANTIATE_TEST_SUITE_P(CButton, CButtonSetCheck,
                         ::testing::Values(SetCheckCase{"CheckBoxIndeterminateIsChecked", BS_AUTOCHECKBOX, 2, 1},
                                           SetCheckCase{"ThreeStateIndeterminate", BS_3STATE, 2, 2},
                                           SetCheckCase{"RadioChecked", BS_RADIOBUTTON, 1, 1},
                                           SetCheckCase{"PushButtonHasNoCheck", BS_PUSHBUTTON, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CButton, AutoRadioButtonUnchecksOnlyTheRadioButtonsOfItsGroup)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CButton r1, r2, box, r3, r4, r5;
    const DWORD radio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    // The order of creation makes the groups: r1, r2, box and r3 belong to the first, and WS_GROUP
    // on r4 starts the second with r5. The check box stands between radio buttons on purpose, so
    // reordering these lines changes what is tested.
    ASSERT_TRUE(r1.Create(u"一", radio | WS_GROUP, CRect(10, 10, 100, 30), &parent, 1));
    ASSERT_TRUE(r2.Create(u"二", radio, CRect(10, 30, 100, 50), &parent, 2));
    ASSERT_TRUE(box.Create(u"框", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 50, 100, 70), &parent, 3));
    ASSERT_TRUE(r3.Create(u"三", radio, CRect(10, 70, 100, 90), &parent, 4));
    ASSERT_TRUE(r4.Create(u"四", radio | WS_GROUP, CRect(10, 90, 100, 110), &parent, 5));
    ASSERT_TRUE(r5.Create(u"五", radio, CRect(10, 110, 100, 130), &parent, 6));
    // These two are checked beforehand, as the ones the clicks in the first group must leave
    // alone.
    r4.SetCheck(BST_CHECKED);
    box.SetCheck(BST_CHECKED);

    win::click(&r1, middle(&r1));
    EXPECT_EQ(r1.GetCheck(), 1);
    // r3 lies beyond the check box, so unchecking r1 means the search passes over a control that
    // is no radio button.
    win::click(&r3, middle(&r3));
    EXPECT_EQ(r1.GetCheck(), 0);
    EXPECT_EQ(r2.GetCheck(), 0);
    EXPECT_EQ(r3.GetCheck(), 1);
    EXPECT_EQ(box.GetCheck(), 1) << "a check box in the group is no radio button";
    EXPECT_EQ(r4.GetCheck(), 1) << "WS_GROUP starts another group";

    // Now the second group changes: r4 is cleared from r5's side, and r3 in the group before keeps
    // its check.
    win::click(&r5, middle(&r5));
    EXPECT_EQ(r4.GetCheck(), 0);
    EXPECT_EQ(r5.GetCheck(), 1);
    EXPECT_EQ(r3.GetCheck(), 1);
}

TEST(CButton, OwnerDrawButtonIsDrawnAtOnceWithThePressedState)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    std::vector<DRAWITEMSTRUCT> draws;
    parent.onDrawItem = [&](DRAWITEMSTRUCT* dis) {
        draws.push_back(*dis);
        CDC* pDC = CDC::FromHandle(dis->hDC);
        // A failed ASSERT inside the lambda leaves only the lambda, so it ends this draw and not
        // the test.
        ASSERT_NE(pDC, nullptr);
        pDC->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
    };
    CButton b;
    ASSERT_TRUE(b.Create(u"", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 70, 40), &parent, 9));
    b.UpdateWindow();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().CtlType, ODT_BUTTON);
    EXPECT_EQ(draws.back().CtlID, 9u);
    EXPECT_EQ(draws.back().itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(draws.back().hwndItem, b.m_hWnd);
    // The rectangle is relative to the button, so it starts at 0, 0 and not at the 10, 10 of its
    // place in the parent.
    EXPECT_EQ(CRect(draws.back().rcItem), CRect(0, 0, 60, 30));

    draws.clear();
    // No UpdateWindow follows the press; the draw has to happen before press returns, with
    // ODA_SELECT as the reason.
    win::press(&b, QPoint(30, 15));
    ASSERT_FALSE(draws.empty()) << "pressing draws at once";
    EXPECT_EQ(draws.back().itemAction, UINT(ODA_SELECT));
    EXPECT_TRUE(draws.back().itemState & ODS_SELECTED);
    ASSERT_NE(b.GetSurfaceImage(), nullptr);
    EXPECT_EQ(QColor(b.GetSurfaceImage()->pixel(5, 5)), QColor(255, 0, 0)) << "the DC draws on the button";
    EXPECT_TRUE(b.GetState() & BST_PUSHED);

    draws.clear();
    // Released inside, so the button is drawn once more without ODS_SELECTED and the click is
    // reported.
    win::release(&b, QPoint(30, 15));
    ASSERT_FALSE(draws.empty());
    EXPECT_FALSE(draws.back().itemState & ODS_SELECTED);
    EXPECT_EQ(QColor(b.GetSurfaceImage()->pixel(5, 5)), QColor(0, 0, 255));
    EXPECT_EQ(parent.countCode(WM_COMMAND, BN_CLICKED, 9), 1);
}

TEST(CButton, NewImageHasTheOwnerDrawTheButtonAgain)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    int draws = 0;
    parent.onDrawItem = [&](DRAWITEMSTRUCT*) { ++draws; };
    CButton b;
    ASSERT_TRUE(b.Create(u"", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 70, 40), &parent, 9));
    b.UpdateWindow();
    // The first painting must be over before the counter is reset, or it could be taken for the
    // effect of a new image.
    ASSERT_GT(draws, 0);
    // A cursor, an icon or a bitmap as the button's image: each time the owner draws it again.
    for (const UINT kind : {UINT(IMAGE_CURSOR), UINT(IMAGE_ICON), UINT(IMAGE_BITMAP)}) {
        SCOPED_TRACE(kind);
        draws = 0;
        // The image handle is 0, so even setting no image must make the owner draw again.
        b.SendMessage(BM_SETIMAGE, kind, 0);
        b.UpdateWindow();
        EXPECT_GT(draws, 0);
    }
}

TEST(CButton, SpaceAndEnterClickAFocusedPushButton)
{
    MapParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CButton ok;
    ASSERT_TRUE(ok.Create(u"確定", WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(10, 10, 90, 34), &parent, IDC_OK));
    ok.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &ok);
    // Only the key press is sent, which leaves the button pushed but not clicked; the separate
    // keyUp below completes the click.
    win::keyDown(&ok, VK_SPACE, {}, QStringLiteral(" "));
    EXPECT_EQ(parent.okClicks, 0) << "Space clicks when released";
    EXPECT_TRUE(ok.GetState() & BST_PUSHED);
    win::keyUp(&ok, VK_SPACE);
    EXPECT_EQ(parent.okClicks, 1);
    win::pressKey(&ok, VK_RETURN, {}, QStringLiteral("\r"));
    EXPECT_EQ(parent.okClicks, 2);
    // The second flag marks the default push button, which a dialog looks for when it handles
    // Enter.
    EXPECT_EQ(ok.SendMessage(WM_GETDLGCODE), LRESULT(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
}

TEST(CButton, DoubleClickIsReportedForRadioButtonsAndIsTwoClicksForPushButtons)
{
    MapParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CButton push, radio;
    ASSERT_TRUE(push.Create(u"按", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 34), &parent, IDC_OK));
    ASSERT_TRUE(radio.Create(u"選", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 40, 90, 60), &parent, 55));
    // MapParent has an entry for the double click, so a wrongly sent BN_DOUBLECLICKED would show
    // up in okDouble.
    win::doubleClick(&push, middle(&push));
    EXPECT_EQ(parent.okClicks, 2);
    EXPECT_EQ(parent.okDouble, 0);
    win::doubleClick(&radio, middle(&radio));
    // For the radio button the second press becomes BN_DOUBLECLICKED instead of another
    // BN_CLICKED, hence one of each.
    EXPECT_EQ(parent.countCode(WM_COMMAND, BN_CLICKED, 55), 1);
    EXPECT_EQ(parent.countCode(WM_COMMAND, BN_DOUBLECLICKED, 55), 1);
}

TEST(CButton, SetButtonStyleChangesTheType)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CButton b;
    ASSERT_TRUE(b.Create(u"x", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 34), &parent, 3));
    b.SetButtonStyle(BS_DEFPUSHBUTTON);
    // The mask leaves only the type bits, so other style bits do not affect the comparison.
    EXPECT_EQ(b.GetButtonStyle() & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(b.SendMessage(WM_GETDLGCODE), LRESULT(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
    b.SetButtonStyle(BS_AUTOCHECKBOX);
    win::click(&b, QPoint(20, 12));
    EXPECT_EQ(b.GetCheck(), 1);
    // BM_CLICK acts as a full click: it turns the box from 1 back to 0 and sends the second of the
    // two notices counted below.
    b.SendMessage(BM_CLICK);
    EXPECT_EQ(b.GetCheck(), 0);
    EXPECT_EQ(parent.countCode(WM_COMMAND, BN_CLICKED, 3), 2);
}

TEST(CButton, ControlsAreMadeByClassNameAndGoWithTheirWindow)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    // The class name is found without regard to case: "BUTTON" makes a control whose own name
    // reads "Button".
    CWnd* p = ControlFactory::CreateControl(QStringLiteral("BUTTON"), CString(u"名"), WS_VISIBLE | BS_AUTOCHECKBOX,
                                            CRect(10, 10, 90, 30), &parent, 12);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_EQ(parent.GetDlgItem(12), p);
    EXPECT_EQ(p->GetClassName(), CString(u"Button"));
    win::clickItem(&parent, 12);
    EXPECT_EQ(p->SendMessage(BM_GETCHECK), 1);
    EXPECT_EQ(ControlFactory::Make(QStringLiteral("NoSuchControl")), nullptr);
    EXPECT_EQ(ControlFactory::CreateControl(QStringLiteral("Edit"), CString(), WS_VISIBLE, CRect(0, 0, 10, 10),
                                            nullptr, 1),
              nullptr)
        << "a control needs a parent";
    // Saved beforehand, because p must not be used once the parent's window is destroyed.
    const HWND h = p->m_hWnd;
    parent.DestroyWindow(); // the control deletes itself with its window (the leak check sees it)
    EXPECT_FALSE(IsWindow(h));
}

TEST(CBitmapButton, DrawsTheBitmapOfItsState)
{
    CtrlParent parent; // passes WM_DRAWITEM back to the button
    ASSERT_TRUE(parent.CreateParent());
    QImage up(24, 16, QImage::Format_RGB32), down(24, 16, QImage::Format_RGB32);
    up.fill(QColor(0, 128, 0));
    down.fill(QColor(200, 0, 200));
    // Declared before the button, so the bitmaps outlive the control that draws them.
    CBitmap bmUp, bmDown;
    ASSERT_TRUE(bmUp.CreateFromImage(up));
    ASSERT_TRUE(bmDown.CreateFromImage(down));
    CBitmapButton b;
    ASSERT_TRUE(b.Create(u"", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 100, 100), &parent, 21));
    // A push button was asked for, but Create turns the type into owner-drawn, so painting goes
    // through WM_DRAWITEM.
    EXPECT_EQ(b.GetButtonStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    ASSERT_TRUE(b.LoadBitmaps(&bmUp, &bmDown));
    // Shrinks the button from 90 by 90 to the bitmap's 24 by 16; the points pressed and read below
    // all lie inside that area.
    b.SizeToContent();
    CRect rc;
    b.GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(24, 16));
    b.UpdateWindow();
    ASSERT_NE(b.GetSurfaceImage(), nullptr);
    EXPECT_EQ(QColor(b.GetSurfaceImage()->pixel(3, 3)), QColor(0, 128, 0));
    win::press(&b, QPoint(5, 5));
    // Read without UpdateWindow, so the press itself must have put the second bitmap on the
    // surface.
    EXPECT_EQ(QColor(b.GetSurfaceImage()->pixel(3, 3)), QColor(200, 0, 200));
    win::release(&b, QPoint(5, 5));
    EXPECT_EQ(QColor(b.GetSurfaceImage()->pixel(3, 3)), QColor(0, 128, 0));
}
