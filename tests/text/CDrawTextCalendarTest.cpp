// The display text: year and month formats and placeholders, name-list fields with and without
// a chosen record, and year and month labels following the calendar.
#include "settings/PrintState.h"
#include "document/CDtpDocument.h"
#include "framework/dc/CDC.h"
#include "resources/StringResources.h"
#include "text/CDrawText.h"
#include "text/SexagenaryYearName.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

CString S(const char16_t* s) { return CString(s); }

// Reformats text on an image's device context; the display text it built.
CString Display(CDrawText& text, BOOL* pReplaced = nullptr)
{
    // The image only gives the text something to be measured on. It is declared before the device
    // context that uses it, so it is destroyed after it.
    QImage image(400, 300, QImage::Format_RGB32);
    CDC dc(&image);
    // Reformat returns TRUE only when a name-list field was filled from a record; calendar
    // placeholders do not count.
    const BOOL b = text.Reformat(&dc);
    if (pReplaced)
        *pReplaced = b;
    return text.m_strDisplay;
}

// A document whose name list has rows 0 to 4; row r holds "name r" and "col k r".
class NameListText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The position within the chosen rows is a global, so it is reset before and after each
        // test to keep one test from changing the next.
        g_nNameListRow = 0;
        doc.m_nameList.SetCaptions(S(u"姓名, 第一欄, 第二欄, 第三欄, 第四欄, 第五欄\n"));
        for (int r = 0; r < 5; ++r) {
            std::vector<CString> extras;
            for (int k = 1; k <= 5; ++k)
                extras.push_back(CString(QStringLiteral("col%1 %2").arg(k).arg(r)));
            doc.m_nameList.AddRow(CString(QStringLiteral("name %1").arg(r)), extras, CString());
        }
        text.m_pDocument = &doc;
    }
    void TearDown() override { g_nNameListRow = 0; }
    // Row 0's name becomes name; its other fields stay.
    void SetFirstName(const CString& name)
    {
        std::vector<CString> extras;
        // Starts at 1 because column 0 is the name, which SetRow takes separately.
        for (int k = 1; k < NameList::kTextColumns; ++k)
            extras.push_back(doc.m_nameList.GetValue(0, k));
        doc.m_nameList.SetRow(0, name, extras, doc.m_nameList.GetPicture(0));
    }
    // Replaces the document's array of chosen rows, freeing the previous one. An empty list leaves
    // a null pointer and a count of 0.
    void Choose(std::initializer_list<int> rows)
    {
        delete[] doc.m_pChosenRows;
        doc.m_pChosenRows = rows.size() ? new int[rows.size()] : nullptr;
        int i = 0;
        for (int r : rows)
            doc.m_pChosenRows[i++] = r;
        doc.m_nChosenRowCount = int(rows.size());
    }

    CDtpDocument doc;
    // Declared after doc and so destroyed before it, which keeps the document pointer inside text
    // valid for its whole life.
    CDrawText text{CRect(0, 0, 300, 200)};
};

}  // namespace

TEST(CalendarFormats, YearsInTheFourStyles)
{
    struct Case { int year, style; const char16_t* text; };
    // Style 2 counts 1912 as year 1, so 2013 is 102 and 2010 is 99; from 100 on the digits are
    // written one by one. There is no year 0: 1911 is one before, and 1900 is 1912 - 1900 = 12
    // before. An unknown style gives an empty text, not a missing one.
    const Case cases[] = {
        {2013, 0, u"2013"},   {2013, 1, u"二○一三"}, {2013, 2, u"一○二"},  {2013, 3, u"癸巳"},
        {1911, 2, u"前一"},   {1912, 2, u"一"},       {1921, 2, u"十"},     {1922, 2, u"十一"},
        {1931, 2, u"二十"},   {1932, 2, u"二十一"},   {2011, 2, u"一○○"},  {2010, 2, u"九十九"},
        {1900, 2, u"前十二"}, {2014, 3, u"甲午"},     {2013, 4, u""},       {9999, 0, u"9999"},
    };
    for (const Case& c : cases) {
        const std::optional<CString> r = FormatCalendarYear(c.year, c.style);
        // Stops here when there is no value, since the next line dereferences the optional.
        ASSERT_TRUE(r.has_value()) << c.year;
        EXPECT_EQ(*r, S(c.text)) << c.year << " style " << c.style;
    }
    EXPECT_FALSE(FormatCalendarYear(10000, 0).has_value());
    // A year before 0 (no stored year is) still gives numerals only.
    EXPECT_EQ(FormatCalendarYear(-12, 1).value_or(CString()), S(u"一二"));
    EXPECT_EQ(FormatCalendarYear(0, 2).value_or(CString()), S(u"前一九一二"));
    // The cycle has 60 names and year 4 is its first, so year 3 has the last. For 2013, (2013 - 4)
    // % 60 = 29 gives the thirtieth name.
    EXPECT_EQ(SexagenaryYearName(4), S(u"甲子"));
    EXPECT_EQ(SexagenaryYearName(3), S(u"癸亥"));
    EXPECT_TRUE(SexagenaryYearName(-1).IsEmpty());
}

TEST(CalendarFormats, MonthsInTheFourStyles)
{
    struct Case { int month, style; const char16_t* text; };
    const Case cases[] = {
        {8, 0, u"8"}, {8, 1, u"AUG"}, {8, 2, u"August"}, {8, 3, u"八"}, {11, 3, u"十一"}, {12, 1, u"DEC"}, {1, 2, u"January"}, {5, 7, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCalendarMonth(c.month, c.style).value_or(CString("none")), S(c.text)) << c.month << "/" << c.style;
    EXPECT_FALSE(FormatCalendarMonth(0, 0).has_value());
    EXPECT_FALSE(FormatCalendarMonth(13, 2).has_value());
}

TEST(CalendarPlaceholders, YearAndMonthLabelsShowTheirCalendar)
{
    struct Case { int role, year, month; const char16_t* stored; const char16_t* shown; };
    // Role 7 is a year label and role 8 a month label. Each knows only its own placeholders, and
    // <C> means a year in one and a month in the other. A value that cannot be formatted removes
    // its placeholder and leaves the text around it.
    const Case cases[] = {
        {7, 2013, 1, u"<#>年", u"2013年"},
        {7, 2013, 1, u"<C>", u"二○一三"},
        {7, 2013, 1, u"民國<M>年", u"民國一○二年"},
        {7, 2013, 1, u"<N>", u"癸巳"},
        {7, 2013, 1, u"<#>/<#> <X> <c>", u"2013/2013 <X> <c>"},   // only the listed ones, case-sensitive
        {7, 10000, 1, u"<#>年<C>", u"年"},                       // beyond 9999: removed
        {8, 2013, 8, u"<J> <#>", u"August 8"},
        {8, 2013, 8, u"<j>", u"AUG"},
        {8, 2013, 8, u"<C>月", u"八月"},
        {8, 2013, 13, u"<J>!", u"!"},
        {8, 2013, 8, u"<N>", u"<N>"},                              // a year placeholder in a month label
        {0, 2013, 8, u"<#>", u"<#>"},                              // an ordinary box has none
    };
    for (const Case& c : cases) {
        CDrawText text(CRect(0, 0, 400, 100));
        text.m_nCalendarRole = c.role;
        text.m_wYear = WORD(c.year);
        text.m_wMonth = WORD(c.month);
        text.m_strText = S(c.stored);
        // Starts as TRUE so that the check below proves Reformat returned FALSE.
        BOOL replaced = TRUE;
        EXPECT_EQ(Display(text, &replaced), S(c.shown)) << QString::fromUtf16(c.stored).toStdString();
        EXPECT_FALSE(replaced);
        EXPECT_EQ(text.m_strText, S(c.stored));   // the stored text keeps its placeholders
    }
}

TEST(CalendarPlaceholders, EmptyTextsAndMonthGridsLayNothingOut)
{
    CDrawText empty(CRect(0, 0, 400, 100));
    // An old display text and an old line are put in first, so the test sees that Reformat clears
    // them.
    empty.m_strDisplay = CString("old");
    empty.m_lines.emplace_back(&empty);
    EXPECT_TRUE(Display(empty).IsEmpty());
    EXPECT_TRUE(empty.m_lines.empty());

    const CRect r(0, 0, 400, 300);
    CDrawText grid(&r, TRUE, 0x27);
    grid.m_strText = CString("x");
    // For a month grid Reformat returns at once, so this line must still be there afterwards.
    grid.m_lines.emplace_back(&grid);
    BOOL replaced = TRUE;
    Display(grid, &replaced);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(grid.m_lines.size(), 1u);   // untouched
}

TEST_F(NameListText, FieldOfTheChosenRecord)
{
    // Position 0 of the chosen rows names list row 3, and the third caption is column 2, hence
    // "col2 3".
    Choose({3});
    text.m_strText = S(u"<姓名>先生 <第二欄>");
    BOOL replaced = FALSE;
    EXPECT_EQ(Display(text, &replaced), S(u"name 3先生 col2 3"));
    EXPECT_TRUE(replaced);

    // The position in the chosen rows picks the record.
    Choose({4, 1});
    // Position 1 of {4, 1} is list row 1: the global indexes the chosen rows, not the list.
    g_nNameListRow = 1;
    EXPECT_EQ(Display(text), S(u"name 1先生 col2 1"));
}

TEST_F(NameListText, WithoutAChosenRecordTheFieldsAreRemoved)
{
    text.m_strText = S(u"<姓名>先生<第五欄>");
    BOOL replaced = TRUE;
    EXPECT_EQ(Display(text, &replaced), S(u"先生"));   // no chosen rows
    EXPECT_FALSE(replaced);

    Choose({2});
    g_nNameListRow = 1;                               // past the chosen rows
    EXPECT_EQ(Display(text, &replaced), S(u"先生"));
    EXPECT_FALSE(replaced);

    // A chosen row beyond the list is no record either; painting goes on.
    Choose({99});
    g_nNameListRow = 0;
    EXPECT_EQ(Display(text, &replaced), S(u"先生"));
    EXPECT_FALSE(replaced);
    Choose({-1});
    EXPECT_EQ(Display(text), S(u"先生"));
}

TEST_F(NameListText, AValueHoldingItsOwnTokenIsInsertedOnce)
{
    // The value contains the token it replaces. Searching the inserted text again would find it
    // each time and never finish.
    SetFirstName(S(u"A<姓名>B"));
    Choose({0});
    text.m_strText = S(u"<姓名>|<姓名>");
    EXPECT_EQ(Display(text), S(u"A<姓名>B|A<姓名>B"));
    // Nor is a later column's token inside an earlier column's value looked for.
    SetFirstName(S(u"<第一欄>"));
    // Replacing column by column over the whole text would turn the inserted <第一欄> into "col1 0"
    // as well; only the field in the stored text may be filled.
    text.m_strText = S(u"<姓名>/<第一欄>");
    EXPECT_EQ(Display(text), S(u"<第一欄>/col1 0"));
}

TEST_F(NameListText, AYearLabelHoldingAngleBracketsTakesOnlyItsPlaceholders)
{
    // Every field is written with "<", so a year label that holds one is a placeholder label.
    Choose({2});
    text.m_nCalendarRole = 7;
    text.m_wYear = 2013;
    text.m_strText = S(u"<姓名> <#>");
    EXPECT_EQ(Display(text), S(u"<姓名> 2013"));
    // The same text and year now give the opposite result: the field is filled and <#> stays as it
    // is written.
    text.m_nCalendarRole = 6;   // any other role takes the fields
    EXPECT_EQ(Display(text), S(u"name 2 <#>"));
}

TEST(NameListCaptions, CutSixTimesAtCommas)
{
    NameList list;
    // Each caption becomes a token in angle brackets, and the line break at the end is not part of
    // the last one.
    list.SetCaptions(S(u"收件者名稱,收件者Email,寄件者名稱,寄件者Email,寄件者電話,寄件者傳真\n"));
    ASSERT_EQ(list.m_columnTokens.size(), 6u);
    EXPECT_EQ(list.m_columnTokens[0], S(u"<收件者名稱>"));
    EXPECT_EQ(list.m_columnTokens[5], S(u"<寄件者傳真>"));
    // Blanks around a caption and the final line break are trimmed. The list still gets six
    // tokens, so every column has one.
    list.SetCaptions(S(u" a , b\r\n"));
    ASSERT_EQ(list.m_columnTokens.size(), 6u);
    EXPECT_EQ(list.m_columnTokens[0], S(u"<a>"));
    EXPECT_EQ(list.m_columnTokens[1], S(u"<b>"));
    EXPECT_EQ(list.m_columnTokens[5], S(u"<b>"));   // missing captions repeat the last one
}

TEST(CalendarLabels, YearLabelFollowsTheYear)
{
    struct Case { const char16_t* before; const char16_t* after; };
    // The text holds the old year and m_wYear the new one. Line breaks and blanks between the
    // digits are kept, as is the text around the year. After 中華民國 the number is 2014 - 1911 = 103,
    // written in numerals even where it was in digits. A text with no year that can be recognised
    // is replaced whole by 2014, while one with a placeholder is left alone.
    const Case cases[] = {
        {u"2013", u"2014"},
        {u"2\r\n0\r\n1\r\n3", u"2\r\n0\r\n1\r\n4"},
        {u"2 0 1 3", u"2 0 1 4"},
        {u"二○一三", u"二○一四"},
        {u"中華民國102年", u"中華民國一○三年"},
        {u"中華民國102年農曆癸巳年", u"中華民國一○三年農曆甲午年"},
        {u"13", u"2014"},
        {u"", u"2014"},
        {u"年", u"2014"},
        {u"<#>年", u"<#>年"},
    };
    for (const Case& c : cases) {
        CDrawText text;
        text.m_nCalendarRole = 7;
        text.m_wYear = 2014;
        text.m_strText = S(c.before);
        text.SetCalendarYear();
        EXPECT_EQ(text.m_strText, S(c.after)) << QString::fromUtf16(c.before).toStdString();
    }
}

TEST(CalendarLabels, MonthLabelKeepsItsWrittenForm)
{
    struct Case { const char16_t* before; int month; const char16_t* after; };
    // The new month may be longer or shorter than the old one, as in 八 to 十一 or May to June, and a
    // name written one letter to a line stays so. A label with both a number and a name gets both
    // changed, and an empty one gets the full English name.
    const Case cases[] = {
        {u"八月", 9, u"九月"},
        {u"八月", 11, u"十一月"},
        {u"十一\r\n月", 3, u"三\r\n月"},
        {u"8", 9, u"9"},
        {u"8 August", 10, u"10 October"},
        {u"August", 9, u"September"},
        {u"M\r\na\r\ny", 6, u"J\r\nu\r\nn\r\ne"},
        {u"", 2, u"February"},
        {u"<J>", 2, u"<J>"},
    };
    for (const Case& c : cases) {
        CDrawText text;
        text.m_nCalendarRole = 8;
        text.m_wMonth = WORD(c.month);
        text.m_strText = S(c.before);
        text.SetCalendarMonth();
        EXPECT_EQ(text.m_strText, S(c.after)) << QString::fromUtf16(c.before).toStdString();
    }
}

TEST(FitToBox, AStoredSizeThatIsNotNegativeStartsAgainFromTheDefault)
{
    for (LONG h : {0L, 12L}) {
        CDrawText text(CRect(0, 0, 300, 100));
        // Without word wrap the font size is fitted to the box, and the fitted height is written
        // back into m_logFont as a negative number.
        text.m_bWordWrap = FALSE;
        text.m_logFont.lfHeight = h;
        text.m_strText = CString("fit me");
        Display(text);
        EXPECT_LT(text.m_logFont.lfHeight, 0) << h;
        EXPECT_FALSE(text.m_lines.empty());
    }
    // Word wrap keeps whatever it has.
    CDrawText wrap(CRect(0, 0, 300, 100));
    wrap.m_logFont.lfHeight = 12;
    wrap.m_strText = CString("x");
    Display(wrap);
    EXPECT_EQ(wrap.m_logFont.lfHeight, 12);
}

TEST(NameListCaptions, ANewDocumentStartsWithTheDefaultCaptionsOfItsKind)
{
    struct Case { int kind; const char16_t* first; const char16_t* last; };
    // Kinds 2 and 22 share one set of captions, and kind 1 has another. The kind is set before
    // ClearNameList, which picks the captions by it.
    for (const Case c : {Case{2, u"<收件者名稱>", u"<寄件者傳真>"}, Case{22, u"<收件者名稱>", u"<寄件者傳真>"},
                         Case{1, u"<姓名>", u"<第五欄>"}}) {
        StringResources::Install();
        CDtpDocument doc;
        doc.m_nDocKind = c.kind;
        // Gives ClearNameList a row to remove, so the row count of 0 below shows that it empties
        // the list as well as setting the captions.
        doc.m_nameList.AddRow(CString("x"), {}, CString());
        doc.ClearNameList();
        ASSERT_EQ(doc.m_nameList.m_columnTokens.size(), 6u) << c.kind;
        EXPECT_EQ(doc.m_nameList.m_columnTokens.front(), S(c.first));
        EXPECT_EQ(doc.m_nameList.m_columnTokens.back(), S(c.last));
        EXPECT_EQ(doc.m_nameList.GetRowCount(), 0);
        // Asking an empty list for a picture gives an empty string.
        EXPECT_EQ(doc.m_nameList.GetPicture(0), CString());
    }
}
