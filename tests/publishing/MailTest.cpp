// The mail commands: the attachment list, what is handed to the desktop's mail program (a fake
// xdg-email and xdg-open on PATH record their arguments), and the recipient's row in the pages.
#include "document/DocumentUserFolder.h"
#include "framework/core/Seam.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "publishing/CHtmlTempDlg.h"
#include "publishing/CReceiverDlg.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "text/CDrawText.h"

#include "publishing/PublishTestSupport.h"
#include "publishing/PublishingCommands.h"
#include "settings/PrintState.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QThread>

namespace {

using publishtest::AnswerPublishDialogs;
using publishtest::ReadText;

// Runs the mail commands against real child processes. SetUp puts two small shell scripts at the
// front of PATH, each of which appends its own name and its arguments to m_log, and Handed reads
// that log back. The tests therefore compare the exact command line a mail program would get.
class MailTest : public publishtest::PublishTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the cleared launcher set next is the one in force during
        // the test.
        PublishTest::SetUp();
        // The real processes run here: the fakes stand in for the desktop's programs.
        ShellOpen::SetLauncher({});
        m_bin = m_dir.path() + QStringLiteral("/bin/");
        m_log = m_dir.path() + QStringLiteral("/handed.txt");
        QDir().mkpath(m_bin);
        for (const char* name : {"xdg-email", "xdg-open"}) {
            const QString path = m_bin + QString::fromLatin1(name);
            QFile script(path);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // One record is the program's name, then one line per argument, then a blank line:
            // xdg-open with one path gives "xdg-open\n<path>\n\n". Handed splits on that blank
            // line, so an empty argument would break a record in two and upset the count.
            script.write("#!/bin/sh\n{ printf '%s' \"$(basename \"$0\")\"; for a in \"$@\"; do printf '\\n%s' \"$a\"; done; "
                         "printf '\\n\\n'; } >> \"" + QFile::encodeName(m_log) + "\"\n");
            script.close();
            // The execute bit is needed for the script to be started as a program found on PATH.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        m_savedPath = qgetenv("PATH");
        // The old PATH stays behind the new folder because the scripts call basename, which must
        // still be found.
        qputenv("PATH", QFile::encodeName(m_bin) + ":" + m_savedPath);
    }
    void TearDown() override
    {
        // PATH belongs to the whole process; left changed, it would lead later tests to the fakes.
        qputenv("PATH", m_savedPath);
        PublishTest::TearDown();
    }
    // The hand-offs recorded so far, each program then its arguments; waits for count of them.
    QList<QStringList> Handed(int count)
    {
        // The programs run on their own, so the log may lag behind the command. It is read again
        // every 20 ms for up to 10 seconds. On a timeout the shorter list is returned, so callers
        // assert the size before indexing.
        QElapsedTimer timer;
        timer.start();
        QList<QStringList> calls;
        while (timer.elapsed() < 10000) {
            // The whole log is parsed anew in each round; without clearing, earlier records would
            // be counted twice.
            calls.clear();
            const QString text = ReadText(m_log);
            // ReadText gives this marker when there is no log yet. Parsed as text, it would count
            // as a hand-off.
            if (text != QStringLiteral("<missing>")) {
                for (const QString& call : text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
                    calls.append(call.split(u'\n'));
            }
            if (calls.size() >= count)
                break;
            QThread::msleep(20);
        }
        return calls;
    }
    // A name list with captions Name, E-Mail and Tel, and a text showing the name.
    CDrawText* SetUpNameList(CDtpPage* page)
    {
        // The name is column 0. The receiver dialog's column counts only the fields after it,
        // which is why 0 means E-Mail there.
        m_doc.m_nameList.SetCaptions(CString(u"Name,E-Mail,Tel"));
        const char16_t* rows[3][3] = {{u"Alice", u"alice@example.com", u"111"},
                                      {u"Bob", u"bob@example.com", u"222"},
                                      {u"Carol", u"carol@example.com", u"333"}};
        for (const auto& row : rows)
            m_doc.m_nameList.AddRow(CString(row[0]), {CString(row[1]), CString(row[2])}, CString());
        // Maps a position among the chosen rows to a row of the list, here one to one. The array
        // comes from new[] because it is released with delete[], and the count must match its
        // length.
        m_doc.m_pChosenRows = new int[3]{0, 1, 2};
        m_doc.m_nChosenRowCount = 3;
        auto* text = new CDrawText(CRect(10, 10, 400, 100));
        text->m_pDocument = &m_doc;
        // The token stays in m_strText; the field of the current row appears in m_strDisplay,
        // which is what the tests read.
        text->m_strText = CString(u"<Name>");
        page->AddObject(text);
        return text;
    }

    QString m_bin, m_log;
    QByteArray m_savedPath;
};

TEST_F(MailTest, ThePageAsAPictureGoesAsOneAttachment)
{
    SetKind(CDtpDocument::kindGreetingCard);
    AddPage(800, 500);
    PublishingCommands(m_doc).OnSendDocument();
    const QString jpg = m_user + QStringLiteral("OVcard.jpg");
    // The page is 800 by 500, yet the picture is expected at 360 by 270, so the page's proportions
    // are not carried over.
    EXPECT_EQ(QImage(jpg).size(), QSize(360, 270));
    // The list is a title line, then one line per attachment beginning with "!", each ended by CR
    // LF.
    EXPECT_EQ(apptest::ReadFile(m_user + QStringLiteral("_Post.lst")),
              QByteArray("Olvenar Mail\r\n!") + QFile::encodeName(jpg) + "\r\n");
    const QList<QStringList> calls = Handed(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], (QStringList{QStringLiteral("xdg-email"), QStringLiteral("--utf8"), QStringLiteral("--attach"), jpg}));
}

TEST_F(MailTest, TheHtmlMailListsItsResourcesAndShowsTheRecipientsRow)
{
    CDtpPage* page = AddPage(827, 1169);
    AddPage(827, 1169);
    CDrawText* text = SetUpNameList(page);
    g_nNameListRow = 0;
    int receiverRuns = 0;
    QString shownDuringSettings;
    // Every dialog the command opens comes through here, so the type decides the answer: the
    // receiver dialog picks the row, and anything else must be the HTML settings.
    AnswerPublishDialogs([&](CDialog& dialog) -> std::intptr_t {
        if (auto* receiver = dynamic_cast<CReceiverDlg*>(&dialog)) {
            ++receiverRuns;
            receiver->m_nChosenRow = 2;      // Carol
            receiver->m_nChosenColumn = 0;   // E-Mail
            return IDOK;
        }
        auto* settings = dynamic_cast<CHtmlTempDlg*>(&dialog);
        // EXPECT with a return of its own is used because ASSERT returns without a value, which
        // this lambda's return type does not allow.
        EXPECT_NE(settings, nullptr);
        if (!settings)
            return IDCANCEL;
        EXPECT_EQ(settings->m_nExportMode, 0);
        EXPECT_EQ(QString(settings->m_strExportFolder), m_user + QStringLiteral("MailTmp/"));
        settings->m_strTemplateName = CString(u"SIGN01");
        // Read while the settings are open, to show that the recipient's row is applied before the
        // export and not after it.
        shownDuringSettings = text->m_strDisplay;
        return IDOK;
    });
    PublishingCommands(m_doc).OnSendHtmlMail();
    EXPECT_EQ(receiverRuns, 1);
    // The pages carry Carol's fields while they are written, and afterwards.
    EXPECT_EQ(shownDuringSettings, QStringLiteral("Carol"));
    EXPECT_EQ(QString(text->m_strDisplay), QStringLiteral("Carol"));
    EXPECT_EQ(g_nNameListRow, 2);

    const QString mail = m_user + QStringLiteral("MailTmp/");
    // Both pages go into the single page1.htm, followed by one picture for each page.
    EXPECT_EQ(apptest::ReadFile(m_user + QStringLiteral("_Post.lst")),
              QByteArray("Olvenar Mail\r\n!") + QFile::encodeName(mail) + "page1.htm\r\n!" + QFile::encodeName(mail) +
                  "resource/page_1.gif\r\n!" + QFile::encodeName(mail) + "resource/page_2.gif\r\n");
    const QList<QStringList> calls = Handed(1);
    ASSERT_EQ(calls.size(), 1);
    // HTML mail takes another route than plain files: a finished message file is opened with
    // xdg-open, and xdg-email is not used.
    EXPECT_EQ(calls[0], (QStringList{QStringLiteral("xdg-open"), mail + QStringLiteral("page1.eml")}));
    const QString eml = QString::fromLatin1(apptest::ReadFile(mail + QStringLiteral("page1.eml")));
    EXPECT_TRUE(eml.startsWith(QStringLiteral("To: carol@example.com\r\nSubject: =?UTF-8?B?")));
    EXPECT_TRUE(eml.contains(QStringLiteral("X-Unsent: 1\r\n")));
    EXPECT_TRUE(eml.contains(QStringLiteral("Content-ID: <resource/page_1.gif>\r\n")));
    EXPECT_TRUE(eml.contains(QStringLiteral("Content-ID: <resource/page_2.gif>\r\n")));
    // A cid: address in the HTML finds its picture through the part with the same Content-ID, so
    // these names must match the headers checked above.
    const QString html = ReadText(mail + QStringLiteral("page1.htm"));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"cid:resource/page_1.gif\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"cid:resource/page_2.gif\"")));
}

TEST_F(MailTest, CancellingTheSettingsPutsThePreviousRowBack)
{
    CDtpPage* page = AddPage(600, 400);
    CDrawText* text = SetUpNameList(page);
    // The print options chose only Bob; Carol is asked for.
    delete[] m_doc.m_pChosenRows;
    // Position 0 now stands for list row 1, so g_nNameListRow = 0 shows Bob and not Alice. Carol,
    // row 2, is outside the choice, so the command has to change the choice to show her and must
    // put it back afterwards.
    m_doc.m_pChosenRows = new int[1]{1};
    m_doc.m_nChosenRowCount = 1;
    g_nNameListRow = 0;
    // Fills the text from the current row, giving a known display to return to.
    m_doc.ReformatTexts(nullptr);
    EXPECT_EQ(QString(text->m_strDisplay), QStringLiteral("Bob"));
    QString shown;
    AnswerPublishDialogs([&](CDialog& dialog) -> std::intptr_t {
        if (auto* receiver = dynamic_cast<CReceiverDlg*>(&dialog)) {
            receiver->m_nChosenRow = 2;
            receiver->m_nChosenColumn = 0;
            return IDOK;
        }
        shown = text->m_strDisplay;
        return IDCANCEL;
    });
    PublishingCommands(m_doc).OnSendHtmlMail();
    EXPECT_EQ(shown, QStringLiteral("Carol"));
    EXPECT_EQ(QString(text->m_strDisplay), QStringLiteral("Bob"));
    EXPECT_EQ(g_nNameListRow, 0);
    // The chosen rows themselves must be restored, not only the position; the count is asserted
    // before the array is read.
    ASSERT_EQ(m_doc.m_nChosenRowCount, 1);
    EXPECT_EQ(m_doc.m_pChosenRows[0], 1);
    EXPECT_FALSE(QFileInfo::exists(m_user + QStringLiteral("_Post.lst")));
}

TEST_F(MailTest, AnAddressThatCouldBeAnOptionOrOutsideAsciiIsNotHandedOn)
{
    AddPage(600, 400);
    const QString file = m_user + QStringLiteral("x.jpg");
    apptest::WriteFile(file, "x");
    const struct {
        // Only the first address is passed on. The others begin with a dash, hold a space, hold a
        // character outside ASCII, or are empty. The mail still goes out with subject and
        // attachment, just without a recipient, so MailFiles returns 0 in each case.
        const char16_t* to;
        bool handed;
    } cases[] = {{u"dave@example.com", true}, {u"--attach=/etc/passwd", false}, {u"a b@example.com", false},
                 {u"陳@example.com", false}, {u"", false}};
    int count = 0;
    for (const auto& c : cases) {
        CDtpDocument::MailRecord record;
        record.strTo = CString(c.to);
        record.strSubject = CString(u"From Vellumetry");
        EXPECT_EQ(CDtpDocument::MailFiles(CString(file), &record), 0);
        // The log grows over the loop, so the wait is for the running total and the last record
        // belongs to this case.
        const QList<QStringList> calls = Handed(++count);
        ASSERT_EQ(calls.size(), count);
        QStringList expected{QStringLiteral("xdg-email"), QStringLiteral("--utf8"), QStringLiteral("--subject"),
                             QStringLiteral("From Vellumetry"), QStringLiteral("--attach"), file};
        if (c.handed)
            expected.append(QString::fromUtf16(c.to));
        EXPECT_EQ(calls.last(), expected) << QString::fromUtf16(c.to).toStdString();
    }
    // The list cannot be written: nothing is sent.
    Seam<DocumentUserFolder>::Set(CString(m_dir.path() + QStringLiteral("/no/such/folder/")));
    // MailFiles returns 1 when the list cannot be written, and 2, as the next test shows, when no
    // mail program is found.
    EXPECT_EQ(CDtpDocument::MailFiles(CString(file), nullptr), 1);
}

// Without a mail program nothing is sent and the user is told so, for the plain and the HTML
// mail alike.
TEST_F(MailTest, WithoutAMailProgramTheUserIsTold)
{
    AddPage(600, 400);
    const QString file = m_user + QStringLiteral("x.jpg");
    apptest::WriteFile(file, "x");
    const QString html = m_user + QStringLiteral("mail/page1.htm");
    QDir().mkpath(QFileInfo(html).path());
    apptest::WriteFile(html, "<html></html>");
    const QString empty = m_dir.path() + QStringLiteral("/empty-bin");
    QDir().mkpath(empty);
    // The empty folder replaces PATH entirely, hiding the fakes as well as programs installed on
    // the machine. TearDown puts the old value back.
    qputenv("PATH", QFile::encodeName(empty));
    for (const QString& path : {file, html}) {
        SCOPED_TRACE(path.toStdString());
        // Made anew for each path, so the single message is counted separately for the plain and
        // the HTML mail.
        AfxMessageBoxHook boxes(IDOK);
        EXPECT_EQ(CDtpDocument::MailFiles(CString(path), nullptr), 2);
        ASSERT_EQ(boxes.Calls().size(), 1u);
        EXPECT_TRUE(QString(boxes.Calls()[0].text).contains(QStringLiteral("郵件程式")));
    }
    EXPECT_EQ(ReadText(m_log), QStringLiteral("<missing>"));
}

TEST_F(MailTest, TheMailButtonOffersBothMails)
{
    AddPage(600, 400);
    // The menu's owner: a window standing in for the main window.
    CReceiverDlg owner;
    ASSERT_TRUE(owner.Create(CReceiverDlg::IDD, nullptr));
    m_app.m_pMainWnd = &owner;
    QStringList items;
    // The hook receives the popup in place of the user and notes each item as its id and text.
    // Returning 0 means nothing was picked, so no mail may be started, which the last check
    // confirms.
    const CMenu::TrackHook previous = CMenu::SetTrackHook([&](CMenu* pPopup, POINT) -> UINT {
        for (int i = 0; i < pPopup->GetMenuItemCount(); ++i) {
            CString text;
            pPopup->GetMenuString(UINT(i), text, MF_BYPOSITION);
            items.append(QStringLiteral("%1 %2").arg(pPopup->GetMenuItemID(i)).arg(text));
        }
        return 0;
    });
    PublishingCommands(m_doc).OnMailMenu();
    // The hook refers to locals of this test and m_pMainWnd points at a local window, so both are
    // put back before those go away.
    CMenu::SetTrackHook(previous);
    m_app.m_pMainWnd = nullptr;
    owner.DestroyWindow();
    EXPECT_EQ(items, (QStringList{QStringLiteral("57612 傳送文件..."), QStringLiteral("33265 傳送 Html 郵件")}));
    EXPECT_FALSE(QFileInfo::exists(m_user + QStringLiteral("_Post.lst")));
}

} // namespace
