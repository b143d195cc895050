// CGdiObject: handles, stock objects, temporary wrappers and lifetime while selected.
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"

#include "framework/DcTestSupport.h"

#include <gtest/gtest.h>

// Follows GDI handles and the wrappers around them through creation, selection and deletion. A
// handle is looked up in a shared table, and FromHandle gives either the wrapper that owns it or a
// temporary one, which lasts until DeleteTempMap. Selecting into a CDC returns the wrapper
// selected before, and the DC keeps drawing with an object whose handle is already gone. Stock
// objects stand apart, since deleting them succeeds without effect.
TEST(CGdiObject, StockObjectsAreSharedAndNeverDeleted)
{
    struct Case {
        int index;
        UINT type;
    };
    const Case cases[] = {
        {WHITE_BRUSH, OBJ_BRUSH}, {LTGRAY_BRUSH, OBJ_BRUSH}, {GRAY_BRUSH, OBJ_BRUSH}, {DKGRAY_BRUSH, OBJ_BRUSH},
        {BLACK_BRUSH, OBJ_BRUSH}, {NULL_BRUSH, OBJ_BRUSH},   {WHITE_PEN, OBJ_PEN},    {BLACK_PEN, OBJ_PEN},
        {NULL_PEN, OBJ_PEN},      {SYSTEM_FONT, OBJ_FONT},   {DEFAULT_GUI_FONT, OBJ_FONT},
        {ANSI_VAR_FONT, OBJ_FONT},
    };
    for (const Case& c : cases) {
        HGDIOBJ h = GetStockObject(c.index);
        ASSERT_NE(h, nullptr) << c.index;
        EXPECT_EQ(GetStockObject(c.index), h);
        EXPECT_EQ(GetObjectType(h), c.type);
        EXPECT_TRUE(DeleteObject(h));
        EXPECT_EQ(GetObjectType(h), c.type) << "a stock object survives DeleteObject";
        CGdiObject* w = CGdiObject::FromHandle(h);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->m_hObject, h);
    }
    EXPECT_EQ(GetStockObject(STOCK_LAST + 1), nullptr);
    LOGBRUSH lb{};
    CBrush::FromHandle(GetStockObject(NULL_BRUSH))->GetLogBrush(&lb);
    EXPECT_EQ(lb.lbStyle, BS_NULL);
    CBrush gray;
    ASSERT_TRUE(gray.CreateStockObject(GRAY_BRUSH));
    gray.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
}

TEST(CGdiObject, SelectObjectReturnsWhatWasSelected)
{
    QImage img = dctest::filledImage(4, 4);
    CDC dc(&img);
    CPen a(PS_SOLID, 0, RGB(255, 0, 0)), b(PS_SOLID, 0, RGB(0, 255, 0));
    CPen* first = dc.SelectObject(&a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_hObject, GetStockObject(BLACK_PEN)); // a new DC has the black pen
    EXPECT_EQ(dc.SelectObject(&b), &a);
    // Here first wraps the stock pen, so selecting it puts the DC back to its initial pen.
    EXPECT_EQ(dc.SelectObject(first), &b);
    EXPECT_EQ(dc.GetCurrentPen(), first);
    CGdiObject* stock = dc.SelectStockObject(NULL_BRUSH);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->m_hObject, GetStockObject(WHITE_BRUSH));
    // The cast picks the CPen overload. A null pointer, a wrapper without a handle and a null
    // handle all give a null result.
    EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
    CPen empty;
    EXPECT_EQ(dc.SelectObject(&empty), nullptr);
    EXPECT_EQ(dc.SelectObject(HGDIOBJ(nullptr)), nullptr);
    EXPECT_NE(dc.SelectObject(a.m_hObject), nullptr);
}

TEST(CGdiObject, ASelectedObjectOutlivesItsWrapper)
{
    QImage img = dctest::filledImage(6, 2);
    CDC dc(&img);
    HGDIOBJ h;
    {
        CPen red(PS_SOLID, 0, RGB(255, 0, 0));
        // The handle is copied now because the wrapper is gone by the time it is checked.
        h = red.m_hObject;
        dc.SelectObject(&red);
    } // the wrapper deletes the object while it is selected
    EXPECT_EQ(GetObjectType(h), 0u); // gone from the handle table
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);
    EXPECT_EQ(dctest::rgbAt(img, 2, 0), 0xFF0000u); // yet the DC still draws with it
    CPen* current = dc.GetCurrentPen(); // a temporary wrapper for the orphaned pen
    ASSERT_NE(current, nullptr);
    LOGPEN lp{};
    current->GetLogPen(&lp);
    EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
    CPen* previous = dc.SelectStockObject(BLACK_PEN) ? current : nullptr;
    EXPECT_NE(previous, nullptr);
    // Frees the temporary wrappers, so current must not be used after this.
    CGdiObject::DeleteTempMap();
}

TEST(CGdiObject, AttachDetachAndTemporaryWrappers)
{
    CBrush owner(RGB(1, 2, 3));
    HGDIOBJ h = owner.Detach();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(owner.m_hObject, nullptr);
    EXPECT_EQ(GetObjectType(h), OBJ_BRUSH); // the handle lives on until DeleteObject
    CGdiObject* temp = CGdiObject::FromHandle(h);
    ASSERT_NE(temp, nullptr);
    // Repeated lookups give the same temporary wrapper, not a new one each time.
    EXPECT_EQ(CGdiObject::FromHandle(h), temp);
    {
        CBrush again;
        ASSERT_TRUE(again.Attach(h));
        EXPECT_EQ(CGdiObject::FromHandle(h), &again); // attaching makes the wrapper permanent
        // Without this Detach the destructor of again would delete the brush at the end of the
        // block, and the DeleteObject(h) further down would return false.
        again.Detach();
        EXPECT_EQ(CGdiObject::FromHandle(h), temp);
    }
    // From here temp is dangling; only the handle h is still used.
    CGdiObject::DeleteTempMap();
    EXPECT_TRUE(DeleteObject(h));
    // The first call removed the handle from the table, so a second deletion reports failure.
    EXPECT_FALSE(DeleteObject(h));
    EXPECT_EQ(CGdiObject::FromHandle(h), nullptr);

    CBrush made(RGB(4, 5, 6));
    EXPECT_EQ(CGdiObject::FromHandle(made.m_hObject), &made);
    EXPECT_TRUE(made.CreateSolidBrush(RGB(7, 8, 9))); // re-creating replaces (and deletes) the old brush
    LOGBRUSH lb{};
    made.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, RGB(7, 8, 9));
    EXPECT_TRUE(made.DeleteObject());
    EXPECT_FALSE(made.DeleteObject());
    // With no handle attached there is no record to describe, so the size returned is 0.
    EXPECT_EQ(made.GetObject(0, nullptr), 0);
}
