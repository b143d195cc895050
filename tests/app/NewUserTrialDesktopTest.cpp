// What a new user met on a desktop with a window manager, tried again on the real program on an
// X server of its own, driven with xdotool as the user did:
// - the tool boxes stay above the main window after the start screen is visited again from the
//   main toolbar and a dialog is opened and closed, and the toolbar's first button keeps no
//   frame from that click;
// - every check box and radio button of the text, title, table and calendar dialogs reacts
//   where it is drawn, after the dialog has been moved: a click at its middle changes that
//   control and no other one outside its radio group.
// - a cancelled Insert > Text leaves nothing to redo, and the toolbar's undo button takes the
//   next step back.
// - the main window, restored from its maximised state, lies on the screen with its title bar
//   reachable, at the same rectangle each time, also after it was made larger than the screen.
// - the status bar speaks of the card page shown (the cover again after PageDown and PageUp, a
//   highlighted menu item's prompt while a menu is open) and, after File > 關閉檔案, shows the
//   plain idle text instead of the closed card's.
// - the object and page panels, shown for the first time, lie above the row of page tabs and
//   the horizontal scroll bar: their frames end above it, and the row looks the same with them
//   and without them.
// Screenshots go to build/test-output/new-user-trial/.
#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/RestoredPlacement.h"
#include "framework/wnd/WinMessages.h"
#include "resources/CalendarDialogs.h"
#include "resources/TableDialogs.h"
#include "resources/TextDialogs.h"
#include "resources/TitleDialogs.h"
#include "DesktopEditor.h"
#include "ScreenGrab.h"
#include "WindowPing.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The main toolbar's buttons: back to the start screen (the first), undo and redo (the 9th and
// 10th) and the title (the 13th).
constexpr int kHomeButton = 0;
constexpr int kUndoButton = 8;
constexpr int kTitleButton = 12;
// The row of page tabs and the horizontal scroll bar of the maximised main window on the 1280 x
// 1024 screen, above the status bar.
constexpr int kTabRowTop = 977;
constexpr int kTabRowHeight = 17;

class NewUserTrialDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("new-user-trial"), {"xprop", "xwininfo"}); }

    // The managed windows from bottom to top, as decimal ids.
    QStringList Stacking() const
    {
        const std::optional<QString> out = RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"),
                                                                             QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QStringList ids;
        const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
        for (auto it = hex.globalMatch(out.value_or(QString())); it.hasNext();)
            ids << QString::number(it.next().captured().toULongLong(nullptr, 16));
        return ids;
    }
    bool Above(const QString& over, const QString& under) const
    {
        const QStringList s = Stacking();
        return s.indexOf(under) >= 0 && s.indexOf(over) > s.indexOf(under);
    }

    // Where the window's client area lies on the screen, as the X server says
    // (xdotool's window geometry is off by the frame for a framed window).
    std::optional<QPoint> ClientPlace(const QString& window) const
    {
        const std::optional<QString> info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        if (!info)
            return std::nullopt;
        const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)"));
        const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)"));
        const auto mx = x.match(*info), my = y.match(*info);
        if (!mx.hasMatch() || !my.hasMatch())
            return std::nullopt;
        return QPoint(mx.captured(1).toInt(), my.captured(1).toInt());
    }

    // The window's place on the screen once the window manager has framed it and it stays put
    // between two looks.
    std::optional<QPoint> SettledPlace(const QString& window) const
    {
        std::optional<QPoint> last;
        std::optional<QPoint> settled;
        WaitFor([&] {
            const std::optional<QString> frame =
                RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
            const std::optional<QPoint> now = ClientPlace(window);
            if (!frame || !frame->contains(u'=') || !now)
                return false;
            const bool same = last && *last == *now;
            last = now;
            if (same)
                settled = now;
            return same;
        });
        return settled;
    }

    // The window manager's frame around the window: left, right, top and bottom.
    std::optional<QList<int>> FrameExtents(const QString& window) const
    {
        const std::optional<QString> out =
            RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
        const QRegularExpression numbers(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
        const auto m = numbers.match(out.value_or(QString()));
        if (!m.hasMatch())
            return std::nullopt;
        return QList<int>{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
    }
    bool Maximised(const QString& window) const
    {
        const std::optional<QString> out =
            RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
        return out && out->contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
    }
    // The window's frame on the screen (title bar and borders included), once it stays put.
    std::optional<QRect> SettledFrame(const QString& window) const
    {
        const std::optional<QPoint> place = SettledPlace(window);
        const std::optional<QList<int>> frame = FrameExtents(window);
        const std::optional<QString> info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        if (!place || !frame || !info)
            return std::nullopt;
        const auto w = QRegularExpression(QStringLiteral("Width:\\s+(\\d+)")).match(*info);
        const auto h = QRegularExpression(QStringLiteral("Height:\\s+(\\d+)")).match(*info);
        if (!w.hasMatch() || !h.hasMatch())
            return std::nullopt;
        const QRect client(*place, QSize(w.captured(1).toInt(), h.captured(1).toInt()));
        return client.adjusted(-(*frame)[0], -(*frame)[2], (*frame)[1], (*frame)[3]);
    }
    // A double click on the middle of the window's title bar (the window manager's maximise
    // and restore), once the program has read what the window manager told it before: a
    // program still to read a maximise would find the window restored again when it does and
    // never learn that it had left the maximised state.
    void DoubleClickTitle(const QString& window) const
    {
        WindowPing ping(m_display);
        ASSERT_TRUE(ping.Answered(window, Scaled(30000))) << "the program did not answer a ping to " << window.toStdString();
        const std::optional<QRect> frame = SettledFrame(window);
        const std::optional<QList<int>> extents = FrameExtents(window);
        if (!frame || !extents)
            return;
        // The middle of the part of the title bar on the screen (a window larger than the
        // screen reaches beyond its right edge).
        const QRect visible = frame->intersected(QRect(0, 0, 1280, 1024));
        const QPoint title(visible.isEmpty() ? frame->center().x() : visible.center().x(),
                           frame->top() + std::max(2, (*extents)[2] / 2));
        Xdo({QStringLiteral("mousemove"), QString::number(title.x()), QString::number(title.y()), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
             QStringLiteral("1")});
    }

    static std::string Describe(const std::optional<QRect>& r)
    {
        return r ? QStringLiteral("%1,%2 %3x%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height()).toStdString()
                 : std::string("nowhere");
    }

    // The start screen once more, after the main window has gone: the first kind (Return) until
    // the template browser shows, then its blank document (Return). The main window.
    std::optional<QString> BlankDocumentFromStartScreen()
    {
        const std::optional<QString> browser = BrowserAfter([&] { SendKeys(QStringLiteral("Return")); }, 10);
        if (!browser)
            return std::nullopt;
        Key(*browser, "Return");
        return WaitWindow(QStringLiteral("彩箋坊 Vellumetry"));
    }

    struct Choice {
        QPoint middle;    // the control's middle in the dialog window
        QRect indicator;  // its box or circle, in the dialog window
        int group = 0;    // radio buttons of one group share it; a check box has one of its own
        bool radio = false;
        QString text;
    };

    // The dialog's check boxes and radio buttons that show, in the dialog window's pixels.
    std::vector<Choice> Choices(const QString& dialog, const DialogTemplate& t) const
    {
        std::vector<Choice> choices;
        int group = 0;
        for (const DialogItemTemplate& item : t.items) {
            if (item.dwStyle & WS_GROUP)
                ++group;
            const DWORD type = item.dwStyle & BS_TYPEMASK;
            const bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
            const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
            if (item.className.CompareNoCase(CString(u"Button")) != 0 || !(check || radio) ||
                !(item.dwStyle & WS_VISIBLE) || (item.dwStyle & BS_PUSHLIKE))
                continue;
            const QSize units(t.size.cx, t.size.cy);
            const QPoint topLeft = InDialog(dialog, QPoint(item.rect.left, item.rect.top), units);
            const QPoint bottomRight = InDialog(dialog, QPoint(item.rect.right, item.rect.bottom), units);
            Choice c;
            c.middle = (topLeft + bottomRight) / 2;
            const int h = bottomRight.y() - topLeft.y();
            c.indicator = QRect(topLeft.x(), topLeft.y(), std::min(h + 2, bottomRight.x() - topLeft.x()), h);
            c.radio = radio;
            c.group = radio ? group : 1000 + int(choices.size());
            c.text = QString(item.text);
            choices.push_back(c);
        }
        return choices;
    }

    // The dialog window alone as a picture (its own pixels, whatever its place); null when the
    // picture could not be taken. Kept as name.png in the test-output folder.
    QImage DialogShot(const QString& dialog, const QString& name) const
    {
        const QString file = m_shots + u'/' + name + QStringLiteral(".png");
        for (int attempt = 0; attempt < 3; ++attempt) {
            QFile::remove(file);
            const QImage image = ScreenGrab(m_display, dialog.toUInt()).Picture();
            if (!image.isNull()) {
                SavePicture(image, file);
                return image;
            }
        }
        return QImage();
    }

    // Moves the dialog, then clicks the middle of each of its check boxes and radio buttons in
    // turn: the controls whose box or circle changes are the one clicked and, for a radio
    // button, the one of its group that was on. Most clicks must change their control (a radio
    // button already on or a control the dialog keeps disabled changes nothing). Esc closes
    // the dialog afterwards unless the caller goes on with it.
    void ClickEveryChoice(const QString& dialog, const DialogTemplate& t, const QString& name, QPoint moveTo,
                          bool close = true)
    {
        ASSERT_TRUE(SettledPlace(dialog)) << "the window manager did not place the dialog";
        Xdo({QStringLiteral("windowmove"), dialog, QString::number(moveTo.x()), QString::number(moveTo.y())});
        ASSERT_TRUE(WaitFor([&] {
            const std::optional<QPoint> place = SettledPlace(dialog);
            return place && (*place - moveTo).manhattanLength() < 80;
        })) << "the dialog did not move";
        Shot(name + QStringLiteral("-0-moved"));
        const std::vector<Choice> choices = Choices(dialog, t);
        ASSERT_GE(choices.size(), 2u);
        QImage before = DialogShot(dialog, name + QStringLiteral("-0"));
        ASSERT_FALSE(before.isNull());
        int changedClicks = 0;
        for (size_t i = 0; i < choices.size(); ++i) {
            const Choice& c = choices[i];
            SCOPED_TRACE(c.text.toStdString());
            // Clicked relative to the dialog window, where the X server places the pointer
            // exactly.
            Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QString::number(c.middle.x()),
                 QString::number(c.middle.y()), QStringLiteral("click"), QStringLiteral("1")});
            // The clicked box changes at once when the click lands on it; anything else that
            // changes shows by then too.
            QImage after;
            WaitFor([&] {
                after = DialogShot(dialog, name + QStringLiteral("-") + QString::number(i + 1));
                return !Changed(before, after, c.indicator).isEmpty();
            }, 2000);
            ASSERT_FALSE(after.isNull());
            bool self = false;
            for (const Choice& other : choices) {
                if (Changed(before, after, other.indicator).isEmpty())
                    continue;
                if (&other == &c)
                    self = true;
                else
                    EXPECT_TRUE(c.radio && other.group == c.group)
                        << "a click on " << c.text.toStdString() << " changed " << other.text.toStdString();
            }
            changedClicks += self ? 1 : 0;
            before = after;
        }
        // A click on the radio button of a group that is on already changes nothing; a few
        // clicks beyond those may land on controls the dialog keeps disabled.
        std::vector<int> radioGroups;
        for (const Choice& c : choices)
            if (c.radio && std::find(radioGroups.begin(), radioGroups.end(), c.group) == radioGroups.end())
                radioGroups.push_back(c.group);
        EXPECT_TRUE(changedClicks * 4 >= int(choices.size()) * 3 ||
                    changedClicks + int(radioGroups.size()) >= int(choices.size()))
            << changedClicks << " of " << choices.size() << " clicks changed their control";
        Shot(name + QStringLiteral("-clicked"));
        if (close)
            Key(dialog, "Escape");
    }
};

} // namespace

TEST_F(NewUserTrialDesktop, ToolBoxesStayAboveTheMainWindowAfterTheStartScreen)
{
    std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    std::optional<QString> box = WaitWindow(QStringLiteral("^工具盒$"));
    ASSERT_TRUE(box) << "the tool box did not show";
    std::optional<QString> shapes = OpenShapeBox(*box);
    ASSERT_TRUE(shapes) << "the shape tool box did not show";
    EXPECT_TRUE(WaitFor([&] { return Above(*box, *main) && Above(*shapes, *main); })) << "at first";
    RestPointer();
    const QImage first = SettledShot(QStringLiteral("tool-boxes-1-first"));

    // The toolbar's first button goes back to the start screen: the main window and its tool
    // boxes leave together.
    ClickIn(*main, ToolbarButton(kHomeButton));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("彩箋坊 Vellumetry"))) << "the start screen did not come";
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^工具盒$"))) << "the tool box stays over the start screen";
    SettledShot(QStringLiteral("tool-boxes-2-start-screen"));

    main = BlankDocumentFromStartScreen();
    ASSERT_TRUE(main) << "no main window after the start screen";
    box = WaitWindow(QStringLiteral("^工具盒$"));
    ASSERT_TRUE(box) << "the tool box did not come back";
    shapes = WaitWindow(QStringLiteral("^圖形工具$"));
    ASSERT_TRUE(shapes) << "the shape tool box did not come back";
    // The first toolbar button, clicked before the main window left, looks as it did at first
    // once the pointer is away from it: no hover frame stays drawn around it.
    RestPointer();
    const QImage back = SettledShot(QStringLiteral("tool-boxes-2-back"));
    EXPECT_TRUE(Changed(first, back, QRect(0, 30, 42, 62)).isEmpty()) << "the home button keeps a frame";

    // Insert > Text, then Esc: the main window is active again, the tool boxes still above it.
    const std::optional<QString> dialog = OpenTextDialog(*main);
    ASSERT_TRUE(dialog) << "Insert > Text showed no text dialog";
    Key(*dialog, "Escape");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^文字$"))) << "Escape did not close the text dialog";
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == *main; })) << "the main window is not active";
    EXPECT_TRUE(WaitFor([&] { return Above(*box, *main) && Above(*shapes, *main); }))
        << "the tool boxes are below the main window";
    SettledShot(QStringLiteral("tool-boxes-3-after-text-dialog"));

    // A click into the page and the main window raised by the user keep them above.
    ClickIn(*main, QPoint(640, 600));
    Xdo({QStringLiteral("windowraise"), *main});
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == *main; }));
    EXPECT_TRUE(WaitFor([&] { return Above(*box, *main) && Above(*shapes, *main); }))
        << "the tool boxes went below the main window for good";
    RestPointer();
    SettledShot(QStringLiteral("tool-boxes-4-main-raised"));
}

TEST_F(NewUserTrialDesktop, TextDialogChecksAndRadiosReactWhereDrawnAfterItMoves)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    const std::optional<QString> dialog = OpenTextDialog(*main);
    ASSERT_TRUE(dialog) << "Insert > Text showed no text dialog";
    ClickEveryChoice(*dialog, TextDialogTemplate(), QStringLiteral("text"), QPoint(120, 90));
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^文字$")));
}

TEST_F(NewUserTrialDesktop, TitleDialogChecksAndRadiosReactWhereDrawnAfterItMoves)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    ClickIn(*main, ToolbarButton(kTitleButton));
    const std::optional<QString> dialog = WaitWindow(QStringLiteral("^標題$"));
    ASSERT_TRUE(dialog) << "the toolbar's title button showed no title dialog";
    ClickEveryChoice(*dialog, TitleDialogTemplate(), QStringLiteral("title"), QPoint(300, 200));
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^標題$")));
}

TEST_F(NewUserTrialDesktop, TableDialogChecksAndRadiosReactWhereDrawnAfterItMoves)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    // Insert > 表格: the 26th item of the menu, separators skipped.
    const std::optional<QString> dialog =
        MenuDialog(*main, "alt+i", {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
                                    "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
                                    "Down", "Down", "Down", "Down", "Down", "Down", "Return"},
                   QStringLiteral("^設定表格$"));
    ASSERT_TRUE(dialog) << "Insert > 表格 showed no table dialog";
    ClickEveryChoice(*dialog, TableDialogTemplate(), QStringLiteral("table"), QPoint(60, 300));
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^設定表格$")));
}

TEST_F(NewUserTrialDesktop, CalendarDialogsChecksAndRadiosReactWhereDrawnAfterTheyMove)
{
    const std::optional<QString> main = NewBlankDocument(kCalendarKind);
    ASSERT_TRUE(main) << "the calendar kind gave no main window";
    // Insert > 計畫型月曆: first the year and month, then the planner on its day.
    KeyAndWaitChange(*main, "alt+i");
    SendKeys(QStringLiteral("p"));
    Settle();
    SendKeys(QStringLiteral("p"));
    Settle();
    SendKeys(QStringLiteral("Return"));
    const std::optional<QString> yearMonth = WaitWindow(QStringLiteral("^月曆$"));
    ASSERT_TRUE(yearMonth) << "Insert > 計畫型月曆 asked for no year and month";
    ClickEveryChoice(*yearMonth, CalendarYearMonthDialogTemplate(), QStringLiteral("calendar-year-month"),
                     QPoint(400, 120), false);
    if (HasFatalFailure())
        return;
    // OK: the month as it stands.
    ClickIn(*yearMonth, InDialog(*yearMonth, QPoint(100, 155), QSize(186, 172)));
    const std::optional<QString> planner = WaitWindow(QStringLiteral("^計畫型月曆$"));
    ASSERT_TRUE(planner) << "the new planner grid opened no planner dialog";
    ClickEveryChoice(*planner, PlannerDialogTemplate(), QStringLiteral("calendar-planner"), QPoint(90, 60), false);
    if (HasFatalFailure())
        return;
    // Its 月曆屬性 button: the calendar's properties, moved the other way.
    ClickIn(*planner, InDialog(*planner, QPoint(296, 203), QSize(330, 236)));
    const std::optional<QString> style = WaitWindow(QStringLiteral("^月曆屬性$"));
    ASSERT_TRUE(style) << "the planner's 月曆屬性 button showed no calendar properties";
    ClickEveryChoice(*style, CalendarStyleDialogTemplate(), QStringLiteral("calendar-style"), QPoint(500, 300));
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^月曆屬性$")));
    Key(*planner, "Escape");
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^計畫型月曆$")));
}

TEST_F(NewUserTrialDesktop, ARestoredMainWindowLiesOnTheScreenWithItsTitleBarReachable)
{
    const QRect screen(0, 0, 1280, 1024);
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    ASSERT_TRUE(WaitFor([&] { return Maximised(*main); })) << "the main window did not come up maximised";
    SettledShot(QStringLiteral("restore-1-maximised"));

    // The title bar double-clicked: the window leaves the maximised state for three quarters of
    // the screen, centred, its title bar reachable (the place the program keeps for a window
    // first shown over the whole work area). Only the frame's own extents may move it a little.
    DoubleClickTitle(*main);
    ASSERT_TRUE(WaitFor([&] { return !Maximised(*main); })) << "the double click did not restore the window";
    std::optional<QRect> first;
    std::optional<QList<int>> extents;
    const auto expected = [&] {
        const QMargins frame((*extents)[0], (*extents)[2], (*extents)[1], (*extents)[3]);
        return RestoredPlacement::Fit(screen, frame, screen).marginsAdded(frame);
    };
    const auto near = [&](const QRect& a, const QRect& b) {
        const int slack = extents ? std::max({(*extents)[0], (*extents)[1], (*extents)[2], (*extents)[3]}) : 0;
        return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack &&
               std::abs(a.right() - b.right()) <= slack && std::abs(a.bottom() - b.bottom()) <= slack;
    };
    EXPECT_TRUE(WaitFor([&] {
        first = SettledFrame(*main);
        extents = FrameExtents(*main);
        return first && extents && screen.contains(*first) && near(*first, expected());
    })) << "restored to " << Describe(first) << ", not about " << (extents ? Describe(expected()) : std::string("?"));
    SettledShot(QStringLiteral("restore-2-restored"));
    ASSERT_TRUE(first);

    // Maximised by the same double click and restored again: the same rectangle, on the screen.
    const auto maximiseAndRestore = [&](const std::string& what, const QString& maximisedShot,
                                        const QString& restoredShot) {
        SCOPED_TRACE(what);
        DoubleClickTitle(*main);
        ASSERT_TRUE(WaitFor([&] { return Maximised(*main); })) << "the double click did not maximise the window";
        SettledShot(maximisedShot);
        DoubleClickTitle(*main);
        ASSERT_TRUE(WaitFor([&] { return !Maximised(*main); })) << "the double click did not restore the window";
        std::optional<QRect> again;
        EXPECT_TRUE(WaitFor([&] {
            again = SettledFrame(*main);
            return again && screen.contains(*again) && near(*again, *first);
        })) << "restored to " << Describe(again) << ", the first time to " << Describe(first);
        SettledShot(restoredShot);
    };
    maximiseAndRestore("a second time", QStringLiteral("restore-3-maximised-again"),
                       QStringLiteral("restore-4-restored-again"));

    // Made larger than the screen (2400 x 1800), maximised and restored: fitted to the screen,
    // at the same rectangle once more.
    Xdo({QStringLiteral("windowsize"), *main, QStringLiteral("2400"), QStringLiteral("1800")});
    std::optional<QRect> large;
    EXPECT_TRUE(WaitFor([&] {
        large = SettledFrame(*main);
        return large && large->width() > screen.width() && large->height() > screen.height();
    })) << "the window was not made larger than the screen: " << Describe(large);
    SettledShot(QStringLiteral("restore-5-larger-than-the-screen"));
    maximiseAndRestore("larger than the screen", QStringLiteral("restore-6-maximised-from-large"),
                       QStringLiteral("restore-7-large-restored"));
}

TEST_F(NewUserTrialDesktop, TheStatusBarSpeaksOfThePageShownAndForgetsAClosedDocument)
{
    // A poster: the status bar shows the plain idle text.
    const QString poster = m_root.filePath(QStringLiteral("poster.kvsx"));
    ASSERT_TRUE(SaveOnePagePoster(poster));
    const QString card = m_root.filePath(QStringLiteral("card.kvgx"));
    ASSERT_TRUE(QFile::copy(m_prog + QStringLiteral("/Ready/G101.KVGX"), card));
    std::optional<QString> main = StartOn(poster);
    ASSERT_TRUE(main) << "the program did not show the poster";
    ASSERT_TRUE(WaitFor([&] { return Maximised(*main); })) << "the main window did not come up maximised";
    RestPointer();
    // The status bar's message pane: the left part of the main window's bottom row.
    const std::optional<QRect> frame = SettledFrame(*main);
    const std::optional<QList<int>> extents = FrameExtents(*main);
    ASSERT_TRUE(frame && extents);
    const int bottom = frame->bottom() - (*extents)[3];
    const QRect pane(frame->left() + (*extents)[0] + 4, bottom - 18, 560, 16);
    const auto status = [&](const QString& name) { return SettledShot(name).copy(pane); };
    const QImage idle = status(QStringLiteral("status-1-poster"));
    ASSERT_FALSE(idle.isNull());

    // The card handed to the running program as a second start does: its cover's text.
    QProcess second;
    ASSERT_TRUE(StartProgram(second, {card}, m_childEnv));
    ASSERT_TRUE(Finish(second, 30000));
    main = WaitWindow(TitleOf(card));
    ASSERT_TRUE(main) << "the running program did not open the card";
    QImage cover;
    EXPECT_TRUE(WaitFor([&] { return (cover = status(QStringLiteral("status-2-card-cover"))) != idle; }))
        << "the card's cover shows the plain idle text";

    // A menu item highlighted: its prompt in place of the cover's text; the menu closed: the
    // cover's text again.
    ASSERT_TRUE(KeyAndWaitChange(*main, "alt+f")) << "Alt+F opened no menu";
    SendKeys(QStringLiteral("Down"));
    QImage prompt;
    EXPECT_TRUE(WaitFor([&] {
        prompt = status(QStringLiteral("status-3-menu-prompt"));
        return prompt != cover && prompt != idle;
    })) << "a highlighted menu item shows no prompt on the status bar";
    SendKeys(QStringLiteral("Escape"));
    SendKeys(QStringLiteral("Escape"));
    EXPECT_TRUE(WaitFor([&] { return status(QStringLiteral("status-4-menu-closed")) == cover; }))
        << "the closed menu's prompt stays on the status bar";

    // PageDown to the inside page and PageUp back: the cover's text again.
    Key(*main, "Next");
    QImage inside;
    EXPECT_TRUE(WaitFor([&] {
        inside = status(QStringLiteral("status-5-card-inside"));
        return inside != cover && inside != idle;
    })) << "the inside page shows the cover's text";
    Key(*main, "Prior");
    EXPECT_TRUE(WaitFor([&] { return status(QStringLiteral("status-6-card-cover-again")) == cover; }))
        << "back on the cover, the status bar does not show the cover's text";

    // File > 關閉檔案: no page is left, and the status bar shows the plain idle text, not the
    // closed card's.
    ASSERT_TRUE(KeyAndWaitChange(*main, "alt+f")) << "Alt+F opened no menu";
    SendKeys(QStringLiteral("c"));
    ASSERT_TRUE(WaitFor([&] { return WindowName(*main).indexOf(QStringLiteral("card.kvgx")) < 0; }))
        << "the card was not closed";
    RestPointer();
    EXPECT_TRUE(WaitFor([&] { return status(QStringLiteral("status-7-closed")) == idle; }))
        << "after 關閉檔案 the status bar still speaks of the closed card";
}

TEST_F(NewUserTrialDesktop, CancelledTextLeavesNothingToRedoAndTheToolbarUndoTakesTheNextStep)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QRect view(100, 100, 1080, 850);
    SettledShot(QStringLiteral("undo-1-blank"));

    // Insert > Text cancelled: the page stays blank, and Redo (Shift+Ctrl+Z) brings back nothing.
    // (The blank page is looked at once the dialog has come and gone: by then the new window
    // has its final layout, on a busy machine too.)
    std::optional<QString> dialog = OpenTextDialog(*main);
    ASSERT_TRUE(dialog) << "Insert > Text showed no text dialog";
    Key(*dialog, "Escape");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^文字$")));
    RestPointer();
    const QImage blank = SettledShot(QStringLiteral("undo-2-cancelled"));
    Key(*main, "shift+ctrl+z");
    RestPointer();
    const QImage cancelled = SettledShot(QStringLiteral("undo-2-cancelled-and-redone"));
    EXPECT_TRUE(Changed(blank, cancelled, view).isEmpty()) << "Redo brought back a text box";

    // A text written: a click on the toolbar's undo button takes it away.
    dialog = OpenTextDialog(*main);
    ASSERT_TRUE(dialog) << "Insert > Text showed no text dialog";
    ASSERT_TRUE(WriteTextDialog(*dialog, QStringLiteral("Undo me"), 36, true, QStringLiteral("undo-3-dialog")));
    RestPointer();
    QImage written;
    ASSERT_TRUE(WaitFor([&] {
        written = SettledShot(QStringLiteral("undo-4-written"));
        return !Changed(blank, written, view).isEmpty();
    })) << "the text is not on the page";
    // Undo is possible now, and the toolbar's undo button shows it at once: no longer grey as
    // it was with nothing to undo.
    const std::optional<QPoint> origin = ClientPlace(*main);
    ASSERT_TRUE(origin);
    const QRect undoButton(*origin + ToolbarButton(kUndoButton) - QPoint(16, 16), QSize(32, 32));
    EXPECT_FALSE(Changed(blank, written, undoButton).isEmpty()) << "the toolbar's undo button stays grey";
    ClickIn(*main, ToolbarButton(kUndoButton));
    RestPointer();
    EXPECT_TRUE(WaitFor([&] { return Changed(blank, Shot(QStringLiteral("undo-5-undone")), view).isEmpty(); }))
        << "the toolbar's undo button did not take the text away";
}

TEST_F(NewUserTrialDesktop, PanelsShownFirstLieAboveTheTabRow)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    ASSERT_TRUE(WaitFor([&] { return Maximised(*main); })) << "the main window did not come up maximised";
    RestPointer();
    SettledShot(QStringLiteral("panels-1-document"));
    // The row of page tabs and the horizontal scroll bar: the band of the screen from the
    // workspace's end down to the status bar.
    const QRect row(0, kTabRowTop, 1280, kTabRowHeight);

    // View > 物件控制項, then View > 頁面控制項.
    KeyAndWaitChange(*main, "alt+v");
    SendKeys(QStringLiteral("o"));
    const std::optional<QString> objects = WaitWindow(QStringLiteral("^物件控制$"));
    ASSERT_TRUE(objects) << "View > 物件控制項 showed no object panel";
    KeyAndWaitChange(*main, "alt+v");
    SendKeys(QStringLiteral("p"));
    const std::optional<QString> pages = WaitWindow(QStringLiteral("^頁面控制項$"));
    ASSERT_TRUE(pages) << "View > 頁面控制項 showed no page panel";
    RestPointer();
    for (const QString& panel : {*objects, *pages}) {
        std::optional<QRect> frame;
        EXPECT_TRUE(WaitFor([&] {
            frame = SettledFrame(panel);
            return frame.has_value();
        }));
        ASSERT_TRUE(frame) << "the panel's frame is not known";
        EXPECT_LE(frame->bottom(), row.top() - 1)
            << QString(WindowName(panel)).toStdString() << " ends at " << frame->bottom() << ", the tab row starts at "
            << row.top();
    }
    const QImage shown = SettledShot(QStringLiteral("panels-2-shown"));

    // Hidden again through the same menu items: the row looks the same without them.
    KeyAndWaitChange(*main, "alt+v");
    SendKeys(QStringLiteral("o"));
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^物件控制$")));
    KeyAndWaitChange(*main, "alt+v");
    SendKeys(QStringLiteral("p"));
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^頁面控制項$")));
    RestPointer();
    const QImage hidden = SettledShot(QStringLiteral("panels-3-hidden"));
    EXPECT_TRUE(Changed(shown, hidden, row).isEmpty()) << "the panels cover the tab row";
}
