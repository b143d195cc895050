// The start screen's windows as the file commands use them: the backdrop, the template browser
// and its three strings, the theme chooser's list, and the pointers the open pickers leave for
// the main window. The kind chooser's own tests are in KindChooserTest.cpp.
#include "../app/AppTestSupport.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "catalogue/CBackdropDlg.h"
#include "catalogue/CDocNewDlg.h"
#include "catalogue/CDocReadyDlg1.h"
#include "catalogue/CImageDlg.h"
#include "catalogue/CSkinSelDlg.h"
#include "document/COpenDiaryDlg.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/wnd/VirtualKeys.h"
#include "framework/wnd/WinMessages.h"
#include "resources/FileDialogs.h"
#include "resources/ProgramBitmaps.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

namespace win = velmet::test::win;

// Runs fn once the dialog's modal loop runs.
INT_PTR RunScripted(CDialog& dlg, std::function<void()> fn)
{
    // The zero timer is queued before DoModal and fires on the first turn of the modal loop, when
    // the window and its controls exist. The script has to end the dialog itself, by a click on OK
    // or Cancel, because DoModal does not return until then. What fn captures by reference stays
    // alive meanwhile, as the caller is waiting in DoModal.
    QTimer::singleShot(0, [fn] { fn(); });
    return dlg.DoModal();
}

QString Png(CWnd* pWnd, const char* name)
{
    // Pending paint and layout events run first, so the picture shows the dialog as the script
    // left it.
    win::settle();
    return win::grabPng(pWnd, QStringLiteral("catalogue"), QString::fromLatin1(name));
}

} // namespace

// Each answer runs a fresh browser with the same three presets, so the only difference between the
// passes is the button clicked. What holds only while the window is open is noted in the script
// and checked after DoModal.
TEST(CDocReadyDlg1, WithNothingToChooseOkGivesABlankDocumentAndCancelKeepsThePresets)
{
    StringResources::Install();
    // No skin background in the test folders: the browser says so once and goes on. Its
    // picture buttons are the program's.
    AfxMessageBoxHook boxes(IDOK);
    // The program folder is a global shared with other tests, so its old value is kept and put
    // back after the loop.
    const CString savedProg = g_strProgDir;
    g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
    for (const int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        CDocReadyDlg1 dlg;
        dlg.m_strSubKindCode = CString(u"RDMC_002");
        dlg.m_strTemplateFile = CString(u"C1.KVCX");
        dlg.m_strListCode = CString(u"L9");
        bool registered = false;
        const INT_PTR result = RunScripted(dlg, [&] {
            // The pointer is read inside the modal loop, to show that the browser names itself
            // while it is open and not merely afterwards.
            registered = g_pDocReadyDlg == &dlg;
            dlg.RefreshTemplates();
            if (answer == IDOK)
                Png(&dlg, "template-browser");
            win::clickItem(&dlg, answer);
        });
        EXPECT_EQ(result, answer);
        EXPECT_TRUE(registered);
        // Without a catalogue there is no sub-kind to choose: the presets stay.
        EXPECT_EQ(dlg.m_strSubKindCode, CString(u"RDMC_002"));
        EXPECT_EQ(dlg.m_strListCode, CString(u"L9"));
        // OK with no template chosen empties the name, which stands for the blank document. Cancel
        // leaves the preset C1.KVCX untouched.
        EXPECT_EQ(dlg.m_strTemplateFile, answer == IDOK ? CString() : CString(u"C1.KVCX"));
        // The caller clears the pointer; a browser that goes away never stays named.
        EXPECT_EQ(g_pDocReadyDlg, &dlg);
    }
    // The last browser was destroyed at the end of the loop body. Its pointer must be gone with
    // it, or the main window would call into a dead object.
    EXPECT_EQ(g_pDocReadyDlg, nullptr);
    g_strProgDir = savedProg;
    // Without a window there is nothing to refresh.
    CDocReadyDlg1 closed;
    closed.RefreshTemplates();
}

TEST(CDocReadyDlg1, TheGroupListIsTheSkinnedComboInTheBrowsersLook)
{
    StringResources::Install();
    // The program's bitmaps have to be installed for the lookups at the end of this test to find
    // the pictures by number.
    ProgramBitmaps::Install();
    AfxMessageBoxHook boxes(IDOK);
    CDocReadyDlg1 dlg;
    ASSERT_TRUE(dlg.Create(IDD_DOC_READY, nullptr));
    CBitComboBox& combo = dlg.m_comboGroup;
    ASSERT_TRUE(combo.GetSafeHwnd());
    EXPECT_EQ(combo.GetDlgCtrlID(), int(CDocReadyDlg1::kIdGroupCombo));
    // The style bit is read instead of IsWindowVisible because the dialog itself is never shown
    // here, and a child of a hidden window counts as not visible whatever its own style says.
    EXPECT_FALSE(combo.GetStyle() & WS_VISIBLE) << "no third level without a catalogue";
    EXPECT_EQ(combo.m_nFaceLeft, 485u);
    EXPECT_EQ(combo.m_nFaceRight, 486u);
    EXPECT_EQ(combo.m_nFaceMiddle, 484u);
    EXPECT_EQ(combo.m_nFrameLeft, 488u);
    EXPECT_EQ(combo.m_nFrameRight, 489u);
    EXPECT_EQ(combo.m_nFrameTop, 490u);
    EXPECT_EQ(combo.m_nFrameBottom, 487u);
    EXPECT_EQ(combo.m_crSelectedBack, RGB(255, 180, 85));
    EXPECT_EQ(combo.m_crSelectedText, RGB(255, 255, 255));
    EXPECT_EQ(combo.m_crNormalBack, RGB(255, 236, 215));
    EXPECT_EQ(combo.m_crNormalText, RGB(0, 0, 0));
    // Every picture it names is one the program has.
    for (UINT id : {combo.m_nFaceLeft, combo.m_nFaceRight, combo.m_nFaceMiddle, combo.m_nFrameLeft,
                    combo.m_nFrameRight, combo.m_nFrameTop, combo.m_nFrameBottom})
        EXPECT_FALSE(BitmapResources::Lookup(id).isNull()) << id;
    dlg.DestroyWindow();
    // Takes the bitmap source away again, so that later tests do not depend on this one having
    // run.
    BitmapResources::Install(nullptr);
}

namespace {

// A profile as the program keeps it: UTF-16 with a byte-order mark.
void WriteProfile(const QString& path, const QString& text) { apptest::WriteFile(path, apptest::CfgBytes(text)); }

} // namespace

// A sub-kind with a third level: the group list shows "全部" and the detail codes, the group of
// the preset list code is chosen, and each group lists its own section.
TEST(CDocReadyDlg1, AThirdLevelFillsTheGroupListAndEachGroupReadsItsSection)
{
    StringResources::Install();
    ProgramBitmaps::Install();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString savedUser = g_strUserDir;
    // The trailing slash is needed because file names are appended directly to the folder.
    g_strUserDir = dir.path() + QStringLiteral("/");
    CDtpApp app;
    app.m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
    app.m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
    app.m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
    app.m_strFramePath = g_strUserDir + QStringLiteral("FRAME.CFG");
    // The [RDMC] section maps sub-kind codes to captions, and the section named after each code
    // maps template files to captions.
    WriteProfile(app.m_strCfgPath, QStringLiteral("[RDMC]\r\nRDMC_002=月曆\r\nRDMC_003=年曆\r\n"
                                                  "[RDMC_002]\r\na.kvcx=甲\r\nb.kvcx=乙\r\n"
                                                  "[RDMC_003]\r\nz.kvcx=丙\r\n"));
    // The third level hangs on a section named after the sub-kind with an "s" added. There is one
    // for RDMC_002 and none for RDMC_003, which is why only the former gets a group list.
    WriteProfile(app.m_strDetailCatyPath, QStringLiteral("[RDMC_002s]\r\nD_1=生日\r\nD_2=節慶\r\n"
                                                         "[D_1]\r\nd1.kvcx=生日一\r\n"
                                                         "[D_2]\r\nd2.kvcx=節慶一\r\nd3.kvcx=節慶二\r\n"));
    WriteProfile(app.m_strGifTemplatePath, QString());
    WriteProfile(app.m_strFramePath, QString());
    // The paths are set and the files written before this call, so the profiles are opened on the
    // test's own data.
    app.CreateProfiles();

    // One preset and what the browser must make of it: whether the group list shows, which entry
    // is chosen (-1 for none), the templates listed, and the list code it ends with.
    struct Case {
        const char16_t* subKind;
        const char16_t* listCode;
        bool groups;
        int group;
        QStringList names;
        const char16_t* listAfter;
    };
    // Entry 0 is "全部", so D_1 is 1 and D_2 is 2: the preset d_2 matches without regard to case and
    // gives 2. ELSE matches no group and falls back to entry 0 with the sub-kind's own code. D_1
    // under RDMC_003 falls back too, since that sub-kind has no groups.
    const Case cases[] = {
        {u"RDMC_002", u"d_2", true, 2, {QString(), QStringLiteral("D2.KVCX"), QStringLiteral("D3.KVCX")}, u"D_2"},
        {u"RDMC_002", u"RDMC_002", true, 0, {QString(), QStringLiteral("A.KVCX"), QStringLiteral("B.KVCX")}, u"RDMC_002"},
        {u"RDMC_002", u"ELSE", true, 0, {QString(), QStringLiteral("A.KVCX"), QStringLiteral("B.KVCX")}, u"RDMC_002"},
        {u"RDMC_003", u"D_1", false, -1, {QString(), QStringLiteral("Z.KVCX")}, u"RDMC_003"},
    };
    // The listed templates are not on disk: each choice says so. The blank document leads each
    // list (an empty name).
    AfxMessageBoxHook boxes(IDOK);
    const int savedKind = g_nDocType;
    g_nDocType = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.listCode).toStdString());
        CDocReadyDlg1 dlg;
        dlg.m_strSubKindCode = CString(c.subKind);
        dlg.m_strListCode = CString(c.listCode);
        ASSERT_TRUE(dlg.Create(IDD_DOC_READY, nullptr));
        EXPECT_EQ(bool(dlg.m_comboGroup.GetStyle() & WS_VISIBLE), c.groups);
        EXPECT_EQ(dlg.m_comboGroup.GetCurSel(), c.group);
        EXPECT_EQ(dlg.GetTemplateNames(), c.names);
        // Codes and names come back in upper case, as the profile key lists give them.
        EXPECT_EQ(QString(dlg.m_strListCode).toUpper(), QString::fromUtf16(c.listAfter));
        if (c.groups) {
            // Three entries: "全部" and the two detail codes. The texts are read only once the count
            // is right.
            ASSERT_EQ(dlg.m_comboGroup.GetCount(), 3);
            CString text;
            dlg.m_comboGroup.GetLBText(0, text);
            EXPECT_EQ(text, CString(u"全部"));
            dlg.m_comboGroup.GetLBText(1, text);
            EXPECT_EQ(text, CString(u"生日"));
            // Choosing another group reads its section.
            dlg.m_comboGroup.SetCurSel(1);
            // SetCurSel sends no notification of its own, so the one a user's choice would cause
            // is sent by hand: control id in the low word, CBN_SELCHANGE in the high word, the
            // combo's handle in LPARAM.
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CDocReadyDlg1::kIdGroupCombo, CBN_SELCHANGE),
                            LPARAM(dlg.m_comboGroup.GetSafeHwnd().toParam()));
            EXPECT_EQ(dlg.GetTemplateNames(), (QStringList{QString(), QStringLiteral("D1.KVCX")}));
            EXPECT_EQ(dlg.GetTemplateCaptions(), (QStringList{QStringLiteral("空白"), QStringLiteral("生日一")}));
            EXPECT_EQ(QString(dlg.m_strListCode).toUpper(), QStringLiteral("D_1"));
            // One picture is enough, so only the case that started on D_2 shows the window and
            // takes it.
            if (c.group == 2) {
                dlg.ShowWindow(SW_SHOW);
                Png(&dlg, "template-browser-groups");
            }
        }
        dlg.DestroyWindow();
    }
    g_nDocType = savedKind;
    // The profiles are closed while the app and the temporary folder still exist; both go at the
    // end of the test.
    app.DeleteProfiles();
    g_strUserDir = savedUser;
    BitmapResources::Install(nullptr);
}

TEST(CDocNewDlg, CoversTheScreenInBlackWithoutTakingInput)
{
    // The constructor alone creates the window; there is no separate Create call.
    CDocNewDlg backdrop(nullptr);
    ASSERT_NE(backdrop.GetSafeHwnd(), HWND(nullptr));
    EXPECT_FALSE(backdrop.m_bPlain);
    // A disabled window gets no mouse or keyboard input, so the backdrop can cover the screen
    // without reacting to clicks.
    EXPECT_FALSE(backdrop.IsWindowEnabled());
    backdrop.ShowWindow(SW_SHOW);
    win::settle();
    CRect rect;
    backdrop.GetWindowRect(&rect);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.Width(), screen.width());
    EXPECT_EQ(rect.Height(), screen.height());
    const QImage image = backdrop.GetWidget()->grab().toImage();
    Png(&backdrop, "backdrop");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(0, 0, 0));
    // A point next to the corner, besides the middle, shows that the black reaches the edge with
    // no frame around it.
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
    backdrop.DestroyWindow();
    EXPECT_EQ(backdrop.GetSafeHwnd(), HWND(nullptr));
}

TEST(COpenDiaryDlg, OkContinuesAndCancelBeginsANewEntry)
{
    StringResources::Install();
    // The skin pictures of the program folder.
    const CString savedProg = g_strProgDir;
    g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
    for (const int answer : {IDOK, IDCANCEL}) {
        COpenDiaryDlg dlg;
        CString caption;
        bool pictures = false;
        const INT_PTR result = RunScripted(dlg, [&] {
            // Caption, buttons and sizes are read while the loop runs, since the windows are gone
            // once DoModal returns.
            caption = dlg.GetWindowText();
            // The skin's picture buttons stand over the hidden placeholders, with their ids.
            pictures = dlg.m_btnOld.GetSafeHwnd() && dlg.m_btnNew.GetSafeHwnd() &&
                       dlg.m_btnOld.GetDlgCtrlID() == IDOK && dlg.m_btnNew.GetDlgCtrlID() == IDCANCEL;
            CRect rc;
            dlg.m_btnOld.GetClientRect(&rc);
            EXPECT_EQ(rc.Width(), COpenDiaryDlg::kPictureSide);
            EXPECT_EQ(rc.Height(), COpenDiaryDlg::kPictureSide);
            if (answer == IDOK)
                Png(&dlg, "open-diary");
            // The old-diary picture carries IDOK and the new one IDCANCEL, so a click in the
            // middle of either ends the dialog with that answer. The cast gives both branches the
            // common type CWnd*.
            CWnd* pButton = answer == IDOK ? static_cast<CWnd*>(&dlg.m_btnOld) : &dlg.m_btnNew;
            win::click(pButton, QPoint(COpenDiaryDlg::kPictureSide / 2, COpenDiaryDlg::kPictureSide / 2));
        });
        EXPECT_EQ(result, answer);
        EXPECT_TRUE(pictures);
        EXPECT_EQ(caption, CString(u"開啟日誌"));
    }
    // Without the skin's pictures the plain placeholders take the clicks.
    g_strProgDir = CString(QDir::tempPath() + QStringLiteral("/no-such-program-folder/"));
    for (const int answer : {IDOK, IDCANCEL}) {
        COpenDiaryDlg dlg;
        bool plain = false;
        const INT_PTR result = RunScripted(dlg, [&] {
            // With no picture files the two picture buttons are never created, and the
            // placeholders must then be visible to be clicked.
            plain = !dlg.m_btnOld.GetSafeHwnd() && !dlg.m_btnNew.GetSafeHwnd() &&
                    dlg.GetDlgItem(IDOK)->IsWindowVisible() && dlg.GetDlgItem(IDCANCEL)->IsWindowVisible();
            win::clickItem(&dlg, answer);
        });
        EXPECT_EQ(result, answer);
        EXPECT_TRUE(plain);
    }
    g_strProgDir = savedProg;
}

TEST(CSkinSelDlg, ListsTheSkinsWhoseFolderHoldsTheirPictures)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString skins = tmp.path() + QStringLiteral("/skin/");
    // The folder is made first because QFile does not create missing parents. The single byte is
    // no real picture, so the list can depend only on which files exist.
    auto touch = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    touch(skins + QStringLiteral("A/BG.png"));
    touch(skins + QStringLiteral("b/readyu.BMP"));
    touch(skins + QStringLiteral("C/other.png"));          // neither picture: not listed
    touch(skins + QStringLiteral("E/BG.BMP"));
    // F has a folder but no entry in the settings, so it must not appear either.
    QDir().mkpath(skins + QStringLiteral("F"));
    // Settings as the program keeps them: UTF-16 with a byte-order mark.
    const QString text = QStringLiteral("[Skin]\r\nA=Alpha\r\nb=Beta\r\nC=Gamma\r\nD=Delta\r\nE=Eta\r\n../A=Up\r\n");
    const QString settings = tmp.path() + QStringLiteral("/skin.ini");
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xFE", 2);
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            // Low byte first, to match the FF FE mark: "A" (0x0041) is written as 41 00.
            const char bytes[2] = {char(u & 0xFF), char(u >> 8)};
            f.write(bytes, 2);
        }
    }
    struct Case {
        const char16_t* current;
        int selection;
    };
    // Selections count listed skins only. E is the fifth entry in the settings but gets index 2,
    // because C and D drop out. C, though present in the settings, gives -1 like an empty name.
    for (const Case& c : {Case{u"b", 1}, Case{u"E", 2}, Case{u"C", -1}, Case{u"", -1}}) {
        CSkinSelDlg dlg;
        dlg.m_strSettingsPath = settings;
        dlg.m_strSkinsFolder = skins;
        dlg.m_strSkinName = CString(c.current);
        // The settings path, the skins folder and the current name are all inputs to the fill, so
        // they are set before it.
        dlg.FillSkinList();
        EXPECT_EQ(dlg.GetNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("E")}));
        EXPECT_EQ(dlg.GetCaptions(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Eta")}));
        EXPECT_EQ(dlg.GetSelection(), c.selection) << QString::fromUtf16(c.current).toStdString();
    }
    // No settings file: an empty list.
    CSkinSelDlg none;
    none.m_strSettingsPath = tmp.path() + QStringLiteral("/missing.ini");
    none.FillSkinList();
    EXPECT_TRUE(none.GetNames().isEmpty());
    EXPECT_EQ(none.GetSelection(), -1);
}

TEST(CImageDlg, RefreshesAndLeavesItsPointerOnlyWhileItLives)
{
    {
        CImageDlg images;
        CBackdropDlg backdrops;
        // The one who opens a picker sets the pointer; the dialogs here have no window, and a
        // refresh through the pointer is still counted.
        g_pImageDlg = &images;
        g_pBackdropDlg = &backdrops;
        g_pImageDlg->RefreshCategories();
        g_pBackdropDlg->RefreshCategories();
        // The second refresh makes the two counts differ, so a call that reached the wrong dialog
        // would show.
        g_pBackdropDlg->RefreshCategories();
        EXPECT_EQ(images.GetRefreshCount(), 1);
        EXPECT_EQ(backdrops.GetRefreshCount(), 2);
    }
    // The inner scope has ended both dialogs, and their destructors must have cleared the pointers
    // that named them.
    EXPECT_EQ(g_pImageDlg, nullptr);
    EXPECT_EQ(g_pBackdropDlg, nullptr);
    {
        // The theme chooser keeps the same rule, even when it was never filled or opened.
        CSkinSelDlg skins;
        g_pSkinSelDlg = &skins;
    }
    EXPECT_EQ(g_pSkinSelDlg, nullptr);
}
