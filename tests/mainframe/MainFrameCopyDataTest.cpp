// Requests other processes send the main window (WM_COPYDATA) and the web-printing replies.
#include "MainFrameTestSupport.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "settings/CMProfile.h"
#include "catalogue/CBackdropDlg.h"
#include "catalogue/CDocReadyDlg1.h"
#include "catalogue/CImageDlg.h"
#include "catalogue/CSkinSelDlg.h"
#include "document/COleObj.h"
#include "document/CDtpPage.h"
#include "framework/core/Seam.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/CDialog.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/ipc/CNamedMutex.h"
#include "framework/ipc/RequestClient.h"
#include "framework/ipc/RequestServer.h"
#include "resources/FileDialogs.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <thread>

using mftest::MainFrameTest;
using mftest::PartnerWnd;
using velmet::test::win::settle;

namespace {

// Drives the main window with the WM_COPYDATA records another program would send and checks three
// things: the immediate answer, the state left in the document or application, and any reply that
// follows. In the fixture tests, Send gives the answer straight away, while file opening, closing
// and replies to requests appear after the event loop has run, so settle or runUntil stands
// between a request and the checks on its outcome. Replies reach PartnerWnd windows picked by
// their titles, or, for a request over the channel, the connection that asked. Tables of cases
// share one document, so the loops put back the fields they depend on before sending.
constexpr DWORD kOpen = 3027;

} // namespace

// The answer 1 means the request was accepted; the path shows up in m_app->opened after settle.
// The length comes from the byte count, halved and rounded down: "/c" plus one stray byte is 5
// bytes, so 2 characters are read. A zero character ends the path earlier, and the 300-character
// case shows that there is no cut at 260.
TEST_F(MainFrameTest, OpenRequestTakesAtMostHalfTheByteCountUpToTheFirstZero)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString opened;
    };
    // Becomes 260 bytes with no terminator, so a reader that looked for a zero instead of
    // respecting the byte count would run past the block.
    const QString x130(130, u'x');
    const std::vector<Case> cases = {
        {"no zero: cbData / 2 characters", Utf16(QStringLiteral("/tmp/a.kvs")), QStringLiteral("/tmp/a.kvs")},
        {"260-byte block without zero: 130 characters", Utf16(x130), x130},
        {"ends at the first zero", Utf16(QStringLiteral("/tmp/b.kvs")) + QByteArray(2, '\0') + Utf16(QStringLiteral("junk")),
         QStringLiteral("/tmp/b.kvs")},
        {"odd last byte ignored", Utf16(QStringLiteral("/c")) + QByteArray(1, 'z'), QStringLiteral("/c")},
        {"whole long path", Utf16(QString(300, u'長')) + QByteArray(2, '\0'), QString(300, u'長')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the size check below proves that this one request opened
        // exactly one file.
        m_app->opened.clear();
        EXPECT_EQ(Send(kOpen, c.bytes), 1);
        settle();
        ASSERT_EQ(m_app->opened.size(), 1u);
        EXPECT_EQ(m_app->opened[0], c.opened);
    }
}

// Busy has two independent causes here, and either one is enough for the answer 0. A refused
// request is not kept for later: after both causes are lifted and the loop has run, nothing has
// been opened, and the sender has to ask again.
TEST_F(MainFrameTest, OpenRequestIsRefusedWhileBusy)
{
    const QByteArray path = Utf16(QStringLiteral("/tmp/a.kvs"));
    // The banner plays.
    m_frame->SetFramesPlaying(TRUE);
    EXPECT_EQ(Send(kOpen, path), 0);
    m_frame->SetFramesPlaying(FALSE);
    // A modal dialog disables the window under it.
    m_frame->EnableWindow(FALSE);
    EXPECT_EQ(Send(kOpen, path), 0);
    m_frame->EnableWindow(TRUE);
    settle();
    EXPECT_TRUE(m_app->opened.empty());
    EXPECT_EQ(Send(kOpen, path), 1);
    settle();
    EXPECT_EQ(m_app->opened.size(), 1u);
}

// The sender is blocked until it gets its answer, so the window answers first and opens from the
// event loop. The flag `answered` turns true after both sends have returned; the hook copies it at
// each opening, so {true, true} proves that neither file was opened inside Send. Two requests
// accepted in a row are both kept and opened in the order they came.
TEST_F(MainFrameTest, OpenRequestIsAnsweredBeforeTheFileIsOpened)
{
    // Opening may ask the user things; the other instance waits for its answer meanwhile.
    bool answered = false;
    std::vector<bool> answeredAtOpen;
    m_app->onOpen = [&] { answeredAtOpen.push_back(answered); };
    EXPECT_EQ(Send(kOpen, Utf16(QStringLiteral("/tmp/first.kvs"))), 1);
    EXPECT_EQ(Send(kOpen, Utf16(QStringLiteral("/tmp/second.kvs"))), 1);
    answered = true;
    EXPECT_TRUE(m_app->opened.empty());
    settle();
    EXPECT_EQ(m_app->opened, (std::vector<QString>{QStringLiteral("/tmp/first.kvs"), QStringLiteral("/tmp/second.kvs")}));
    EXPECT_EQ(answeredAtOpen, (std::vector<bool>{true, true}));

    // A dialog that opened after the answer keeps the file from being opened under it.
    m_app->opened.clear();
    // Accepted while the window is enabled, then disabled before the loop runs. The busy state is
    // therefore checked a second time at the moment of opening, and the path is dropped then:
    // enabling the window and settling again does not bring it back.
    EXPECT_EQ(Send(kOpen, Utf16(QStringLiteral("/tmp/third.kvs"))), 1);
    m_frame->EnableWindow(FALSE);
    settle();
    m_frame->EnableWindow(TRUE);
    settle();
    EXPECT_TRUE(m_app->opened.empty());
    m_app->onOpen = nullptr;
}

// The same refusal as with a disabled window, but reached through a real modal loop, where the
// request arrives while AfxMessageBox is still waiting on the stack.
TEST_F(MainFrameTest, OpenRequestWhileAMessageBoxIsOpenOpensNothing)
{
    // The fixture's hook answers message boxes without showing them. It has to go, or no modal
    // loop would run and the window would not be busy when the request comes.
    m_boxes.reset(); // a real box this time
    m_frame->ShowWindow(SW_SHOW);
    m_frame->SetActiveWindow();
    LRESULT answer = -1;
    bool sent = false;
    // Set before the box opens because AfxMessageBox does not return until the box is closed. The
    // timer fires inside the box's own loop, sends the request and then closes the box; without
    // that closing step the test would hang.
    QTimer::singleShot(50, [&] {
        answer = Send(kOpen, Utf16(QStringLiteral("/tmp/a.kvs")));
        sent = true;
        if (auto* pBox = dynamic_cast<CDialog*>(CWnd::FromWidget(QApplication::activeModalWidget())))
            pBox->EndDialog(IDOK);
        else if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    AfxMessageBox(CString(u"模態"), MB_OK);
    // Later boxes are answered by a hook again, so none can wait for a user.
    m_boxes = std::make_unique<AfxMessageBoxHook>(IDOK);
    // Guards the check that follows: if the timer had not run, `answer` would still be -1 and
    // nothing about the request would have been tested.
    ASSERT_TRUE(sent);
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(m_app->opened.empty());
}

// The record is three INTs: templates, pictures, themes. A null m_pCfgProfile serves as the
// marker, since reloading is what creates the profile again. {0, 0, 1} leaves it null, because
// themes alone do not need it, while {1, 0, 0} and {0, 1, 1} fill it. The answer is 0 whether or
// not something was reloaded, so it tells the sender nothing about the effect.
TEST_F(MainFrameTest, RefreshReloadsProfilesOnlyForTemplatesOrPictures)
{
    struct Case {
        INT t, p, s;
        bool reloaded;
    };
    for (const Case& c : {Case{0, 0, 1, false}, Case{0, 0, 0, false}, Case{1, 0, 0, true}, Case{0, 1, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.t << c.p << c.s);
        // Deleted as well as set to null, because the application owns the profile and the case
        // before may have loaded one.
        delete m_app->m_pCfgProfile;
        m_app->m_pCfgProfile = nullptr;
        EXPECT_EQ(Send(COPYDATA_REFRESH, Ints({c.t, c.p, c.s})), 0);
        EXPECT_EQ(m_app->m_pCfgProfile != nullptr, c.reloaded);
    }
    // A record too short for the three values is dropped.
    delete m_app->m_pCfgProfile;
    m_app->m_pCfgProfile = nullptr;
    // Two INTs are 8 bytes where 12 are needed. The first flag alone would ask for a reload, so a
    // null profile afterwards shows that the record was dropped whole rather than read in part.
    Send(COPYDATA_REFRESH, Ints({1, 1}));
    EXPECT_EQ(m_app->m_pCfgProfile, nullptr);
}

namespace {

// A profile as the program keeps it: UTF-16 with a byte-order mark.
void WriteProfile(const QString& path, const QString& text)
{
    // Creates the missing parent folders, since opening a file for writing does not.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("\xFF\xFE", 2);
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Low byte first, to match the mark FF FE written above, whatever the byte order of the
        // machine. For example 海, U+6D77, is written as 77 6D.
        const char bytes[2] = {char(u & 0xFF), char(u >> 8)};
        f.write(bytes, 2);
    }
}

} // namespace

// Opens four choosers on a temporary data folder, changes the files under them and sends one flag
// at a time. The refresh counters and list contents together show which choosers a flag reaches:
// themes refill the skin list, pictures refill the image and backdrop lists, templates refill the
// browser. The choosers are found through the g_p... pointers, so these have to be set before the
// first request and cleared before the local dialogs are destroyed.
TEST_F(MainFrameTest, RefreshRefillsTheOpenChoosersFromDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // These folders are globals shared by the whole test program, so their values are kept here
    // and put back at the end.
    const std::vector<CString> saved = {g_strUserDir, g_strSkinRootDir};
    g_strUserDir = dir.path() + QStringLiteral("/user/");
    QDir().mkpath(g_strUserDir);
    m_app->m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
    m_app->m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
    m_app->m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
    m_app->m_strFramePath = g_strUserDir + QStringLiteral("FRAME.CFG");
    const QString skinIni = g_strUserDir + QStringLiteral("skin.ini");
    const QString skins = dir.path() + QStringLiteral("/skin/");
    QDir().mkpath(skins + QStringLiteral("A"));
    // Opening for writing is enough to create an empty file, and the temporary QFile closes it at
    // once. Folders A and B both exist from the start, so B's later appearance in the list comes
    // from the skin.ini entry and not from a new folder.
    QFile(skins + QStringLiteral("A/BG.png")).open(QIODevice::WriteOnly);
    QDir().mkpath(skins + QStringLiteral("B"));
    QFile(skins + QStringLiteral("B/BG.png")).open(QIODevice::WriteOnly);
    // The template browser: its background in the user's skin folder, the calendar kind and
    // the files its list names.
    QDir().mkpath(g_strUserDir + QStringLiteral("Skin"));
    QFile::copy(velmet::test::sourceDir() + QStringLiteral("/data/skin/CLASSIC/READYU.PNG"),
                g_strUserDir + QStringLiteral("Skin/READYU.PNG"));
    const CString savedReady = g_strReadyDir;
    const int savedKind = g_nDocType;
    g_strReadyDir = dir.path() + QStringLiteral("/ready/");
    QDir().mkpath(g_strReadyDir);
    // Both template files exist before the first fill, yet the browser shows one of them. Its list
    // follows the entries of the [RDMC_002] section, so the refresh is proved by the entry c2.kvcx
    // being added there.
    for (const char* name : {"c1.kvcx", "c2.kvcx"})
        QFile(g_strReadyDir + QLatin1String(name)).open(QIODevice::WriteOnly);
    g_nDocType = 5;

    // What the choosers show before the refresh.
    WriteProfile(m_app->m_strCfgPath, QStringLiteral("[CTGY_001]\r\nb1.jpg=海\r\n[RDMC]\r\nRDMC_002=月曆\r\n"
                                                     "[RDMC_002]\r\nc1.kvcx=一\r\n"));
    WriteProfile(m_app->m_strDetailCatyPath, QString());
    WriteProfile(m_app->m_strGifTemplatePath, QString());
    WriteProfile(m_app->m_strFramePath, QString());
    WriteProfile(skinIni, QStringLiteral("[Skin]\r\nA=Alpha\r\n"));
    // Reads the files just written, so that the choosers start from this first state. Changes made
    // on disk later stay unseen until a request causes the next reload.
    m_app->ReloadProfiles();

    CImageDlg images;
    images.m_strCategory = CString(u"CTGY_001");
    images.OnSelchangeCategory();
    CBackdropDlg backdrops;
    backdrops.OnSelchangeCategory();
    CSkinSelDlg themes;
    themes.m_strSettingsPath = skinIni;
    themes.m_strSkinsFolder = skins;
    themes.FillSkinList();
    CDocReadyDlg1 browser;
    browser.m_strSubKindCode = CString(u"RDMC_002");
    // Creating the browser registers it in g_pDocReadyDlg by itself, as the next check confirms.
    // The other three choosers are not created as windows here, so the test sets their pointers by
    // hand.
    ASSERT_TRUE(browser.Create(IDD_DOC_READY, nullptr));
    ASSERT_EQ(g_pDocReadyDlg, &browser);
    g_pImageDlg = &images;
    g_pBackdropDlg = &backdrops;
    g_pSkinSelDlg = &themes;
    EXPECT_EQ(images.GetList().Captions(), QStringList{QStringLiteral("海")});
    // The backdrop list is built from the same [CTGY_001] entries as the image list, with a fixed
    // blank row in front. That is why one added picture must show up in both.
    EXPECT_EQ(backdrops.GetRows(), (QStringList{QStringLiteral("空白"), QStringLiteral("海")}));
    // The blank document (an empty name) leads the browser's list.
    EXPECT_EQ(browser.GetTemplateNames(), (QStringList{QString(), QStringLiteral("C1.KVCX")}));
    EXPECT_EQ(themes.GetNames(), QStringList{QStringLiteral("A")});

    // Everything changes on disk; each request refills only the choosers of what it names.
    WriteProfile(m_app->m_strCfgPath, QStringLiteral("[CTGY_001]\r\nb1.jpg=海\r\nb2.jpg=山\r\n[RDMC]\r\nRDMC_002=月曆\r\n"
                                                     "[RDMC_002]\r\nc1.kvcx=一\r\nc2.kvcx=二\r\n"));
    WriteProfile(skinIni, QStringLiteral("[Skin]\r\nA=Alpha\r\nB=Beta\r\n"));
    // Both files have changed by now, but the themes flag alone is set. The image and template
    // lists must still show the old state although newer data lies on disk.
    Send(COPYDATA_REFRESH, Ints({0, 0, 1}));
    EXPECT_EQ(themes.GetNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(images.GetRefreshCount(), 0);
    EXPECT_EQ(browser.GetTemplateNames().size(), 2);

    // The pictures flag reloads the same configuration file that names the templates, so the new
    // template entry is already in memory. The browser still keeps its two rows, because its own
    // flag was not set.
    Send(COPYDATA_REFRESH, Ints({0, 1, 0}));
    EXPECT_EQ(images.GetRefreshCount(), 1);
    EXPECT_EQ(images.GetList().Captions(), (QStringList{QStringLiteral("海"), QStringLiteral("山")}));
    EXPECT_EQ(backdrops.GetRows(), (QStringList{QStringLiteral("空白"), QStringLiteral("海"), QStringLiteral("山")}));
    EXPECT_EQ(browser.GetTemplateNames().size(), 2) << "templates did not change";

    Send(COPYDATA_REFRESH, Ints({1, 0, 0}));
    EXPECT_EQ(browser.GetTemplateNames(), (QStringList{QString(), QStringLiteral("C1.KVCX"), QStringLiteral("C2.KVCX")}));
    EXPECT_EQ(browser.GetTemplateCaptions(), (QStringList{QStringLiteral("空白"), QStringLiteral("一"), QStringLiteral("二")}));
    // Still 1 from the pictures request before, so the templates flag did not refill the picture
    // choosers a second time.
    EXPECT_EQ(images.GetRefreshCount(), 1);
    EXPECT_EQ(backdrops.GetRefreshCount(), 1);

    // No chooser open: nothing to refill.
    browser.DestroyWindow();
    // The dialogs are locals of this test, so the pointers must not outlive them. Null also means
    // "not open" to the refresh, which the next request relies on.
    g_pDocReadyDlg = nullptr;
    g_pImageDlg = nullptr;
    g_pBackdropDlg = nullptr;
    g_pSkinSelDlg = nullptr;
    // Sets all three flags with no chooser registered. The unchanged counter and the empty list of
    // message boxes show that the request passes quietly.
    Send(COPYDATA_REFRESH, Ints({1, 1, 1}));
    EXPECT_EQ(images.GetRefreshCount(), 1);
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
    g_strUserDir = saved[0];
    g_strSkinRootDir = saved[1];
    g_strReadyDir = savedReady;
    g_nDocType = savedKind;
}

// The record has to hold a whole INT equal to 1. Two bytes of value 1 are too short to be an INT,
// and an empty record is ignored too. The answer is 0 in every case, including the one that closes
// the window.
TEST_F(MainFrameTest, CloseRequestClosesOnlyForOne)
{
    for (const QByteArray& bytes : {Ints({2}), Ints({0}), QByteArray(2, '\1'), QByteArray()}) {
        EXPECT_EQ(Send(COPYDATA_CLOSE, bytes), 0);
        settle();
        // An assertion rather than an expectation: if the window had closed here, the next pass
        // would send to a window that is gone.
        ASSERT_EQ(m_app->m_pMainWnd, m_frame);
    }
    EXPECT_EQ(Send(COPYDATA_CLOSE, Ints({1})), 0);
    // The window goes away from the event loop and not inside Send, so the test waits until the
    // application has let go of its main window.
    EXPECT_TRUE(velmet::test::win::runUntil([&] { return m_app->m_pMainWnd == nullptr; }));
}

// The record is two INTs in millimetres, then the number of sides as zero-terminated UTF-16 text.
// Sizes become hundredths of an inch, rounded: 210 mm / 25.4 * 100 = 826.8, so 827, and 297 mm
// gives 1169. The order of the two values does not matter, because the longer one goes to
// whichever side of the page was longer before: a 1169 x 827 page asked for 210 x 297 stays
// landscape.
TEST_F(MainFrameTest, PrintSizeRequestSetsThePageKeepingItsOrientation)
{
    struct Case {
        const char* name;
        int kind;
        int width, height;         // the page before
        INT mmA, mmB;              // the request
        QString sides;
        int pageW, pageH;          // the page after
        int sheetW, sheetH;        // the invitation's sheet after
        int sidesValue;
    };
    // For kind 22 the size goes to the sheet fields and the page keeps its own: 148 mm gives 583
    // and 100 mm gives 394, laid out landscape like the page. The sides text is read as a leading
    // number, with blanks and a sign allowed, so " -3 sides" gives -3, while "two" and an empty
    // text give 0.
    const std::vector<Case> cases = {
        {"landscape poster", 1, 1169, 827, 210, 297, QStringLiteral("2"), 1169, 827, 0, 0, 2},
        {"portrait poster", 1, 827, 1169, 297, 210, QStringLiteral(" -3 sides"), 827, 1169, 0, 0, -3},
        {"no digits", 6, 350, 200, 90, 54, QStringLiteral("two"), 354, 213, 0, 0, 0},
        {"invitation: the sheet", 22, 1169, 827, 100, 148, QStringLiteral("+1"), 1169, 827, 583, 394, 1},
        {"whole millimetres", 1, 500, 400, 127, 1, QString(), 500, 4, 0, 0, 0},
    };
    PartnerWnd partner;
    // The title decides which window gets the replies about sizes and export, so the text must
    // match what the main window looks for.
    ASSERT_TRUE(partner.CreateEx(0, u"AfxWnd", u"選擇紙張與印刷資訊", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc->m_nDocKind = c.kind;
        m_doc->m_nPageWidth = c.width;
        m_doc->m_nPageHeight = c.height;
        // Cleared so that a zero afterwards means the request left the sheet alone, and not that
        // an earlier case happened to leave it so.
        m_doc->m_nWebPrintSheetWidth = m_doc->m_nWebPrintSheetHeight = 0;
        partner.replies.clear();
        EXPECT_EQ(Send(COPYDATA_WEBPRINT_SIZE, Ints({c.mmA, c.mmB}) + Utf16(c.sides) + QByteArray(2, '\0')), 1);
        EXPECT_EQ(m_doc->m_nPageWidth, c.pageW);
        EXPECT_EQ(m_doc->m_nPageHeight, c.pageH);
        EXPECT_EQ(m_doc->m_nWebPrintSheetWidth, c.sheetW);
        EXPECT_EQ(m_doc->m_nWebPrintSheetHeight, c.sheetH);
        EXPECT_EQ(m_doc->m_nWebPrintSides, c.sidesValue);
        // Nothing is exported yet: the partner hears of the failure, without data.
        settle();
        ASSERT_EQ(partner.replies.size(), 1u);
        EXPECT_EQ(partner.replies[0].code, COPYDATA_WEBPRINT_EXPORT_FAILED);
        EXPECT_TRUE(partner.replies[0].nullData);
    }
    partner.DestroyWindow();
}

// A refused size must leave the page and the sides as they were, so the loop starts each case from
// 827 x 1169 and 7 sides and expects exactly these back.
TEST_F(MainFrameTest, PrintSizeRequestRefusesSizesNoPageCanHave)
{
    // From one millimetre up to the largest page the program draws (20000 page units a side,
    // 120 million in all).
    struct Case {
        const char* name;
        INT mmA, mmB;
        bool taken;
        int pageW, pageH;
    };
    // Limits are checked in page units after conversion. 5080 mm is exactly 20000 units, while
    // 5081 mm gives 20004 and is refused. 5080 x 1600 mm fits by side, but 20000 * 6299 is about
    // 126 million, over the area limit; 1500 mm gives 5906 and about 118 million, which passes.
    // INT_MIN is in the table because its negation does not fit an INT.
    const std::vector<Case> cases = {
        {"zero", 0, 297, false, 0, 0},
        {"negative", -210, 297, false, 0, 0},
        {"both negative", -210, -297, false, 0, 0},
        {"extremes", INT_MIN, INT_MAX, false, 0, 0},
        {"longer than the largest page", 5081, 100, false, 0, 0},
        {"more area than the largest page", 5080, 1600, false, 0, 0},
        {"one millimetre", 1, 1, true, 4, 4},
        {"the longest side", 5080, 100, true, 394, 20000},
        {"nearly the largest area", 1500, 5080, true, 5906, 20000},
    };
    PartnerWnd partner;
    ASSERT_TRUE(partner.CreateEx(0, u"AfxWnd", u"選擇紙張與印刷資訊", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc->m_nDocKind = 1;
        m_doc->m_nPageWidth = 827;
        m_doc->m_nPageHeight = 1169;
        m_doc->m_nWebPrintSides = 7;
        partner.replies.clear();
        // Taken (answered 1) even when refused: the partner hears why from the reply.
        EXPECT_EQ(Send(COPYDATA_WEBPRINT_SIZE, Ints({c.mmA, c.mmB}) + Utf16(QStringLiteral("2")) + QByteArray(2, '\0')), 1);
        EXPECT_EQ(m_doc->m_nPageWidth, c.taken ? c.pageW : 827);
        EXPECT_EQ(m_doc->m_nPageHeight, c.taken ? c.pageH : 1169);
        EXPECT_EQ(m_doc->m_nWebPrintSides, c.taken ? 2 : 7);
        // Either way the partner hears an answer (nothing is exported yet).
        settle();
        ASSERT_EQ(partner.replies.size(), 1u);
        EXPECT_EQ(partner.replies[0].code, COPYDATA_WEBPRINT_EXPORT_FAILED);
    }
    partner.DestroyWindow();
}

// The text must end with a zero inside the block, otherwise reading it would run past the data.
// The three blocks cover a full header with unterminated text, half a header, and nothing. The
// same layout is tried for print size, activation and package, and the checks at the end show that
// no part of a dropped record was applied.
TEST_F(MainFrameTest, RequestsWhoseTextHasNoTerminatorInsideAreDropped)
{
    m_doc->m_nPageWidth = 100;
    m_doc->m_nPageHeight = 200;
    m_doc->m_nWebPrintSides = 7;
    const QByteArray noZero = Ints({210, 297}) + Utf16(QStringLiteral("2"));
    for (const QByteArray& bytes : {noZero, Ints({210}), QByteArray()}) {
        Send(COPYDATA_WEBPRINT_SIZE, bytes);
        Send(COPYDATA_ACTIVATE, bytes);
        // The package name is 8-bit text and not UTF-16, so it gets its own ending.
        // QByteArray("name") adds four bytes without the closing zero, which is the fault in the
        // record that this line needs.
        Send(COPYDATA_WEBPRINT_PACKAGE, bytes.left(8) + QByteArray("name"));
    }
    EXPECT_EQ(m_doc->m_nPageWidth, 100);
    EXPECT_EQ(m_doc->m_nPageHeight, 200);
    EXPECT_EQ(m_doc->m_nWebPrintSides, 7);
    EXPECT_TRUE(m_frame->GetCompanionTitle().isEmpty());
    EXPECT_TRUE(m_doc->m_strWebPrintName.isEmpty());
}

// The name follows two INTs as zero-terminated CP950 text and is stored when it is a single file
// name. Separators of both kinds, control characters such as a line break, an empty name and one
// of 201 bytes leave the stored name empty. The reply is a failure even for the accepted names,
// since no export exists to pack, so the stored name is what tells the cases apart.
TEST_F(MainFrameTest, PackageRequestTakesOnlyAPlainFileName)
{
    PartnerWnd partner;
    ASSERT_TRUE(partner.CreateEx(0, u"AfxWnd", u"購買訊息", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), 0));
    struct Case {
        QByteArray name;
        QString stored;
    };
    const std::vector<Case> cases = {
        {QByteArray("card"), QStringLiteral("card")},
        {QByteArray("\xa5\x64\xa4\xf9"), QStringLiteral("卡片")}, // CP950
        {QByteArray("../evil"), QString()},
        {QByteArray("a/b"), QString()},
        {QByteArray("a\\b"), QString()},
        {QByteArray("line\nbreak"), QString()},
        {QByteArray(), QString()},
        {QByteArray(201, 'n'), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Emptied first, so that an empty name after a refusal cannot be confused with one left by
        // the case before.
        m_doc->m_strWebPrintName.Empty();
        partner.replies.clear();
        Send(COPYDATA_WEBPRINT_PACKAGE, Ints({0, 0}) + c.name + QByteArray(1, '\0'));
        EXPECT_EQ(QString(m_doc->m_strWebPrintName), c.stored);
        settle();
        ASSERT_EQ(partner.replies.size(), 1u);
        EXPECT_EQ(partner.replies[0].code, COPYDATA_WEBPRINT_PACK_FAILED);
    }
    partner.DestroyWindow();
}

// Starts at the last step of an export: the test fills in the result path and count, then sends
// WM_WEBPRINT_RESULT itself. The result code selects both the partner and the reply, with 3102 or
// 3107 for the paper window and 3104 or 3108 for the buyer. A path that does not fit the record or
// has no ANSI form turns a success into the matching failure, because a shortened path would name
// a different file.
TEST_F(MainFrameTest, ReplyRecordCarriesValueFlagAndTheWholePath)
{
    PartnerWnd paper;
    ASSERT_TRUE(paper.CreateEx(0, u"AfxWnd", u"選擇紙張與印刷資訊", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), 0));
    PartnerWnd buy;
    ASSERT_TRUE(buy.CreateEx(0, u"AfxWnd", u"購買訊息", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), 0));
    // Set for the whole table, together with the count of 42. Exported replies carry both values,
    // while the packed reply has 0 in both fields, which shows that they belong to the export
    // alone.
    m_doc->m_bWebPrintResized = TRUE;
    struct Case {
        const char* name;
        LPARAM result;
        QString path;
        PartnerWnd* partner;
        DWORD code;
        INT value, resized;
        QByteArray pathBytes;     // the record's path field up to its zero
    };
    // One slash and 258 letters make 259 bytes, which with the closing zero fill 260.
    const QString p259 = QStringLiteral("/") + QString(258, u'a');
    const QString big5 = QStringLiteral("/tmp/卡片");
    const std::vector<Case> cases = {
        {"exported", COPYDATA_WEBPRINT_EXPORTED, QStringLiteral("/tmp/wp"), &paper, 3102, 42, 1, "/tmp/wp"},
        {"259 bytes fit", COPYDATA_WEBPRINT_EXPORTED, p259, &paper, 3102, 42, 1, p259.toLatin1()},
        {"ANSI path", COPYDATA_WEBPRINT_PACKED, big5, &buy, 3104, 0, 0, QByteArray("/tmp/\xa5\x64\xa4\xf9")},
        {"300 bytes: a failure, never a cut path", COPYDATA_WEBPRINT_EXPORTED, QString(300, u'p'), &paper, 3107, 0, 0, {}},
        {"300 bytes to the buyer", COPYDATA_WEBPRINT_PACKED, QString(300, u'p'), &buy, 3108, 0, 0, {}},
        {"no ANSI form", COPYDATA_WEBPRINT_EXPORTED, QStringLiteral("/tmp/\U0001F600"), &paper, 3107, 0, 0, {}},
        {"failure", COPYDATA_WEBPRINT_EXPORT_FAILED, QStringLiteral("/x"), &paper, 3107, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paper.replies.clear();
        buy.replies.clear();
        // WebPrintResult and WebPrintCount hand out references to the window's own fields, so
        // these assignments stand in for the work of an export. They are set before the message
        // because its handler reads them.
        m_frame->WebPrintResult() = CString(c.path);
        m_frame->WebPrintCount() = 42;
        EXPECT_EQ(m_frame->SendMessage(WM_WEBPRINT_RESULT, 0, c.result), 0);
        // The window that should hear nothing. Checking it too catches a reply sent to both
        // partners.
        PartnerWnd* other = c.partner == &paper ? &buy : &paper;
        EXPECT_TRUE(other->replies.empty());
        ASSERT_EQ(c.partner->replies.size(), 1u);
        const PartnerWnd::Reply& r = c.partner->replies[0];
        EXPECT_EQ(r.code, c.code);
        if (c.code == 3107 || c.code == 3108) {
            EXPECT_TRUE(r.nullData);
            continue;
        }
        ASSERT_EQ(r.bytes.size(), 272);
        WebPrintReply rec;
        std::memcpy(&rec, r.bytes.constData(), sizeof rec);
        EXPECT_EQ(rec.nValue, c.value);
        EXPECT_EQ(rec.bPagesResized, c.resized);
        EXPECT_EQ(QByteArray(rec.szPath), c.pathBytes);
        // What follows the path must be zero up to the end of the record, so no leftover memory
        // reaches the other process. For "/tmp/wp" that is 272 - 8 - 7 = 257 zero bytes.
        EXPECT_EQ(r.bytes.mid(8 + c.pathBytes.size()), QByteArray(272 - 8 - c.pathBytes.size(), '\0'));
    }
    // No partner window: nothing is sent; other results send nothing either.
    paper.DestroyWindow();
    // The buyer's window is still open here, yet it must not receive a result meant for the paper
    // window.
    EXPECT_EQ(m_frame->SendMessage(WM_WEBPRINT_RESULT, 0, COPYDATA_WEBPRINT_EXPORTED), 0);
    EXPECT_EQ(m_frame->SendMessage(WM_WEBPRINT_RESULT, 0, 3103), 0);
    EXPECT_TRUE(buy.replies.empty());
    buy.DestroyWindow();
}

// A companion in another process asks over the request channel: every answer comes back on
// its own connection after the request returned, never to a window of the same title; a peer
// of another user is not heard at all.
class MainFrameChannelThread : public MainFrameTest {};

// The client calls block, so the companion runs on a thread of its own while this thread serves
// the requests from its event loop. Two windows with the partner titles stand by and must stay
// silent, because a request that came over a connection is answered there. The second half repeats
// a request with a changed peer identity and expects no answer and no effect.
TEST_F(MainFrameChannelThread, CompanionHearsEachAnswerOnItsOwnConnection)
{
    // The process id keeps test programs that run at the same time from sharing one channel.
    const QString name = QStringLiteral("mainframe-webprint-%1").arg(QCoreApplication::applicationPid());
    CNamedMutex mutex(name);
    // The lock must be held before listening starts, since ListenForRequests is given the mutex
    // along with the name.
    ASSERT_TRUE(mutex.Lock());
    ASSERT_TRUE(m_app->ListenForRequests(name, mutex));
    PartnerWnd paper;
    ASSERT_TRUE(paper.CreateEx(0, u"AfxWnd", u"選擇紙張與印刷資訊", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), 0));
    PartnerWnd buy;
    ASSERT_TRUE(buy.CreateEx(0, u"AfxWnd", u"購買訊息", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), 0));

    struct Asked {
        DWORD code;
        QByteArray bytes;
        std::optional<LRESULT> answer;
        std::optional<RequestClient::Message> message;
    };
    std::vector<Asked> asked = {
        {COPYDATA_WEBPRINT_SIZE, Ints({0, 297}) + Utf16(QStringLiteral("1")) + QByteArray(2, '\0'), {}, {}},
        {COPYDATA_WEBPRINT_SIZE, Ints({210, -1}) + Utf16(QStringLiteral("1")) + QByteArray(2, '\0'), {}, {}},
        {COPYDATA_WEBPRINT_PACKAGE, QByteArray(8, '\0') + "../x" + QByteArray(1, '\0'), {}, {}},
        {COPYDATA_WEBPRINT_PACKAGE, QByteArray(8, '\0') + "a/b" + QByteArray(1, '\0'), {}, {}},
        // Too short to hold a record: answered, then nothing follows.
        {COPYDATA_WEBPRINT_PACKAGE, QByteArray(4, 'x'), {}, {}},
        {COPYDATA_WEBPRINT_SIZE, QByteArray(6, '\0'), {}, {}},
    };
    std::atomic<bool> done{false};
    std::thread companion([&] {
        // A new client for each request gives each its own connection, so a late reply cannot be
        // taken for the answer to the next request. The follow-up message is awaited once an
        // answer has come.
        for (Asked& a : asked) {
            RequestClient client(name);
            a.answer = client.Exchange(a.code, a.bytes, 30000);
            if (a.answer)
                a.message = client.WaitForMessage(30000);
        }
        done = true;
    });
    // Runs the event loop that serves the companion. Joining straight away would block this
    // thread, and the requests would wait for a server that is not running.
    const bool finished = velmet::test::win::runUntil([&] { return done.load(); }, 60000);
    // Joined before the assertion, because leaving the test with a running std::thread object
    // would end the program. After the join, `asked` can be read without a lock.
    companion.join();
    ASSERT_TRUE(finished);
    // A 0 here marks a record too short to read: it gets an answer, but no message follows. The
    // unusable sizes and names do get a failure message.
    const DWORD expected[] = {COPYDATA_WEBPRINT_EXPORT_FAILED, COPYDATA_WEBPRINT_EXPORT_FAILED,
                              COPYDATA_WEBPRINT_PACK_FAILED, COPYDATA_WEBPRINT_PACK_FAILED, 0, 0};
    // A print size taken is answered 1 (0 would say the program is busy).
    const LRESULT answers[] = {1, 1, 0, 0, 0, 0};
    for (size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(asked[i].answer, std::optional<LRESULT>(answers[i]));
        if (expected[i] == 0) {
            EXPECT_FALSE(asked[i].message);
            continue;
        }
        ASSERT_TRUE(asked[i].message);
        EXPECT_EQ(asked[i].message->code, expected[i]);
        EXPECT_TRUE(asked[i].message->bytes.isEmpty());
    }
    settle();
    EXPECT_TRUE(paper.replies.empty());
    EXPECT_TRUE(buy.replies.empty());
    EXPECT_FALSE(QFileInfo::exists(QString(g_strUserDir) + QStringLiteral("webprinting/x.zip")));

    // A peer of another user is refused before its request is read: no answer, nothing done.
    Seam<RequestServer::PeerUid>::Set([](uid_t uid) { return uid + 1; });
    const int sidesBefore = m_doc->m_nWebPrintSides;
    // Starts with a value on purpose: the check for an empty result then proves that Send returned
    // without an answer.
    std::optional<LRESULT> strangerAnswer = 1;
    done = false;
    std::thread stranger([&] {
        strangerAnswer = RequestClient::Send(name, COPYDATA_WEBPRINT_SIZE,
                                             Ints({210, 297}) + Utf16(QStringLiteral("5")) + QByteArray(2, '\0'), 30000);
        done = true;
    });
    const bool strangerDone = velmet::test::win::runUntil([&] { return done.load(); }, 60000);
    stranger.join();
    ASSERT_TRUE(strangerDone);
    EXPECT_FALSE(strangerAnswer);
    // The replacement is global, so it is taken out before other connections are made.
    Seam<RequestServer::PeerUid>::Reset();
    EXPECT_EQ(m_doc->m_nWebPrintSides, sidesBefore);
    paper.DestroyWindow();
    buy.DestroyWindow();
    // Stops while the mutex, a local of this test, still exists.
    m_app->StopListening();
}

// The size request fits 800 x 1000 paper to 827 x 1169, and the end of the exchange undoes that
// when a companion is known. Without one the end is still answered 1, but the paper stays fitted.
// A further activation and cancel must then leave the size as it is, so the old paper is given
// back once and not again over later changes.
TEST_F(MainFrameTest, ExchangeEndGivesTheDocumentBackOnce)
{
    struct Case {
        const char* name;
        int kind;
        bool sized, companion;
        int width, height;   // the paper after the end
    };
    // Paper 800 x 1000; the client asks for A4 (827 x 1169).
    const std::vector<Case> cases = {
        {"after a print size", 1, true, true, 800, 1000},
        {"business card", 6, true, true, 800, 1000},
        {"nothing asked", 1, false, true, 800, 1000},
        {"no companion: stays fitted", 1, true, false, 827, 1169},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops any fitting kept from the case before. Otherwise its saved paper size could be
        // given back in this case.
        m_doc->RestoreWebPrintFitting();
        m_doc->m_nDocKind = c.kind;
        m_doc->m_nPageWidth = 800;
        m_doc->m_nPageHeight = 1000;
        if (c.sized)
            Send(COPYDATA_WEBPRINT_SIZE, Ints({210, 297}) + Utf16(QStringLiteral("1")) + QByteArray(2, '\0'));
        if (c.companion)
            Send(COPYDATA_ACTIVATE, Ints({0, 0}) + Utf16(QStringLiteral("夥伴")) + QByteArray(2, '\0'));
        EXPECT_EQ(m_frame->GetCompanionTitle().isEmpty(), !c.companion);
        EXPECT_EQ(Send(COPYDATA_WEBPRINT_END, QByteArray()), 1);
        EXPECT_EQ(m_doc->m_nPageWidth, c.width);
        EXPECT_EQ(m_doc->m_nPageHeight, c.height);
        EXPECT_TRUE(m_frame->GetCompanionTitle().isEmpty());
        EXPECT_TRUE(m_frame->IsWindowEnabled());
        EXPECT_FALSE(m_doc->m_bWebPrintPackaged);
        // A second end (3106 too) changes nothing again, and an unbalanced end is harmless.
        if (c.companion)
            Send(COPYDATA_ACTIVATE, Ints({0, 0}) + Utf16(QStringLiteral("夥伴")) + QByteArray(2, '\0'));
        // Where a companion was activated again, this ends an exchange in which no size was asked;
        // in the last case there is no companion at all. Neither may move the paper or leave the
        // window disabled.
        Send(COPYDATA_WEBPRINT_CANCEL, QByteArray());
        EXPECT_EQ(m_doc->m_nPageWidth, c.width);
        EXPECT_EQ(m_doc->m_nPageHeight, c.height);
        EXPECT_TRUE(m_frame->IsWindowEnabled());
    }
}

// Runs size, end and cancel against two outside causes of being busy, then against a print size
// still at work. A refusal is answered 0 and leaves everything in place, so the partner can repeat
// the same request later and have it taken.
TEST_F(MainFrameTest, PrintSizeAndEndAreRefusedWhileBusy)
{
    PartnerWnd partner;
    ASSERT_TRUE(partner.CreateEx(0, u"AfxWnd", u"選擇紙張與印刷資訊", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), 0));
    const QByteArray a4 = Ints({210, 297}) + Utf16(QStringLiteral("1")) + QByteArray(2, '\0');
    const QByteArray companion = Ints({0, 0}) + Utf16(QStringLiteral("夥伴")) + QByteArray(2, '\0');
    struct Case {
        const char* name;
        std::function<void(bool)> busy;
    };
    const std::vector<Case> cases = {
        {"a dialog disables the window", [&](bool on) { m_frame->EnableWindow(on ? FALSE : TRUE); }},
        {"the banner plays", [&](bool on) { m_frame->SetFramesPlaying(on ? TRUE : FALSE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc->RestoreWebPrintFitting();
        m_doc->m_nDocKind = 1;
        m_doc->m_nPageWidth = 800;
        m_doc->m_nPageHeight = 1000;
        // The accepted size request of the case before may still have a reply on its way. Settling
        // first delivers it, and the clear that follows removes it, so the check for no replies
        // counts this case alone.
        settle();
        partner.replies.clear();
        Send(COPYDATA_ACTIVATE, companion);
        c.busy(true);
        // Busy: answered 0, the paper stays and no reply follows.
        EXPECT_EQ(Send(COPYDATA_WEBPRINT_SIZE, a4), 0);
        EXPECT_EQ(m_doc->m_nPageWidth, 800);
        settle();
        EXPECT_TRUE(partner.replies.empty());
        c.busy(false);
        EXPECT_EQ(Send(COPYDATA_WEBPRINT_SIZE, a4), 1);
        EXPECT_EQ(m_doc->m_nPageWidth, 827);
        // The end waits as well: the pages stay fitted and the companion stays known.
        c.busy(true);
        EXPECT_EQ(Send(COPYDATA_WEBPRINT_END, QByteArray()), 0);
        EXPECT_EQ(Send(COPYDATA_WEBPRINT_CANCEL, QByteArray()), 0);
        EXPECT_EQ(m_doc->m_nPageWidth, 827);
        EXPECT_FALSE(m_frame->GetCompanionTitle().isEmpty());
        c.busy(false);
        // Ends the exchange just as COPYDATA_WEBPRINT_END does: the paper goes back from 827 to
        // 800, now that the window is free.
        EXPECT_EQ(Send(COPYDATA_WEBPRINT_CANCEL, QByteArray()), 1);
        EXPECT_EQ(m_doc->m_nPageWidth, 800);
        EXPECT_TRUE(m_frame->IsWindowEnabled());
    }

    // Inside a print size's own work (its checks' message is up, serving the channel): another
    // print size and the end are refused; once it is done they are taken.
    auto* page = new CDtpPage(800, 1000, 0, 0, FALSE);
    page->m_pDocument = m_doc;
    m_doc->m_pages.AddTail(page);
    // The object on the page gives the print size something to ask about, so that a message box
    // comes up in the middle of its work.
    auto* pOle = new COleObj(CRect(10, 10, 100, 100));
    page->AddObject(pOle);
    m_doc->RestoreWebPrintFitting();
    Send(COPYDATA_ACTIVATE, companion);
    std::vector<LRESULT> inside;
    // Runs in place of the box, while the outer Send has not returned yet. Both inner requests
    // must find the window busy, although it is neither disabled by the test nor playing the
    // banner.
    AfxMessageBoxHook asking([&](const AfxMessageBoxHook::Call&) {
        inside.push_back(Send(COPYDATA_WEBPRINT_SIZE, Ints({100, 100}) + Utf16(QStringLiteral("1")) + QByteArray(2, '\0')));
        inside.push_back(Send(COPYDATA_WEBPRINT_END, QByteArray()));
        return IDOK;
    });
    EXPECT_EQ(Send(COPYDATA_WEBPRINT_SIZE, a4), 1);
    // Exactly two zeros also show that the box came up once; had it not come up, the list would be
    // empty.
    EXPECT_EQ(inside, (std::vector<LRESULT>{0, 0}));
    EXPECT_EQ(m_doc->m_nPageWidth, 827);
    EXPECT_EQ(Send(COPYDATA_WEBPRINT_END, QByteArray()), 1);
    EXPECT_EQ(m_doc->m_nPageWidth, 800);
    partner.DestroyWindow();
}

// 3102, 3104 and 3107 are codes the main window itself sends as replies, so receiving them must
// not set anything off. 3026 lies just below the open request 3027, and the empty list of opened
// files shows that it is not mistaken for it.
TEST_F(MainFrameTest, UnknownRequestsAreAnsweredZero)
{
    for (DWORD code : {0u, 3026u, 3102u, 3104u, 3107u, 9999u})
        EXPECT_EQ(Send(code, Ints({1, 2, 3})), 0) << code;
    EXPECT_TRUE(m_app->opened.empty());
}
