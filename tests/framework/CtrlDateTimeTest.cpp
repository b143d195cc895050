// CDateTimeCtrl: the date shown in the display format, the format changed with the date kept,
// an invalid value shown empty, a date changed in the box told to the parent, and a control
// made from a dialog template by its class name.
#include "CtrlTestSupport.h"

#include "framework/ctrl/CDateTimeCtrl.h"
#include "framework/ctrl/ControlFactory.h"

#include <QDateEdit>

#include <gtest/gtest.h>

using namespace ctrltest;

namespace {

constexpr int IDC_DATE = 40;

} // namespace

TEST(CDateTimeCtrl, ShowsTheDateInItsFormatAndAnInvalidValueEmpty)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CDateTimeCtrl date;
    ASSERT_TRUE(date.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 160, 34), &parent, IDC_DATE));
    ASSERT_NE(date.GetQDateEdit(), nullptr);
    struct Case {
        const char16_t* format;
        const char* shown;
    };
    date.SetTime(QDate(2013, 8, 1));
    for (const Case& c : {Case{u"yyyy-MM-dd", "2013-08-01"}, Case{u"yyyy/MM/dd", "2013/08/01"},
                          Case{u"yyyy.MM.dd", "2013.08.01"}}) {
        SCOPED_TRACE(c.shown);
        ASSERT_TRUE(date.SetFormat(CString(c.format)));
        EXPECT_EQ(date.GetTime(), QDate(2013, 8, 1));
        EXPECT_EQ(date.GetDisplayText(), CString(QString::fromLatin1(c.shown)));
        EXPECT_EQ(date.GetQDateEdit()->text(), QString::fromLatin1(c.shown));
    }
    // Invalid: no date, an empty box, also after the format changes.
    date.SetTime(QDate(2013, 2, 30));
    EXPECT_FALSE(date.GetTime().isValid());
    EXPECT_TRUE(date.GetDisplayText().isEmpty());
    EXPECT_TRUE(date.GetQDateEdit()->text().trimmed().isEmpty());
    date.SetFormat(CString(u"yyyy-MM-dd"));
    EXPECT_FALSE(date.GetTime().isValid());
    // Setting a date again shows it; setting one does not tell the parent.
    date.SetTime(QDate(2020, 1, 2));
    EXPECT_EQ(date.GetQDateEdit()->text(), QStringLiteral("2020-01-02"));
    EXPECT_EQ(parent.countCode(WM_NOTIFY, DTN_DATETIMECHANGE, IDC_DATE), 0);
}

TEST(CDateTimeCtrl, AChangeInTheBoxIsToldToTheParent)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CDateTimeCtrl date;
    ASSERT_TRUE(date.Create(WS_VISIBLE, CRect(10, 10, 160, 34), &parent, IDC_DATE));
    date.SetTime(QDate(2013, 8, 1));
    date.GetQDateEdit()->setDate(QDate(2013, 8, 2));
    EXPECT_EQ(date.GetTime(), QDate(2013, 8, 2));
    EXPECT_EQ(parent.countCode(WM_NOTIFY, DTN_DATETIMECHANGE, IDC_DATE), 1);
}

TEST(CDateTimeCtrl, IsMadeByItsClassName)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CWnd* pWnd = ControlFactory::CreateControl(QStringLiteral("SysDateTimePick32"), CString(), WS_VISIBLE,
                                               CRect(10, 10, 160, 34), &parent, IDC_DATE);
    ASSERT_NE(pWnd, nullptr);
    EXPECT_NE(dynamic_cast<CDateTimeCtrl*>(pWnd), nullptr);
    EXPECT_EQ(parent.GetDlgItem(IDC_DATE), pWnd);
    pWnd->DestroyWindow();
}
