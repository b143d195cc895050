// CEdit: notifications on typing and on SetWindowText (one-line and multi-line as Windows
// differs), input-method commits, the text limit with EN_MAXTEXT, selections in UTF-16 units,
// lines of a multi-line box, ES_NUMBER, read-only, paste, the width of a box without
// ES_AUTOHSCROLL.
#include "CtrlTestSupport.h"

#include "framework/ctrl/CEdit.h"
#include "framework/ctrl/ControlFactory.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace ctrltest;
namespace win = velmet::test::win;

namespace {

// Types, commits and pastes into CEdit boxes, then checks the text kept and the EN_ notifications
// the parent counted. EditFixture supplies a parent with one focused box, and make has to succeed
// before a test uses either. Where only the style differs, a table or loop runs the same steps for
// each one. Positions count UTF-16 units with a line break as two, which the expected numbers in
// the selection and line tests depend on.
constexpr int ID = 40;

// The parent is declared first, so the edit box is destroyed before the window it belongs to.
struct EditFixture {
    CtrlParent parent;
    CEdit edit;

    // Returns true only if both windows were created and the box really has the focus. The focus
    // change leaves an EN_SETFOCUS in the parent's notes, so tests that need an empty list clear
    // it themselves.
    bool make(DWORD style, const CRect& rc = CRect(10, 10, 210, 34))
    {
        if (!parent.CreateParent())
            return false;
        if (!edit.Create(WS_VISIBLE | WS_BORDER | style, rc, &parent, ID))
            return false;
        edit.SetFocus();
        return CWnd::GetFocus() == &edit;
    }
    // Keeps the three codes about the text in order of arrival and drops the others, such as the
    // focus notice from make.
    std::vector<UINT> changes() const
    {
        std::vector<UINT> out;
        for (UINT c : parent.codes(WM_COMMAND, ID))
            if (c == EN_CHANGE || c == EN_UPDATE || c == EN_MAXTEXT)
                out.push_back(c);
        return out;
    }
};

} // namespace

TEST(CEdit, TypingSendsUpdateThenChangeAndSetsModify)
{
    EditFixture f;
    ASSERT_TRUE(f.make(ES_AUTOHSCROLL));
    win::typeKeys(&f.edit, QStringLiteral("ab"));
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"ab"));
    // Each character brings its own pair, EN_UPDATE before EN_CHANGE, so two characters give four
    // codes.
    EXPECT_EQ(f.changes(), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(f.edit.GetModify());
    f.edit.SetModify(FALSE);
    EXPECT_FALSE(f.edit.GetModify());
    EXPECT_EQ(f.parent.countCode(WM_COMMAND, EN_SETFOCUS, ID), 1);
}

// The expected count differs by kind: replacing the text reports one EN_CHANGE from a one-line box
// and none from a multi-line box.
struct SetTextCase {
    const char* name;
    DWORD style;
    int changes; // EN_CHANGE after SetWindowText
};

class CEditSetText : public ::testing::TestWithParam<SetTextCase> {};

TEST_P(CEditSetText, SetWindowTextNotifiesAsWindowsDoesAndClearsModify)
{
    const SetTextCase& c = GetParam();
    EditFixture f;
    ASSERT_TRUE(f.make(c.style, CRect(10, 10, 210, 80)));
    // Typing first sets the modify flag, so the check that SetWindowText clears it means
    // something. The notices from this key are then thrown away.
    win::typeKeys(&f.edit, QStringLiteral("x"));
    f.parent.notes.clear();
    f.edit.SetWindowText(CString(u"第一行\r\n第二行"));
    EXPECT_EQ(f.parent.countCode(WM_COMMAND, EN_CHANGE, ID), c.changes);
    EXPECT_FALSE(f.edit.GetModify());
    if (c.style & ES_MULTILINE) {
        EXPECT_EQ(f.edit.GetWindowText(), CString(u"第一行\r\n第二行"));
        // Three characters, two units for the line break and three more characters make 8.
        EXPECT_EQ(f.edit.GetWindowTextLength(), 8);
        EXPECT_EQ(f.edit.GetLineCount(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(CEdit, CEditSetText,
                         ::testing::Values(SetTextCase{"OneLine", ES_AUTOHSCROLL, 1},
                                           SetTextCase{"MultiLine", ES_MULTILINE | ES_AUTOVSCROLL, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A box made with a text (a dialog template's, say) reports no change for it: a dialog's
// change handler runs first for what happens after the dialog is set up.
TEST(CEdit, TheTextABoxIsCreatedWithIsNoChange)
{
    ControlFactory::RegisterBuiltins();
    for (const DWORD style : {DWORD(ES_AUTOHSCROLL), DWORD(ES_MULTILINE)}) {
        CtrlParent parent;
        ASSERT_TRUE(parent.CreateParent());
        CEdit edit;
        ASSERT_TRUE(edit.CreateEx(0, u"Edit", u"已有的字", WS_CHILD | WS_VISIBLE | WS_BORDER | style, CRect(10, 10, 210, 60),
                                  &parent, ID));
        EXPECT_EQ(edit.GetWindowText(), CString(u"已有的字"));
        EXPECT_EQ(parent.countCode(WM_COMMAND, EN_CHANGE, ID), 0) << style;
        EXPECT_EQ(parent.countCode(WM_COMMAND, EN_UPDATE, ID), 0) << style;
        // The counterpart to the zero counts above: a later SetWindowText does notify in a
        // one-line box, so the silence at creation is not due to a missing path to the parent.
        edit.SetWindowText(CString(u"新"));
        EXPECT_EQ(parent.countCode(WM_COMMAND, EN_CHANGE, ID), (style & ES_MULTILINE) ? 0 : 1) << style;
    }
}

TEST(CEdit, InputMethodCommitInsertsChineseAtTheCaret)
{
    for (const DWORD style : {DWORD(ES_AUTOHSCROLL), DWORD(ES_MULTILINE)}) {
        EditFixture f;
        ASSERT_TRUE(f.make(style, CRect(10, 10, 210, 60)));
        f.edit.SetWindowText(CString(u"ab"));
        // Places the caret between "a" and "b", so the commit has text on both sides.
        f.edit.SetSel(1, 1);
        // The composing text is only provisional; the commit replaces it, and none of it may
        // remain in the window text.
        win::preeditText(&f.edit, QStringLiteral("ㄓㄨㄥ"));
        win::commitText(&f.edit, QStringLiteral("中文"));
        EXPECT_EQ(f.edit.GetWindowText(), CString(u"a中文b")) << style;
        int s = 0, e = 0;
        f.edit.GetSel(s, e);
        // The caret ends behind the inserted text: position 1 plus two characters is 3.
        EXPECT_EQ(s, 3);
        EXPECT_EQ(e, 3);
        EXPECT_GE(f.parent.countCode(WM_COMMAND, EN_CHANGE, ID), 1);
        EXPECT_TRUE(f.edit.GetModify());
    }
}

TEST(CEdit, LimitStopsTypingAndCommitsWithMaxText)
{
    EditFixture f;
    ASSERT_TRUE(f.make(ES_AUTOHSCROLL));
    EXPECT_EQ(f.edit.GetLimitText(), 30000u);
    f.edit.LimitText(4);
    win::typeKeys(&f.edit, QStringLiteral("ab"));
    f.parent.notes.clear();
    // Two of four places are taken, so two of the three characters fit. The cut commit sends one
    // EN_MAXTEXT, not one per lost character.
    win::commitText(&f.edit, QStringLiteral("中文字"));
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"ab中文")) << "the commit is cut at the limit";
    EXPECT_EQ(f.parent.countCode(WM_COMMAND, EN_MAXTEXT, ID), 1);
    win::typeKeys(&f.edit, QStringLiteral("z"));
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"ab中文"));
    EXPECT_EQ(f.parent.countCode(WM_COMMAND, EN_MAXTEXT, ID), 2);

    // Typing over a selection fits again; SetWindowText is not held to the limit.
    f.edit.SetSel(0, 1);
    win::typeKeys(&f.edit, QStringLiteral("Q"));
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"Qb中文"));
    f.edit.SetWindowText(CString(u"123456"));
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"123456"));
    // A limit of 0 does not mean no text: it raises the limit above the default of 30000.
    f.edit.LimitText(0);
    EXPECT_GT(f.edit.GetLimitText(), 30000u);
}

TEST(CEdit, PasteIsCutAtTheLimit)
{
    EditFixture f;
    ASSERT_TRUE(f.make(ES_AUTOHSCROLL));
    f.edit.LimitText(3);
    QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
    f.edit.Paste();
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"123"));
    EXPECT_EQ(f.parent.countCode(WM_COMMAND, EN_MAXTEXT, ID), 1);
    // A selection from 0 to -1 covers the whole text.
    f.edit.SetSel(0, -1);
    f.edit.Cut();
    EXPECT_EQ(f.edit.GetWindowText(), CString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("123"));
    // Cut has replaced the "12345" on the clipboard with "123", which fits the limit of 3 exactly.
    win::pressKey(&f.edit, 'V', Qt::ControlModifier);
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"123"));
}

TEST(CEdit, SelectionCountsUtf16UnitsAcrossASurrogatePair)
{
    EditFixture f;
    ASSERT_TRUE(f.make(ES_AUTOHSCROLL));
    f.edit.SetWindowText(CString(QStringLiteral("A\U0001F600B")));
    // The character outside the basic plane takes two units, so the length is 1 + 2 + 1 = 4, and
    // the selection from 1 to 3 covers just that character.
    EXPECT_EQ(f.edit.GetWindowTextLength(), 4);
    f.edit.SetSel(1, 3);
    int s = 0, e = 0;
    f.edit.GetSel(s, e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 3);
    // The form without arguments packs the start into the low word and the end into the high word.
    EXPECT_EQ(f.edit.GetSel(), DWORD(MAKELONG(1, 3)));
    f.edit.ReplaceSel(u"x");
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"AxB"));
    EXPECT_TRUE(f.edit.GetModify());
    f.edit.SetSel(0, -1);
    f.edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 3);
    f.edit.SetSel(-1, 0);
    f.edit.GetSel(s, e);
    EXPECT_EQ(s, e) << "-1 removes the selection";
}

TEST(CEdit, MultiLinePositionsCountLineBreaksAsTwoUnits)
{
    EditFixture f;
    ASSERT_TRUE(f.make(ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, CRect(10, 10, 210, 90)));
    f.edit.SetWindowText(CString(u"ab\r\ncde\r\nf"));
    EXPECT_EQ(f.edit.GetLineCount(), 3);
    // "ab" takes 0 and 1 and its break 2 and 3, so "cde" starts at 4; its break takes 7 and 8, so
    // "f" starts at 9. A line past the last gives -1.
    EXPECT_EQ(f.edit.LineIndex(0), 0);
    EXPECT_EQ(f.edit.LineIndex(1), 4);
    EXPECT_EQ(f.edit.LineIndex(2), 9);
    EXPECT_EQ(f.edit.LineIndex(3), -1);
    // The argument is a character position, not a line number: 5 falls inside "cde", whose length
    // is 3.
    EXPECT_EQ(f.edit.LineLength(5), 3);
    EXPECT_EQ(f.edit.LineFromChar(9), 2);
    char16_t buf[8] = {};
    // The first unit of the buffer states its size, as EM_GETLINE expects. The text is then read
    // by the returned length, not up to a terminator.
    buf[0] = 8;
    const int n = f.edit.GetLine(1, buf, 8);
    EXPECT_EQ(QString::fromUtf16(buf, n), QStringLiteral("cde"));

    // From 4 to 7 is "cde" without its line break, so the break after it survives the replacement.
    f.edit.SetSel(4, 7);
    int s = 0, e = 0;
    f.edit.GetSel(s, e);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 7);
    f.edit.ReplaceSel(u"X\r\nY");
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"ab\r\nX\r\nY\r\nf"));

    // Position 2 is the end of "ab", before its break. Return adds another break there, which
    // makes an empty second line and five lines in all.
    f.edit.SetSel(2, 2);
    win::pressKey(&f.edit, VK_RETURN, {}, QStringLiteral("\r"));
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"ab\r\n\r\nX\r\nY\r\nf"));
    EXPECT_EQ(f.edit.GetLineCount(), 5);
}

// Pairs the Latin-1 characters typed with the text the style should leave in the box.
struct FilterCase {
    const char* name;
    DWORD style;
    const char* typed;
    const char16_t* kept;
};

class CEditFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(CEditFilter, StyleDecidesWhatTypingKeeps)
{
    const FilterCase& c = GetParam();
    EditFixture f;
    ASSERT_TRUE(f.make(c.style));
    win::typeKeys(&f.edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(f.edit.GetWindowText(), CString(c.kept));
}

// A refused character is skipped without stopping the rest: from "a1b2" the number box keeps "12".
INSTANTIATE_TEST_SUITE_P(CEdit, CEditFilter,
                         ::testing::Values(FilterCase{"NumberKeepsDigits", ES_AUTOHSCROLL | ES_NUMBER, "a1b2", u"12"},
                                           FilterCase{"ReadOnlyKeepsNothing", ES_AUTOHSCROLL | ES_READONLY, "ab", u""},
                                           FilterCase{"PasswordKeepsAll", ES_AUTOHSCROLL | ES_PASSWORD, "ab", u"ab"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CEdit, WithoutAutoHScrollTheBoxHoldsWhatItsWidthShows)
{
    EditFixture f;
    ASSERT_TRUE(f.make(0, CRect(10, 10, 60, 34)));
    win::typeKeys(&f.edit, QString(20, QLatin1Char('W')));
    // How many letters fit depends on the font, so only the bounds are checked: some were kept,
    // but not all 20.
    const int kept = f.edit.GetWindowTextLength();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 20);
    EXPECT_GE(f.parent.countCode(WM_COMMAND, EN_MAXTEXT, ID), 1);
}

TEST(CEdit, KillFocusAndUndo)
{
    EditFixture f;
    ASSERT_TRUE(f.make(ES_AUTOHSCROLL));
    CEdit other;
    ASSERT_TRUE(other.Create(WS_VISIBLE | WS_BORDER, CRect(10, 40, 100, 60), &f.parent, ID + 1));
    win::typeKeys(&f.edit, QStringLiteral("abc"));
    EXPECT_TRUE(f.edit.CanUndo());
    EXPECT_TRUE(f.edit.Undo());
    // How much one Undo takes back is left open; the text only has to differ from "abc".
    EXPECT_NE(f.edit.GetWindowText(), CString(u"abc"));
    // Moving the focus must tell the parent twice, once for each box, and the ids keep the two
    // notices apart.
    other.SetFocus();
    EXPECT_EQ(f.parent.countCode(WM_COMMAND, EN_KILLFOCUS, ID), 1);
    EXPECT_EQ(f.parent.countCode(WM_COMMAND, EN_SETFOCUS, ID + 1), 1);
}
