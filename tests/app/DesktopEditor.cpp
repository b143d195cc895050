/*
 * Drives the editor on an X display of its own with xdotool input and judges it by screen
 * pictures, window names and the files it writes. SetUpDesktop comes first: through StartDesktop
 * it makes the program folder, display, environments and picture folder that the other steps
 * share. OpenTemplateBrowser, NewBlankDocument or StartOn then starts m_program, and the last two
 * give the main window's id that the menu and dialog steps take. A dialog step opens its window by
 * keys, waits for it by title, fills it in and confirms it, then mostly waits for the title to go
 * or the file to come. Trouble comes back as an empty optional, a null image, false or a message,
 * so a caller looks at the result before it goes on.
 */
#include "DesktopEditor.h"
#include "WindowPing.h"

#include "framework/dialog/DialogTemplate.h"
#include "framework/profile/ProfileFile.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// ms for a window to come or go: the program runs under the sanitizers on a shared machine
constexpr int kWait = 60000;

// The text dialog's layout in dialog units (300 x 256): the middle of the size field's edit
// part and of the centre alignment button.
constexpr QSize kTextDialogUnits(300, 256);
// Both points go through InDialog together with kTextDialogUnits, which turns them into pixels of
// the dialog as it stands on the screen.
constexpr QPoint kTextSizeField(150, 95);
constexpr QPoint kTextCentreButton(90, 187);

// The HTML settings of a document other than an e-diary ("Html 設定", 330 x 176 dialog units
// less the hidden template column of 101): the export-folder field and OK.
constexpr QSize kHtmlUnits(229, 176);
// Counted across the 229 units that show. Scaled against the full 330 instead, x would land at
// about two thirds of its place.
constexpr QPoint kHtmlFolder(87, 87);
constexpr QPoint kHtmlOk(137, 155);

// Text xdotool types as it stands: Latin letters, digits and punctuation.
bool Typeable(const QString& text)
{
    // An empty text passes, as no character fails. One character outside ASCII sends the whole
    // text to the clipboard in WriteTextDialog.
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// The body runs before the members are destroyed, so the program is stopped while its folder under
// m_root is still there, also when a failed assertion left the test early.
DesktopEditor::~DesktopEditor()
{
    Stop(m_program);
}

int DesktopEditor::DarkPixels(const QImage& image, const QRect& area) { return MatchingPixels(image, area, Dark); }

// Counts the pixels of the area that the predicate accepts. A null image or an area wholly outside
// the picture gives 0.
int DesktopEditor::MatchingPixels(const QImage& image, const QRect& area, bool (*match)(QRgb))
{
    int n = 0;
    // Clipped to the picture, so pixel() is not asked for a point outside it.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            n += match(image.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

// The smallest rectangle round the matching pixels. It starts as a null QRect, which a union
// ignores, so the first match sets it and no match leaves it null.
QRect DesktopEditor::MatchingBox(const QImage& image, const QRect& area, bool (*match)(QRgb))
{
    QRect box;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (match(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Finds connected areas by flood fill and returns the bounding box of each with at least minPixels
// matching pixels. Pixels connect by their sides, so two areas that touch at a corner stay
// separate. The boxes come in the order in which a scan by rows meets each area's first pixel.
std::vector<QRect> DesktopEditor::AreasOf(const QImage& image, const std::function<bool(QRgb)>& match, int minPixels)
{
    const int w = image.width(), h = image.height();
    std::vector<char> seen(size_t(w) * h, 0);
    std::vector<QRect> areas;
    std::vector<int> stack;
    // A pixel is numbered by rows: in a picture 10 wide, 23 is x 3, y 2. A null image has no
    // numbers and gives no areas.
    for (int start = 0; start < w * h; ++start) {
        if (seen[size_t(start)] || !match(image.pixel(start % w, start / w)))
            continue;
        QRect box;
        int pixels = 0;
        // Marked when it is put on the stack, not when it is taken off. Otherwise a pixel with two
        // neighbours in the area could be stacked twice and counted twice.
        seen[size_t(start)] = 1;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % w, y = p / w;
            box |= QRect(x, y, 1, 1);
            ++pixels;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                // Tested on x and y before they become a number: in a picture 10 wide, the point
                // (10, 2) would turn into 30, which is (0, 3), and join the right edge to the left
                // one.
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h)
                    continue;
                const int q = n[1] * w + n[0];
                if (!seen[size_t(q)] && match(image.pixel(n[0], n[1]))) {
                    seen[size_t(q)] = 1;
                    stack.push_back(q);
                }
            }
        }
        // The size is the count of matching pixels, not the box's area, so a thin diagonal line
        // with a large box may still fall below it.
        if (pixels >= minPixels)
            areas.push_back(box);
    }
    return areas;
}

// The mask drops the alpha byte of the pixel but not of the colour, so the colour is to be given
// with its top byte zero: 0xFF0000 finds red, while qRgb(255, 0, 0), which is 0xFFFF0000, matches
// nothing. The count is optional.
QRect DesktopEditor::ColourBox(const QImage& image, QRgb colour, const QRect& area, int* pCount)
{
    QRect box;
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == colour) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
    if (pCount)
        *pCount = count;
    return box;
}

bool DesktopEditor::ShowsStartScreen(const QImage& shot)
{
    // Needed before the single pixel is read, as a null image has none.
    if (shot.isNull())
        return false;
    // One pixel of the skin turns most other screens away before the 800 x 600 area, 480,000
    // pixels, is counted.
    const QColor skin = shot.pixelColor(kChooser + kChooserSkin);
    if (skin.red() <= 200 || skin.green() <= 180)
        return false;
    // The ring's round buttons: the blue and green ones (about 20,000 such pixels in all), which
    // the warm skin alone lacks, whichever kinds are at which places.
    return MatchingPixels(shot, QRect(kChooser, QSize(800, 600)), [](QRgb c) {
               return qBlue(c) > qRed(c) + 40 || qGreen(c) > qRed(c) + 40;
           }) > 8000;
}

bool DesktopEditor::ShowsTemplateBrowser(const QImage& shot)
{
    // Between its 回前畫面 and 開啓 buttons.
    const QRect band(kChooser + QPoint(100, 5), QSize(130, 30));
    // The band has 130 x 30 = 3900 pixels, so more than 2925 must be orange. The quarter left over
    // allows for whatever else is drawn there.
    const int orange = MatchingPixels(shot, band, [](QRgb c) {
        return qRed(c) > 220 && qGreen(c) < 195 && qBlue(c) < 130;
    });
    return !shot.isNull() && orange > band.width() * band.height() * 3 / 4;
}

// Takes the workspace as drawn while less than a fifth of it is nearly black: under 214,200 of its
// 1260 x 850 = 1,071,000 pixels.
bool DesktopEditor::Drawn(const QImage& shot)
{
    const QRect workspace(0, 100, 1260, 850);
    const int black = MatchingPixels(shot, workspace, [](QRgb c) { return qRed(c) < 8 && qGreen(c) < 8 && qBlue(c) < 8; });
    // The null test matters here: a null shot has 0 black pixels and would otherwise count as
    // drawn.
    return !shot.isNull() && black < workspace.width() * workspace.height() / 5;
}

void DesktopEditor::Keep(const QImage& shot, const QString& name)
{
    // An unset variable reads as 0, so an ordinary run leaves the pictures in docs/screens as they
    // are.
    if (qEnvironmentVariableIntValue("VELMET_WRITE_GOLDEN") == 1)
        shot.save(velmet::test::sourceDir() + QStringLiteral("/docs/screens/") + name + QStringLiteral(".png"));
}

// Returns an empty string on success and the reason otherwise. The program folder is made once,
// while the display and the environment are made anew on each attempt.
QString DesktopEditor::StartDesktop(const QString& shotsFolder)
{
    if (!m_root.isValid() || !MakeProgramFolder())
        return QStringLiteral("no program folder");
    m_waitMs = kWait;
    m_toolMs = 15000;
    // Another test's X server ending on the same display number can take the new one's socket
    // after the window manager reached it: then once more on a new X server.
    for (int attempt = 0;; ++attempt) {
        if (!StartDisplay(QStringLiteral("1280x1024x24")))
            return QStringLiteral("the X server gave no display number");
        // Built after the display has started and again on the second attempt, so that it belongs
        // to the X server now running. The tools get the same environment as the program.
        m_childEnv = ProgramEnvironment();
        m_toolEnv = m_childEnv;
        if (StartWindowManager(m_childEnv))
            break;
        // Attempts 0 and 1 are made, so a second window manager that does not come up ends the
        // start.
        if (attempt == 1)
            return QStringLiteral("the window manager did not come up");
    }
    m_shots = velmet::test::outputDir(shotsFolder);
    return QString();
}

// The skip and the assertion return from this function alone, which is why it is void. A caller
// outside a fixture's SetUp has to look at the test's state before it goes on.
void DesktopEditor::SetUpDesktop(const QString& shotsFolder, std::initializer_list<const char*> tools)
{
    if (const QString tool = MissingEditingTool(); !tool.isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/install-deps installs it)";
    if (const QString tool = MissingTool(tools); !tool.isEmpty())
        GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/install-deps installs it)";
    StringResources::Install();
    const QString failed = StartDesktop(shotsFolder);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
}

// A failed xdotool call is recorded with its arguments but does not end the test, so the failures
// that follow from it show up after it.
void DesktopEditor::Xdo(const QStringList& args) const
{
    EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), args)) << args.join(u' ').toStdString();
}

// Takes screen coordinates, unlike ClickIn, whose point counts from the window's corner.
void DesktopEditor::MoveTo(QPoint p) const
{
    Xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

// Pointer move and click go in one xdotool call. The wait afterwards lets the next step find the
// result drawn.
void DesktopEditor::ClickIn(const QString& window, QPoint p) const
{
    Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y()),
         QStringLiteral("click"), QStringLiteral("1")});
    Settle();
}

// For clicks that must have a visible effect: true once the window's own area differs from the
// picture taken before the click. Changes elsewhere on the screen do not count.
bool DesktopEditor::ClickInUntilChanged(const QString& window, QPoint p) const
{
    auto g = WindowGeometry(window);
    const QRect area(g[QStringLiteral("X")], g[QStringLiteral("Y")], g[QStringLiteral("WIDTH")], g[QStringLiteral("HEIGHT")]);
    const QImage before = ScreenPicture();
    Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y()),
         QStringLiteral("click"), QStringLiteral("1")});
    // A geometry that could not be read leaves width and height 0, and the answer is then false
    // without a wait, though the click has been made.
    return !area.isEmpty() && WaitFor([&] { return Moved(before, ScreenPicture(), area); });
}

void DesktopEditor::Press() const
{
    Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
}

void DesktopEditor::Release() const
{
    Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// With hold the button stays down after the last move, so the caller can look at the drag under
// way and must call Release itself.
void DesktopEditor::Drag(QPoint from, QPoint to, bool hold) const
{
    MoveTo(from);
    Settle();
    Press();
    // The moves are paced so that the view sees each as a step of the drag.
    for (int i = 1; i <= 5; ++i) {
        // From (100, 100) to (200, 150) the stops are (120, 110), (140, 120), (160, 130), (180,
        // 140) and (200, 150). Multiplying before dividing makes the last stop exactly the end
        // point.
        MoveTo(from + (to - from) * i / 5);
        QThread::msleep(100);
    }
    if (!hold)
        Release();
    Settle();
}

// The window is made active first, so that the keys reach it and not the window used before.
void DesktopEditor::Key(const QString& window, const char* keys) const
{
    ActivateWindow(window);
    SendKeys(QString::fromLatin1(keys));
}

// Goes to whatever has the keyboard focus, so callers activate the window or click the field
// first. The 30 ms between keys give the program time to take each one.
void DesktopEditor::Type(const QString& text) const
{
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

// Puts the pointer 14 pixels above the bottom of the 1280 x 1024 screen, below the workspace that
// Drawn looks at, so that it does not lie over what a picture is to show.
void DesktopEditor::RestPointer() const
{
    MoveTo(QPoint(640, 1010));
    Settle();
}

// The pattern is a regular expression that may match anywhere in a title, hence the ^ and $ in the
// dialog names. Of several matching windows the first found is returned, and nullopt when the time
// runs out.
std::optional<QString> DesktopEditor::WaitWindow(const QString& pattern) const
{
    QStringList found;
    if (!WaitFor([&] { return !(found = SearchWindows({QStringLiteral("--name"), pattern})).isEmpty(); }))
        return std::nullopt;
    return found.front();
}

// Also true at once if no such window was ever there, so it says something about a dialog only
// after WaitWindow has found it.
bool DesktopEditor::WaitWindowGone(const QString& pattern) const
{
    return WaitFor([&] { return SearchWindows({QStringLiteral("--name"), pattern}).isEmpty(); });
}

// Searches by process id, so any window of the program will do, whatever its title.
bool DesktopEditor::WaitProgramWindow() const
{
    return WaitFor([&] { return !SearchWindows({QStringLiteral("--pid"), QString::number(m_program.processId())}).isEmpty(); });
}

// Takes the screen as it is at this moment. Use SettledShot where something may still be drawing.
QImage DesktopEditor::Shot(const QString& name) const
{
    const QImage shot = ScreenPicture();
    KeepShot(shot, name);
    return shot;
}

void DesktopEditor::KeepShot(const QImage& shot, const QString& name) const
{
    const QString file = m_shots + u'/' + name + QStringLiteral(".png");
    // Removed even when there is no new picture, so that a file from an earlier run cannot pass
    // for this one's.
    QFile::remove(file);
    if (!shot.isNull())
        SavePicture(shot, file);
}

QImage DesktopEditor::SettledShot(const QString& name) const
{
    // Still to the last pixel; only the picture the wait ends on is kept.
    const QImage last = StillPicture([](const QImage& a, const QImage& b) { return a == b; });
    KeepShot(last, name);
    return last;
}

// Compares two pictures outside one rectangle. In a 100 x 80 picture with moving at (20, 10), 30 x
// 40, the bands are 100 x 10 above, 100 x 30 below from y 50, 20 x 40 on the left and 50 x 40 on
// the right from x 50. A missing picture or another size counts as different.
bool DesktopEditor::SameApartFrom(const QImage& a, const QImage& b, const QRect& moving)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return false;
    const QRect all = a.rect();
    // Clipped first, so the bands stay within the picture when the rectangle sticks out of it. If
    // nothing of it lies inside, the whole picture is compared.
    const QRect m = moving.intersected(all);
    if (m.isEmpty())
        return Changed(a, b, all).isEmpty();
    // The bands above, below, left and right of moving.
    const QRect bands[] = {QRect(all.left(), all.top(), all.width(), m.top() - all.top()),
                           QRect(all.left(), m.bottom() + 1, all.width(), all.bottom() - m.bottom()),
                           QRect(all.left(), m.top(), m.left() - all.left(), m.height()),
                           QRect(m.right() + 1, m.top(), all.right() - m.right(), m.height())};
    // A band is empty where the rectangle touches that edge, and is then passed over.
    return std::all_of(std::begin(bands), std::end(bands),
                       [&](const QRect& band) { return band.isEmpty() || Changed(a, b, band).isEmpty(); });
}

// The rectangle is left out of the comparison alone: the picture kept and returned shows it in
// whatever state it was last.
QImage DesktopEditor::SettledShotApartFrom(const QString& name, const QRect& moving) const
{
    const QImage last = StillPicture([&](const QImage& a, const QImage& b) { return SameApartFrom(a, b, moving); });
    KeepShot(last, name);
    return last;
}

void DesktopEditor::HoverAt(QPoint p) const
{
    // Wider than a kind of the ring with the sparks of its hover animation.
    constexpr int kReach = 90;
    MoveTo(p);
    // For p at (400, 300) this is the 180 x 180 square from (310, 210). The animation inside it
    // may go on while the rest of the screen has to hold still.
    const QRect around(p - QPoint(kReach, kReach), QSize(2 * kReach, 2 * kReach));
    StillPicture([&](const QImage& a, const QImage& b) { return SameApartFrom(a, b, around); });
}

void DesktopEditor::Settle() const
{
    SettleScreen();
}

// Waits for a first change and then for the screen to come to rest, as a still picture alone might
// be the one from before the program answered. The earlier picture must be taken before the input
// is given. If no change comes, the settled screen is returned all the same, so the caller checks
// what it shows.
QImage DesktopEditor::ShotChangedFrom(const QImage& before, const QString& name, const QRect& area) const
{
    const QRect within = area.isEmpty() ? before.rect() : area;
    QImage now;
    WaitFor([&] {
        now = ScreenPicture();
        return !now.isNull() && Moved(before, now, within);
    });
    return SettledShot(name);
}

bool DesktopEditor::KeyAndWaitChange(const QString& window, const char* keys) const
{
    // Without this, drawing left over from the step before could count as the answer to the keys.
    SettleScreen();
    const QImage before = ScreenPicture();
    Key(window, keys);
    return WaitScreenChange(before);
}

// Waits for a window of the program and then for a settled picture that passes ShowsStartScreen.
// Each try overwrites the same file, so on a failure the last screen seen is kept. A null image
// means that either wait ran out.
QImage DesktopEditor::WaitStartScreen(const QString& name) const
{
    if (!WaitProgramWindow())
        return QImage();
    QImage shot;
    if (!WaitFor([&] { return ShowsStartScreen(shot = SettledShot(name)); }))
        return QImage();
    return shot;
}

std::optional<QString> DesktopEditor::OpenShapeBox(const QString& box)
{
    constexpr int kShapeBoxButton = 3;
    ClickIn(box, BoxButton(kShapeBoxButton));
    const std::optional<QString> shapes = WaitWindow(QStringLiteral("^圖形工具$"));
    // Done whether or not the window came, so the pointer does not stay on the button just
    // clicked.
    RestPointer();
    return shapes;
}

// Scales a point by the window's real size, whatever font the dialog got: in a text dialog of 600
// x 512 pixels, (150, 95) of 300 x 256 units becomes (300, 190). The result counts from the
// window's corner, as ClickIn takes it.
QPoint DesktopEditor::InDialog(const QString& dialog, QPoint point, QSize units) const
{
    auto g = WindowGeometry(dialog);
    // If the size cannot be read, one unit is taken as one and a half pixels, so 300 units give
    // 450.
    const int w = g.count(QStringLiteral("WIDTH")) ? g[QStringLiteral("WIDTH")] : units.width() * 3 / 2;
    const int h = g.count(QStringLiteral("HEIGHT")) ? g[QStringLiteral("HEIGHT")] : units.height() * 3 / 2;
    return QPoint(point.x() * w / units.width(), point.y() * h / units.height());
}

QPoint DesktopEditor::ControlMiddle(const DialogTemplate& t, const QRect& units)
{
    // CRect takes the edges past the last unit, while QRect::right() is one less, so right and
    // bottom are left plus width and top plus height: QRect(10, 20, 50, 14) becomes (10, 20, 60,
    // 34).
    const CRect r = t.MapRect(CRect(units.left(), units.top(), units.left() + units.width(), units.top() + units.height()));
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

QPoint DesktopEditor::SkinnedButtonMiddle(const DialogTemplate& t, const QRect& units)
{
    const CRect r = t.MapRect(CRect(units.left(), units.top(), units.left() + units.width(), units.top() + units.height()));
    // The template gives just the horizontal middle. The height is a fixed 11 pixels below the top
    // edge, however tall the template makes the control.
    return QPoint((r.left + r.right) / 2, r.top + 11);
}

// The control's rectangle in screen coordinates, ready for use on a screen picture, where
// ControlMiddle gives a point inside the window.
QRect DesktopEditor::ControlOnScreen(const QString& window, const DialogTemplate& t, const QRect& units) const
{
    const CRect r = t.MapRect(CRect(units.left(), units.top(), units.left() + units.width(), units.top() + units.height()));
    return QRect(r.left, r.top, r.Width(), r.Height()).translated(WindowArea(window).topLeft());
}

QRect DesktopEditor::WindowArea(const QString& window) const
{
    auto g = WindowGeometry(window);
    // Tested before the values are read, as reading a missing entry would give 0 without a sign
    // that the window is unknown.
    if (!g.count(QStringLiteral("WIDTH")))
        return QRect();
    return QRect(g[QStringLiteral("X")], g[QStringLiteral("Y")], g[QStringLiteral("WIDTH")], g[QStringLiteral("HEIGHT")]);
}

QString DesktopEditor::FindWrittenFile(const QString& name) const
{
    QDirIterator it(m_root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Files of the program's own folder are passed over, as one there may bear the same name.
        // The slash keeps a neighbouring folder whose name merely begins alike in the search. Of
        // several matches the first one met is returned, in no set order.
        if (QFileInfo(path).fileName() == name && !path.startsWith(m_prog + u'/'))
            return path;
    }
    return QString();
}

// Starts the program and goes from the start screen to the template browser, by a click on the
// given kind (a point counted from kChooser) or by Return without one. If the browser's window is
// there but is not seen drawn, a failure is recorded and the window is still returned.
std::optional<QString> DesktopEditor::OpenTemplateBrowser(std::optional<QPoint> kind)
{
    EXPECT_TRUE(StartProgram(m_program, {}, m_childEnv));
    if (WaitStartScreen(QStringLiteral("0-start-screen")).isNull()) {
        ADD_FAILURE() << "the start screen was not drawn";
        return std::nullopt;
    }
    const std::optional<QString> browser = BrowserAfter(
        [&] {
            if (kind) {
                const QPoint button = kChooser + *kind;
                Xdo({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
            } else {
                SendKeys(QStringLiteral("Return"));
            }
        },
        3);
    if (!browser)
        return std::nullopt;
    // The window is named before it is shown: on a busy machine the start screen may stay a while.
    if (!WaitFor([&] { return ShowsTemplateBrowser(ScreenPicture()); }))
        ADD_FAILURE() << "the template browser was not drawn";
    return browser;
}

// Gives the input up to tries times until the browser's window is there. It is repeated just when
// the ring is seen to have outlived it; in the other cases the function waits on or gives up.
std::optional<QString> DesktopEditor::BrowserAfter(const std::function<void()>& give, int tries) const
{
    const QString pid = QString::number(m_program.processId());
    QStringList browsers;
    const auto found = [&] {
        browsers = SearchWindows({QStringLiteral("--name"), QStringLiteral("^範本$")});
        return !browsers.isEmpty();
    };
    // The start screen's ring of kinds: the program's window in its place that is not the browser
    // (which opens in the same place).
    const auto ring = [&]() -> std::optional<QString> {
        // The browser windows are looked up afresh, so that one that has come meanwhile is not
        // taken for the ring.
        const QStringList named = SearchWindows({QStringLiteral("--name"), QStringLiteral("^範本$")});
        for (const QString& w : SearchWindows({QStringLiteral("--pid"), pid})) {
            auto g = WindowGeometry(w);
            if (!named.contains(w) && g[QStringLiteral("X")] == kChooser.x() && g[QStringLiteral("Y")] == kChooser.y())
                return w;
        }
        return std::nullopt;
    };
    // To be called just after found() was true, as front() needs a list that is not empty.
    const auto browser = [&] { return std::optional<QString>(browsers.front()); };
    for (int i = 0; i < tries; ++i) {
        give();
        if (WaitFor(found, 8000))
            return browser();
        // Input the program has taken is not given again: a busy program may still be making the
        // browser, and a second Return would reach it there (and open its blank document). Lost
        // input is: the ring is up and the program has answered two pings since (it has read the
        // input and got back to its events), the ring still up.
        std::optional<QString> up;
        // Ends with either the browser or the ring, whose window is then in up. Neither of them in
        // the whole wait means there is nothing left to give input to.
        if (!WaitFor([&] { return found() || (up = ring()); }))
            return std::nullopt;
        if (found())
            return browser();
        WindowPing ping(m_display);
        // The second ping is sent after the first was answered. The browser is looked for again
        // below, as it may have come during the pings.
        const bool read = ping.Answered(*up, Scaled(30000)) && ping.Answered(*up, Scaled(30000));
        if (found())
            return browser();
        // No answer, or a ring that has gone or changed, means that the input may have been taken,
        // so the browser gets one more full wait and no further input.
        if (!read || ring() != up)
            return WaitFor(found) ? browser() : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> DesktopEditor::NewBlankDocument(std::optional<QPoint> kind)
{
    const std::optional<QString> browser = OpenTemplateBrowser(kind);
    if (!browser) {
        // A late first Return may have reached the browser already.
        const QStringList main = kind ? QStringList() : SearchWindows({QStringLiteral("--name"), QStringLiteral("彩箋坊 Vellumetry")});
        // With a kind the input was a click, which cannot have opened the blank document as a
        // repeated Return can. BrowserAfter has done its waiting, so one search is enough.
        return main.isEmpty() ? std::nullopt : std::optional<QString>(main.front());
    }
    // Besides keeping a picture, this lets the browser come to rest before it gets the Return.
    SettledShot(QStringLiteral("1-browser"));
    Key(*browser, "Return");
    const std::optional<QString> main = WaitWindow(QStringLiteral("彩箋坊 Vellumetry"));
    if (!main)
        return main;
    // The result is not used: the window exists, and a screen that stays dark is left for the
    // caller's own checks to find.
    WaitFor([&] { return Drawn(ScreenPicture()); });
    // A window drawn may still be laying itself out (its status bar and tool box come after, and
    // the page is fitted again): on a busy machine the screen can hold still meanwhile. Laid out
    // once it holds still across a ping the program has answered (it has got back to its events).
    const auto same = [](const QImage& a, const QImage& b) { return a == b; };
    QImage before = StillPicture(same);
    WindowPing ping(m_display);
    WaitFor([&] {
        ping.Answered(*main, Scaled(m_waitMs));
        const QImage after = StillPicture(same);
        const bool laidOut = after == before;
        // Each round is compared with the one before it, not with the first picture, so a layout
        // that changes in several steps still comes to an end.
        before = after;
        return laidOut;
    });
    return main;
}

// Opens a menu by keys, picks an item and waits for the dialog, in up to three attempts. The item
// keys are sent once the screen has changed, as without an open menu they would go to the document
// itself.
std::optional<QString> DesktopEditor::MenuDialog(const QString& main, const char* menuKeys,
                                                 std::initializer_list<const char*> itemKeys, const QString& pattern)
{
    std::optional<QString> dialog;
    for (int attempt = 1; attempt <= 3 && !dialog; ++attempt) {
        if (KeyAndWaitChange(main, menuKeys)) {
            for (const char* keys : itemKeys)
                SendKeys(QString::fromLatin1(keys));
            dialog = WaitWindow(pattern);
        }
        if (!dialog) {
            // One Escape can close a submenu and the next the menu, so another attempt, or the
            // caller, does not start with a menu open. They are sent after the last attempt too.
            SendKeys(QStringLiteral("Escape"));
            SendKeys(QStringLiteral("Escape"));
        }
    }
    return dialog;
}

std::optional<QString> DesktopEditor::OpenTextDialog(const QString& main)
{
    return MenuDialog(main, "alt+i", {"Return"}, QStringLiteral("^文字$"));
}

// The text goes to the field that has the focus when the dialog opens, so it comes before the
// click into the size field. The picture is taken before Return closes the dialog. True means that
// the dialog has gone.
bool DesktopEditor::WriteTextDialog(const QString& dialog, const QString& text, int size, bool centred, const QString& shot)
{
    const bool typed = Typeable(text);
    if (!typed) {
        EXPECT_TRUE(SetClipboard(text));
    }
    ActivateWindow(dialog);
    Settle();
    if (typed)
        Type(text);
    else
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+v")});
    ClickIn(dialog, InDialog(dialog, kTextSizeField, kTextDialogUnits));
    // Selects the size already there, so that the number replaces it and is not added to it.
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(QString::number(size));
    if (centred)
        ClickIn(dialog, InDialog(dialog, kTextCentreButton, kTextDialogUnits));
    Shot(shot);
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    return WaitWindowGone(QStringLiteral("^文字$"));
}

// True says that the file dialog has closed, not that a picture is on the page, which InsertHalves
// checks by its pixels.
bool DesktopEditor::InsertPictureFile(const QString& main, const QString& file)
{
    // Insert > 影像檔(&I)...: the second item with the letter I in the pop-up.
    const std::optional<QString> files = MenuDialog(main, "alt+i", {"i", "i", "Return"}, QStringLiteral("^開啟舊檔$"));
    if (!files)
        return false;
    Settle();
    ActivateWindow(*files);
    // The path replaces any name already in the box. It is typed and not pasted, so it should be
    // plain ASCII.
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(file);
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    return WaitWindowGone(QStringLiteral("^開啟舊檔$"));
}

// Writes a test picture whose columns 0 to 119 are navy and 120 to 239 red, two colours that are
// easy to find again on the page. An empty path means that it could not be saved.
QString DesktopEditor::WriteHalves() const
{
    const QString picture = m_root.filePath(QStringLiteral("halves.png"));
    QImage halves(240, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x)
            halves.setPixel(x, y, x < 120 ? qRgb(0, 0, 128) : qRgb(220, 20, 20));
    return halves.save(picture, "PNG") ? picture : QString();
}

QImage DesktopEditor::InsertHalves(const QString& main, const QRect& view)
{
    const QString picture = WriteHalves();
    if (picture.isEmpty()) {
        ADD_FAILURE() << "the halves picture could not be written";
        return QImage();
    }
    if (!InsertPictureFile(main, picture)) {
        ADD_FAILURE() << "Insert > 影像檔 took no picture file";
        return QImage();
    }
    RestPointer();
    QImage inserted;
    // Each half has 120 x 120 = 14,400 pixels, so the picture may be shown smaller: at half scale
    // 3600 of each colour are left, still above 2000.
    if (!WaitFor([&] {
            inserted = SettledShot(QStringLiteral("1-inserted"));
            return MatchingPixels(inserted, view, Navy) > 2000 && MatchingPixels(inserted, view, Red) > 2000;
        })) {
        ADD_FAILURE() << "no picture appeared on the page";
        return QImage();
    }
    return inserted;
}

// Goes up from the menu's end to the export item, opens its submenu and presses Down the given
// number of times, 0 being the first entry. An empty string means that the save dialog has closed;
// the caller waits for the file itself.
QString DesktopEditor::ExportThroughMenu(const QString& main, int down, const QString& path, const QString& shot,
                                         int recentFiles)
{
    // From the menu's bottom: 結束, then 分享到, 設成螢幕保護程式 and 匯出 (the greyed
    // recent-files line is passed over where the menu style skips it, counted where not), and a
    // line more for each recent file after the first. A wrong count leaves the menu open and the
    // wait for the dialog runs to its end, so both counts take the recent files in.
    const int more = std::max(recentFiles - 1, 0);
    std::optional<QString> dialog;
    // With three recent files more is 2, so 6 and then 7 steps up are tried; with none or one it
    // is 4 and then 5.
    for (const int ups : {4 + more, 5 + more}) {
        std::vector<QString> keys(size_t(ups), QStringLiteral("Up"));
        keys.push_back(QStringLiteral("Right"));
        for (int i = 0; i < down; ++i)
            keys.push_back(QStringLiteral("Down"));
        keys.push_back(QStringLiteral("Return"));
        // The menu did not open, so this count's keys are not sent, as they would land in the
        // document.
        if (!KeyAndWaitChange(main, "alt+f"))
            continue;
        for (const QString& key : keys)
            SendKeys(key);
        dialog = WaitWindow(QStringLiteral("^另存新檔$"));
        if (dialog)
            break;
        // Keeps a picture of where the count led, with the number of steps in its name.
        SettledShot(shot + QStringLiteral("-try%1").arg(ups));
        SendKeys(QStringLiteral("Escape"));
        SendKeys(QStringLiteral("Escape"));
    }
    if (!dialog) {
        SettledShot(shot + QStringLiteral("-missing"));
        return QStringLiteral("File > 匯出 showed no save dialog");
    }
    ActivateWindow(*dialog);
    SettledShot(shot);
    // The name box's list of completions opens while the path is typed and, on a loaded machine,
    // has been seen to swallow the keys typed after it: the path is then pasted in one piece.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) {
            SettledShot(shot + QStringLiteral("-still-open"));
            ActivateWindow(*dialog);
        }
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        // If the clipboard cannot be filled, the second attempt types the path again.
        if (attempt > 0 && SetClipboard(path))
            Xdo({QStringLiteral("key"), QStringLiteral("ctrl+v")});
        else
            Type(path);
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        if (WaitWindowGone(QStringLiteral("^另存新檔$")))
            return QString();
    }
    return QStringLiteral("the save dialog stayed open");
}

std::optional<QString> DesktopEditor::OpenHtmlSettings(const QString& main)
{
    // From the menu's bottom 結束, 分享到, 設成螢幕保護程式, 匯出, 匯出 Html (the recent-files
    // line passed over or counted).
    std::optional<QString> dialog =
        MenuDialog(main, "alt+f", {"Up", "Up", "Up", "Up", "Up", "Return"}, QStringLiteral("^Html 設定$"));
    // MenuDialog has by then tried five steps three times and closed the menu, so six start from a
    // closed one. Both counts suit a menu with at most one recent file.
    if (!dialog)
        dialog = MenuDialog(main, "alt+f", {"Up", "Up", "Up", "Up", "Up", "Up", "Return"}, QStringLiteral("^Html 設定$"));
    return dialog;
}

// The picture is taken with the folder filled in, before OK closes the dialog. True means that the
// dialog has gone, not that anything was exported.
bool DesktopEditor::FillHtmlSettings(const QString& dialog, const QString& folder, const QString& shot)
{
    ActivateWindow(dialog);
    Settle();
    ClickIn(dialog, InDialog(dialog, kHtmlFolder, kHtmlUnits));
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(folder);
    SettledShot(shot);
    ClickIn(dialog, InDialog(dialog, kHtmlOk, kHtmlUnits));
    return WaitWindowGone(QStringLiteral("^Html 設定$"));
}

// For a document that has no file yet, as Ctrl+S must bring up the dialog. Success is judged by
// the file at the path and not by the dialog closing.
QString DesktopEditor::SaveThroughDialog(const QString& main, const QString& path, const QString& shot)
{
    Key(main, "ctrl+s");
    const std::optional<QString> dialog = WaitWindow(QStringLiteral("^另存新檔$"));
    if (!dialog)
        return QStringLiteral("Ctrl+S showed no save dialog");
    // Without a name the picture still goes to a common file, because the wait for a still screen
    // is needed either way.
    SettledShot(shot.isEmpty() ? QStringLiteral("settle") : shot);
    ActivateWindow(*dialog);
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(path);
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    if (!WaitForFile(path, m_waitMs))
        return QStringLiteral("the document was not saved");
    return QString();
}

// Writes both values to the SaveBitmap section of the INI file in the program folder, which
// StartDesktop must have made. A failed write is recorded and the test goes on.
void DesktopEditor::SetPictureSettings(int dotsPerInch, int bitsPerPixel) const
{
    const QString ini = m_prog + QStringLiteral("/VELMET.INI");
    EXPECT_TRUE(WritePrivateProfileStringW(QStringLiteral("SaveBitmap"), QStringLiteral("DotsPerInch"),
                                           QString::number(dotsPerInch), ini));
    EXPECT_TRUE(WritePrivateProfileStringW(QStringLiteral("SaveBitmap"), QStringLiteral("BitsPerPixel"),
                                           QString::number(bitsPerPixel), ini));
}

// Prints the document and returns its first page rendered at the given dpi: a page 8.5 inches wide
// comes out 850 pixels wide at 100. The dialog is confirmed as it stands, so pdf must be the path
// the printer set up for the program writes to.
QImage DesktopEditor::PrintThroughDialog(const QString& main, const QString& pdf, int dpi, const QString& name)
{
    // Otherwise the wait for a whole file could end on the result of an earlier job.
    QFile::remove(pdf);
    const std::optional<QString> dialog = MenuDialog(main, "alt+f", {"p"}, QStringLiteral("^列印$"));
    if (!dialog) {
        ADD_FAILURE() << "File > 列印 showed no print dialog";
        return QImage();
    }
    ActivateWindow(*dialog);
    Settle();
    Shot(name + QStringLiteral("-dialog"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    // The job has ended once the file is whole.
    if (!WaitFor([&] { return PdfWritten(pdf); }, 240000)) {
        ADD_FAILURE() << "nothing was printed to " << pdf.toStdString();
        return QImage();
    }
    const QString prefix = m_shots + u'/' + name;
    // QFile::copy does not overwrite, so the older copy has to go first.
    QFile::remove(prefix + QStringLiteral(".pdf"));
    QFile::copy(pdf, prefix + QStringLiteral(".pdf"));
    // A page left from an earlier run would otherwise be read back if none were rendered now.
    QFile::remove(prefix + QStringLiteral("-1.png"));
    if (!RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), pdf, prefix})) {
        ADD_FAILURE() << "pdftoppm did not render the printed page";
        return QImage();
    }
    const QImage page = QImage(prefix + QStringLiteral("-1.png")).convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(page.isNull()) << "no rendered page";
    return page;
}

// Returns true as soon as Return is sent and does not wait for the file. SavedPicture does that
// for a picture.
bool DesktopEditor::SaveAsThroughDialog(const QString& main, const QString& path, const QString& shot)
{
    const std::optional<QString> dialog = MenuDialog(main, "alt+f", {"a", "Return"}, QStringLiteral("^另存新檔$"));
    if (!dialog) {
        ADD_FAILURE() << "File > 另存新檔 showed no save dialog";
        return false;
    }
    ActivateWindow(*dialog);
    Settle();
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(path);
    Shot(shot);
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    return true;
}

// Waits for the file, reads it in a fixed pixel format and puts a copy beside the screen pictures.
// One that cannot be read is recorded as a failure, but is still copied, so that it can be looked
// at.
QImage DesktopEditor::SavedPicture(const QString& path) const
{
    if (!WaitForFile(path, Scaled(120000))) {
        ADD_FAILURE() << "no picture was written to " << path.toStdString();
        return QImage();
    }
    const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(picture.isNull()) << path.toStdString();
    QFile::remove(m_shots + u'/' + QFileInfo(path).fileName());
    QFile::copy(path, m_shots + u'/' + QFileInfo(path).fileName());
    return picture;
}

// The x goes out even if no change was seen, as the end of the program decides the result. Nothing
// here answers a question about unsaved changes, so the document should be in a state that raises
// none.
bool DesktopEditor::ExitFromMenu(const QString& main)
{
    KeyAndWaitChange(main, "alt+f");
    SendKeys(QStringLiteral("x"));
    return Finish(m_program, m_waitMs);
}

// Matches the start of a title made of the file's name without its folder: note(1).txt gives
// ^note\(1\)\.txt followed by " - ". The end is left open for whatever follows.
QString DesktopEditor::TitleOf(const QString& file)
{
    // The name as an extended regular expression: its special characters escaped.
    QString pattern = QStringLiteral("^");
    for (const QChar c : QFileInfo(file).fileName()) {
        // Unescaped, the brackets would form a group and the dot would match any character, so the
        // window could be missed or another one taken.
        if (QStringLiteral("\\^$.|?*+()[]{}").contains(c))
            pattern += u'\\';
        pattern += c;
    }
    return pattern + QStringLiteral(" - ");
}

// Like StartOn, but records a failure itself and keeps a settled picture with the pointer out of
// the way.
std::optional<QString> DesktopEditor::StartOnPictured(const QString& file, const QString& shot)
{
    const std::optional<QString> main = StartOn(file);
    if (!main) {
        ADD_FAILURE() << "the program did not open " << file.toStdString();
        return std::nullopt;
    }
    RestPointer();
    SettledShot(shot);
    return main;
}

// Opens the file by giving it as the program's one argument, which bypasses the start screen
// steps. The title shows that it was opened, but the page may still be drawing when this returns.
std::optional<QString> DesktopEditor::StartOn(const QString& file)
{
    EXPECT_TRUE(StartProgram(m_program, {file}, m_childEnv));
    return WaitWindow(TitleOf(file));
}
