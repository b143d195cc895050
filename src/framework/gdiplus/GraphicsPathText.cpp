// GraphicsPath: the outlines of a string, laid out in lines within a box.
#include "framework/gdiplus/GraphicsPath.h"

#include "framework/font/FontFace.h"
#include "framework/font/GdiFont.h"
#include "framework/gdiplus/FontFamily.h"
#include "framework/gdiplus/FontStyle.h"
#include "framework/gdiplus/GraphicsSupport.h"
#include "framework/gdiplus/StringFormat.h"

#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

// Text outlines are taken from the font at this em size in pixels and scaled to the
// world units asked for, so the whole-pixel advances of the font layer are exact to
// 1/2048 em.
constexpr int kTextEm = 2048;

struct TextLine {
    qsizetype begin = 0;
    qsizetype end = 0;
    double width = 0; // font pixels, without trailing white space
};

double trimmedWidth(QStringView text, const std::vector<int>& adv, qsizetype begin, qsizetype end)
{
    double x = 0, trimmed = 0;
    for (qsizetype i = begin; i < end; ++i) {
        x += adv[std::size_t(i)];
        if (!text[i].isSpace())
            trimmed = x;
    }
    return trimmed;
}

// Lines of text: paragraphs end at CR, LF or CR LF; with maxWidth > 0 a paragraph also
// wraps at the last line-break opportunity that fits (white space at the end of a line
// does not count), or inside a word longer than the whole width.
std::vector<TextLine> breakLines(QStringView text, const std::vector<int>& adv, double maxWidth)
{
    std::vector<TextLine> lines;
    qsizetype ps = 0;
    while (true) {
        qsizetype pe = ps;
        while (pe < text.size() && text[pe] != u'\r' && text[pe] != u'\n')
            ++pe;
        if (maxWidth <= 0 || pe == ps) {
            lines.push_back({ps, pe, trimmedWidth(text, adv, ps, pe)});
        } else {
            const QString paragraph = text.mid(ps, pe - ps).toString();
            QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
            auto breakAt = [&](qsizetype at) {
                finder.setPosition(at - ps);
                return finder.isAtBoundary();
            };
            qsizetype start = ps;
            while (start < pe) {
                qsizetype fitBreak = -1, fitChar = -1;
                double x = 0, trimmed = 0;
                qsizetype j = start;
                for (; j < pe; ++j) {
                    x += adv[std::size_t(j)];
                    if (!text[j].isSpace())
                        trimmed = x;
                    if (trimmed > maxWidth)
                        break;
                    const qsizetype end = j + 1;
                    if (end < pe && text[end].isLowSurrogate())
                        continue; // never between the halves of a pair
                    fitChar = end;
                    if (end == pe || breakAt(end))
                        fitBreak = end;
                }
                qsizetype lineEnd = pe;
                if (j < pe) {
                    if (fitBreak > start)
                        lineEnd = fitBreak;
                    else if (fitChar > start)
                        lineEnd = fitChar;
                    else // not even one character fits: it gets a line of its own
                        lineEnd = start + (start + 1 < pe && text[start + 1].isLowSurrogate() ? 2 : 1);
                }
                lines.push_back({start, lineEnd, trimmedWidth(text, adv, start, lineEnd)});
                start = lineEnd;
            }
        }
        if (pe >= text.size())
            break;
        ps = pe + (text[pe] == u'\r' && pe + 1 < text.size() && text[pe + 1] == u'\n' ? 2 : 1);
    }
    return lines;
}

// The outlines of laid-out text in world units (y down) in the layout rectangle `box`; a
// width or height of 0 leaves that direction open. False for bad arguments.
bool textOutlines(QStringView text, const FontFamily* family, INT style, REAL emSize, const RectF& box,
                  const StringFormat* format, QPainterPath& out)
{
    if (!family || !family->IsAvailable() || !(emSize > 0) || !fin(emSize) || !fin(box.X) || !fin(box.Y)
        || !fin(box.Width) || !fin(box.Height))
        return false;
    const auto font = family->FontFor(style, kTextEm);
    if (!font)
        return false;
    const StringFormat& fmt = format ? *format : *StringFormat::GenericDefault();
    const FontFace::Metrics& m = font->face().metrics();
    const double units = emSize / double(m.unitsPerEm); // world units per design unit
    const double k = emSize / double(kTextEm);          // world units per font pixel
    const int cell = m.winAscent + m.winDescent;
    const double lineHeight = (cell + std::max(0, m.lineGap - (cell - (m.hheaAscent + m.hheaDescent)))) * units;
    const double ascent = m.winAscent * units;

    const std::vector<int> adv = font->advances(text);
    const bool boxWidth = box.Width > 0, boxHeight = box.Height > 0;
    const bool wrap = boxWidth && !(fmt.GetFormatFlags() & StringFormatFlagsNoWrap);
    std::vector<TextLine> lines = breakLines(text, adv, wrap ? box.Width / k : 0);
    if (boxHeight) {
        std::size_t shown = 0;
        while (shown < lines.size() && shown * lineHeight < box.Height)
            ++shown;
        lines.resize(shown);
    }

    const double blockHeight = double(lines.size()) * lineHeight;
    double top = box.Y;
    switch (fmt.GetLineAlignment()) {
    case StringAlignmentCenter:
        top = boxHeight ? box.Y + (box.Height - blockHeight) / 2 : box.Y - blockHeight / 2;
        break;
    case StringAlignmentFar:
        top = boxHeight ? box.Y + box.Height - blockHeight : box.Y - blockHeight;
        break;
    default:
        break;
    }

    out = QPainterPath();
    out.setFillRule(Qt::WindingFill);
    const GdiFont::Bar underline = font->underlineBar(), strikeOut = font->strikeOutBar();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        const double width = line.width * k;
        double left = box.X;
        switch (fmt.GetAlignment()) {
        case StringAlignmentCenter:
            left = boxWidth ? box.X + (box.Width - width) / 2 : box.X - width / 2;
            break;
        case StringAlignmentFar:
            left = boxWidth ? box.X + box.Width - width : box.X - width;
            break;
        default:
            break;
        }
        const double baseline = top + double(i) * lineHeight + ascent;
        const QTransform place(k, 0, 0, k, left, baseline);
        if (line.end > line.begin)
            out.addPath(place.map(font->textPath(QPointF(0, 0), text.mid(line.begin, line.end - line.begin))));
        if (width > 0 && (style & FontStyleUnderline))
            out.addRect(place.mapRect(QRectF(0, underline.offset, line.width, underline.thickness)));
        if (width > 0 && (style & FontStyleStrikeout))
            out.addRect(place.mapRect(QRectF(0, strikeOut.offset, line.width, strikeOut.thickness)));
    }
    return true;
}
} // namespace

Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                               const PointF& origin, const StringFormat* format)
{
    return AddString(string, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0), format);
}

Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                               const RectF& layoutRect, const StringFormat* format)
{
    if (!string || length < -1)
        return SetStatus(InvalidParameter);
    qsizetype n = length;
    if (length == -1)
        for (n = 0; string[n] != 0;)
            ++n;
    // A point is a rectangle of no size: nothing wraps, alignment is about the point.
    QPainterPath outlines;
    if (!textOutlines(QStringView(string, n), family, style, emSize, layoutRect, format, outlines))
        return SetStatus(InvalidParameter);
    return AddString(outlines);
}

Status GraphicsPath::AddString(const QPainterPath& outline)
{
    const int n = outline.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        if (!fin(e.x) || !fin(e.y))
            return SetStatus(InvalidParameter);
    }
    int i = 0;
    while (i < n) {
        const QPainterPath::Element e = outline.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            // A move that nothing is drawn from (an empty Qt path holds one) adds no figure.
            if (i + 1 == n || outline.elementAt(i + 1).type == QPainterPath::MoveToElement) {
                ++i;
                continue;
            }
            if (!m_newFigure && !m_points.empty())
                CloseCurrent();
            m_newFigure = true;
            BeginPiece(PointF(REAL(e.x), REAL(e.y)));
            ++i;
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
            if (m_newFigure)
                BeginPiece(m_points.empty() ? PointF() : m_points.back());
            for (int k = 0; k < 3; ++k) {
                const QPainterPath::Element c = outline.elementAt(i + k);
                m_points.push_back(PointF(REAL(c.x), REAL(c.y)));
                m_types.push_back(PathPointTypeBezier);
            }
            i += 3;
        } else {
            if (m_newFigure)
                BeginPiece(PointF(REAL(e.x), REAL(e.y)));
            else {
                m_points.push_back(PointF(REAL(e.x), REAL(e.y)));
                m_types.push_back(PathPointTypeLine);
            }
            ++i;
        }
    }
    if (!m_newFigure && !m_points.empty())
        CloseCurrent();
    return Ok;
}

} // namespace Gdiplus
