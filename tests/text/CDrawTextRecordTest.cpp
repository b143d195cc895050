// The text box's record: defaults, every save level byte for byte on a second save, records of
// the older file versions built field by field, the e-diary tail, cut records, copies and clones.
#include "../document/DocumentTestSupport.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CFont.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CInvalidArgException.h"
#include "framework/file/CMemFile.h"
#include "text/CDrawText.h"
#include "text/LogFontConversion.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using doctest::load;
using doctest::readsWhole;
using doctest::store;

// Collects whatever the callback writes to a storing archive. The archive is closed and gone
// before the bytes are taken from the file, since it may still hold buffered data until then. The
// document is optional, as the hand-built records name their level themselves.
QByteArray Bytes(const std::function<void(CArchive&)>& write, CDtpDocument* pDoc = nullptr)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = pDoc;
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// The stored CGraphObj part of a text at pos with the document's level.
QByteArray GraphPart(CDtpDocument* pDoc, const CRect& pos = CRect(10, 20, 310, 120))
{
    // A plain base object at the same place is stored to learn how many bytes come before the
    // text's own fields. The default rectangle is that of MakePlanner. The result serves both as
    // an offset and, for the newer hand-built records, as the actual prefix.
    CGraphObj base(pos);
    return store(base, pDoc);
}

int DocStringSize(int level, const CString& text)
{
    // The length of a stored string depends on the level, so the expected sizes are measured with
    // the same routine rather than computed.
    return Bytes([&](CArchive& ar) { SerializeDocString(ar, level, text); }).size();
}

LOGFONTW Font(const char16_t* face, LONG height, LONG weight = 400)
{
    // Zeroing the structure matters beyond the unset fields: the bytes behind the face name are
    // stored too, and the tests compare whole records.
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = 136;
    CFont::SetFaceName(lf, QString::fromUtf16(face));
    return lf;
}

// Note the order of the arguments: vertical alignment comes before horizontal.
TableCellStyle Style(COLORREF cr, int v, int h, const LOGFONTW& lf)
{
    TableCellStyle s;
    s.crText = cr;
    s.nVAlign = v;
    s.nHAlign = h;
    s.logFont = lf;
    return s;
}

// A planner grid with texts on days 3 and 17 and two coloured days.
std::unique_ptr<CDrawText> MakePlanner()
{
    auto text = std::make_unique<CDrawText>(CRect(10, 20, 310, 120));
    text->m_strText = CString(u"行事曆");
    text->m_logFont = Font(u"標楷體", -20, 700);
    text->m_crText = RGB(10, 20, 30);
    // This role is the number 9, one of those stored as record version 5 with the calendar block;
    // without it the days set below would not be saved.
    text->m_nCalendarRole = CAL_ROLE_NEWBODY;
    text->m_wYear = 2013;
    text->m_wMonth = 8;
    text->m_wCalendarFlags = 0x1003;
    text->m_nReserved = 7;
    text->m_nWeekdayLabelStyle = 2;
    text->m_nGridStyle = 5;
    text->SetMonthColor(RGB(1, 2, 3));
    // Has to come before the first DayText or DayStyle call, which throws while the arrays do not
    // exist.
    text->CreateDayTextArrays();
    text->DayText(3) = CString(u"開會");
    // DayStyle gives access to the day's pointer itself, so the new style goes straight into the
    // array. Nothing in the tests deletes it.
    text->DayStyle(3) = new TableCellStyle(Style(RGB(200, 0, 0), 1, 2, Font(u"Arial", -12)));
    text->DayText(17) = CString("trip");
    text->DayStyle(17) = new TableCellStyle(Style(RGB(0, 0, 200), 2, 0, Font(u"Times New Roman", -9)));
    *text->DayBackColor(5) = RGB(255, 255, 0);
    *text->DayNumberColor(31) = RGB(0, 128, 0);
    return text;
}

}  // namespace

// ---- defaults ------------------------------------------------------------------------------------

TEST(CDrawTextRecord, MadeFromItsClassNameWithTheDefaults)
{
    // The object is created through its runtime class, the way an archive makes it; obj owns it
    // and text only looks at it.
    std::unique_ptr<CObject> obj(RUNTIME_CLASS(CDrawText)->CreateObject());
    auto* text = dynamic_cast<CDrawText*>(obj.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CDrawText)->m_wSchema, 0u);
    EXPECT_EQ(CFont::FaceName(text->m_logFont), QStringLiteral("Arial"));
    EXPECT_EQ(text->m_logFont.lfHeight, -16);
    EXPECT_EQ(text->m_logFont.lfWeight, 0);
    EXPECT_EQ(text->m_crText, 0u);
    EXPECT_EQ(text->m_nAlign, 3);
    EXPECT_EQ(text->m_nVAlign, 3);
    EXPECT_TRUE(text->m_bWordWrap);
    EXPECT_EQ(text->m_nCalendarRole, 0);
    EXPECT_EQ(text->m_wYear, 1997);
    EXPECT_EQ(text->m_wMonth, 5);
    EXPECT_EQ(text->m_wCalendarFlags, 3);
    EXPECT_EQ(text->m_fill.nKind, 1);
    EXPECT_EQ(text->m_wRecordVersion, 5);
    EXPECT_EQ(text->m_pDayTexts, nullptr);
    EXPECT_EQ(text->m_pDayStyles, nullptr);
    EXPECT_EQ(text->m_nLunarTextHeight, 1);
    EXPECT_EQ(text->m_calendarColors.GetHolidayColor(), RGB(255, 0, 0));
    // A COLORREF has blue in its high byte, so this is a dark blue, RGB(0, 0, 128).
    EXPECT_EQ(text->m_calendarColors.GetSaturdayColor(), COLORREF(0x800000));
    ASSERT_NE(text->m_pDayBackColors, nullptr);
    ASSERT_NE(text->m_pDayNumberColors, nullptr);
    // Slot 0 is unused, so days can be used as indexes directly. Slots 1 to 31 each point to a
    // colour of their own, with kNoDayColor standing for none.
    EXPECT_EQ(text->m_pDayBackColors[0], nullptr);
    for (int d = 1; d <= 31; ++d) {
        EXPECT_EQ(*text->m_pDayBackColors[d], kNoDayColor);
        EXPECT_EQ(*text->m_pDayNumberColors[d], kNoDayColor);
    }
}

TEST(CDrawTextRecord, MonthGridConstructorAndPlannerInit)
{
    const CRect r(0, 0, 700, 500);
    CDrawText grid(&r, TRUE, 0x27);
    EXPECT_EQ(grid.m_nCalendarRole, 9);
    EXPECT_EQ(grid.m_wCalendarFlags, 0x27);
    EXPECT_EQ(grid.m_nAlign, 1);
    EXPECT_EQ(grid.m_nVAlign, 1);
    // A lower limit instead of a fixed year: the point is that the grid does not keep the 1997 of
    // an ordinary text.
    EXPECT_GE(grid.m_wYear, 2024);
    EXPECT_GE(grid.m_wMonth, 1);
    EXPECT_LE(grid.m_wMonth, 12);
    EXPECT_EQ(grid.m_nGridStyle, 0);

    CDrawText planner(&r, TRUE, 0x1003);
    // The null pen is set so that InitCalendar has something to undo; it must put the solid border
    // back.
    planner.m_border.pen.lopnStyle = 5;
    planner.InitCalendar(0x1003);
    EXPECT_EQ(planner.m_border.pen.lopnStyle, 0u);
    // Flags 0x1003 give grid style 1, where 0x27 above left it at 0.
    EXPECT_EQ(planner.m_nGridStyle, 1);
}

TEST(CDrawTextRecord, DayAccessOutsideTheArrayIsRefused)
{
    CDrawText text;
    // 32 is the first index past the last day and -1 the first below the array. The colour arrays
    // exist from construction, so only the index can be at fault here.
    EXPECT_THROW(text.DayBackColor(32), CInvalidArgException);
    EXPECT_THROW(text.DayNumberColor(-1), CInvalidArgException);
    EXPECT_THROW(text.DayText(3), CInvalidArgException);   // no day texts yet
    // From here on a refusal can only come from the index: 31 is accepted and 32 is not.
    text.CreateDayTextArrays();
    EXPECT_NO_THROW(text.DayText(31));
    EXPECT_THROW(text.DayStyle(32), CInvalidArgException);
}

// ---- levels --------------------------------------------------------------------------------------

TEST(CDrawTextRecord, EveryLevelRoundTripsAndSavesAgainByteForByte)
{
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        CDtpDocument doc;
        doc.m_nSaveLevel = level;
        std::unique_ptr<CDrawText> planner = MakePlanner();
        const QByteArray bytes = store(*planner, &doc);
        const int base = GraphPart(&doc).size();
        // Days 3 and 17 have texts, and the mask has bit d set for day d: (1 << 3) + (1 << 17) =
        // 0x00020008. MakePlanner never sets it, so it is looked at after the save.
        EXPECT_EQ(planner->m_dwDayTextMask, 0x00020008u);

        // Record version 5, the text, the font (92 bytes at level 0, else 60), 4 colour bytes,
        // five 16-bit values, the calendar block, two days each with text and style (104 or 72),
        // the two presence flags and two arrays of 31 colours.
        const int font = level == 0 ? 92 : 60;
        // A style is the font plus 12 bytes for the colour and two 32-bit alignments: 92 + 12 =
        // 104 or 60 + 12 = 72.
        const int style = level == 0 ? 104 : 72;
        // At level 0 the parts other than strings add up to 2 + 92 + 4 + 8 + 34 + 208 + 8 + 248 =
        // 604 bytes, and at the higher levels to 508. The 34 is the calendar block: three words,
        // four colours, three 16-bit values, the 32-bit mask and one more 16-bit value.
        const int expected = 2 + DocStringSize(level, planner->m_strText) + font + 4 + 2 * 4 + (2 * 3 + 16 + 2 * 3 + 4 + 2)
                             + DocStringSize(level, CString(u"開會")) + style + DocStringSize(level, CString("trip")) + style
                             + 8 + 2 * 31 * 4;
        ASSERT_EQ(bytes.size(), base + expected);
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + base), 5);

        CDtpDocument reader;
        reader.m_nSaveLevel = level;
        // The reader needs the file version that belongs to the level, because the version is what
        // tells it which layout to expect.
        reader.m_wFileVersion = CDtpDocument::kVersionForLevel[level];
        CDrawText copy;
        ASSERT_TRUE(readsWhole(copy, bytes, &reader));
        EXPECT_EQ(copy.m_strText, planner->m_strText);
        EXPECT_EQ(CFont::FaceName(copy.m_logFont), QString::fromUtf16(u"標楷體"));
        EXPECT_EQ(copy.m_logFont.lfHeight, -20);
        EXPECT_EQ(copy.m_logFont.lfWeight, 700);
        EXPECT_EQ(copy.m_crText, RGB(10, 20, 30));
        EXPECT_EQ(copy.m_nCalendarRole, 9);
        EXPECT_EQ(copy.m_wYear, 2013);
        EXPECT_EQ(copy.m_wMonth, 8);
        EXPECT_EQ(copy.m_wCalendarFlags, 0x1003);
        EXPECT_EQ(copy.m_nReserved, 7);
        EXPECT_EQ(copy.m_nWeekdayLabelStyle, 2);
        EXPECT_EQ(copy.m_nGridStyle, 5);
        EXPECT_EQ(copy.m_calendarColors.GetMonthColor(), RGB(1, 2, 3));
        EXPECT_EQ(copy.m_dwDayTextMask, 0x00020008u);
        EXPECT_EQ(copy.DayText(3), CString(u"開會"));
        EXPECT_EQ(copy.DayText(17), CString("trip"));
        EXPECT_TRUE(copy.DayText(4).IsEmpty());
        ASSERT_NE(copy.DayStyle(3), nullptr);
        // Only days named in the mask get a style when read; the others keep a null pointer, so
        // callers have to test it.
        EXPECT_EQ(copy.DayStyle(4), nullptr);
        EXPECT_EQ(copy.DayStyle(17)->crText, RGB(0, 0, 200));
        EXPECT_EQ(copy.DayStyle(17)->nVAlign, 2);
        EXPECT_EQ(CFont::FaceName(copy.DayStyle(17)->logFont), QStringLiteral("Times New Roman"));
        EXPECT_EQ(copy.DayStyle(3)->logFont.lfHeight, -12);
        EXPECT_EQ(*copy.DayBackColor(5), RGB(255, 255, 0));
        EXPECT_EQ(*copy.DayBackColor(6), kNoDayColor);
        EXPECT_EQ(*copy.DayNumberColor(31), RGB(0, 128, 0));

        // What was read saves again to the same bytes.
        EXPECT_EQ(store(copy, &doc).toHex(), bytes.toHex());
    }
}

TEST(CDrawTextRecord, OrdinaryTextIsWrittenAsVersionOneAndReadsBackTheCalendarDefaults)
{
    CDtpDocument doc;
    CDrawText text(CRect(0, 0, 100, 50));
    text.m_strText = CString("Hello");
    // The calendar values differ from the defaults on purpose. Version 1 has no place for them,
    // and the copy below must show 1997, 5 and 3 instead.
    text.m_wYear = 2020;
    text.m_wMonth = 2;
    text.m_wCalendarFlags = 9;
    text.m_bWordWrap = FALSE;
    text.m_nAlign = 2;
    text.m_nVAlign = 0;
    const QByteArray bytes = store(text, &doc);
    const int base = GraphPart(&doc, CRect(0, 0, 100, 50)).size();
    // Apart from the string the text's own part is 2 + 92 + 4 + 8 = 106 bytes: version, font,
    // colour and four 16-bit values, without a calendar block.
    EXPECT_EQ(bytes.size(), base + 2 + DocStringSize(0, text.m_strText) + 92 + 4 + 2 * 4);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + base), 1);

    CDrawText copy;
    // A value that is neither stored nor a default, so finding 1997 afterwards proves that reading
    // resets the field.
    copy.m_wYear = 1;
    ASSERT_TRUE(readsWhole(copy, bytes, &doc));
    EXPECT_EQ(copy.m_strText, CString("Hello"));
    EXPECT_EQ(copy.m_wYear, 1997);
    EXPECT_EQ(copy.m_wMonth, 5);
    EXPECT_EQ(copy.m_wCalendarFlags, 3);
    EXPECT_FALSE(copy.m_bWordWrap);
    EXPECT_EQ(copy.m_nAlign, 2);
    EXPECT_EQ(copy.m_nVAlign, 0);

    // The role alone picks the record version: 7, 8 and 9 need the calendar block and get 5, while
    // 1, 5 and 6 stay at 1. The role does not change the base part, so the same offset finds the
    // version.
    for (int role : {7, 8, 9}) {
        text.m_nCalendarRole = role;
        const QByteArray calendar = store(text, &doc);
        EXPECT_EQ(qFromLittleEndian<quint16>(calendar.constData() + base), 5) << role;
    }
    for (int role : {1, 5, 6}) {
        text.m_nCalendarRole = role;
        EXPECT_EQ(qFromLittleEndian<quint16>(store(text, &doc).constData() + base), 1) << role;
    }
}

TEST(CDrawTextRecord, DiaryDocumentsEndEveryTextWithTheFixedFlagAndRole)
{
    CDtpDocument diary;
    // Kind 13 is what adds the tail; the other document differs only in its kind, so the two
    // results can be compared by length.
    diary.m_nDocKind = 13;
    CDtpDocument other;
    other.m_nDocKind = 1;
    CDrawText text(CRect(0, 0, 100, 50));
    text.m_strText = CString("2026/12/15");
    text.m_bFixed = TRUE;
    text.m_nHeaderRole = 1;
    const QByteArray withTail = store(text, &diary);
    const QByteArray plain = store(text, &other);
    ASSERT_EQ(withTail.size(), plain.size() + 8);
    // Two 32-bit values of 1, stored with the low byte first.
    EXPECT_EQ(withTail.right(8).toHex(), QByteArray("0100000001000000"));

    CDrawText copy;
    ASSERT_TRUE(readsWhole(copy, withTail, &diary));
    EXPECT_TRUE(copy.m_bFixed);
    EXPECT_EQ(copy.m_nHeaderRole, 1);
    EXPECT_TRUE(copy.IsFixedInPlace());

    CDrawText fromOther;
    ASSERT_TRUE(readsWhole(fromOther, plain, &other));
    // The flag was set in the text that was saved, but this document kind has no place for it, so
    // the reader keeps the default.
    EXPECT_FALSE(fromOther.m_bFixed);

    // Diary files before 0x600 carry no tail.
    CDtpDocument oldDiary;
    oldDiary.m_nDocKind = 13;
    oldDiary.m_wFileVersion = 0x500;
    oldDiary.m_nSaveLevel = 3;
    // Saving adds the tail for this document kind whatever its version, so its 8 bytes are cut off
    // to get a record as an old file has it. Reading must then not look for them.
    const QByteArray old = store(text, &oldDiary).chopped(8);
    CDrawText fromOld;
    EXPECT_TRUE(readsWhole(fromOld, old, &oldDiary));
    EXPECT_FALSE(fromOld.m_bFixed);
}

// ---- older versions, built field by field --------------------------------------------------------

namespace {

// The 50-byte 16-bit font form.
QByteArray Font16(short height, short weight, const char* face)
{
    // The layout is 18 bytes of numbers and 32 for the face name. Height is at 0, weight at 8,
    // italic at 10, character set at 13 and the name at 18.
    QByteArray b(50, '\0');
    qToLittleEndian<qint16>(height, b.data());
    qToLittleEndian<qint16>(weight, b.data() + 8);
    b[10] = 1;   // italic
    b[13] = char(136);
    // The terminating zero is not copied but comes from the zero fill, so a face name has to be
    // shorter than 32 bytes.
    std::memcpy(b.data() + 18, face, std::strlen(face));
    return b;
}

QByteArray FontA(LONG height, LONG weight, const char* face)
{
    // The character set stays 0 here, even for the Chinese face name used below; the name must be
    // read correctly all the same.
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfUnderline = 1;
    // Copies at most 31 bytes into the zeroed field, so the name always ends in a zero.
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return QByteArray(reinterpret_cast<const char*>(&lf), sizeof lf);
}

// The base record of files before 0x200: leading, four 16-bit edges, the 73-byte border, the
// 14-byte fill, lock and angle.
QByteArray OldGraphPart() { return QByteArray(2 + 8 + 73 + 14 + 4, '\0'); }

}  // namespace

TEST(CDrawTextRecord, OlderFileVersionsReadToTheExpectedObjects)
{
    CDtpDocument level1;
    level1.m_nSaveLevel = 1;
    // The two 0x801 cases use today's base part at level 1. The two older ones need the zeroed
    // 101-byte form from OldGraphPart, because files of that age store the base differently.
    const QByteArray head = GraphPart(&level1);

    // The prefix and the bytes written by tail make up one record, version goes to the reading
    // document, and check judges the text that results.
    struct Case {
        const char* name;
        WORD version;
        QByteArray prefix;
        std::function<void(CArchive&)> tail;
        std::function<void(const CDrawText&)> check;
    };
    const Case cases[] = {
        {"0x100 record 0: 16-bit font, no word-wrap field", 0x100, OldGraphPart(),
         [](CArchive& ar) {
             ar << WORD(0);
             SerializeDocString(ar, 3, CString("Old"));
             const QByteArray f = Font16(-18, 700, "Arial");
             ar.Write(f.constData(), UINT(f.size()));
             // Colour, horizontal alignment, vertical alignment and role, in that order. Later
             // records have the word-wrap field after the role; record 0 ends here.
             ar << unsigned(RGB(1, 2, 3)) << short(2) << short(1) << short(0);
         },
         [](const CDrawText& t) {
             EXPECT_EQ(t.m_strText, CString("Old"));
             EXPECT_EQ(t.m_logFont.lfHeight, -18);
             EXPECT_EQ(t.m_logFont.lfWeight, 700);
             EXPECT_EQ(t.m_logFont.lfItalic, 1);
             EXPECT_EQ(t.m_logFont.lfCharSet, 136);
             EXPECT_EQ(CFont::FaceName(t.m_logFont), QStringLiteral("Arial"));
             EXPECT_EQ(t.m_crText, RGB(1, 2, 3));
             EXPECT_EQ(t.m_nAlign, 2);
             EXPECT_EQ(t.m_nVAlign, 1);
             EXPECT_TRUE(t.m_bWordWrap);   // not stored: the constructor's
             EXPECT_EQ(t.m_wYear, 1997);
         }},
        {"0x1FF record 2: 16-bit font and 58-byte day styles", 0x1FF, OldGraphPart(),
         [](CArchive& ar) {
             ar << WORD(2);
             SerializeDocString(ar, 3, CString("Grid"));
             const QByteArray f = Font16(-30, 400, "Courier New");
             ar.Write(f.constData(), UINT(f.size()));
             // The 9 is the role, which makes this a month grid, and the 0 behind it switches
             // word-wrap off.
             ar << unsigned(0) << short(1) << short(1) << short(9) << short(0);
             ar << WORD(1999) << WORD(12) << WORD(0x27);
             // Four different small numbers, so a mix-up shows: the first must arrive as the
             // holiday colour and the last as the month colour.
             ar << unsigned(11) << unsigned(22) << unsigned(33) << unsigned(44);
             // Three 16-bit values are followed by the mask with only bit 3 set, so exactly one
             // day's text and style come after the closing 16-bit value.
             ar << short(3) << short(1) << short(4) << unsigned(1u << 3) << short(0);
             SerializeDocString(ar, 3, CString("Party"));
             // In this old style the alignments have 16 bits: 4 + 2 + 2 and the 50-byte font make
             // 58. The -1 is there to check that the sign survives when the value is widened.
             ar << unsigned(RGB(9, 8, 7)) << short(-1) << short(2);
             const QByteArray sf = Font16(-10, 400, "Arial");
             ar.Write(sf.constData(), UINT(sf.size()));
         },
         [](const CDrawText& t) {
             EXPECT_EQ(t.m_nCalendarRole, 9);
             EXPECT_FALSE(t.m_bWordWrap);
             EXPECT_EQ(t.m_wYear, 1999);
             EXPECT_EQ(t.m_wMonth, 12);
             EXPECT_EQ(t.m_wCalendarFlags, 0x27);
             EXPECT_EQ(t.m_calendarColors.GetHolidayColor(), 11u);
             EXPECT_EQ(t.m_calendarColors.GetMonthColor(), 44u);
             EXPECT_EQ(t.m_nReserved, 3);
             EXPECT_EQ(t.m_nWeekdayLabelStyle, 1);
             EXPECT_EQ(t.m_nGridStyle, 4);
             EXPECT_EQ(t.m_pDayTexts[3], CString("Party"));
             ASSERT_NE(t.m_pDayStyles[3], nullptr);
             EXPECT_EQ(t.m_pDayStyles[3]->crText, RGB(9, 8, 7));
             EXPECT_EQ(t.m_pDayStyles[3]->nVAlign, -1);
             EXPECT_EQ(t.m_pDayStyles[3]->nHAlign, 2);
             EXPECT_EQ(t.m_pDayStyles[3]->logFont.lfHeight, -10);
             EXPECT_EQ(CFont::FaceName(t.m_logFont), QStringLiteral("Courier New"));
             // Record 2 keeps the colour arrays the constructor made.
             EXPECT_EQ(*t.m_pDayBackColors[1], kNoDayColor);
         }},
        {"0x801 record 1: narrow font", 0x801, head,
         [](CArchive& ar) {
             ar << WORD(1);
             SerializeDocString(ar, 1, CString(u"中文"));
             const QByteArray f = FontA(-24, 400, "\xb7\x73\xb2\xd3\xa9\xfa\xc5\xe9");   // 新細明體 in CP950
             ar.Write(f.constData(), UINT(f.size()));
             ar << unsigned(RGB(0, 0, 255)) << short(0) << short(2) << short(0) << short(0);
         },
         [](const CDrawText& t) {
             EXPECT_EQ(t.m_strText, CString(u"中文"));
             EXPECT_EQ(CFont::FaceName(t.m_logFont), QString::fromUtf16(u"新細明體"));
             EXPECT_EQ(t.m_logFont.lfUnderline, 1);
             EXPECT_FALSE(t.m_bWordWrap);
             EXPECT_EQ(t.m_nVAlign, 2);
         }},
        {"0x801 record 5: 72-byte styles and both colour arrays", 0x801, head,
         [](CArchive& ar) {
             ar << WORD(5);
             SerializeDocString(ar, 1, CString("Plan"));
             const QByteArray f = FontA(-14, 700, "Arial");
             ar.Write(f.constData(), UINT(f.size()));
             ar << unsigned(0) << short(1) << short(1) << short(9) << short(1);
             ar << WORD(2014) << WORD(2) << WORD(0x1003);
             ar << unsigned(1) << unsigned(2) << unsigned(3) << unsigned(4);
             // Day 31 uses the top bit of the mask, so the shift must be unsigned; the expected
             // mask is 0x80000000.
             ar << short(0) << short(0) << short(1) << unsigned(1u << 31) << short(0);
             SerializeDocString(ar, 1, CString("end"));
             // The alignments are 32 bits wide here, and with the 60-byte font the style takes 72
             // bytes.
             ar << unsigned(5) << int(1) << int(1);
             const QByteArray sf = FontA(-9, 400, "Arial");
             ar.Write(sf.constData(), UINT(sf.size()));
             // The first flag is for the day-number colours, the second for the backgrounds. As
             // only the first is set, a single array of 31 follows and the backgrounds must keep
             // what the constructor made.
             ar << unsigned(1) << unsigned(0);   // day-number colours only
             for (int d = 1; d <= 31; ++d)
                 ar << unsigned(d);
         },
         [](const CDrawText& t) {
             EXPECT_EQ(t.m_dwDayTextMask, 0x80000000u);
             EXPECT_EQ(t.m_pDayTexts[31], CString("end"));
             EXPECT_EQ(t.m_pDayStyles[31]->logFont.lfHeight, -9);
             EXPECT_EQ(*t.m_pDayNumberColors[1], 1u);
             EXPECT_EQ(*t.m_pDayNumberColors[31], 31u);
             EXPECT_EQ(*t.m_pDayBackColors[31], kNoDayColor);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDtpDocument reader;
        reader.m_wFileVersion = c.version;
        reader.m_nSaveLevel = 1;
        // The strings in tail are given their level directly, so no document is needed for
        // writing; level and version only matter to the reader.
        const QByteArray bytes = c.prefix + Bytes(c.tail);
        CDrawText text;
        ASSERT_TRUE(readsWhole(text, bytes, &reader));
        c.check(text);
    }
}

TEST(CDrawTextRecord, CutRecordsRaiseTheArchiveErrorAtEveryPlace)
{
    CDtpDocument doc;
    doc.m_nSaveLevel = 0;
    std::unique_ptr<CDrawText> planner = MakePlanner();
    const QByteArray bytes = store(*planner, &doc);
    const int base = GraphPart(&doc).size();
    // Every cut inside the text's own record fails cleanly (and leaks nothing under the sanitizer).
    for (int cut = base; cut < bytes.size(); cut += 7) {
        CDrawText text;
        EXPECT_EQ(load(text, bytes.left(cut), &doc), int(CArchiveException::endOfFile)) << cut;
    }
    // A mask announcing a day whose style is missing.
    CDrawText text;
    // Takes away the two presence flags, both colour arrays and the last style, which at level 0
    // has 104 bytes. The record then ends right behind the text of day 17, while the mask still
    // promises its style.
    EXPECT_EQ(load(text, bytes.left(bytes.size() - 8 - 2 * 31 * 4 - 104), &doc), int(CArchiveException::endOfFile));
}

// ---- copies --------------------------------------------------------------------------------------

TEST(CDrawTextRecord, CopyIsDeepAndLeavesThePositionAndLines)
{
    std::unique_ptr<CDrawText> planner = MakePlanner();
    planner->m_nAngle = 30;
    planner->m_bFixed = TRUE;
    planner->m_nHeaderRole = 2;
    // The display text and a line are put in the source only to show that they stay behind: they
    // belong to a layout for the source's box, and the copy has to be laid out anew.
    planner->m_strDisplay = CString("shown");
    planner->m_lines.emplace_back(planner.get());

    CDrawText copy(CRect(500, 500, 600, 560));
    copy.CopyFrom(planner.get());
    EXPECT_EQ(copy.m_position, CRect(500, 500, 600, 560));
    // The copy keeps the centre of its own box, (500 + 600) / 2 = 550 and (500 + 560) / 2 = 530,
    // although it takes over the angle of 30.
    EXPECT_EQ(copy.m_ptCenter, CPoint(550, 530));
    EXPECT_EQ(copy.m_nAngle, 30);
    EXPECT_EQ(copy.m_strText, planner->m_strText);
    EXPECT_TRUE(copy.m_strDisplay.IsEmpty());
    EXPECT_TRUE(copy.m_lines.empty());
    EXPECT_EQ(copy.m_nGridStyle, 5);
    EXPECT_EQ(copy.m_nHeaderRole, 2);
    EXPECT_TRUE(copy.m_bFixed);
    // Deep: changing the source afterwards leaves the copy.
    planner->DayText(3) = CString("changed");
    *planner->DayBackColor(5) = 0;
    *planner->DayStyle(17) = TableCellStyle{};
    EXPECT_EQ(copy.DayText(3), CString(u"開會"));
    EXPECT_EQ(*copy.DayBackColor(5), RGB(255, 255, 0));
    EXPECT_EQ(copy.DayStyle(17)->crText, RGB(0, 0, 200));

    // A source without day texts leaves the copy without them.
    CDrawText plain;
    // The target still has everything from the first copy, so this checks that old day arrays are
    // dropped and coloured days go back to none.
    copy.CopyFrom(&plain);
    EXPECT_EQ(copy.m_pDayTexts, nullptr);
    EXPECT_EQ(copy.m_pDayStyles, nullptr);
    EXPECT_EQ(*copy.DayBackColor(5), kNoDayColor);
}

TEST(CDrawTextRecord, CloneBecomesThePagesDiaryHeaderText)
{
    CDtpDocument doc;
    CDtpPage page(800, 600, 0, 0, FALSE);
    page.m_pDocument = &doc;
    for (int role : {0, 1, 2}) {
        SCOPED_TRACE(role);
        CDrawText text(CRect(10, 10, 200, 60));
        text.m_pDocument = &doc;
        text.m_nHeaderRole = role;
        text.m_bFixed = role != 0;
        // Deliberately not the middle of the box, so a clone that worked out its centre from the
        // position would fail. Unlike CopyFrom, Clone takes over the position and the centre.
        text.m_ptCenter = CPoint(3, 4);
        text.m_strText = CString("x");
        // Cleared on each pass, so a pointer set for an earlier role cannot pass for this one's.
        page.m_pHeaderText1 = page.m_pHeaderText2 = nullptr;
        auto* clone = static_cast<CDrawText*>(text.Clone(&page));
        EXPECT_EQ(clone->m_ptCenter, CPoint(3, 4));
        EXPECT_EQ(clone->m_pDocument, &doc);
        EXPECT_EQ(clone->m_position, text.m_position);
        EXPECT_EQ(page.m_pHeaderText1, role == 1 ? clone : nullptr);
        EXPECT_EQ(page.m_pHeaderText2, role == 2 ? clone : nullptr);
        // The test adds nothing to the page itself, so Clone must have put the new text in the
        // object list.
        EXPECT_NE(page.m_objects.Find(clone), nullptr);
    }
    page.RemoveAllObjects();
}

TEST(CDrawTextRecord, RotateByWrapsTheAngleAndMovesTheLines)
{
    struct Case { int from, by, to; };
    // 300 + 90 = 390 becomes 30 and 10 - 30 = -20 becomes 340, but 270 + 90 stays at 360. The
    // angle is brought back only when it leaves the range 0 to 360, so both ends can occur.
    for (const Case c : {Case{300, 90, 30}, Case{270, 90, 360}, Case{10, -30, 340}, Case{0, 0, 0}}) {
        CDrawText text(CRect(0, 0, 100, 40));
        text.m_nAngle = c.from;
        text.RotateBy(text.m_ptCenter, c.by);
        EXPECT_EQ(text.m_nAngle, c.to) << c.from << "+" << c.by;
        // Turning about the text's own centre changes only the angle; the stored position is that
        // of the upright box.
        EXPECT_EQ(text.m_position, CRect(0, 0, 100, 40));
    }
    CDrawText text(CRect(0, 0, 100, 40));
    text.m_ptCenter = CPoint(50, 20);
    text.m_lines.emplace_back(&text);
    text.m_lines.back().m_rect = RECT{0, 0, 100, 20};
    text.RotateBy(CPoint(0, 0), 180);   // the centre (50, 20) goes to (-50, -20)
    EXPECT_EQ(text.m_ptCenter, CPoint(-50, -20));
    // The box is moved with its centre, by (-100, -40), and keeps its size and upright edges.
    EXPECT_EQ(text.m_position, CRect(-100, -40, 0, 0));
    // The tracking rectangle still shows where the box was before the turn.
    EXPECT_EQ(text.m_rectTracking, CRect(0, 0, 100, 40));
    // The line is shifted by the same (-100, -40) and not turned itself; a real half turn about
    // the origin would have put it at (-100, -20, 0, 0).
    EXPECT_EQ(CRect(text.m_lines.back().m_rect), CRect(-100, -40, 0, -20));
}

TEST(CDrawTextRecord, ScaleFontTruncatesTowardZero)
{
    struct Case { LONG from; double by; LONG to; };
    // -15 * 0.5 = -7.5 gives -7 and not -8, and -16 * 0.1 = -1.6 gives -1. A small height can
    // reach 0, as -3 * 0.2 = -0.6 does.
    for (const Case c : {Case{-16, 1.5, -24}, Case{-15, 0.5, -7}, Case{-16, 0.1, -1}, Case{-3, 0.2, 0}, Case{12, 1.25, 15}}) {
        CDrawText text;
        text.m_logFont.lfHeight = c.from;
        text.ScaleFont(c.by);
        EXPECT_EQ(text.m_logFont.lfHeight, c.to) << c.from << "*" << c.by;
    }
}

TEST(CDrawTextRecord, ThumbnailSummaryKeepsThreeShortParagraphs)
{
    struct Case { const char* text; const char* summary; };
    // A paragraph of more than four characters keeps four and gets three dots, while one of
    // exactly four is left alone. Whatever follows the third paragraph becomes a single line of
    // dots. An empty paragraph counts as one of the three and is kept.
    const Case cases[] = {
        {"abcdefg\r\nxy\r\n12345\r\nlast", "abcd...\r\nxy\r\n1234...\r\n..."},
        {"hi", "hi"},
        {"abcd", "abcd"},
        {"abcde\r\n\r\nx", "abcd...\r\n\r\nx"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDrawText::ThumbnailSummary(CString(c.text)), CString(c.summary)) << c.text;
}
