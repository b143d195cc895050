// The pointer picker: which entries of the folder become cells (regular pointer files only,
// damaged ones left out, at most 20 in rows of 5), clicks on a cell, between cells and
// outside, where the popup opens, and the pointer button's face (PNGs in
// build/test-output/controls/).
#include "framework/CtrlTestSupport.h"

#include "settings/ProgramFolders.h"
#include "controls/CCursorBtn.h"
#include "controls/CCursorDlg.h"
#include "controls/CCursorStatic.h"
#include "controls/PopupPlacement.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorTable.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "resources/PickerResources.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace win = velmet::test::win;
using velmet::test::fixturePath;

// The last extension decides, in any case: "a.b.cur" and a bare ".cur" are taken, while
// "arrow.cur.bak", "arrow.curr" and the dotless "arrowcur" are not.
TEST(CCursorDlgNames, PointerFileNames)
{
    struct Case {
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {"arrow.cur", true},      {"ARROW.CUR", true},    {"busy.Ani", true},   {"x.aNi", true},
        {"a.b.cur", true},        {".cur", true},         {"arrow.cur.bak", false}, {"arrow.cur~", false},
        {"arrow.ico", false},     {"arrow", false},       {"arrowcur", false},  {"arrow.cu", false},
        {"arrow.curr", false},    {"arrow.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCursorDlg::IsCursorFileName(CString(QString::fromUtf8(c.name))), c.taken) << c.name;
}

namespace {

// A fixture that cannot be opened comes back as an empty array and raises no failure here, so a
// missing file shows up later, for instance as a cell without a cursor.
QByteArray fixture(const char* name)
{
    QFile f(fixturePath(QStringLiteral("cursor/") + QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves just this function, so a caller carries on after a failed write. The QFile
// closes on return, which puts the bytes on disk before a popup reads the folder.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A parent window with the pointer button, and the popup opened below it.
struct CursorScene {
    // The parent is declared before the button, so the button is destroyed first, while its parent
    // window object still exists.
    ctrltest::CtrlParent parent;
    CCursorBtn btn;

    explicit CursorScene(const CRect& parentRect = CRect(40, 40, 440, 340), const CRect& btnRect = CRect(20, 20, 80, 60))
    {
        parent.CreateParent(parentRect);
        btn.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, btnRect, &parent, 1360);
        win::settle();
    }

    // Runs the popup on folder; script acts while it is open (a popup left open is cancelled
    // a little later). Returns DoModal's result.
    INT_PTR run(CCursorDlg& dlg, const std::function<void(CCursorDlg&)>& script)
    {
        // The cancelling timer can fire after run has returned, when dlg may already be gone. The
        // flag is shared with the lambdas so that it outlives this call, and it is tested before
        // dlg is touched.
        auto running = std::make_shared<bool>(true);
        // DoModal blocks, so the script has to be queued beforehand; the zero timer fires once the
        // popup's own event loop runs. If the popup has no window the script is skipped, and the
        // variables it would set keep their starting values.
        QTimer::singleShot(0, [&dlg, script, running] {
            if (!dlg.m_hWnd)
                return;
            script(dlg);
            // This also ends the popup when an ASSERT inside the script returns early; without it
            // DoModal would wait forever and the test would hang.
            QTimer::singleShot(50, [&dlg, running] {
                if (*running && dlg.m_hWnd)
                    dlg.SendMessage(WM_COMMAND, IDCANCEL);
            });
        });
        const INT_PTR rc = dlg.DoModal();
        *running = false;
        return rc;
    }
};

QString fileName(const CString& path)
{
    return QFileInfo(path).fileName();
}

// Gives the centre in the popup's client coordinates, which is what the presses use: a 40-pixel
// cell at the origin gives (20, 20). For a cell that does not exist the point lies far outside the
// popup, so the click cancels and the caller's IDOK check fails.
QPoint cellCentre(CDialog& dlg, int index)
{
    CWnd* cell = dlg.GetDlgItem(int(IDC_CURSOR_CELL_FIRST) + index);
    if (!cell)
        return QPoint(-1000, -1000);
    CRect rc;
    cell->GetWindowRect(&rc);
    dlg.ScreenToClient(&rc);
    return QPoint(rc.CenterPoint().x, rc.CenterPoint().y);
}

} // namespace

// Every regular pointer file gets a cell; one that does not load as a pointer gets an empty
// cell that can still be chosen.
TEST(CCursorDlg, EveryRegularPointerFileBecomesACellThoseThatFailToLoadEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path() + QLatin1Char('/');
    write(d + "ring.cur", fixture("ring-32bit.cur"));
    write(d + "ARROW.CUR", fixture("arrow-1bit.cur"));
    write(d + "spin.Ani", fixture("spinner.ani"));
    write(d + "ring.cur.bak", fixture("ring-32bit.cur"));      // another last extension
    write(d + "icon.ico", fixture("two-sizes.ico"));
    write(d + "damaged.cur", fixture("ring-32bit.cur").left(30)); // cut short
    write(d + "garbage.ani", QByteArray(200, 'x'));
    write(d + "empty.cur", QByteArray());
    // Its name passes the extension check, so it is the kind of entry that has to keep it out, not
    // the name.
    ASSERT_TRUE(QDir(d).mkdir("folder.cur"));
    // Opening a pipe that has no writer blocks, so a popup that tried to load this entry would
    // hang instead of merely showing a wrong cell.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "pipe.cur").constData(), 0600), 0);
    // The target is a good pointer file, yet no cell is expected: the link itself has to count as
    // not regular, whatever it points to.
    ASSERT_TRUE(QFile::link(d + "ring.cur", d + "link.cur"));
    ASSERT_TRUE(QFile::link(d + "nowhere.cur", d + "dangling.cur"));

    CursorScene s;
    // Other cursors may already be in the table, so the checks below compare with this count and
    // not with zero.
    const int before = CursorTable::Instance().OwnedCount();
    CCursorDlg dlg(&s.btn);
    dlg.m_strFolder = CString(d);
    const QSet<QString> loading = {"ring.cur", "ARROW.CUR", "spin.Ani"};
    QSet<QString> shown;
    int owned = 0;
    const INT_PTR rc = s.run(dlg, [&](CCursorDlg& popup) {
        for (CCursorStatic* cell : popup.m_cells) {
            const QString name = fileName(cell->m_strPath);
            shown.insert(name);
            EXPECT_EQ(bool(cell->m_hCursor), loading.contains(name)) << name.toStdString();
            // An empty cell shows no picture.
            if (!cell->m_hCursor)
                EXPECT_EQ(cell->SendMessage(STM_GETIMAGE, IMAGE_CURSOR), 0) << name.toStdString();
            EXPECT_EQ(cell->GetStyle() & (SS_ICON | SS_NOTIFY), SS_ICON | SS_NOTIFY);
            EXPECT_EQ(cell->GetExStyle() & (WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME),
                      WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
        }
        // Read while the popup is open, because its cursors are released with it; the three files
        // that load should add exactly three.
        owned = CursorTable::Instance().OwnedCount();
        win::settle();
        // Each cell is framed: a raised edge outside, a sunken one inside it.
        if (!popup.m_cells.empty()) {
            // The format has no meaningful alpha, so the checks below force the top byte to FF
            // before comparing. Column 1 is the light line of the outer edge and column 3 the dark
            // line of the inner one; the 40-pixel width leaves (40 - 32) / 2 = 4 pixels of edge on
            // each side.
            const QImage cell = popup.m_cells[0]->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(cell.pixel(1, 20) | 0xFF000000u, 0xFFFFFFFFu);
            EXPECT_EQ(cell.pixel(3, 20) | 0xFF000000u, 0xFF000000u);
            EXPECT_EQ(cell.width(), 40); // a 32-pixel picture inside both edges
            EXPECT_EQ(cell.pixel(cell.width() - 1, 20) | 0xFF000000u, 0xFF000000u);
        }
        win::grabPng(&popup, QStringLiteral("controls"), QStringLiteral("cursor-popup-mixed-folder"));
    });
    // The script chooses nothing, so the result comes from the cancelling timer in run.
    EXPECT_EQ(rc, IDCANCEL);
    EXPECT_EQ(shown, (QSet<QString> {"ring.cur", "ARROW.CUR", "spin.Ani", "damaged.cur", "garbage.ani", "empty.cur"}));
    EXPECT_EQ(owned, before + 3);
    // The cells and their cursors are gone with the popup.
    EXPECT_TRUE(dlg.m_cells.empty());
    // dlg itself is still in scope here, so the cursors have to be released when the popup closes,
    // not in the dialog's destructor.
    EXPECT_EQ(CursorTable::Instance().OwnedCount(), before);
}

// A click on an empty cell returns its file as a click on any cell does.
TEST(CCursorDlg, AnEmptyCellCanBeChosen)
{
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    write(d + "damaged.cur", fixture("ring-32bit.cur").left(30));

    CursorScene s;
    CCursorDlg dlg(&s.btn);
    dlg.m_strFolder = CString(d);
    const INT_PTR rc = s.run(dlg, [&](CCursorDlg& popup) {
        ASSERT_EQ(popup.m_cells.size(), 1u);
        EXPECT_FALSE(popup.m_cells[0]->m_hCursor);
        win::settle();
        win::grabPng(&popup, QStringLiteral("controls"), QStringLiteral("cursor-popup-empty-cell"));
        win::press(&popup, cellCentre(popup, 0));
    });
    EXPECT_EQ(rc, IDOK);
    EXPECT_EQ(fileName(dlg.m_strPath), QStringLiteral("damaged.cur"));
}

TEST(CCursorDlg, TwentyThreeFilesShowTheFirstTwentyInRowsOfFive)
{
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    const QByteArray bytes = fixture("ring-32bit.cur");
    // Three files more than fit; the zero padding gives names of equal length, p00.cur to p22.cur.
    for (int i = 0; i < 23; ++i)
        write(d + QStringLiteral("p%1.cur").arg(i, 2, 10, QLatin1Char('0')), bytes);

    CursorScene s;
    CCursorDlg dlg(&s.btn);
    dlg.m_strFolder = CString(d);
    size_t count = 0;
    s.run(dlg, [&](CCursorDlg& popup) {
        count = popup.m_cells.size();
        CRect client;
        popup.GetClientRect(&client);
        // The cells touch without gaps: cell 7 sits at (40 * 2, 40 * 1) = (80, 40), and cell 19 at
        // (160, 120), so the client area must reach at least 200 by 160.
        for (size_t i = 0; i < popup.m_cells.size(); ++i) {
            SCOPED_TRACE(i);
            CCursorStatic* cell = popup.m_cells[i];
            EXPECT_EQ(cell->GetDlgCtrlID(), int(1701 + i));
            CRect rc;
            cell->GetWindowRect(&rc);
            popup.ScreenToClient(&rc);
            EXPECT_EQ(rc.TopLeft(), CPoint(40 * int(i % 5), 40 * int(i / 5)));
            // Every cell shows whole, the fifth column and the fourth row too.
            EXPECT_EQ(rc & client, rc);
        }
        win::grabPng(&popup, QStringLiteral("controls"), QStringLiteral("cursor-popup-twenty"));
    });
    EXPECT_EQ(count, 20u);
}

TEST(CCursorDlg, ClicksOnACellBetweenCellsAndOutside)
{
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    write(d + "a.cur", fixture("ring-32bit.cur"));
    write(d + "b.cur", fixture("arrow-1bit.cur"));

    CursorScene s;
    // A click on the second cell returns its path.
    {
        CCursorDlg dlg(&s.btn);
        dlg.m_strFolder = CString(d);
        QString expected;
        const INT_PTR rc = s.run(dlg, [&](CCursorDlg& popup) {
            ASSERT_EQ(popup.m_cells.size(), 2u);
            // Copied while the popup is open, since the cells are gone after DoModal. Taking the
            // path from the cell also keeps the test free of any assumption about which file comes
            // second.
            expected = popup.m_cells[1]->m_strPath;
            win::press(&popup, cellCentre(popup, 1));
        });
        EXPECT_EQ(rc, IDOK);
        EXPECT_EQ(QString(dlg.m_strPath), expected);
        // Checks that the path carries its folder; comparing absolute paths makes the trailing
        // slash of d irrelevant.
        EXPECT_EQ(QFileInfo(expected).dir().absolutePath(), QDir(d).absolutePath());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
    // A click on the free area keeps the popup open and holding the capture.
    {
        CCursorDlg dlg(&s.btn);
        dlg.m_strFolder = CString(d);
        bool stillOpen = false;
        const INT_PTR rc = s.run(dlg, [&](CCursorDlg& popup) {
            // Two cells cover x 0 to 80 and y 0 to 40, so this point misses both but still counts
            // as inside the popup.
            win::press(&popup, QPoint(100, 100)); // third row: no cells
            stillOpen = CWnd::GetCapture() == &popup;
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(rc, IDCANCEL);
        EXPECT_TRUE(QString(dlg.m_strPath).isEmpty());
    }
    // A click outside cancels.
    {
        CCursorDlg dlg(&s.btn);
        dlg.m_strFolder = CString(d);
        bool released = false;
        const INT_PTR rc = s.run(dlg, [&](CCursorDlg& popup) {
            win::press(&popup, QPoint(-20, 30));
            // Sampled right after the press, before the 50 ms timer can run, so it shows that the
            // click itself ended the capture; IDCANCEL alone would also come from the timer.
            released = CWnd::GetCapture() != &popup;
        });
        EXPECT_TRUE(released);
        EXPECT_EQ(rc, IDCANCEL);
        EXPECT_TRUE(QString(dlg.m_strPath).isEmpty());
    }
}

TEST(CCursorDlg, TheProgramFoldersCursorFolderAnyCaseOrNone)
{
    QTemporaryDir dir;
    const QString prog = dir.path() + QLatin1Char('/');
    // The program folder is a global that other code reads too, so the old value is kept and put
    // back at the end.
    const CString savedProg = g_strProgDir;
    g_strProgDir = CString(prog);
    CursorScene s;
    // No folder: an empty popup.
    {
        CCursorDlg dlg(&s.btn);
        // Starts at a value the popup cannot give, so that 0 afterwards proves the script ran.
        // m_strFolder stays unset in this test, which makes the popup look under the program
        // folder.
        size_t count = 99;
        s.run(dlg, [&](CCursorDlg& popup) { count = popup.m_cells.size(); });
        EXPECT_EQ(count, 0u);
    }
    ASSERT_TRUE(QDir(prog).mkdir("CURSOR"));
    write(prog + "CURSOR/one.cur", fixture("ring-32bit.cur"));
    {
        CCursorDlg dlg(&s.btn);
        size_t count = 0;
        s.run(dlg, [&](CCursorDlg& popup) { count = popup.m_cells.size(); });
        EXPECT_EQ(count, 1u);
    }
    g_strProgDir = savedProg;
}

TEST(CCursorDlg, OpensBelowTheButtonOrAboveItNearTheBottom)
{
    const CSize screen = PopupScreenSize();
    struct Case {
        const char* what;
        CRect parent;
        bool above;
    };
    // In the second case the parent takes the last 80 pixels of the screen and the button ends 60
    // below the parent's top, which leaves at most 20 pixels under it, less than one row of cells.
    const Case cases[] = {
        {"room below", CRect(40, 40, 440, 340), false},
        {"at the bottom of the screen", CRect(40, screen.cy - 80, 440, screen.cy), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CursorScene s(c.parent);
        CRect rcBtn, rcPopup;
        s.btn.GetWindowRect(&rcBtn);
        CCursorDlg dlg(&s.btn);
        dlg.m_strFolder = CString(QStringLiteral("/nonexistent-folder-of-pointers/"));
        // The rectangle has to be taken while the popup's window exists; after run returns there
        // is nothing left to measure.
        s.run(dlg, [&](CCursorDlg& popup) { popup.GetWindowRect(&rcPopup); });
        EXPECT_EQ(rcPopup.left, rcBtn.left);
        if (c.above)
            EXPECT_EQ(rcPopup.bottom, rcBtn.top);
        else
            EXPECT_EQ(rcPopup.top, rcBtn.bottom);
    }
}

namespace {

// Calls DrawItem directly on a memory bitmap, so the button needs no window and any state can be
// drawn. The magenta ground makes pixels that the button leaves unpainted stand out.
QImage drawnCursorBtn(CCursorBtn& btn, const CSize& size, UINT state)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    CBrush magenta(RGB(255, 0, 255));
    const CRect all(0, 0, size.cx, size.cy);
    dc.FillRect(&all, &magenta);
    DRAWITEMSTRUCT dis {};
    dis.CtlType = ODT_BUTTON;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = all;
    btn.DrawItem(&dis);
    // The bitmap is taken out of the DC before its image is read and before both objects are
    // destroyed.
    dc.SelectObject(old);
    return bmp.GetImage()->convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(CCursorBtn, FaceAndPointerInEachState)
{
    CursorScene s;
    const HCURSOR hCursor = LoadCursorFromFile(fixturePath(QStringLiteral("cursor/arrow-1bit.cur")));
    ASSERT_TRUE(hCursor);
    s.btn.SendMessage(BM_SETIMAGE, IMAGE_CURSOR, reinterpret_cast<LPARAM>(hCursor));
    EXPECT_EQ(reinterpret_cast<HCURSOR>(s.btn.SendMessage(BM_GETIMAGE, IMAGE_CURSOR)), hCursor);

    const CSize size(60, 40);
    struct Case {
        const char* name;
        UINT state;
    };
    for (const Case& c : {Case {"cursorbtn-normal", 0}, Case {"cursorbtn-pressed", ODS_SELECTED},
                          Case {"cursorbtn-disabled", ODS_DISABLED}}) {
        SCOPED_TRACE(c.name);
        const QImage img = drawnCursorBtn(s.btn, size, c.state);
        EXPECT_TRUE(velmet::test::golden::MatchesGolden(img.convertToFormat(QImage::Format_RGB32),
                                                        QStringLiteral("controls"), QString::fromLatin1(c.name)));
        // Pressing moves the contents one pixel right and down, while the outer edge stays put and
        // swaps its colours. The separator's light line is therefore at x 49 normally and 50 when
        // pressed, with its grey line one pixel to the left.
        const int d = (c.state & ODS_SELECTED) ? 1 : 0;
        // Raised or pressed edge at the bottom left, separator, and the arrow's black or grey.
        EXPECT_EQ(img.pixel(40, 39) | 0xFF000000u, d ? 0xFFFFFFFFu : 0xFF000000u);
        EXPECT_EQ(img.pixel(60 - 11 + d, 15) | 0xFF000000u, 0xFFFFFFFFu);
        EXPECT_EQ(img.pixel(60 - 12 + d, 15) | 0xFF000000u, 0xFF808080u);
        // Integer division gives 20 for both 40 / 2 and 41 / 2, so the arrow is sampled in row 19
        // in each state and just its column moves, from 52 to 53.
        const int m = (40 + d) / 2;
        EXPECT_EQ(img.pixel(60 - 8 + d, m - 1) | 0xFF000000u, (c.state & ODS_DISABLED) ? 0xFF808080u : 0xFF000000u);
        // The pointer is drawn from the top left corner: the picture differs from the
        // button without one there.
        CCursorBtn plain;
        // Drawn in the same state, so that edge, shift and greying match and the differences
        // counted in the 32 by 32 square come from the pointer.
        const QImage without = drawnCursorBtn(plain, size, c.state);
        int differing = 0;
        for (int y = d; y < 32 + d; ++y)
            for (int x = d; x < 32 + d; ++x)
                differing += img.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
        EXPECT_GT(differing, 10);
    }
    // The test loaded the cursor and destroys it itself, so the button has to let go of the handle
    // first.
    s.btn.SendMessage(BM_SETIMAGE, IMAGE_CURSOR, 0);
    DestroyCursor(hCursor);
}
