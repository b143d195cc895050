/*
 * Holds the colour table and a rank for each entry, and reuses the custom slot with the highest
 * rank when an unknown colour arrives. LookUp places a colour but leaves the ranks alone; MarkUsed
 * is the step that makes a slot recent. LookUp depends on exactly one custom slot holding
 * kOldestRank, which the constructor sets up, MarkUsed preserves and FromRecord checks before
 * accepting stored data. Serialize moves the same record through an archive.
 */
#include "controls/ColorPalette.h"

#include "framework/archive/CArchive.h"
#include "framework/except/CArchiveException.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr COLORREF kInitial[ColorPalette::kFixed] = {
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 0, 255),    RGB(255, 0, 255),
    RGB(255, 128, 192), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(255, 170, 140), RGB(245, 190, 130), RGB(255, 255, 128), RGB(175, 245, 175), RGB(160, 220, 220),
    RGB(165, 220, 250), RGB(180, 180, 230), RGB(250, 200, 250), RGB(240, 240, 240),
    RGB(255, 128, 64),  RGB(255, 128, 0),   RGB(255, 235, 0),   RGB(0, 190, 45),    RGB(70, 205, 205),
    RGB(80, 205, 205),  RGB(100, 110, 175), RGB(145, 0, 125),   RGB(210, 210, 210),
    RGB(255, 0, 20),    RGB(240, 100, 25),  RGB(170, 165, 0),   RGB(0, 135, 35),    RGB(0, 165, 160),
    RGB(0, 180, 235),   RGB(50, 70, 150),   RGB(105, 10, 120),  RGB(185, 185, 185),
    RGB(170, 0, 25),    RGB(160, 65, 10),   RGB(125, 120, 0),   RGB(0, 120, 55),    RGB(0, 120, 120),
    RGB(0, 120, 160),   RGB(30, 40, 110),   RGB(65, 5, 80),     RGB(130, 130, 130),
};

// The nine custom ranks must lie within 46 to 54 without repeats, so each occurs once and exactly
// one slot is the oldest. The range test stands before the seen lookup because it keeps that index
// within 0 to 8.
bool validOrder(const BYTE* order)
{
    for (int i = 0; i < ColorPalette::kFixed; ++i)
        if (order[i] != BYTE(i + 1))
            return false;
    bool seen[ColorPalette::kColours - ColorPalette::kFixed] = {};
    for (int i = ColorPalette::kFixed; i < ColorPalette::kColours; ++i) {
        const int r = order[i];
        if (r < ColorPalette::kNewestRank || r > ColorPalette::kOldestRank || seen[r - ColorPalette::kNewestRank])
            return false;
        seen[r - ColorPalette::kNewestRank] = true;
    }
    return true;
}

} // namespace

ColorPalette::ColorPalette()
{
    for (int i = 0; i < kColours; ++i) {
        m_colors[size_t(i)] = i < kFixed ? kInitial[i] : RGB(255, 255, 255);
        // Fixed entries 1 to 45; custom slots 54 down to 46, so slot 45 is replaced first.
        m_order[size_t(i)] = i < kFixed ? BYTE(i + 1) : BYTE(kOldestRank - (i - kFixed));
    }
}

ColorPalette& ColorPalette::Shared()
{
    static ColorPalette palette;
    return palette;
}

int ColorPalette::LookUp(COLORREF clr)
{
    // The first match wins: in the starting table white is at 6 and 8 and in the custom slots, and
    // the answer is 6.
    const auto found = std::find(m_colors.begin(), m_colors.end(), clr);
    if (found != m_colors.end())
        return int(found - m_colors.begin());
    for (int i = kFixed; i < kColours; ++i) {
        if (m_order[size_t(i)] == kOldestRank) {
            // The rank stays at 54, so a second unknown colour overwrites this same slot unless
            // MarkUsed is called in between.
            m_colors[size_t(i)] = clr;
            return i;
        }
    }
    return kFixed; // not reached with a valid order
}

void ColorPalette::MarkUsed(int index)
{
    if (index < kFixed || index >= kColours)
        return;
    // Only slots newer than this one age by a step, which keeps the ranks a permutation. In a new
    // palette, marking slot 45 (rank 54) raises the other eight from 46-53 to 47-54 and gives it
    // 46; slot 46 is then the next to be replaced.
    const BYTE used = m_order[size_t(index)];
    for (int i = kFixed; i < kColours; ++i)
        if (m_order[size_t(i)] < used)
            ++m_order[size_t(i)];
    m_order[size_t(index)] = kNewestRank;
}

QByteArray ColorPalette::ToRecord() const
{
    QByteArray b(kRecordSize, '\0');
    for (int i = 0; i < kColours; ++i)
        qToLittleEndian<quint32>(m_colors[size_t(i)], b.data() + 4 * i);
    // The order bytes start at offset 216, after 54 colours of 4 bytes.
    std::copy(m_order.begin(), m_order.end(), reinterpret_cast<BYTE*>(b.data()) + 4 * kColours);
    return b;
}

bool ColorPalette::FromRecord(const QByteArray& record)
{
    if (record.size() != kRecordSize)
        return false;
    const auto* p = reinterpret_cast<const BYTE*>(record.constData());
    // The order is checked before anything is copied, so a refused record cannot leave the palette
    // half changed.
    if (!validOrder(p + 4 * kColours))
        return false;
    for (int i = 0; i < kColours; ++i)
        m_colors[size_t(i)] = qFromLittleEndian<quint32>(p + 4 * i);
    std::copy(p + 4 * kColours, p + kRecordSize, m_order.begin());
    return true;
}

void ColorPalette::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const QByteArray b = ToRecord();
        ar.Write(b.constData(), UINT(b.size()));
        return;
    }
    // Loading goes through a local buffer, so a short read throws before any member is touched.
    QByteArray b(kRecordSize, '\0');
    const UINT got = ar.Read(b.data(), UINT(kRecordSize));
    if (got != UINT(kRecordSize))
        throw CArchiveException(CArchiveException::endOfFile);
    if (!FromRecord(b))
        throw CArchiveException(CArchiveException::badIndex);
}
