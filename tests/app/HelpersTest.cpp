/*
 * Runs the string and file helpers over tables of inputs with their expected results: path tails,
 * number reading, NUL-separated lists, escaping and file existence. Helpers that map one string to
 * another share a single table runner, and the list splitter is compared as a plain vector. The
 * locale test changes process-wide settings and puts them back, so its order of calls matters. The
 * file test works on real files in the test output directory.
 */
#include "settings/TextFileHelpers.h"
#include "framework/collections/CStringList.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// Copies the list from head to tail, so that one comparison covers content, order and count. An
// empty list gives an empty vector.
std::vector<CString> Items(const CStringList& list)
{
    std::vector<CString> items;
    // The loop header has no step of its own: GetNext moves pos on and leaves it null after the
    // tail.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        items.push_back(list.GetNext(pos));
    return items;
}

// One text and what the function under test makes of it.
struct TextCase {
    const char16_t* in;
    const char16_t* out;
};

// The failure message carries the input, and EXPECT lets the remaining rows run after a mismatch.
void ExpectEachMapped(CString (*fn)(const CString&), std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases)
        EXPECT_EQ(fn(CString(c.in)), CString(c.out)) << CString(c.in).toStdString();
}

} // namespace

TEST(GetFileNameFromPath, TakesTheTextAfterTheLastSeparator)
{
    // Both slashes separate, and whichever comes last decides. A path ending in one gives an empty
    // name; a path without one comes back whole.
    ExpectEachMapped(GetFileNameFromPath, {
        {u"C:\\a\\b.txt", u"b.txt"},
        {u"b.txt", u"b.txt"},
        {u"C:\\dir\\", u""},
        {u"", u""},
        {u"/home/u/Pictures/cat.png", u"cat.png"},
        {u"C:\\mixed/dir\\last.kvsx", u"last.kvsx"},
        {u"C:/a\\b/c.d", u"c.d"},
        {u"\\", u""},
        {u"\\\\server\\share\\x", u"x"},
    });
}

TEST(StringToReal, ReadsTheLeadingDecimalNumber)
{
    // Reading stops at the first character that cannot continue the number: "2.5e2cm" stops at the
    // c and gives 2.5 x 100 = 250. Text without a leading number gives 0, so the result alone
    // cannot tell "abc" from a real zero.
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"12.5mm", 12.5},
        {u"abc", 0.0},
        {u"", 0.0},
        {u"   \t\r\n 3.25", 3.25},
        {u"-7", -7.0},
        {u"+0.5x", 0.5},
        {u".5", 0.5},
        {u"5.", 5.0},
        {u".", 0.0},
        {u"-", 0.0},
        {u"-.e3", 0.0},
        {u"1,5", 1.0},          // the comma is never a decimal separator
        {u"2.5e2cm", 250.0},
        {u"2.5E-1", 0.25},
        {u"3e", 3.0},           // an exponent without digits is not read
        {u"3e+", 3.0},
        {u"4 e2", 4.0},
        {u"0x1A", 0.0},         // decimal only
        {u"inf", 0.0},
        {u"nan", 0.0},
        {u"１２", 0.0},         // full-width digits are not ASCII digits
        {u"12３", 12.0},
        {u"\u00a012", 0.0},     // a no-break space is not a blank
        {u"007.50", 7.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StringToReal(CString(c.text)), c.value) << CString(c.text).toStdString();
}

TEST(StringToReal, IgnoresTheUserLocale)
{
    // The C run time and Qt may both be set to a locale with a decimal comma; the reading
    // stays in the C locale. (Only locales installed on the machine can be tried.)
    const QLocale savedQt;
    // The copy above was taken first because it holds the default in force before this line.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Returns null and changes nothing when the locale is not installed; the checks then run under
    // the German Qt default alone.
    const char* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // EXPECT rather than ASSERT, so that a failure still reaches the lines that restore both
    // locales.
    EXPECT_DOUBLE_EQ(StringToReal(CString(u"1.75")), 1.75);
    // A reading with the German comma would give 1.75 here.
    EXPECT_DOUBLE_EQ(StringToReal(CString(u"1,75")), 1.0);
    if (set)
        std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(savedQt);
}

TEST(StringToReal, HugeExponentsSaturateWithoutFault)
{
    EXPECT_TRUE(std::isinf(StringToReal(CString(u"1e99999"))));
    EXPECT_DOUBLE_EQ(StringToReal(CString(u"1e-99999")), 0.0);
    // 5000 nines are about 1e5000, far above the largest double (about 1.8e308), so the digits
    // alone overflow without an exponent.
    const CString longDigits = CString(QString(5000, QChar(u'9')));
    EXPECT_TRUE(std::isinf(StringToReal(longDigits)));
}

TEST(SplitDoubleNulList, AppendsEachItemUpperCased)
{
    // A NUL closes an item, so text after the last NUL is dropped: "x", NUL, "tail" gives only X.
    // Empty items count, and two NULs in a row give two of them instead of ending the list. The é
    // stays as it is while "Key1" becomes "KEY1".
    const struct {
        QString text;
        std::vector<CString> items;
    } cases[] = {
        {QStringLiteral("A") + QChar(0) + QStringLiteral("B") + QChar(0), {u"A", u"B"}},
        {QStringLiteral("a") + QChar(0), {u"A"}},
        {QStringLiteral("abc"), {}},
        {QString(), {}},
        {QStringLiteral("x") + QChar(0) + QStringLiteral("tail"), {u"X"}},
        {QString(QChar(0)), {u""}},
        {QString(QChar(0)) + QChar(0), {u"", u""}},
        {QStringLiteral("Key1") + QChar(0) + QStringLiteral("中文é") + QChar(0), {u"KEY1", u"中文é"}},
    };
    for (const auto& c : cases) {
        // A fresh list for each row, because the function appends to what is there.
        CStringList list;
        SplitDoubleNulList(list, CString(c.text));
        EXPECT_EQ(Items(list), c.items) << c.text.toStdString();
    }
}

TEST(SplitDoubleNulList, KeepsWhatTheListAlreadyHolds)
{
    CStringList list;
    list.AddTail(CString(u"first"));
    SplitDoubleNulList(list, CString(QStringLiteral("b") + QChar(0)));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Items(list), (std::vector<CString>{u"first", u"B"}));
}

TEST(EscapeWebPrintText, EscapesQuotesCommasHashesAndLineBreaks)
{
    // In the first row the quote doubles, the comma and the hash each get a quote in front, and CR
    // LF becomes one bare #. A bare # therefore means a line break, and a hash from the text is
    // told apart by its quote.
    ExpectEachMapped(EscapeWebPrintText, {
        {u"\"a,#\r\n", u"\"\"a\",\"##"},
        {u"plain", u"plain"},
        {u"", u""},
        {u"one\r\ntwo", u"one#two"},
        {u"lone\nfeed", u"lone#feed"},
        {u"lone\rreturn", u"lone#return"},
        {u"\n\r", u"##"},              // LF then CR are two breaks
        {u"\r\r\n", u"##"},
        {u"x\n[CUT]", u"x#[CUT]"},     // a section line cannot be started
        {u"##", u"\"#\"#"},
        {u"\"\"", u"\"\"\"\""},
        {u"a,b,c", u"a\",b\",c"},
        {u"中文,字", u"中文\",字"},
    });
}

TEST(EscapeWebPrintText, OutputHasNoLineBreaks)
{
    QString text;
    // Mixes a CR LF pair, a lone CR and two LFs in a row with the characters that get escaped.
    for (char16_t ch : {u'a', u'\r', u'\n', u',', u'"', u'#', u'\r', u'b', u'\n', u'\n'})
        text.append(QChar(ch));
    const CString escaped = EscapeWebPrintText(CString(text));
    EXPECT_FALSE(escaped.contains(QChar(u'\r')));
    EXPECT_FALSE(escaped.contains(QChar(u'\n')));
}

TEST(FileExists, AnswersWhetherThePathHasAStatus)
{
    const QString dir = velmet::test::outputDir(QStringLiteral("app"));
    const QString file = dir + QStringLiteral("/exists-probe.txt");
    {
        // The inner scope closes the file before its path is probed.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_TRUE(FileExists(CString(file)));
    EXPECT_TRUE(FileExists(CString(dir)));
    EXPECT_FALSE(FileExists(CString(dir + QStringLiteral("/no-such-file.txt"))));
    EXPECT_FALSE(FileExists(CString()));
    // A space and non-ASCII letters check that the name survives the conversion to a system path.
    const QString named = dir + QStringLiteral("/名稱 probe.txt");
    {
        QFile f(named);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(FileExists(CString(named)));
    QFile::remove(named);
    // The same path now answers false, so the result follows the disk and not the spelling of the
    // name.
    EXPECT_FALSE(FileExists(CString(named)));
}
