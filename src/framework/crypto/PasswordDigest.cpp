/*
 * Building blocks for storing and checking passwords: key derivation, salt, comparison, and
 * conversion from text or hex to bytes. The functions share no state. Arguments out of range yield
 * an empty array and malformed hex yields false, so callers must check the result before using it.
 */
#include "framework/crypto/PasswordDigest.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

QByteArray PasswordDigest::Pbkdf2Sha256(QByteArrayView password, QByteArrayView salt, int iterations, int length)
{
    if (iterations < 1 || iterations > kMaxIterations || length < 1 || length > kMaxLength)
        return {};

    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toByteArray());
    QByteArray key;
    key.reserve(length);
    // Each block yields 32 bytes and its number, counted from 1, goes in high byte first. A length
    // of 40 takes two blocks, the second cut to 8 bytes.
    for (quint32 block = 1; key.size() < length; ++block) {
        // U1 = PRF(P, S || INT(i)); Uj = PRF(P, Uj-1); T = U1 ^ U2 ^ ... ^ Uc
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        // reset keeps the key and drops only the message, so the password is set up once.
        mac.reset();
        mac.addData(salt.data(), salt.size());
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because U1 is already in t; a single iteration skips the loop.
        for (int j = 1; j < iterations; ++j) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        key.append(t.left(length - key.size()));
    }
    return key;
}

QByteArray PasswordDigest::RandomSalt(int length)
{
    if (length < 1 || length > kMaxSaltLength)
        return {};
    // Rounded up to whole words: 5 bytes need 2 words.
    std::vector<quint32> words(std::size_t(length + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    QByteArray salt(length, '\0');
    // Takes each word's low byte first: byte 5 is word 1 shifted right by 8.
    for (int i = 0; i < length; ++i)
        salt[i] = char(words[std::size_t(i) / 4] >> (8 * (i % 4)));
    return salt;
}

bool PasswordDigest::ConstantTimeEquals(QByteArrayView a, QByteArrayView b)
{
    // The loop below indexes both arrays by a's size, so the sizes must match.
    if (a.size() != b.size())
        return false;
    // Every byte is looked at; the result is only known at the end.
    volatile unsigned char diff = 0;
    // Differences are ORed in, so a later equal byte cannot clear an earlier mismatch.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff = diff | static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Writes the low byte first whatever the machine's order, with no terminator: "A" becomes 41 00. A
// character outside the basic plane takes four bytes.
QByteArray PasswordDigest::Utf16LeBytes(const QString& text)
{
    QByteArray bytes;
    bytes.resize(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        bytes[2 * i] = char(u & 0xFF);
        bytes[2 * i + 1] = char(u >> 8);
    }
    return bytes;
}

// Collects into a local array, so bytes stays empty on failure. Empty text succeeds with no bytes.
bool PasswordDigest::DecodeHex(QStringView text, QByteArray& bytes)
{
    bytes.clear();
    if (text.size() % 2)
        return false;
    auto nibble = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    };
    QByteArray out(text.size() / 2, '\0');
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int hi = nibble(text[2 * i].unicode());
        const int lo = nibble(text[2 * i + 1].unicode());
        if (hi < 0 || lo < 0)
            return false;
        // "7f" gives 7 * 16 + 15 = 127.
        out[i] = char(hi * 16 + lo);
    }
    bytes = out;
    return true;
}
