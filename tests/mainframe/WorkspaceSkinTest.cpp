// The workspace background of the current skin, the skin change command and the small view
// commands (colouring-book mode, the web site), run through the real main window.
#include "MainFrameTestSupport.h"

#include "settings/ProgramFolders.h"
#include "catalogue/CDocNewDlg.h"
#include "catalogue/CSkinSelDlg.h"
#include "controls/DibHelpers.h"
#include "document/CDtpPage.h"
#include "framework/core/Seam.h"
#include "framework/dib/PackedDib.h"
#include "framework/profile/ProfileFile.h"
#include "framework/shell/ShellOpen.h"
#include "publishing/CPagePreview.h"
#include "document/CCommandProcessor.h"
#include "view/CObjControlDlg.h"

#include <QDir>
#include <QImage>
#include <QTimer>

namespace {

using namespace mftest;
namespace win = velmet::test::win;

// Gives the bytes of a 24-bit BMP file of one colour. At the default 8 by 8 a row is 24 bytes and
// needs no padding, which the truncation case below builds on.
QByteArray BmpOf(QRgb colour, int w = 8, int h = 8)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return PackedDib::FromQImage(image, 24).ToBmpFile();
}

// An ASSERT here leaves only this helper, so the calling test goes on after a failed open. The
// file is closed when QFile goes out of scope, so it is complete for a load right after the call.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The alpha byte is filled in so that the value compares equal to qRgb, which is always opaque. No
// picture gives 0, which equals no qRgb colour.
QRgb TopLeftOf(HDIB hDib) { return hDib ? hDib->GetPixel(0, 0) | 0xFF000000u : 0; }

class WorkspaceSkinTest : public MainFrameTest {
protected:
    // The skin folders and settings must exist before the base SetUp, because that opens the main
    // window and the view's first update already loads the background. The globals are saved
    // first, since the load changes the skin folders.
    void SetUp() override
    {
        ASSERT_TRUE(m_user.isValid());
        m_savedUser = g_strUserDir;
        m_savedRoot = g_strSkinRootDir;
        m_savedCur = g_strCurSkinDir;
        g_strUserDir = CString(m_user.path() + u'/');
        QDir(m_user.path()).mkpath(QStringLiteral("skin/RED"));
        QDir(m_user.path()).mkpath(QStringLiteral("skin/BLUE"));
        WriteFile(Skin(u"RED") + QStringLiteral("backgrnd.bmp"), BmpOf(qRgb(200, 0, 0)));
        WriteFile(Skin(u"BLUE") + QStringLiteral("backgrnd.bmp"), BmpOf(qRgb(0, 0, 200)));
        SetCurSkin(QStringLiteral("RED"));
        MainFrameTest::SetUp();
    }
    // The hooks go first because they hold lambdas with references to locals of a test that has
    // ended. The window is closed before the folders are restored, so nothing it does while
    // closing uses the saved ones.
    void TearDown() override
    {
        Seam<CDtpView::DialogRun>::Set({});
        ShellOpen::SetLauncher({});
        MainFrameTest::TearDown();
        g_strUserDir = m_savedUser;
        g_strSkinRootDir = m_savedRoot;
        g_strCurSkinDir = m_savedCur;
    }

    QString Ini() const { return m_user.filePath(QStringLiteral("skin.INI")); }
    QString Skin(const char16_t* name) const
    {
        return m_user.filePath(QStringLiteral("skin/") + QString::fromUtf16(name)) + u'/';
    }
    void SetCurSkin(const QString& name)
    {
        WritePrivateProfileStringW(QStringLiteral("Default"), QStringLiteral("CurSkin"), name, Ini());
    }
    QString CurSkin() const
    {
        return GetPrivateProfileStringW(QStringLiteral("Default"), QStringLiteral("CurSkin"), QString(), Ini(), 255);
    }
    // Puts a page straight into the document's list, past the undo history, so the colouring test
    // can count on its own commands being the only steps. The page needs its document pointer set
    // by hand.
    CDtpPage* AddPage()
    {
        auto* page = new CDtpPage(400, 300, 0, 0, FALSE);
        page->m_pDocument = m_doc;
        m_doc->m_pages.AddTail(page);
        return page;
    }

    QTemporaryDir m_user;
    CString m_savedUser, m_savedRoot, m_savedCur;
};

TEST_F(WorkspaceSkinTest, TheViewLoadsTheCurrentSkinsBackground)
{
    // The view's first update already loaded it.
    ASSERT_NE(m_frame->m_hWorkspaceDib, nullptr);
    EXPECT_EQ(TopLeftOf(m_frame->m_hWorkspaceDib), qRgb(200, 0, 0));
    // SetUp sets only g_strUserDir, so these two values come from the load, which derives them
    // from the user folder and the CurSkin setting.
    EXPECT_EQ(g_strSkinRootDir, g_strUserDir);
    EXPECT_EQ(QString(g_strCurSkinDir), Skin(u"RED"));
}

TEST_F(WorkspaceSkinTest, ADamagedBackgroundKeepsTheOldOne)
{
    // Blue, while the picture in use is red, so a damaged copy that was accepted would show.
    const QByteArray good = BmpOf(qRgb(0, 0, 200));
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    QByteArray hugeSides = good;
    // biWidth and biHeight claim 100000 x 100000 pixels.
    const qint32 huge = 100000;
    // The bytes are copied as they lie in memory, which matches the file's low-byte-first order
    // only on a little-endian machine. 100000 x 100000 is 10 billion pixels, more than 32 bits can
    // count.
    hugeSides.replace(18, 4, reinterpret_cast<const char*>(&huge), 4);
    hugeSides.replace(22, 4, reinterpret_cast<const char*>(&huge), 4);
    QByteArray hugeHeader = good;
    // Offset 14 holds the size of the info header. This value is 16 below 2^31, so adding 16 or
    // more to it overflows a signed 32-bit sum.
    const quint32 headerSize = 0x7FFFFFF0u;
    hugeHeader.replace(14, 4, reinterpret_cast<const char*>(&headerSize), 4);
    // 10 bytes cut the 14-byte file header itself and 14 leave nothing after it; 20 bytes off the
    // end remove most of the last 24-byte row. The text starts with BM, so it has the right magic,
    // unlike the "not BM" case.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"short file header", good.left(10)},
        {"file header only", good.left(14)},
        {"truncated rows", good.left(good.size() - 20)},
        {"not BM", wrongMagic},
        {"huge sides", hugeSides},
        {"huge header", hugeHeader},
        {"text", QByteArray("BM this is not a picture at all, only words")},
    };
    CDtpView* view = View();
    ASSERT_NE(view, nullptr);
    for (const auto& c : cases) {
        WriteFile(Skin(u"RED") + QStringLiteral("backgrnd.bmp"), c.bytes);
        HDIB before = m_frame->m_hWorkspaceDib;
        EXPECT_EQ(view->LoadWorkspaceBackground(), 0) << c.what;
        // The pointer must be the same, and reading a pixel through it checks that the old picture
        // still has its contents.
        EXPECT_EQ(m_frame->m_hWorkspaceDib, before) << c.what;
        EXPECT_EQ(TopLeftOf(m_frame->m_hWorkspaceDib), qRgb(200, 0, 0)) << c.what;
    }
    // A missing file keeps it as well.
    QFile::remove(Skin(u"RED") + QStringLiteral("backgrnd.bmp"));
    EXPECT_EQ(view->LoadWorkspaceBackground(), 0);
    EXPECT_EQ(TopLeftOf(m_frame->m_hWorkspaceDib), qRgb(200, 0, 0));
    // A valid one replaces it.
    WriteFile(Skin(u"RED") + QStringLiteral("backgrnd.bmp"), good);
    EXPECT_EQ(view->LoadWorkspaceBackground(), 1);
    EXPECT_EQ(TopLeftOf(m_frame->m_hWorkspaceDib), qRgb(0, 0, 200));
}

TEST_F(WorkspaceSkinTest, AMissingSkinFolderIsRepairedForTheNextLoad)
{
    CDtpView* view = View();
    ASSERT_NE(view, nullptr);
    // A name without a folder, a path and an empty name. The path does lead to the existing RED
    // folder, so it is refused for its form and not because nothing is there.
    for (const QString& bad : {QStringLiteral("GONE"), QStringLiteral("../skin/RED"), QString()}) {
        SetCurSkin(bad);
        EXPECT_EQ(view->LoadWorkspaceBackground(), 0) << bad.toStdString();
        // The first skin folder by name takes its place in the settings.
        EXPECT_EQ(CurSkin(), QStringLiteral("BLUE")) << bad.toStdString();
        EXPECT_EQ(TopLeftOf(m_frame->m_hWorkspaceDib), qRgb(200, 0, 0)) << bad.toStdString();
        EXPECT_EQ(view->LoadWorkspaceBackground(), 1);
        EXPECT_EQ(TopLeftOf(m_frame->m_hWorkspaceDib), qRgb(0, 0, 200));
        SetCurSkin(QStringLiteral("RED"));
        ASSERT_EQ(view->LoadWorkspaceBackground(), 1);
    }
}

TEST_F(WorkspaceSkinTest, TheBackgroundIsTiledAroundThePage)
{
    AddPage();
    CDtpView* view = View();
    ASSERT_NE(view, nullptr);
    // A two-coloured tile shows that it repeats at its own size from the window's corner.
    QImage tile(10, 10, QImage::Format_RGB32);
    tile.fill(qRgb(0, 160, 0));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            tile.setPixel(x, y, qRgb(250, 200, 0));
    WriteFile(Skin(u"RED") + QStringLiteral("backgrnd.bmp"), PackedDib::FromQImage(tile, 24).ToBmpFile());
    ASSERT_EQ(view->LoadWorkspaceBackground(), 1);
    m_frame->MoveWindow(0, 0, 900, 700);
    view->OnUpdate(nullptr, 0, nullptr);
    view->UpdateWindow();
    win::settle();
    const QString path = win::grabPng(view, QStringLiteral("mainframe"), QStringLiteral("workspace-background"));
    const QImage shot = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    // The shot is in device pixels, while the points checked are in window units; at a ratio of 2,
    // (7, 2) is read at (14, 4).
    const qreal dpr = view->GetWidget()->devicePixelRatioF();
    auto at = [&](int x, int y) { return shot.pixel(int(x * dpr), int(y * dpr)); };
    // With 10-pixel tiles from the corner, (12, 12) falls on (2, 2) of its tile, in the yellow
    // quarter, and (17, 12) on (7, 2), in the green.
    EXPECT_EQ(at(2, 2), qRgb(250, 200, 0));
    EXPECT_EQ(at(7, 2), qRgb(0, 160, 0));
    EXPECT_EQ(at(12, 12), qRgb(250, 200, 0));
    EXPECT_EQ(at(17, 12), qRgb(0, 160, 0));
    // The page itself stays white.
    CPoint centre(200, 150);
    view->DocToClient(centre);
    EXPECT_EQ(at(centre.x, centre.y), qRgb(255, 255, 255));
}

TEST_F(WorkspaceSkinTest, ThePlainStartScreenBackdropTilesTheBackground)
{
    // The red comes from the RED skin that SetUp made current; without m_bPlain the same spot
    // stays black.
    const struct {
        BOOL plain;
        QRgb expected;
    } cases[] = {{FALSE, qRgb(0, 0, 0)}, {TRUE, qRgb(200, 0, 0)}};
    for (const auto& c : cases) {
        CDocNewDlg backdrop(nullptr);
        backdrop.m_bPlain = c.plain;
        backdrop.ShowWindow(SW_SHOW);
        backdrop.Invalidate();
        backdrop.UpdateWindow();
        win::settle();
        const QImage shot = backdrop.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.pixel(5, 5), c.expected) << c.plain;
        backdrop.DestroyWindow();
    }
}

TEST_F(WorkspaceSkinTest, TheSkinChooserWritesOnlyAChangedChoice)
{
    CDtpView* view = View();
    ASSERT_NE(view, nullptr);
    // Only OK with another valid folder name writes the setting and changes the picture. The same
    // name, Cancel, a result of -1 and a path in place of a name keep RED.
    const struct {
        const char* what;
        std::intptr_t result;
        QString pick;
        QString written;
        int changed;
        QRgb shown;
    } cases[] = {
        {"other skin, OK", IDOK, QStringLiteral("BLUE"), QStringLiteral("BLUE"), 1, qRgb(0, 0, 200)},
        {"same skin, OK", IDOK, QStringLiteral("RED"), QStringLiteral("RED"), 0, qRgb(200, 0, 0)},
        {"other skin, Cancel", IDCANCEL, QStringLiteral("BLUE"), QStringLiteral("RED"), 0, qRgb(200, 0, 0)},
        {"no window", -1, QStringLiteral("BLUE"), QStringLiteral("RED"), 0, qRgb(200, 0, 0)},
        {"a path, OK", IDOK, QStringLiteral("../BLUE"), QStringLiteral("RED"), 0, qRgb(200, 0, 0)},
    };
    for (const auto& c : cases) {
        SetCurSkin(QStringLiteral("RED"));
        ASSERT_EQ(view->LoadWorkspaceBackground(), 1);
        QString givenPath, givenName;
        // Runs in place of the dialog: it notes what the dialog was given and then fills in the
        // choice, also for Cancel, so that only the result can hold the change back.
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto& dlg = dynamic_cast<CSkinSelDlg&>(d);
            givenPath = dlg.m_strSettingsPath;
            givenName = dlg.m_strSkinName;
            // Set as if the dialog had been opened, so the check below shows that the pointer is
            // cleared by the time ChangeMainSkin returns; left set, it would point at a dialog
            // that is gone.
            g_pSkinSelDlg = &dlg;
            dlg.m_strSkinName = CString(c.pick);
            return c.result;
        });
        EXPECT_EQ(view->ChangeMainSkin(), c.changed) << c.what;
        EXPECT_EQ(givenPath, Ini()) << c.what;
        EXPECT_EQ(givenName, QStringLiteral("RED")) << c.what;
        EXPECT_EQ(CurSkin(), c.written) << c.what;
        EXPECT_EQ(g_pSkinSelDlg, nullptr) << c.what;
        EXPECT_EQ(TopLeftOf(m_frame->m_hWorkspaceDib), c.shown) << c.what;
    }
}

TEST_F(WorkspaceSkinTest, TheMenuItemRunsTheSkinChooser)
{
    int runs = 0;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto& dlg = dynamic_cast<CSkinSelDlg&>(d);
        ++runs;
        dlg.m_strSkinName = CString(u"BLUE");
        return IDOK;
    });
    m_frame->SendMessage(WM_COMMAND, 32950, 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(CurSkin(), QStringLiteral("BLUE"));
    EXPECT_EQ(TopLeftOf(m_frame->m_hWorkspaceDib), qRgb(0, 0, 200));
}

TEST_F(WorkspaceSkinTest, ColouringBookModeIsOneUndoStep)
{
    AddPage();
    CCommandProcessor* history = m_doc->GetCommandProcessor();
    ASSERT_NE(history, nullptr);
    m_doc->SetModifiedFlag(FALSE);

    RecordingCmdUI ui;
    ui.m_nID = 32935;
    ui.DoUpdate(View(), FALSE);
    EXPECT_TRUE(ui.enabled);

    m_frame->SendMessage(WM_COMMAND, 32935, 0);
    EXPECT_EQ(m_doc->m_bColoringMode, 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_TRUE(history->CanUndo());
    // A second time records nothing.
    m_frame->SendMessage(WM_COMMAND, 32935, 0);
    // If the second command had been recorded, this one undo would leave the history with another
    // step, and CanUndo below would be true.
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(m_doc->m_bColoringMode, 0);
    EXPECT_FALSE(history->CanUndo());
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(m_doc->m_bColoringMode, 1);

    // Normal mode is the mirror image.
    m_frame->SendMessage(WM_COMMAND, 32931, 0);
    // The mode is 1 after the redo, so the first 32931 changes it to 0 and the second has nothing
    // to change. Two undos then go back over both real changes: 0 to 1, then 1 to 0.
    EXPECT_EQ(m_doc->m_bColoringMode, 0);
    m_frame->SendMessage(WM_COMMAND, 32931, 0);
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(m_doc->m_bColoringMode, 1);
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(m_doc->m_bColoringMode, 0);
    EXPECT_FALSE(history->CanUndo());
}

TEST_F(WorkspaceSkinTest, TheModeItemsNeedAPage)
{
    while (m_doc->GetPageCount() > 0)
        delete static_cast<CDtpPage*>(m_doc->m_pages.RemoveTail());
    for (UINT id : {32935u, 32931u}) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(View(), FALSE);
        EXPECT_FALSE(ui.enabled) << id;
    }
}

TEST_F(WorkspaceSkinTest, TheWebSiteGoesToTheBrowserAsOneArgument)
{
    std::vector<QStringList> started;
    ShellOpen::SetLauncher([&](const QString& program, const QStringList& args, const QString&) {
        // Program and arguments go into one list, so a size of 2 means the whole address arrived
        // as a single argument. Returning true stands for a started program.
        started.push_back(QStringList{program} + args);
        return true;
    });
    m_frame->SendMessage(WM_COMMAND, 32895, 0);
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(started[0].size(), 2);
    EXPECT_EQ(started[0][0], QStringLiteral("xdg-open"));
    EXPECT_EQ(started[0][1], QString(CDtpView::WebSiteAddress()));
    EXPECT_TRUE(started[0][1].startsWith(u"https://"));
}

TEST_F(WorkspaceSkinTest, PagePreviewShowsTheViewsCurrentPage)
{
    AddPage();
    AddPage();
    CDtpView* view = View();
    ASSERT_NE(view, nullptr);
    // The second page, because index 0 would also pass if the command simply took the first.
    view->m_nCurPage = 1;
    int runs = 0;
    CDtpDocument* given = nullptr;
    int page = -1;
    CWnd* parent = nullptr;
    bool shown = false;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto& dlg = dynamic_cast<CPagePreview&>(d);
        ++runs;
        given = dlg.m_pDoc;
        page = dlg.m_nPage;
        // Fires once DoModal runs its event loop, so the picture and parent are read while the
        // dialog is open. EndDialog is what lets DoModal return; without it the test would wait
        // for ever.
        QTimer::singleShot(0, [&] {
            shown = !dlg.GetPicture().isNull();
            parent = dlg.GetParent();
            dlg.EndDialog(IDOK);
        });
        return dlg.DoModal();
    });
    m_frame->SendMessage(WM_COMMAND, 32926, 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(given, m_doc);
    EXPECT_EQ(page, 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(parent, view);
}

TEST_F(WorkspaceSkinTest, PagePreviewNeedsAPage)
{
    RecordingCmdUI ui;
    ui.m_nID = 32926;
    ui.DoUpdate(View(), FALSE);
    EXPECT_FALSE(ui.enabled);
    int runs = 0;
    Seam<CDtpView::DialogRun>::Set([&](CDialog&) -> std::intptr_t { return ++runs, IDOK; });
    // The command goes straight to the view and not through the frame, so the view itself must run
    // no dialog without a page, whatever the disabled menu item prevents.
    View()->OnCmdMsg(32926, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(runs, 0);
}

TEST_F(WorkspaceSkinTest, TheObjectPanelCommandShowsAndHidesOnePanel)
{
    AddPage();
    CDtpView* view = View();
    ASSERT_NE(view, nullptr);
    struct State {
        BOOL enabled;
        int checked;
    };
    // Each call uses a fresh RecordingCmdUI, so no state is left from the last one. Asking is not
    // without effect: without a page it also hides the panel, as the end of the test shows.
    auto update = [&] {
        RecordingCmdUI ui;
        ui.m_nID = 32913;
        ui.DoUpdate(view, FALSE);
        return State{ui.enabled, ui.checked};
    };
    EXPECT_EQ(view->GetObjectPanel(), nullptr);
    State ui = update();
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.checked, 0);

    m_frame->SendMessage(WM_COMMAND, 32913, 0);
    CObjControlDlg* panel = view->GetObjectPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_pView, view);
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(panel->GetWindowText(), CString(u"物件控制"));
    EXPECT_EQ(update().checked, 1);

    m_frame->SendMessage(WM_COMMAND, 32913, 0);
    EXPECT_EQ(view->GetObjectPanel(), panel);
    EXPECT_FALSE(panel->IsWindowVisible());
    EXPECT_EQ(update().checked, 0);

    // The close box only hides it.
    m_frame->SendMessage(WM_COMMAND, 32913, 0);
    ASSERT_TRUE(panel->IsWindowVisible());
    panel->SendMessage(WM_CLOSE);
    EXPECT_FALSE(panel->IsWindowVisible());
    EXPECT_EQ(view->GetObjectPanel(), panel);
    // A default WM_CLOSE would destroy the window; here the handle has to survive so that the next
    // command can show it again.
    ASSERT_NE(panel->GetSafeHwnd(), HWND());

    // Without a page the update hides it and disables the command.
    m_frame->SendMessage(WM_COMMAND, 32913, 0);
    ASSERT_TRUE(panel->IsWindowVisible());
    delete static_cast<CDtpPage*>(m_doc->m_pages.RemoveTail());
    ui = update();
    EXPECT_FALSE(ui.enabled);
    EXPECT_EQ(ui.checked, 0);
    EXPECT_FALSE(panel->IsWindowVisible());
}

// ---- the theme chooser run for real from the menu ----------------------------------------------

TEST_F(WorkspaceSkinTest, TheChooserRunFromTheMenuWritesTheChosenSkinAndCancelKeepsTheCurrent)
{
    CDtpView* view = View();
    ASSERT_NE(view, nullptr);
    // Both skins complete: a background for the kind chooser and a thumbnail; the settings file
    // lists them with their captions.
    for (const char16_t* name : {u"RED", u"BLUE"}) {
        WriteFile(Skin(name) + QStringLiteral("BG.BMP"), BmpOf(qRgb(90, 90, 90), 80, 60));
        QImage thumb(160, 120, QImage::Format_RGB32);
        thumb.fill(name[0] == u'R' ? qRgb(200, 0, 0) : qRgb(0, 0, 200));
        ASSERT_TRUE(thumb.save(Skin(name) + QStringLiteral("SkinThumb.png")));
    }
    // The captions are the values and the folder names the keys. RED is written first and heads
    // the list, so index 1 below is BLUE.
    WritePrivateProfileStringW(QStringLiteral("Skin"), QStringLiteral("RED"), QStringLiteral("紅色"), Ini());
    WritePrivateProfileStringW(QStringLiteral("Skin"), QStringLiteral("BLUE"), QStringLiteral("藍色"), Ini());
    struct Case {
        const char* what;
        UINT button;
        QString written;
        QRgb shown;
    } cases[] = {
        {"Cancel", IDCANCEL, QStringLiteral("RED"), qRgb(200, 0, 0)},
        {"OK", IDOK, QStringLiteral("BLUE"), qRgb(0, 0, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetCurSkin(QStringLiteral("RED"));
        ASSERT_EQ(view->LoadWorkspaceBackground(), 1);
        QStringList entries;
        // GetCurSel gives -1 for no selection, so a value still at -2 means that the timer never
        // ran.
        int selected = -2;
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* dlg = dynamic_cast<CSkinSelDlg*>(&d);
            if (!dlg)
                return IDCANCEL;
            QTimer::singleShot(0, [&, dlg] {
                CSkinImg& list = dlg->GetListCtrl();
                for (int i = 0; i < list.GetCount(); ++i)
                    entries << QString(list.GetText(i));
                selected = list.GetCurSel();
                CRect rect;
                // BLUE is clicked in both cases, so what differs is only the button: Cancel must
                // drop a choice already made in the list.
                list.GetItemRect(1, &rect);
                win::click(&list, QPoint(rect.CenterPoint().x, rect.CenterPoint().y));
                win::settle();
                win::clickItem(dlg, int(c.button));
            });
            return d.DoModal();
        });
        m_frame->SendMessage(WM_COMMAND, 32950, 0);
        EXPECT_EQ(entries, (QStringList{QStringLiteral("紅色"), QStringLiteral("藍色")}));
        EXPECT_EQ(selected, 0);
        EXPECT_EQ(CurSkin(), c.written);
        EXPECT_EQ(g_pSkinSelDlg, nullptr);
        EXPECT_EQ(TopLeftOf(m_frame->m_hWorkspaceDib), c.shown);
    }
}

} // namespace
