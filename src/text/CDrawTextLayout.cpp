// CDrawText: laying the display text out into lines (word wrap or fit to box) and the character
// classes the line breaking works with.
#include "text/CDrawText.h"

#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/TextInk.h"
#include "text/CLineRange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Pairs of wide codes of which the first ends a word when the second follows it; the table
// ends at a pair whose first code is 0.
constexpr char16_t kNoLineStartPairs[][2] = {
    {0xE4C6, 0xE4C7}, {0xE4C8, 0xE4C9}, {0xE4CA, 0xE4CB}, {0xE4CC, 0xE4CD}, {0xE4CE, 0xE4CF},
    {0xE4D0, 0xE4D1}, {0xE4D2, 0xE4D3}, {0xE4D4, 0xE4D5}, {0xE4D6, 0xE4D7}, {0xE4D8, 0xE4D9},
    {0xE4E4, 0xE4E6}, {0xE4E8, 0xE4EA}, {0xE4EC, 0xE4EE}, {0xE4F0, 0xE4F2}, {0xE4F4, 0xE4F6},
    {0xE4F8, 0xE4FA}, {0xE4FC, 0xE4FE}, {0x00B7, 0x02C7}, {0, 0}};

// Narrow characters after which a word ends.
constexpr char16_t kBreakCharacters[] = u" ,:;!?)]}>";

// The size a fit-to-box text starts from when its stored size is none (0 or a cell height).
constexpr LONG kDefaultFitHeight = -16;

// A GDI font for measuring: the text's font at heightPoints (points, converted to page units),
// upright.
void CreateLayoutFont(CFont& font, const LOGFONTW& logFont, LONG heightPoints)
{
    LOGFONTW lf = logFont;
    lf.lfHeight = MulDiv(heightPoints, 100, 72);
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    font.CreateFontIndirect(&lf);
}

TEXTMETRICW MetricsOf(CDC* pDC, CFont& font)
{
    TEXTMETRICW tm{};
    CFont* pOld = pDC->SelectObject(&font);
    pDC->GetTextMetrics(&tm);
    pDC->SelectObject(pOld);
    return tm;
}

} // namespace

int CDrawText::CharClass(const CString& text, int index)
{
    if (index < 0 || index >= text.GetLength())
        return 0;
    const char16_t ch = text.GetAt(index);
    if (ch == 0x000D && text.GetAt(index + 1) == 0x000A)
        return 3;
    return ch < 0x0080 ? 1 : 2;
}

BOOL CDrawText::IsNoLineStart(const CString& text, int index)
{
    const char16_t ch = text.GetAt(index);
    if (ch & 0x0080) {
        const char16_t next = text.GetAt(index + 1);
        for (const auto& pair : kNoLineStartPairs) {
            if (pair[0] == 0)
                break;
            if (pair[0] == ch && pair[1] == next)
                return TRUE;
        }
        return FALSE;
    }
    for (const char16_t* p = kBreakCharacters; *p; ++p)
        if (*p == ch)
            return TRUE;
    return FALSE;
}

namespace {

// Moves the lines down into the remaining space R as the vertical alignment says: 1 middle
// (R / 2), 2 bottom (R), 3 distribute (the first line stays, the last reaches the bottom).
void AlignLines(CLineRange* lines, int n, int nVAlign, int remaining)
{
    for (int k = 0; k < n; ++k) {
        int dy = 0;
        switch (nVAlign) {
        case 1: dy = remaining / 2; break;
        case 2: dy = remaining; break;
        case 3: dy = k == 0 ? 0 : MulDiv(remaining, k, n - 1); break;
        default: break;
        }
        lines[k].m_rect.OffsetRect(0, dy);
    }
}

} // namespace

void CDrawText::Layout(CDC* pDC)
{
    const CString& text = m_strDisplay;
    if (text.IsEmpty() || !pDC)
        return;
    const bool bWordWrap = m_bWordWrap != 0;
    // A fit-to-box text without a usable size starts from the default one, so it can be fitted.
    if (!bWordWrap && m_logFont.lfHeight >= 0)
        m_logFont.lfHeight = kDefaultFitHeight;

    CFont font;
    CreateLayoutFont(font, m_logFont, m_logFont.lfHeight);
    CFont* pOldFont = pDC->SelectObject(&font);
    TEXTMETRICW tm{};
    pDC->GetTextMetrics(&tm);
    m_nInternalLeading = tm.tmInternalLeading;

    // The lines made here; earlier lines of the list are left alone.
    const std::size_t first = m_lines.size();
    int remaining = 0;
    if (bWordWrap) {
        const CRect frame = m_position;
        int pitch = tm.tmHeight - tm.tmInternalLeading - 2;
        if (pitch <= 0)
            pitch = std::abs(MulDiv(m_logFont.lfHeight, 100, 72)) - 2;
        pitch = std::max(pitch, 1);
        remaining = frame.bottom - frame.top;
        int y = frame.top;
        int index = 0;
        // Where the last line's glyphs end, below its top.
        std::optional<int> aboveInkBottom;
        while (remaining >= pitch) {
            CLineRange line(this);
            line.m_rect = CRect(frame.left, y, frame.right, y + pitch);
            line.m_nStart = index;
            const int c = line.BreakLine(pDC);
            const int next = index + line.m_nLength;
            if (c == 3)
                line.m_nLength -= 2;
            // A line moves down as far as the glyphs of the line above would run into its own
            // (a Ming or fallback glyph can reach lower than the pitch allows), so no two
            // lines' ink overlaps; the line above grows by as much.
            const std::optional<TextInk::Rows> ink = TextInk::Of(*pDC, text.Mid(line.m_nStart, line.m_nLength));
            if (ink && aboveInkBottom && !m_lines.empty() && m_lines.size() > first) {
                const int overlap = *aboveInkBottom - (pitch + ink->top);
                if (overlap > 0) {
                    if (remaining - overlap < pitch)
                        break;
                    m_lines.back().m_rect.bottom += overlap;
                    line.m_rect.OffsetRect(0, overlap);
                    remaining -= overlap;
                    y += overlap;
                }
            }
            aboveInkBottom = ink ? std::optional<int>(ink->bottom) : std::nullopt;
            index = next;
            m_lines.push_back(line);
            remaining -= pitch;
            y += pitch;
            if (c == 0)
                break;
        }
        pDC->SelectObject(pOldFont);
    } else {
        CRect frame = m_position;
        frame.DeflateRect(2, 2);
        const int frameHeight = frame.bottom - frame.top;
        const int pitch = std::max<int>(tm.tmHeight + tm.tmExternalLeading, 1);
        int widest = 1;
        int index = 0;
        int y = frame.top;
        // One line per paragraph, whatever the frame's height.
        for (;;) {
            CLineRange line(this);
            line.m_rect = CRect(frame.left, y, frame.right, y + pitch);
            line.m_nStart = index;
            int c = CharClass(text, index);
            while (c == 1 || c == 2)
                c = CharClass(text, ++index);
            line.m_nLength = index - line.m_nStart;
            if (c == 3)
                index += 2;
            m_lines.push_back(line);
            y += pitch;
            widest = std::max(widest, int(pDC->GetTextExtent(text.Mid(line.m_nStart, line.m_nLength)).cx));
            if (c == 0)
                break;
        }
        const int n = int(m_lines.size() - first);
        remaining = frameHeight - n * pitch;
        pDC->SelectObject(pOldFont);

        // The size at which the widest line fills the width or all lines fill the height.
        const double scale = std::min(double(frame.right - frame.left) / widest, double(frameHeight) / pitch / n);
        const double fitted = scale * m_logFont.lfHeight;
        const LONG h = std::isfinite(fitted) && fitted > -1e9 ? LONG(fitted) : 0;
        if (h >= 0) {
            // Below one point: nothing is aligned and the text is not drawn.
            m_bFitFailed = TRUE;
            return;
        }
        m_bFitFailed = FALSE;
        CFont fittedFont;
        CreateLayoutFont(fittedFont, m_logFont, h);
        const TEXTMETRICW fm = MetricsOf(pDC, fittedFont);
        const int newPitch = fm.tmHeight + fm.tmExternalLeading;
        const long long total = (long long)n * newPitch;
        // A size within one point of the stored one is left alone, so repeated layouts settle.
        if (std::abs(m_logFont.lfHeight - h) > 1) {
            m_logFont.lfHeight = h;
            if (total <= frameHeight) {
                int top = frame.top;
                for (std::size_t k = first; k < m_lines.size(); ++k) {
                    m_lines[k].m_rect.top = top;
                    m_lines[k].m_rect.bottom = top + newPitch;
                    top += newPitch;
                }
                remaining = frameHeight - int(total);
            }
            // Otherwise the lines keep their places; the next layout places them at the new size.
        }
        if (remaining < 0)
            remaining = 0;
    }

    const int n = int(m_lines.size() - first);
    if (remaining != 0 && n > 0)
        AlignLines(m_lines.data() + first, n, m_nVAlign, remaining);
}

void CDrawText::ClearLines() { m_lines.clear(); }
