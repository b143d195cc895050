// CStatic: clicks reach the parent only with SS_NOTIFY (otherwise the mouse goes through),
// mnemonics and SS_NOPREFIX, bitmaps sizing the control, owner drawing, the parent's colours
// through WM_CTLCOLORSTATIC, etched lines.
#include "CtrlTestSupport.h"

#include "framework/ctrl/CStatic.h"
#include "framework/ctrl/StaticWidget.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace ctrltest;
namespace win = velmet::test::win;

namespace {

// Dark pixels of a grabbed window (its text ink).
int ink(CWnd* p)
{
    // grab() paints the widget into a pixmap of its own, so the count does not depend on what
    // covers the window on the screen.
    const QImage img = p->GetWidget()->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

// Answers CTLCOLOR_STATIC for one control, the one whose handle is in colourOf, and leaves the
// others to the base class. Set colourOf after Create, since the control has no handle before.
class ColourParent : public CtrlParent {
public:
    CBrush brush;
    HWND colourOf;

protected:
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        if (pWnd && pWnd->m_hWnd == colourOf && nCtlColor == CTLCOLOR_STATIC) {
            pDC->SetTextColor(RGB(255, 0, 0));
            return static_cast<HBRUSH>(brush.GetSafeHandle());
        }
        return CtrlParent::OnCtlColor(pDC, pWnd, nCtlColor);
    }
};

} // namespace

TEST(CStatic, OnlyANotifyingStaticTakesTheMouse)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CStatic plain, notify;
    ASSERT_TRUE(plain.Create(u"標籤", WS_VISIBLE | SS_LEFT, CRect(10, 10, 110, 30), &parent, 1));
    ASSERT_TRUE(notify.Create(u"連結", WS_VISIBLE | SS_NOTIFY, CRect(10, 40, 110, 60), &parent, 2));
    // (20, 20) lies inside the plain static's rectangle, x 10 to 110 and y 10 to 30, yet the
    // widget found there is the parent's client area.
    EXPECT_EQ(win::widgetAt(&parent, QPoint(20, 20)), win::clientOf(&parent)) << "the click goes to the parent";
    EXPECT_EQ(win::widgetAt(&parent, QPoint(20, 50)), notify.GetWidget());
    win::click(&notify, QPoint(5, 5));
    // The exact list proves that one click sends one note. It has to be read before the double
    // click, because the parent's notes pile up and are not cleared.
    EXPECT_EQ(parent.codes(WM_COMMAND, 2), (std::vector<UINT>{STN_CLICKED}));
    win::doubleClick(&notify, QPoint(5, 5));
    EXPECT_EQ(parent.countCode(WM_COMMAND, STN_DBLCLK, 2), 1);
}

TEST(CStatic, AmpersandMarksAMnemonicUnlessNoPrefix)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CStatic prefix, noprefix;
    ASSERT_TRUE(prefix.Create(u"&&&&&&&&", WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 1));
    ASSERT_TRUE(noprefix.Create(u"&&&&&&&&", WS_VISIBLE | SS_NOPREFIX, CRect(10, 40, 210, 60), &parent, 2));
    win::settle();
    // "&&" shows one "&" with prefixes, two without.
    const int a = ink(&prefix), b = ink(&noprefix);
    EXPECT_GT(a, 0);
    // Eight ampersands draw as 4 glyphs with prefixes and 8 without, so the ink should about
    // double; the bound of 1.5 leaves room for rendering differences. For a = 100, b must exceed
    // 150.
    EXPECT_GT(b, a * 3 / 2);
    EXPECT_EQ(prefix.GetWindowText(), CString(u"&&&&&&&&")) << "the text itself is kept";
}

TEST(CStatic, BitmapSizesTheControlAndIsDrawn)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    QImage img(20, 12, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    CBitmap bm;
    ASSERT_TRUE(bm.CreateFromImage(img));
    CStatic s;
    ASSERT_TRUE(s.Create(nullptr, WS_VISIBLE | SS_BITMAP, CRect(10, 10, 200, 200), &parent, 1));
    EXPECT_EQ(s.SetBitmap(static_cast<HBITMAP>(bm.GetSafeHandle())), HBITMAP(nullptr));
    EXPECT_EQ(s.GetBitmap(), static_cast<HBITMAP>(bm.GetSafeHandle()));
    CRect rc;
    s.GetClientRect(&rc);
    // The control was created 190 by 190, so this size can only come from the picture.
    EXPECT_EQ(rc.Size(), CSize(20, 12));
    const QImage shown = s.GetWidget()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(10, 6)), QColor(10, 200, 30));
}

TEST(CStatic, OwnerDrawStaticAsksTheParentToDraw)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    std::vector<DRAWITEMSTRUCT> draws;
    parent.onDrawItem = [&](DRAWITEMSTRUCT* dis) {
        draws.push_back(*dis);
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 0, 200));
    };
    CStatic s;
    ASSERT_TRUE(s.Create(u"", WS_VISIBLE | SS_OWNERDRAW, CRect(10, 10, 50, 30), &parent, 4));
    // Forces the pending paint now, without waiting for the event loop, so that the draw is
    // recorded before it is counted.
    s.UpdateWindow();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].CtlType, ODT_STATIC);
    EXPECT_EQ(draws[0].CtlID, 4u);
    EXPECT_EQ(QColor(s.GetSurfaceImage()->pixel(3, 3)), QColor(0, 0, 200));
}

TEST(CStatic, ParentColoursTheTextThroughCtlColor)
{
    ColourParent parent;
    ASSERT_TRUE(parent.brush.CreateSolidBrush(RGB(255, 255, 0)));
    ASSERT_TRUE(parent.CreateParent());
    CStatic s;
    ASSERT_TRUE(s.Create(u"█", WS_VISIBLE, CRect(10, 10, 60, 40), &parent, 1));
    parent.colourOf = s.m_hWnd;
    const QImage shown = s.GetWidget()->grab().toImage();
    // The client area is 50 by 30, so (48, 28) is near its bottom right corner, away from the
    // glyph at the left.
    EXPECT_EQ(QColor(shown.pixel(48, 28)), QColor(255, 255, 0)) << "the brush fills the background";
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += QColor(shown.pixel(x, y)) == QColor(255, 0, 0) ? 1 : 0;
    // Only exact red counts: edge pixels blended with the yellow background are left out.
    EXPECT_GT(red, 10) << "the text in the parent's colour";
}

TEST(CStatic, EtchedLineIsShadowOverLight)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CStatic s;
    ASSERT_TRUE(s.Create(nullptr, WS_VISIBLE | SS_ETCHEDHORZ, CRect(10, 10, 110, 12), &parent, 1));
    const QImage shown = s.GetWidget()->grab().toImage();
    const QPalette pal = s.GetWidget()->palette();
    // The control is 2 pixels high, so row 0 has to be the shadow and row 1 the light.
    EXPECT_EQ(QColor(shown.pixel(50, 0)).rgb(), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(QColor(shown.pixel(50, 1)).rgb(), pal.color(QPalette::Light).rgb());
}
