// DialogTemplate: dialog base units from the dialog font (through the device context's own
// metrics), dialog units to pixels, the registry, and controls made from the template.
#include "DialogTestSupport.h"

#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"

#include <QFont>

#include <gtest/gtest.h>

using namespace dlgtest;
namespace win = velmet::test::win;

// Measures the same face and size a second time, on a device context of the test's own, and
// expects the template to agree.
TEST(DialogTemplate, BaseUnitsComeFromTheDcMetricsOfTheDialogFont)
{
    struct Case {
        const char16_t* face;
        int points;
    };
    const Case cases[] = {{u"新細明體", 9}, {u"新細明體", 12}, {u"Arial", 8}, {u"Times New Roman", 10}};
    for (const Case& c : cases) {
        DialogTemplate t;
        t.fontFace = CString(c.face);
        t.nPointSize = c.points;
        const CSize base = t.GetBaseUnits();

        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CFont font;
        // The size is in tenths of a point, so 9 points are passed as 90.
        ASSERT_TRUE(font.CreatePointFont(c.points * 10, QString::fromUtf16(c.face), &dc));
        CFont* old = dc.SelectObject(&font);
        TEXTMETRICW tm{};
        ASSERT_TRUE(dc.GetTextMetrics(&tm));
        const CSize letters = dc.GetTextExtent(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // font is destroyed before dc, being declared after it, so the old font has to be selected
        // again first.
        dc.SelectObject(old);

        const std::string what = QString::fromUtf16(c.face).toStdString() + " " + std::to_string(c.points);
        // Adding 26, half of 52, before the integer division does the rounding: a width of 338 is
        // 6.5 per letter and gives 364 / 52 = 7.
        EXPECT_EQ(base.cy, tm.tmHeight) << what;
        // The average of the 52 letters, rounded half up.
        EXPECT_EQ(base.cx, (letters.cx + 26) / 52) << what;
        // Keeps the comparison from passing on a failed measurement, where both sides could be 0.
        EXPECT_GT(base.cx, 2) << what;
    }
}

TEST(DialogTemplate, DialogUnitsMapWithRounding)
{
    DialogTemplate t;
    const CSize base = t.GetBaseUnits();
    // Windows' 9-point interface font gives about 6 x 12 pixels per 4 x 8 units.
    EXPECT_GE(base.cx, 5);
    EXPECT_LE(base.cx, 9);
    EXPECT_GE(base.cy, 12);
    EXPECT_LE(base.cy, 17);
    const CRect cases[] = {CRect(0, 0, 4, 8), CRect(1, 1, 3, 3), CRect(7, 7, 57, 21), CRect(-2, -5, 301, 199)};
    for (const CRect& u : cases) {
        // The four edges are scaled one by one, not position and size. With a base height of 12, a
        // top of -5 is -7.5 pixels and becomes -8.
        const CRect px = DialogTemplate::MapRect(u, t.GetFont());
        EXPECT_EQ(px, CRect(MulDiv(u.left, base.cx, 4), MulDiv(u.top, base.cy, 8), MulDiv(u.right, base.cx, 4),
                            MulDiv(u.bottom, base.cy, 8)));
    }
    EXPECT_EQ(DialogTemplate::MapRect(CRect(0, 0, 4, 8), t.GetFont()), CRect(0, 0, base.cx, base.cy));
    // A half pixel rounds away from zero: 1 unit of a base of 6 is 1.5 pixels.
    if (base.cx == 6) {
        EXPECT_EQ(DialogTemplate::MapRect(CRect(1, 0, 0, 0), t.GetFont()).left, 2);
    }
    // A bigger font gives bigger units.
    DialogTemplate big;
    big.nPointSize = 18;
    EXPECT_GT(big.GetBaseUnits().cy, base.cy);
}

TEST(DialogTemplate, RegistryFindsByIdAndReplaces)
{
    DialogTemplate t;
    t.nID = 9301;
    t.caption = CString(u"一");
    DialogTemplate::Register(t);
    const DialogTemplate* p = DialogTemplate::Find(9301);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetCaption(), CString(u"一"));
    t.caption = CString(u"二");
    DialogTemplate::Register(t);
    // A pointer from Find stays good when the same id is registered again, and shows the new
    // contents.
    EXPECT_EQ(DialogTemplate::Find(9301), p) << "the same place";
    EXPECT_EQ(p->GetCaption(), CString(u"二"));
    EXPECT_EQ(DialogTemplate::Find(9302), nullptr);
    EXPECT_TRUE(DialogTemplate::Unregister(9301));
    EXPECT_EQ(DialogTemplate::Find(9301), nullptr);
    EXPECT_FALSE(DialogTemplate::Unregister(9301));
}

TEST(DialogTemplate, CreateControlsInAnyWindow)
{
    CWndT<QWidget> parent;
    ASSERT_TRUE(parent.CreateEx(0, u"AfxWnd", u"bar", WS_POPUP | WS_VISIBLE, 0, 0, 400, 60, HWND(), 0));
    DialogTemplate t;
    t.Add(11, u"Button", u"按鈕", kPush | WS_TABSTOP, 4, 4, 40, 14)
        .Add(12, u"Edit", u"文字", WS_TABSTOP, 50, 4, 60, 14)
        .Add(13, u"NoSuchClass", u"", 0, 0, 0, 10, 10);
    t.items.back().dwStyle &= ~WS_VISIBLE;
    t.Add(14, u"Button", u"隱藏", kPush, 120, 4, 40, 14);
    // Button 11 shows although no WS_VISIBLE was passed for it, so a hidden control needs the bit
    // cleared after Add.
    t.items.back().dwStyle &= ~WS_VISIBLE;
    t.CreateControls(&parent);
    ASSERT_NE(parent.GetDlgItem(11), nullptr);
    EXPECT_EQ(parent.GetDlgItem(13), nullptr) << "an unknown class is left out";
    EXPECT_EQ(win::text(&parent, 12), CString(u"文字"));
    EXPECT_TRUE(parent.GetDlgItem(11)->IsWindowVisible());
    EXPECT_FALSE(parent.GetDlgItem(14)->IsWindowVisible());
    CRect rc;
    parent.GetDlgItem(12)->GetWindowRect(&rc);
    // GetWindowRect answers in screen coordinates, while the template places controls in the
    // parent's client area.
    parent.ScreenToClient(&rc);
    // Add takes a position and a size, MapRect the edges: 50 + 60 = 110 and 4 + 14 = 18.
    EXPECT_EQ(rc, t.MapRect(CRect(50, 4, 110, 18)));
    // The controls carry the dialog font.
    CFont* pFont = parent.GetDlgItem(12)->GetFont();
    ASSERT_NE(pFont, nullptr);
    LOGFONTW lf{};
    pFont->GetLogFont(&lf);
    EXPECT_EQ(CFont::FaceName(lf), QStringLiteral("新細明體"));
    // 9 points at 96 pixels per inch are 9 * 96 / 72 = 12 pixels; the minus sign marks an em
    // height.
    EXPECT_EQ(lf.lfHeight, -12);
    // Their objects go with their windows.
    parent.DestroyWindow();
}

TEST(DialogTemplate, TextsComeFromTheStringTableWhenGivenById)
{
    DialogTemplate t;
    t.caption = CString(u"後備");
    // Id 0 means that no table text is asked for, so the caption itself is used.
    t.nCaptionID = 0;
    EXPECT_EQ(t.GetCaption(), CString(u"後備"));
    t.nCaptionID = 59999; // no table entry: the text stays
    EXPECT_EQ(t.GetCaption(), CString(u"後備"));
    t.AddWithTextId(1, u"Button", 59999, 0, 0, 0, 1, 1);
    // An item added by text id carries no text of its own to fall back on, so a missing table
    // entry leaves it empty.
    EXPECT_EQ(t.items.back().GetText(), CString());
}
