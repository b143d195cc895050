// The HTML export: page pictures and image maps written from the program's templates, the
// e-diary index, the mail page with "cid:" sources, and what bad input must not do.
#include "publishing/CHtmlTempDlg.h"

#include "adapters/imaging/ImageKitError.h"
#include "framework/core/Seam.h"
#include "framework/shell/ShellOpen.h"
#include "pictures/GetImageErrorText.h"

#include "publishing/PublishTestSupport.h"
#include "publishing/PublishingCommands.h"
#include "settings/ProgramFolders.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace {

using publishtest::AnswerPublishDialogs;
using publishtest::ExpectGolden;
using publishtest::ReadText;

// Each test lays out pages in m_doc, exports into m_out and then reads the files back. m_launched
// records the program starts, so a test can tell whether a browser would have been opened and on
// which file.
class HtmlExportTest : public publishtest::PublishTest {
protected:
    // Writes the site (nMode 1) or the mail page (0) with the given template into m_out.
    BOOL Write(const QString& templateName, int nMode, CHtmlTempDlg* pSettings = nullptr)
    {
        // The local dialog object serves tests that don't care about settings. A caller's own
        // object keeps the fields set beforehand, such as the background colour, while folder,
        // template name and mode are overwritten here.
        CHtmlTempDlg dlg;
        CHtmlTempDlg& d = pSettings ? *pSettings : dlg;
        d.m_strExportFolder = m_out;
        d.m_strTemplateName = templateName;
        d.m_nExportMode = nMode;
        // An export set that already has entries is kept, so a test may build its own set first,
        // as the card test does. It also means that pages added after the first call don't enter
        // the set through this helper.
        if (m_doc.m_exportEntries.empty())
            m_doc.BuildExportSet(FALSE);
        return m_doc.WriteHtmlPages(&d, nMode);
    }
};

TEST_F(HtmlExportTest, ThePosterCaseScalesPictureAndMapAreas)
{
    // S = 600 on an 827 by 1169 page: a 424 by 600 picture, areas scaled by 600 / 1169.
    CDtpPage* page1 = AddPage(827, 1169);
    // The scaled width is 827 * 600 / 1169 = 424.47, cut to 424; the height becomes exactly 600.
    CDtpPage* page2 = AddPage(827, 1169);
    AddLink(page1, CRect(100, 200, 300, 400), QStringLiteral("https://example.com/a?b=1&c=2"));
    AddLink(page1, CRect(0, 0, 50, 50), QStringLiteral("${{DEF_PAGE_PREV}}$"));   // no page 0
    // The marker is in lower case here and in upper case elsewhere; the look-up must ignore case.
    AddLink(page1, CRect(700, 1000, 827, 1169), QStringLiteral("${{def_page_next}}$"));
    // This link and the two after it must not reach the map as working links: a script scheme, an
    // address whose quotation mark would close the href attribute and add an event handler, and an
    // empty link.
    AddLink(page1, CRect(10, 10, 20, 20), QStringLiteral("javascript:alert(1)"));
    AddLink(page1, CRect(10, 10, 20, 20), QStringLiteral("http://x.example/\" onmouseover=\"alert(1)"));
    AddLink(page1, CRect(10, 10, 20, 20), QString());
    AddLink(page2, CRect(0, 0, 827, 100), QStringLiteral("mailto:someone@example.com"));
    AddLink(page2, CRect(0, 1000, 100, 1169), QStringLiteral("${{DEF_PAGE_NEXT}}$"));   // no page 3

    ASSERT_TRUE(Write(QStringLiteral("SIGN01"), 1));
    // QImage is null for a missing or unreadable file, so this load also proves that the picture
    // was written. The assertion has to come before the size check, which would otherwise just
    // report an empty size.
    const QImage picture(m_out + QStringLiteral("resource/page_1.gif"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(424, 600));
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("resource/velmet.css")));
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("resource/sign.css")));
    // The golden files hold the whole page text, so a change in area order, scaling or escaping
    // shows up here even where no single check names it.
    ExpectGolden(ReadText(m_out + QStringLiteral("page1.htm")), QStringLiteral("poster-page1.htm"));
    ExpectGolden(ReadText(m_out + QStringLiteral("page2.htm")), QStringLiteral("poster-page2.htm"));
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("page3.htm")));
    // The site is opened at its first page.
    ASSERT_EQ(m_launched.size(), 1);
    // A recorded launch is the program followed by its arguments. The size assertion above guards
    // the index.
    EXPECT_EQ(m_launched[0], (QStringList{QStringLiteral("xdg-open"), m_out + QStringLiteral("page1.htm")}));
}

TEST_F(HtmlExportTest, APageSmallerThanThePictureSizeKeepsItsSize)
{
    // Both sides are below 600, so the scale stays 1 and the picture is not enlarged.
    CDtpPage* page = AddPage(300, 200);
    AddLink(page, CRect(10, 20, 30, 40), QStringLiteral("http://example.com/"));
    CHtmlTempDlg dlg;
    dlg.m_bUseBkColor = 1;
    // A COLORREF keeps red in its lowest byte, so printing the raw value in hex would give EFAB12.
    // Three different bytes make a swapped order visible in the bgcolor check below.
    dlg.m_crBkColor = RGB(0x12, 0xAB, 0xEF);
    ASSERT_TRUE(Write(QStringLiteral("SIGN01"), 1, &dlg));
    EXPECT_EQ(QImage(m_out + QStringLiteral("resource/page_1.gif")).size(), QSize(300, 200));
    const QString text = ReadText(m_out + QStringLiteral("page1.htm"));
    // The area is written as a polygon of four corners, clockwise from the top left: (10,20),
    // (30,20), (30,40), (10,40).
    EXPECT_TRUE(text.contains(QStringLiteral("coords=\"10,20,30,20,30,40,10,40\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<body class=\"sign\" bgcolor=\"#12ABEF\">"))) << text.toStdString();
    // Any "${{" left in the text would be a template marker that was not replaced.
    EXPECT_FALSE(text.contains(QStringLiteral("${{")));
}

TEST_F(HtmlExportTest, TheDiaryIndexNumbersItsRowsAndFillsEighteen)
{
    SetKind(CDtpDocument::kindEDiary);
    // Entries of 2, 5 and 1 pages: rows 1, 3 and 8, then 15 empty rows.
    for (int i = 0; i < 8; ++i)
        AddPage(600, 400, i == 0 || i == 2 || i == 7);
    // The seam takes the place of the dialog in which the user picks entries and types their
    // headings; TRUE lets the export go on. EXPECT is used since a fatal assertion needs a
    // function returning void, and so the loop has to guard both array ends itself.
    Seam<CDtpDocument::ExportChooser>::Set([](std::vector<CDtpDocument::ExportEntry>& entries) {
        EXPECT_EQ(entries.size(), 3u);
        // The headings cover markup characters and Chinese text, an empty second heading and an
        // empty first one. The index must escape the first and still number the rows of the
        // others.
        const char16_t* titles[3][2] = {{u"2026-12-01", u"晴天 <b>&</b> \"雨\""}, {u"2026-12-02", u""}, {u"", u"最後"}};
        for (std::size_t i = 0; i < entries.size() && i < 3; ++i) {
            entries[i].strHeader1 = CString(titles[i][0]);
            entries[i].strHeader2 = CString(titles[i][1]);
        }
        return TRUE;
    });
    AnswerPublishDialogs([this](CDialog& dialog) -> std::intptr_t {
        // The cast checks that the export command opens this dialog type; for another one the
        // answer is Cancel, so the test fails without a null access.
        auto* dlg = dynamic_cast<CHtmlTempDlg*>(&dialog);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return IDCANCEL;
        // The dialog counts pages, not entries: 2 + 5 + 1 = 8.
        EXPECT_EQ(dlg->m_nPageCount, 8);
        EXPECT_EQ(dlg->m_nExportMode, 1);
        dlg->m_strExportFolder = m_out;
        dlg->m_strTemplateName = CString(u"DIARY01");
        return IDOK;
    });
    PublishingCommands(m_doc).OnExportHtml();
    ExpectGolden(ReadText(m_out + QStringLiteral("index.htm")), QStringLiteral("diary-index.htm"));
    // The index links to the first page of an entry, but the inner pages need their files too, so
    // all eight are looked for.
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("page%1.htm").arg(i))) << i;
    ASSERT_EQ(m_launched.size(), 1);
    // With an index present the browser starts there and not at page1.htm.
    EXPECT_EQ(m_launched[0].last(), m_out + QStringLiteral("index.htm"));
}

TEST_F(HtmlExportTest, MailModeWritesOnePageWithCidSources)
{
    CDtpPage* page1 = AddPage(827, 1169);
    // A landscape page is limited by its width: 1169 becomes 600 and 827 * 600 / 1169 = 424.47 is
    // cut to 424.
    CDtpPage* page2 = AddPage(1169, 827);
    AddLink(page1, CRect(100, 200, 300, 400), QStringLiteral("https://example.com/"));
    AddLink(page1, CRect(0, 0, 50, 50), QStringLiteral("${{DEF_PAGE_NEXT}}$"));   // no area in a mail
    AddLink(page2, CRect(1169 - 100, 0, 1169, 100), QStringLiteral("mailto:a@example.com"));
    ASSERT_TRUE(Write(QStringLiteral("SIGN01"), 0));
    ExpectGolden(ReadText(m_out + QStringLiteral("page1.htm")), QStringLiteral("mail-page1.htm"));
    // Both pages share page1.htm in mail mode, while their pictures stay separate files under
    // resource.
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("page2.htm")));
    EXPECT_EQ(QImage(m_out + QStringLiteral("resource/page_2.gif")).size(), QSize(600, 424));
    // Nothing of the template's resources, and nothing opened.
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("resource/velmet.css")));
    EXPECT_TRUE(m_launched.isEmpty());
}

TEST_F(HtmlExportTest, MapLinksKeepOnlyWebAndMailLinksAndPagesInRange)
{
    // A row gives the link as stored on a frame, the number of the page holding it, counted from
    // 1, and the expected href. An empty href means that no area may be written for the link.
    const struct {
        const char16_t* link;
        int page;
        const char16_t* href;
    } cases[] = {
        {u"http://example.com/", 1, u"http://example.com/"},
        {u" HTTPS://example.com/?a=1&b=<2>", 1, u""},
        {u"https://example.com/?a=1&b=2", 1, u"https://example.com/?a=1&amp;b=2"},
        {u"mailto:x@example.com", 1, u"mailto:x@example.com"},
        {u"ftp://example.com/", 1, u""},
        {u"javascript:alert(1)", 1, u""},
        {u"file:///etc/passwd", 1, u""},
        {u"page2.htm", 1, u""},
        {u"http://", 1, u""},
        {u"http://a.example/'x", 1, u""},
        {u"${{DEF_PAGE_PREV}}$", 1, u""},
        {u"${{DEF_PAGE_PREV}}$", 2, u"page1.htm"},
        {u"${{Def_Page_Next}}$", 2, u"page3.htm"},
        {u"${{DEF_PAGE_NEXT}}$", 3, u""},
    };
    // The third argument is the page count. On page 2 of 3 the previous marker gives page1.htm and
    // the next one page3.htm; on page 1 or page 3 the target would be 0 or 4, outside 1 to 3, and
    // the link comes back empty.
    for (const auto& c : cases)
        EXPECT_EQ(QString(CDtpDocument::MapAreaLink(CString(c.link), c.page, 3, CString(u"page%d.htm"))),
                  QString::fromUtf16(c.href))
            << QString::fromUtf16(c.link).toStdString() << " on page " << c.page;
    // An ampersand must be escaped exactly once: escaping it after the angle brackets would turn
    // "&lt;" into "&amp;lt;".
    EXPECT_EQ(QString(CDtpDocument::EscapeMarkup(CString(u"<a href=\"x\">&'</a>"))),
              QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;"));
    // Coordinates are cut, not rounded: with the factor 0.51326, 300 gives 153.98 and is written
    // as 153, and 200 gives 102.65 and is written as 102.
    EXPECT_EQ(QString(CDtpDocument::MapAreaCoords(CRect(100, 200, 300, 400), 600.0f / 1169.0f)),
              QStringLiteral("51,102,153,102,153,205,51,205"));
}

TEST_F(HtmlExportTest, BadInputTellsWhyAndLeavesNothingHalfWritten)
{
    AddPage(400, 300);
    {
        // A template that does not exist: its path is named and no page is written.
        AfxMessageBoxHook hook(IDOK);
        // The blocks of this test share one document but have their own message hooks, so a count
        // of one refers to that block's export alone.
        EXPECT_FALSE(Write(QStringLiteral("NOSUCH"), 1));
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_TRUE(QString(hook.Calls()[0].text).contains(QStringLiteral("NOSUCH/page1.htm")));
        EXPECT_TRUE(QString(hook.Calls()[0].text).startsWith(QStringLiteral("無法開啟 ")));
        EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("page1.htm")));
    }
    {
        // A kind without templates writes nothing.
        SetKind(5);
        EXPECT_FALSE(Write(QStringLiteral("SIGN01"), 1));
        EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("page1.htm")));
        // The kind is put back so that the next block fails because of the blocked file name and
        // not for lack of templates.
        SetKind(1);
    }
    {
        // The page file's name is taken by a folder: the write fails, the user is told which
        // file, nothing is left under another name and no browser is started.
        QDir().mkpath(m_out + QStringLiteral("page1.htm"));
        AfxMessageBoxHook hook(IDOK);
        EXPECT_FALSE(Write(QStringLiteral("SIGN01"), 1));
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(QString(hook.Calls()[0].text), QStringLiteral("無法開啟 %1 檔案.").arg(m_out + QStringLiteral("page1.htm")));
        EXPECT_TRUE(QFileInfo(m_out + QStringLiteral("page1.htm")).isDir());
        // Only files directly in m_out are listed, so the page1.htm folder and pictures under
        // resource don't count. A page written under a temporary name and left behind would show
        // up here.
        const QStringList left = QDir(m_out).entryList(QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
        EXPECT_TRUE(m_launched.isEmpty());
        // Removing the folder frees the name page1.htm again.
        QDir(m_out + QStringLiteral("page1.htm")).removeRecursively();
    }
    {
        // No entry in the export set.
        CDtpDocument empty;
        // The document lives on the stack and must not delete itself when it is closed.
        empty.m_bAutoDelete = FALSE;
        empty.m_nDocKind = 1;
        AfxMessageBoxHook hook(IDOK);
        // An empty set has to end in one message asking for at least one item.
        PublishingCommands(empty).OnExportHtml();
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(QString(hook.Calls()[0].text), QStringLiteral("至少要選取一個項目！"));
    }
}

TEST_F(HtmlExportTest, AnUnwritablePagePictureOrNoBrowserIsTold)
{
    AddPage(400, 300);
    {
        // The second page's picture cannot be written (its name is a folder): the export
        // stops with the kit's message naming the picture; no page file, no browser.
        AddPage(400, 300);
        // The path also creates the resource folder, so the export finds it in place and fails at
        // the second picture alone.
        QDir().mkpath(m_out + QStringLiteral("resource/page_2.gif"));
        AfxMessageBoxHook hook(IDOK);
        EXPECT_FALSE(Write(QStringLiteral("SIGN01"), 1));
        ASSERT_EQ(hook.Calls().size(), 1u);
        const QString text = QString(hook.Calls()[0].text);
        // The message starts with the text for a failed file write and then names the picture, so
        // the user sees both the reason and the place.
        EXPECT_TRUE(text.startsWith(QString(GetImageErrorText(ImageKitError::kFileWrite)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("resource/page_2.gif"))) << text.toStdString();
        // The failing picture belongs to page 2, yet page1.htm must be missing as well: a picture
        // error may not leave a site with some of its pages.
        EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("page1.htm")));
        EXPECT_TRUE(m_launched.isEmpty());
        QDir(m_out + QStringLiteral("resource/page_2.gif")).removeRecursively();
    }
    {
        // No browser could be started: the pages are written and the user learns where.
        ShellOpen::SetLauncher([this](const QString& program, const QStringList& arguments, const QString&) {
            m_launched.append(QStringList{program} + arguments);
            return false;
        });
        AfxMessageBoxHook hook(IDOK);
        // A browser that doesn't start is no export error: the result stays TRUE, and the message
        // ends with the path so the user can open the page by hand.
        EXPECT_TRUE(Write(QStringLiteral("SIGN01"), 1));
        EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("page1.htm")));
        ASSERT_EQ(m_launched.size(), 1);
        ASSERT_EQ(hook.Calls().size(), 1u);
        const QString text = QString(hook.Calls()[0].text);
        EXPECT_TRUE(text.startsWith(QStringLiteral("找不到可開啟網頁的瀏覽器"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(m_out + QStringLiteral("page1.htm"))) << text.toStdString();
    }
}

TEST_F(HtmlExportTest, ATemplateWithoutItsEndMarkerEndsAfterTheAreas)
{
    // Export: the text after the area template is dropped. Index: the text ends after the rows.
    SetKind(CDtpDocument::kindEDiary);
    CDtpPage* page = AddPage(400, 300);
    AddLink(page, CRect(0, 0, 40, 30), QStringLiteral("http://example.com/"));
    // Templates are looked up as folder, template name, file name. Pointing the folder into the
    // temporary directory lets the test supply its own DIARY01.
    g_strHtmlReadyDir = m_dir.path() + QStringLiteral("/ready/");
    // The text between the start and end markers is repeated for an area, with the coordinates and
    // link filled in; what stands before it is copied with its markers replaced.
    apptest::WriteFile(g_strHtmlReadyDir + QStringLiteral("DIARY01/page1.htm"),
                       "<p>${{DEF_PAGE_NO}}$</p>${{IMAGE_MAP_START}}$[${{IMAGE_MAP_COORDS}}$ ${{IMAGE_MAP_LINK}}$]"
                       "${{IMAGE_MAP_END}}$<p>tail</p>");
    // The text between the index flag and the index end is the row pattern. Rows without an entry
    // keep its tags and get an empty page number.
    apptest::WriteFile(g_strHtmlReadyDir + QStringLiteral("DIARY01/index.htm"),
                       "<ol>${{DEF_INDEX_FLAG}}$<li>${{DEF_PAGE_NO}}$</li>${{DEF_INDEX_END}}$</ol>");
    ASSERT_TRUE(Write(QStringLiteral("DIARY01"), 1));
    EXPECT_EQ(ReadText(m_out + QStringLiteral("page1.htm")), QStringLiteral("<p>1</p>[0,0,40,0,40,30,0,30 http://example.com/]"));
    // One entry gives one numbered row, and 17 empty ones fill the list up to eighteen. The
    // closing ol tag is missing because the text ends after the rows.
    EXPECT_EQ(ReadText(m_out + QStringLiteral("index.htm")),
              QStringLiteral("<ol><li>1</li>") + QStringLiteral("<li></li>").repeated(17));
}

TEST_F(HtmlExportTest, ACardExportsItsFirstTwoPages)
{
    SetKind(CDtpDocument::kindGreetingCard);
    for (int i = 0; i < 3; ++i)
        AddPage(500, 700);
    // The set is built here with TRUE, and Write then leaves it alone because it isn't empty.
    // Three pages give one entry, of which two pages are exported.
    ASSERT_TRUE(m_doc.BuildExportSet(TRUE));
    ASSERT_EQ(m_doc.m_exportEntries.size(), 1u);
    EXPECT_EQ(m_doc.ExportSetPages().size(), 2u);
    ASSERT_TRUE(Write(QStringLiteral("CARD01"), 1));
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("page2.htm")));
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("page3.htm")));
    // A card uses 500 as its picture size: 500 * 500 / 700 = 357.14, cut to 357.
    EXPECT_EQ(QImage(m_out + QStringLiteral("resource/page_1.gif")).size(), QSize(357, 500));
}

// The exported page as a browser shows it: headless Chromium takes a screenshot of page1.htm.
TEST_F(HtmlExportTest, TheExportedPageShowsInABrowser)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps)";
    CDtpPage* page = AddPage(600, 400);
    auto* frame = AddLink(page, CRect(50, 50, 550, 350), QStringLiteral("https://example.com/"));
    frame->m_fill.nKind = 0;   // solid, in the foreground colour
    // Both fill colours are the same, so the expected blue doesn't depend on which of them is
    // painted.
    frame->m_fill.crFore = RGB(0x20, 0x60, 0xC0);
    frame->m_fill.crBack = RGB(0x20, 0x60, 0xC0);
    CHtmlTempDlg dlg;
    dlg.m_bUseBkColor = 1;
    dlg.m_crBkColor = RGB(0xFF, 0xF0, 0xC0);
    ASSERT_TRUE(Write(QStringLiteral("SIGN01"), 1, &dlg));
    const QString shot = velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/html-export-chromium.png");
    // A screenshot from an earlier run would let the test pass without a browser, so it is removed
    // first.
    QFile::remove(shot);
    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the profile folder point into the temporary directory, which keeps the browser away
    // from the user's own profile.
    env.insert(QStringLiteral("HOME"), m_dir.path());
    browser.setProcessEnvironment(env);
    browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--user-data-dir=") + m_dir.path() + QStringLiteral("/chromium"),
                             QStringLiteral("--window-size=800,600"), QStringLiteral("--screenshot=") + shot,
                             QStringLiteral("file://") + m_out + QStringLiteral("page1.htm")});
    // The wait is up to 60 seconds; on a timeout or a failed start, the merged output is shown
    // with the failure.
    ASSERT_TRUE(browser.waitForFinished(60000)) << browser.readAll().toStdString();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << browser.readAll().toStdString();
    EXPECT_EQ(image.size(), QSize(800, 600));
    // The background colour of the box round the page, and the page picture on it.
    EXPECT_EQ(image.pixel(5, 300) & 0xFFFFFF, 0xFFF0C0u);
    // The page (600 by 400, centred below the 24-pixel padding and a 2-pixel border) shows the
    // blue frame in its middle.
    const QRgb centre = image.pixel(400, 24 + 2 + 200);
    // The limits leave room for the GIF's palette of at most 256 colours: blue 0xC0 is 192 and red
    // 0x20 is 32.
    EXPECT_GT(qBlue(centre), 150) << std::hex << centre;
    EXPECT_LT(qRed(centre), 80) << std::hex << centre;
}

} // namespace
