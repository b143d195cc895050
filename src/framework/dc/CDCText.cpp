// CDC: text output, text measurement and font queries.
//
// Text is laid out in device pixels with the selected font realised for the mapping
// (GetDeviceFont). Every unit advances by its width from the font's own table (no kerning)
// plus the character extra and, for break characters, its share of the justification;
// ExtTextOut's widths replace all three. The string's reference point is placed as the text
// alignment says, with the baseline turned by the escapement, and the glyphs are rendered into
// a coverage mask that is blended into the target through the clip region. ROP2 does not apply.
#include "framework/dc/CDC.h"

#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dc/GdiRaster.h"
#include "framework/dc/GlyphRun.h"
#include "framework/dc/LazyShadow.h"
#include "framework/dc/VectorTarget.h"
#include "framework/font/FontEnumerator.h"
#include "framework/font/GdiFont.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

using i64 = long long;


// Device lengths are kept within this, so sums of a few of them stay in range.
constexpr i64 kLengthLimit = 1LL << 29;
// The largest realised font height, in device pixels.
constexpr i64 kMaxFontPixels = 1LL << 14;

int clampLength(i64 v)
{
    return int(std::clamp(v, -kLengthLimit, kLengthLimit));
}

// v * |num| / |den| rounded half away from zero, keeping v's sign.
i64 scaleRounded(i64 v, i64 num, i64 den)
{
    num = num < 0 ? -num : num;
    den = den < 0 ? -den : den;
    if (den == 0)
        return 0;
    const i64 a = v < 0 ? -v : v;
    const __int128 q = (__int128(a) * num * 2 + den) / (2 * __int128(den));
    const i64 r = q > kLengthLimit ? kLengthLimit : i64(q);
    return v < 0 ? -r : r;
}

// A font height or width through the mapping: a nonzero request never becomes 0.
LONG scaleFontLength(LONG v, int num, int den)
{
    if (v == 0)
        return 0;
    i64 r = scaleRounded(v, num, den);
    const i64 mag = std::clamp<i64>(r < 0 ? -r : r, 1, kMaxFontPixels);
    return LONG(v < 0 ? -mag : mag);
}

i64 floorDiv(i64 a, i64 b)
{
    i64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

bool isStockRasterFont(const std::shared_ptr<GdiObjectData>& font)
{
    // The stock fonts other than the interface font stand for raster fonts, which come in one
    // pixel size whatever the mapping.
    return font->stock && font != gdi::stockObject(DEFAULT_GUI_FONT);
}

// Where the alignment puts the reference point, as shifts along the baseline (from the start)
// and across it (downward from the baseline).
struct AlignShift {
    int along = 0;
    int across = 0;
};

AlignShift alignShift(UINT align, int width, const TEXTMETRICW& tm)
{
    AlignShift s;
    if ((align & TA_CENTER) == TA_CENTER)
        s.along = width / 2;
    else if (align & TA_RIGHT)
        s.along = width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        s.across = 0;
    else if (align & TA_BOTTOM)
        s.across = -tm.tmDescent;
    else
        s.across = tm.tmAscent;
    return s;
}

// The baseline direction and the direction "down" across it, on the device (y down), for an
// escapement in tenths of a degree counter-clockwise.
struct TextFrame {
    bool upright = true;
    double ux = 1, uy = 0; // along the baseline
    double vx = 0, vy = 1; // from the baseline toward the descent

    explicit TextFrame(LONG escapement)
    {
        const int tenths = int(escapement % 3600);
        upright = tenths == 0;
        if (upright)
            return;
        const double a = tenths * std::numbers::pi / 1800.0;
        ux = std::cos(a);
        uy = -std::sin(a);
        vx = std::sin(a);
        vy = std::cos(a);
    }
    QPointF map(QPointF origin, double along, double across) const
    {
        return QPointF(origin.x() + along * ux + across * vx, origin.y() + along * uy + across * vy);
    }
};

QString fromUnits(const WCHAR* s, int n)
{
    if (!s || n <= 0)
        return QString();
    return QString::fromUtf16(s, n);
}

int unitsUntilNull(const WCHAR* s)
{
    int n = 0;
    while (s && s[n] && n < (1 << 30))
        ++n;
    return n;
}

// The next tab stop strictly after position pos (both measured from the tab origin).
// stops: explicit positions (their magnitudes; right-aligned stops are treated as left ones);
// after the last one, and with no stops, every `spacing` units.
int nextTabStop(int pos, const int* stops, int nStops, int spacing)
{
    for (int i = 0; stops && i < nStops; ++i) {
        const int s = std::abs(stops[i]);
        if (s > pos)
            return s;
    }
    spacing = std::max(spacing, 1);
    return int(std::min<i64>((floorDiv(pos, spacing) + 1) * i64(spacing), kLengthLimit));
}

// A CJK character: its own word for line breaking (any two may be split across lines).
bool isWideChar(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
        (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

char32_t codePointAt(const QString& s, qsizetype i)
{
    const char16_t u = s[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(u, s[i + 1].unicode());
    return u;
}

} // namespace

// ---- the realised font ------------------------------------------------------------------------------

std::shared_ptr<const GdiFont> CDC::GetDeviceFont() const
{
    LOGFONTW lf = GetCurrentLogFont();
    if (!isStockRasterFont(m_s.font)) {
        lf.lfHeight = scaleFontLength(lf.lfHeight, m_s.vpExt.cy, m_s.winExt.cy);
        lf.lfWidth = scaleFontLength(lf.lfWidth, m_s.vpExt.cx, m_s.winExt.cx);
    }
    if (m_pDeviceFont && std::memcmp(&lf, &m_deviceFontKey, sizeof lf) == 0)
        return m_pDeviceFont;
    m_pDeviceFont = GdiFont::create(lf);
    m_deviceFontKey = lf;
    return m_pDeviceFont;
}

bool CDC::IsMappingHalfTurned() const
{
    const bool flipX = (m_s.winExt.cx < 0) != (m_s.vpExt.cx < 0);
    const bool flipY = (m_s.winExt.cy < 0) != (m_s.vpExt.cy < 0);
    return flipX && flipY;
}

int CDC::toLogicalWidth(int deviceWidth) const
{
    return clampLength(scaleRounded(deviceWidth, m_s.winExt.cx, m_s.vpExt.cx));
}

int CDC::toLogicalHeight(int deviceHeight) const
{
    return clampLength(scaleRounded(deviceHeight, m_s.winExt.cy, m_s.vpExt.cy));
}

std::vector<int> CDC::deviceAdvances(const GdiFont& font, const QString& str, const int* lpDx) const
{
    std::vector<int> dx(size_t(str.size()), 0);
    if (lpDx) {
        for (size_t i = 0; i < dx.size(); ++i)
            dx[i] = clampLength(scaleRounded(lpDx[i], m_s.vpExt.cx, m_s.winExt.cx));
        return dx;
    }
    const std::vector<int> adv = font.advances(str);
    const i64 extra = scaleRounded(m_s.charExtra, m_s.vpExt.cx, m_s.winExt.cx);
    // The justification: break k of this string gets floor((k+1)E/C) - floor(kE/C), so the
    // rounding remainder is spread evenly over the breaks. It is not carried to the next call.
    const i64 breakExtra = m_s.breakCount > 0 ? scaleRounded(m_s.breakExtra, m_s.vpExt.cx, m_s.winExt.cx) : 0;
    const i64 breakCount = std::max(m_s.breakCount, 1);
    const char16_t breakChar = font.textMetrics().tmBreakChar;
    i64 k = 0;
    for (size_t i = 0; i < dx.size(); ++i) {
        i64 w = i64(adv[i]) + extra;
        if (breakExtra != 0 && str[qsizetype(i)].unicode() == breakChar) {
            w += floorDiv((k + 1) * breakExtra, breakCount) - floorDiv(k * breakExtra, breakCount);
            ++k;
        }
        dx[i] = clampLength(w);
    }
    return dx;
}

// ---- output ------------------------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, const QString& str)
{
    return outputText(x, y, 0, nullptr, str, nullptr);
}

BOOL CDC::TextOut(int x, int y, const WCHAR* lpszString, int nCount)
{
    if (nCount < 0 || (!lpszString && nCount > 0))
        return FALSE;
    return TextOut(x, y, fromUnits(lpszString, nCount));
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const QString& str, const int* lpDxWidths)
{
    return outputText(x, y, nOptions, lpRect, str, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const WCHAR* lpszString, UINT nCount,
                     const int* lpDxWidths)
{
    if (nCount > (1u << 30) || (!lpszString && nCount > 0))
        return FALSE;
    return ExtTextOut(x, y, nOptions, lpRect, fromUnits(lpszString, int(nCount)), lpDxWidths);
}

BOOL CDC::outputText(int x, int y, UINT nOptions, LPCRECT lpRect, const QString& str, const int* lpDx)
{
    std::shared_ptr<const GdiFont> font = GetDeviceFont();
    if (IsTextHalfTurned()) {
        // The string turns about its reference point with the mapping: its baseline half a
        // turn from the font's escapement.
        LOGFONTW lf = font->logFont();
        lf.lfEscapement = (lf.lfEscapement % 3600 + 1800) % 3600;
        lf.lfOrientation = lf.lfEscapement;
        font = GdiFont::create(lf);
    }
    const TEXTMETRICW& tm = font->textMetrics();
    const bool updateCP = (m_s.textAlign & TA_UPDATECP) != 0;
    const CPoint ref = updateCP ? toDevice(m_s.curPos.x, m_s.curPos.y) : toDevice(x, y);

    // Glyph numbers of the font's face rather than characters: each advances by its glyph's
    // width and the character extra.
    const bool glyphIndices = (nOptions & ETO_GLYPH_INDEX) != 0;
    std::vector<int> dx = glyphIndices && !lpDx ? font->glyphAdvances(str) : deviceAdvances(*font, str, lpDx);
    if (glyphIndices && !lpDx) {
        const i64 extra = scaleRounded(m_s.charExtra, m_s.vpExt.cx, m_s.winExt.cx);
        for (int& d : dx)
            d = clampLength(d + extra);
    }
    i64 total = 0;
    for (int d : dx)
        total += d;
    const int width = clampLength(total);

    const TextFrame frame(font->logFont().lfEscapement);
    const AlignShift shift = alignShift(m_s.textAlign, width, tm);
    QPointF origin;
    if (frame.upright)
        origin = QPointF(ref.x - shift.along, ref.y + shift.across);
    else
        origin = frame.map(QPointF(ref.x, ref.y), -shift.along, shift.across);

    const bool haveRect = lpRect && (nOptions & (ETO_OPAQUE | ETO_CLIPPED));
    QRect optRect;
    if (haveRect) {
        const CRect d = toDeviceRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
        optRect = QRect(d.left, d.top, d.Width(), d.Height());
    }

    if (m_pSurface) {
        const std::vector<QRect>& clip = clipRects();
        if (haveRect && (nOptions & ETO_OPAQUE) && !clip.empty()) {
            gdi::Canvas canvas(*m_pSurface, clip, VectorTarget::LazyOf(m_pVector));
            gdi::PixelBrush bk;
            bk.color = realColor(m_s.bkColor);
            canvas.fillRect(optRect, bk, R2_COPYPEN);
        }
        std::vector<QRect> textClip;
        if (haveRect && (nOptions & ETO_CLIPPED)) {
            for (const QRect& r : clip)
                if (const QRect c = r & optRect; !c.isEmpty())
                    textClip.push_back(c);
        } else {
            textClip = clip;
        }
        if (!str.isEmpty() && !textClip.empty()) {
            QRect clipBounds;
            for (const QRect& r : textClip)
                clipBounds |= r;
            gdi::Canvas canvas(*m_pSurface, textClip, VectorTarget::LazyOf(m_pVector));

            // The text cell: along the baseline over the width, across from the ascent to the descent.
            const double a0 = std::min(0, width), a1 = std::max(0, width);
            if (m_s.bkMode == OPAQUE) {
                gdi::PixelBrush bk;
                bk.color = realColor(m_s.bkColor);
                if (frame.upright) {
                    const int left = int(origin.x()) + int(a0);
                    canvas.fillRect(QRect(left, int(origin.y()) - tm.tmAscent, int(a1 - a0), tm.tmHeight), bk,
                                    R2_COPYPEN);
                } else {
                    const std::vector<QPointF> cell = {
                        frame.map(origin, a0, -tm.tmAscent), frame.map(origin, a1, -tm.tmAscent),
                        frame.map(origin, a1, tm.tmDescent), frame.map(origin, a0, tm.tmDescent)};
                    std::vector<gdi::Span> spans;
                    gdi::scanPolygons({cell}, false, clipBounds.top(), clipBounds.bottom() + 1, spans);
                    canvas.fillSpans(spans, bk, R2_COPYPEN);
                }
            }

            // The glyphs may reach past the cell (overhangs, accents, slanted faces): the mask
            // covers the cell with room around it, cut to the visible area.
            const double margin = font->emHeight() / 2.0 + 2.0;
            const QPointF corners[4] = {
                frame.map(origin, a0 - margin, -tm.tmAscent - margin), frame.map(origin, a1 + margin, -tm.tmAscent - margin),
                frame.map(origin, a1 + margin, tm.tmDescent + margin), frame.map(origin, a0 - margin, tm.tmDescent + margin)};
            double bx0 = corners[0].x(), bx1 = bx0, by0 = corners[0].y(), by1 = by0;
            for (const QPointF& c : corners) {
                bx0 = std::min(bx0, c.x());
                bx1 = std::max(bx1, c.x());
                by0 = std::min(by0, c.y());
                by1 = std::max(by1, c.y());
            }
            const double lim = double(kLengthLimit);
            bx0 = std::clamp(std::floor(bx0), -lim, lim);
            by0 = std::clamp(std::floor(by0), -lim, lim);
            bx1 = std::clamp(std::ceil(bx1), -lim, lim);
            by1 = std::clamp(std::ceil(by1), -lim, lim);
            const QRect box = QRect(QPoint(int(bx0), int(by0)), QPoint(int(bx1), int(by1))) & clipBounds;
            if (!box.isEmpty()) {
                GlyphRun run;
                run.font = font;
                run.origin = origin;
                run.text = str;
                run.dx = dx;
                run.glyphIndices = glyphIndices;
                // Monochrome targets and NONANTIALIASED_QUALITY take whole pixels.
                run.aliased = surfaceMono() || font->logFont().lfQuality == NONANTIALIASED_QUALITY;
                run.color = realColor(m_s.textColor);
                run.clip = textClip;
                run.box = box;
                // A printer page rasterises its glyphs only when a later call needs the pixels
                // under them.
                if (LazyShadow* lazy = VectorTarget::LazyOf(m_pVector)) {
                    // Only calls that touch the glyphs' own pixels need them drawn (a card's
                    // frame around its text does not): the outlines' bounds with room for
                    // smoothing and hinting, a slant Qt adds, and the underline and strike-out.
                    if (frame.upright) {
                        QRectF ink = font->textBounds(origin, str, 0, dx.data(), glyphIndices);
                        const LOGFONTW& lf = font->logFont();
                        const double left = origin.x() + std::min(0, width), span = std::abs(width);
                        if (lf.lfUnderline)
                            ink |= QRectF(left, origin.y() + font->underlineBar().offset, span,
                                          font->underlineBar().thickness);
                        if (lf.lfStrikeOut)
                            ink |= QRectF(left, origin.y() + font->strikeOutBar().offset, span,
                                          font->strikeOutBar().thickness);
                        const double pad = 2.0 + font->emHeight() / 16.0 + (lf.lfItalic ? font->emHeight() / 3.0 : 0.0);
                        run.ink = ink.isEmpty() ? QRect() : ink.adjusted(-pad, -pad, pad, pad).toAlignedRect() & box;
                        if (run.ink.isEmpty() && !ink.isEmpty())
                            run.ink = box;
                    }
                    lazy->Queue(std::move(run));
                }
                else
                    run.Draw(*m_pSurface);
            }
        }
        if (m_pVector && !clip.empty()) {
            // The same output as vector drawing: the opaque rectangle and cell as fills, the
            // glyphs as text in the font.
            if (haveRect && (nOptions & ETO_OPAQUE))
                m_pVector->Begin(GetDeviceClipRegion()).fillRect(optRect, QColor::fromRgb(realColor(m_s.bkColor)));
            if (!str.isEmpty() && !textClip.empty()) {
                QRegion region;
                region.setRects(textClip.data(), int(textClip.size()));
                QPainter& p = m_pVector->Begin(region);
                const double a0 = std::min(0, width), a1 = std::max(0, width);
                if (m_s.bkMode == OPAQUE) {
                    const QColor bk = QColor::fromRgb(realColor(m_s.bkColor));
                    if (frame.upright) {
                        p.fillRect(QRect(int(origin.x()) + int(a0), int(origin.y()) - tm.tmAscent, int(a1 - a0),
                                         tm.tmHeight),
                                   bk);
                    } else {
                        const QPointF cell[4] = {
                            frame.map(origin, a0, -tm.tmAscent), frame.map(origin, a1, -tm.tmAscent),
                            frame.map(origin, a1, tm.tmDescent), frame.map(origin, a0, tm.tmDescent)};
                        p.setBrush(bk);
                        p.drawPolygon(cell, 4);
                    }
                }
                // Emboldened glyphs stay text on the page, so it can be searched and copied.
                font->drawText(p, origin, str, QColor::fromRgb(realColor(m_s.textColor)), 0, dx.data(), glyphIndices,
                               GdiFont::BoldGlyphs::Text);
            }
        }
    }

    if (updateCP) {
        // Left-aligned text leaves the position at its end, right-aligned text at its start;
        // centred text leaves it where it was.
        double along = 0;
        if ((m_s.textAlign & TA_CENTER) == TA_CENTER)
            along = 0;
        else if (m_s.textAlign & TA_RIGHT)
            along = -width;
        else
            along = width;
        if (along != 0) {
            const QPointF end = frame.map(QPointF(ref.x, ref.y), along, 0);
            const CPoint dev(int(std::lround(end.x())), int(std::lround(end.y())));
            m_s.curPos = toLogical(dev.x, dev.y);
        }
    }
    return TRUE;
}

// ---- tabs ---------------------------------------------------------------------------------------------

namespace {

// Logical widths of a string's units with its tabs widened to their stops. x0 is the string's
// start measured from the tab origin; partial holds the logical extent of units 0..i.
struct TabLayout {
    std::vector<int> dx;
    int width = 0;
    bool hasTabs = false;
};

TabLayout layoutTabs(const QString& s, const std::vector<int>& partial, int x0, const int* stops, int nStops,
                     int spacing, bool expand)
{
    TabLayout t;
    t.dx.resize(size_t(s.size()));
    i64 pos = 0;
    int prev = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        i64 w = partial[size_t(i)] - prev;
        prev = partial[size_t(i)];
        if (expand && s[i] == QLatin1Char('\t')) {
            const int at = clampLength(x0 + pos);
            w = i64(nextTabStop(at, stops, nStops, spacing)) - at;
            t.hasTabs = true;
        }
        t.dx[size_t(i)] = clampLength(w);
        pos += w;
    }
    t.width = clampLength(pos);
    return t;
}

} // namespace

CSize CDC::TabbedTextOut(int x, int y, const QString& str, int nTabPositions, const int* lpnTabStopPositions,
                         int nTabOrigin)
{
    TEXTMETRICW tm{};
    GetTextMetrics(&tm);
    const std::shared_ptr<const GdiFont> font = GetDeviceFont();
    const std::vector<int> dev = deviceAdvances(*font, str, nullptr);
    std::vector<int> partial(dev.size());
    i64 sum = 0;
    for (size_t i = 0; i < dev.size(); ++i) {
        sum += dev[i];
        partial[i] = toLogicalWidth(clampLength(sum));
    }
    const int startX = (m_s.textAlign & TA_UPDATECP) ? m_s.curPos.x : x;
    int spacing = 8 * tm.tmAveCharWidth;
    const int* stops = nullptr;
    int nStops = 0;
    if (nTabPositions == 1 && lpnTabStopPositions && *lpnTabStopPositions != 0)
        spacing = std::abs(*lpnTabStopPositions);
    else if (nTabPositions > 1 && lpnTabStopPositions) {
        stops = lpnTabStopPositions;
        nStops = nTabPositions;
    }
    const TabLayout t = layoutTabs(str, partial, startX - nTabOrigin, stops, nStops, spacing, true);
    if (!t.hasTabs) {
        TextOut(x, y, str);
    } else {
        // Tabs draw as blank advances: the background fills them in OPAQUE mode.
        QString shown = str;
        shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
        ExtTextOut(x, y, 0, nullptr, shown, t.dx.data());
    }
    return CSize(t.width, tm.tmHeight);
}

CSize CDC::GetTabbedTextExtent(const QString& str, int nTabPositions, const int* lpnTabStopPositions) const
{
    TEXTMETRICW tm{};
    GetTextMetrics(&tm);
    const std::shared_ptr<const GdiFont> font = GetDeviceFont();
    std::vector<int> partial(size_t(str.size()));
    const std::vector<int> dev = deviceAdvances(*font, str, nullptr);
    i64 sum = 0;
    for (size_t i = 0; i < dev.size(); ++i) {
        sum += dev[i];
        partial[i] = toLogicalWidth(clampLength(sum));
    }
    int spacing = 8 * tm.tmAveCharWidth;
    const int* stops = nullptr;
    int nStops = 0;
    if (nTabPositions == 1 && lpnTabStopPositions && *lpnTabStopPositions != 0)
        spacing = std::abs(*lpnTabStopPositions);
    else if (nTabPositions > 1 && lpnTabStopPositions) {
        stops = lpnTabStopPositions;
        nStops = nTabPositions;
    }
    return CSize(layoutTabs(str, partial, 0, stops, nStops, spacing, true).width, tm.tmHeight);
}

// ---- DrawText -----------------------------------------------------------------------------------------

namespace {

// One line of DrawText: its units, the units drawn underlined (the '&' mnemonics), and its
// laid-out widths.
struct DrawLine {
    QString text;
    std::vector<int> marks;
};

// Removes the '&' prefixes: "&&" shows one '&', '&' before another unit underlines it, a '&'
// at the end is dropped.
void stripPrefixes(const QString& in, QString& out, std::vector<int>& marks)
{
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != QLatin1Char('&')) {
            out.append(in[i]);
            continue;
        }
        if (i + 1 >= in.size())
            break;
        if (in[i + 1] == QLatin1Char('&')) {
            out.append(QLatin1Char('&'));
            ++i;
            continue;
        }
        marks.push_back(int(out.size()));
    }
}

bool isBreakSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

int CDC::DrawText(const WCHAR* lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (!lpszString && nCount != 0)
        return 0;
    if (nCount < 0)
        nCount = unitsUntilNull(lpszString);
    return DrawText(fromUnits(lpszString, nCount), lpRect, nFormat);
}

int CDC::DrawText(const QString& str, LPRECT lpRect, UINT nFormat)
{
    if (!lpRect)
        return 0;
    // With DT_TABSTOP bits 8..15 hold the characters per tab stop instead of flags.
    int charsPerTab = 8;
    if (nFormat & DT_TABSTOP) {
        charsPerTab = int((nFormat >> 8) & 0xFF);
        nFormat &= ~UINT(0xFF00);
    }
    const std::shared_ptr<const GdiFont> font = GetDeviceFont();
    TEXTMETRICW tm{};
    GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight + ((nFormat & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    // Lines run down the device: against the logical y axis when the mapping turns it up. Text
    // that turns with a half-turned mapping runs down the turned rectangle instead.
    const bool halfTurned = IsTextHalfTurned();
    const bool invertY = ((m_s.winExt.cy > 0) != (m_s.vpExt.cy > 0)) != halfTurned;
    const int ySign = invertY ? -1 : 1;
    const int rectWidth = lpRect->right - lpRect->left;
    const bool expandTabs = (nFormat & DT_EXPANDTABS) != 0;
    const int tabSpacing = std::max(1, charsPerTab * tm.tmAveCharWidth);
    const bool singleLine = (nFormat & DT_SINGLELINE) != 0;

    // Logical widths of each unit of s laid out from the start of a line.
    auto unitWidths = [&](const QString& s) {
        const std::vector<int> dev = deviceAdvances(*font, s, nullptr);
        std::vector<int> partial(dev.size());
        i64 sum = 0;
        for (size_t i = 0; i < dev.size(); ++i) {
            sum += dev[i];
            partial[i] = toLogicalWidth(clampLength(sum));
        }
        return layoutTabs(s, partial, 0, nullptr, 0, tabSpacing, expandTabs);
    };
    auto widthOf = [&](const QString& s) { return unitWidths(s).width; };

    QString text;
    std::vector<int> marks;
    if (nFormat & DT_NOPREFIX)
        text = str;
    else
        stripPrefixes(str, text, marks);
    if (nFormat & DT_HIDEPREFIX)
        marks.clear();

    // Paragraphs (CR LF, LF or CR end one; a break at the very end starts no new line).
    struct Piece {
        qsizetype start;
        qsizetype length;
    };
    std::vector<Piece> paragraphs;
    if (singleLine) {
        paragraphs.push_back({0, text.size()});
    } else {
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                continue;
            paragraphs.push_back({start, i - start});
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        if (start < text.size())
            paragraphs.push_back({start, text.size() - start});
    }

    // Word breaking: a line ends before the word that would pass the right edge, at spaces, or
    // between two CJK characters (each one is a word of its own); the spaces at a break are
    // not drawn. A word wider than the line stays whole on a line of its own (DT_EDITCONTROL
    // breaks it between characters instead).
    const bool wordBreak = !singleLine && (nFormat & DT_WORDBREAK);
    const bool cjkBreaks = !(nFormat & DT_NOFULLWIDTHCHARBREAK);
    auto wordEndAt = [&](const QString& p, qsizetype i) {
        const char32_t cp = codePointAt(p, i);
        qsizetype e = i + (cp > 0xFFFF ? 2 : 1);
        if (cjkBreaks && isWideChar(cp))
            return e;
        while (e < p.size() && !isBreakSpace(p[e]) && !(cjkBreaks && isWideChar(codePointAt(p, e))))
            ++e;
        return e;
    };
    std::vector<Piece> lines;
    for (const Piece& para : paragraphs) {
        if (!wordBreak) {
            lines.push_back(para);
            continue;
        }
        const QString p = text.mid(para.start, para.length);
        qsizetype lineStart = 0;
        do {
            // Words from lineStart while they fit; end is the end of the last one taken.
            qsizetype i = lineStart, end = lineStart;
            bool placed = false;
            while (i < p.size()) {
                while (i < p.size() && isBreakSpace(p[i]))
                    ++i;
                if (i >= p.size()) {
                    end = i;
                    break;
                }
                const qsizetype wordEnd = wordEndAt(p, i);
                if (widthOf(p.mid(lineStart, wordEnd - lineStart)) > rectWidth) {
                    if (placed)
                        break;
                    if (nFormat & DT_EDITCONTROL) {
                        // As many characters of the long word as fit, at least one.
                        qsizetype k = i + 1;
                        while (k < wordEnd && widthOf(p.mid(lineStart, k + 1 - lineStart)) <= rectWidth)
                            ++k;
                        if (k < p.size() && p[k].isLowSurrogate())
                            ++k;
                        end = k;
                        break;
                    }
                }
                end = i = wordEnd;
                placed = true;
            }
            qsizetype shownEnd = end;
            if (end < p.size())
                while (shownEnd > lineStart && isBreakSpace(p[shownEnd - 1]))
                    --shownEnd;
            lines.push_back({para.start + lineStart, shownEnd - lineStart});
            // The next line starts after the spaces at the break.
            lineStart = end;
            while (lineStart < p.size() && isBreakSpace(p[lineStart]))
                ++lineStart;
        } while (lineStart < p.size());
    }

    // The lines' texts and mnemonics, with the end ellipsis where a line is too wide.
    const bool ellipsis = (nFormat & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
    std::vector<DrawLine> shown;
    shown.reserve(lines.size());
    int widest = 0;
    std::vector<int> widths;
    for (const Piece& l : lines) {
        DrawLine d;
        d.text = text.mid(l.start, l.length);
        for (int m : marks)
            if (m >= l.start && m < l.start + l.length)
                d.marks.push_back(int(m - l.start));
        int w = widthOf(d.text);
        if (ellipsis && w > rectWidth) {
            const QString dots = QStringLiteral("...");
            qsizetype keep = d.text.size();
            while (keep > 0) {
                --keep;
                if (keep > 0 && d.text[keep].isLowSurrogate())
                    --keep;
                if (widthOf(d.text.left(keep) + dots) <= rectWidth)
                    break;
            }
            d.text = d.text.left(keep) + dots;
            std::erase_if(d.marks, [keep](int m) { return m >= keep; });
            w = widthOf(d.text);
        }
        widest = std::max(widest, w);
        widths.push_back(w);
        shown.push_back(std::move(d));
    }

    const int textHeight = int(std::min<i64>(i64(lineHeight) * i64(shown.size()), kLengthLimit));
    if (nFormat & DT_CALCRECT) {
        lpRect->right = lpRect->left + widest;
        lpRect->bottom = lpRect->top + ySign * textHeight;
        return textHeight;
    }

    // Vertical place of a single line.
    const int rectHeight = std::abs(lpRect->bottom - lpRect->top);
    int yOffset = 0;
    if (singleLine) {
        if (nFormat & DT_BOTTOM)
            yOffset = rectHeight - lineHeight;
        else if (nFormat & DT_VCENTER)
            yOffset = (rectHeight - lineHeight) / 2;
    }

    const UINT oldAlign = m_s.textAlign;
    const UINT wantAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    if (oldAlign != wantAlign)
        SetTextAlign(wantAlign);
    const UINT options = (nFormat & DT_NOCLIP) ? 0u : ETO_CLIPPED;
    for (size_t n = 0; n < shown.size(); ++n) {
        const int lineTop = int(std::min<i64>(i64(yOffset) + i64(lineHeight) * i64(n), kLengthLimit));
        if ((nFormat & DT_EDITCONTROL) && lineTop + lineHeight > rectHeight && n > 0)
            break; // a partly visible last line is left out
        const int y = lpRect->top + ySign * lineTop;
        int x = lpRect->left;
        if (nFormat & DT_CENTER)
            x = lpRect->left + (rectWidth - widths[n]) / 2;
        else if (nFormat & DT_RIGHT)
            x = lpRect->right - widths[n];
        const DrawLine& d = shown[n];
        const TabLayout t = unitWidths(d.text);
        if (!(nFormat & DT_PREFIXONLY)) {
            if (t.hasTabs) {
                QString blanks = d.text;
                blanks.replace(QLatin1Char('\t'), QLatin1Char(' '));
                ExtTextOut(x, y, options, lpRect, blanks, t.dx.data());
            } else {
                ExtTextOut(x, y, options, lpRect, d.text, nullptr);
            }
        }
        if (!d.marks.empty()) {
            // The mnemonic's underline: one pixel below the baseline under the unit's advance.
            CPen pen(PS_SOLID, 0, m_s.textColor);
            CPen* oldPen = SelectObject(&pen);
            const int oldRop = m_s.rop2;
            if (oldRop != R2_COPYPEN)
                SetROP2(R2_COPYPEN);
            const CPoint oldPos = m_s.curPos;
            const CPoint top = toDevice(x, y);
            const int lineY = top.y + (halfTurned ? -1 : 1) * (font->textMetrics().tmAscent + 1);
            for (int m : d.marks) {
                int start = 0;
                for (int k = 0; k < m; ++k)
                    start += t.dx[size_t(k)];
                const int unitW = t.dx[size_t(m)];
                const CPoint a = toDevice(x + start, y), b = toDevice(x + start + unitW, y);
                const CPoint la = toLogical(a.x, lineY), lb = toLogical(b.x, lineY);
                MoveTo(la.x, la.y);
                LineTo(lb.x, lb.y);
            }
            MoveTo(oldPos.x, oldPos.y);
            if (oldRop != R2_COPYPEN)
                SetROP2(oldRop);
            SelectObject(oldPen);
        }
    }
    if (oldAlign != wantAlign)
        SetTextAlign(oldAlign);

    if (singleLine && (nFormat & (DT_VCENTER | DT_BOTTOM)))
        return yOffset + lineHeight;
    return textHeight;
}

// ---- state ---------------------------------------------------------------------------------------------

BOOL CDC::SetTextJustification(int nBreakExtra, int nBreakCount)
{
    m_s.breakExtra = nBreakCount > 0 ? nBreakExtra : 0;
    m_s.breakCount = std::max(nBreakCount, 0);
    return TRUE;
}

// ---- measuring -------------------------------------------------------------------------------------------

CSize CDC::GetTextExtent(const QString& str) const
{
    const std::shared_ptr<const GdiFont> font = GetDeviceFont();
    i64 total = 0;
    for (int d : deviceAdvances(*font, str, nullptr))
        total += d;
    return CSize(toLogicalWidth(clampLength(total)), toLogicalHeight(font->textMetrics().tmHeight));
}

CSize CDC::GetTextExtent(const WCHAR* lpszString, int nCount) const
{
    return GetTextExtent(fromUnits(lpszString, nCount));
}

BOOL CDC::GetTextExtentPoint32(const WCHAR* lpString, int c, LPSIZE lpSize) const
{
    if (!lpSize || c < 0 || (!lpString && c > 0))
        return FALSE;
    *lpSize = GetTextExtent(fromUnits(lpString, c));
    return TRUE;
}

BOOL CDC::GetTextExtentPoint32(const QString& str, LPSIZE lpSize) const
{
    if (!lpSize)
        return FALSE;
    *lpSize = GetTextExtent(str);
    return TRUE;
}

BOOL CDC::GetTextExtentExPoint(const QString& str, int nMaxExtent, int* lpnFit, int* alpDx, LPSIZE lpSize) const
{
    const std::shared_ptr<const GdiFont> font = GetDeviceFont();
    const std::vector<int> dev = deviceAdvances(*font, str, nullptr);
    std::vector<int> partial(dev.size());
    i64 sum = 0;
    for (size_t i = 0; i < dev.size(); ++i) {
        sum += dev[i];
        partial[i] = toLogicalWidth(clampLength(sum));
    }
    int fit = 0;
    while (size_t(fit) < partial.size() && partial[size_t(fit)] <= nMaxExtent)
        ++fit;
    if (lpnFit)
        *lpnFit = fit;
    if (alpDx) {
        const size_t n = lpnFit ? size_t(fit) : partial.size();
        for (size_t i = 0; i < n; ++i)
            alpDx[i] = partial[i];
    }
    if (lpSize)
        *lpSize = CSize(toLogicalWidth(clampLength(sum)), toLogicalHeight(font->textMetrics().tmHeight));
    return TRUE;
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* lpMetrics) const
{
    if (!lpMetrics)
        return FALSE;
    TEXTMETRICW tm = GetDeviceFont()->textMetrics();
    tm.tmHeight = toLogicalHeight(tm.tmHeight);
    tm.tmAscent = toLogicalHeight(tm.tmAscent);
    tm.tmDescent = toLogicalHeight(tm.tmDescent);
    tm.tmInternalLeading = toLogicalHeight(tm.tmInternalLeading);
    tm.tmExternalLeading = toLogicalHeight(tm.tmExternalLeading);
    tm.tmAveCharWidth = toLogicalWidth(tm.tmAveCharWidth);
    tm.tmMaxCharWidth = toLogicalWidth(tm.tmMaxCharWidth);
    tm.tmOverhang = toLogicalWidth(tm.tmOverhang);
    *lpMetrics = tm;
    return TRUE;
}

BOOL CDC::GetCharWidth(UINT nFirstChar, UINT nLastChar, int* lpBuffer) const
{
    if (!lpBuffer || nFirstChar > nLastChar)
        return FALSE;
    if (!GetDeviceFont()->GetCharWidth32(nFirstChar, nLastChar, lpBuffer))
        return FALSE;
    for (UINT c = nFirstChar;; ++c) {
        lpBuffer[c - nFirstChar] = toLogicalWidth(lpBuffer[c - nFirstChar]);
        if (c == nLastChar)
            break;
    }
    return TRUE;
}

BOOL CDC::GetCharWidth32(UINT nFirstChar, UINT nLastChar, int* lpBuffer) const
{
    return GetCharWidth(nFirstChar, nLastChar, lpBuffer);
}

BOOL CDC::GetCharABCWidths(UINT nFirstChar, UINT nLastChar, ABC* lpabc) const
{
    if (!lpabc || nFirstChar > nLastChar)
        return FALSE;
    if (!GetDeviceFont()->GetCharABCWidths(nFirstChar, nLastChar, lpabc))
        return FALSE;
    for (UINT c = nFirstChar;; ++c) {
        ABC& abc = lpabc[c - nFirstChar];
        abc.abcA = toLogicalWidth(abc.abcA);
        abc.abcB = UINT(std::max(0, toLogicalWidth(int(std::min<UINT>(abc.abcB, UINT(kLengthLimit))))));
        abc.abcC = toLogicalWidth(abc.abcC);
        if (c == nLastChar)
            break;
    }
    return TRUE;
}

DWORD CDC::GetGlyphOutline(UINT nChar, UINT nFormat, GLYPHMETRICS* lpgm, DWORD cbBuffer, void* lpBuffer,
                           const MAT2* lpmat2) const
{
    return GetDeviceFont()->GetGlyphOutline(nChar, nFormat, lpgm, cbBuffer, lpBuffer, lpmat2);
}

int CDC::GetTextFace(int nCount, WCHAR* lpszFacename) const
{
    const QString face = GetDeviceFont()->faceName();
    if (!lpszFacename)
        return int(face.size()) + 1;
    if (nCount <= 0)
        return 0;
    const int n = std::min(int(face.size()), nCount - 1);
    for (int i = 0; i < n; ++i)
        lpszFacename[i] = face[i].unicode();
    lpszFacename[n] = 0;
    return n;
}

int CDC::GetTextFace(QString& rString) const
{
    rString = GetDeviceFont()->faceName();
    return int(rString.size());
}

int CDC::GetTextCharset() const
{
    return GetDeviceFont()->textMetrics().tmCharSet;
}

// ---- enumeration -----------------------------------------------------------------------------------------

int CDC::EnumFontFamiliesEx(const LOGFONTW* lpLogFont, FONTENUMPROCW lpProc, LPARAM lParam, DWORD) const
{
    if (!lpLogFont || !lpProc)
        return 0;
    const QString face = CFont::FaceName(*lpLogFont);
    const std::vector<FontEnumerator::Face> faces =
        face.isEmpty() ? FontEnumerator::families() : FontEnumerator::styles(face);
    const BYTE want = lpLogFont->lfCharSet;
    int result = 1;
    for (const FontEnumerator::Face& f : faces) {
        LOGFONTW lf = f.logFont;
        TEXTMETRICW tm = f.textMetrics;
        if (want != DEFAULT_CHARSET) {
            // A Chinese face carries the Western characters too.
            const bool carries = f.charSet == want || (f.charSet == CHINESEBIG5_CHARSET && want == ANSI_CHARSET);
            if (!carries)
                continue;
            lf.lfCharSet = want;
            tm.tmCharSet = want;
        }
        result = lpProc(&lf, &tm, f.fontType, lParam);
        if (result == 0)
            break;
    }
    return result;
}

int CDC::EnumFontFamilies(const QString& faceName, FONTENUMPROCW lpProc, LPARAM lParam) const
{
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    CFont::SetFaceName(lf, faceName);
    return EnumFontFamiliesEx(&lf, lpProc, lParam, 0);
}
