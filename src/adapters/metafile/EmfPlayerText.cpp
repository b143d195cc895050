// EmfPlayer: text records.
#include "adapters/metafile/EmfPlayer.h"

#include "adapters/metafile/EmfRecordParts.h"
#include "adapters/metafile/EmfRecordReader.h"
#include "framework/dc/CDC.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Text records longer than this are cut.
constexpr DWORD kMaxTextChars = 1 << 14;

} // namespace

// ---- text ---------------------------------------------------------------------------------------

void EmfPlayer::playText(const EmfRecordReader& r, bool wide)
{
    playEmrText(r, 36, wide); // the EMRTEXT follows the bounds and the scale fields
}

void EmfPlayer::playEmrText(const EmfRecordReader& r, std::size_t at, bool wide)
{
    // The fixed part is 40 bytes: reference point, count, string offset, options, rectangle and
    // the offset of the advances. Both offsets count from the start of the record, not from here,
    // so entries of a poly-text record can share this code.
    if (!r.Fits(at, 1, 40))
        return;
    const LONG x = r.Long(at), y = r.Long(at + 4);
    // Cut before the bounds checks, so only the characters really drawn have to fit.
    const DWORD nChars = std::min(r.Dword(at + 8), kMaxTextChars);
    const DWORD offString = r.Dword(at + 12);
    const UINT options = r.Dword(at + 16);
    const RECTL rcl = emf::readRect(r, at + 20);
    const DWORD offDx = r.Dword(at + 36);
    constexpr UINT kPdy = 0x2000;
    if (!r.Fits(offString, nChars, wide ? 2 : 1))
        return;
    QString text;
    if (wide) {
        text.resize(qsizetype(nChars));
        for (DWORD i = 0; i < nChars; ++i) {
            WORD u = 0;
            r.Get(offString + 2 * std::size_t(i), u);
            text[qsizetype(i)] = QChar(u);
        }
    } else {
        text = QString::fromLatin1(reinterpret_cast<const char*>(r.Data() + offString), qsizetype(nChars));
    }
    // With this option each character has a pair of advances, across and down, and only the first
    // of the pair is read: character 3 is then at offDx + 24 instead of offDx + 12.
    const std::size_t step = (options & kPdy) ? 2 : 1;
    std::vector<LONG> dx;
    // A missing or overlong table leaves the list empty, and the text is still drawn, without
    // explicit advances.
    if (offDx != 0 && r.Fits(offDx, nChars, 4 * step)) {
        dx.resize(nChars);
        for (DWORD i = 0; i < nChars; ++i)
            dx[i] = r.Long(offDx + 4 * step * std::size_t(i));
    }
    drawText(x, y, options, &rcl, text, dx);
}

void EmfPlayer::drawText(LONG x, LONG y, UINT options, const RECTL* rcl, const QString& text,
                         const std::vector<LONG>& advances)
{
    // Text by glyph number (as office programs write it) is drawn with the selected font's glyphs.
    const UINT glyphIndex = options & ETO_GLYPH_INDEX;
    std::vector<int> dx;
    if (!advances.empty()) {
        // Advances along the baseline, scaled there; rounding is carried so the ends stay put.
        const double s = std::hypot(m_T.m11(), m_T.m12());
        double pos = 0;
        int placed = 0;
        dx.resize(advances.size());
        for (std::size_t i = 0; i < advances.size(); ++i) {
            pos += advances[i] * s;
            const int end = emf::clampRound(pos);
            // Each advance is the gap between rounded running positions. Three advances of 3 at
            // scale 0.5 end at 1.5, 3 and 4.5, rounded to 2, 3 and 5, which gives 2, 1, 2;
            // rounding each alone would give 2, 2, 2 and end at 6.
            dx[i] = end - placed;
            placed = end;
        }
    }
    realizeFont();
    const POINT p = mapPoint(x, y);
    RECT rc{};
    const RECT* prc = nullptr;
    // Only the two options that use the rectangle are kept here; the glyph bit was saved above and
    // is put back in the call.
    options &= ETO_OPAQUE | ETO_CLIPPED;
    if (!rcl)
        options = 0;
    if (options) {
        // A RECT cannot hold a rotated box, so under such a mapping the fill and clip options are
        // dropped and the text alone is drawn. Min and max reorder corners that a mirrored mapping
        // swaps.
        if (axisAligned()) {
            const POINT a = mapPoint(rcl->left, rcl->top), b = mapPoint(rcl->right, rcl->bottom);
            rc = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            prc = &rc;
        } else {
            options = 0;
        }
    }
    m_dc->ExtTextOut(p.x, p.y, options | glyphIndex, prc, text, dx.empty() ? nullptr : dx.data());
}

void EmfPlayer::playPolyText(const EmfRecordReader& r, bool wide)
{
    // Bounds, graphics mode and scales, then the count and that many EMRTEXTs.
    if (!r.Fits(36, 1, 4))
        return;
    const DWORD count = r.Dword(36);
    // Bounds the loop by the record's size; an entry whose own string does not fit is skipped
    // without stopping the rest.
    if (!r.Fits(40, count, 40))
        return;
    for (DWORD i = 0; i < count; ++i)
        playEmrText(r, 40 + 40 * std::size_t(i), wide);
}

void EmfPlayer::playSmallText(const EmfRecordReader& r)
{
    if (!r.Fits(8, 1, 28))
        return;
    const LONG x = r.Long(8), y = r.Long(12);
    const DWORD nChars = std::min(r.Dword(16), kMaxTextChars);
    const UINT options = r.Dword(20);
    // The bounds come before the characters unless the options say there are none.
    const bool hasRect = !(options & emf::ETO_NO_RECT);
    // The optional rectangle takes 16 bytes, from 36 to 52.
    const std::size_t textAt = hasRect ? 52 : 36;
    const bool small = options & emf::ETO_SMALL_CHARS;
    if (!r.Fits(textAt, nChars, small ? 1 : 2))
        return;
    QString text;
    if (small) {
        text = QString::fromLatin1(reinterpret_cast<const char*>(r.Data() + textAt), qsizetype(nChars));
    } else {
        text.resize(qsizetype(nChars));
        for (DWORD i = 0; i < nChars; ++i) {
            WORD u = 0;
            r.Get(textAt + 2 * std::size_t(i), u);
            text[qsizetype(i)] = QChar(u);
        }
    }
    // Without a rectangle these bytes belong to the text or lie past the end, so the value is
    // passed on only when hasRect is set.
    const RECTL rcl = emf::readRect(r, 36);
    drawText(x, y, options, hasRect ? &rcl : nullptr, text, {});
}
