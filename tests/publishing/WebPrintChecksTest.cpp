// The document's web-print pre-check services: the 3 mm cut margin, the web-print font lists
// with their style names, and the problem list.
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/core/GdiRecords.h"
#include "framework/dc/CFont.h"
#include "framework/profile/ProfileFile.h"
#include "resources/StringResources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Every test starts with a document of one 827 x 1169 page and with user and program folders that
// hold no font list, so a face is known only if the test has listed it.
class WebPrintChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // The font lists are found through these two globals. TearDown restores them because the
        // temporary folder they point into disappears with the fixture.
        m_savedUser = g_strUserDir;
        m_savedProg = g_strProgDir;
        g_strUserDir = CString(m_tmp.path() + QStringLiteral("/user/"));
        g_strProgDir = CString(m_tmp.path() + QStringLiteral("/prog/"));
        QDir().mkpath(g_strUserDir);
        QDir().mkpath(g_strProgDir);
        auto* page = new CDtpPage(827, 1169, 0, 0, FALSE);
        page->m_pDocument = &m_doc;
        m_doc.m_pages.AddTail(page);
    }
    void TearDown() override
    {
        g_strUserDir = m_savedUser;
        g_strProgDir = m_savedProg;
    }
    // Adds one face to a section of the folder's Fonts.ini, as both key and value; repeated calls
    // build up the list. The folder must end in a slash, since the file name is appended directly.
    void List(const QString& section, const QString& face, const QString& folder)
    {
        ASSERT_TRUE(WritePrivateProfileStringW(section, face, face, folder + QStringLiteral("Fonts.ini")));
    }
    // Everything except the face, weight and italic flag stays zero, so the checks can depend on
    // these three alone.
    static LOGFONTW Font(const QString& face, LONG weight, BYTE italic)
    {
        LOGFONTW lf{};
        CFont::SetFaceName(lf, face);
        lf.lfWeight = weight;
        lf.lfItalic = italic;
        return lf;
    }
    QTemporaryDir m_tmp;
    CString m_savedUser, m_savedProg;
    CDtpDocument m_doc;
};

} // namespace

// 3 mm is 3 / 25.4 * 100 = 11.81 units. On this page the left and top edges must therefore be at
// 12 or more, the right edge at 815 or less and the bottom edge at 1157 or less, because 1169 -
// 11.81 = 1157.19. The all-zero second rectangle touches the page corner and fails by itself,
// which leaves the verdict to the first.
TEST_F(WebPrintChecks, CutMarginLiesBetweenElevenAndTwelveUnitsFromEachEdge)
{
    struct Case {
        RECT r1, r2;
        BOOL inside;
    } cases[] = {
        {{12, 12, 800, 1150}, {0, 0, 0, 0}, TRUE},
        {{11, 12, 800, 1150}, {0, 0, 0, 0}, FALSE},   // the left edge at 11 is too near
        {{12, 11, 800, 1150}, {0, 0, 0, 0}, FALSE},
        {{12, 12, 815, 1150}, {0, 0, 0, 0}, TRUE},    // 827 - 11.81 = 815.19
        {{12, 12, 816, 1150}, {0, 0, 0, 0}, FALSE},
        {{12, 12, 800, 1158}, {0, 0, 0, 0}, FALSE},
        {{0, 0, 827, 1169}, {100, 100, 200, 200}, TRUE},   // either rectangle will do
        {{0, 0, 827, 1169}, {0, 0, 0, 0}, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_doc.IsInsideCutMargin(c.r1, c.r2, 0), c.inside)
            << c.r1.left << "," << c.r1.top << "," << c.r1.right << "," << c.r1.bottom;
    // A page that does not exist holds nothing.
    EXPECT_FALSE(m_doc.IsInsideCutMargin(RECT{100, 100, 200, 200}, RECT{100, 100, 200, 200}, 1));
}

// A face passes if its plain name is listed, or its name with the suffix for exactly its style.
// Mono at 700 and italic looks for "Mono" and "Mono Bold Italic"; only "Mono Bold" is listed, so
// it fails.
TEST_F(WebPrintChecks, FontListsKnowStyledFacesAndDropTheVerticalPrefix)
{
    const QString user = g_strUserDir;
    List(QStringLiteral("EngFonts"), QStringLiteral("Arial"), user);
    List(QStringLiteral("EngFonts"), QStringLiteral("Serif Bold Italic"), user);
    List(QStringLiteral("EngFonts"), QStringLiteral("Mono Bold"), user);
    List(QStringLiteral("ChnFonts"), QStringLiteral("標楷體"), user);
    struct Case {
        const char16_t* face;
        LONG weight;
        BYTE italic;
        BOOL allowed;
    } cases[] = {
        {u"Arial", 400, 0, TRUE},
        {u"arial", 400, 0, TRUE},             // names match ignoring case
        {u"Arial", 700, 1, TRUE},             // the plain face covers its styles
        {u"Serif", 700, 1, TRUE},             // " Bold Italic" is listed
        {u"Serif", 700, 0, FALSE},            // " Bold" is not, nor the plain face
        {u"Mono", 700, 0, TRUE},
        {u"Mono", 700, 1, FALSE},             // " Bold" alone does not help a bold italic face
        {u"Mono", 600, 0, FALSE},             // 600 and 800 are regular weights
        {u"Mono", 800, 0, FALSE},
        {u"@標楷體", 400, 0, TRUE},           // the vertical-font prefix is dropped
        {u"細明體", 400, 0, FALSE},
        {u"", 400, 0, FALSE},
        {u"@", 400, 0, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_doc.IsWebPrintFont(Font(QString::fromUtf16(c.face), c.weight, c.italic)), c.allowed)
            << QString::fromUtf16(c.face).toStdString() << " " << c.weight << " " << int(c.italic);

    // Starts at a value that none of the calls should return, so the checks prove that the
    // function really sets it: 0 for EngFonts, 1 for ChnFonts and -1 when the face is in neither.
    int nList = 7;
    EXPECT_EQ(QString(CDtpDocument::MapWebPrintFont(CString(u"標楷體"), &nList)), QStringLiteral("標楷體"));
    EXPECT_EQ(nList, 1);
    // The result has the spelling of the list, "Arial", and not that of the request.
    EXPECT_EQ(QString(CDtpDocument::MapWebPrintFont(CString(u"ARIAL"), &nList)), QStringLiteral("Arial"));
    EXPECT_EQ(nList, 0);
    EXPECT_TRUE(CDtpDocument::MapWebPrintFont(CString(u"Nothing"), &nList).IsEmpty());
    EXPECT_EQ(nList, -1);
}

// One document is asked again after each change to the files, so the lists must be read afresh on
// every call; an answer remembered from the first check would fail the later ones.
TEST_F(WebPrintChecks, TheProgramFoldersListServesUntilTheUserHasOne)
{
    // No list anywhere: every face fails.
    EXPECT_FALSE(m_doc.IsWebPrintFont(Font(QStringLiteral("Arial"), 400, 0)));
    List(QStringLiteral("EngFonts"), QStringLiteral("Arial"), g_strProgDir);
    EXPECT_TRUE(m_doc.IsWebPrintFont(Font(QStringLiteral("Arial"), 400, 0)));
    // The user's own list decides once it exists.
    List(QStringLiteral("EngFonts"), QStringLiteral("Tahoma"), g_strUserDir);
    // Arial is still in the program folder's list, yet it is refused: the user's list replaces
    // that one and is not merged with it.
    EXPECT_FALSE(m_doc.IsWebPrintFont(Font(QStringLiteral("Arial"), 400, 0)));
    EXPECT_TRUE(m_doc.IsWebPrintFont(Font(QStringLiteral("Tahoma"), 400, 0)));
}

TEST_F(WebPrintChecks, ProblemsAreAppendedWithTheirMessage)
{
    // The message texts are looked up by number in the string resources, so these must be
    // installed before the first problem is added.
    StringResources::Install();
    m_doc.AddWebPrintIssue(3, nullptr, 62500);
    m_doc.AddWebPrintIssue(4, nullptr, 62501);
    ASSERT_EQ(m_doc.m_webPrintIssues.size(), 2u);
    // Problems keep the order in which they were added, each with its first argument unchanged and
    // the text belonging to its message number. That text already ends in CR LF.
    EXPECT_EQ(m_doc.m_webPrintIssues[0].nArgument, 3);
    EXPECT_EQ(QString(m_doc.m_webPrintIssues[0].strMessage),
              QStringLiteral("印刷文稿製作時, 文字編排請離裁切線3mm以外, 以避免裁切時裁到字樣。\r\n"));
    EXPECT_EQ(m_doc.m_webPrintIssues[1].nArgument, 4);
    EXPECT_EQ(QString(m_doc.m_webPrintIssues[1].strMessage),
              QStringLiteral("印刷文件必須使用本軟體所搭配的文鼎字型或系統字型。請重新確認!\r\n"));
}
