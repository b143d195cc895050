// The start screen's kind chooser as a user meets it: the ring of recently used sub-kinds and
// its recent list, the pins, the theme change, the all-kinds search, Exit, Esc and Enter. The
// chooser runs as a modeless window here (its modal run is a hook), so no test waits in a modal
// loop.
#include "../app/AppTestSupport.h"
#include "settings/CatalogueChoices.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "settings/StartupWork.h"
#include "catalogue/CDocSeachDlg.h"
#include "catalogue/CDocTypeDlg.h"
#include "framework/core/Seam.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/VirtualKeys.h"
#include "framework/wnd/WinMessages.h"
#include "resources/FileDialogs.h"
#include "resources/ProgramCursors.h"
#include "resources/StringResources.h"
#include "support/ModalAnswer.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <vector>

namespace {

namespace win = velmet::test::win;

const QStringList kDefaultCodes = {QStringLiteral("RDMS_001"), QStringLiteral("RDMG_001"), QStringLiteral("RDMC_001"),
                                   QStringLiteral("RDMB_001"), QStringLiteral("RDMK_001"), QStringLiteral("RDML_001"),
                                   QStringLiteral("RDME_001"), QStringLiteral("RDMT_001"), QStringLiteral("RDMO_001"),
                                   QStringLiteral("RDMD_001"), QStringLiteral("RDMX_001")};

// A user data folder holding skin.ini with the given codes and pins, and two skins: CLASSIC
// (the program's own background) and PLAIN (a one-colour background); the program folder is
// the source tree's data folder, for the button pictures.
class KindChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        ProgramCursors::Install();
        ASSERT_TRUE(m_tmp.isValid());
        m_savedUser = g_strUserDir;
        m_savedProg = g_strProgDir;
        m_savedSkin = g_strCurSkinDir;
        m_savedPreset = g_strPreselectTemplate;
        g_strUserDir = CString(m_tmp.path() + QStringLiteral("/"));
        g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
        QDir().mkpath(m_tmp.path() + QStringLiteral("/skin/CLASSIC"));
        QDir().mkpath(m_tmp.path() + QStringLiteral("/skin/PLAIN"));
        ASSERT_TRUE(QFile::copy(velmet::test::sourceDir() + QStringLiteral("/data/skin/CLASSIC/BG.png"),
                                m_tmp.path() + QStringLiteral("/skin/CLASSIC/BG.png")));
        ASSERT_TRUE(QFile::copy(velmet::test::sourceDir() + QStringLiteral("/data/skin/CLASSIC/search.png"),
                                m_tmp.path() + QStringLiteral("/skin/CLASSIC/search.png")));
        QImage plain(800, 600, QImage::Format_RGB32);
        plain.fill(qRgb(30, 90, 200));
        ASSERT_TRUE(plain.save(m_tmp.path() + QStringLiteral("/skin/PLAIN/bg.png")));
        WriteSkinIni(kDefaultCodes, {});
        g_nDocType = 0;
        g_strPreselectTemplate.Empty();
    }
    void TearDown() override
    {
        velmet::test::AnswerModal<CDocSeachDlg>({});
        Seam<CDocTypeDlg::ThemeChange>::Set({});
        g_strUserDir = m_savedUser;
        g_strProgDir = m_savedProg;
        g_strCurSkinDir = m_savedSkin;
        g_strPreselectTemplate = m_savedPreset;
        g_nDocType = 0;
    }

    QString Ini() const { return m_tmp.path() + QStringLiteral("/Skin.ini"); }

    void WriteSkinIni(const QStringList& codes, const std::vector<int>& pins, const QString& skin = QStringLiteral("CLASSIC"))
    {
        QString text = QStringLiteral("[Default]\r\nCurSkin=%1\r\n[button]\r\n").arg(skin);
        for (int i = 0; i < codes.size(); ++i)
            if (!codes.at(i).isNull())
                text += QStringLiteral("%1=%2\r\n").arg(i).arg(codes.at(i));
        text += QStringLiteral("[Status]\r\n");
        for (size_t i = 0; i < pins.size(); ++i)
            text += QStringLiteral("status%1=%2\r\n").arg(i).arg(pins[i]);
        apptest::WriteFile(Ini(), apptest::CfgBytes(text));
    }

    QStringList StoredCodes() const
    {
        QStringList codes;
        for (int i = 0; i < CDocTypeDlg::kKindButtons; ++i)
            codes.append(GetPrivateProfileStringW(QStringLiteral("button"), QString::number(i), QString(), Ini(), 255));
        return codes;
    }
    std::vector<int> StoredPins() const
    {
        std::vector<int> pins;
        for (int i = 0; i < CDocTypeDlg::kKindButtons; ++i)
            pins.push_back(int(GetPrivateProfileIntW(QStringLiteral("Status"), QStringLiteral("status%1").arg(i), -1, Ini())));
        return pins;
    }

    // Makes the chooser's window as its modal run would.
    static void Open(CDocTypeDlg& dlg)
    {
        ASSERT_TRUE(dlg.Create(IDD_DOC_TYPE, nullptr));
        dlg.ShowWindow(SW_SHOW);
        win::settle();
    }

    QTemporaryDir m_tmp;
    CString m_savedUser, m_savedProg, m_savedSkin, m_savedPreset;
};

} // namespace

TEST(CDocTypeDlgTables, CodeLettersAndSections)
{
    struct Case {
        const char* code;
        int kind;
        const char* section;
    };
    const Case cases[] = {
        {"RDMC_002", 5, "RDMC"}, {"rdms_001", 1, "RDMS"}, {"RDMI_004", 20, "RDMF"}, {"rdmf_001", 26, "RDMI"},
        {"RDMX_3", 13, "RDMX"},  {"RDMY_01", 28, "RDMY"}, {"RDMZ_001", 0, "RDMZ"},  {"_001", 0, ""},
        {"RDMC", 0, ""},         {"", 0, ""},             {"a_b_c", 9, "A"},        {"RDMN_1", 15, "RDMN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CDocTypeDlg::CodeLetterKind(QString::fromLatin1(c.code)), c.kind);
        EXPECT_EQ(CDocTypeDlg::CodeSection(QString::fromLatin1(c.code)), QString::fromLatin1(c.section));
    }
    const std::pair<UINT, int> commands[] = {{1007, 1},  {1008, 2},  {1009, 3},  {1010, 4},  {1011, 5},
                                             {1012, 6},  {1013, 7},  {1014, 8},  {1015, 9},  {1017, 10},
                                             {1018, 11}, {1021, 12}, {1022, 14}, {1016, 0},  {1019, 0},
                                             {1020, 0},  {1006, 0},  {1600, 0}};
    for (const auto& [id, kind] : commands)
        EXPECT_EQ(CDocTypeDlg::KindForCommand(id), kind) << id;
}

TEST_F(KindChooser, ShowsTheRingAndTheToolButtonsOnTheSkin)
{
    CDocTypeDlg dlg(nullptr);
    Open(dlg);
    CRect rc;
    dlg.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 800);
    EXPECT_EQ(rc.Height(), 600);
    EXPECT_TRUE(dlg.GetSkinBackground().IsAllocated());
    EXPECT_EQ(QString(g_strCurSkinDir), m_tmp.path() + QStringLiteral("/skin/CLASSIC/"));
    EXPECT_EQ(dlg.GetCodes(), kDefaultCodes);
    for (int n = 0; n < CDocTypeDlg::kKindButtons; ++n) {
        SCOPED_TRACE(n);
        CWnd* pButton = dlg.GetDlgItem(int(CDocTypeDlg::kFirstKindId) + n);
        ASSERT_NE(pButton, nullptr);
        CRect place;
        pButton->GetWindowRect(&place);
        dlg.ScreenToClient(&place);
        EXPECT_EQ(place, CDocTypeDlg::KindButtonRect(n));
        EXPECT_TRUE(dlg.GetKindButton(n).GetFace(0, false).IsAllocated()) << "no face for " << kDefaultCodes[n].toStdString();
    }
    for (const UINT id : {CDocTypeDlg::kIdSite, CDocTypeDlg::kIdChangeTheme, CDocTypeDlg::kIdSearchKinds,
                          CDocTypeDlg::kIdMyTemplates, CDocTypeDlg::kIdExit, CDocTypeDlg::kIdHelp})
        EXPECT_NE(dlg.GetDlgItem(int(id)), nullptr) << id;
    // The skin's warm middle shows where no button is.
    const QImage shot = dlg.GetWidget()->grab().toImage();
    win::grabPng(&dlg, QStringLiteral("catalogue"), QStringLiteral("kind-chooser"));
    ASSERT_FALSE(shot.isNull());
    const QColor middle = shot.pixelColor(400, 420);
    EXPECT_GT(middle.red(), 200);
    EXPECT_GT(middle.green(), 180);
    // Hover animations: handed out one button per tick, the timer ends after the last; extra
    // ticks change nothing.
    EXPECT_LT(dlg.GetAnimationStep(), CDocTypeDlg::kKindButtons);
    for (int tick = 0; tick < 15; ++tick)
        dlg.SendMessage(WM_TIMER, CDocTypeDlg::kAnimationTimer);
    EXPECT_EQ(dlg.GetAnimationStep(), CDocTypeDlg::kKindButtons);
    // The hover animation was decoded once for all the buttons.
    EXPECT_EQ(dlg.GetHoverFrameCount(), CDocTypeDlg::kHoverFrames);
    dlg.DestroyWindow();
}

// What the chooser shows first is decoded before its first paint; the hover animation, shown
// only under the pointer, waits for the animation's first tick.
TEST_F(KindChooser, TheHoverAnimationIsDecodedOnTheFirstTick)
{
    CDocTypeDlg dlg(nullptr);
    ASSERT_TRUE(dlg.Create(IDD_DOC_TYPE, nullptr));
    EXPECT_TRUE(dlg.GetSkinBackground().IsAllocated());
    EXPECT_TRUE(dlg.GetKindButton(0).GetFace(0, false).IsAllocated());
    EXPECT_EQ(dlg.GetHoverFrameCount(), 0);
    EXPECT_EQ(dlg.GetAnimationStep(), 0);
    dlg.SendMessage(WM_TIMER, CDocTypeDlg::kAnimationTimer);
    EXPECT_EQ(dlg.GetHoverFrameCount(), CDocTypeDlg::kHoverFrames);
    EXPECT_EQ(dlg.GetAnimationStep(), 1);
    dlg.DestroyWindow();
}

// The recent list: the chosen code takes the first unpinned place, the unpinned codes before
// it move one unpinned place on, pinned places keep theirs; the pins are always written.
TEST_F(KindChooser, AKindButtonSetsTheKindAndMovesItsCodeToTheFront)
{
    const QStringList codes = {QStringLiteral("RDMS_001"), QStringLiteral("RDMG_001"), QStringLiteral("RDML_001"),
                               QStringLiteral("RDME_001"), QStringLiteral("RDMC_002"), QStringLiteral("RDMB_001"),
                               QStringLiteral("RDMK_001"), QStringLiteral("RDMT_001"), QStringLiteral("RDMA_001"),
                               QStringLiteral("RDMD_001"), QStringLiteral("RDMO_001")};
    struct Case {
        const char* name;
        std::vector<int> pins;
        int button;
        std::vector<int> order; // old place of each stored code afterwards
        int kind;
        const char* preset;
    };
    const std::vector<int> same = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Case cases[] = {
        {"second pinned", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, {4, 1, 0, 2, 3, 5, 6, 7, 8, 9, 10}, 5, "rdmc_002"},
        {"first place", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, same, 1, "rdms_001"},
        {"pinned button", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 4, same, 5, "rdmc_002"},
        {"all before pinned", {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 3, same, 4, "rdme_001"},
        {"last place", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 10, {10, 0, 1, 2, 3, 4, 5, 6, 7, 9, 8}, 12, "rdmo_001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSkinIni(codes, c.pins);
        g_nDocType = 0;
        g_strPreselectTemplate = CString(u"before");
        CDocTypeDlg dlg(nullptr);
        Open(dlg);
        for (int n = 0; n < CDocTypeDlg::kKindButtons; ++n)
            EXPECT_EQ(dlg.GetKindButton(n).IsPinned(), c.pins[size_t(n)]) << n;
        win::clickItem(&dlg, int(CDocTypeDlg::kFirstKindId) + c.button);
        EXPECT_EQ(dlg.GetEndResult(), IDOK);
        EXPECT_FALSE(dlg.IsWindowVisible());
        EXPECT_EQ(g_nDocType, c.kind);
        EXPECT_EQ(QString(g_strPreselectTemplate), QString::fromLatin1(c.preset));
        QStringList expected;
        for (const int from : c.order)
            expected.append(codes.at(from));
        EXPECT_EQ(StoredCodes(), expected);
        EXPECT_EQ(StoredPins(), c.pins);
        dlg.DestroyWindow();
    }
}

// Codes the chooser cannot turn into a kind: nothing closes while no kind is set.
TEST_F(KindChooser, AnEmptyOrUnknownCodeLeavesTheKindAndAMissClickIsIgnored)
{
    QStringList codes = kDefaultCodes;
    codes[2] = QString();               // no key: no caption, no faces
    codes[3] = QStringLiteral("RDMZ_009"); // a letter that names no kind
    WriteSkinIni(codes, {});
    CDocTypeDlg dlg(nullptr);
    Open(dlg);
    EXPECT_TRUE(dlg.GetCodes().at(2).isEmpty());
    EXPECT_FALSE(dlg.GetKindButton(2).GetFace(0, false).IsAllocated());
    g_strPreselectTemplate = CString(u"kept");
    // A click between the buttons, Enter without a kind, and the empty and unknown codes.
    win::click(&dlg, QPoint(400, 300));
    dlg.SendMessage(WM_COMMAND, IDOK);
    // Buttons without faces have nothing to click on: their commands stand for the clicks.
    dlg.SendMessage(WM_COMMAND, CDocTypeDlg::kFirstKindId + 2);
    EXPECT_EQ(QString(g_strPreselectTemplate), QString());
    dlg.SendMessage(WM_COMMAND, CDocTypeDlg::kFirstKindId + 3);
    EXPECT_EQ(QString(g_strPreselectTemplate), QStringLiteral("rdmz_009"));
    // Ids of the range without a button do nothing.
    dlg.SendMessage(WM_COMMAND, 1615);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.GetEndResult(), 0);
    EXPECT_EQ(g_nDocType, 0);
    // The unknown code was moved to the front all the same.
    EXPECT_EQ(StoredCodes().at(0), QStringLiteral("RDMZ_009"));
    // With a kind set, Enter closes.
    g_nDocType = 3;
    dlg.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(dlg.GetEndResult(), IDOK);
    dlg.DestroyWindow();
}

TEST_F(KindChooser, CaptionsComeFromTheCatalogueWithTheExchangedSections)
{
    CDtpApp app;
    app.m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
    app.m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
    app.m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
    app.m_strFramePath = g_strUserDir + QStringLiteral("FRAME.CFG");
    apptest::WriteFile(app.m_strCfgPath, apptest::CfgBytes(QStringLiteral(
                                             "[RDMF]\r\nrdmi_004=SMALL\\生活小卡\r\n"
                                             "[RDMI]\r\nRDMF_001=網誌橫幅\r\n"
                                             "[RDMC]\r\nrdmc_001=ignored\\月曆\\二\r\n")));
    for (const QString& path : {app.m_strDetailCatyPath, app.m_strGifTemplatePath, app.m_strFramePath})
        apptest::WriteFile(path, apptest::CfgBytes(QString()));
    app.CreateProfiles();
    QStringList codes = kDefaultCodes;
    codes[2] = QStringLiteral("rdmc_001");
    codes[4] = QStringLiteral("RDMF_001");
    codes[5] = QStringLiteral("RDMI_004");
    WriteSkinIni(codes, {});
    {
        CDocTypeDlg dlg(nullptr);
        Open(dlg);
        EXPECT_EQ(dlg.GetCaptions().at(2), QStringLiteral("月曆\\二"));
        EXPECT_EQ(dlg.GetCaptions().at(4), QStringLiteral("網誌橫幅"));
        EXPECT_EQ(dlg.GetCaptions().at(5), QStringLiteral("生活小卡"));
        EXPECT_EQ(dlg.GetCaptions().at(0), QString());
        // No pictures for this code: its command stands for the click.
        dlg.SendMessage(WM_COMMAND, CDocTypeDlg::kFirstKindId + 5);
        EXPECT_EQ(g_nDocType, 20);
        EXPECT_EQ(QString(g_strPreselectTemplate), QStringLiteral("rdmi_004"));
        dlg.DestroyWindow();
    }
    app.DeleteProfiles();
}

// The pin menu's commands pin and unpin a button; the pins are saved with the next choice.
TEST_F(KindChooser, ThePinMenuPinsAButtonAndItsPlaceIsKept)
{
    CDocTypeDlg dlg(nullptr);
    Open(dlg);
    COlvenarButton& third = dlg.GetKindButton(2);
    third.SendMessage(WM_COMMAND, COlvenarButton::ID_PIN);
    dlg.GetKindButton(0).SendMessage(WM_COMMAND, COlvenarButton::ID_PIN);
    dlg.GetKindButton(0).SendMessage(WM_COMMAND, COlvenarButton::ID_UNPIN);
    EXPECT_EQ(third.IsPinned(), 1);
    EXPECT_EQ(dlg.GetKindButton(0).IsPinned(), 0);
    win::grabPng(&dlg, QStringLiteral("catalogue"), QStringLiteral("kind-chooser-pinned"));
    win::clickItem(&dlg, int(CDocTypeDlg::kFirstKindId) + 5);
    EXPECT_EQ(g_nDocType, 3);
    const std::vector<int> pins = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(StoredPins(), pins);
    const QStringList expected = {kDefaultCodes[5], kDefaultCodes[0], kDefaultCodes[2], kDefaultCodes[1],
                                  kDefaultCodes[3], kDefaultCodes[4], kDefaultCodes[6], kDefaultCodes[7],
                                  kDefaultCodes[8], kDefaultCodes[9], kDefaultCodes[10]};
    EXPECT_EQ(StoredCodes(), expected);
    dlg.DestroyWindow();
    // The next chooser shows the pin.
    CDocTypeDlg again(nullptr);
    Open(again);
    EXPECT_EQ(again.GetKindButton(2).IsPinned(), 1);
    again.DestroyWindow();
}

TEST_F(KindChooser, ExitAndOwnTemplatesSaveThePinsEscAndKindCommandsDoNot)
{
    struct Case {
        int action; // a button id, or 0 for Esc
        int result;
        int kind;
    };
    const Case cases[] = {{int(CDocTypeDlg::kIdExit), IDCANCEL, 0}, {0, IDCANCEL, 0},
                          {int(CDocTypeDlg::kIdMyTemplates), IDOK, 14}, {1011, IDOK, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        WriteSkinIni(kDefaultCodes, {});
        g_nDocType = 0;
        g_strPreselectTemplate = CString(u"kept");
        CDocTypeDlg dlg(nullptr);
        Open(dlg);
        dlg.GetKindButton(1).SendMessage(WM_COMMAND, COlvenarButton::ID_PIN);
        if (c.action == 1011)
            dlg.SendMessage(WM_COMMAND, WPARAM(c.action));
        else if (c.action)
            win::clickItem(&dlg, c.action);
        else
            win::pressKey(&dlg, VK_ESCAPE);
        EXPECT_EQ(dlg.GetEndResult(), c.result);
        EXPECT_EQ(g_nDocType, c.kind);
        EXPECT_EQ(QString(g_strPreselectTemplate), QStringLiteral("kept"));
        // Esc and the kind commands leave the pins unwritten; Exit and own templates write them.
        EXPECT_EQ(StoredPins()[1], c.action == 1011 || c.action == 0 ? -1 : 1);
        EXPECT_EQ(StoredCodes(), kDefaultCodes);
        dlg.DestroyWindow();
    }
}

TEST_F(KindChooser, EnterTakesTheFocusedKind)
{
    CDocTypeDlg dlg(nullptr);
    Open(dlg);
    win::pressKey(&dlg, VK_RETURN);
    EXPECT_EQ(dlg.GetEndResult(), IDOK);
    EXPECT_EQ(g_nDocType, 1);
    EXPECT_EQ(QString(g_strPreselectTemplate), QStringLiteral("rdms_001"));
    dlg.DestroyWindow();
}

TEST_F(KindChooser, SearchRunsTheAllKindsChooserOverIt)
{
    for (const INT_PTR answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        g_nDocType = 0;
        CDocTypeDlg dlg(nullptr);
        Open(dlg);
        bool disabledMeanwhile = false;
        velmet::test::AnswerModal<CDocSeachDlg>([&](CDocSeachDlg&) -> INT_PTR {
            disabledMeanwhile = !dlg.GetDlgItem(int(CDocTypeDlg::kIdSearchKinds))->IsWindowEnabled();
            if (answer == IDOK) {
                g_nDocType = 17;
                g_strPreselectTemplate = CString(u"rdmr_002");
            }
            return answer;
        });
        win::clickItem(&dlg, int(CDocTypeDlg::kIdSearchKinds));
        EXPECT_TRUE(disabledMeanwhile);
        EXPECT_TRUE(dlg.GetDlgItem(int(CDocTypeDlg::kIdSearchKinds))->IsWindowEnabled());
        EXPECT_EQ(dlg.GetEndResult(), answer == IDOK ? IDOK : 0);
        EXPECT_EQ(g_nDocType, answer == IDOK ? 17 : 0);
        // The pins were saved before the search.
        EXPECT_EQ(StoredPins()[0], 0);
        dlg.DestroyWindow();
    }
}

TEST_F(KindChooser, AThemeChangeReskinsOnlyWhenTheSkinChanged)
{
    CDocTypeDlg dlg(nullptr);
    Open(dlg);
    const int loads = dlg.GetLoadCount();
    const QRgb warm = dlg.GetSkinBackground().image.pixel(400, 420);
    // The same skin: nothing is reloaded.
    Seam<CDocTypeDlg::ThemeChange>::Set([](CDocTypeDlg&) { return 0; });
    win::clickItem(&dlg, int(CDocTypeDlg::kIdChangeTheme));
    EXPECT_EQ(dlg.GetLoadCount(), loads);
    // Another skin: the background, the tool buttons and the kind buttons take it.
    Seam<CDocTypeDlg::ThemeChange>::Set([this](CDocTypeDlg&) {
        WritePrivateProfileStringW(QStringLiteral("Default"), QStringLiteral("CurSkin"), QStringLiteral("plain"), Ini());
        return 1;
    });
    win::clickItem(&dlg, int(CDocTypeDlg::kIdChangeTheme));
    EXPECT_EQ(dlg.GetLoadCount(), loads + 1);
    EXPECT_EQ(QString(g_strCurSkinDir), m_tmp.path() + QStringLiteral("/skin/PLAIN/"));
    EXPECT_NE(dlg.GetSkinBackground().image.pixel(400, 420), warm);
    EXPECT_EQ(dlg.GetSkinBackground().image.pixel(400, 420), qRgb(30, 90, 200));
    // A kind button's up face is laid over the new background: its corner shows the blue.
    const QImage face = dlg.GetKindButton(0).GetFace(0, false).image;
    ASSERT_FALSE(face.isNull());
    EXPECT_EQ(face.pixel(1, 1) & 0xFFFFFF, qRgb(30, 90, 200) & 0xFFFFFF);
    // The animations start again from the first button.
    EXPECT_EQ(dlg.GetAnimationStep(), 0);
    win::settle();
    const QImage shot = dlg.GetWidget()->grab().toImage();
    win::grabPng(&dlg, QStringLiteral("catalogue"), QStringLiteral("kind-chooser-plain-skin"));
    EXPECT_EQ(shot.pixel(400, 420) & 0xFFFFFF, qRgb(30, 90, 200) & 0xFFFFFF);
    dlg.DestroyWindow();
}

// On a first start the user's skins are copied, and the main window made, by the start-up work
// that follows the start screen's first paint: a theme click that comes before that work has
// run waits for it, and the work runs once.
TEST_F(KindChooser, AThemeClickBeforeTheStartupWorkRunsItFirst)
{
    StartupWork::Reset();
    int runs = 0;
    StartupWork::Add([&] { ++runs; });
    int runsWhenAsked = -1;
    Seam<CDocTypeDlg::ThemeChange>::Set([&](CDocTypeDlg&) {
        runsWhenAsked = runs;
        return 0;
    });
    CDocTypeDlg dlg(nullptr);
    // Made but not yet drawn: nothing has started the work.
    ASSERT_TRUE(dlg.Create(IDD_DOC_TYPE, nullptr));
    ASSERT_TRUE(StartupWork::HasPending());
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CDocTypeDlg::kIdChangeTheme, BN_CLICKED), 0);
    EXPECT_EQ(runsWhenAsked, 1);
    EXPECT_FALSE(StartupWork::HasPending());
    // A later click, and the first paint, run nothing again.
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CDocTypeDlg::kIdChangeTheme, BN_CLICKED), 0);
    EXPECT_EQ(runs, 1);
    dlg.DestroyWindow();
    StartupWork::Reset();
}

TEST_F(KindChooser, AMissingSkinBackgroundIsSaidAndThePlainColourShows)
{
    WriteSkinIni(kDefaultCodes, {}, QStringLiteral("NOSUCH"));
    std::vector<CString> said;
    AfxMessageBoxHook hook([&](const AfxMessageBoxHook::Call& call) {
        said.push_back(call.text);
        return IDOK;
    });
    CDocTypeDlg dlg(nullptr);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], CString(u"不認得這種影像檔案格式！"));
    Open(dlg);
    EXPECT_FALSE(dlg.GetSkinBackground().IsAllocated());
    const QImage shot = dlg.GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixel(400, 300) & 0xFFFFFF, qRgb(255, 236, 214) & 0xFFFFFF);
    // A name that leaves the skins folder is no skin.
    WriteSkinIni(kDefaultCodes, {}, QStringLiteral("../CLASSIC"));
    dlg.LoadBackground();
    EXPECT_EQ(said.size(), 2u);
    dlg.DestroyWindow();
}

TEST_F(KindChooser, TheWandCursorShowsWhileItIsActive)
{
    QPoint hot;
    const QImage wand = ProgramCursors::Picture(IDC_MAGIC_WAND, &hot);
    ASSERT_FALSE(wand.isNull());
    EXPECT_EQ(hot, QPoint(9, 10));
    EXPECT_GT(qAlpha(wand.pixel(9, 10)), 0);
    EXPECT_NE(LoadCursorResource(IDC_MAGIC_WAND), HCURSOR(nullptr));
}

TEST_F(KindChooser, DoModalGoesThroughTheRunHook)
{
    velmet::test::AnswerModal<CDocTypeDlg>([](CDocTypeDlg& dlg) -> INT_PTR {
        EXPECT_TRUE(dlg.Create(IDD_DOC_TYPE, nullptr));
        win::clickItem(&dlg, int(CDocTypeDlg::kFirstKindId) + 2);
        const int result = dlg.GetEndResult();
        dlg.DestroyWindow();
        return result;
    });
    CDocTypeDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    velmet::test::AnswerModal<CDocTypeDlg>({});
    EXPECT_EQ(g_nDocType, 5);
    EXPECT_EQ(QString(g_strPreselectTemplate), QStringLiteral("rdmc_001"));
}
