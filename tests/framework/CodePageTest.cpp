// Unicode <-> ANSI conversions with the Windows calls' rules: golden CP950 bytes, size queries,
// short buffers, default characters, invalid input, and use from several threads at once.
#include "framework/strings/CodePage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace CodePage;

namespace {

// Either flag makes a conversion that meets invalid input return 0 instead of writing a
// replacement.
constexpr DWORD MB_ERR_INVALID_CHARS = 0x0008;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x0080;

// Converts in two steps, a size query with a null buffer and then the real call. The length is
// passed explicitly, so embedded nulls survive and no terminator is added. Empty text gives 0 from
// the query and comes back as an empty array without a second call.
QByteArray toBytes(UINT cp, const std::u16string& text, BOOL* used = nullptr, const char* defaultChar = nullptr)
{
    const int n = WideCharToMultiByte(cp, 0, reinterpret_cast<const WCHAR*>(text.data()), int(text.size()), nullptr, 0,
                                      defaultChar, used);
    QByteArray out(n, '\0');
    if (n > 0) {
        // The second call has to return the size the query promised; a shorter result would leave
        // zero padding at the end of out.
        EXPECT_EQ(WideCharToMultiByte(cp, 0, reinterpret_cast<const WCHAR*>(text.data()), int(text.size()),
                                      out.data(), n, defaultChar, used),
                  n);
    }
    return out;
}

// The reverse of toBytes, counted in UTF-16 units. A failed conversion returns an empty string
// just as empty input does, so tests that expect a failure call MultiByteToWideChar directly.
std::u16string toWide(UINT cp, const QByteArray& bytes, DWORD flags = 0)
{
    const int n = MultiByteToWideChar(cp, flags, bytes.constData(), int(bytes.size()), nullptr, 0);
    // The clamp keeps a negative result from turning into a huge size_t.
    std::u16string out(size_t(std::max(n, 0)), u'\0');
    if (n > 0) {
        EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.constData(), int(bytes.size()),
                                      reinterpret_cast<WCHAR*>(out.data()), n),
                  n);
    }
    return out;
}

// Restores the ANSI code page a test changed.
struct AnsiCodePageScope {
    // Read at construction, so the scope must be declared before the test calls SetAnsiCodePage.
    UINT saved = AnsiCodePage();
    ~AnsiCodePageScope() { SetAnsiCodePage(saved); }
};

} // namespace

TEST(CodePage, Cp950GoldenBytesBothWays)
{
    struct Case {
        std::u16string text;
        const char* bytes;
    };
    // ASCII takes one byte and the other characters two: 中 is a4a4 and 文 is a4e5. The row with the
    // embedded null gives its length, 3, because a plain literal would end at the null.
    const Case cases[] = {
        {u"中文", "a4a4a4e5"},
        {u"繁體ABC，。", "c163c5e9414243a141a143"},
        {u"€", "a3e1"},
        {std::u16string(u"a\0b", 3), "610062"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(toBytes(950, c.text).toHex(), QByteArray(c.bytes));
        EXPECT_EQ(toWide(950, QByteArray::fromHex(c.bytes)), c.text);
        // CP_ACP is CP950 by default.
        EXPECT_EQ(toBytes(CP_ACP, c.text).toHex(), QByteArray(c.bytes));
    }
    EXPECT_EQ(AnsiCodePage(), 950u);
}

TEST(CodePage, MinusOneLengthCountsAndConvertsTheTerminator)
{
    const char16_t* text = u"中文";
    // Two characters of two bytes each plus one terminator byte make 5; with an explicit length of
    // 2 the terminator is left out and the result is 4.
    EXPECT_EQ(WideCharToMultiByte(950, 0, reinterpret_cast<const WCHAR*>(text), -1, nullptr, 0, nullptr, nullptr), 5);
    EXPECT_EQ(WideCharToMultiByte(950, 0, reinterpret_cast<const WCHAR*>(text), 2, nullptr, 0, nullptr, nullptr), 4);
    char out[8];
    // The filler shows where writing stopped: the sixth byte must still be x after a five-byte
    // result.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(WideCharToMultiByte(950, 0, reinterpret_cast<const WCHAR*>(text), -1, out, 8, nullptr, nullptr), 5);
    EXPECT_EQ(QByteArray(out, 6).toHex(), QByteArray("a4a4a4e500") + QByteArray("x").toHex());

    const char* ansi = "\xa4\xa4\xa4\xe5";
    // Two characters and the terminator make 3 units, while four explicit bytes make 2.
    EXPECT_EQ(MultiByteToWideChar(950, 0, ansi, -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(950, 0, ansi, 4, nullptr, 0), 2);
    WCHAR wide[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(MultiByteToWideChar(950, 0, ansi, -1, wide, 4), 3);
    EXPECT_EQ(wide[0], u'中');
    EXPECT_EQ(wide[1], u'文');
    EXPECT_EQ(wide[2], u'\0');
    EXPECT_EQ(wide[3], u'x');
}

TEST(CodePage, TooShortBufferGetsNothingAndReturnsZero)
{
    const char16_t* text = u"中文";
    char out[4];
    // A known fill reveals partial output: a failed call must leave even the characters that would
    // have fitted unwritten.
    std::memset(out, 0x5A, sizeof out);
    // Needs 5 with the terminator.
    EXPECT_EQ(WideCharToMultiByte(950, 0, reinterpret_cast<const WCHAR*>(text), -1, out, 4, nullptr, nullptr), 0);
    EXPECT_EQ(QByteArray(out, 4), QByteArray(4, 0x5A));
    // The text needs 4 bytes, so 3 would hold 中 and half of 文.
    EXPECT_EQ(WideCharToMultiByte(950, 0, reinterpret_cast<const WCHAR*>(text), 2, out, 3, nullptr, nullptr), 0);
    EXPECT_EQ(QByteArray(out, 4), QByteArray(4, 0x5A));

    WCHAR wide[2] = {u'z', u'z'};
    // Three units are needed with the terminator and only two are available.
    EXPECT_EQ(MultiByteToWideChar(950, 0, "\xa4\xa4\xa4\xe5", -1, wide, 2), 0);
    EXPECT_EQ(wide[0], u'z');
    EXPECT_EQ(wide[1], u'z');
}

TEST(CodePage, MissingCharactersBecomeTheDefaultCharacter)
{
    struct Case {
        std::u16string text;
        const char* defaultChar;
        const char* bytes;
        BOOL used;
    };
    // A null defaultChar means '?', 3f. The double-byte default goes in whole, so the size query
    // must count it: a, a1 40 and b make 4 bytes for 3 characters. U+1F600 is two UTF-16 units and
    // so yields 3f twice.
    const Case cases[] = {
        {u"中文", nullptr, "a4a4a4e5", FALSE},
        {u"aéb", nullptr, "613f62", TRUE},
        {u"aéb", "*", "612a62", TRUE},
        {u"aéb", "\xa1\x40", "61a14062", TRUE}, // a double-byte default character
        // A pair the code page lacks: one default character per UTF-16 unit.
        {u"x\U0001F600", nullptr, "783f3f", TRUE},
        {u"\xD800", nullptr, "3f", TRUE}, // lone surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // 7 is neither TRUE nor FALSE, so the call has to write the flag even when nothing was
        // replaced.
        BOOL used = 7;
        EXPECT_EQ(toBytes(950, c.text, &used, c.defaultChar).toHex(), QByteArray(c.bytes));
        EXPECT_EQ(used, c.used);
    }
}

TEST(CodePage, Utf8Conversions)
{
    // Here the surrogate pair is joined into one four-byte sequence, unlike in CP950, where each
    // half is replaced separately.
    EXPECT_EQ(toBytes(CP_UTF8, u"中\U0001F600").toHex(), QByteArray("e4b8ad" "f09f9880"));
    EXPECT_EQ(toWide(CP_UTF8, QByteArray::fromHex("e4b8adf09f9880")), u"中\U0001F600");
    // Lone surrogates and invalid bytes become U+FFFD, or fail when asked to.
    EXPECT_EQ(toBytes(CP_UTF8, u"a\xDC00").toHex(), QByteArray("61efbfbd"));
    const char16_t lone[] = u"a\xDC00";
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, reinterpret_cast<const WCHAR*>(lone), 2, nullptr, 0,
                                  nullptr, nullptr),
              0);
    // The literal is split because an unbroken \xFFFDb would read the b as another hex digit.
    EXPECT_EQ(toWide(CP_UTF8, QByteArray::fromHex("61ff62")), u"a\xFFFD" u"b");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", 2, nullptr, 0), 0);
    // UTF-8 takes no default character.
    BOOL used = FALSE;
    // Passing either argument alone is enough to fail, even though the text itself converts.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const WCHAR*>(u"a"), 1, nullptr, 0, nullptr, &used), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const WCHAR*>(u"a"), 1, nullptr, 0, "?", nullptr), 0);
}

TEST(CodePage, InvalidAnsiBytes)
{
    struct Case {
        const char* bytes;
        std::u16string text;
    };
    // After a40a only the lead byte is replaced and the newline is kept, whereas 8140 is consumed
    // as a pair and gives a single '?'.
    const Case cases[] = {
        {"61a4", u"a?"}, // lead byte at the end
        {"a4a4a4", u"中?"},
        {"8140" "61", u"?a"}, // a pair outside the table stands for one character
        {"a40a", u"?\n"}, // a lead byte before a byte outside the trail range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(toWide(950, QByteArray::fromHex(c.bytes)), c.text);
        const QByteArray bytes = QByteArray::fromHex(c.bytes);
        // With the strict flag the size query alone already reports the failure.
        EXPECT_EQ(MultiByteToWideChar(950, MB_ERR_INVALID_CHARS, bytes.constData(), int(bytes.size()), nullptr, 0), 0);
    }
}

TEST(CodePage, BadArgumentsReturnZero)
{
    // Both buffers have room for the two characters, so each 0 comes from the one bad argument in
    // that call.
    WCHAR wide[4];
    char out[4];
    const WCHAR* text = reinterpret_cast<const WCHAR*>(u"ab");
    EXPECT_EQ(MultiByteToWideChar(950, 0, nullptr, 2, wide, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(950, 0, "ab", 0, wide, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(950, 0, "ab", -2, wide, 4), 0);
    // A null buffer is accepted only with size 0, as a size query.
    EXPECT_EQ(MultiByteToWideChar(950, 0, "ab", 2, nullptr, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(950, 0, "ab", 2, wide, -1), 0);
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "ab", 2, wide, 4), 0) << "unknown code page";
    EXPECT_EQ(MultiByteToWideChar(1200, 0, "ab", 2, wide, 4), 0) << "UTF-16 is not a byte code page";
    EXPECT_EQ(WideCharToMultiByte(950, 0, nullptr, 2, out, 4, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(950, 0, text, 0, out, 4, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(950, 0, text, 2, nullptr, 4, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(12345, 0, text, 2, out, 4, nullptr, nullptr), 0);
}

TEST(CodePage, WholeStringHelpersFollowTheAnsiCodePage)
{
    // Starts as true so that ToAnsi must clear it for a clean conversion.
    bool lossy = true;
    EXPECT_EQ(ToAnsi(QStringLiteral("中文"), &lossy).toHex(), QByteArray("a4a4a4e5"));
    EXPECT_FALSE(lossy);
    EXPECT_EQ(ToAnsi(QStringLiteral("café"), &lossy), QByteArray("caf?"));
    EXPECT_TRUE(lossy);
    // The flag is still true from the previous call, so empty input has to reset it too.
    EXPECT_EQ(ToAnsi(QString(), &lossy), QByteArray());
    EXPECT_FALSE(lossy);
    EXPECT_EQ(FromAnsi(QByteArray::fromHex("a4a4a4e5")), QStringLiteral("中文"));
    EXPECT_EQ(FromAnsi(QByteArray()), QString());

    AnsiCodePageScope scope;
    SetAnsiCodePage(CP_UTF8);
    EXPECT_EQ(AnsiCodePage(), CP_UTF8);
    EXPECT_EQ(ToAnsi(QStringLiteral("中文"), &lossy).toHex(), QByteArray("e4b8ade69687"));
    EXPECT_FALSE(lossy);
    // The lone surrogate becomes U+FFFD and counts as lossy, although WideCharToMultiByte accepts
    // no used pointer for UTF-8.
    EXPECT_EQ(ToAnsi(QString(QChar(0xD800)), &lossy).toHex(), QByteArray("efbfbd"));
    EXPECT_TRUE(lossy);
    EXPECT_EQ(FromAnsi(QByteArray("\xe4\xb8\xad")), QStringLiteral("中"));
    SetAnsiCodePage(CP_ACP); // ignored: CP_ACP cannot stand for itself
    EXPECT_EQ(AnsiCodePage(), CP_UTF8);
}

TEST(CodePage, LongTextsConvertWhole)
{
    // Longer than any internal chunk, with characters straddling chunk ends.
    std::u16string text;
    // Each group of three characters takes 1 + 2 + 2 = 5 bytes, an odd number, so double-byte
    // characters start at both even and odd offsets.
    for (int i = 0; i < 5000; ++i)
        text += (i % 3) ? u"體" : u"a";
    const QByteArray bytes = toBytes(950, text);
    // i % 3 is 0 for 1667 values of i, which gives 1667 single bytes and 3333 pairs, 8333 bytes in
    // all.
    EXPECT_EQ(bytes.size(), 5000 / 3 + 1 + 2 * (5000 - (5000 / 3 + 1)));
    EXPECT_EQ(toWide(950, bytes), text);
}

TEST(CodePageThread, ConversionsOnManyThreadsAgree)
{
    const std::u16string texts[] = {u"中文", u"繁體中文 ABC", u"aéb", u"€100"};
    std::vector<QByteArray> expected;
    // Computed before any thread starts, so the threads only read these results.
    for (const auto& t : texts)
        expected.push_back(toBytes(950, t));
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it; the rest can be references since the
        // threads are joined before those locals go away.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Offsetting by t starts neighbouring threads on different texts.
                const size_t k = size_t(t + i) % std::size(texts);
                char out[64];
                const int n = WideCharToMultiByte(950, 0, reinterpret_cast<const WCHAR*>(texts[k].data()),
                                                  int(texts[k].size()), out, sizeof out, nullptr, nullptr);
                if (QByteArray(out, n) != expected[k])
                    ++mismatches;
                WCHAR back[64];
                // A UTF-8 call follows each CP950 call, so both code pages are in use across the
                // threads at once.
                const int m = MultiByteToWideChar(CP_UTF8, 0, "\xe4\xb8\xad", 3, back, 64);
                if (m != 1 || back[0] != u'中')
                    ++mismatches;
            }
        });
    }
    // All threads must finish before the count is read.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(mismatches.load(), 0);
}
