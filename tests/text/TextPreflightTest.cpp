// The web-print pre-checks of text boxes and titles: too near the cut line, a font outside the
// web-print lists, both, neither; turned boxes; an empty month grid is skipped.
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CFont.h"
#include "framework/profile/ProfileFile.h"
#include "resources/StringResources.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace {

// Each test gets a fresh fixture: a document holding one page of 500 by 400, and a global user
// folder that points at a temporary directory whose Fonts.ini lists Arial alone. The tests build
// their objects on the stack, attach them to this document and read the results back from it.
class TextPreflight : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        ASSERT_TRUE(m_tmp.isValid());
        // The folder is a global that outlives the fixture, so the old value is kept for TearDown
        // to put back before m_tmp removes its directory.
        m_savedUser = g_strUserDir;
        g_strUserDir = CString(m_tmp.path() + QStringLiteral("/"));
        ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("EngFonts"), QStringLiteral("Arial"),
                                               QStringLiteral("Arial"), m_tmp.path() + QStringLiteral("/Fonts.ini")));
        // The document is a member of the fixture, not a heap object, so it must not delete
        // itself.
        m_doc.m_bAutoDelete = FALSE;
        auto* page = new CDtpPage(500, 400, 0, 0, FALSE);
        page->m_pDocument = &m_doc;
        m_doc.m_pages.AddTail(page);
    }
    void TearDown() override { g_strUserDir = m_savedUser; }
    // Keeps the order in which the issues were recorded, so comparing the lists also checks that
    // the cut line message comes before the font message.
    std::vector<QString> Messages() const
    {
        std::vector<QString> out;
        for (const auto& issue : m_doc.m_webPrintIssues)
            out.push_back(QString(issue.strMessage));
        return out;
    }
    QTemporaryDir m_tmp;
    CString m_savedUser;
    CDtpDocument m_doc;
};

// Compared as whole strings, closing line break included.
const QString kNearCut = QStringLiteral("印刷文稿製作時, 文字編排請離裁切線3mm以外, 以避免裁切時裁到字樣。\r\n");
const QString kBadFont = QStringLiteral("印刷文件必須使用本軟體所搭配的文鼎字型或系統字型。請重新確認!\r\n");

// The result is 0 for a pass and 2 for a failure; it stays 2 when both checks fail, so it does not
// count the issues. fontsOk follows the font alone: a box on the cut line in Arial leaves it TRUE.
struct Case {
    const char* name;
    CRect position;
    int angle;
    const char16_t* face;
    int result;
    std::vector<QString> messages;
    BOOL fontsOk;
};

// An edge 5 units from the page border is too near, as with left 5, or right 495 on the 500 wide
// page. The turned box is 460 by 40 upright; after a quarter turn it is 460 tall and cannot fit
// the page height of 400.
const Case kCases[] = {
    {"inside, listed font", CRect(50, 50, 300, 200), 0, u"Arial", 0, {}, TRUE},
    {"on the cut line", CRect(5, 50, 300, 200), 0, u"Arial", 2, {kNearCut}, TRUE},
    {"font not listed", CRect(50, 50, 300, 200), 0, u"Tahoma", 2, {kBadFont}, FALSE},
    {"both", CRect(50, 50, 495, 200), 0, u"Tahoma", 2, {kNearCut, kBadFont}, FALSE},
    // A wide box fits upright but its quarter turn reaches past the page's top and bottom.
    {"turned past the edge", CRect(20, 180, 480, 220), 90, u"Arial", 2, {kNearCut}, TRUE},
};

} // namespace

TEST_F(TextPreflight, TextBoxesRecordTheCutLineAndTheFont)
{
    for (const Case& c : kCases) {
        // All cases share one document. Without this reset the FALSE flag and the messages of
        // "both" would still be there when the last case expects TRUE and one message.
        m_doc.m_webPrintIssues.clear();
        m_doc.m_bWebPrintFontsOk = TRUE;
        CDrawText text(&c.position, FALSE, 0);
        text.m_pDocument = &m_doc;
        text.m_strText = CString(u"文字");
        text.m_nAngle = c.angle;
        CFont::SetFaceName(text.m_logFont, QString::fromUtf16(c.face));
        EXPECT_EQ(text.PreflightCheck(0), c.result) << c.name;
        EXPECT_EQ(Messages(), c.messages) << c.name;
        EXPECT_EQ(m_doc.m_bWebPrintFontsOk, c.fontsOk) << c.name;
        // An issue holds the address of the box itself, so this runs while text is still alive,
        // and nArgument gives back the 0 passed to PreflightCheck.
        for (const auto& issue : m_doc.m_webPrintIssues) {
            EXPECT_EQ(issue.pObject, &text);
            EXPECT_EQ(issue.nArgument, 0);
        }
    }
}

TEST_F(TextPreflight, TitlesRecordTheCutLineAndTheFont)
{
    for (const Case& c : kCases) {
        m_doc.m_webPrintIssues.clear();
        m_doc.m_bWebPrintFontsOk = TRUE;
        CDrawTitle title(c.position);
        title.m_pDocument = &m_doc;
        title.m_nAngle = c.angle;
        // The outline fills the frame: position and outline tell the same.
        title.m_rectOutlineBounds = c.position;
        CFont::SetFaceName(title.m_logFont, QString::fromUtf16(c.face));
        EXPECT_EQ(title.PreflightCheck(0), c.result) << c.name;
        EXPECT_EQ(Messages(), c.messages) << c.name;
        EXPECT_EQ(m_doc.m_bWebPrintFontsOk, c.fontsOk) << c.name;
    }
}

TEST_F(TextPreflight, ATitleNearTheCutLineWithItsOutlineInsidePasses)
{
    // Upright, either the frame or the outline may keep the margin; turned, only the turned
    // outline counts.
    CDrawTitle title(CRect(5, 50, 300, 200));
    title.m_pDocument = &m_doc;
    CFont::SetFaceName(title.m_logFont, QStringLiteral("Arial"));
    // The frame's left edge at 5 fails in kCases, where the outline fills it; here the outline
    // starts at 20, and that is enough to pass.
    title.m_rectOutlineBounds = RECT{20, 60, 290, 190};
    EXPECT_EQ(title.PreflightCheck(0), 0);
    title.m_position = CRect(20, 180, 480, 220);
    // Upright this outline is 440 by 30 and clear of every edge; turned, it is 440 tall on a page
    // of 400.
    title.m_rectOutlineBounds = RECT{30, 185, 470, 215};
    title.m_nAngle = 90;
    EXPECT_EQ(title.PreflightCheck(0), 2);
    // The list was not cleared in between, so a single message also shows that the first check
    // recorded nothing.
    EXPECT_EQ(Messages(), std::vector<QString>{kNearCut});
}

TEST_F(TextPreflight, AnEmptyMonthGridIsNotChecked)
{
    // The grid covers the whole page and uses an unlisted font, so it would fail on both counts if
    // it were checked; 0 and an empty list can only come from the skip.
    const CRect r(0, 0, 500, 400);
    CDrawText grid(&r, TRUE, 0);
    grid.m_pDocument = &m_doc;
    grid.m_strText.Empty();
    CFont::SetFaceName(grid.m_logFont, QStringLiteral("Tahoma"));
    EXPECT_EQ(grid.PreflightCheck(0), 0);
    EXPECT_TRUE(m_doc.m_webPrintIssues.empty());
}
