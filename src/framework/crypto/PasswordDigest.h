#pragma once
// Building blocks for keeping passwords as salted digests: PBKDF2-HMAC-SHA256 (RFC 8018),
// random salts from the system's generator, and a comparison whose time does not depend on
// where two digests differ. How a digest is stored is up to its owner.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class PasswordDigest {
public:
    static constexpr int kSha256Length = 32;
    // Bounds that keep a value read from a file from asking for unbounded work or memory.
    static constexpr int kMaxIterations = 10'000'000;
    static constexpr int kMaxLength = 1024;
    static constexpr int kMaxSaltLength = 1024;

    // The derived key of length bytes; empty when iterations is not in 1..kMaxIterations or
    // length not in 1..kMaxLength.
    static QByteArray Pbkdf2Sha256(QByteArrayView password, QByteArrayView salt, int iterations, int length);

    // length bytes from the system's cryptographic generator; empty when length is not in
    // 1..kMaxSaltLength.
    static QByteArray RandomSalt(int length = 16);

    // Equal contents, compared in a time that depends only on the lengths.
    static bool ConstantTimeEquals(QByteArrayView a, QByteArrayView b);

    // text as UTF-16 little-endian bytes, the form in which passwords are digested.
    static QByteArray Utf16LeBytes(const QString& text);

    // Strict hexadecimal decoding of a stored salt or digest: false (bytes emptied) for an odd
    // length or any character that is not a hex digit, where QByteArray::fromHex would skip it.
    static bool DecodeHex(QStringView text, QByteArray& bytes);
};
