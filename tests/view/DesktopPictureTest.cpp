// The page as the desktop's picture, with recording stand-ins for each desktop's own tool on
// PATH (gsettings, xfconf-query, plasma-apply-wallpaperimage): what each is told, the user's own
// picture kept and put back with its own layout, the restore item greyed while the desktop shows
// another picture, and every item greyed where the desktop has no picture setting.
#include "ViewTestSupport.h"

#include "adapters/desktop/DesktopWallpaper.h"
#include "settings/ProgramFolders.h"
#include "document/CDrawRect.h"
#include "framework/wnd/CCmdUI.h"

#include "support/WinTestKit.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

constexpr UINT kCentre = 32899, kTile = 32900, kStretch = 32901, kRestore = 32943;

// Each call's arguments, one a line, and "--" after each call.
const char* const kRecord = "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$D/calls\"; done\n"
                            "printf '%s\\n' '--' >> \"$D/calls\"\n";

// Each setting lives in a file named SCHEMA.KEY in the state folder, so a seed can write it
// without calling the tool. A get of a key that was never set prints two single quotes, and a set
// wraps its value in single quotes: "set org.gnome.desktop.background picture-options zoom" leaves
// 'zoom' in the file org.gnome.desktop.background.picture-options. The reading side has to take
// these quotes off again.
const char* const kFakeGsettings = "case \"$1\" in\n"
                                   "get) f=\"$D/$2.$3\"; if [ -f \"$f\" ]; then cat \"$f\"; else echo \"''\"; fi ;;\n"
                                   "set) printf \"'%s'\\n\" \"$4\" > \"$D/$2.$3\" ;;\n"
                                   "*) exit 1 ;;\n"
                                   "esac\n";

// -c CHANNEL -l | -c CHANNEL -p PROP [-s VALUE | -n -t TYPE -s VALUE]
const char* const kFakeXfconf = "if [ \"$3\" = \"-l\" ]; then cat \"$D/props\"; exit 0; fi\n"
                                "key=$(printf '%s' \"$4\" | tr '/' '_')\n"
                                "if [ \"$5\" = \"-s\" ]; then printf '%s\\n' \"$6\" > \"$D/$key\"; exit 0; fi\n"
                                "if [ \"$5\" = \"-n\" ]; then printf '%s\\n' \"$9\" > \"$D/$key\";"
                                " printf '%s\\n' \"$4\" >> \"$D/props\"; exit 0; fi\n"
                                "if [ -f \"$D/$key\" ]; then cat \"$D/$key\"; exit 0; fi\n"
                                "exit 1\n";

// --fill-mode MODE PATH: what Plasma keeps in its applet settings.
const char* const kFakePlasma = "case \"$2\" in\n"
                                "stretch) n=0 ;; preserveAspectFit) n=1 ;; preserveAspectCrop) n=2 ;; tile) n=3 ;;\n"
                                "pad) n=6 ;; *) n=1 ;;\n"
                                "esac\n"
                                "printf '[Containments][1][Wallpaper][org.kde.image][General]\\nFillMode=%s\\nImage=file://%s\\n'"
                                " \"$n\" \"$3\" > \"$XDG_CONFIG_HOME/plasma-org.kde.plasma.desktop-appletsrc\"\n";

// One row of the table the first test walks through. The seed must write the same files, in the
// same form, as the row's script reads and writes, because seeded and later values are read back
// the same way. The layouts are in the desktop's own words, so they are compared with
// Setting::option as they stand.
struct Desktop {
    const char* name;        // XDG_CURRENT_DESKTOP
    const char* tool;
    const char* script;
    // What the desktop says while it shows the user's own picture.
    std::function<void(const QString& dir, const QString& own)> seed;
    // The layout the desktop should show for the centred, tiled and stretched commands and for
    // the user's own picture.
    QString centred, tiled, stretched, own;
};

// Each test gets its own temporary folder with bin (the fake tools), state (what they store and
// record) and the settings files. The environment and the global paths belong to the whole
// process, so SetUp saves them and TearDown puts them back; a test may change PATH and
// XDG_CURRENT_DESKTOP freely in between.
class DesktopPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // TearDown puts these back by index, so the order here and there must stay the same:
        // wallpaper folder, user settings, program settings.
        m_saved = {g_strWallPaperDir, g_strUserIni, g_strProgIni};
        // The blank in the folder name is deliberate: a picture path that was split at blanks on
        // its way to a tool would show up in the recorded arguments.
        g_strWallPaperDir = CString(m_dir.filePath(QStringLiteral("My WallPaper/")));
        g_strUserIni = CString(m_dir.filePath(QStringLiteral("user.ini")));
        g_strProgIni = CString(m_dir.filePath(QStringLiteral("prog.ini")));
        m_path = qgetenv("PATH");
        m_desktop = qgetenv("XDG_CURRENT_DESKTOP");
        QDir().mkpath(m_dir.filePath(QStringLiteral("bin")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("state")));
        // The bin folder comes first so that a fake wins over a real tool of the same name. The
        // rest of PATH stays, since the scripts themselves need cat and tr.
        qputenv("PATH", (m_dir.filePath(QStringLiteral("bin")) + QStringLiteral(":")).toLocal8Bit() + m_path);

        // The document is a member of the fixture, so closing the frame must not delete it.
        doc.m_bAutoDelete = FALSE;
        CDtpPage* page = AddBlankPage(doc, 827, 1169);
        // The box leaves a margin of 100 units on each side of the 827 x 1169 page (827 - 100 =
        // 727, 1169 - 100 = 1069), so the middle of the page picture lies well inside it.
        auto* box = new CDrawRect(CRect(100, 100, 727, 1069));
        box->m_fill.nKind = 0;
        // Both fill colours are the same, so the middle pixel has one expected value whichever of
        // the two is painted.
        box->m_fill.crBack = box->m_fill.crFore = RGB(0, 0, 200);
        page->AddObject(box);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 640, 480);
        pFrame->ShowWindow(SW_SHOW);
        win::settle();
    }

    void TearDown() override
    {
        // The frame is still null when SetUp stopped before making it.
        if (pFrame)
            pFrame->DestroyWindow();
        qputenv("PATH", m_path);
        // An unset variable and an empty one both read as empty here, and both end up unset.
        if (m_desktop.isEmpty())
            qunsetenv("XDG_CURRENT_DESKTOP");
        else
            qputenv("XDG_CURRENT_DESKTOP", m_desktop);
        g_strWallPaperDir = m_saved[0];
        g_strUserIni = m_saved[1];
        g_strProgIni = m_saved[2];
    }

    QString State() const { return m_dir.filePath(QStringLiteral("state")); }

    // Writes an executable shell script under the tool's name into bin. The recording part stands
    // before the tool's own part, so a call is recorded even when the tool then exits with an
    // error. Installing the same name again replaces the script.
    void InstallTool(const char* tool, const char* script)
    {
        const QString path = m_dir.filePath(QStringLiteral("bin/")) + QString::fromLatin1(tool);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // D is how the scripts find the state folder; the quotes keep a path with blanks in one
        // piece.
        file.write("#!/bin/sh\nD='" + State().toLocal8Bit() + "'\n");
        file.write(kRecord);
        file.write(script);
        file.close();
        // Without the execute permission the script could not be started as a program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The calls the tools recorded, each as its argument list; emptied.
    std::vector<QStringList> TakeCalls()
    {
        std::vector<QStringList> calls;
        QFile file(State() + QStringLiteral("/calls"));
        // The file appears with the first recorded call, so its absence means that no tool was
        // called.
        if (!file.open(QIODevice::ReadOnly))
            return calls;
        QStringList current;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            // A line of two dashes closes a call, so the lines "get", "a", "b", "--" become one
            // list of three arguments. Empty lines are skipped, which drops the piece after the
            // last line break but also any empty argument.
            if (raw == "--") {
                calls.push_back(current);
                current.clear();
            } else if (!raw.isEmpty()) {
                current.append(QString::fromUtf8(raw));
            }
        }
        file.close();
        // Removing the file makes the next TakeCalls() return later calls only.
        file.remove();
        return calls;
    }

    // Asks the view's update handlers directly, without a menu. The probe starts as off, so a
    // handler that never calls Enable() counts as greyed. The three layout items share one handler
    // and the restore item has its own.
    bool Enabled(UINT nID)
    {
        struct Probe : CCmdUI {
            bool on = false;
            void Enable(BOOL b) override { on = b != FALSE; }
        } probe;
        probe.m_nID = nID;
        if (nID == kRestore)
            view->OnUpdateRestoreWallpaper(&probe);
        else
            view->OnUpdateSetWallpaper(&probe);
        return probe.on;
    }

    // Declared first and so destroyed last: the folder outlives the other members.
    QTemporaryDir m_dir;
    std::vector<CString> m_saved;
    QByteArray m_path, m_desktop;
    CDtpDocument doc;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

// Runs one round per desktop: seed the user's picture, set the page picture in the three layouts,
// restore, and read the setting back after each step. The fakes keep what they are told, so Read()
// sees the effect of the calls and not just that they were made.
TEST_F(DesktopPictureTest, EachDesktopIsToldThroughItsOwnToolAndTheUsersPictureComesBack)
{
    // No file is made at this path; only the path itself travels through the settings.
    const QString own = m_dir.filePath(QStringLiteral("own pictures/sea.png"));
    const std::vector<Desktop> desktops = {
        {"GNOME", "gsettings", kFakeGsettings,
         [](const QString& dir, const QString& ownPath) {
             QFile f(dir + QStringLiteral("/org.gnome.desktop.background.picture-uri"));
             f.open(QIODevice::WriteOnly);
             // The URL form encodes the blank of "own pictures" as %20, so Read() has to decode it
             // before the path can equal own again.
             f.write("'" + QUrl::fromLocalFile(ownPath).toEncoded() + "'\n");
             QFile o(dir + QStringLiteral("/org.gnome.desktop.background.picture-options"));
             o.open(QIODevice::WriteOnly);
             o.write("'zoom'\n");
         },
         QStringLiteral("centered"), QStringLiteral("wallpaper"), QStringLiteral("stretched"), QStringLiteral("zoom")},
        {"XFCE", "xfconf-query", kFakeXfconf,
         [](const QString& dir, const QString& ownPath) {
             QFile p(dir + QStringLiteral("/props"));
             p.open(QIODevice::WriteOnly);
             p.write("/backdrop/screen0/monitorVirtual1/workspace0/last-image\n/backdrop/screen0/monitorVirtual1/workspace0/image-style\n");
             // The fake finds a property's file by turning each slash into an underscore, so
             // /backdrop/screen0 becomes _backdrop_screen0. These names must follow that rule, or
             // the tool exits with an error for the property.
             QFile i(dir + QStringLiteral("/_backdrop_screen0_monitorVirtual1_workspace0_last-image"));
             i.open(QIODevice::WriteOnly);
             i.write(ownPath.toUtf8() + "\n");
             QFile s(dir + QStringLiteral("/_backdrop_screen0_monitorVirtual1_workspace0_image-style"));
             s.open(QIODevice::WriteOnly);
             s.write("5\n");
         },
         QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")},
        {"KDE", "plasma-apply-wallpaperimage", kFakePlasma,
         [](const QString&, const QString& ownPath) {
             QFile f(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc"));
             f.open(QIODevice::WriteOnly);
             // A group without a picture stands before the wallpaper group, so the reader has to
             // pick the right one. FillMode=2 is the number the fake writes for
             // preserveAspectCrop, the layout expected after the restore.
             f.write("[Containments][1][General]\nfoo=1\n\n[Containments][1][Wallpaper][org.kde.image][General]\n"
                     "FillMode=2\nImage=file://" + ownPath.toUtf8() + "\n");
         },
         QStringLiteral("pad"), QStringLiteral("tile"), QStringLiteral("stretch"), QStringLiteral("preserveAspectCrop")},
    };
    // The Plasma seed and the fake Plasma tool both write into this folder, and neither creates
    // it.
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    for (const Desktop& d : desktops) {
        SCOPED_TRACE(d.name);
        // State, recorded calls, tool and user settings start anew for each desktop, so that
        // nothing left by the one before can satisfy a check.
        QDir(State()).removeRecursively();
        QDir().mkpath(State());
        QFile::remove(m_dir.filePath(QStringLiteral("bin/")) + QString::fromLatin1(d.tool));
        QFile::remove(CString(g_strUserIni));
        InstallTool(d.tool, d.script);
        qputenv("XDG_CURRENT_DESKTOP", d.name);
        d.seed(State(), own);
        ASSERT_TRUE(DesktopWallpaper::IsAvailable());

        // The user's own picture shows: the three layouts can be chosen, nothing to restore.
        EXPECT_TRUE(Enabled(kCentre));
        EXPECT_TRUE(Enabled(kTile));
        EXPECT_TRUE(Enabled(kStretch));
        EXPECT_FALSE(Enabled(kRestore));
        // Drops the calls made by the checks so far; what is taken next comes from setting the
        // picture.
        TakeCalls();

        // Centred: the page picture is written and given to the desktop, its path (blanks and
        // all) one argument.
        ASSERT_EQ(view->SetPageAsWallpaper(0), 1);
        const QString path = CDtpView::WallpaperPath();
        EXPECT_TRUE(path.endsWith(QStringLiteral("My WallPaper/Velmet WallPaper.bmp")));
        // Naming the format makes the image null if the file is there but is not a BMP.
        const QImage written(path, "BMP");
        ASSERT_FALSE(written.isNull());
        // Reduced to the screen's height (the test screen is smaller than the page).
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const CSize fit = CDtpView::FitWallpaperToScreen(CSize(827, 1169), CSize(screen.width(), screen.height()));
        EXPECT_EQ(written.size(), QSize(fit.cx, fit.cy));
        EXPECT_EQ(QColor(written.pixel(written.width() / 2, written.height() / 2)), QColor(0, 0, 200));
        std::vector<QStringList> calls = TakeCalls();
        bool bPathGiven = false;
        for (const QStringList& call : calls)
            for (const QString& arg : call)
                bPathGiven = bPathGiven || arg == path || arg == QUrl::fromLocalFile(path).toString();
        // The plain path and its file URL both count, as the tools differ in which they take. A
        // path cut at its blank would match neither.
        EXPECT_TRUE(bPathGiven) << "the picture's path was not one argument of a call";
        DesktopWallpaper::Setting now;
        ASSERT_TRUE(DesktopWallpaper::Read(&now));
        EXPECT_EQ(now.path, path);
        EXPECT_EQ(now.option, d.centred);
        EXPECT_TRUE(Enabled(kRestore));

        // Tiled and stretched.
        view->SendMessage(WM_COMMAND, kTile, 0);
        ASSERT_TRUE(DesktopWallpaper::Read(&now));
        EXPECT_EQ(now.option, d.tiled);
        view->SendMessage(WM_COMMAND, kStretch, 0);
        ASSERT_TRUE(DesktopWallpaper::Read(&now));
        EXPECT_EQ(now.option, d.stretched);
        // Centred twice: the picture to restore is still the user's own.
        EXPECT_EQ(view->SetPageAsWallpaper(0), 1);
        // By now the desktop shows the page's picture. Keeping the current picture again at this
        // point would put that path in place of the user's own, and the restore below would bring
        // back the wrong one.
        EXPECT_EQ(view->SetPageAsWallpaper(0), 1);

        // The restore brings the user's picture back with its own layout, and greys itself.
        view->SendMessage(WM_COMMAND, kRestore, 0);
        ASSERT_TRUE(DesktopWallpaper::Read(&now));
        EXPECT_EQ(now.path, own);
        EXPECT_EQ(now.option, d.own);
        EXPECT_FALSE(Enabled(kRestore));
        QFile::remove(m_dir.filePath(QStringLiteral("bin/")) + QString::fromLatin1(d.tool));
    }
}

TEST_F(DesktopPictureTest, WithNothingKeptTheRestoreLeavesTheDesktopWithoutAPicture)
{
    InstallTool("gsettings", kFakeGsettings);
    // The variable can hold several names separated by colons; GNOME has to be found although it
    // is not the first.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    ASSERT_EQ(DesktopWallpaper::Detect(), DesktopWallpaper::Desktop::Gnome);
    // Calls the handler itself, so whether the item is greyed plays no part.
    view->OnRestoreWallpaper();
    DesktopWallpaper::Setting now;
    ASSERT_TRUE(DesktopWallpaper::Read(&now));
    EXPECT_TRUE(now.path.isEmpty());
    EXPECT_EQ(now.option, QStringLiteral("none"));
}

TEST_F(DesktopPictureTest, WhereTheDesktopHasNoPictureSettingTheItemsAreGrey)
{
    // The tool is on PATH throughout, so for the first three names it is the desktop's name alone
    // that makes the setting unavailable.
    InstallTool("gsettings", kFakeGsettings);
    for (const char* name : {"", "LXQt", "sway"}) {
        SCOPED_TRACE(name);
        qputenv("XDG_CURRENT_DESKTOP", name);
        EXPECT_FALSE(DesktopWallpaper::IsAvailable());
        for (UINT nID : {kCentre, kTile, kStretch, kRestore})
            EXPECT_FALSE(Enabled(nID)) << nID;
        EXPECT_EQ(view->SetPageAsWallpaper(0), 0);
    }
    // A desktop whose tool is not installed has no setting either.
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    // PATH is cut down to bin alone, so that an xfconf-query installed on the machine cannot be
    // found.
    qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toLocal8Bit());
    EXPECT_FALSE(DesktopWallpaper::IsAvailable());
    EXPECT_FALSE(Enabled(kCentre));
    // Nothing has emptied the record before this, so it covers the whole test: the tool was not
    // even asked for a value.
    EXPECT_TRUE(TakeCalls().empty());
}

// The side that is tighter sets the scale for both. For 827 x 1169 on 1920 x 1080 that is the
// height: 827 * 1080 / 1169 is 764.03, giving 764. For 3000 x 1000 it is the width: 1000 * 1920 /
// 3000 = 640.
TEST_F(DesktopPictureTest, PagePicturesAreReducedToTheScreenNeverEnlarged)
{
    // A4 at 100 dots per inch on a 1920 x 1080 screen.
    EXPECT_EQ(CDtpView::FitWallpaperToScreen(CSize(827, 1169), CSize(1920, 1080)), CSize(764, 1080));
    // Landscape wider than the screen: the width is taken.
    EXPECT_EQ(CDtpView::FitWallpaperToScreen(CSize(3000, 1000), CSize(1920, 1080)), CSize(1920, 640));
    // Smaller than the screen: kept.
    EXPECT_EQ(CDtpView::FitWallpaperToScreen(CSize(500, 400), CSize(1920, 1080)), CSize(500, 400));
    // A size with an empty side comes back unchanged, with no scale worked out from the zero.
    EXPECT_EQ(CDtpView::FitWallpaperToScreen(CSize(0, 400), CSize(1920, 1080)), CSize(0, 400));
}

TEST_F(DesktopPictureTest, APageWithoutAreaSetsNothing)
{
    InstallTool("gsettings", kFakeGsettings);
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    // The desktop and its tool are available here, so the refusal can only come from the page's
    // width.
    view->GetCurrentPage()->m_nWidth = 0;
    EXPECT_EQ(view->SetPageAsWallpaper(0), 0);
    EXPECT_FALSE(QFile::exists(CDtpView::WallpaperPath()));
    EXPECT_TRUE(TakeCalls().empty()) << "the desktop was not touched";
    // Gives the page its area again before TearDown closes the frame.
    view->GetCurrentPage()->m_nWidth = 827;
}

} // namespace
