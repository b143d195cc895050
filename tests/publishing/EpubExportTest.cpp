// The EPUB export: the book's pages, pictures and map areas, its package files, the order and
// storage of its members, and a check of the whole book by epubcheck.
#include "publishing/PublishTestSupport.h"
#include "framework/core/Seam.h"
#include "publishing/PublishingCommands.h"
#include "settings/ProgramFolders.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

using publishtest::ReadText;

// Exports small documents as EPUB and reads back both the loose files left in Scratch() and the
// packed book at m_book. The path prompt is answered by a seam, so OnExportEpub runs through
// without a dialog. Most tests end in ExpectValidBook, which has unzip and epubcheck judge the
// finished archive.
class EpubExportTest : public publishtest::PublishTest {
protected:
    void SetUp() override
    {
        PublishTest::SetUp();
        SetKind(24);
        m_book = m_out + QStringLiteral("book.epub");
        // Returning TRUE stands for a user who has chosen a path; the path itself goes back
        // through the reference.
        Seam<CDtpDocument::EpubPathPrompt>::Set([this](CString& path) {
            path = CString(m_book);
            return TRUE;
        });
    }
    QString Scratch() const { return m_user + QStringLiteral("EpubTemp/"); }
    // Runs a tool; its exit code and output.
    static std::pair<int, QString> Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        // Errors and normal output arrive in one text, so a failing check can print all the tool
        // said.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // The limit is two minutes. A program that cannot be started also ends up here, so a
        // missing tool gives -1 and fails the caller's check for 0.
        if (!process.waitForFinished(120000))
            return {-1, QStringLiteral("did not finish")};
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }
    // Needs the book to be packed already. A failed ASSERT leaves only this function, and the
    // calling test goes on.
    void ExpectValidBook()
    {
        ASSERT_TRUE(QFileInfo(m_book).isFile());
        // The first member is mimetype, stored uncompressed.
        const auto [code, listing] = Run(QStringLiteral("unzip"), {QStringLiteral("-lv"), m_book});
        ASSERT_EQ(code, 0) << listing.toStdString();
        QStringList rows = listing.split(u'\n');
        ASSERT_GT(rows.size(), 3);
        // The listing begins with the archive's name, the headings and a line of dashes, so row 3
        // is the first member. simplified() turns the padding into single spaces, which leaves
        // eight columns: length, method, size, ratio, date, time, CRC and name.
        const QStringList first = rows[3].simplified().split(u' ');
        ASSERT_GE(first.size(), 8) << listing.toStdString();
        EXPECT_EQ(first[1], QStringLiteral("Stored")) << listing.toStdString();
        EXPECT_EQ(first.last(), QStringLiteral("mimetype")) << listing.toStdString();
        // Debian's epubcheck is a jar; it is run through java, whatever binfmt support there is.
        const QString jar = QStringLiteral("/usr/share/java/epubcheck.jar");
        const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
        // A missing checker counts as a failure and not as a skip, so a book that was not checked
        // cannot pass.
        if (!QFileInfo::exists(jar) || java.isEmpty()) {
            ADD_FAILURE() << "epubcheck is not installed (scripts/install-deps)";
            return;
        }
        const auto [checked, report] = Run(java, {QStringLiteral("-jar"), jar, m_book});
        EXPECT_EQ(checked, 0) << report.toStdString();
        // Warnings alone can leave the exit code at 0, so the report's text is searched as well.
        EXPECT_FALSE(report.contains(QStringLiteral("WARNING"))) << report.toStdString();
    }
    QString m_book;
};

TEST_F(EpubExportTest, APictureBookPassesEpubcheck)
{
    // The longer side comes out at 800: this page shrinks to 800 by 400, and the next, already 800
    // high, keeps its size.
    CDtpPage* page1 = AddPage(1000, 500);
    CDtpPage* page2 = AddPage(600, 800);
    // L = 800 on a 1000 by 500 page: s = 0.8.
    AddLink(page1, CRect(100, 50, 300, 250), QStringLiteral("https://example.com/?a=1&b=2"));
    // There is no page before the first, so this area must be left out; the same holds for the
    // next-page area of page2.
    AddLink(page1, CRect(0, 0, 10, 10), QStringLiteral("${{DEF_PAGE_PREV}}$"));
    AddLink(page1, CRect(900, 400, 1000, 500), QStringLiteral("${{DEF_PAGE_NEXT}}$"));
    AddLink(page2, CRect(0, 0, 600, 100), QStringLiteral("${{DEF_PAGE_PREV}}$"));
    AddLink(page2, CRect(0, 700, 600, 800), QStringLiteral("${{DEF_PAGE_NEXT}}$"));
    AddLink(page2, CRect(0, 300, 600, 400), QStringLiteral("javascript:void(0)"));
    PublishingCommands(m_doc).OnExportEpub();
    const QString xhtml1 = ReadText(Scratch() + QStringLiteral("page1.xhtml"));
    // The rectangle's corners times 0.8, clockwise from the top left: 100, 50 becomes 80, 40 and
    // 300, 250 becomes 240, 200. The & of the address has to be escaped in XHTML.
    EXPECT_TRUE(xhtml1.contains(QStringLiteral(
        "<area shape=\"poly\" coords=\"80,40,240,40,240,200,80,200\" href=\"https://example.com/?a=1&amp;b=2\" alt=\"連結\"/>")))
        << xhtml1.toStdString();
    EXPECT_TRUE(xhtml1.contains(QStringLiteral("href=\"page2.xhtml\""))) << xhtml1.toStdString();
    EXPECT_FALSE(xhtml1.contains(QStringLiteral("page0.xhtml")));
    const QString xhtml2 = ReadText(Scratch() + QStringLiteral("page2.xhtml"));
    EXPECT_TRUE(xhtml2.contains(QStringLiteral("href=\"page1.xhtml\"")));
    EXPECT_FALSE(xhtml2.contains(QStringLiteral("page3.xhtml")));
    EXPECT_FALSE(xhtml2.contains(QStringLiteral("javascript")));
    EXPECT_EQ(QImage(Scratch() + QStringLiteral("resource/page1.jpg")).size(), QSize(800, 400));
    EXPECT_EQ(QImage(Scratch() + QStringLiteral("resource/page2.jpg")).size(), QSize(600, 800));
    const QByteArray toc = apptest::ReadFile(Scratch() + QStringLiteral("toc.ncx"));
    EXPECT_TRUE(toc.contains("<text>第 2 頁</text>\r\n</navLabel>\r\n<content src=\"page2.xhtml\"/>\r\n"));
    ExpectValidBook();
    // Kept to be looked at.
    const QString kept = velmet::test::outputDir(QStringLiteral("publishing")) + QStringLiteral("/picture-book.epub");
    // QFile::copy does not replace an existing file, so the copy of an earlier run has to go
    // first.
    QFile::remove(kept);
    QFile::copy(m_book, kept);
}

// The user's book carries the document's name as its title and the interface's language, an
// identifier of its own, and nothing of the program: no maker, rights or program name.
TEST_F(EpubExportTest, TheBookIsTheUsersOwn)
{
    AddPage(600, 800);
    // The name holds < and > to show that the title is escaped in all three files, and a folder
    // and an extension that must not get into it.
    m_doc.SetPathName(CString(m_out + QStringLiteral("秋季 <運動會>.kvsx")), FALSE);
    PublishingCommands(m_doc).OnExportEpub();
    const QByteArray opf = apptest::ReadFile(Scratch() + QStringLiteral("content.opf"));
    const QByteArray toc = apptest::ReadFile(Scratch() + QStringLiteral("toc.ncx"));
    const QByteArray nav = apptest::ReadFile(Scratch() + QStringLiteral("nav.xhtml"));
    const QByteArray title = "秋季 &lt;運動會&gt;";
    EXPECT_TRUE(opf.contains("<dc:title>" + title + "</dc:title>")) << opf.toStdString();
    EXPECT_TRUE(opf.contains("<dc:language>zh-TW</dc:language>")) << opf.toStdString();
    EXPECT_TRUE(toc.contains("<docTitle><text>" + title + "</text></docTitle>")) << toc.toStdString();
    EXPECT_TRUE(nav.contains("<title>" + title + "</title>")) << nav.toStdString();
    EXPECT_TRUE(nav.contains("lang=\"zh-TW\"")) << nav.toStdString();
    EXPECT_TRUE(nav.contains(">第 1 頁</a>")) << nav.toStdString();
    for (const QByteArray& file : {opf, toc, nav})
        for (const char* word : {"Vellumetry", "Olvenar", "velmet", "Copyright", "dc:rights", "dc:publisher", "dc:creator"})
            EXPECT_FALSE(file.contains(word)) << word;
    // The capture takes in the urn:uuid: prefix, because toc.ncx has to repeat the whole
    // identifier.
    const QRegularExpression id(QStringLiteral("<dc:identifier id=\"dcidid\">(urn:uuid:[0-9a-f-]{36})</dc:identifier>"));
    const QRegularExpressionMatch first = id.match(QString::fromUtf8(opf));
    ASSERT_TRUE(first.hasMatch()) << opf.toStdString();
    EXPECT_TRUE(toc.contains("content=\"" + first.captured(1).toUtf8() + "\"")) << toc.toStdString();
    ExpectValidBook();

    // Another export is another book.
    PublishingCommands(m_doc).OnExportEpub();
    const QRegularExpressionMatch second =
        id.match(QString::fromUtf8(apptest::ReadFile(Scratch() + QStringLiteral("content.opf"))));
    ASSERT_TRUE(second.hasMatch());
    EXPECT_NE(first.captured(1), second.captured(1));
}

TEST_F(EpubExportTest, AnEDiaryBookTakesItsIndexedPagesOnly)
{
    SetKind(CDtpDocument::kindEDiary);
    // Five pages; entries start on pages 1 and 4, and the entry of page 4 is two pages long.
    // A third page without entry belongs to the first entry: all five are in the book.
    for (int i = 0; i < 5; ++i) {
        // The last argument is true for i = 0 and i = 3, the pages on which entries start. The
        // first entry thus covers pages 1 to 3 and the second pages 4 and 5.
        CDtpPage* page = AddPage(827, 1169, i == 0 || i == 3);
        AddLink(page, CRect(10, 10, 100, 100), QStringLiteral("${{DEF_PAGE_NEXT}}$"));
    }
    PublishingCommands(m_doc).OnExportEpub();
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(QFileInfo::exists(Scratch() + QStringLiteral("page%1.xhtml").arg(n))) << n;
        // 827 * 800 / 1169 is 565.95, so the width is cut to 565 and not rounded to 566.
        EXPECT_EQ(QImage(Scratch() + QStringLiteral("resource/page%1.jpg").arg(n)).size(), QSize(565, 800)) << n;
    }
    const QByteArray opf = apptest::ReadFile(Scratch() + QStringLiteral("content.opf"));
    // part5 directly before the end of the spine shows that no sixth page follows.
    EXPECT_TRUE(opf.contains("<itemref idref=\"part5\"/>\r\n</spine>\r\n</package>\r\n"));
    EXPECT_TRUE(opf.contains("href=\"resource/page5.jpg\" media-type=\"image/jpeg\""));
    ExpectValidBook();
}

TEST_F(EpubExportTest, TheBookFollowsTheIndexAndNumbersItsOwnPages)
{
    // Two index records over pages 1-2 and 4-5 of five: a book of four pages, each showing its
    // own page's picture.
    for (int i = 0; i < 5; ++i)
        AddPage(400 + 100 * i, 300);
    Seam<CDtpDocument::ExportChooser>::Set({});
    m_doc.BuildExportSet(FALSE);
    // Cleared after BuildExportSet, so that only the two records below count. Each names its first
    // page and its number of pages.
    m_doc.m_exportEntries.clear();
    m_doc.m_exportEntries.push_back({m_doc.GetPage(0), 2, CString(), CString()});
    m_doc.m_exportEntries.push_back({m_doc.GetPage(3), 2, CString(), CString()});
    // The pages must be written before PackEpub makes the book of them. The path is passed
    // directly here, so the prompt is not asked.
    ASSERT_TRUE(m_doc.WriteEpubPages());
    m_doc.PackEpub(CString(m_book));
    EXPECT_TRUE(QFileInfo::exists(Scratch() + QStringLiteral("page4.xhtml")));
    EXPECT_FALSE(QFileInfo::exists(Scratch() + QStringLiteral("page5.xhtml")));
    // The pages are 400, 500, 600, 700 and 800 wide, and page 3 belongs to no record. Book page 3
    // therefore shows the document's page 4, 700 wide; no side is over 800, so nothing is scaled.
    const int widths[4] = {400, 500, 700, 800};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(QImage(Scratch() + QStringLiteral("resource/page%1.jpg").arg(n)).width(), widths[n - 1]) << n;
    ExpectValidBook();
}

TEST_F(EpubExportTest, AMissingTemplateOrEmptyIndexWritesNoBook)
{
    {
        CDtpDocument empty;
        empty.m_bAutoDelete = FALSE;
        empty.m_nDocKind = 24;
        // The hook lives in this inner block, so its calls are not counted with those of the
        // second export.
        AfxMessageBoxHook hook(IDOK);
        PublishingCommands(empty).OnExportEpub();
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(QString(hook.Calls()[0].text), QStringLiteral("至少要選取一個項目！"));
    }
    AddPage(400, 300);
    // Stands where the new book would go: a failed export must leave it as it was.
    apptest::WriteFile(m_book, "an earlier book");
    g_strEpubReadyDir = m_dir.path() + QStringLiteral("/noepub/");
    AfxMessageBoxHook hook(IDOK);
    PublishingCommands(m_doc).OnExportEpub();
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_TRUE(QString(hook.Calls()[0].text).contains(QStringLiteral("xhreport0001/page1.xhtml")));
    EXPECT_EQ(apptest::ReadFile(m_book), QByteArray("an earlier book"));
    // The export stops at the first page's template, before the package files are written.
    EXPECT_FALSE(QFileInfo::exists(Scratch() + QStringLiteral("content.opf")));
    EXPECT_FALSE(QFileInfo::exists(m_book + QStringLiteral(".part")));
}

} // namespace
