/*
 * Pins down password digest helpers by fixed vectors and edge cases: PBKDF2 with SHA-256, random
 * salts, equality of byte arrays, UTF-16LE conversion and strict hex decoding. The tests share no
 * state, so they can run in any order. One test joins the steps as a password check would: text
 * becomes UTF-16LE bytes, these and a salt become a digest, and a second digest made with the same
 * parameters is compared with the first. Out-of-range requests are expected to give an empty
 * array, so callers can tell refusal by isEmpty().
 */
#include "framework/crypto/PasswordDigest.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

// The explicit length keeps zero bytes inside the data: "sa\0lt" with 5 stays five bytes, while
// the overload without a length stops at the first zero and would give "sa".
QByteArray Bytes(const char* s, qsizetype n) { return QByteArray(s, n); }
QByteArray Bytes(const char* s) { return QByteArray(s); }

} // namespace

TEST(PasswordDigest, Pbkdf2Sha256KnownVectors)
{
    // The length counts bytes, so hex holds twice as many digits, in lower case because toHex()
    // writes them that way.
    struct Case { QByteArray password, salt; int iterations, length; const char* hex; };
    const Case cases[] = {
        // RFC 7914, section 11
        {Bytes("passwd"), Bytes("salt"), 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {Bytes("Password"), Bytes("NaCl"), 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
        // The RFC 6070 inputs with SHA-256
        {Bytes("password"), Bytes("salt"), 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {Bytes("password"), Bytes("salt"), 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {Bytes("password"), Bytes("salt"), 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {Bytes("passwordPASSWORDpassword"), Bytes("saltSALTsaltSALTsaltSALTsaltSALTsalt"), 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {Bytes("pass\0word", 9), Bytes("sa\0lt", 5), 4096, 16, "89b69d0516f829893c696226650a8687"},
        // Empty inputs, and passwords at and beyond the hash's block size (a longer key is hashed first)
        {QByteArray(), QByteArray(), 1, 32, "f7ce0b653d2d72a4108cf5abe912ffdd777616dbbb27a70e8204f3ae2d0f6fad"},
        {QByteArray(64, 'x'), Bytes("salt"), 3, 32, "0582d52c2133ec90a168409527adb1a18782d00151ca2939679a72dedca074b5"},
        {QByteArray(100, 'x'), Bytes("salt"), 3, 32, "59bfa49750dd5462ce38370a1e7abe0736ff334cf1c2f0d84f23a03435d660d1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordDigest::Pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex))
            << c.password.toStdString() << " / " << c.iterations << " / " << c.length;
}

TEST(PasswordDigest, ShorterKeysArePrefixes)
{
    const QByteArray full = PasswordDigest::Pbkdf2Sha256("password", "salt", 2, 64);
    // Must stop here on a wrong size: if the call had returned an empty array, every prefix below
    // would be empty too and could match an equally empty result.
    ASSERT_EQ(full.size(), 64);
    // SHA-256 yields 32-byte blocks, so 31, 32 and 33 straddle the border; 33 needs one byte of
    // the second block.
    for (int length : {1, 10, 31, 32, 33, 63})
        EXPECT_EQ(PasswordDigest::Pbkdf2Sha256("password", "salt", 2, length), full.left(length)) << length;
}

TEST(PasswordDigest, RefusesOutOfRangeWork)
{
    struct Case { int iterations, length; };
    // Each limit is passed by one on its own, with the other value valid; the last row breaks both
    // at once.
    const Case refused[] = {
        {0, 32}, {-1, 32}, {PasswordDigest::kMaxIterations + 1, 32}, {1, 0}, {1, -5},
        {1, PasswordDigest::kMaxLength + 1}, {INT_MIN, INT_MAX},
    };
    for (const Case& c : refused)
        EXPECT_TRUE(PasswordDigest::Pbkdf2Sha256("pw", "salt", c.iterations, c.length).isEmpty())
            << c.iterations << " / " << c.length;
    // The limit itself is still accepted; a single iteration keeps this cheap.
    EXPECT_EQ(PasswordDigest::Pbkdf2Sha256("pw", "salt", 1, PasswordDigest::kMaxLength).size(), PasswordDigest::kMaxLength);
}

TEST(PasswordDigest, RandomSalts)
{
    // A set drops duplicates, so its size reaches 8 only if all eight salts differ.
    std::set<QByteArray> seen;
    for (int i = 0; i < 8; ++i) {
        const QByteArray salt = PasswordDigest::RandomSalt();
        EXPECT_EQ(salt.size(), 16);
        seen.insert(salt);
    }
    EXPECT_EQ(seen.size(), 8u); // 128-bit salts do not repeat

    // 1, 3 and 5 are not multiples of four, so a fill by whole words has to handle a partial last
    // word.
    for (int length : {1, 3, 5, 32, PasswordDigest::kMaxSaltLength})
        EXPECT_EQ(PasswordDigest::RandomSalt(length).size(), length);
    for (int length : {0, -1, PasswordDigest::kMaxSaltLength + 1})
        EXPECT_TRUE(PasswordDigest::RandomSalt(length).isEmpty()) << length;

    // Every byte is filled, not only the first of each word: over many salts each position
    // takes many values.
    std::set<char> lastBytes;
    // With 7 bytes the last one sits at index 6, inside the second 4-byte word. Were it left
    // unfilled at a constant value, the set would hold one entry; 64 random draws give far more
    // than 8.
    for (int i = 0; i < 64; ++i)
        lastBytes.insert(PasswordDigest::RandomSalt(7).back());
    EXPECT_GT(lastBytes.size(), 8u);
}

TEST(PasswordDigest, ConstantTimeEquals)
{
    struct Case { QByteArray a, b; bool equal; };
    // Covers a difference in the first byte, in the last, in length alone, and after a zero byte,
    // where a C string comparison would stop too early.
    const Case cases[] = {
        {"", "", true},
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"xbc", "abc", false},
        {"abc", "abcd", false},
        {"abc", "", false},
        {Bytes("a\0b", 3), Bytes("a\0c", 3), false},
        {Bytes("a\0b", 3), Bytes("a", 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PasswordDigest::ConstantTimeEquals(c.a, c.b), c.equal) << c.a.toHex().toStdString() << " vs " << c.b.toHex().toStdString();
        // Swapping the arguments puts the shorter array on either side, so neither length may be
        // taken as the one that counts.
        EXPECT_EQ(PasswordDigest::ConstantTimeEquals(c.b, c.a), c.equal);
    }
}

TEST(PasswordDigest, Utf16LeBytesAndARoundTrip)
{
    // Low byte first: U+4E2D gives 2d4e and 'a' gives 6100. U+1F600 lies beyond 16 bits and
    // becomes the surrogates D83D DE00, hence 3dd800de.
    EXPECT_EQ(PasswordDigest::Utf16LeBytes(QString::fromUtf16(u"中a\U0001F600")).toHex(), QByteArray("2de208e2feb4c4e8"));
    EXPECT_TRUE(PasswordDigest::Utf16LeBytes(QString()).isEmpty());

    // Password text to digest and back: the same text matches, any other does not.
    QByteArray salt(16, '\0');
    // The salt is the bytes 00 to 0f, fixed so that the digest below can be a constant.
    for (int i = 0; i < 16; ++i)
        salt[i] = char(i);
    const QByteArray stored = PasswordDigest::Pbkdf2Sha256(PasswordDigest::Utf16LeBytes(QString::fromUtf16(u"中a")), salt, 1000, 32);
    EXPECT_EQ(stored.toHex(), QByteArray("408897a00c0623e148e2d8397b53a9b8453180830a8d00014c825fc777fa3d1f"));
    struct Try { const char16_t* text; bool matches; };
    const Try tries[] = {{u"中a", true}, {u"中A", false}, {u"中a ", false}, {u"", false}, {u"中", false}};
    for (const Try& t : tries) {
        // Salt, iterations and length must equal those used for the stored digest, or even the
        // right text would not match.
        const QByteArray again = PasswordDigest::Pbkdf2Sha256(PasswordDigest::Utf16LeBytes(QString::fromUtf16(t.text)), salt, 1000, 32);
        EXPECT_EQ(PasswordDigest::ConstantTimeEquals(again, stored), t.matches) << QString::fromUtf16(t.text).toStdString();
    }
}

TEST(PasswordDigest, DecodeHexIsStrict)
{
    // For refused text the expected bytes are empty.
    struct Case { const char16_t* text; bool ok; QByteArray bytes; };
    const Case cases[] = {
        {u"", true, QByteArray()},
        {u"00ff7F", true, QByteArray("\x00\xff\x7f", 3)},
        {u"0", false, {}},
        {u"0g", false, {}},
        {u"00 ff", false, {}},
        {u" 00f", false, {}},
        {u"00\uff10", false, {}}, // a full-width digit is not a hex digit
    };
    for (const Case& c : cases) {
        // Filled beforehand so that a refusal, or the empty text, has to clear the output and
        // cannot leave old bytes behind.
        QByteArray bytes("left over");
        EXPECT_EQ(PasswordDigest::DecodeHex(QStringView(c.text), bytes), c.ok) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(bytes, c.bytes) << QString::fromUtf16(c.text).toStdString();
    }
    const QByteArray salt = PasswordDigest::RandomSalt();
    QByteArray back;
    ASSERT_TRUE(PasswordDigest::DecodeHex(QString::fromLatin1(salt.toHex()), back));
    EXPECT_EQ(back, salt);
}
