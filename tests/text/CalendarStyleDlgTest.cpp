// The calendar properties dialog of a month grid opened from the view: a day's own number
// colour stays with that day when another day is chosen, Cancel leaves the grid as it was, OK
// with two texts selected is one undo step "月曆屬性" for both, and the flag word keeps only the
// dialog's own boxes. The year-and-month dialog reached from the template designer's calendar
// attribute dialog hands its year and month back.
#include "document/DocumentTestSupport.h"
#include "view/ViewTestSupport.h"
#include "controls/CColorBtn.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/docview/CFrameWnd.h"
#include "resources/CalendarDialogs.h"
#include "resources/TextDialogs.h"
#include "support/WinTestKit.h"
#include "text/CCalenAttrDlg.h"
#include "text/CCalendarStyleDlg.h"
#include "text/CDrawText.h"
#include "text/CDtpCalendarDlg.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

// act runs on the first visible modal dialog of type D once it shows, and must close it.
template <typename D> bool WithDialog(const std::function<void()>& open, const std::function<void(D&)>& act)
{
    // Set before act runs and tested on each tick, because act may process events itself and the
    // timer would then start it a second time on the same dialog.
    bool shown = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* pDlg = dynamic_cast<D*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        if (shown || !pDlg || !pDlg->IsWindowVisible())
            return;
        shown = true;
        act(*pDlg);
    });
    timer.start();
    // open blocks in the dialog's modal loop, and the timer fires inside that loop. That is why
    // act has to close the dialog: otherwise open doesn't return.
    open();
    timer.stop();
    // False means that open came back without a visible dialog of type D, so act never ran.
    // Callers assert on this, since checks inside act would otherwise be skipped unnoticed.
    return shown;
}

// Clicks the middle of the control's client area with a mouse event, so the button's own handling
// is tested too, not just the dialog's handler.
void Click(CWnd& button)
{
    CRect rc;
    button.GetClientRect(&rc);
    win::click(&button, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
}

class CalendarStyleDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        // The document is a fixture member and must not delete itself when its frame goes.
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        // A fatal failure here ends SetUp and keeps the test body from running with a null view.
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
        win::settle();
    }
    // The frame and its view go first, while the document they show still exists; fixture members
    // are destroyed only after TearDown.
    void TearDown() override
    {
        if (pFrame)
            pFrame->DestroyWindow();
        win::settle();
    }
    // Puts a grid for March 2026 on the page; the month counts from 1 here, but from 0 in the
    // month list of the dialog.
    CDrawText* AddGrid(const CRect& rect, WORD wFlags)
    {
        auto* pGrid = new CDrawText(&rect, TRUE, wFlags);
        pGrid->m_nCalendarRole = CAL_ROLE_NEWBODY;
        pGrid->m_wYear = 2026;
        pGrid->m_wMonth = 3;
        page->AddObject(pGrid);
        return pGrid;
    }
    // OnOpen returns only after act has closed the dialog, so *pResult is written after everything
    // in act. The return value tells whether the dialog appeared, not whether it was accepted.
    bool Open(CDrawText* pGrid, const std::function<void(CCalendarStyleDlg&)>& act, BOOL* pResult = nullptr)
    {
        return WithDialog<CCalendarStyleDlg>(
            [&] {
                const BOOL result = pGrid->OnOpen(view, 0);
                if (pResult)
                    *pResult = result;
            },
            act);
    }
    static void Choose(CCalendarStyleDlg& dlg, COLORREF cr)
    {
        // The button gets the colour before the message is sent, so that both agree when the
        // dialog handles the choice.
        dlg.m_btnColor.SetColor(cr);
        dlg.SendMessage(WM_COLORBTN_CHOSEN, IDC_CALSTYLE_COLOR, LPARAM(cr));
    }
    static void ChooseTarget(CCalendarStyleDlg& dlg, int nTarget)
    {
        dlg.m_comboTarget.SetCurSel(nTarget);
        // Setting a combo box's selection from code sends no CBN_SELCHANGE, so the notice that a
        // user's choice would cause is sent by hand.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CALSTYLE_COLOR_TARGET, CBN_SELCHANGE),
                        LPARAM(dlg.m_comboTarget.GetSafeHwnd().toParam()));
    }
    // A left click on the dialog over the middle of a day's cell of the preview.
    static void ClickDay(CCalendarStyleDlg& dlg, int nDay)
    {
        const CPreviewMonth& p = dlg.m_preview;
        // The divisions below need a row count, which is there only once the preview has been
        // painted; let the window settle before calling this.
        ASSERT_GT(p.m_nRows, 0) << "the preview was painted";
        const int rowHeight = p.m_rectClient.Height() / p.m_nRows;
        // Pixels that don't divide evenly among the rows lie above the first row. A height of 200
        // with 7 rows gives rows of 28 and a rest of 4.
        const int rest = p.m_rectClient.Height() % p.m_nRows;
        const int cellWidth = p.m_rectClient.Width() / 7;
        // With the first weekday 0, day 9 has index 8 and so falls in row 1, column 1; with the
        // first weekday 6 it has index 14 and falls in row 2, column 0. The weekday and month
        // headings, where shown, each push the days down one more row.
        int row = (nDay - 1 + p.m_nFirstWeekday) / 7;
        if (p.m_dwCalendarFlags & CAL_FLAG_WEEK)
            ++row;
        if (p.m_dwCalendarFlags & CAL_FLAG_MONTH)
            ++row;
        const int column = (nDay - 1 + p.m_nFirstWeekday) % 7;
        const int x = p.m_nOffsetX + column * cellWidth + cellWidth / 2;
        // The offsets turn a point of the preview into one of the dialog, which is the window that
        // gets the click. The shift is taken from CPreviewMonth itself so that this helper follows
        // any change to it.
        const int y = p.m_nOffsetY + rest + row * rowHeight + rowHeight / 2 - CPreviewMonth::kNonPlannerClickShift;
        dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    }
    int Steps() { return doc.GetCommandProcessor()->GetCount(); }
    // Gives an empty string when there is no current command, so a comparison fails instead of
    // crashing.
    CString CurrentStepName()
    {
        CCommand* pCurrent = doc.GetCommandProcessor()->GetCurrent();
        return pCurrent ? pCurrent->GetName() : CString();
    }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

} // namespace

// Day colours are indexed by the day itself, from 1. Day 9 starts with a colour of its own and day
// 5 with none, so a colour leaking from one day to the other shows up in either direction.
TEST_F(CalendarStyleDlgTest, ADaysColourStaysWithItWhenAnotherDayIsChosen)
{
    CDrawText* pGrid = AddGrid(CRect(100, 100, 550, 430), 0x27);
    *pGrid->DayNumberColor(9) = kBlue;
    view->Select(pGrid, FALSE);
    const int steps = Steps();
    ASSERT_TRUE(Open(pGrid, [](CCalendarStyleDlg& dlg) {
        EXPECT_EQ(dlg.GetTarget(), int(CCalendarStyleDlg::kTargetDay));
        EXPECT_EQ(dlg.m_nSelectedDay, 1);
        // Lets the preview be painted, without which ClickDay has no row count to work with.
        win::settle();
        ClickDay(dlg, 5);
        EXPECT_EQ(dlg.m_nSelectedDay, 5) << "a click on the preview chooses the day under it";
        Choose(dlg, kRed);
        dlg.SelectDay(9);
        EXPECT_EQ(dlg.m_crDayNumbers[5], kRed) << "day 5 keeps the colour chosen for it";
        EXPECT_EQ(dlg.m_btnColor.GetColor(), kBlue) << "the button shows day 9's own colour";
        dlg.SelectDay(5);
        EXPECT_EQ(dlg.m_btnColor.GetColor(), kRed);
        EXPECT_EQ(dlg.m_crDayNumbers[9], kBlue);
        win::settle();
        win::grabPng(&dlg, QStringLiteral("text"), QStringLiteral("calendar-style-dialog"));
        Click(dlg.m_btnOK);
    }));
    EXPECT_EQ(*pGrid->DayNumberColor(5), kRed);
    EXPECT_EQ(*pGrid->DayNumberColor(9), kBlue);
    // Day 6 was never chosen, so it must still have no colour of its own.
    EXPECT_EQ(*pGrid->DayNumberColor(6), kNoColourValue);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(QString(CurrentStepName()), QStringLiteral("月曆屬性"));
    view->OnEditUndo();
    // The undo takes day 5 back to having no colour, not to the blue of day 9.
    EXPECT_EQ(*pGrid->DayNumberColor(5), kNoColourValue);
}

TEST_F(CalendarStyleDlgTest, CancelLeavesTheGridAsItWas)
{
    CDrawText* pGrid = AddGrid(CRect(100, 100, 550, 430), 0x27);
    *pGrid->DayNumberColor(2) = kBlue;
    view->Select(pGrid, FALSE);
    // The stored bytes cover everything the grid saves, so a change in a field this test doesn't
    // name is caught as well.
    const QByteArray before = doctest::store(*pGrid, &doc);
    const int steps = Steps();
    // Cleared after the grid has been added, so that the check at the end sees only what the
    // dialog did.
    doc.SetModifiedFlag(FALSE);
    // Starts as TRUE so that the FALSE expected later must come from OnOpen.
    BOOL result = TRUE;
    ASSERT_TRUE(Open(
        pGrid,
        [](CCalendarStyleDlg& dlg) {
            dlg.SelectDay(2);
            Choose(dlg, kRed);
            dlg.SelectDay(7);
            Choose(dlg, kGreen);
            ChooseTarget(dlg, CCalendarStyleDlg::kTargetText);
            // Switching the target has to load that target's colour into the button: the text's 0,
            // not the green just chosen for day 7.
            EXPECT_EQ(dlg.m_btnColor.GetColor(), COLORREF(0));
            Choose(dlg, kBlue);
            EXPECT_EQ(dlg.m_preview.m_crText, kBlue) << "the preview follows at once";
            win::clickItem(&dlg, IDC_CALSTYLE_LUNAR);
            win::clickItem(&dlg, IDC_CALSTYLE_GRID_HORIZONTAL);
            win::clickItem(&dlg, IDC_CALSTYLE_BOLD);
            EXPECT_EQ(dlg.m_preview.m_nGridStyle, 3);
            Click(dlg.m_btnCancel);
            // act is still running inside the dialog's modal call, so the dialog object can be
            // read after the click on Cancel.
            EXPECT_EQ(dlg.m_crDayNumbers[2], kBlue) << "the day colours come back from the backup";
            EXPECT_EQ(dlg.m_crDayNumbers[7], kNoColourValue);
        },
        &result));
    EXPECT_FALSE(result);
    EXPECT_EQ(doctest::store(*pGrid, &doc), before);
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CalendarStyleDlgTest, OkWithTwoTextsSelectedIsOneUndoStep)
{
    // The two grids start with different flag words and text colours, to tell apart what the
    // dialog writes to both from what it leaves alone.
    CDrawText* pGrid = AddGrid(CRect(100, 100, 550, 430), 0x27 | CAL_FLAG_HIDE_WEEK);
    CDrawText* pOther = AddGrid(CRect(100, 500, 550, 830), 0x03);
    pOther->m_crText = kGreen;
    view->Select(pGrid, FALSE);
    view->Select(pOther, TRUE);
    // Both texts are stored before the dialog opens, because a single undo has to restore them
    // both.
    const QByteArray grid = doctest::store(*pGrid, &doc), other = doctest::store(*pOther, &doc);
    const int steps = Steps();
    ASSERT_TRUE(Open(pGrid, [](CCalendarStyleDlg& dlg) {
        // The week box is on even though the Hide Week flag is set: the dialog doesn't take that
        // flag into account here.
        EXPECT_TRUE(dlg.m_bWeek);
        EXPECT_TRUE(dlg.m_bLunar);
        win::clickItem(&dlg, IDC_CALSTYLE_GRID_VERTICAL);
        ChooseTarget(dlg, CCalendarStyleDlg::kTargetSaturday);
        Choose(dlg, kRed);
        Click(dlg.m_btnOK);
    }));
    for (CDrawText* pText : {pGrid, pOther}) {
        EXPECT_EQ(pText->m_nGridStyle, 2);
        // Style 5 is PS_NULL, the Windows pen that draws nothing.
        EXPECT_EQ(pText->m_border.pen.lopnStyle, 5) << "no frame pen but for the full grid";
        EXPECT_EQ(pText->GetSaturdayColor(), kRed);
        // The second text started with 0x03 and no flag box was clicked, yet it ends with 0x27:
        // the flag word of the opened grid goes to both texts, unlike the text colour checked
        // below.
        EXPECT_EQ(pText->m_wCalendarFlags, WORD(0x27)) << "Hide Week is not the dialog's: it goes";
    }
    EXPECT_EQ(pOther->m_crText, kGreen) << "an unchanged value stays each text's own";
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(QString(CurrentStepName()), QStringLiteral("月曆屬性"));
    view->OnEditUndo();
    EXPECT_EQ(doctest::store(*pGrid, &doc), grid);
    EXPECT_EQ(doctest::store(*pOther, &doc), other);
}

TEST_F(CalendarStyleDlgTest, TheYearAndMonthButtonChangesThePreviewsMonth)
{
    CDrawText* pGrid = AddGrid(CRect(100, 100, 550, 430), 0x27);
    view->Select(pGrid, FALSE);
    ASSERT_TRUE(Open(pGrid, [](CCalendarStyleDlg& dlg) {
        EXPECT_TRUE(dlg.m_btnYearMonth.IsWindowVisible());
        // A second WithDialog runs inside the first. It has its own timer and flag, and
        // OnYearMonth returns only once the inner dialog is closed, so the preview can be checked
        // straight afterwards.
        const bool asked = WithDialog<CDtpCalendarDlg>([&] { dlg.OnYearMonth(); },
                                                        [](CDtpCalendarDlg& ym) {
                                                            // The list counts from 0, so March is row 2; row 7,
                                                            // chosen next, is August and comes back as month 8.
                                                            EXPECT_EQ(ym.m_listMonths.GetCurSel(), 2);
                                                            ym.m_listMonths.SetCurSel(7);
                                                            ym.SetDlgItemText(IDC_CALYM_YEAR, CString(u"2031"));
                                                            Click(ym.m_btnOK);
                                                        });
        EXPECT_TRUE(asked);
        EXPECT_EQ(dlg.m_preview.m_nYear, 2031);
        EXPECT_EQ(dlg.m_preview.m_nMonth, 8);
        Click(dlg.m_btnOK);
    }));
    // The preview changed at once, but the grid takes the new year and month through OK in the
    // outer dialog.
    EXPECT_EQ(pGrid->m_wYear, 2031);
    EXPECT_EQ(pGrid->m_wMonth, 8);
}

// The dialog runs without a view or a document, so the values can only travel through its own
// m_wYear and m_wMonth.
TEST(CalenAttrDlgTest, YearAndMonthComeBackFromTheYearAndMonthDialog)
{
    InstallStrings();
    CCalenAttrDlg dlg;
    dlg.m_wYear = 2020;
    dlg.m_wMonth = 2;
    ASSERT_TRUE(WithDialog<CCalenAttrDlg>([&] { dlg.DoModal(); },
                                          [](CCalenAttrDlg& attr) {
                                              CWnd* pButton = attr.GetDlgItem(IDC_CALATTR_YEARMONTH);
                                              ASSERT_NE(pButton, nullptr);
                                              EXPECT_TRUE(pButton->IsWindowVisible());
                                              // The result isn't checked here, but if the inner
                                              // dialog didn't appear, the month would stay 2 and
                                              // the last check would fail.
                                              WithDialog<CDtpCalendarDlg>([&] { win::clickItem(&attr, IDC_CALATTR_YEARMONTH); },
                                                                          [](CDtpCalendarDlg& ym) {
                                                                              EXPECT_EQ(ym.m_listMonths.GetCurSel(), 1);
                                                                              // Row 10 is November, stored as 11. The year field
                                                                              // isn't touched, so 2020 has to come back unchanged.
                                                                              ym.m_listMonths.SetCurSel(10);
                                                                              Click(ym.m_btnOK);
                                                                          });
                                              win::grabPng(&attr, QStringLiteral("text"), QStringLiteral("calendar-attribute-dialog"));
                                              Click(attr.m_btnOK);
                                          }));
    EXPECT_EQ(dlg.m_wYear, 2020);
    EXPECT_EQ(dlg.m_wMonth, 11);
}
