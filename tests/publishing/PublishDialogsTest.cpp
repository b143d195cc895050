// The HTML settings dialog and the recipient dialog, made modeless and looked at: what each
// offers for a document kind and a name list, the music-path rule, and the folder check of OK.
#include "publishing/CHtmlTempDlg.h"
#include "adapters/session/SessionLockWatch.h"
#include "adapters/sound/MusicPlayer.h"
#include "publishing/CReceiverDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <functional>

#include "framework/core/Seam.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/wnd/WinMessages.h"
#include "publishing/PublishTestSupport.h"
#include "support/WinTestKit.h"

namespace {

namespace win = velmet::test::win;

class PublishDialogsTest : public publishtest::PublishTest {};

TEST_F(PublishDialogsTest, TheDiarySettingsOfferTheTemplatesAndOthersDoNot)
{
    const struct {
        int kind;
        int mode;
        bool listShown;
        QStringList names;
        const char* png;
    } cases[] = {
        {CDtpDocument::kindEDiary, 1, true, {QStringLiteral("DIARY01"), QStringLiteral("DIARY02")}, "html-settings-diary"},
        {1, 1, false, {QStringLiteral("SIGN01")}, "html-settings-poster"},
        {1, 0, false, {QStringLiteral("SIGN01")}, "html-settings-mail"},
        {5, 1, false, {}, nullptr},
    };
    for (const auto& c : cases) {
        CHtmlTempDlg dlg;
        dlg.m_nDocKind = c.kind;
        dlg.m_nExportMode = c.mode;
        dlg.m_strExportFolder = m_out;
        ASSERT_TRUE(dlg.Create(CHtmlTempDlg::IDD, nullptr));
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(bool(dlg.m_listTemplates.IsWindowVisible()), c.listShown) << c.kind;
        QStringList names;
        for (int i = 0; i < dlg.m_listTemplates.GetCount(); ++i)
            names.append(dlg.m_listTemplates.GetText(i));
        EXPECT_EQ(names, c.names) << c.kind;
        EXPECT_EQ(QString(dlg.m_strTemplateName), c.names.isEmpty() ? QString() : c.names.front());
        CRect list;
        dlg.m_listTemplates.GetClientRect(&list);
        EXPECT_LE(list.Width(), 130);
        const bool folderEnabled = dlg.GetDlgItem(CHtmlTempDlg::IDC_EXPORT_FOLDER)->IsWindowEnabled();
        EXPECT_EQ(folderEnabled, c.mode == 1) << c.kind;
        EXPECT_EQ(bool(dlg.GetDlgItem(CHtmlTempDlg::IDC_PREVIEW)->IsWindowEnabled()), c.mode == 1) << c.kind;
        // The skinned buttons stand where the template put theirs.
        for (CDtpButton1* button : {&dlg.m_btnOpen, &dlg.m_btnPlay, &dlg.m_btnBrowse, &dlg.m_btnPreview, &dlg.m_btnOK}) {
            CRect rect;
            button->GetWindowRect(&rect);
            dlg.ScreenToClient(&rect);
            CRect client;
            dlg.GetClientRect(&client);
            EXPECT_TRUE(button->IsWindowVisible()) << c.kind << " " << button->GetDlgCtrlID();
            EXPECT_EQ(rect.Height(), 22);
            EXPECT_TRUE(client.PtInRect(rect.TopLeft()) && rect.right <= client.right)
                << c.kind << " " << button->GetDlgCtrlID() << " " << rect.left << "," << rect.top << " in " << client.right;
        }
        if (c.png)
            win::grabPng(&dlg, QStringLiteral("publishing"), QString::fromLatin1(c.png));
        dlg.DestroyWindow();
    }
}

// The e-diary's template list shows each template as its preview picture: the first cell holds
// the picture (framed in red, being chosen), the second cell the other template's picture, and
// every template the program ships has its picture.
TEST_F(PublishDialogsTest, TheTemplateListShowsEachTemplatesPreviewPicture)
{
    const QDir ready(velmet::test::sourceDir() + QStringLiteral("/data/HtmlReady"));
    for (const QString& name : ready.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo::exists(ready.filePath(name + QStringLiteral("/page1.htm")))) {
            const QImage preview(ready.filePath(name + QStringLiteral("/preview.bmp")));
            EXPECT_FALSE(preview.isNull()) << name.toStdString() << " has no preview.bmp";
            EXPECT_EQ(preview.size(), QSize(120, 120)) << name.toStdString();
        }
    }

    CHtmlTempDlg dlg;
    dlg.m_nDocKind = CDtpDocument::kindEDiary;
    dlg.m_strExportFolder = m_out;
    ASSERT_TRUE(dlg.Create(CHtmlTempDlg::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    ASSERT_EQ(dlg.m_listTemplates.GetCount(), 2);
    EXPECT_EQ(dlg.m_listTemplates.GetParentKind(), CListImg::ParentKind::HtmlTemplates);
    EXPECT_EQ(dlg.m_listTemplates.GetItemHeight(0), 128);
    CRect first, second;
    dlg.m_listTemplates.GetItemRect(0, &first);
    dlg.m_listTemplates.GetItemRect(1, &second);
    EXPECT_EQ(first.Width(), 128);
    EXPECT_EQ(second.left, first.right) << "the templates stand side by side, a column each";

    const QString png = win::grabPng(&dlg.m_listTemplates, QStringLiteral("publishing"), QStringLiteral("html-template-list"));
    win::grabPng(&dlg, QStringLiteral("publishing"), QStringLiteral("html-settings-diary-previews"));
    const QImage shot = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    // The sample page's sky (light blue) fills part of the picture; the chosen cell has a red frame.
    const auto count = [&](const QRect& area, const std::function<bool(QColor)>& match) {
        int n = 0;
        for (int y = std::max(0, area.top()); y <= std::min(shot.height() - 1, area.bottom()); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(shot.width() - 1, area.right()); ++x)
                n += match(QColor(shot.pixel(x, y)));
        return n;
    };
    const auto sky = [](QColor c) { return c.blue() > 200 && c.red() < 190 && c.red() > 120 && c.green() > 180; };
    const auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    const QRect cell(first.left, first.top, first.Width(), first.Height());
    EXPECT_GT(count(cell, sky), 400) << "no preview picture in the first cell";
    EXPECT_GT(count(cell, red), 100) << "the chosen template has no red frame";
    dlg.DestroyWindow();
}

TEST_F(PublishDialogsTest, TheMusicPathDecidesLoopAndPlay)
{
    const QString wav = m_out + QStringLiteral("song.Wav");
    const QString mid = m_out + QStringLiteral("tune.MID");
    const QString mp3 = m_out + QStringLiteral("song.mp3");
    apptest::WriteFile(wav, "RIFF");
    apptest::WriteFile(mid, "MThd");
    apptest::WriteFile(mp3, "ID3");
    const struct {
        QString path;
        bool loopEnabled, loopChecked, playEnabled;
    } cases[] = {
        {wav, true, true, true},
        {mp3, true, true, true},
        // MIDI plays only where a synthesiser is installed; the button is grey otherwise.
        {mid, false, false, MusicPlayer::CanPlayMidi()},
        {m_out + QStringLiteral("missing.wav"), false, false, false},
        {QString(), false, false, false},
    };
    CHtmlTempDlg dlg;
    dlg.m_nDocKind = 1;
    ASSERT_TRUE(dlg.Create(CHtmlTempDlg::IDD, nullptr));
    for (const auto& c : cases) {
        dlg.SetDlgItemText(CHtmlTempDlg::IDC_MUSIC_PATH, CString(c.path));
        dlg.OnMusicPathChange();
        EXPECT_EQ(bool(dlg.GetDlgItem(CHtmlTempDlg::IDC_LOOP)->IsWindowEnabled()), c.loopEnabled) << c.path.toStdString();
        if (c.loopEnabled || c.path == mid)
            EXPECT_EQ(dlg.IsDlgButtonChecked(CHtmlTempDlg::IDC_LOOP) != 0, c.loopChecked) << c.path.toStdString();
        EXPECT_EQ(bool(dlg.GetDlgItem(CHtmlTempDlg::IDC_PLAY_MUSIC)->IsWindowEnabled()), c.playEnabled)
            << c.path.toStdString();
    }
    dlg.DestroyWindow();
}

// The machine running the tests has no sound card: "playing" is the player's own state, which
// the tone leaves by itself when it is not looped.
TEST_F(PublishDialogsTest, MusicPlaysUntilStoppedClosedLockedOrPreviewed)
{
    // How long the player may take to start or stop (it reports through the event loop).
    constexpr int kSoundMs = 15000;
    // One second of a tone, as WAV and as MP3 (scripts/make-sound-fixture.py).
    const QString tone = velmet::test::fixturePath(QStringLiteral("publishing/tone.wav"));
    const QString toneMp3 = velmet::test::fixturePath(QStringLiteral("publishing/tone.mp3"));
    ASSERT_TRUE(QFileInfo::exists(tone));
    ASSERT_TRUE(QFileInfo::exists(toneMp3));
    AddPage(500, 400);
    m_doc.BuildExportSet(FALSE);
    CHtmlTempDlg dlg;
    dlg.m_nDocKind = 1;
    dlg.m_pDocument = &m_doc;
    dlg.m_strExportFolder = m_out;
    dlg.m_strMusicPath = CString(tone);
    // No logind here: the dialog's registration is taken as followed.
    Seam<SessionLockWatch::Followed>::Set(true);
    ASSERT_TRUE(dlg.Create(CHtmlTempDlg::IDD, nullptr));
    auto caption = [&] {
        CString text;
        dlg.GetDlgItem(CHtmlTempDlg::IDC_PLAY_MUSIC)->GetWindowText(text);
        return QString(text);
    };
    auto sounding = [&] { return dlg.IsMusicSounding() != FALSE; };
    auto silent = [&] { return !dlg.IsMusicSounding(); };
    auto play = [&](const char* when) {
        dlg.OnPlayMusic();
        EXPECT_EQ(caption(), QStringLiteral("停止")) << when;
        EXPECT_TRUE(win::runUntil(sounding, kSoundMs)) << "the player did not start " << when;
    };
    EXPECT_EQ(caption(), QStringLiteral("播放"));
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CHtmlTempDlg::IDC_LOOP)) << "a WAV file loops by default";

    // The play button toggles.
    play("first");
    dlg.OnPlayMusic();
    EXPECT_EQ(caption(), QStringLiteral("播放"));
    EXPECT_TRUE(win::runUntil(silent, kSoundMs)) << "stop left the music playing";

    // Without the loop box the tone plays once and ends by itself.
    dlg.CheckDlgButton(CHtmlTempDlg::IDC_LOOP, 0);
    play("once");
    EXPECT_TRUE(win::runUntil(silent, kSoundMs)) << "music without the loop box did not end";
    dlg.OnPlayMusic(); // the button still reads 停止 until pressed
    dlg.CheckDlgButton(CHtmlTempDlg::IDC_LOOP, 1);

    // A session lock stops it as the stop button does; the dialog registered for the notice.
    play("before the lock");
    SessionLockWatch::Instance().Notify(true);
    EXPECT_TRUE(win::runUntil(silent, kSoundMs)) << "a lock left the music playing";
    EXPECT_EQ(caption(), QStringLiteral("播放"));

    // So does the preview.
    play("before the preview");
    dlg.OnPreview();
    EXPECT_EQ(caption(), QStringLiteral("播放"));
    EXPECT_TRUE(win::runUntil(silent, kSoundMs)) << "the preview left the music playing";

    // An MP3 file plays as a WAV file does; closing the dialog stops it.
    dlg.SetDlgItemText(CHtmlTempDlg::IDC_MUSIC_PATH, CString(toneMp3));
    dlg.OnMusicPathChange();
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CHtmlTempDlg::IDC_LOOP)) << "an MP3 file loops by default";
    play("the MP3, before closing");
    dlg.DestroyWindow();
    EXPECT_TRUE(silent()) << "closing left the music playing";
    EXPECT_EQ(dlg.m_bPlaying, 0);
    Seam<SessionLockWatch::Followed>::Reset();
}

TEST_F(PublishDialogsTest, OkNeedsAnExistingFolderAndAsksBeforeReplacing)
{
    CHtmlTempDlg dlg;
    dlg.m_nDocKind = 1;
    dlg.m_nPageCount = 2;
    ASSERT_TRUE(dlg.Create(CHtmlTempDlg::IDD, nullptr));
    {
        AfxMessageBoxHook hook(IDOK);
        dlg.SetDlgItemText(CHtmlTempDlg::IDC_EXPORT_FOLDER, CString(m_out + QStringLiteral("nosuch")));
        dlg.OnOK();
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(QString(hook.Calls()[0].text), QStringLiteral("找不到路徑 ") + m_out + QStringLiteral("nosuch/"));
        EXPECT_TRUE(dlg.IsWindowVisible() || dlg.GetSafeHwnd());
    }
    apptest::WriteFile(m_out + QStringLiteral("page2.htm"), "old");
    {
        AfxMessageBoxHook hook(IDNO);
        dlg.SetDlgItemText(CHtmlTempDlg::IDC_EXPORT_FOLDER, CString(m_out));
        dlg.OnOK();
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(QString(hook.Calls()[0].text), QStringLiteral("HTML 檔案已存在，您要取代它嗎？"));
        EXPECT_EQ(QString(dlg.m_strExportFolder), m_out);
    }
    dlg.DestroyWindow();
}

TEST_F(PublishDialogsTest, PreviewWritesAThrowAwaySiteAndOpensIt)
{
    AddPage(500, 400);
    m_doc.BuildExportSet(FALSE);
    const QString preview = m_user + QStringLiteral("HtmlPreview/");
    apptest::WriteFile(preview + QStringLiteral("stale.htm"), "old");
    CHtmlTempDlg dlg;
    dlg.m_nDocKind = 1;
    dlg.m_pDocument = &m_doc;
    dlg.m_strExportFolder = m_out;
    ASSERT_TRUE(dlg.Create(CHtmlTempDlg::IDD, nullptr));
    dlg.OnPreview();
    EXPECT_FALSE(QFileInfo::exists(preview + QStringLiteral("stale.htm")));
    EXPECT_TRUE(QFileInfo::exists(preview + QStringLiteral("page1.htm")));
    EXPECT_TRUE(QFileInfo::exists(preview + QStringLiteral("resource/page_1.gif")));
    // The dialog's own folder is left as it was, and nothing was written there.
    EXPECT_EQ(QString(dlg.m_strExportFolder), m_out);
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("page1.htm")));
    ASSERT_EQ(m_launched.size(), 1);
    EXPECT_EQ(m_launched[0].last(), preview + QStringLiteral("page1.htm"));
    dlg.DestroyWindow();
}

TEST_F(PublishDialogsTest, TheRecipientDialogOffersTheListsColumns)
{
    m_doc.m_nameList.SetCaptions(CString(u"Name,E-Mail,Tel"));
    const char16_t* rows[3][3] = {{u"王小明", u"ming@example.com", u"02-1111"},
                                  {u"Bob", u"bob@example.com", u"02-2222"},
                                  {u"Carol", u"carol@example.com", u"02-3333"}};
    for (const auto& row : rows)
        m_doc.m_nameList.AddRow(CString(row[0]), {CString(row[1]), CString(row[2])}, CString());
    CReceiverDlg dlg;
    dlg.m_pDocument = &m_doc;
    ASSERT_TRUE(dlg.Create(CReceiverDlg::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(QString(dlg.GetDlgItemText(CReceiverDlg::IDC_NAME_LABEL)), QStringLiteral("Name"));
    // The captions after the first, brackets taken off (the unused ones follow as empty items).
    QStringList columns;
    for (int i = 0; i < dlg.m_comboColumn.GetCount(); ++i) {
        CString text;
        dlg.m_comboColumn.GetLBText(i, text);
        columns.append(text);
    }
    ASSERT_GE(columns.size(), 2);
    EXPECT_EQ(columns.mid(0, 2), (QStringList{QStringLiteral("E-Mail"), QStringLiteral("Tel")}));
    EXPECT_EQ(QString(dlg.GetDlgItemText(CReceiverDlg::IDC_EMAIL)), QStringLiteral("ming@example.com"));
    win::grabPng(&dlg, QStringLiteral("publishing"), QStringLiteral("receiver-dialog"));
    // Tel of the third row, then E-Mail of it.
    dlg.m_comboColumn.SetCurSel(1);
    dlg.OnColumnChange();
    dlg.m_comboName.SetCurSel(2);
    dlg.OnNameChange();
    EXPECT_EQ(QString(dlg.GetDlgItemText(CReceiverDlg::IDC_EMAIL)), QStringLiteral("02-3333"));
    dlg.m_comboColumn.SetCurSel(0);
    dlg.OnColumnChange();
    EXPECT_EQ(QString(dlg.GetDlgItemText(CReceiverDlg::IDC_EMAIL)), QStringLiteral("carol@example.com"));
    EXPECT_EQ(dlg.m_nChosenRow, 2);
    EXPECT_EQ(dlg.m_nChosenColumn, 0);
    dlg.DestroyWindow();
}

} // namespace
