// Every basic control on one parent, grabbed to build/test-output/ctrl/controls.png to be
// looked at; the test checks that each control drew something where it stands.
#include "CtrlTestSupport.h"

#include "framework/ctrl/CButton.h"
#include "framework/ctrl/CEdit.h"
#include "framework/ctrl/CProgressCtrl.h"
#include "framework/ctrl/CScrollBar.h"
#include "framework/ctrl/CSliderCtrl.h"
#include "framework/ctrl/CSpinButtonCtrl.h"
#include "framework/ctrl/CStatic.h"

#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

using namespace ctrltest;
namespace win = velmet::test::win;

// The controls are created as siblings on one parent, the parent is grabbed to a file, and the
// file is read back and searched for pixels that differ from the background. One differing pixel
// is enough to pass, so the check finds a control that left its place blank; judging its looks is
// left to the person who opens the picture.
TEST(CtrlGallery, EveryControlDrawsWhereItStands)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 480, 330)));
    // The search compares pixels with a single background colour, so the parent must fill itself
    // evenly with that colour.
    parent.GetWidget()->setAutoFillBackground(true);
    parent.GetWidget()->setBackgroundRole(QPalette::Window);
    parent.SetPaintMode(CWnd::PaintMode::Native);

    CButton group, push, defPush, check, check3, radio1, radio2;
    CStatic label, etched, frame;
    CEdit edit, multi, password, buddy;
    CSpinButtonCtrl spin;
    CScrollBar hbar, vbar;
    CSliderCtrl slider;
    CProgressCtrl progress;

    ASSERT_TRUE(group.Create(u"版面選項", WS_VISIBLE | BS_GROUPBOX, CRect(10, 6, 200, 126), &parent, 100));
    ASSERT_TRUE(check.Create(u"顯示格線(&G)", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(20, 26, 190, 46), &parent, 101));
    ASSERT_TRUE(check3.Create(u"自動縮排", WS_VISIBLE | BS_AUTO3STATE, CRect(20, 48, 190, 68), &parent, 102));
    // WS_GROUP on the first radio button starts the group. The second has no such style and so
    // belongs to the same group.
    ASSERT_TRUE(radio1.Create(u"直排", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(20, 72, 100, 92), &parent, 103));
    ASSERT_TRUE(radio2.Create(u"橫排", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(100, 72, 190, 92), &parent, 104));
    check.SetCheck(1);
    check3.SetCheck(2);
    radio2.SetCheck(1);
    ASSERT_TRUE(label.Create(u"檔名(&N):", WS_VISIBLE | SS_LEFT, CRect(220, 10, 300, 28), &parent, 105));
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(300, 6, 430, 30), &parent, 106));
    edit.SetWindowText(CString(u"新文件一"));
    ASSERT_TRUE(password.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, CRect(300, 36, 430, 60), &parent, 107));
    password.SetWindowText(CString(u"secret"));
    ASSERT_TRUE(buddy.Create(WS_VISIBLE | WS_BORDER | ES_NUMBER | ES_RIGHT, CRect(300, 66, 380, 90), &parent, 108));
    // UDS_AUTOBUDDY takes the sibling created just before, so no control may come between buddy
    // and spin. The spin's own corner position does not last: it moves to the buddy's right edge.
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, CRect(0, 0, 16, 24), &parent, 109));
    spin.SetRange32(1, 9999);
    spin.SetPos32(1200);
    ASSERT_TRUE(multi.Create(WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN,
                             CRect(220, 96, 430, 170), &parent, 110));
    multi.SetWindowText(CString(u"第一行文字\r\n第二行 Second line\r\n第三行"));
    ASSERT_TRUE(push.Create(u"確定", WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(10, 134, 100, 160), &parent, 1));
    ASSERT_TRUE(defPush.Create(u"取消", WS_VISIBLE | BS_PUSHBUTTON, CRect(110, 134, 200, 160), &parent, 2));
    // The line is two pixels high, so the search has only rows 172 and 173 in which to find it.
    ASSERT_TRUE(etched.Create(nullptr, WS_VISIBLE | SS_ETCHEDHORZ, CRect(10, 172, 430, 174), &parent, 111));
    ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_AUTOTICKS, CRect(10, 182, 200, 212), &parent, 112));
    slider.SetTicFreq(10);
    slider.SetPos(30);
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(220, 186, 430, 204), &parent, 113));
    progress.SetPos(60);
    ASSERT_TRUE(hbar.Create(WS_VISIBLE | SBS_HORZ, CRect(10, 222, 200, 238), &parent, 114));
    hbar.SetScrollRange(0, 100);
    hbar.SetScrollPos(40);
    ASSERT_TRUE(vbar.Create(WS_VISIBLE | SBS_VERT, CRect(410, 212, 426, 282), &parent, 115));
    ASSERT_TRUE(frame.Create(u"框線中的文字", WS_VISIBLE | SS_CENTER | SS_SUNKEN, CRect(220, 216, 400, 240), &parent, 116));
    win::settle();

    const QString path = win::grabPng(&parent, QStringLiteral("ctrl"), QStringLiteral("controls"));
    const QImage img(path);
    // An image that failed to load is null and has no pixels to read, so the test stops here.
    ASSERT_FALSE(img.isNull());
    // The controls at the left start at x 10 and end above y 238, so this point shows only the
    // parent.
    const QRgb bg = img.pixel(5, 280);
    // The right and bottom edges are exclusive, as in CRect. Client coordinates serve directly as
    // pixel coordinates, which needs a picture with one pixel per unit.
    const auto drewIn = [&](const CRect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (img.pixel(x, y) != bg)
                    return true;
        return false;
    };
    for (CWnd* p : std::initializer_list<CWnd*>{&group, &push, &check, &radio1, &label, &edit, &multi, &password,
                                                 &buddy, &spin, &hbar, &vbar, &slider, &progress, &etched, &frame}) {
        CRect rc;
        // The rectangle is asked of the control instead of repeated from its creation, because the
        // spin and its buddy were moved and resized by the alignment.
        p->GetWindowRect(&rc);
        parent.ScreenToClient(&rc);
        EXPECT_TRUE(drewIn(rc)) << QString(p->GetClassName()).toStdString() << " id " << p->GetDlgCtrlID();
    }
    // The separator appears because the spin was created without UDS_NOTHOUSANDS.
    EXPECT_EQ(buddy.GetWindowText(), CString(u"1,200"));
}
