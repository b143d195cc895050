/*
 * Masks bytes by XOR with a stream computed from the key and each byte's position, so the same
 * operation scrambles and restores. Stream positions 0 to 6 belong to the trailer and the content
 * starts at 7, so no position masks two bytes. The key byte itself is stored unmasked, since
 * Unscramble needs it before anything else.
 */
#include "pictures/PictureScrambler.h"

namespace {
constexpr char kTag[4] = {'V', 'N', 'C', '1'};
constexpr qsizetype kTagAt = 0, kKeyAt = 4, kSumAt = 5;
}

unsigned char PictureScrambler::StreamByte(unsigned char key, qsizetype n)
{
    // A mixing function of key and position: each byte stands alone, so a file of any size is
    // restored in one pass without state.
    quint32 x = quint32(key) * 0x9E3779B1u ^ quint32(n) * 0x85EBCA77u ^ quint32(quint64(n) >> 32);
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return static_cast<unsigned char>(x);
}

// Each step multiplies by 31 and adds a byte, modulo 65536: bytes 1 and 2 give 1 * 31 + 2 = 33,
// and empty content gives 0.
quint16 PictureScrambler::Checksum(const QByteArray& plain, qsizetype nSize)
{
    quint16 sum = 0;
    for (qsizetype i = 0; i < nSize; ++i)
        sum = quint16(sum * 31u + static_cast<unsigned char>(plain[i]));
    return sum;
}

QByteArray PictureScrambler::Scramble(const QByteArray& plain, unsigned char key)
{
    const qsizetype n = plain.size();
    QByteArray out(n + kTrailerSize, '\0');
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(static_cast<unsigned char>(plain[i]) ^ StreamByte(key, i + kTrailerSize));
    const quint16 sum = Checksum(plain, n);
    for (qsizetype i = 0; i < 4; ++i)
        out[n + kTagAt + i] = char(static_cast<unsigned char>(kTag[i]) ^ StreamByte(key, i));
    out[n + kKeyAt] = char(key);
    out[n + kSumAt] = char((sum & 0xFF) ^ StreamByte(key, kSumAt));
    out[n + kSumAt + 1] = char((sum >> 8) ^ StreamByte(key, kSumAt + 1));
    return out;
}

bool PictureScrambler::Unscramble(QByteArray& data)
{
    const qsizetype n = data.size() - kTrailerSize;
    // Seven bytes exactly is a valid size: the trailer of empty content.
    if (n < 0)
        return false;
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(data[n + i]); };
    const unsigned char key = at(kKeyAt);
    for (qsizetype i = 0; i < 4; ++i) {
        if ((at(kTagAt + i) ^ StreamByte(key, i)) != static_cast<unsigned char>(kTag[i]))
            return false;
    }
    const quint16 sum = quint16((at(kSumAt) ^ StreamByte(key, kSumAt)) | (at(kSumAt + 1) ^ StreamByte(key, kSumAt + 1)) << 8);
    QByteArray plain(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        plain[i] = char(static_cast<unsigned char>(data[i]) ^ StreamByte(key, i + kTrailerSize));
    if (Checksum(plain, n) != sum)
        return false;
    data = plain;
    return true;
}
