// The label-sheet dialog and its style list "Paper.lst": lines read and written back byte for
// byte, styles kept upright, lines that cannot be a sheet left out with the others kept, the
// name look-up, the style families of the document kinds, the controls' range rules, save,
// save as (with the name box), delete, OK, and pictures of the dialog.
#include "support/ModalAnswer.h"
#include "view/ViewTestSupport.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/CStyleName.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "publishing/CDlgStick.h"
#include "view/DrawLabelShape.h"
#include "resources/DocumentDialogs.h"
#include "resources/LabelDialogs.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

// "Paper.lst" bytes: the mark FF FE, then the text as UTF-16LE.
QByteArray ListBytes(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    // A QString's size counts 16-bit units, hence the factor 2. The units are copied in the
    // machine's byte order, which has to be little-endian to match the mark.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// The fields are category, name, paper height and width, top and left margin, rows, columns, cell
// height and width, row gap, column gap, shape, orientation mark and a closing field. Heights come
// before widths. This sheet uses 10 + 5 * 50.8 = 264 mm of the 297 mm height.
const QString kCard = QStringLiteral("4, Card, 297.0, 210.0,  10.0,  15.0, 5, 2,  50.8,  90.0,   0.0,   0.0, 0, 1, 0\r\n");
// The second style of category 4 has a row gap, so it shows errors in turning or dropping gaps
// that the first one would hide.
const QString kWide = QStringLiteral("4, Wide, 297.0, 210.0,  12.0,  10.0, 4, 2,  60.0,  95.0,   5.0,   0.0, 1, 1, 0\r\n");
// Three columns of 70 mm fill the 210 mm width exactly, with a left margin of 0, so zero margins
// and a full sheet are valid.
const QString kLabels = QStringLiteral("0, 標籤, 297.0, 210.0,  12.9,   0.0, 8, 3,  33.9,  70.0,   0.0,   0.0, 0, 1, 0\r\n");
// For a disc the cell height of 117 is the outer diameter and the cell width of 41 is the hole,
// not the two sides of a box.
const QString kDisc = QStringLiteral("1, Disc, 297.0, 210.0,  21.5,  46.5, 2, 1, 117.0,  41.0,  20.0,   0.0, 2, 1, 0\r\n");

// A test writes its own "Paper.lst" into a temporary user folder, opens the dialog on it, drives
// the controls by calling the handlers directly and then compares the document, the dialog's style
// or the file's bytes.
class LabelSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The user folder is a program-wide setting. It is saved here and put back in TearDown, so
        // later tests don't look into a directory that is gone.
        m_savedUser = g_strUserDir;
        g_strUserDir = CString(m_dir.path() + QStringLiteral("/"));
        // The first run copies the file under the program folder's lower-case name.
        m_path = m_dir.path() + QStringLiteral("/paper.lst");
        m_doc.m_bAutoDelete = FALSE;
        m_doc.m_nDocKind = CDtpDocument::kindBusinessCard;
    }
    void TearDown() override
    {
        // The window goes before the object that owns it, and this also happens when a failed
        // assertion ended the test early.
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
        // The name-box answer of a test captures its local variables by reference, so it must be
        // replaced before another test could run it.
        velmet::test::AnswerModal<CStyleName>({});
        win::settle();
        g_strUserDir = m_savedUser;
    }
    void WriteList(const QByteArray& bytes)
    {
        QFile f(m_path);
        // A fatal assertion in a helper leaves just the helper; the test itself goes on after the
        // failure is recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray ReadList() const
    {
        QFile f(m_path);
        // A missing file and an empty one both come back as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The dialog's window for a family, the document's kind and layout variant as given.
    CDlgStick& Open(int nFamily, int nKind, int nVariant = 0)
    {
        // Kind, variant, family and document must be set before Create, because the dialog fills
        // its list and controls while it is being created. A second call replaces the dialog
        // object, so tests destroy the old window first and must not use the earlier reference
        // again.
        m_doc.m_nDocKind = nKind;
        m_doc.m_nLayoutVariant = nVariant;
        m_dlg = std::make_unique<CDlgStick>(nullptr);
        m_dlg->m_nStyleFamily = nFamily;
        m_dlg->m_pDocument = &m_doc;
        EXPECT_TRUE(m_dlg->Create(IDD_LABEL_SHEET, nullptr));
        // The dialog has to be shown, since IsWindowVisible on a control is false while its parent
        // is hidden.
        m_dlg->ShowWindow(SW_SHOW);
        win::settle();
        return *m_dlg;
    }
    static CString ComboText(CDlgStick& dlg, int n)
    {
        CString text;
        dlg.m_comboName.GetLBText(n, text);
        return text;
    }
    static void Choose(CDlgStick& dlg, int n)
    {
        // Setting the selection from code sends no change notification, so the handler is called
        // by hand.
        dlg.m_comboName.SetCurSel(n);
        dlg.OnStyleChange();
    }
    static void Type(CDlgStick& dlg, UINT nID, const QString& text)
    {
        // The controls are read at once here, without waiting for the preview timer that follows
        // real typing.
        dlg.SetDlgItemText(int(nID), CString(text));
        dlg.ControlsToStyle();
    }
    // The colour of the dialog's client area at a point (the picture is kept).
    static QRgb Probe(CDlgStick& dlg, const QString& name, CPoint pt)
    {
        // The picture is saved under the given name on the way, so a failed colour check can be
        // looked at afterwards. A later probe with the same name overwrites it.
        const QImage shot = win::clientOf(&dlg)->grab().toImage();
        shot.save(velmet::test::outputDir(QStringLiteral("publishing")) + QLatin1Char('/') + name +
                  QStringLiteral(".png"));
        // The alpha byte is masked off, so expected colours are plain 0xRRGGBB values.
        return shot.pixel(pt.x, pt.y) & 0xFFFFFFu;
    }

    QTemporaryDir m_dir;
    CString m_savedUser;
    QString m_path;
    // Declared before m_dlg, so it is destroyed after it: the dialog holds a pointer to this
    // document.
    CDtpDocument m_doc;
    std::unique_ptr<CDlgStick> m_dlg;
};

// ---- the file ------------------------------------------------------------------------------------

TEST(PaperListLine, ReadAndWrittenBackByteForByte)
{
    struct Case {
        const char16_t* line;
        const char16_t* written;   // from a portrait document
    };
    // The third case shows the rounding to one decimal: 12.66 becomes 12.7, 4.84 becomes 4.8 and
    // 0.04 becomes 0.0.
    const Case cases[] = {
        // Padded as the program writes it: comes back unchanged.
        {u"4, Card, 297.0, 210.0,  10.0,  15.0, 5, 2,  50.8,  90.0,   0.0,   0.0, 0, 1, 0\r\n",
         u"4, Card, 297.0, 210.0,  10.0,  15.0, 5, 2,  50.8,  90.0,   0.0,   0.0, 0, 1, 0\r\n"},
        // Unpadded: every real is padded to five characters, the orientation mark is the
        // document's and the closing field 0.
        {u"4, Card, 297.0, 210.0, 10.0, 15.0, 5, 2, 50.8, 90.0, 0.0, 0.0, 0, 0, 7",
         u"4, Card, 297.0, 210.0,  10.0,  15.0, 5, 2,  50.8,  90.0,   0.0,   0.0, 0, 1, 0\r\n"},
        // A name in Chinese with blanks inside; more decimals are rounded to one.
        {u"0, 圓形 貼紙, 279.5, 216.0, 12.66, 4.84, 10, 3, 25.4, 66.7, 0.04, 3.2, 2, 1, 0\r\n",
         u"0, 圓形 貼紙, 279.5, 216.0,  12.7,   4.8, 10, 3,  25.4,  66.7,   0.0,   3.2, 2, 1, 0\r\n"},
        // The fourteenth and fifteenth fields may be missing.
        {u"6, Rep, 297.0, 210.0, 21.5, 5.0, 10, 4, 25.4, 48.5, 0.0, 2.0, 1",
         u"6, Rep, 297.0, 210.0,  21.5,   5.0, 10, 4,  25.4,  48.5,   0.0,   2.0, 1, 1, 0\r\n"},
    };
    for (const Case& c : cases) {
        // The second argument is the document's orientation, 1 for portrait. It replaces the mark
        // read from the line, which is why the second case goes in with 0 and comes out with 1.
        auto s = CDlgStick::ParseStyleLine(CString(c.line), 1);
        ASSERT_TRUE(s) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(QString(CDlgStick::FormatStyleLine(*s)), QString::fromUtf16(c.written));
    }

    auto s = CDlgStick::ParseStyleLine(CString(u"4, Card, 297.0, 210.0, 10.0, 15.0, 5, 2, 50.8, 90.0, 0.0, 0.0, 0, 1, 0"), 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->m_nCategory, 4);
    EXPECT_EQ(QString(s->m_strName), QStringLiteral("Card"));
    // Paper and cell heights stand before the widths in the line: 297.0, 210.0 means 210 wide and
    // 297 high, and 50.8, 90.0 means a cell 90 wide and 50.8 high. Reading them the other way
    // round would still give plausible numbers.
    EXPECT_FLOAT_EQ(s->m_fPaperWidth, 210.0f);
    EXPECT_FLOAT_EQ(s->m_fPaperHeight, 297.0f);
    EXPECT_FLOAT_EQ(s->m_fTopMargin, 10.0f);
    EXPECT_FLOAT_EQ(s->m_fLeftMargin, 15.0f);
    EXPECT_EQ(s->m_nRows, 5);
    EXPECT_EQ(s->m_nColumns, 2);
    EXPECT_FLOAT_EQ(s->m_fCellWidth, 90.0f);
    EXPECT_FLOAT_EQ(s->m_fCellHeight, 50.8f);
    EXPECT_EQ(s->m_nShape, 0);
}

TEST(PaperListLine, LinesThatCannotBeASheetAreRefused)
{
    // The lines break one rule apiece, named in the second field: too few fields, zero or negative
    // sizes and counts, negative margins or gaps, values far too large, text where numbers belong,
    // and a line break in the name. Twelve fields are one short of the thirteen that the "Rep"
    // line above gets by with.
    const char16_t* bad[] = {
        u"",
        u"4, Short, 297.0, 210.0, 10.0",
        u"4, Twelve, 297.0, 210.0, 10.0, 15.0, 5, 2, 50.8, 90.0, 0.0, 0.0",
        u"4, NoPaper, 297.0, 0.0, 10.0, 15.0, 5, 2, 50.8, 90.0, 0.0, 0.0, 0, 1, 0",
        u"4, NegPaper, -297.0, 210.0, 10.0, 15.0, 5, 2, 50.8, 90.0, 0.0, 0.0, 0, 1, 0",
        u"4, NoCell, 297.0, 210.0, 10.0, 15.0, 5, 2, 0.0, 90.0, 0.0, 0.0, 0, 1, 0",
        u"4, NegCell, 297.0, 210.0, 10.0, 15.0, 5, 2, 50.8, -90.0, 0.0, 0.0, 0, 1, 0",
        u"4, NoRows, 297.0, 210.0, 10.0, 15.0, 0, 2, 50.8, 90.0, 0.0, 0.0, 0, 1, 0",
        u"4, NegColumns, 297.0, 210.0, 10.0, 15.0, 5, -2, 50.8, 90.0, 0.0, 0.0, 0, 1, 0",
        u"4, ManyRows, 297.0, 210.0, 10.0, 15.0, 100000, 2, 50.8, 90.0, 0.0, 0.0, 0, 1, 0",
        u"4, NegMargin, 297.0, 210.0, -10.0, 15.0, 5, 2, 50.8, 90.0, 0.0, 0.0, 0, 1, 0",
        u"4, NegGap, 297.0, 210.0, 10.0, 15.0, 5, 2, 50.8, 90.0, 0.0, -1.0, 0, 1, 0",
        u"4, Huge, 297.0, 210.0, 10.0, 15.0, 5, 2, 50.8, 1e30, 0.0, 0.0, 0, 1, 0",
        u"4, Words, A4, A4, 10.0, 15.0, 5, 2, 50.8, 90.0, 0.0, 0.0, 0, 1, 0",
        u"4, Two\nLines, 297.0, 210.0, 10.0, 15.0, 5, 2, 50.8, 90.0, 0.0, 0.0, 0, 1, 0",
    };
    // The line itself is printed on failure, so the broken rule can be told from its name.
    for (const char16_t* line : bad)
        EXPECT_FALSE(CDlgStick::ParseStyleLine(CString(line), 1)) << QString::fromUtf16(line).toStdString();
}

TEST(PaperListLine, TurningExchangesEveryPairAndUprightTurnsOnlyWideStyles)
{
    auto s = CDlgStick::ParseStyleLine(CString(kWide), 1);
    ASSERT_TRUE(s);
    CPaperStyle t;
    // RotateStyle changes its argument in place, so it works on a copy and the parsed style stays
    // for comparison.
    t.CopyFrom(*s);
    CDlgStick::RotateStyle(t);
    EXPECT_FLOAT_EQ(t.m_fPaperWidth, 297.0f);
    // Turning swaps width with height, top with left, rows with columns and the two gaps. The 4
    // rows by 2 columns become 2 by 4, the row gap of 5 becomes the column gap, and the 95 by 60
    // cell becomes 60 by 95.
    EXPECT_FLOAT_EQ(t.m_fPaperHeight, 210.0f);
    EXPECT_FLOAT_EQ(t.m_fTopMargin, 10.0f);
    EXPECT_FLOAT_EQ(t.m_fLeftMargin, 12.0f);
    EXPECT_EQ(t.m_nRows, 2);
    EXPECT_EQ(t.m_nColumns, 4);
    EXPECT_FLOAT_EQ(t.m_fRowGap, 0.0f);
    EXPECT_FLOAT_EQ(t.m_fColumnGap, 5.0f);
    EXPECT_FLOAT_EQ(t.m_fCellWidth, 60.0f);
    EXPECT_FLOAT_EQ(t.m_fCellHeight, 95.0f);
    // The turned paper is 297 wide and 210 high, so it is turned again. Two turns must give back
    // the starting style, for which Differs returns 0.
    CDlgStick::MakeUpright(t);
    EXPECT_EQ(t.Differs(*s), 0);
    CDlgStick::MakeUpright(t);   // already upright: stays
    EXPECT_EQ(t.Differs(*s), 0);
}

TEST(PaperListLine, SharedHelpers)
{
    int n = 17;
    // The arguments are the value, its replacement and the two limits. TRUE tells the caller that
    // the value was out of range and has been replaced: 17 lies above 16 and becomes 4.
    EXPECT_TRUE(CDlgStick::ResetIfOutOfRange(n, 4, 1, 16));
    EXPECT_EQ(n, 4);
    // A value within the limits is left alone and the replacement 9 is not used.
    EXPECT_FALSE(CDlgStick::ResetIfOutOfRange(n, 9, 1, 16));
    EXPECT_EQ(n, 4);
    float f = 44.5f;
    EXPECT_TRUE(CDlgStick::ResetIfOutOfRangeF(f, 20.0f, 15.0f, 44.0f));
    EXPECT_FLOAT_EQ(f, 20.0f);
    f = 15.0f;
    // The limits themselves are allowed, so 15.0 passes a range starting at 15.0.
    EXPECT_FALSE(CDlgStick::ResetIfOutOfRangeF(f, 20.0f, 15.0f, 44.0f));
    EXPECT_TRUE(CDlgStick::EqualToDecimals(297.04f, 297.0f, 1));
    EXPECT_FALSE(CDlgStick::EqualToDecimals(297.1f, 297.0f, 1));
    // Digits past the wanted decimals are cut and not rounded: 2.9 and 2.1 both become 2, while
    // rounding would give 3 and 2.
    EXPECT_TRUE(CDlgStick::EqualToDecimals(2.9f, 2.1f, 0));
}

TEST_F(LabelSheetTest, FileOfGoodAndMalformedLinesKeepsTheGoodAndWritesThemBackExactly)
{
    // Three lines can't be read as a sheet: the short one, the one with zero rows and the blank
    // one. They stand between good lines, so a reader that stopped at the first bad line would
    // lose styles.
    WriteList(ListBytes(kCard + QStringLiteral("4, Short, 297.0\r\n") + kLabels +
                        QStringLiteral("4, Zero, 297.0, 210.0, 10.0, 15.0, 0, 2, 50.8, 90.0, 0.0, 0.0, 0, 1, 0\r\n") +
                        QStringLiteral("\r\n") + kDisc));
    CDlgStick dlg(nullptr);
    AfxMessageBoxHook hook(IDOK);
    // Bad lines are dropped without a message, and the family given here doesn't limit what is
    // loaded: the label and disc styles of other families must be kept, or writing the list would
    // delete them.
    ASSERT_TRUE(dlg.ReadPaperList(4));
    EXPECT_TRUE(hook.Calls().empty());
    ASSERT_EQ(dlg.m_styles.size(), 3u);
    EXPECT_EQ(QString(dlg.m_styles[1]->m_strName), QStringLiteral("標籤"));
    ASSERT_TRUE(dlg.WritePaperList());
    // Writing keeps the order of the good lines and doesn't bring back the dropped ones.
    EXPECT_EQ(ReadList(), ListBytes(kCard + kLabels + kDisc));
}

TEST_F(LabelSheetTest, FindStyleIsExactAndLooksAtEveryFamily)
{
    WriteList(ListBytes(kLabels + kCard + kDisc));
    CDlgStick dlg(nullptr);
    ASSERT_TRUE(dlg.ReadPaperList(4));
    // The result is a position in the whole list, not in the family's combo box: Card is the
    // second line of the file and gives 1.
    EXPECT_EQ(dlg.FindStyle(CString(u"Card")), 1);
    EXPECT_EQ(dlg.FindStyle(CString(u"標籤")), 0);
    EXPECT_EQ(dlg.FindStyle(CString(u"Disc")), 2);
    // Case and trailing blanks count, and an empty name finds nothing; -1 stands for not found.
    EXPECT_EQ(dlg.FindStyle(CString(u"card")), -1);
    EXPECT_EQ(dlg.FindStyle(CString(u"Card ")), -1);
    EXPECT_EQ(dlg.FindStyle(CString()), -1);
}

TEST_F(LabelSheetTest, MissingOrEmptyFileIsReportedAndTheDialogStillOpens)
{
    {
        AfxMessageBoxHook hook(IDOK);
        CDlgStick& dlg = Open(4, CDtpDocument::kindBusinessCard);
        // Without a list file there are two messages: the first names the user folder, the second
        // says that "Paper.lst" cannot be opened.
        ASSERT_EQ(hook.Calls().size(), 2u);
        EXPECT_TRUE(QString(hook.Calls()[0].text).contains(m_dir.path())) << hook.Calls()[0].text.toStdString();
        EXPECT_EQ(QString(hook.Calls()[1].text), QStringLiteral("無法開啟 Paper.lst 檔案."));
        EXPECT_EQ(dlg.m_comboName.GetCount(), 0);
        // With no style to show, the controls still get usable values: one row, A4 paper and the
        // rectangle.
        EXPECT_EQ(QString(dlg.GetDlgItemText(IDC_STICK_ROWS)), QStringLiteral("1"));
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_STICK_A4), 1u);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_STICK_RECT), 1u);
        EXPECT_FALSE(QFile::exists(m_path));
        // The window must be gone before the next Open replaces the dialog object.
        dlg.DestroyWindow();
    }
    // A file whose lines are all unusable counts as empty, which gives a different message from a
    // missing one.
    WriteList(ListBytes(QStringLiteral("4, Bad, 1\r\n")));
    AfxMessageBoxHook hook(IDOK);
    CDlgStick& dlg = Open(4, CDtpDocument::kindBusinessCard);
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(QString(hook.Calls()[0].text), QStringLiteral("檔案 Paper.lst 是空的."));
    EXPECT_EQ(dlg.m_comboName.GetCount(), 0);
    // Opening the dialog must not rewrite the list, so the unreadable line is still there for the
    // user to repair.
    EXPECT_EQ(ReadList(), ListBytes(QStringLiteral("4, Bad, 1\r\n")));
}

// ---- the families --------------------------------------------------------------------------------

TEST_F(LabelSheetTest, EachFamilyOffersItsOwnStylesAndControls)
{
    // Category 4 has two styles and the others one, which lets the same loop check the Delete
    // button in both states.
    WriteList(ListBytes(kLabels + kCard + kDisc + kWide +
                        QStringLiteral("5, Book, 297.0, 210.0, 11.0, 7.5, 2, 2, 135.0, 95.0, 5.0, 5.0, 0, 1, 0\r\n") +
                        QStringLiteral("7, Figure, 297.0, 210.0, 18.5, 15.0, 1, 1, 260.0, 180.0, 0.0, 0.0, 0, 1, 0\r\n")));
    // The three flags choose the expected set of controls: disc for hole and outer diameter,
    // figure for a fixed cell size, book for a fixed number of columns.
    struct Case {
        int family;
        int kind;
        std::vector<const char16_t*> names;
        bool disc;
        bool figure;
        bool book;
    };
    const Case cases[] = {
        {4, CDtpDocument::kindBusinessCard, {u"Card", u"Wide"}, false, false, false},
        {0, CDtpDocument::kindSticker, {u"標籤"}, false, false, false},
        {1, CDtpDocument::kindCdLabel, {u"Disc"}, true, false, false},
        {7, CDtpDocument::kindCartoonFigure, {u"Figure"}, false, true, false},
        {5, 18, {u"Book"}, false, false, true},
    };
    for (const Case& c : cases) {
        CDlgStick& dlg = Open(c.family, c.kind);
        // The count is asserted because the loop below reads the combo box by index.
        ASSERT_EQ(dlg.m_comboName.GetCount(), int(c.names.size())) << c.family;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(QString(ComboText(dlg, int(i))), QString::fromUtf16(c.names[i]));
        EXPECT_EQ(dlg.m_comboName.GetCurSel(), 0);
        auto visible = [&](UINT id) { return dlg.GetDlgItem(int(id))->IsWindowVisible() != FALSE; };
        auto enabled = [&](UINT id) { return dlg.GetDlgItem(int(id))->IsWindowEnabled() != FALSE; };
        // A disc swaps the height label for the outer and inner ones and offers neither rectangle
        // nor rounded rectangle. A figure shows just the rectangle and no Letter paper, and a book
        // has no rounded or elliptic cells.
        EXPECT_EQ(visible(IDC_STICK_OUTER_LABEL), c.disc) << c.family;
        EXPECT_EQ(visible(IDC_STICK_INNER_LABEL), c.disc);
        EXPECT_EQ(visible(IDC_STICK_HEIGHT_LABEL), !c.disc);
        EXPECT_EQ(visible(IDC_STICK_RECT), !c.disc);
        EXPECT_EQ(visible(IDC_STICK_ROUNDRECT), !c.disc && !c.figure && !c.book);
        EXPECT_EQ(visible(IDC_STICK_ELLIPSE), !c.figure && !c.book);
        EXPECT_EQ(visible(IDC_STICK_LETTER), !c.figure);
        // Figures keep their cell width and books their column count, so those boxes are disabled,
        // not hidden; the user can still read the values.
        EXPECT_EQ(enabled(IDC_STICK_CELL_WIDTH), !c.figure);
        EXPECT_EQ(enabled(IDC_STICK_COLUMNS), !c.book);
        EXPECT_EQ(enabled(IDC_STICK_ROWS), true);
        // Delete only while there is more than one entry.
        EXPECT_EQ(dlg.m_btnDelete.IsWindowEnabled() != FALSE, c.names.size() > 1);
        win::grabPng(&dlg, QStringLiteral("publishing"),
                     QStringLiteral("label-sheet-family-%1").arg(c.family));
        dlg.DestroyWindow();
    }
}

TEST_F(LabelSheetTest, TheDocumentsOwnStyleIsShownWhenItHasOne)
{
    WriteList(ListBytes(kCard + kWide));
    // The flag tells the dialog that the document carries a style of its own, which then goes
    // before the first style of the list.
    m_doc.m_bPaperStyleInUse = TRUE;
    m_doc.m_paperStyle.m_nCategory = 4;
    m_doc.m_paperStyle.m_strName = CString(u"Mine");
    m_doc.m_paperStyle.m_nRows = 3;
    CDlgStick& dlg = Open(4, CDtpDocument::kindBusinessCard);
    // "Mine" is not in the file, so it is added to the two listed names and selected.
    ASSERT_EQ(dlg.m_comboName.GetCount(), 3);
    EXPECT_EQ(QString(ComboText(dlg, dlg.m_comboName.GetCurSel())), QStringLiteral("Mine"));
    EXPECT_EQ(dlg.m_style.m_nRows, 3);
    // A name already in the combo box is selected, whatever its case.
    dlg.DestroyWindow();
    // The combo box finds "Wide" for "WIDE", unlike FindStyle, which compares exactly. No third
    // entry is added.
    m_doc.m_paperStyle.m_strName = CString(u"WIDE");
    CDlgStick& again = Open(4, CDtpDocument::kindBusinessCard);
    EXPECT_EQ(again.m_comboName.GetCount(), 2);
    EXPECT_EQ(again.m_comboName.GetCurSel(), 1);
    // A matching name selects the entry, but the values stay the document's: 3 rows, not the 4 of
    // the listed "Wide".
    EXPECT_EQ(again.m_style.m_nRows, 3);
}

// ---- the controls --------------------------------------------------------------------------------

TEST_F(LabelSheetTest, LandscapeDocumentShowsTheStyleTurnedAndStoresItUpright)
{
    WriteList(ListBytes(kCard + kWide));
    // Layout variant 1 makes the document landscape. "Card" is then shown turned: the margins 10
    // and 15 change places, 5 rows by 2 columns become 2 by 5, and the 90 by 50.8 cell becomes
    // 50.8 by 90.
    CDlgStick& dlg = Open(4, CDtpDocument::kindBusinessCard, 1);
    EXPECT_EQ(dlg.m_bPortrait, 0);
    const CPaperStyle& s = dlg.m_style;
    EXPECT_FLOAT_EQ(s.m_fPaperWidth, 297.0f);
    EXPECT_FLOAT_EQ(s.m_fPaperHeight, 210.0f);
    EXPECT_FLOAT_EQ(s.m_fTopMargin, 15.0f);
    EXPECT_FLOAT_EQ(s.m_fLeftMargin, 10.0f);
    EXPECT_EQ(s.m_nRows, 2);
    EXPECT_EQ(s.m_nColumns, 5);
    EXPECT_FLOAT_EQ(s.m_fCellWidth, 50.8f);
    EXPECT_FLOAT_EQ(s.m_fCellHeight, 90.0f);
    EXPECT_EQ(QString(dlg.GetDlgItemText(IDC_STICK_COLUMNS)), QStringLiteral("5"));
    // The paper is recognised as A4 in either orientation, here as 297 by 210.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_STICK_A4), 1u);
    win::grabPng(&dlg, QStringLiteral("publishing"), QStringLiteral("label-sheet-landscape"));

    // Saved again, the style is upright; the orientation mark is the document's.
    AfxMessageBoxHook yes(IDYES);
    dlg.OnSave();
    // The whole list is rewritten, so the mark changes to 0 on both lines although just "Card" was
    // saved. All sizes match the upright originals, which shows that the turned values were turned
    // back first.
    EXPECT_EQ(ReadList(), ListBytes(QString(kCard).replace(QStringLiteral("0, 1, 0\r\n"), QStringLiteral("0, 0, 0\r\n")) +
                                    QString(kWide).replace(QStringLiteral("1, 1, 0\r\n"), QStringLiteral("1, 0, 0\r\n"))));
}

TEST_F(LabelSheetTest, CountsGapsAndSizesKeepTheirRanges)
{
    WriteList(ListBytes(kCard + kWide + kDisc));
    AfxMessageBoxHook hook(IDOK);
    CDlgStick& dlg = Open(4, CDtpDocument::kindBusinessCard);
    Choose(dlg, 1);   // Wide: 4 rows, row gap 5
    EXPECT_FLOAT_EQ(dlg.m_style.m_fRowGap, 5.0f);
    EXPECT_TRUE(dlg.GetDlgItem(int(IDC_STICK_ROW_GAP))->IsWindowEnabled());
    // A single row has no gap, so the gap is set to 0 and its box disabled. Otherwise a hidden 5
    // mm would stay in the style.
    Type(dlg, IDC_STICK_ROWS, QStringLiteral("1"));
    EXPECT_EQ(dlg.m_style.m_nRows, 1);
    EXPECT_FLOAT_EQ(dlg.m_style.m_fRowGap, 0.0f);
    EXPECT_FALSE(dlg.GetDlgItem(int(IDC_STICK_ROW_GAP))->IsWindowEnabled());
    // Earlier messages are dropped so that the count below covers the one refused entry.
    hook.Clear();
    // 17 is above the limit of 16. The last valid value, 1, comes back in the style as well as in
    // the box.
    Type(dlg, IDC_STICK_ROWS, QStringLiteral("17"));
    EXPECT_EQ(dlg.m_style.m_nRows, 1);
    EXPECT_EQ(QString(dlg.GetDlgItemText(IDC_STICK_ROWS)), QStringLiteral("1"));
    EXPECT_EQ(hook.Calls().size(), 1u);   // the range message
    Type(dlg, IDC_STICK_TOP, QStringLiteral("1000"));
    // The refused 1000 leaves the 12.0 of "Wide" in place.
    EXPECT_FLOAT_EQ(dlg.m_style.m_fTopMargin, 12.0f);
    Type(dlg, IDC_STICK_CELL_WIDTH, QStringLiteral("80.5"));
    EXPECT_FLOAT_EQ(dlg.m_style.m_fCellWidth, 80.5f);
    // The paper radios set the paper size.
    dlg.CheckRadioButton(IDC_STICK_A4, IDC_STICK_A6, IDC_STICK_LETTER);
    dlg.OnPaperClicked();
    EXPECT_FLOAT_EQ(dlg.m_style.m_fPaperWidth, 216.0f);
    EXPECT_FLOAT_EQ(dlg.m_style.m_fPaperHeight, 279.5f);
    // Typing waits for the preview timer.
    dlg.SetDlgItemText(int(IDC_STICK_LEFT), CString(u"20"));
    // The box already says 20, but the style keeps 10 until the timer fires. Code that reads
    // m_style straight after typing sees the old value.
    EXPECT_FLOAT_EQ(dlg.m_style.m_fLeftMargin, 10.0f);
    dlg.OnTimer(CDlgStick::kPreviewTimer);
    EXPECT_FLOAT_EQ(dlg.m_style.m_fLeftMargin, 20.0f);
    dlg.DestroyWindow();

    // Disc mode: inner 15 to 44, outer 72 to 120; the pitch is the outer diameter.
    CDlgStick& disc = Open(1, CDtpDocument::kindCdLabel);
    EXPECT_FLOAT_EQ(disc.m_style.m_fCellWidth, 41.0f);
    // 50 is beyond the hole's limit of 44 and the old 41 stays, while the limit value 15 is
    // accepted. The outer diameter follows the same pattern with 121 and 72.
    Type(disc, IDC_STICK_CELL_WIDTH, QStringLiteral("50"));
    EXPECT_FLOAT_EQ(disc.m_style.m_fCellWidth, 41.0f);
    Type(disc, IDC_STICK_CELL_WIDTH, QStringLiteral("15"));
    EXPECT_FLOAT_EQ(disc.m_style.m_fCellWidth, 15.0f);
    Type(disc, IDC_STICK_CELL_HEIGHT, QStringLiteral("121"));
    EXPECT_FLOAT_EQ(disc.m_style.m_fCellHeight, 117.0f);
    Type(disc, IDC_STICK_CELL_HEIGHT, QStringLiteral("72"));
    EXPECT_FLOAT_EQ(disc.m_style.m_fCellHeight, 72.0f);
    // Rows and columns count from 1. The second disc starts at the top margin plus one diameter
    // plus the row gap: 21.5 + 72 + 20 = 113.5.
    const CPaperStyle::MmBox cell = disc.GetCellRect(2, 1);
    EXPECT_DOUBLE_EQ(cell.top, 21.5 + 72.0 + 20.0);
    EXPECT_DOUBLE_EQ(cell.right - cell.left, 72.0);
    // The hole is centred in its disc: (72 - 15) / 2 = 28.5 mm from the disc's edge, so its left
    // side is at 46.5 + 28.5 = 75.
    const CPaperStyle::MmBox hole = disc.GetHoleRect(1, 1);
    EXPECT_DOUBLE_EQ(hole.left, 46.5 + (72.0 - 15.0) / 2);
    EXPECT_DOUBLE_EQ(hole.right - hole.left, 15.0);
    // Two columns of 117 mm discs from 46.5 mm go past 210 mm.
    Type(disc, IDC_STICK_CELL_HEIGHT, QStringLiteral("117"));
    Type(disc, IDC_STICK_COLUMNS, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(disc.GetCellRect(1, 2).left, 46.5 + 117.0);
    // Argument 0 checks the height and 1 the width. Two rows end at 21.5 + 2 * 117 + 20 = 275.5,
    // inside 297; two columns end at 46.5 + 2 * 117 = 280.5, past 210.
    EXPECT_FALSE(disc.ExceedsPaper(0));
    EXPECT_TRUE(disc.ExceedsPaper(1));
    disc.DrawPreview();
    win::grabPng(&disc, QStringLiteral("publishing"), QStringLiteral("label-sheet-disc-overflow"));
}

TEST_F(LabelSheetTest, OverflowShowsRedAndOkAsksFirst)
{
    WriteList(ListBytes(kCard + kWide));
    CDlgStick& dlg = Open(4, CDtpDocument::kindBusinessCard);
    // A point just inside the frame lies beside the paper, on the background whose colour tells
    // whether the sheet fits.
    const CPoint corner(dlg.m_rectFrame.left + 2, dlg.m_rectFrame.top + 2);
    EXPECT_EQ(Probe(dlg, QStringLiteral("label-sheet-card"), corner), qRgb(210, 210, 210) & 0xFFFFFFu);
    EXPECT_EQ(Probe(dlg, QStringLiteral("label-sheet-card"), dlg.m_rectPaper.TopLeft() + CPoint(2, 2)), 0xFFFFFFu);
    // The first cell's outline, light grey, 10 mm from the paper's top.
    const CRect cell = dlg.MapToPreview(dlg.GetCellRect(1, 1));
    EXPECT_EQ(Probe(dlg, QStringLiteral("label-sheet-card"), CPoint(cell.CenterPoint().x, cell.top)), 0xC8C8C8u);

    // 50.8 mm sits exactly at the paper's bottom edge in one decimal: no overflow.
    Type(dlg, IDC_STICK_TOP, QStringLiteral("43"));
    EXPECT_FALSE(dlg.ExceedsPaper(-1));
    Type(dlg, IDC_STICK_TOP, QStringLiteral("43.5"));
    EXPECT_TRUE(dlg.ExceedsPaper(0));
    // The preview is redrawn explicitly, so that the probe sees the colour for the new margin.
    dlg.DrawPreview();
    EXPECT_EQ(Probe(dlg, QStringLiteral("label-sheet-overflow"), corner), 0xFF0000u);

    AfxMessageBoxHook cancel(IDCANCEL);
    // Cancelling the question keeps the dialog open and hands nothing over: the document still has
    // its own top margin of 12.7 and not the 43.5 typed above.
    dlg.OnOK();
    ASSERT_EQ(cancel.Calls().size(), 1u);
    EXPECT_EQ(QString(cancel.Calls()[0].text), QStringLiteral("方格超出紙張範圍，可能影響列印結果，是否要繼續？"));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_FLOAT_EQ(m_doc.m_paperStyle.m_fTopMargin, 12.7f);
}

TEST_F(LabelSheetTest, OkGivesTheDocumentTheStyleAndNamesAnEditedOneCurrentSettings)
{
    WriteList(ListBytes(kCard + kWide));
    CDlgStick& dlg = Open(4, CDtpDocument::kindBusinessCard);
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsWindowVisible());
    // An unedited style keeps its name from the list, and the document gets the values with it.
    EXPECT_EQ(QString(m_doc.m_paperStyle.m_strName), QStringLiteral("Card"));
    EXPECT_EQ(m_doc.m_paperStyle.m_nRows, 5);
    EXPECT_FLOAT_EQ(m_doc.m_paperStyle.m_fCellHeight, 50.8f);
    dlg.DestroyWindow();

    CDlgStick& edited = Open(4, CDtpDocument::kindBusinessCard);
    // The top margin now differs from the listed "Card" with its 10.0. The document must not carry
    // that name for other values, so the style is passed on under the name for current settings.
    Type(edited, IDC_STICK_TOP, QStringLiteral("12"));
    edited.OnOK();
    EXPECT_EQ(QString(m_doc.m_paperStyle.m_strName), QStringLiteral("目前設定"));
    EXPECT_FLOAT_EQ(m_doc.m_paperStyle.m_fTopMargin, 12.0f);
    // The file is unchanged.
    EXPECT_EQ(ReadList(), ListBytes(kCard + kWide));
}

// ---- save, save as, delete -----------------------------------------------------------------------

TEST_F(LabelSheetTest, SaveOverwritesTheNamedStyleAfterTheQuestion)
{
    WriteList(ListBytes(kCard + kWide));
    CDlgStick& dlg = Open(4, CDtpDocument::kindBusinessCard);
    // This changes the style in the dialog alone; the list on disk still has 15.0 until the save
    // is confirmed.
    Type(dlg, IDC_STICK_LEFT, QStringLiteral("16"));
    {
        AfxMessageBoxHook no(IDNO);
        dlg.OnSave();
        ASSERT_EQ(no.Calls().size(), 1u);
        EXPECT_EQ(QString(no.Calls()[0].text), QStringLiteral("舊樣式將會被覆蓋.\n是否繼續?"));
        EXPECT_EQ(ReadList(), ListBytes(kCard + kWide));
    }
    AfxMessageBoxHook yes(IDYES);
    dlg.OnSave();
    // The style is replaced in its place, with the same padding, and the line after it is
    // unchanged.
    EXPECT_EQ(ReadList(), ListBytes(QString(kCard).replace(QStringLiteral(" 15.0"), QStringLiteral(" 16.0")) + kWide));
    // A name that is not in the list has nothing to save.
    dlg.m_comboName.SetWindowText(CString(u"Other"));
    dlg.ControlsToStyle();
    yes.Clear();
    dlg.OnSave();
    // The overwrite question comes first and the missing name is noticed after Yes, hence two
    // messages with the refusal second.
    ASSERT_EQ(yes.Calls().size(), 2u);
    EXPECT_EQ(QString(yes.Calls()[1].text), QStringLiteral("沒有樣式名稱可儲存."));
}

TEST_F(LabelSheetTest, SaveAsAsksTheNameBoxWhichRefusesBadAndTakenNames)
{
    WriteList(ListBytes(kLabels + kCard));
    CDlgStick& dlg = Open(4, CDtpDocument::kindBusinessCard);
    // The list has two styles but just one of category 4; the button follows the family's count,
    // so that a family can't lose its last style here.
    EXPECT_FALSE(dlg.m_btnDelete.IsWindowEnabled());
    int runs = 0;
    // The function runs in place of the box's modal loop: it checks the box as the dialog set it
    // up, then returns the user's answer.
    velmet::test::AnswerModal<CStyleName>([&](CStyleName& box) -> INT_PTR {
        ++runs;
        EXPECT_EQ(box.m_pParentWnd, &dlg);
        // The box starts with the current name, which as it stands would be refused as taken.
        EXPECT_EQ(QString(box.m_strName), QStringLiteral("Card"));
        EXPECT_EQ(box.CheckName(CString()), CStyleName::IDS_NAME_INVALID);
        // A comma separates the fields of a list line, so a name containing one could not be read
        // back.
        EXPECT_EQ(box.CheckName(CString(u"a,b")), CStyleName::IDS_NAME_INVALID);
        // The name for current settings is reserved for edited styles that aren't saved.
        EXPECT_EQ(box.CheckName(CString(u"目前設定")), CStyleName::IDS_NAME_INVALID);
        // Taken in any family, compared exactly.
        EXPECT_EQ(box.CheckName(CString(u"Card")), CStyleName::IDS_NAME_EXISTS);
        EXPECT_EQ(box.CheckName(CString(u"標籤")), CStyleName::IDS_NAME_EXISTS);
        EXPECT_EQ(box.CheckName(CString(u"card")), 0u);
        // The window is created just for the picture and closed again; the name set afterwards is
        // what the dialog reads on IDOK.
        EXPECT_TRUE(box.Create(IDD_STYLE_NAME, &dlg));
        box.ShowWindow(SW_SHOW);
        win::settle();
        win::grabPng(&box, QStringLiteral("publishing"), QStringLiteral("style-name-box"));
        box.DestroyWindow();
        box.m_strName = CString(u"我的名片");
        return IDOK;
    });
    Type(dlg, IDC_STICK_ROWS, QStringLiteral("4"));
    dlg.OnSaveAs();
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(dlg.m_styles.size(), 3u);
    EXPECT_EQ(dlg.m_styles[2]->m_nCategory, 4);
    // The list holds three styles, while the combo box shows the two of this family, with the new
    // one selected.
    EXPECT_EQ(dlg.m_comboName.GetCount(), 2);
    EXPECT_EQ(QString(ComboText(dlg, dlg.m_comboName.GetCurSel())), QStringLiteral("我的名片"));
    EXPECT_TRUE(dlg.m_btnDelete.IsWindowEnabled());
    // The new line goes to the end of the file and carries the edited 4 rows. "Card" keeps its 5,
    // so saving under a new name doesn't touch the style it started from.
    EXPECT_EQ(ReadList(), ListBytes(kLabels + kCard +
                                    QStringLiteral("4, 我的名片, 297.0, 210.0,  10.0,  15.0, 4, 2,  50.8,  90.0,   0.0,   0.0, 0, 1, 0\r\n")));

    // Cancel in the name box adds nothing.
    velmet::test::AnswerModal<CStyleName>([](CStyleName&) -> INT_PTR { return IDCANCEL; });
    dlg.OnSaveAs();
    EXPECT_EQ(dlg.m_styles.size(), 3u);
}

TEST_F(LabelSheetTest, DeletingTheLastEntrySelectsThePreviousOne)
{
    // The label style between the two cards makes combo position 1 differ from list position 2.
    // Deleting by the combo position would remove the wrong style.
    WriteList(ListBytes(kCard + kLabels + kWide));
    CDlgStick& dlg = Open(4, CDtpDocument::kindBusinessCard);
    Choose(dlg, 1);
    ASSERT_EQ(QString(dlg.m_style.m_strName), QStringLiteral("Wide"));
    {
        AfxMessageBoxHook no(IDNO);
        dlg.OnDelete();
        EXPECT_EQ(QString(no.Calls()[0].text), QStringLiteral("本樣式將會被刪除.\n是否繼續?"));
        EXPECT_EQ(dlg.m_styles.size(), 3u);
    }
    AfxMessageBoxHook yes(IDYES);
    dlg.OnDelete();
    ASSERT_EQ(dlg.m_comboName.GetCount(), 1);
    EXPECT_EQ(dlg.m_comboName.GetCurSel(), 0);
    // After the last entry is deleted the selection moves to the one before it, and the controls
    // must load that style, here with its 5 rows.
    EXPECT_EQ(QString(dlg.m_style.m_strName), QStringLiteral("Card"));
    EXPECT_EQ(dlg.m_style.m_nRows, 5);
    EXPECT_FALSE(dlg.m_btnDelete.IsWindowEnabled());
    // The label style of the other family survives the rewrite.
    EXPECT_EQ(ReadList(), ListBytes(kCard + kLabels));
    // A name that is not saved cannot be deleted.
    dlg.m_comboName.SetWindowText(CString(u"Other"));
    dlg.ControlsToStyle();
    yes.Clear();
    // As with saving, the question is asked first and the unknown name refused after Yes; the file
    // stays as it was.
    dlg.OnDelete();
    ASSERT_EQ(yes.Calls().size(), 2u);
    EXPECT_EQ(QString(yes.Calls()[1].text), QStringLiteral("沒有樣式名稱可刪除."));
    EXPECT_EQ(ReadList(), ListBytes(kCard + kLabels));
}

TEST_F(LabelSheetTest, AFileThatCannotBeWrittenIsReportedAndKept)
{
    WriteList(ListBytes(kCard + kWide));
    CDlgStick& dlg = Open(4, CDtpDocument::kindBusinessCard);
    // The folder cannot take the new file: the list path names a folder.
    dlg.m_strListPath = CString(m_dir.path() + QStringLiteral("/missing/Paper.lst"));
    AfxMessageBoxHook yes(IDYES);
    dlg.OnSave();
    // The overwrite question counts as a message too; the failure to open the list is the third.
    ASSERT_EQ(yes.Calls().size(), 3u);
    EXPECT_EQ(QString(yes.Calls()[2].text), QStringLiteral("無法開啟 Paper.lst 檔案."));
    EXPECT_EQ(ReadList(), ListBytes(kCard + kWide));
}

TEST(LabelShape, OutlinesByShapeAndNothingForOtherCodes)
{
    // A 60 by 30 cell filled black on white: the corner shows which outline was drawn.
    struct Case {
        int shape;
        bool corner;   // the cell's corner pixel is filled
        bool middle;   // its centre is filled
    };
    // Shape 0 fills the cell up to its corner. Shapes 1 and 2 leave the corner white but fill the
    // middle. Codes outside 0 to 2 draw nothing, so both pixels stay white.
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, false, true}, {3, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        QImage image(80, 50, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The device context ends with this block, so drawing is finished before the image is
            // read.
            CDC dc(&image);
            CBrush black;
            black.CreateSolidBrush(RGB(0, 0, 0));
            dc.SelectObject(&black);
            DrawLabelShape(&dc, CRect(10, 10, 70, 40), c.shape);
        }
        // The pixel (11, 11) is one step inside the cell's corner at (10, 10), and (40, 25) is the
        // centre of the cell from 10 to 70 by 10 to 40.
        EXPECT_EQ((image.pixel(11, 11) & 0xFFFFFFu) == 0, c.corner) << c.shape;
        EXPECT_EQ((image.pixel(40, 25) & 0xFFFFFFu) == 0, c.middle) << c.shape;
    }
}

} // namespace
