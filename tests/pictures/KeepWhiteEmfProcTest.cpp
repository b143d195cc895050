// The near-white filter: every record kind that carries a colour, palette entries and the DIB
// depths of stretched bitmaps have pure white changed, other colours and short records kept.
#include "pictures/KeepWhiteEmfProc.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtEndian>

#include <string>
#include <vector>

namespace {

QByteArray record(DWORD type, int bytes)
{
    QByteArray r(bytes, '\0');
    qToLittleEndian<quint32>(type, r.data());
    qToLittleEndian<quint32>(quint32(bytes), r.data() + 4);
    return r;
}

quint32 dwordAt(const QByteArray& r, int at) { return qFromLittleEndian<quint32>(r.constData() + at); }
void putDword(QByteArray& r, int at, quint32 v) { qToLittleEndian<quint32>(v, r.data() + at); }

int filter(QByteArray& r)
{
    return KeepWhiteEmfProc(nullptr, nullptr, reinterpret_cast<ENHMETARECORD*>(r.data()), 0, 0);
}

// A stretch-DIB record with a 40-byte header, `tableEntries` colour entries and the pixels.
QByteArray dibRecord(int bits, int width, int height, int tableEntries, const QByteArray& pixels)
{
    const int offBmi = 80, cbBmi = 40 + 4 * tableEntries, offBits = offBmi + cbBmi;
    QByteArray r = record(81, offBits + int(pixels.size()));
    putDword(r, 48, quint32(offBmi));
    putDword(r, 52, quint32(cbBmi));
    putDword(r, 56, quint32(offBits));
    putDword(r, 60, quint32(pixels.size()));
    putDword(r, offBmi, 40);
    putDword(r, offBmi + 4, quint32(width));
    putDword(r, offBmi + 8, quint32(height));
    qToLittleEndian<quint16>(1, r.data() + offBmi + 12);
    qToLittleEndian<quint16>(quint16(bits), r.data() + offBmi + 14);
    r.replace(offBits, pixels.size(), pixels);
    return r;
}

} // namespace

TEST(KeepWhiteEmfProc, ColourRecordsTurnWhiteIntoNearWhiteOnly)
{
    const struct {
        DWORD type;
        int at;
        int bytes;
    } kinds[] = {{15, 16, 20}, {39, 16, 24}, {53, 16, 24}, {24, 8, 12}, {25, 8, 12}, {38, 24, 28}, {95, 40, 52}};
    const struct {
        quint32 in, out;
    } colours[] = {{0xFFFFFF, 0xFEFFFF}, {0xFEFFFF, 0xFEFFFF}, {0xFFFFFE, 0xFFFFFE}, {0x000000, 0x000000},
                   {0x12AB34, 0x12AB34}, {0x02FFFFFF, 0x02FFFFFF}};
    for (const auto& k : kinds) {
        for (const auto& c : colours) {
            SCOPED_TRACE("record " + std::to_string(k.type) + " colour " + std::to_string(c.in));
            QByteArray r = record(k.type, k.bytes);
            putDword(r, k.at, c.in);
            EXPECT_EQ(filter(r), 1);
            EXPECT_EQ(dwordAt(r, k.at), c.out);
        }
        // A record too short to hold its colour is left alone.
        QByteArray shortRecord = record(k.type, k.at);
        const QByteArray before = shortRecord;
        filter(shortRecord);
        EXPECT_EQ(shortRecord, before);
    }
    // Other records keep a white at any place.
    QByteArray other = record(43, 24);
    putDword(other, 8, 0xFFFFFF);
    putDword(other, 16, 0xFFFFFF);
    const QByteArray before = other;
    filter(other);
    EXPECT_EQ(other, before);
}

TEST(KeepWhiteEmfProc, PaletteEntriesWithinTheRecord)
{
    QByteArray r = record(50, 20 + 3 * 4);
    putDword(r, 16, 5); // claims more entries than it holds
    const quint32 entries[] = {0x00FFFFFF, 0x00FFFFFE, 0x02FFFFFF};
    for (int i = 0; i < 3; ++i)
        putDword(r, 20 + 4 * i, entries[i]);
    filter(r);
    // Entries are red, green, blue, flags: white gets blue 254.
    EXPECT_EQ(dwordAt(r, 20), 0x00FEFFFFu);
    EXPECT_EQ(dwordAt(r, 24), 0x00FFFFFEu);
    EXPECT_EQ(dwordAt(r, 28), 0x02FEFFFFu);
}

TEST(KeepWhiteEmfProc, StretchedDibsOfEveryDepth)
{
    // Colour tables (blue, green, red, reserved) for 1, 4 and 8 bits.
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        const int entries = 1 << bits;
        QByteArray r = dibRecord(bits, 2, 2, entries, QByteArray(8, '\xFF'));
        putDword(r, 80 + 40, 0x00FFFFFF);
        putDword(r, 80 + 40 + 4 * (entries - 1), 0x00FFFFFF);
        if (entries > 2)
            putDword(r, 80 + 44, 0x00FF00FF);
        filter(r);
        EXPECT_EQ(dwordAt(r, 80 + 40), 0x00FFFFFEu);
        EXPECT_EQ(dwordAt(r, 80 + 40 + 4 * (entries - 1)), 0x00FFFFFEu);
        if (entries > 2)
            EXPECT_EQ(dwordAt(r, 80 + 44), 0x00FF00FFu);
        EXPECT_EQ(r.right(8), QByteArray(8, '\xFF')) << "indexed pixels are not colours";
    }
    const struct {
        int bits;
        QByteArray pixels, expected;   // one row of two pixels, padded to 4 bytes
    } cases[] = {
        {16, QByteArray::fromHex("FFFF FEFF"), QByteArray::fromHex("FEFF FEFF")},
        {24, QByteArray::fromHex("FFFFFF FFFFFE 0000"), QByteArray::fromHex("FEFFFF FFFFFE 0000")},
        {32, QByteArray::fromHex("FFFFFF00 FFFF00FF"), QByteArray::fromHex("FFFEFFFF FFFF00FF")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits");
        // Two rows, the second given by a negative height (top-down).
        QByteArray r = dibRecord(c.bits, 2, -2, 0, c.pixels + c.pixels);
        filter(r);
        EXPECT_EQ(r.right(c.pixels.size() * 2), c.expected + c.expected);
    }
    // Bits that claim to reach past the record are not walked.
    QByteArray r = dibRecord(24, 2, 1, 0, QByteArray::fromHex("FFFFFF FFFFFF 0000"));
    putDword(r, 60, 64);
    const QByteArray before = r;
    filter(r);
    EXPECT_EQ(r, before);
}
