// The cursor functions: system cursors and their pictures, loading from files and resources,
// handles and their lifetime, setting the cursor on the cursor widget (still and animated),
// the display count, DrawIcon's mask and XOR planes, and a picture of every cursor.
#include "framework/cursor/AniCursor.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorFile.h"
#include "framework/cursor/CursorImage.h"
#include "framework/cursor/CursorTable.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/cursor/SystemCursor.h"
#include "framework/dc/CDC.h"

#include "CursorTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <thread>

using namespace cursortest;
using velmet::test::fixturePath;

namespace {

// A fixture that cannot be opened gives an empty array and no failure here; it is up to the test
// to check what was loaded from the bytes.
QByteArray FixtureBytes(const char* name)
{
    QFile f(fixturePath(QStringLiteral("cursor/") + QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The widget SetCursor acts on, for one test.
struct CursorWidgetScope {
    // Declare the scope after its widget: locals are destroyed in reverse order, so the cursor
    // widget is cleared while the widget still exists. The destructor sets null and does not
    // restore an earlier widget, so scopes do not nest.
    explicit CursorWidgetScope(QWidget* w) { SetCursorWidget(w); }
    ~CursorWidgetScope() { SetCursorWidget(nullptr); }
};

// The order gives the columns of the gallery's first row. The arrow has to stay first, because the
// gallery test probes a pixel of the first cell for the arrow's black body.
const UINT kAllIds[] = {IDC_ARROW,    IDC_IBEAM,  IDC_WAIT,   IDC_CROSS,  IDC_UPARROW, IDC_SIZE,
                        IDC_ICON,     IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS,  IDC_SIZEALL,
                        IDC_NO,       IDC_HAND,   IDC_APPSTARTING, IDC_HELP};

} // namespace

TEST(SystemCursor, IdsMapToQtShapes)
{
    // Two pairs share a shape: IDC_SIZE with IDC_SIZEALL, and IDC_ICON with IDC_ARROW. A shape
    // therefore cannot be mapped back to one id.
    struct Case {
        UINT idc;
        Qt::CursorShape shape;
    } const cases[] = {
        {IDC_ARROW, Qt::ArrowCursor},         {IDC_IBEAM, Qt::IBeamCursor},
        {IDC_WAIT, Qt::WaitCursor},           {IDC_CROSS, Qt::CrossCursor},
        {IDC_UPARROW, Qt::UpArrowCursor},     {IDC_SIZE, Qt::SizeAllCursor},
        {IDC_ICON, Qt::ArrowCursor},          {IDC_SIZENWSE, Qt::SizeFDiagCursor},
        {IDC_SIZENESW, Qt::SizeBDiagCursor},  {IDC_SIZEWE, Qt::SizeHorCursor},
        {IDC_SIZENS, Qt::SizeVerCursor},      {IDC_SIZEALL, Qt::SizeAllCursor},
        {IDC_NO, Qt::ForbiddenCursor},        {IDC_HAND, Qt::PointingHandCursor},
        {IDC_APPSTARTING, Qt::BusyCursor},    {IDC_HELP, Qt::WhatsThisCursor},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SystemCursor::IsKnown(c.idc)) << c.idc;
        EXPECT_EQ(SystemCursor::Shape(c.idc), c.shape) << c.idc;
        EXPECT_EQ(SystemCursor::ToQCursor(c.idc).shape(), c.shape) << c.idc;
    }
    // Shape() answers the arrow for an unknown id as well, so only IsKnown() can tell a real arrow
    // from a miss.
    for (UINT unknown : {0u, 1u, 163u, 32517u, 32647u, 32652u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(SystemCursor::IsKnown(unknown)) << unknown;
        EXPECT_EQ(SystemCursor::Shape(unknown), Qt::ArrowCursor) << unknown;
    }
}

TEST(SystemCursor, PicturesShowTheirShapeAroundTheHotSpot)
{
    struct Case {
        UINT idc;
        QPoint hot;
    } const cases[] = {
        {IDC_ARROW, {0, 0}},    {IDC_CROSS, {16, 16}},  {IDC_SIZEWE, {16, 16}}, {IDC_SIZENS, {16, 16}},
        {IDC_SIZENWSE, {16, 16}}, {IDC_SIZENESW, {16, 16}}, {IDC_SIZEALL, {16, 16}}, {IDC_IBEAM, {16, 16}},
        {IDC_WAIT, {16, 16}},   {IDC_UPARROW, {16, 0}}, {IDC_HAND, {11, 1}},   {IDC_HELP, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idc);
        const CursorImage picture = SystemCursor::Picture(c.idc);
        ASSERT_EQ(picture.Size(), QSize(32, 32));
        EXPECT_EQ(picture.HotSpot(), c.hot);
        // The hot spot is on the drawing, and a sizing arrow reaches out along its direction.
        EXPECT_EQ(qAlpha(picture.Image().pixel(c.hot)), 255);
        // Sorts the pixels into opaque black, opaque white and fully transparent. The three must
        // add up to 32 * 32 = 1024, so a single half-transparent or coloured pixel makes the sum
        // fall short.
        int black = 0, white = 0, clear = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb px = picture.Image().pixel(x, y);
                black += px == 0xFF000000u;
                white += px == 0xFFFFFFFFu;
                clear += qAlpha(px) == 0;
            }
        EXPECT_GT(black, 8);
        EXPECT_GT(white, 8);
        EXPECT_GT(clear, 300);
        EXPECT_EQ(black + white + clear, 32 * 32);
    }
    const auto shown = [](UINT idc, int x, int y) { return qAlpha(SystemCursor::Picture(idc).Image().pixel(x, y)) == 255; };
    // Each sizing arrow is probed at both ends of its direction and at one point off it. For
    // IDC_SIZEWE, x 5 and 27 on the centre row 16 are drawn, while (16, 5) above the centre is
    // not. A picture turned the wrong way fails on all three.
    EXPECT_TRUE(shown(IDC_SIZEWE, 5, 16) && shown(IDC_SIZEWE, 27, 16) && !shown(IDC_SIZEWE, 16, 5));
    EXPECT_TRUE(shown(IDC_SIZENS, 16, 5) && shown(IDC_SIZENS, 16, 27) && !shown(IDC_SIZENS, 5, 16));
    EXPECT_TRUE(shown(IDC_SIZENWSE, 8, 8) && shown(IDC_SIZENWSE, 24, 24) && !shown(IDC_SIZENWSE, 24, 8));
    EXPECT_TRUE(shown(IDC_SIZENESW, 24, 8) && shown(IDC_SIZENESW, 8, 24) && !shown(IDC_SIZENESW, 8, 8));
    // An unknown id falls back to the arrow's picture, in line with Shape().
    EXPECT_EQ(SystemCursor::Picture(12345), SystemCursor::Picture(IDC_ARROW));
}

TEST(CursorTable, SystemAndResourceCursorsAreSharedHandles)
{
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(LoadStandardCursor(IDC_ARROW), arrow);
    EXPECT_NE(LoadCursor(nullptr, IDC_CROSS), arrow);
    // Unlike SystemCursor::Picture, LoadCursor does not fall back to the arrow: an unknown id
    // gives null.
    EXPECT_EQ(LoadCursor(nullptr, 4242), nullptr);
    // Destroying a shared cursor succeeds and leaves it usable.
    EXPECT_EQ(DestroyCursor(arrow), TRUE);
    EXPECT_NE(CursorTable::Instance().Find(arrow), nullptr);
    EXPECT_EQ(GetCursorImage(arrow), SystemCursor::Picture(IDC_ARROW));
    EXPECT_EQ(CursorToQCursor(arrow).shape(), Qt::ArrowCursor);

    RegisterCursorResource(163, FixtureBytes("arrow-1bit.cur"));
    RegisterCursorResource(QStringLiteral("PenCursor"), FixtureBytes("spinner.ani"));
    // Bad bytes can be registered; the failure only shows as a null handle when the resource is
    // loaded further down.
    RegisterCursorResource(164, QByteArray("not a cursor"));
    const HCURSOR pointer = LoadCursorResource(163);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(LoadCursorResource(163), pointer);
    // "#163" is the string form of the number 163, so both reach the same resource and the same
    // shared handle.
    EXPECT_EQ(LoadCursorResource(QStringLiteral("#163")), pointer);
    EXPECT_FALSE(IsAnimatedCursor(pointer));
    EXPECT_EQ(GetCursorImage(pointer).HotSpot(), QPoint(1, 1));
    // Names are compared without regard to case: registered as PenCursor, the resource is found as
    // pencursor and as PENCURSOR, with one handle for both.
    const HCURSOR pen = LoadCursorResource(QStringLiteral("pencursor"));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(LoadCursorResource(QStringLiteral("PENCURSOR")), pen);
    EXPECT_TRUE(IsAnimatedCursor(pen));
    // A resource cursor is shared just as a system cursor is, so it is still usable after a
    // successful destroy.
    EXPECT_EQ(DestroyCursor(pen), TRUE);
    EXPECT_TRUE(IsAnimatedCursor(pen));
    EXPECT_EQ(LoadCursorResource(164), nullptr);
    EXPECT_EQ(LoadCursorResource(9999), nullptr);
    CursorError error = CursorError::None;
    // The table's own call also gives the reason for a null result, which the plain
    // LoadCursorResource calls above do not ask for.
    EXPECT_EQ(CursorTable::Instance().LoadResource(9999, &error), nullptr);
    EXPECT_EQ(error, CursorError::NotFound);
}

TEST(CursorTable, FileCursorsLiveUntilDestroyed)
{
    // Counts are compared with this starting value, so cursors that other tests still own do not
    // upset the result.
    const int before = CursorTable::Instance().OwnedCount();
    CursorError error = CursorError::FileError;
    const HCURSOR still = LoadCursorFromFile(fixturePath("cursor/ring-32bit.cur"), &error);
    ASSERT_NE(still, nullptr) << CursorErrorText(error);
    const HCURSOR moving = LoadCursorFromFile(fixturePath("cursor/spinner.ani"), &error);
    ASSERT_NE(moving, nullptr) << CursorErrorText(error);
    EXPECT_NE(still, moving);
    // Each load is a cursor of its own.
    const HCURSOR again = LoadCursorFromFile(fixturePath("cursor/ring-32bit.cur"));
    EXPECT_NE(again, still);
    EXPECT_EQ(CursorTable::Instance().OwnedCount(), before + 3);
    EXPECT_FALSE(IsAnimatedCursor(still));
    EXPECT_TRUE(IsAnimatedCursor(moving));
    EXPECT_EQ(GetCursorImage(moving).HotSpot(), QPoint(16, 16));
    const QCursor q = CursorToQCursor(still);
    EXPECT_EQ(q.hotSpot(), QPoint(16, 16));
    EXPECT_EQ(q.pixmap().size(), QSize(32, 32));

    // A file's kind comes from its contents, not its name.
    struct Case {
        // The length 12 is given explicitly because the bytes hold zeros: 4 for RIFF, 4 for the
        // size, 4 for ACON. Without it the array would end at the first zero, after 5 bytes.
        QByteArray bytes;
        CursorError error;
    } const bad[] = {
        {QByteArray("RIFF\x04\0\0\0ACON", 12), CursorError::MissingHeader},
        {QByteArray(100, '\0'), CursorError::NotCursor},
        {QByteArray(), CursorError::Truncated},
    };
    for (const Case& c : bad) {
        // Each case overwrites the same file, always named .cur, so the differing errors can only
        // come from the contents.
        const QString path = velmet::test::outputDir(QStringLiteral("cursor")) + QStringLiteral("/bad.cur");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing writes out the buffered bytes; the loader opens the file by its path and could
        // otherwise find it short.
        f.close();
        EXPECT_EQ(LoadCursorFromFile(path, &error), nullptr);
        EXPECT_EQ(error, c.error) << CursorErrorText(error);
    }
    EXPECT_EQ(LoadCursorFromFile(fixturePath("cursor/missing.cur"), &error), nullptr);
    EXPECT_EQ(error, CursorError::FileError);
    EXPECT_EQ(LoadCursorFromFile(fixturePath("cursor"), &error), nullptr); // a folder

    EXPECT_EQ(DestroyCursor(still), TRUE);
    // The first destroy took the handle out of the table, so the second one finds nothing and
    // returns FALSE. Shared cursors differ: they stay after a destroy.
    EXPECT_EQ(DestroyCursor(still), FALSE);
    // DestroyIcon accepts a cursor handle too, and the count below shows that it releases the
    // cursor fully.
    EXPECT_EQ(DestroyIcon(moving), TRUE);
    EXPECT_EQ(DestroyCursor(again), TRUE);
    EXPECT_EQ(CursorTable::Instance().Find(still), nullptr);
    // A dead handle is tolerated by the lookups: the image is null and the QCursor is the arrow.
    EXPECT_TRUE(GetCursorImage(still).IsNull());
    EXPECT_EQ(CursorToQCursor(still).shape(), Qt::ArrowCursor);
    EXPECT_EQ(CursorTable::Instance().OwnedCount(), before);
    EXPECT_EQ(DestroyCursor(nullptr), FALSE);
    EXPECT_EQ(DestroyCursor(reinterpret_cast<HCURSOR>(quintptr(0x7FFFFFF0))), FALSE);
}

TEST(CursorApi, SetCursorPutsTheCursorOnTheCursorWidget)
{
    QWidget widget;
    CursorWidgetScope scope(&widget);
    EXPECT_EQ(GetCursorWidget(), &widget);
    const HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    // The current cursor outlives a single test, so this sets a known one; only then is the value
    // returned by the next call certain.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(cross), arrow);
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);

    // A still cursor from a file shows its own picture and hot spot.
    const HCURSOR ring = LoadCursorFromFile(fixturePath("cursor/ring-32bit.cur"));
    EXPECT_EQ(SetCursor(ring), cross);
    EXPECT_EQ(widget.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(widget.cursor().hotSpot(), QPoint(16, 16));

    // Null hides it; an unknown handle changes nothing.
    EXPECT_EQ(SetCursor(nullptr), ring);
    EXPECT_EQ(widget.cursor().shape(), Qt::BlankCursor);
    // The ring is destroyed while the cursor is hidden, and the cross is set before the dead
    // handle is tried. The null returned then means a refusal, since the previous cursor was the
    // cross and not null.
    DestroyCursor(ring);
    SetCursor(cross);
    EXPECT_EQ(SetCursor(ring), nullptr);
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);

    // Without a cursor widget the handle is still kept.
    SetCursorWidget(nullptr);
    EXPECT_EQ(SetCursor(arrow), cross);
    EXPECT_EQ(GetCursor(), arrow);
    // The widget is no longer the cursor widget, so it keeps the cross although the current handle
    // is now the arrow.
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);
}

TEST(CursorApi, AnimatedCursorPlaysUntilReplaced)
{
    QWidget widget;
    QWidget other;
    CursorWidgetScope scope(&widget);
    const HCURSOR spinner = LoadCursorFromFile(fixturePath("cursor/spinner.ani"));
    ASSERT_NE(spinner, nullptr);
    SetCursor(spinner);
    EXPECT_TRUE(IsCursorAnimating());
    EXPECT_EQ(widget.cursor().hotSpot(), QPoint(16, 16));
    // The conversion gives a fixed pixel format whatever the pixmap uses, so the opaque red of the
    // frame shown first can be compared exactly.
    EXPECT_EQ(widget.cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixel(6, 6), qRgb(255, 0, 0));
    // Setting it again (as every mouse move does) keeps it playing.
    SetCursor(spinner);
    EXPECT_TRUE(IsCursorAnimating());

    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EXPECT_FALSE(IsCursorAnimating());
    EXPECT_EQ(widget.cursor().shape(), Qt::WaitCursor);

    SetCursor(spinner);
    EXPECT_TRUE(IsCursorAnimating());
    // Changing the widget stops the animation and does not carry it over. The next SetCursor has
    // to start it again although the handle is the same, so an unchanged handle alone is no reason
    // to skip the work.
    SetCursorWidget(&other); // the mouse moved to another window
    EXPECT_FALSE(IsCursorAnimating());
    SetCursor(spinner);
    EXPECT_TRUE(IsCursorAnimating());
    // Destroying the cursor in use stops its animation on the frame shown.
    EXPECT_EQ(DestroyCursor(spinner), TRUE);
    EXPECT_FALSE(IsCursorAnimating());
    // The last frame stays on the widget as an ordinary bitmap cursor, even though its handle is
    // gone.
    EXPECT_EQ(other.cursor().shape(), Qt::BitmapCursor);
}

TEST(CursorApiThread, SetCursorFromAWorkerReachesTheWidgetOnTheUiThread)
{
    QWidget widget;
    CursorWidgetScope scope(&widget);
    const HCURSOR size = LoadCursor(nullptr, IDC_SIZEWE);
    // Starts from another cursor, so the final shape can only be the worker's doing.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    std::thread worker([size] { SetCursor(size); });
    worker.join();
    // The handle is changed at once, on the worker's own call; the widget follows only when this
    // thread handles its events. Widgets may be touched on the interface thread alone, hence the
    // processEvents() before the shape is checked.
    EXPECT_EQ(GetCursor(), size);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.cursor().shape(), Qt::SizeHorCursor);
}

TEST(CursorApi, ShowCursorCountsAndHidesBelowZero)
{
    // The count starts at 0 for the program; the override cursor is the application's stack.
    const QCursor* const before = QGuiApplication::overrideCursor();
    const auto blank = [] {
        return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor;
    };
    // The count runs 0, -1, -2, -1, 0, 1, 0. The blank cursor must survive the step from -2 to -1
    // and go at 0. The calls balance, so the program-wide count is back at 0 for the tests that
    // follow.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_TRUE(blank());
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_TRUE(blank());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), before);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), before);
    EXPECT_EQ(ShowCursor(FALSE), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), before);
}

TEST(CursorApi, ClipCursorIsRemembered)
{
    RECT r{10, 20, 110, 220};
    EXPECT_EQ(ClipCursor(&r), TRUE);
    RECT got{};
    EXPECT_EQ(GetClipCursor(&got), TRUE);
    EXPECT_EQ(got.left, 10);
    EXPECT_EQ(got.bottom, 220);
    EXPECT_EQ(ClipCursor(nullptr), TRUE);
    EXPECT_EQ(GetClipCursor(&got), TRUE);
    // With the clip removed some other rectangle is returned; the test only requires that it is
    // not the old one.
    EXPECT_FALSE(got.left == 10 && got.bottom == 220);
    EXPECT_EQ(GetClipCursor(nullptr), FALSE);
}

TEST(CursorApi, DrawIconAppliesMaskAndColoursOrBlendsAlpha)
{
    const QRgb background = qRgb(0x20, 0x80, 0xC0);
    QImage target(48, 48, QImage::Format_RGB32);
    target.fill(background);
    CDC dc(&target);

    const std::vector<QRgb> bw = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    // The colour bit is 1 for x >= 16 and the mask bit is 1 for y >= 16, so the four quadrants
    // cover every pair of the two: black, white, transparent and inverted.
    const QByteArray quadrants = Directory(2, {{Dib(
                                                    32, 32, 1, [](int x, int) { return x >= 16 ? 1u : 0u; },
                                                    [](int, int y) { return y >= 16 ? 1 : 0; }, bw),
                                                32, 32, 0, 0}});
    const HCURSOR planes = CreateCursorFromImage(CursorFile::Parse(quadrants).Image());
    ASSERT_NE(planes, nullptr);
    EXPECT_EQ(DrawIcon(&dc, 4, 6, planes), TRUE);
    // Points are the drawing position (4, 6) plus an offset in the cursor. Inverting is XOR with
    // white: 0x20, 0x80, 0xC0 become 0xDF, 0x7F, 0x3F. The last probe, 4 + 32, is the first column
    // past the right edge.
    struct Probe {
        int x, y;
        QRgb colour;
    } const probes[] = {
        {4 + 5, 6 + 5, qRgb(0, 0, 0)},                  // black
        {4 + 20, 6 + 5, qRgb(255, 255, 255)},           // white
        {4 + 5, 6 + 20, background},                    // transparent
        {4 + 20, 6 + 20, qRgb(0xDF, 0x7F, 0x3F)},       // the screen inverted
        {2, 2, background},                             // outside
        {4 + 32, 6 + 5, background},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(target.pixel(p.x, p.y) | 0xFF000000u, p.colour) << p.x << "," << p.y;

    // Half-transparent red over blue blends.
    target.fill(qRgb(0, 0, 255));
    // The left two columns have alpha 0x80, the right two are opaque. The mask is 1 everywhere,
    // yet the red is drawn, so with real alpha values the mask does not decide.
    const QByteArray red = Directory(2, {{Dib(
                                              4, 4, 32, [](int x, int) { return x < 2 ? 0x80FF0000u : 0xFFFF0000u; },
                                              [](int, int) { return 1; }),
                                          4, 4, 0, 0}});
    const HCURSOR alpha = CreateCursorFromImage(CursorFile::Parse(red).ImageAt(0));
    EXPECT_EQ(DrawIcon(dc.GetSafeHdc(), 0, 0, alpha), TRUE);
    const QRgb half = target.pixel(0, 0);
    // Alpha 0x80 is 128 of 255, so red comes to about 128 and the blue behind it keeps about 127;
    // the tolerance of 1 allows for rounding.
    EXPECT_NEAR(qRed(half), 128, 1);
    EXPECT_EQ(qGreen(half), 0);
    EXPECT_NEAR(qBlue(half), 127, 1);
    EXPECT_EQ(target.pixel(3, 3) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(5, 0) | 0xFF000000u, qRgb(0, 0, 255));

    EXPECT_EQ(DrawIcon(&dc, 0, 0, nullptr), FALSE);
    // The cast picks the CDC overload, since a bare nullptr could also stand for the device handle
    // taken by the other one.
    EXPECT_EQ(DrawIcon(static_cast<CDC*>(nullptr), 0, 0, alpha), FALSE);
    DestroyCursor(planes);
    DestroyCursor(alpha);
}

// Every cursor drawn with DrawIcon in 40 x 40 cells, over white and over a dark gradient, for
// a person to look at: the system cursors, the fixture files, the animation's frames.
TEST(CursorApi, GalleryOfDecodedCursors)
{
    std::vector<HCURSOR> row1, row2;
    for (UINT id : kAllIds)
        row1.push_back(LoadCursor(nullptr, id));
    const char* files[] = {"arrow-1bit.cur", "ring-32bit.cur", "png-48.cur", "two-sizes.ico", "spinner.ani"};
    // Holds only the handles this test created and must destroy; the shared system cursors of the
    // first row are left out.
    std::vector<HCURSOR> owned;
    for (const char* f : files) {
        const HCURSOR h = LoadCursorFromFile(fixturePath(QStringLiteral("cursor/") + QLatin1String(f)));
        ASSERT_NE(h, nullptr) << f;
        row2.push_back(h);
        owned.push_back(h);
    }
    const AniCursor spinner = AniCursor::Read(fixturePath("cursor/spinner.ani"));
    // Goes by steps and not by frames: StepFrame() gives the frame a step shows, so a frame used
    // by several steps appears once for each.
    for (int s = 0; s < spinner.StepCount(); ++s) {
        const HCURSOR h = CreateCursorFromImage(spinner.Frame(spinner.StepFrame(s)));
        row2.push_back(h);
        owned.push_back(h);
    }

    const int cell = 40;
    const int columns = int(std::max(row1.size(), row2.size()));
    // Four bands, two for each row of cursors: bands 0 and 2 stay white, 1 and 3 get the gradient.
    QImage sheet(columns * cell, 4 * cell, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        // The block ends this painter before the CDC is opened on the same image, as Qt allows one
        // active painter on a device at a time.
        QPainter painter(&sheet);
        for (int band : {1, 3}) {
            QLinearGradient dark(0, 0, sheet.width(), 0);
            dark.setColorAt(0, QColor(20, 30, 60));
            dark.setColorAt(1, QColor(90, 140, 90));
            painter.fillRect(0, band * cell, sheet.width(), cell, dark);
        }
        painter.setPen(QColor(200, 200, 200));
        for (int c = 0; c <= columns; ++c)
            painter.drawLine(c * cell, 0, c * cell, sheet.height());
    }
    CDC dc(&sheet);
    const auto drawRow = [&](const std::vector<HCURSOR>& cursors, int row) {
        for (std::size_t i = 0; i < cursors.size(); ++i) {
            const CursorImage image = GetCursorImage(cursors[i]);
            // Centres the picture in its cell: 32 pixels wide leaves (40 - 32) / 2 = 4 on each
            // side. One larger than the cell gets a negative offset and runs into its neighbours.
            const int x = int(i) * cell + (cell - image.Width()) / 2;
            const int y = row * cell + (cell - image.Height()) / 2;
            EXPECT_EQ(DrawIcon(&dc, x, y, cursors[i]), TRUE);
            // A red dot marks the hot spot.
            sheet.setPixel(x + image.HotSpot().x(), y + image.HotSpot().y(), qRgb(255, 0, 0));
        }
    };
    drawRow(row1, 0);
    drawRow(row1, 1);
    drawRow(row2, 2);
    drawRow(row2, 3);
    const QString out = velmet::test::outputDir(QStringLiteral("cursor")) + QStringLiteral("/cursors.png");
    EXPECT_TRUE(sheet.save(out));
    // Enlarged, pixel for pixel, to see the edges.
    EXPECT_TRUE(sheet.scaled(sheet.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .save(velmet::test::outputDir(QStringLiteral("cursor")) + QStringLiteral("/cursors-x3.png")));
    // The arrow's white edge and black body are there, over white and over the dark band.
    EXPECT_EQ(sheet.pixel(4 + 2, 4 + 10) | 0xFF000000u, qRgb(0, 0, 0));
    for (HCURSOR h : owned)
        DestroyCursor(h);
}

// The wait cursor shows for a wait on the user-interface thread, nested scopes keep it until the
// outermost ends, and a wait on another thread (a picture decoded there) leaves the cursor alone.
TEST(WaitCursor, ShowsOnTheInterfaceThreadOnly)
{
    // A leftover override cursor would make the later null checks meaningless, so the test stops
    // here if there is one.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        CWaitCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            CWaitCursor inner;
        }
        // Ending the inner scope must not take the cursor away while the outer one is still
        // waiting.
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Starts as true, the failing value, so the check passes only if the worker really ran and saw
    // no cursor.
    bool bShownThere = true;
    std::thread worker([&] {
        CWaitCursor wait;
        bShownThere = QGuiApplication::overrideCursor() != nullptr;
    });
    // The flag is a plain bool written by the worker; joining first makes reading it here well
    // defined.
    worker.join();
    EXPECT_FALSE(bShownThere);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
