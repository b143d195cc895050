// A month calendar made as a user makes one, in the real program on an X server of its own:
// the start screen's calendar kind and the template browser's blank document, a planner grid
// from Insert (its year and month taken as offered, a note typed for the day it opens on), the
// page's year and month changed from the Page menu, a second day's note typed after a double
// click on the grid, and the page printed. The printed page shows the new month with both notes.
// Screenshots go to build/test-output/calendar-desktop/.
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The year-and-month dialog ("月曆", 186 x 172 dialog units): the year field, the month list
// and OK.
constexpr QSize kYearMonthUnits(186, 172);
constexpr QPoint kYearField(39, 25);
constexpr QPoint kMonthList(137, 40);
constexpr QPoint kYearMonthOk(100, 155);
// The planner dialog ("計畫型月曆", 330 x 236): the day's text field and OK.
constexpr QSize kPlannerUnits(330, 236);
constexpr QPoint kPlannerText(107, 200);
constexpr QPoint kPlannerOk(240, 222);

class CalendarDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        SetUpDesktop(QStringLiteral("calendar-desktop"), {"pdftotext", "pdfinfo"});
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pdf = m_root.filePath(QStringLiteral("printed/calendar.pdf"));
        QDir().mkpath(QFileInfo(m_pdf).path());
        ASSERT_TRUE(PrintInto(m_pdf));
    }
    // Fills the year-and-month dialog: the year typed, the month picked from the list by keys.
    void ChooseYearMonth(const QString& dialog, int year, int month)
    {
        ActivateWindow(dialog);
        Settle();
        ClickIn(dialog, InDialog(dialog, kYearField, kYearMonthUnits));
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        Type(QString::number(year));
        ClickIn(dialog, InDialog(dialog, kMonthList, kYearMonthUnits));
        Xdo({QStringLiteral("key"), QStringLiteral("Home")});
        for (int m = 1; m < month; ++m)
            Xdo({QStringLiteral("key"), QStringLiteral("Down")});
        Shot(QStringLiteral("year-month-%1-%2").arg(year).arg(month));
        ClickIn(dialog, InDialog(dialog, kYearMonthOk, kYearMonthUnits));
    }

    // Types a note into the planner dialog for the day it shows, and presses OK.
    void WriteNote(const QString& dialog, const QString& note, const QString& shot)
    {
        ActivateWindow(dialog);
        Settle();
        ClickIn(dialog, InDialog(dialog, kPlannerText, kPlannerUnits));
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        Type(note);
        Shot(shot);
        ClickIn(dialog, InDialog(dialog, kPlannerOk, kPlannerUnits));
    }

    QString m_pdf;
};

} // namespace

TEST_F(CalendarDesktop, FromTheStartScreenToThePrintedMonth)
{
    // The start screen's calendar kind, then the template browser's blank document.
    const std::optional<QString> main = NewBlankDocument(kCalendarKind);
    ASSERT_TRUE(main) << "the calendar kind gave no main window";
    RestPointer();
    const QRect view(100, 100, 1080, 850);
    const QImage blank = SettledShot(QStringLiteral("2-blank-calendar"));

    // Insert > 計畫型月曆: the month offered is taken, then the planner opens on its day.
    KeyAndWaitChange(*main, "alt+i");
    SendKeys(QStringLiteral("p"));
    Settle();
    SendKeys(QStringLiteral("p"));
    Settle();
    Shot(QStringLiteral("3-insert-menu"));
    SendKeys(QStringLiteral("Return"));
    const std::optional<QString> offered = WaitWindow(QStringLiteral("^月曆$"));
    ASSERT_TRUE(offered) << "Insert > 計畫型月曆 asked for no year and month";
    Settle();
    ClickIn(*offered, InDialog(*offered, kYearMonthOk, kYearMonthUnits));
    const std::optional<QString> planner = WaitWindow(QStringLiteral("^計畫型月曆$"));
    ASSERT_TRUE(planner) << "the new planner grid opened no planner dialog";
    WriteNote(*planner, QStringLiteral("Meeting"), QStringLiteral("4-first-note"));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^計畫型月曆$"))) << "OK did not close the planner dialog";
    RestPointer();
    const QImage inserted = SettledShot(QStringLiteral("5-planner-inserted"));
    const QRect grid = Changed(blank, inserted, view);
    ASSERT_FALSE(grid.isEmpty()) << "the planner grid is not on the page";

    // Page > 改變年月: March 2027.
    KeyAndWaitChange(*main, "alt+p");
    Shot(QStringLiteral("6-page-menu"));
    SendKeys(QStringLiteral("y"));
    const std::optional<QString> change = WaitWindow(QStringLiteral("^月曆$"));
    ASSERT_TRUE(change) << "Page > 改變年月 showed no dialog";
    ChooseYearMonth(*change, 2027, 3);
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^月曆$"))) << "OK did not close the year-and-month dialog";
    RestPointer();
    const QImage changed = SettledShot(QStringLiteral("7-march-2027"));
    EXPECT_FALSE(Changed(inserted, changed, grid).isEmpty()) << "the grid did not change with the month";

    // A double click on the grid opens the planner on the day under the mouse.
    const QPoint day(grid.left() + grid.width() * 9 / 14, grid.top() + grid.height() * 3 / 5);
    Xdo({QStringLiteral("mousemove"), QString::number(day.x()), QString::number(day.y()), QStringLiteral("click"),
         QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    const std::optional<QString> second = WaitWindow(QStringLiteral("^計畫型月曆$"));
    ASSERT_TRUE(second) << "a double click on the grid opened no planner dialog";
    WriteNote(*second, QStringLiteral("Party"), QStringLiteral("8-second-note"));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^計畫型月曆$"))) << "OK did not close the planner dialog";
    RestPointer();
    SettledShot(QStringLiteral("9-two-notes"));

    // File > Print: the print dialog (and any print options before it) taken as offered.
    KeyAndWaitChange(*main, "alt+f");
    SendKeys(QStringLiteral("p"));
    for (int i = 0; i < 3 && !(QFileInfo(m_pdf).size() > 0); ++i) {
        // The next dialog of the print has come (or the page is printed already).
        WaitFor([&] {
            const QString active = ActiveWindow();
            return QFileInfo(m_pdf).size() > 0 || (!active.isEmpty() && active != *main);
        }, 10000);
        Settle();
        Shot(QStringLiteral("10-print-%1").arg(i));
        const QString active = ActiveWindow();
        if (!active.isEmpty() && active != *main)
            Key(active, "Return");
    }
    ASSERT_TRUE(WaitFor([&] { return PdfWritten(m_pdf); }))
        << "nothing was printed to " << m_pdf.toStdString();
    const std::optional<QString> info = RunTool(QStringLiteral("pdfinfo"), {m_pdf});
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info->toStdString();

    // The printed page is a picture: the grid is the box of its dark pixels, five weeks under
    // the weekday row (March 2027 begins on a Monday). The notes lie in the middle of their
    // days' cells (the 18th, a Thursday, and the 30th, a Tuesday); the 19th's cell is empty.
    const QString png = m_shots + QStringLiteral("/11-printed");
    ASSERT_TRUE(RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                                     QStringLiteral("-singlefile"), m_pdf, png}));
    const QImage page = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    ASSERT_GT(box.width(), page.width() / 3) << "no grid on the printed page";
    const double header = box.height() * 0.044, row = (box.height() - header) / 5.0, column = box.width() / 7.0;
    const auto noteArea = [&](int col, int r) {
        const double left = box.left() + col * column, top = box.top() + header + r * row;
        return QRect(int(left + column * 0.12), int(top + row * 0.38), int(column * 0.76), int(row * 0.34));
    };
    EXPECT_GT(DarkPixels(page, noteArea(4, 2)), 15) << "no note on the 18th";
    EXPECT_GT(DarkPixels(page, noteArea(2, 4)), 15) << "no note on the 30th";
    EXPECT_EQ(DarkPixels(page, noteArea(5, 2)), 0) << "the 19th has no note";
}
