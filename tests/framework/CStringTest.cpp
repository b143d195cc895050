/*
 * Checks CString's text operations: printf-style formatting, strings loaded by id, extraction,
 * search, trimming, editing, tokenizing, comparison and raw buffer access. Most tests hold a table
 * of inputs and expected results and walk it in a loop, adding a line number, the arguments or the
 * text to a failure message so that the failing row can be found. The formatting tables go through
 * F, which builds a string with Format, and CheckAll, which compares it with the wanted text. Two
 * tests change process-wide state, the locale and the installed string table; they restore the
 * former and clear the latter at their end.
 */
#include "framework/strings/CString.h"
#include "framework/strings/StringTable.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Format fills an existing object, so this wrapper returns the result as a value that can stand in
// a table row. Since the format parameter is a CString, both UTF-16 and UTF-8 literals convert to
// it.
template <typename... Args>
CString F(const CString& format, const Args&... args)
{
    CString s;
    s.Format(format, args...);
    return s;
}

// The line is stored with each row because the comparison happens in a shared loop, whose own line
// number would be the same for each failure.
struct FormatCase {
    CString got;
    const char16_t* want;
    int line;
};

void CheckAll(std::initializer_list<FormatCase> cases)
{
    // EXPECT_EQ carries on after a mismatch, so one run reports every failing row and not just the
    // first.
    for (const FormatCase& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf16(c.want)) << "case at line " << c.line;
}

// The expected text comes first, then the format and its arguments. This has to be a macro:
// __LINE__ must expand at the row, whereas inside a function it would give the function's line.
#define CASE(want, ...) FormatCase{F(__VA_ARGS__), want, __LINE__}

} // namespace

TEST(CString, FormatIntegers)
{
    // The same 32 bits are printed two ways below: 4294967295 through %u and -1 through %d.
    const DWORD allOnes = 0xFFFFFFFFu;
    const long long big = -5000000000LL;
    const unsigned long long umax = std::numeric_limits<unsigned long long>::max();
    // Does not fit in 32 bits, so a plain long must be read at its full width. Cut to 32 bits it
    // would print as 705032704.
    const long linuxLong = 5000000000L;
    const qsizetype count = 3;
    // Short sizes cut the value: 70000 through %hd is 70000 - 65536 = 4464. A precision switches
    // off zero padding, so %08.3d pads 007 with five spaces. The 0x prefix counts towards the
    // width, so %#06x leaves four places for 00ff. A plus flag wins over a space flag, and a real
    // argument given to %d is truncated towards zero, so -2.9 prints -2.
    CheckAll({
        CASE(u"0", u"%d", 0),
        CASE(u"-42", u"%i", -42),
        CASE(u"-2147483648", u"%d", INT_MIN),
        CASE(u"   42", u"%5d", 42),
        CASE(u"42   |", u"%-5d|", 42),
        CASE(u"-0042", u"%05d", -42),
        CASE(u"-42  |", u"%-05d|", -42),
        CASE(u"+5", u"%+d", 5),
        CASE(u" 5", u"% d", 5),
        CASE(u"+5", u"%+ d", 5),
        CASE(u"007", u"%.3d", 7),
        CASE(u"", u"%.0d", 0),
        CASE(u"     007", u"%08.3d", 7),
        CASE(u"4294967295", u"%u", -1),
        CASE(u"4294967295", u"%u", allOnes),
        CASE(u"-1", u"%d", allOnes), // a 32-bit unsigned value read as signed
        CASE(u"ffffffff", u"%x", -1),
        CASE(u"BEEF", u"%X", 0xBEEF),
        CASE(u"0xff", u"%#x", 255),
        CASE(u"0XFF", u"%#X", 255),
        CASE(u"0", u"%#x", 0),
        CASE(u"10", u"%o", 8),
        CASE(u"010", u"%#o", 8),
        CASE(u"0", u"%#o", 0),
        CASE(u"0x00ff", u"%#06x", 255),
        CASE(u"-5000000000", u"%I64d", big),
        CASE(u"-5000000000", u"%lld", big),
        CASE(u"-9223372036854775808", u"%I64d", LLONG_MIN),
        CASE(u"18446744073709551615", u"%I64u", umax),
        CASE(u"18446744073709551615", u"%llu", umax),
        CASE(u"ffffffffffffffff", u"%I64x", -1), // widened with the argument's sign
        CASE(u"5000000000", u"%ld", linuxLong),   // an argument's own width is kept
        CASE(u"3", u"%d", count),
        CASE(u"4464", u"%hd", 70000),
        CASE(u"65535", u"%hu", -1),
        CASE(u"ff", u"%hhx", 0x1ff),
        CASE(u"-1", u"%hhd", 255),
        CASE(u"1", u"%d", true),
        CASE(u"200", u"%d", (unsigned char)200),
        CASE(u"-56", u"%d", (signed char)-56),
        CASE(u"65", u"%d", u'A'),
        CASE(u"2", u"%d", 2.9),
        CASE(u"-2", u"%d", -2.9),
        CASE(u"0000000000001234", u"%p", reinterpret_cast<const void*>(std::uintptr_t(0x1234))),
    });
}

TEST(CString, FormatCharactersAndText)
{
    const QString q = QStringLiteral("QString");
    const CString c = u"CString";
    // The three bytes after the space are the UTF-8 form of one character, so the text has five
    // UTF-16 units although the string holds seven bytes.
    const std::string utf8 = "std \xE4\xB8\xAD";
    char16_t buffer[] = {u'a', u'b', u'c', u'd'}; // no terminator: only read up to the precision
    // The pointers are typed so that both the UTF-16 and the UTF-8 argument kinds are tried with
    // null. Both print "(null)", while a null QString prints nothing.
    const char16_t* nullText = nullptr;
    const char* nullUtf8 = nullptr;
    // The argument's own type decides how text is read, so %s, %hs, %ls, %S and %ws accept the
    // same UTF-16 literal. UTF-8 text is decoded before the precision cuts it: %.1s on six bytes
    // gives one whole character, not one byte. For %c, 0x1F600 becomes a surrogate pair, and
    // 0x110000, one past the last Unicode code point, becomes U+FFFD.
    CheckAll({
        CASE(u"中", u"%c", u'中'),
        CASE(u"A", u"%c", 'A'),
        CASE(u"A", u"%c", 65),
        CASE(u"é", u"%c", char(0xE9)), // a narrow char is a byte value
        CASE(u"😀", u"%c", 0x1F600),
        CASE(u"\uFFFD", u"%c", 0x110000),
        CASE(u"  x", u"%3c", u'x'),
        CASE(u"x  |", u"%-3c|", QChar(u'x')),
        CASE(u"abc", u"%s", u"abc"),
        CASE(u"QString CString", u"%s %s", q, c),
        CASE(u"UTF-8 中文", u"%s", "UTF-8 \xE4\xB8\xAD\xE6\x96\x87"),
        CASE(u"std 中", u"%hs", utf8),
        CASE(u"abc", u"%ls", u"abc"),
        CASE(u"abc", u"%S", u"abc"),
        CASE(u"abc", u"%ws", u"abc"),
        CASE(u"       abc", u"%10s", u"abc"),
        CASE(u"abc       |", u"%-10s|", u"abc"),
        CASE(u"ab", u"%.2s", u"abcdef"),
        CASE(u"abc", u"%.*s", 3, buffer),
        CASE(u"  ab", u"%4.2s", buffer),
        CASE(u"", u"%.1s", u"😀"), // never half a surrogate pair
        CASE(u"😀", u"%.2s", u"😀"),
        CASE(u"中", u"%.1s", "\xE4\xB8\xAD\xE6\x96\x87"),
        CASE(u"中文", u"%.3s", "\xE4\xB8\xAD\xE6\x96\x87"), // precision counts UTF-16 units
        CASE(u"(null)", u"%s", nullText),
        CASE(u"(null)", u"%s", nullUtf8),
        CASE(u"", u"%s", QString()),
        CASE(u"無法開啟 a.vmd 檔案.", u"無法開啟 %s 檔案.", u"a.vmd"),
    });
}

TEST(CString, FormatReals)
{
    // Infinity and NaN take the sign flag and the width, but not zero padding: %05f on NaN gives
    // two spaces and "nan".
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For %g the exponent after rounding picks the form. With the default precision of 6, 100000
    // has exponent 5 and stays plain, while 1000000 has exponent 6 and turns into 1e+06; at the
    // low end 0.0001 (exponent -4) stays plain and 0.00001 does not. 99.5 through %.1g first
    // rounds to 100, whose exponent 2 is not below the precision 1, hence 1e+02. The # flag keeps
    // the trailing zeros that %g otherwise strips.
    CheckAll({
        CASE(u"1.500000", u"%f", 1.5),
        CASE(u"1.50", u"%.2f", 1.5),
        CASE(u"1.00", u"%.2f", 1.005), // 1.005 is 1.00499999... in binary
        CASE(u"0.2", u"%.1f", 0.25),   // exact ties go to even
        CASE(u"0", u"%.0f", 0.5),
        CASE(u"2", u"%.0f", 1.5),
        CASE(u"2", u"%.0f", 2.5),
        CASE(u"3.", u"%#.0f", 3.0),
        CASE(u"  -3.142", u"%8.3f", -3.14159),
        CASE(u"-0001.50", u"%08.2f", -1.5),
        CASE(u"-1.50   |", u"%-08.2f|", -1.5),
        CASE(u"+0.0", u"%+.1f", 0.0),
        CASE(u" 0.0", u"% .1f", 0.0),
        CASE(u"-0.0", u"%.1f", -0.0),
        CASE(u"100000000000000000000.000000", u"%f", 1e20),
        CASE(u" 12.3", u"%5.1f", 12.345),
        CASE(u"3.14", u"%1.2f", 3.14159),
        CASE(u"2.000000", u"%f", 2.0f),
        CASE(u"3.000000", u"%f", 3), // an integer argument converts
        CASE(u"1.234500e+03", u"%e", 1234.5),
        CASE(u"1.23E-04", u"%.2E", 0.000123),
        CASE(u"0.000000e+00", u"%e", 0.0),
        CASE(u"2e+01", u"%.0e", 15.0),
        CASE(u"1.e+00", u"%#.0e", 1.0),
        CASE(u"1.000000e+300", u"%e", 1e300),
        CASE(u"100000", u"%g", 100000.0),
        CASE(u"1e+06", u"%g", 1000000.0),
        CASE(u"0.0001", u"%g", 0.0001),
        CASE(u"1e-05", u"%g", 0.00001),
        CASE(u"1.5", u"%g", 1.5),
        CASE(u"0", u"%g", 0.0),
        CASE(u"3.14", u"%.3g", 3.14159),
        CASE(u"1.50000", u"%#g", 1.5),
        CASE(u"1.00", u"%#.3g", 1.0),
        CASE(u"1E-10", u"%G", 1e-10),
        CASE(u"1.23457e+08", u"%g", 123456789.0),
        CASE(u"0.5", u"%.0g", 0.5),
        CASE(u"0.000123457", u"%g", 0.0001234567),
        CASE(u"1e+02", u"%.1g", 99.5),
        CASE(u"    0.1235|", u"%10.4g|", 0.123456),
        CASE(u"inf", u"%f", inf),
        CASE(u"INF", u"%F", inf),
        CASE(u" -inf", u"%5.1f", -inf),
        CASE(u"  nan", u"%05f", nan),
        CASE(u"+inf", u"%+e", inf),
        CASE(u"0x1p+0", u"%a", 1.0),
        CASE(u"0X1.8P+0", u"%A", 1.5),
        CASE(u"0x1.00p+0", u"%.2a", 1.0),
        CASE(u"-0x1p+1", u"%a", -2.0),
    });
}

TEST(CString, FormatStarsPercentAndOddSpecifications)
{
    // Stars take their values from the argument list in order, so %*.*f consumes width 5,
    // precision 1 and then the number. An unknown conversion consumes nothing: in "%y-%d" the 1 is
    // still there for %d. The %n conversion prints nothing. Since argument types are known, a
    // mismatch such as 42 under %s prints the value in its natural form, and the width still
    // applies to text under %x.
    CheckAll({
        CASE(u"   42", u"%*d", 5, 42),
        CASE(u"42   |", u"%-*d|", 5, 42),
        CASE(u"7   |", u"%*d|", -4, 7), // a negative width left-justifies
        CASE(u"3.14", u"%.*f", 2, 3.14159),
        CASE(u"1.500000", u"%.*f", -1, 1.5), // a negative precision counts as none
        CASE(u"  3.1", u"%*.*f", 5, 1, 3.14159),
        CASE(u"100%", u"100%%"),
        CASE(u"%", u"%"),
        CASE(u"a%", u"a%", 1),
        CASE(u"%5", u"%5", 1),
        CASE(u"%y-1", u"%y-%d", 1), // unknown conversions stay as written
        CASE(u"1 ", u"%d %d", 1),   // missing arguments print nothing
        CASE(u"1", u"%d", 1, 2, 3), // extra arguments are ignored
        CASE(u"ab", u"a%nb", 5),
        CASE(u"text", u"%d", u"text"), // text given to a number prints as text
        CASE(u"  text", u"%6x", u"text"),
        CASE(u"42", u"%s", 42),
        CASE(u"-7", u"%s", -7),
        CASE(u"1.5", u"%s", 1.5),
        CASE(u"x", u"%s", u'x'),
        CASE(u"POS=1,-2,3,4\n", u"POS=%d,%d,%d,%d\n", 1, -2, 3, 4),
        CASE(u"#0A0BFF", u"#%02X%02X%02X", 10, 11, 255),
        CASE(u"VM80007.jpg", u"VM8%04d.jpg", 7),
        CASE(u"3.25:秒", u"%1.2f:秒", 3.25),
        CASE(u"1, a,  12.5,   0.0, 2\r\n", u"%d, %s, %5.1f, %5.1f, %d\r\n", 1, u"a", 12.5, 0.0, 2),
        CASE(u"頁: 2 / 10", u"頁: %d / %d", 2, 10),
        CASE(u"x", "%s", "x"), // a UTF-8 format string
    });
}

TEST(CString, FormatClampsWildWidthsAndPrecisions)
{
    // Specifications asking for gigabytes produce a bounded result.
    EXPECT_LE(F(u"%999999999d", 1).size(), 1 << 16);
    // An integer precision asks for leading zeros, so it needs a bound just as the width does.
    EXPECT_LE(F(u"%.999999999d", 1).size(), 1 << 16);
    // A width taken from an argument must meet the same bound as one written in the format;
    // INT_MAX is the largest that can arrive this way.
    EXPECT_LE(F(u"%*d", INT_MAX, 1).size(), 1 << 16);
    EXPECT_LE(F(u"%.999999999f", 1.0).size(), 2000);
    EXPECT_LE(F(u"%.999999999e", 1.0).size(), 2000);
    EXPECT_LE(F(u"%.999999999g", 1e300).size(), 2000);
    // The smallest subnormal has 1074 decimals; all of them are kept.
    const CString tiny = F(u"%.1074f", 4.9406564584124654e-324);
    EXPECT_TRUE(tiny.startsWith(u"0.000"));
    EXPECT_TRUE(tiny.endsWith(u"625"));
    // "0." plus 1074 decimals makes 1076 characters.
    EXPECT_EQ(tiny.size(), 1076);
    // "1." plus 1100 zeros makes 1102, which shows that a precision of 1100 is still honoured in
    // full and the limit lies above it.
    EXPECT_EQ(F(u"%.1100f", 1.0).size(), 1102);
}

TEST(CString, FormatIgnoresTheProcessLocale)
{
    // The first of these that exists (a comma as decimal point) is set for the whole process,
    // as the application object does from the environment.
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                                      "nl_NL.UTF-8", "ru_RU.UTF-8"};
    // The returned pointer belongs to the C library and a later setlocale call may overwrite what
    // it points to, so the name is copied before the loop below.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* set = nullptr;
    for (const char* name : candidates)
        if (std::setlocale(LC_ALL, name)) {
            set = name;
            break;
        }
    // A default-constructed QLocale takes the current default, so this must be built before
    // setDefault replaces it.
    const QLocale previousQt;
    // Qt's default is changed even when no candidate locale is installed, so the test still runs
    // under one setting with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RecordProperty("locale", set ? set : "none installed; only Qt's default locale changed");

    EXPECT_EQ(F(u"%.2f", 1.5), u"1.50");
    EXPECT_EQ(F(u"%g", 1234.5), u"1234.5");
    EXPECT_EQ(F(u"%e", 0.5), u"5.000000e-01");
    // Watches for digit grouping: in German style this number would be written 1.234.567.
    EXPECT_EQ(F(u"%d", 1234567), u"1234567");
    EXPECT_EQ(F(u"RAT=%f,%f\n", 0.25, 2.0), u"RAT=0.250000,2.000000\n");

    // The checks above are EXPECT and not ASSERT, so a failure still reaches these two lines and
    // the changed locale does not leak into other tests.
    std::setlocale(LC_ALL, previous.c_str());
    QLocale::setDefault(previousQt);
}

TEST(CString, AppendFormatAndFormatById)
{
    CString s = u"page ";
    s.AppendFormat(u"%d/%d", 2, 9);
    EXPECT_EQ(s, u"page 2/9");

    // The installed function maps an id to its text and returns null for an id it does not know.
    // Id 62581 yields a format string, so Format and AppendFormat can be called with a number in
    // place of text.
    StringTable::Install([](UINT id) -> const char16_t* {
        switch (id) {
        case 101: return u"Vellumetry9";
        case 62581: return u"%1.2f:秒";
        default: return nullptr;
        }
    });
    CString t;
    t.Format(62581u, 2.5);
    EXPECT_EQ(t, u"2.50:秒");
    // Adds to the text left by the Format call above, whereas Format replaces it.
    t.AppendFormat(62581u, 1.0);
    EXPECT_EQ(t, u"2.50:秒1.00:秒");
    t.Format(4u, 1); // unknown id: empty
    EXPECT_TRUE(t.IsEmpty());

    CString name = u"unchanged";
    EXPECT_TRUE(name.LoadString(101));
    EXPECT_EQ(name, u"Vellumetry9");
    // A failed LoadString keeps the old text, unlike Format with an unknown id, which leaves the
    // string empty.
    EXPECT_FALSE(name.LoadString(102));
    EXPECT_EQ(name, u"Vellumetry9");

    // Installing null removes the lookup, so even id 101, found a moment ago, now fails. It also
    // keeps this table out of later tests.
    StringTable::Install(nullptr);
    EXPECT_FALSE(name.LoadString(101));
    EXPECT_EQ(StringTable::Lookup(101), nullptr);
}

TEST(CString, ExtractionClampsItsArguments)
{
    const CString s = u"abcdef";
    struct Case { int first, count; const char16_t* mid; };
    // A negative start moves to 0 without shortening the count, so Mid(-3, 2) gives "ab" and not
    // an empty string. A count past the end is cut to what is left. The rows with INT_MAX for both
    // values would overflow if start and count were simply added.
    const Case cases[] = {
        {0, 3, u"abc"}, {2, 2, u"cd"}, {-3, 2, u"ab"}, {4, 100, u"ef"}, {6, 1, u""},
        {99, 2, u""},   {2, -1, u""},  {0, INT_MAX, u"abcdef"}, {INT_MAX, INT_MAX, u""},
        {INT_MIN, INT_MAX, u"abcdef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Mid(c.first, c.count), QString::fromUtf16(c.mid)) << c.first << "," << c.count;

    // One number drives three calls: 2 skips two characters for Mid, keeps two at the front for
    // Left and two at the back for Right. A negative number therefore gives the whole text from
    // Mid but nothing from Left or Right.
    struct One { int n; const char16_t* mid, *left, *right; };
    const One ones[] = {
        {-1, u"abcdef", u"", u""}, {0, u"abcdef", u"", u""}, {2, u"cdef", u"ab", u"ef"},
        {6, u"", u"abcdef", u"abcdef"}, {7, u"", u"abcdef", u"abcdef"}, {INT_MAX, u"", u"abcdef", u"abcdef"},
    };
    for (const One& c : ones) {
        EXPECT_EQ(s.Mid(c.n), QString::fromUtf16(c.mid)) << c.n;
        EXPECT_EQ(s.Left(c.n), QString::fromUtf16(c.left)) << c.n;
        EXPECT_EQ(s.Right(c.n), QString::fromUtf16(c.right)) << c.n;
    }
    EXPECT_EQ(CString().Mid(1, 1), u"");
}

TEST(CString, SearchReturnsMinusOneWhenAbsent)
{
    const CString s = u"a\\b\\c.BMP";
    struct Case { int got, want; int line; };
    // The text has nine units, with backslashes at 1 and 3 and the dot at 5. The start index is
    // inclusive, so a search for "P" from 8 finds it at 8. An empty search text is found at the
    // start index as long as that is not beyond the length: 9 works, 10 does not. FindOneOf
    // returns the earliest position of a character in the set, whatever the set's order: "PM"
    // gives 7, where M stands, not 8.
    const Case cases[] = {
        {s.Find(u'\\'), 1, __LINE__},
        {s.Find(u'\\', 2), 3, __LINE__},
        {s.Find(u'\\', 4), -1, __LINE__},
        {s.Find(u'a', 9), -1, __LINE__},  // start past the end
        {s.Find(u'a', -1), -1, __LINE__}, // negative start
        {s.Find(QChar(u'c')), 4, __LINE__},
        {s.Find(u".BMP"), 5, __LINE__},
        {s.Find(u".bmp"), -1, __LINE__},
        {s.Find(u"\\", 2), 3, __LINE__},
        {s.Find(u"P", 8), 8, __LINE__},
        {s.Find(u"", 9), 9, __LINE__},
        {s.Find(u"", 10), -1, __LINE__},
        {s.Find(u"a", -1), -1, __LINE__},
        {s.Find(u"BMPX"), -1, __LINE__},
        {s.ReverseFind(u'\\'), 3, __LINE__},
        {s.ReverseFind(u'z'), -1, __LINE__},
        {CString().ReverseFind(u'z'), -1, __LINE__},
        {s.FindOneOf(u".\\"), 1, __LINE__},
        {s.FindOneOf(u"PM"), 7, __LINE__},
        {s.FindOneOf(u"xyz"), -1, __LINE__},
        {s.FindOneOf(u""), -1, __LINE__},
        {CString(u"中文字").Find(u'字'), 2, __LINE__},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << "line " << c.line;
}

TEST(CString, TrimWhiteSpaceCharactersAndSets)
{
    struct Case { const char16_t* in; int which; const char16_t* want; };
    // which: 0 Trim(), 1 TrimLeft(), 2 TrimRight(), 3 Trim('x'), 4 TrimLeft("xy"), 5 TrimRight("xy"), 6 Trim("xy")
    const Case cases[] = {
        {u" \t a b \r\n", 0, u"a b"},
        {u"\u3000全形\u3000", 0, u"全形"},
        {u" \t a b \r\n", 1, u"a b \r\n"},
        {u" \t a b \r\n", 2, u" \t a b"},
        {u"   ", 0, u""},
        {u"", 0, u""},
        {u"xxaxx", 3, u"a"},
        {u"yxaxy", 3, u"yxaxy"},
        {u"yxaxy", 4, u"axy"},
        {u"yxaxy", 5, u"yxa"},
        {u"yxaxy", 6, u"a"},
        {u"xyxy", 6, u""},
        {u" a ", 6, u" a "},
    };
    for (const Case& c : cases) {
        // Trimming edits the string in place, so each row starts from a fresh one.
        CString s = c.in;
        switch (c.which) {
        case 0: s.Trim(); break;
        case 1: s.TrimLeft(); break;
        case 2: s.TrimRight(); break;
        case 3: s.Trim(u'x'); break;
        case 4: s.TrimLeft(u"xy"); break;
        case 5: s.TrimRight(u"xy"); break;
        case 6: s.Trim(u"xy"); break;
        }
        EXPECT_EQ(s, QString::fromUtf16(c.want)) << c.which << " on \"" << QString::fromUtf16(c.in).toStdString() << '"';
    }
    CString chained = u"  x;  ";
    // The result of Trim can be trimmed again, and the order matters: the outer spaces must go
    // first, because TrimRight(';') would stop at once at a trailing space.
    EXPECT_EQ(chained.Trim().TrimRight(u';'), u"x");
}

TEST(CString, ReplaceRemoveInsertDeleteReturnCounts)
{
    CString s = u"a\\b\\c";
    EXPECT_EQ(s.Replace(u'\\', u'/'), 2);
    EXPECT_EQ(s, u"a/b/c");
    EXPECT_EQ(s.Replace(u'z', u'y'), 0);
    // Matches are counted, not changes, so replacing a character with itself still returns 1.
    EXPECT_EQ(s.Replace(u'a', u'a'), 1);

    CString t = u"aaaa";
    EXPECT_EQ(t.Replace(u"aa", u"b"), 2); // non-overlapping, from the left
    EXPECT_EQ(t, u"bb");
    // An empty search text matches nothing; otherwise it would match at each position without
    // moving forward.
    EXPECT_EQ(t.Replace(u"", u"x"), 0);
    EXPECT_EQ(t, u"bb");
    EXPECT_EQ(t.Replace(u"b", u""), 2);
    EXPECT_TRUE(t.IsEmpty());
    CString grow = u"a.a";
    // The replacement contains the search text. The scan must go on behind the inserted text, or
    // it would find its own output again.
    EXPECT_EQ(grow.Replace(u"a", u"aa"), 2);
    EXPECT_EQ(grow, u"aa.aa");

    CString r = u"x-y-z-";
    EXPECT_EQ(r.Remove(u'-'), 3);
    EXPECT_EQ(r, u"xyz");
    EXPECT_EQ(r.Remove(u'q'), 0);

    struct Ins { int index; const char16_t* text; const char16_t* want; };
    // An index outside the text is moved to the nearer end: 9 appends and -5 inserts at the front.
    const Ins inserts[] = {
        {0, u"<", u"<abc"}, {1, u"-", u"a-bc"}, {3, u">", u"abc>"}, {9, u">", u"abc>"}, {-5, u"<", u"<abc"},
        {1, u"", u"abc"},
    };
    for (const Ins& c : inserts) {
        CString x = u"abc";
        // Insert returns the new length, even when nothing was inserted: the row with empty text
        // expects 3.
        EXPECT_EQ(x.Insert(c.index, c.text), int(QStringView(c.want).size()));
        EXPECT_EQ(x, QString::fromUtf16(c.want)) << c.index;
    }
    CString ch = u"ac";
    EXPECT_EQ(ch.Insert(1, u'b'), 3);
    EXPECT_EQ(ch, u"abc");

    struct Del { int index, count; const char16_t* want; };
    // As with Mid, a negative index becomes 0 and the count stays whole, so Delete(-2, 2) removes
    // "ab". A zero or negative count removes nothing. In {3, INT_MAX} index plus count would
    // overflow an int, so the count has to be limited against the remaining length.
    const Del deletes[] = {
        {0, 1, u"bcdef"}, {2, 2, u"abef"}, {4, 10, u"abcd"}, {6, 1, u"abcdef"}, {9, 1, u"abcdef"},
        {-2, 2, u"cdef"}, {1, 0, u"abcdef"}, {1, -3, u"abcdef"}, {0, INT_MAX, u""}, {3, INT_MAX, u"abc"},
    };
    for (const Del& c : deletes) {
        CString x = u"abcdef";
        EXPECT_EQ(x.Delete(c.index, c.count), int(QStringView(c.want).size())) << c.index << "," << c.count;
        EXPECT_EQ(x, QString::fromUtf16(c.want)) << c.index << "," << c.count;
    }
}

TEST(CString, TokenizeSkipsDelimitersAndEndsWithMinusOne)
{
    struct Case { const char16_t* text; const char16_t* delims; std::initializer_list<const char16_t*> tokens; };
    const Case cases[] = {
        {u"a,b,,c", u",", {u"a", u"b", u"c"}},
        {u",,a;b;", u",;", {u"a", u"b"}},
        {u"", u",", {}},
        {u",,,", u",", {}},
        {u"one", u",", {u"one"}},
        {u"x y", u"", {u"x y"}}, // no delimiters: the rest, once
        {u"甲、乙", u"、", {u"甲", u"乙"}},
    };
    for (const Case& c : cases) {
        const CString s = c.text;
        // The position is both input and output: Tokenize starts from it and moves it on, so one
        // variable must be carried through the calls. For "a,b,,c" three calls give a, b and c,
        // the doubled comma yielding no empty token, and a fourth sets it to -1.
        int pos = 0;
        std::vector<QString> got;
        // The tables need at most four calls. The limit makes a Tokenize that does not finish fail
        // the check on pos below instead of hanging the test.
        for (int guard = 0; guard < 10; ++guard) {
            const CString token = s.Tokenize(c.delims, pos);
            // The position marks the end, and it is tested before the token is stored. The last
            // real token comes back with another value; -1 arrives only with the empty result of
            // the next call.
            if (pos == -1) {
                EXPECT_TRUE(token.IsEmpty());
                break;
            }
            got.push_back(token);
        }
        EXPECT_EQ(pos, -1) << QString::fromUtf16(c.text).toStdString();
        std::vector<QString> want;
        for (const char16_t* t : c.tokens)
            want.push_back(QString::fromUtf16(t));
        EXPECT_EQ(got, want) << QString::fromUtf16(c.text).toStdString();
    }
    const CString s = u"a,b";
    int pos = 99;
    EXPECT_TRUE(s.Tokenize(u",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);
    // A negative start ends the tokenizing at once; it is not moved to 0 as Mid does with its
    // start.
    pos = -5;
    EXPECT_TRUE(s.Tokenize(u",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);
}

TEST(CString, SpanIncludingAndExcluding)
{
    const CString s = u"123abc456";
    // Only the leading run counts, so the digits after "abc" are not part of the result.
    EXPECT_EQ(s.SpanIncluding(u"0123456789"), u"123");
    EXPECT_EQ(s.SpanIncluding(u"abc"), u"");
    EXPECT_EQ(s.SpanIncluding(u""), u"");
    EXPECT_EQ(s.SpanExcluding(u"abc"), u"123");
    EXPECT_EQ(s.SpanExcluding(u"xyz"), u"123abc456");
    // With an empty set no character can stop the span, so the whole text is returned, while
    // SpanIncluding with an empty set returns nothing.
    EXPECT_EQ(s.SpanExcluding(u""), u"123abc456");
    EXPECT_EQ(s.SpanExcluding(u"1"), u"");
}

TEST(CString, CompareOrdinalAndNoCase)
{
    struct Case { const char16_t* a; const char16_t* b; int compare, noCase; };
    // The results are exactly -1, 0 or 1. CompareNoCase folds to lower case: 'A' (0x41) is below
    // '_' (0x5F), but as 'a' (0x61) it is above, so the sign flips. U+1F600 is stored as a pair
    // beginning with 0xD83D, which puts it below 0xFFFF although its code point is larger.
    const Case cases[] = {
        {u"abc", u"abc", 0, 0},   {u"abc", u"ABC", 1, 0},    {u"ABC", u"abd", -1, -1},
        {u"ab", u"abc", -1, -1},  {u"abc", u"ab", 1, 1},     {u"", u"", 0, 0},
        {u"", u"a", -1, -1},      {u"A", u"_", -1, 1},       // '_' sorts between the cases
        {u"SKIN\\BG.BMP", u"skin\\bg.bmp", -1, 0},
        {u"中", u"文", -1, -1},   {u"É", u"é", -1, -1},      // only ASCII letters fold
        {u"\U0001F600", u"\uFFFF", -1, -1},                  // by UTF-16 units
    };
    for (const Case& c : cases) {
        const CString a = c.a;
        EXPECT_EQ(a.Compare(c.b), c.compare) << QString::fromUtf16(c.a).toStdString() << " vs " << QString::fromUtf16(c.b).toStdString();
        EXPECT_EQ(a.CompareNoCase(c.b), c.noCase) << QString::fromUtf16(c.a).toStdString() << " vs " << QString::fromUtf16(c.b).toStdString();
    }
}

TEST(CString, CaseAndReverse)
{
    CString s = u"Skin\\Bg.bmp 中ä";
    s.MakeUpper();
    // Only ASCII letters change case, so ä stays lower-case here.
    EXPECT_EQ(s, u"SKIN\\BG.BMP 中ä");
    s.MakeLower();
    EXPECT_EQ(s, u"skin\\bg.bmp 中ä");
    EXPECT_EQ(CString(u"AbC").MakeLower().MakeUpper(), u"ABC");

    CString r = u"ab中😀c";
    r.MakeReverse();
    // The emoji takes two UTF-16 units. Reversing unit by unit would swap its halves and leave an
    // invalid pair, so the pair has to move as one.
    EXPECT_EQ(r, u"c😀中ba");
    CString e;
    e.MakeReverse();
    EXPECT_TRUE(e.IsEmpty());
}

TEST(CString, CharacterAccess)
{
    CString s = u"abc";
    EXPECT_EQ(s.GetAt(0), u'a');
    EXPECT_EQ(s[2], u'c');
    // An index equal to the length, like any index outside the text, reads as 0 and does not fail.
    EXPECT_EQ(s.GetAt(3), 0);
    EXPECT_EQ(s.GetAt(-1), 0);
    EXPECT_EQ(s[100], 0);
    s.SetAt(1, u'中');
    // Writing at the length does not append; writes outside the text are ignored and the length
    // stays 3.
    s.SetAt(3, u'x');
    s.SetAt(-1, u'x');
    EXPECT_EQ(s, u"a中c");
    EXPECT_TRUE(s[0] == 'a');

    const char16_t* p = s.GetString();
    EXPECT_EQ(p[0], u'a');
    EXPECT_EQ(p[1], u'中');
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(CString().GetString()[0], 0);

    // Copies share their text until written; SetAt writes only its own.
    CString copy = s;
    copy.SetAt(0, u'z');
    EXPECT_EQ(s, u"a中c");
    EXPECT_EQ(copy, u"z中c");
}

TEST(CString, BufferAccess)
{
    CString s = u"abc";
    const CString shared = s; // the buffer is written only through s
    // Asks for room for 10 units while keeping the current text, so two more characters can be
    // written behind it.
    char16_t* p = s.GetBuffer(10);
    EXPECT_EQ(p[0], u'a');
    EXPECT_EQ(p[3], 0); // the terminator stays where the text ended
    p[3] = u'd';
    p[4] = u'e';
    // ReleaseBuffer without a length takes the text up to the first zero. The old terminator at
    // index 3 has been overwritten, so a new one must be written before the call.
    p[5] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(s, u"abcde");
    EXPECT_EQ(shared, u"abc");

    p = s.GetBuffer(2); // smaller than the text: the text stays
    EXPECT_EQ(p[5], 0);
    // An explicit length cuts the text there without looking for a terminator.
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, u"ab");

    // Unlike GetBuffer, this sets the length at once: "ab" becomes four units long, with zero in
    // the first added place.
    p = s.GetBufferSetLength(4);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(p[2], 0);
    p[2] = u'x';
    p[3] = u'y';
    s.ReleaseBuffer(99); // beyond the buffer: clamped
    EXPECT_EQ(s, u"abxy");

    CString empty;
    // Even an empty string asked for no room must hand out a valid pointer to a terminator.
    p = empty.GetBuffer(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());

    CString negative = u"keep";
    negative.GetBuffer(-5);
    negative.ReleaseBuffer();
    EXPECT_EQ(negative, u"keep");
    // A negative length counts as zero and empties the text, whereas the negative size given to
    // GetBuffer above left "keep" as it was.
    negative.GetBufferSetLength(-1);
    negative.ReleaseBuffer();
    EXPECT_TRUE(negative.IsEmpty());
}

TEST(CString, ConstructionConcatenationAndComparison)
{
    // There is no terminator after the last character, so this array may only be read with a
    // count.
    const char16_t raw[] = {u'a', 0, u'b', u'c'};
    EXPECT_EQ(CString(raw, 4).GetLength(), 4); // a counted source keeps embedded zeros
    EXPECT_EQ(CString(raw, -1).GetLength(), 0);
    // The casts choose the overload, since a bare nullptr would fit both pointer types. Null gives
    // an empty string.
    EXPECT_EQ(CString(static_cast<const char16_t*>(nullptr)).GetLength(), 0);
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)).GetLength(), 0);
    EXPECT_EQ(CString(u'-', 3), u"---");
    EXPECT_EQ(CString(QChar(u'='), 0), u"");
    EXPECT_EQ(CString("\xE4\xB8\xAD"), u"中");

    const CString a = u"ab";
    const QString q = QStringLiteral("Q");
    // Each + works from the left, so starting with a CString lets the following literals,
    // characters and QString join it one at a time.
    CString sum = a + u"c" + u'd' + 'e' + QChar(u'f') + q + "g";
    EXPECT_EQ(sum, u"abcdefQg");
    EXPECT_EQ(u"<" + a + u'>', u"<ab>");
    EXPECT_EQ(q + a, u"Qab");
    EXPECT_EQ(a + a, u"abab");
    EXPECT_EQ(a + static_cast<const char16_t*>(nullptr), u"ab");

    CString acc;
    acc += u"x";
    acc += u'y';
    acc += 'z';
    acc += QChar(u'1');
    acc += q;
    acc += "2";
    acc += CString(u"3");
    EXPECT_EQ(acc, u"xyz1Q23");
    acc.Append(u"4");
    acc.AppendChar(u'5');
    EXPECT_EQ(acc, u"xyz1Q2345");

    EXPECT_TRUE(a == u"ab");
    EXPECT_TRUE(u"ab" == a);
    EXPECT_TRUE(a != u"AB");
    EXPECT_TRUE(a == QStringLiteral("ab"));
    EXPECT_TRUE(a < u"ac");
    EXPECT_TRUE(u"aa" < a);
    // A null pointer compares like empty text: unequal to "ab" but equal to an empty CString.
    EXPECT_FALSE(a == static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(CString() == static_cast<const char16_t*>(nullptr));

    CString assigned;
    assigned = u"text";
    EXPECT_EQ(assigned, u"text");
    assigned = QStringLiteral("qt");
    EXPECT_EQ(assigned, u"qt");
    // Narrow text is decoded as UTF-8 on assignment, so the last three bytes become one character.
    assigned = "utf8 \xE4\xB8\xAD";
    EXPECT_EQ(assigned, u"utf8 中");
    assigned.Empty();
    EXPECT_TRUE(assigned.IsEmpty());
}
